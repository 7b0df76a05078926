/*
 * Checks a package in two steps: the minisign signature first, then the version named in the
 * signature's trusted comment against the one the feed offered. The comment is read only after
 * verify_minisign accepts the signature, so only a verified comment is consulted.
 */
#include "shell/update/update_verification.hpp"

#include <optional>
#include <string>

#include "base/semver.hpp"
#include "net/minisign.hpp"

namespace zolva::shell {

namespace {

constexpr std::string_view kVersionField = "version:";

std::optional<std::string_view> signed_version(std::string_view trusted_comment) {
  // Splits on tabs one field at a time: for "timestamp:1\tversion:2.0.1" the first field fails,
  // the rest is searched and "2.0.1" is returned; an empty comment or one with no such field gives
  // none.
  while (true) {
    const std::size_t tab = trusted_comment.find('\t');
    const std::string_view field = trusted_comment.substr(0, tab);
    if (field.starts_with(kVersionField)) return field.substr(kVersionField.size());
    if (tab == std::string_view::npos) return std::nullopt;
    trusted_comment.remove_prefix(tab + 1);
  }
}

bool same_version(std::string_view signed_text, std::string_view offered_text) {
  const auto signed_parsed = base::parse_version(signed_text);
  const auto offered_parsed = base::parse_version(offered_text);
  if (signed_parsed && offered_parsed) return *signed_parsed == *offered_parsed;
  // When either side does not parse, only identical texts count as the same version.
  return signed_text == offered_text;
}

}  // namespace

base::Result<void> check_signed_version(std::string_view trusted_comment,
                                        std::string_view offered_version) {
  const auto signed_text = signed_version(trusted_comment);
  if (!signed_text || same_version(*signed_text, offered_version)) return {};
  return base::fail("The update was signed for version " + std::string(*signed_text) +
                    " but the update endpoint announced version " + std::string(offered_version) +
                    ". The endpoint response may have been tampered with to force installing a "
                    "different release.");
}

base::Result<void> verify_update_package(std::span<const std::uint8_t> package,
                                         std::string_view signature, std::string_view pubkey,
                                         std::string_view offered_version) {
  auto trusted_comment = ZOLVA_TRY(net::verify_minisign(package, signature, pubkey));
  return check_signed_version(trusted_comment, offered_version);
}

}  // namespace zolva::shell
