#pragma once
// The notification-area item as a StatusNotifierItem on the session bus.
#include <memory>

#include "platform/tray.hpp"

namespace zolva::platform::gtk {

// Main thread; the item's callbacks arrive there. Each item has a connection of its own,
// so several items of one program each hold the object path that hosts expect. The item
// registers with the desktop's StatusNotifierWatcher when one runs and again whenever
// one starts, so it appears as soon as a tray host does. Fails without a session bus or
// with an icon whose pixel data does not match its size.
Result<std::unique_ptr<TrayItem>> create_status_notifier_item(TrayOptions options);

}  // namespace zolva::platform::gtk
