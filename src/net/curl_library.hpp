#pragma once
// libcurl's functions, taken from the library the first time an HTTP client is made: only the
// update check needs it, and its dependencies would otherwise all load at start. Any thread.
#include <curl/curl.h>

#include "base/result.hpp"

namespace zolva::net {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// The library, loaded and globally initialised once; an error when either failed.
base::Result<const CurlLibrary*> curl_library();

}  // namespace zolva::net
