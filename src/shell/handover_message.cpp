/*
 * Packs and unpacks what a second start hands the running copy: the working directory and the
 * arguments, each made valid UTF-8. Encoding joins them with NUL; decoding splits by NUL, or by
 * "|" for the older kind.
 */
#include "shell/handover_message.hpp"

#include <iterator>
#include <utility>

#include "base/utf8.hpp"

namespace zolva::shell {

std::string encode_handover(std::string_view working_dir, const std::vector<std::string>& args) {
  std::string data = base::utf8_lossy(working_dir);
  for (const auto& arg : args) {
    data += '\0';
    data += base::utf8_lossy(arg);
  }
  return data;
}

std::optional<Handover> decode_handover(std::uint32_t kind, std::string_view data) {
  char separator = '\0';
  if (kind == kOldHandoverKind) {
    separator = '|';
    data = data.substr(0, data.find('\0'));
  } else if (kind != kHandoverKind) {
    return std::nullopt;
  }
  // Decoding first is safe: a replacement never takes in or gives out an ASCII separator.
  std::vector<std::string> pieces(1);
  // `pieces` starts with one element, so an empty message still gives an empty directory and no
  // arguments.
  for (const char c : base::utf8_lossy(data)) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  Handover handover{std::move(pieces.front()), {}};
  handover.args.assign(std::make_move_iterator(pieces.begin() + 1),
                       std::make_move_iterator(pieces.end()));
  return handover;
}

}  // namespace zolva::shell
