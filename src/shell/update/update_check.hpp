#pragma once
// Asks the update feed whether a newer version is offered.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "base/rfc3339.hpp"
#include "shell/update/updater.hpp"

namespace zolva::shell {

struct UpdateOffer {
  std::string version;          // the offered version, canonical (no leading "v")
  std::string current_version;  // canonical
  std::optional<std::string> notes;
  std::optional<base::DateTime> pub_date;
  std::string target;  // the key the package was found under
  std::string download_url;
  std::string signature;        // Base64 of the package's minisign signature file
  nlohmann::ordered_json feed;  // the whole feed document as received
  RequestSettings request;
  InstallSettings install;
};

// Worker thread only: blocks on the network for as long as the exchange takes.
//
// Tries the feed addresses in order. A failed request or a document that does not fit is
// remembered and the next address tried; a status outside 200 to 299 is skipped
// silently; 204 means nothing is offered; a body that breaks off or passes 16 MiB ends the
// check with the client's text, one that is not JSON with "error decoding response body for url
// (...)". The first document that fits ends the loop and clears what was remembered. Then: the
// remembered error, or "Could not fetch a valid release JSON from the remote" when no address gave
// a document. Only a strictly newer version is offered (none otherwise); its package is chosen by
// `target_keys`. Other errors: the URL parser's text for an address that is no URL once its
// variables are filled in, the HTTP client's texts, the feed reader's and `choose_package`'s texts.
base::Result<std::optional<UpdateOffer>> check_for_update(const Updater& updater);

}  // namespace zolva::shell
