// The URL parser, alone and against a base, and the setters' entry points.
// Input: an address, then optionally "\n" and a base address (none when empty), and "\n" and a
// value for every setter (the address when there is none).
#include <array>
#include <optional>

#include "base/url.hpp"
#include "fuzz_input.hpp"

namespace {

using zolva::base::parse_url;
using zolva::base::parse_url_into;
using zolva::base::Url;
using zolva::base::UrlState;
using zolva::fuzz::check;

// What a browser writes back, it must read back as the same address.
void check_serialisation(const Url& url) {
  const std::string href = url.href();
  const auto again = parse_url(href);
  check(again.has_value(), "a serialised URL parses");
  check(again->href() == href, "a serialised URL serialises unchanged");
  check(*again == url, "a serialised URL parses into the same parts");
}

void read_every_part(const Url& url) {
  (void)url.origin();
  (void)url.host_with_port();
  (void)url.pathname();
  (void)url.search();
  (void)url.hash();
}

// The port setter leaves a URL without a host, or a file URL, alone before parsing anything.
bool can_have_port(const Url& url) {
  return url.host && !url.host->empty() && url.scheme != "file";
}

void check_setters(const Url& url, std::string_view value) {
  constexpr std::array kStates = {
      UrlState::scheme_start, UrlState::host,        UrlState::hostname, UrlState::port,
      UrlState::path_start,   UrlState::opaque_path, UrlState::query,    UrlState::fragment};
  for (const UrlState state : kStates) {
    if (state == UrlState::port && !can_have_port(url)) continue;
    Url changed = url;
    if (parse_url_into(value, changed, state)) {
      read_every_part(changed);
      // Read back, a changed URL may differ as it does in browsers: an opaque path (which no
      // setter writes; only pattern parts are read that way) may start like an authority or
      // a path of segments, and a first segment "c|" of a URL made "file" becomes the drive "c:".
      if (state == UrlState::opaque_path) continue;
      if (changed.scheme == "file" && url.scheme != "file") {
        check(parse_url(changed.href()).has_value(), "a URL made \"file\" parses");
      } else {
        check_serialisation(changed);
      }
    } else {
      check(changed == url, "a failed setter leaves the URL unchanged");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', 3);
  std::optional<Url> base;
  if (pieces.size() > 1 && !pieces[1].empty()) {
    if (auto parsed = parse_url(pieces[1])) base = std::move(*parsed);
  }
  if (base) check_serialisation(*base);
  const auto url = parse_url(pieces[0], base ? &*base : nullptr);
  if (!url) return 0;
  check_serialisation(*url);
  read_every_part(*url);
  check_setters(*url, pieces.size() > 2 ? pieces[2] : pieces[0]);
  return 0;
}
