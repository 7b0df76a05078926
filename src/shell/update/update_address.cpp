/*
 * Fills the update feed address with the updater's values. percent_encode_version prepares the
 * version text, and replace_all swaps every occurrence of each variable, first in its
 * brace-encoded form and then in its plain form, so both spellings are replaced with the same
 * values.
 */
#include "shell/update/update_address.hpp"

#include <array>
#include <utility>

namespace zolva::shell {

namespace {

std::string percent_encode_version(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII other than "+" is kept; "+" becomes "%2B" and a byte 0xC3 becomes "%C3",
    // with upper-case hex digits.
    if (byte < 0x20 || byte == 0x7F || byte == '+' || byte >= 0x80) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string feed_address(std::string_view address, const Updater& updater) {
  const std::string version = percent_encode_version(updater.current_version.text());
  const std::string bundle_type(updater.installer_kind ? installer_name(*updater.installer_kind)
                                                       : "unknown");
  const std::array<std::pair<std::string_view, std::string_view>, 8> replacements{{
      {"%7B%7Bcurrent_version%7D%7D", version},
      {"%7B%7Btarget%7D%7D", updater.os_name},
      {"%7B%7Barch%7D%7D", updater.arch},
      {"%7B%7Bbundle_type%7D%7D", bundle_type},
      {"{{current_version}}", version},
      {"{{target}}", updater.os_name},
      {"{{arch}}", updater.arch},
      {"{{bundle_type}}", bundle_type},
  }};
  std::string text(address);
  // Example: "a/{{target}}/{{arch}}" with os_name "windows" and arch "x86_64" becomes
  // "a/windows/x86_64".
  for (const auto& [variable, value] : replacements) replace_all(text, variable, value);
  return text;
}

}  // namespace zolva::shell
