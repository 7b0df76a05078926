#pragma once
#include <webkit2/webkit2.h>

#include "platform/platform.hpp"

namespace zolva::platform::gtk {

// Hands one WebKit request for a custom scheme to `handler`. The handler's answer may
// come from any thread; it is passed back to WebKit on the main thread.
void serve_scheme_request(WebKitURISchemeRequest* request, const SchemeHandler& handler,
                          Platform& platform);

}  // namespace zolva::platform::gtk
