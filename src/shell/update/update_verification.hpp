#pragma once
// Whether a downloaded package is the one its publisher signed for the offered version.
// Safe on any thread.
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"

namespace zolva::shell {

// The first tab-separated field of the trusted comment that begins with "version:" names
// the version the package was signed for; without one, any offered version is accepted.
// When both texts parse as versions they must be equal in all five parts; otherwise they
// must be equal byte for byte. Error: "The update was signed for version <signed> but the
// update endpoint announced version <offered>. The endpoint response may have been
// tampered with to force installing a different release."
base::Result<void> check_signed_version(std::string_view trusted_comment,
                                        std::string_view offered_version);

// The minisign check of `package` against `signature` and `pubkey` (both Base64 of the
// files' text, see net/minisign.hpp), then `check_signed_version`. Errors: theirs.
base::Result<void> verify_update_package(std::span<const std::uint8_t> package,
                                         std::string_view signature, std::string_view pubkey,
                                         std::string_view offered_version);

}  // namespace zolva::shell
