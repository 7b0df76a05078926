#pragma once
// Downloads land in the Downloads folder under a free name and open when they finish,
// unless they are programs or scripts.
#include <string>

#include "framework/app.hpp"
#include "platform/window.hpp"

namespace zolva::shell {

// Main thread: answers the destination path of a download that is about to start: a free
// name in the user's Downloads folder or, when the desktop names none, in the home folder's
// "Downloads" when it exists, else in the home folder itself.
std::string handle_download_started(framework::App& app, const platform::DownloadStart& start);

// Main thread: opens a finished download with its default program; failures are ignored.
void handle_download_finished(framework::App& app, const platform::DownloadEnd& end);

}  // namespace zolva::shell
