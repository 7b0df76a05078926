// The single-instance endpoint's reading of a hand-over: frames arriving in pieces, then the
// message they carry. Input: one byte giving the size of the pieces, then the bytes sent.
#include <string>

#include "fuzz_input.hpp"
#include "platform/gtk/handover_frame.hpp"
#include "shell/handover_message.hpp"

namespace {

using namespace zolva;
using platform::gtk::FrameProgress;
using zolva::fuzz::check;

void check_message(std::uint32_t kind, std::string_view data) {
  const auto handover = shell::decode_handover(kind, data);
  if (!handover) return;
  const auto again = shell::decode_handover(
      shell::kHandoverKind, shell::encode_handover(handover->working_dir, handover->args));
  check(again == handover, "a decoded hand-over encodes back into the same message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] + 1u;
  const auto sent = fuzz::as_text(data + 1, size - 1);
  std::string received;
  for (std::size_t at = 0; at < sent.size(); at += piece) {
    received.append(sent.substr(at, piece));
    const auto progress = platform::gtk::frame_progress(received);
    if (progress == FrameProgress::partial) continue;
    if (progress == FrameProgress::complete) {
      const auto header = platform::gtk::decode_frame_header(received);
      check_message(header.kind, std::string_view(received).substr(platform::gtk::kFrameHeaderSize,
                                                                   header.length));
    }
    return 0;
  }
  return 0;
}
