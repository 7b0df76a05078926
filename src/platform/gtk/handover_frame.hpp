#pragma once
// The single-instance endpoint's wire format. Both ends are this program: the sender
// writes one frame, u32 kind and u32 length (little endian) followed by the data, and
// the running copy answers one byte, kAnswerTrue, once it has handled it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zolva::platform::gtk {

inline constexpr std::size_t kFrameHeaderSize = 8;
// Hand-overs are a folder and a few arguments; anything larger is dropped unread.
inline constexpr std::uint32_t kMaxFrameData = 1u << 20;
inline constexpr char kAnswerTrue = 1;

struct FrameHeader {
  std::uint32_t kind = 0;
  std::uint32_t length = 0;
};

inline std::string encode_frame(std::uint32_t kind, std::string_view data) {
  std::string frame;
  frame.reserve(kFrameHeaderSize + data.size());
  const auto length = static_cast<std::uint32_t>(data.size());
  for (const std::uint32_t field : {kind, length}) {
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((field >> shift) & 0xFF);
  }
  frame += data;
  return frame;
}

// `bytes` holds at least kFrameHeaderSize bytes.
inline FrameHeader decode_frame_header(std::string_view bytes) {
  const auto field = [&](std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
      value =
          (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
  };
  return {field(0), field(4)};
}

enum class FrameProgress { partial, complete, oversized };

// How far `received`, the bytes read so far, is from one whole frame. A frame that announces
// more than kMaxFrameData is oversized before its data arrives.
inline FrameProgress frame_progress(std::string_view received) {
  if (received.size() < kFrameHeaderSize) return FrameProgress::partial;
  const FrameHeader header = decode_frame_header(received);
  if (header.length > kMaxFrameData) return FrameProgress::oversized;
  return received.size() >= kFrameHeaderSize + header.length ? FrameProgress::complete
                                                             : FrameProgress::partial;
}

}  // namespace zolva::platform::gtk
