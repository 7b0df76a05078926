/*
 * Tests the two checks run on a downloaded update before it is installed. The first is a minisign
 * signature over the bytes; the second compares the version named in the signed comment with the
 * version the endpoint offered. verify_update_package runs them in that order, so changed bytes
 * report a signature failure even when the version would also mismatch. The key pair and
 * signatures are made per test inside a temporary folder by the support helpers.
 */
#include "shell/update/update_verification.hpp"

#include <gtest/gtest.h>

#include "../../../support/minisign_key.hpp"
#include "../../../support/temp_folder.hpp"

namespace zolva::shell {
namespace {

// Builds the expected refusal text. The signed version is inserted byte for byte, so an empty
// value or one with a trailing blank shows up as such.
std::string signed_for(std::string_view signed_version, std::string_view offered) {
  return "The update was signed for version " + std::string(signed_version) +
         " but the update endpoint announced version " + std::string(offered) +
         ". The endpoint response may have been tampered with to force installing a different "
         "release.";
}

// The comment is split into fields at tabs only. A field counts only when it starts with
// lower-case "version:", and only the first such field is used; with none, the check passes. When
// both versions parse they are compared as versions, so "v1.2.0" equals "1.2.0" but build metadata
// still counts. An unparsable value such as "latest", "V1.2.0" or "1.2.0 " is compared as raw
// bytes and fails.
TEST(CheckSignedVersion, FirstVersionFieldMustMatchTheOffer) {
  struct Case {
    std::string comment;
    std::string offered;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"version:1.2.0", "1.2.0", std::nullopt},
      {"timestamp:1700000000\tfile:zolva.exe", "1.2.0", std::nullopt},  // no version field
      {"", "1.2.0", std::nullopt},
      {"timestamp:1\tversion:1.2.0\tfile:z", "1.2.0", std::nullopt},
      {"version:v1.2.0", "1.2.0", std::nullopt},  // equal once parsed
      {"version:1.2.0-rc.1+7", "1.2.0-rc.1+7", std::nullopt},
      {"version:1.2.0", "1.3.0", signed_for("1.2.0", "1.3.0")},
      {"version:1.2.0+7", "1.2.0", signed_for("1.2.0+7", "1.2.0")},  // build metadata counts
      {"version:1.2.0-rc.1", "1.2.0", signed_for("1.2.0-rc.1", "1.2.0")},
      {"version:", "1.2.0", signed_for("", "1.2.0")},
      {"version:latest", "1.2.0", signed_for("latest", "1.2.0")},  // unparsable: bytes differ
      {"version:V1.2.0", "1.2.0", signed_for("V1.2.0", "1.2.0")},
      {"version:1.2.0 ", "1.2.0", signed_for("1.2.0 ", "1.2.0")},
      {"version:1.2.0\tversion:1.3.0", "1.3.0", signed_for("1.2.0", "1.3.0")},  // the first
      {"xversion:1.3.0\tversion:1.2.0", "1.2.0", std::nullopt},  // a field must begin with it
      {"Version:1.3.0", "1.2.0", std::nullopt},
      {"file:a version:1.3.0", "1.2.0", std::nullopt},  // blanks do not separate fields
  };
  for (const Case& c : cases) {
    auto result = check_signed_version(c.comment, c.offered);
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.comment;
      EXPECT_EQ(result.error().text, *c.error) << c.comment;
    } else {
      // gtest builds the streamed message only when the expectation fails, so error() is read only
      // when result really holds an error.
      EXPECT_TRUE(result.has_value()) << c.comment << ": " << result.error().text;
    }
  }
}

// The signature carries the comment "version:1.2.0". The same package and key pass for an offered
// 1.2.0 and fail with the version text for 1.3.0. Changing the last byte from 3 to 4 fails with
// the signature text, even though the offered 1.3.0 would fail the version check as well.
TEST(VerifyUpdatePackage, SignatureThenSignedVersion) {
  test::TempFolder folder;
  test::MinisignKey key(folder.path());
  const std::vector<std::uint8_t> package{'M', 'Z', 1, 2, 3};
  const std::string signature = key.sign(package, "version:1.2.0");
  EXPECT_TRUE(verify_update_package(package, signature, key.public_key_base64(), "1.2.0"));
  auto other_version = verify_update_package(package, signature, key.public_key_base64(), "1.3.0");
  ASSERT_FALSE(other_version.has_value());
  EXPECT_EQ(other_version.error().text, signed_for("1.2.0", "1.3.0"));
  // A broken signature is reported as such, before any version is looked at.
  const std::vector<std::uint8_t> changed{'M', 'Z', 1, 2, 4};
  auto tampered = verify_update_package(changed, signature, key.public_key_base64(), "1.3.0");
  ASSERT_FALSE(tampered.has_value());
  EXPECT_EQ(tampered.error().text, "The signature verification failed");
}

}  // namespace
}  // namespace zolva::shell
