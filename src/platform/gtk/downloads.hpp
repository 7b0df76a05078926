#pragma once
#include <webkit2/webkit2.h>

namespace zolva::platform::gtk {

// Routes every download of `context` to the handlers of the window whose web view
// started it.
void route_downloads(WebKitWebContext* context);

}  // namespace zolva::platform::gtk
