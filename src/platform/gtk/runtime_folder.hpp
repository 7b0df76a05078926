#pragma once
// The user's private folder for run-time files such as locks and sockets.
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace zolva::platform::gtk {

// Any thread. The XDG runtime folder; without one, a folder of this user's own in /tmp
// (mode 0700), made when missing. Fails when that folder is not private to this user,
// since another user could otherwise listen in.
base::Result<std::filesystem::path> user_runtime_folder();

// Any thread. The file `name` in that folder; fails for a name that is not a plain file
// name.
base::Result<std::filesystem::path> runtime_file(const std::string& name);

}  // namespace zolva::platform::gtk
