// The message transport's reader, and the answer to a call with what it carried.
// Input: the sending page's address, a line end, then the posted JSON text.
#include <variant>

#include "bridge/ipc_message.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace zolva::bridge;
using zolva::fuzz::check;

ReplyValue reply_value(const Payload& payload) {
  if (const auto* bytes = std::get_if<Bytes>(&payload)) return *bytes;
  return nlohmann::ordered_json(std::get<nlohmann::json>(payload));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', 2);
  if (pieces.size() < 2) return 0;
  const auto call = parse_ipc_message(pieces[1], pieces[0]);
  if (!call) return 0;
  check(!call->command.empty(), "a call names its command");
  for (const bool ok : {true, false}) {
    const auto answer = message_answer({ok, reply_value(call->payload)});
    check(nlohmann::json::accept(answer), "an answer is one JSON text");
  }
  return 0;
}
