// The protocol transport's request reader. Input: the method, a line end, the address, a line
// end, then "Name: value" header lines up to an empty line, then the body.
#include <algorithm>
#include <variant>

#include "base/utf8.hpp"
#include "bridge/ipc_protocol.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva::bridge;
using zolva::fuzz::check;

// Each line is cut at its first colon only, so "A: b:c" gives name "A" and value "b:c". One
// leading space of the value is dropped, and a line without a colon is skipped.
std::vector<HttpHeader> headers_of(std::string_view block) {
  std::vector<HttpHeader> headers;
  for (const auto line : zolva::fuzz::split(block, '\n')) {
    const auto parts = zolva::fuzz::split(line, ':', 2);
    if (parts.size() < 2) continue;
    auto value = parts[1];
    if (value.starts_with(' ')) value.remove_prefix(1);
    headers.push_back({std::string(parts[0]), std::string(value)});
  }
  return headers;
}

void check_call(const IpcCall& call) {
  check(!call.command.empty() && zolva::base::is_valid_utf8(call.command),
        "a call names its command in UTF-8");
  check(!call.invoke_key.empty() &&
            std::ranges::all_of(call.invoke_key, [](char c) { return c > ' ' && c < 0x7F; }),
        "a call's key is printable ASCII");
  check(!call.page_origin.empty(), "a call names its origin");
}

// A request that yields no call must still be answered with one of three statuses and the
// allow-origin header.
void check_refusal(const HttpAnswer& answer) {
  check(answer.status == 204 || answer.status == 405 || answer.status == 500,
        "a request that runs nothing gets 204, 405 or 500");
  check(find_header(answer.headers, "Access-Control-Allow-Origin") != nullptr,
        "every answer names the origin that may read it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = zolva::fuzz::as_text(data, size);
  // The head ends at the first empty line; with none, substr(0, npos) takes the whole input as the
  // head and the body stays empty.
  const auto head_end = text.find("\n\n");
  // The input is cut into at most three pieces: the method, the address, and the rest, which is
  // the whole header block.
  const auto head = zolva::fuzz::split(text.substr(0, head_end), '\n', 3);
  if (head.size() < 2) return 0;
  const auto body =
      head_end == std::string_view::npos ? std::string_view() : text.substr(head_end + 2);
  const auto request = parse_ipc_request(
      head[0], head[1], headers_of(head.size() > 2 ? head[2] : std::string_view()),
      {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
  // The parser answers either a call to run or an HTTP answer that refuses; each is checked
  // against its own promises.
  if (const auto* call = std::get_if<IpcCall>(&request)) {
    check_call(*call);
  } else {
    check_refusal(std::get<HttpAnswer>(request));
  }
  return 0;
}
