// The update feed reader: the JSON text a server sends, then the document's shape.
// Input: the body of the feed's answer.
#include "base/url.hpp"
#include "fuzz_input.hpp"
#include "shell/update/update_feed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zolva::fuzz::check;
  auto json = zolva::shell::parse_feed_json(zolva::fuzz::as_text(data, size));
  if (!json) return 0;
  const auto document = zolva::shell::read_feed_document(std::move(*json));
  if (!document) return 0;
  check(document->platforms || (document->url && document->signature),
        "a document names a package");
  if (document->url) check(zolva::base::parse_url(*document->url).has_value(), "URLs are absolute");
  return 0;
}
