// The own origin's answer to any address a page can ask for, over the program's own files.
// Input: the requested address, then optionally a line end and the origin to allow.
#include "config/asset_table.hpp"
#include "config/own_origin.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva::config;
using zolva::fuzz::check;

void check_key(std::string_view path) {
  const std::string key = asset_key(path);
  check(key.starts_with('/'), "a key starts at the root");
  check(key == "/" || !key.ends_with('/'), "a key has no trailing separator");
  check(key.find("//") == std::string::npos && key.find('\\') == std::string::npos,
        "a key has no empty parts and only \"/\" between them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AssetTable assets(embedded_assets());
  const auto pieces = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', 2);
  const auto allow_origin = pieces.size() > 1 ? pieces[1] : kOwnOrigin;
  const auto response = answer_own_origin(assets, pieces[0], allow_origin);
  // The start page is always there to fall back on.
  check(response.status == 200 && !response.body.empty(), "every address gets a file");
  check(response.headers.size() == 2 && response.headers[0].name == "Access-Control-Allow-Origin" &&
            response.headers[0].value == allow_origin && response.headers[1].name == "Content-Type",
        "an answer sends the allowed origin, then the content type");
  check_key(pieces[0]);
  return 0;
}
