#pragma once
// The message a second start sends the running copy: its working directory and
// command-line arguments. Both ends are this program, so the layout is fixed here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolva::shell {

// The kind a second start sends: the directory, then NUL and each argument.
inline constexpr std::uint32_t kHandoverKind = 1543;
// The older kind, still accepted: "|" between the pieces, ending at the first NUL.
inline constexpr std::uint32_t kOldHandoverKind = 1542;

struct Handover {
  std::string working_dir;
  std::vector<std::string> args;
  friend bool operator==(const Handover&, const Handover&) = default;
};

// The data of a `kHandoverKind` message. `args` starts with the program path as written
// on the command line; an unreadable directory is passed as an empty text. Bytes that
// are not UTF-8 become U+FFFD; there is no NUL at the end.
std::string encode_handover(std::string_view working_dir, const std::vector<std::string>& args);

// The pieces of a received message, or none for a kind this program does not send
// (such a message has no effect). Every separator splits, so empty pieces are kept and
// a separator at the end gives a last, empty argument.
std::optional<Handover> decode_handover(std::uint32_t kind, std::string_view data);

}  // namespace zolva::shell
