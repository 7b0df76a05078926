/*
 * Opens libcurl at run time, binds the functions the HTTP client calls and runs curl's global
 * initialisation. The outcome, success or failure, is cached in a function-local static, so all of
 * this happens at most once.
 */
#include "net/curl_library.hpp"

#include "base/shared_library.hpp"

namespace zolva::net {

using base::fail;
using base::Result;
using base::SharedLibrary;

namespace {

constexpr char kSoname[] = "libcurl.so.4";

Result<CurlLibrary> load() {
  auto library = ZOLVA_TRY(SharedLibrary::open(kSoname));
  CurlLibrary curl{};
  decltype(&curl_global_init) global_init = nullptr;
  // The && chain stops at the first symbol the library lacks.
  const bool bound = library.bind("curl_global_init", global_init) &&
                     library.bind("curl_easy_init", curl.easy_init) &&
                     library.bind("curl_easy_setopt", curl.easy_setopt) &&
                     library.bind("curl_easy_perform", curl.easy_perform) &&
                     library.bind("curl_easy_getinfo", curl.easy_getinfo) &&
                     library.bind("curl_easy_cleanup", curl.easy_cleanup) &&
                     library.bind("curl_slist_append", curl.slist_append) &&
                     library.bind("curl_slist_free_all", curl.slist_free_all);
  if (!bound) return fail(std::string(kSoname) + " lacks a function the program uses");
  // curl_global_init is needed only here, so its pointer is not kept in CurlLibrary.
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail("libcurl failed to initialise");
  return curl;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  // Initialised once even when the first calls come from several threads at once. A failure is
  // cached too, so later calls return the same error without trying again.
  static const Result<CurlLibrary> loaded = load();
  if (!loaded) return std::unexpected(loaded.error());
  return &*loaded;
}

}  // namespace zolva::net
