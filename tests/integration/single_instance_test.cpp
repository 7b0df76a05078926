/*
 * Tests the single-instance plugin. A first copy claims its lock and endpoint names and answers a
 * hand-over by bringing the main window forward. A later copy sends its working folder and
 * arguments to the endpoint and ends with code 0 before any window exists. It retries while the
 * endpoint is missing and stops after forty sends. The later-copy tests build the app themselves
 * with only this plugin, so no shell set-up runs.
 */
#include <gtest/gtest.h>

#include "shell/handover_message.hpp"
#include "shell/plugins/single_instance_plugin.hpp"
#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

class SingleInstance : public ShellFixture {};

TEST_F(SingleInstance, FirstCopyClaimsTheNamesAndBringsItsWindowForwardOnAHandOver) {
  build();
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  EXPECT_EQ(platform_->claimed_lock, "com.zolvamo.desktop-sim");
  EXPECT_EQ(platform_->claimed_endpoint, "com.zolvamo.desktop-siw");
  auto main = main_window();
  main->send(platform::WindowEventKind::close_requested);
  main->calls.clear();
  // A hand-over of the shell's own kind brings the hidden window back.
  platform_->handover_receiver(shell::kHandoverKind,
                               shell::encode_handover("/home/a", {"zolva", "file.pdf"}));
  EXPECT_EQ(main->calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
  main->calls.clear();
  // A hand-over of a different kind is ignored.
  platform_->handover_receiver(1544, "ignored");
  EXPECT_TRUE(main->calls.empty());
}

TEST_F(SingleInstance, LaterStartHandsOverAndEndsWithZeroBeforeAnyWindow) {
  auto fake = std::make_unique<FakePlatform>();
  fake->another_copy_runs = true;
  // The first three sends find no endpoint and the fourth is delivered, so four hand-overs are
  // recorded.
  fake->endpoint_missing_for = 3;
  FakePlatform* platform = fake.get();
  std::optional<int> ended;
  framework::Builder builder;
  builder.plugin(std::make_unique<shell::SingleInstancePlugin>(
      &shell::handle_second_instance, std::vector<std::string>{"/usr/bin/zolva", "a b"},
      [&](int code) { ended = code; }));
  auto bundle = config::build_config_bundle({}, {}, {32, 32});
  ASSERT_TRUE(bundle.has_value());
  auto app = std::move(builder).build(
      std::make_shared<const config::ConfigBundle>(std::move(*bundle)),
      [&]() -> base::Result<std::unique_ptr<platform::Platform>> { return std::move(fake); });
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(platform->windows.empty());
  ASSERT_EQ(platform->handovers.size(), 4u);  // three searches found nothing
  const auto& sent = platform->handovers.back();
  EXPECT_EQ(sent.endpoint, "com.zolvamo.desktop-siw");
  EXPECT_EQ(sent.kind, 1543u);
  const auto decoded = shell::decode_handover(sent.kind, sent.data);
  ASSERT_TRUE(decoded.has_value());
  // The working folder sent is the process's current path at the time of the send.
  EXPECT_EQ(decoded->working_dir, std::filesystem::current_path().string());
  EXPECT_EQ(decoded->args, (std::vector<std::string>{"/usr/bin/zolva", "a b"}));
}

TEST_F(SingleInstance, LaterStartGivesUpAfterFortySearches) {
  auto fake = std::make_unique<FakePlatform>();
  fake->another_copy_runs = true;
  // The endpoint is missing for longer than the retry limit, so sending stops after forty attempts
  // and the copy still ends with 0.
  fake->endpoint_missing_for = 1000;
  FakePlatform* platform = fake.get();
  std::optional<int> ended;
  framework::Builder builder;
  builder.plugin(std::make_unique<shell::SingleInstancePlugin>(&shell::handle_second_instance,
                                                               std::vector<std::string>{"zolva"},
                                                               [&](int code) { ended = code; }));
  auto bundle = config::build_config_bundle({}, {}, {32, 32});
  auto app = std::move(builder).build(
      std::make_shared<const config::ConfigBundle>(std::move(*bundle)),
      [&]() -> base::Result<std::unique_ptr<platform::Platform>> { return std::move(fake); });
  ASSERT_TRUE(app.has_value());
  EXPECT_EQ(platform->handovers.size(), 40u);
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace zolva::testing
