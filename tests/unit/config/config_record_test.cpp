/*
 * Checks the fixed record that make_config_record returns and the updater settings text, with the
 * service host and the update key spliced in from the build settings.
 */
#include "config/config_record.hpp"

#include <gtest/gtest.h>

#include "config/build_settings.hpp"

namespace zolva::config {
namespace {

TEST(ConfigRecord, IdentityAndOnlyTheUpdaterHasSettings) {
  const ConfigRecord record = make_config_record();
  EXPECT_EQ(record.product_name, "Zolva");
  EXPECT_EQ(record.version, "1.0.1");
  EXPECT_EQ(record.identifier, "com.zolvamo.desktop");
  ASSERT_EQ(record.plugins.size(), 1u);
  EXPECT_TRUE(record.plugins.contains("updater"));
}

TEST(ConfigRecord, UpdaterSettingsTextKeepsItsKeyOrder) {
  // Comparing the dump() text byte for byte checks the key order and the absence of spaces, not
  // just that the JSON values are equal.
  const std::string expected = R"({"endpoints":["https://)" + std::string(SERVICE_HOST) +
                               R"(/downloads/desktop/latest.json"],"pubkey":")" +
                               std::string(UPDATE_PUBKEY) +
                               R"(","windows":{"installMode":"passive"}})";
  EXPECT_EQ(updater_settings().dump(), expected);
}

TEST(ConfigRecord, DefaultKeyIsAMinisignPublicKeyFileInBase64) {
  // 114 bytes of key file text are exactly 152 Base64 characters, with no padding.
  EXPECT_EQ(UPDATE_PUBKEY.size(), 152u);
  EXPECT_EQ(UPDATE_PUBKEY.find('='), std::string_view::npos);
}

}  // namespace
}  // namespace zolva::config
