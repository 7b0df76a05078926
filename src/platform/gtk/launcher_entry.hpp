#pragma once
// The unread count on the program's launcher, for docks that read the
// com.canonical.Unity.LauncherEntry signal.
#include <gio/gio.h>

#include <cstdint>
#include <string>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// Any thread. Tells the docks on `connection` the count for the launcher of the desktop
// entry `app_identifier`.desktop; a count of 0 hides it.
Result<void> announce_launcher_count(GDBusConnection* connection, const std::string& app_identifier,
                                     std::uint32_t count);

}  // namespace zolva::platform::gtk
