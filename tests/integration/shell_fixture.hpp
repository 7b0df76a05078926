/*
 * Base fixture giving each test a fresh temporary root, a builder that assembles the application
 * on a FakePlatform whose config and data folders lie inside that root, and file helpers for the
 * app's config folder. SetUp must run before build, because build reads root_. platform_ points
 * into the platform that app_ owns, so it is valid only while app_ lives.
 */
#pragma once
// The shell's handlers on a fake platform, with private folders for its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config_bundle.hpp"
#include "fake_platform.hpp"
#include "framework/builder.hpp"
#include "shell/set_up.hpp"
#include "shell/startup.hpp"

namespace zolva::testing {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests out of each other's folders.
    // Clearing first removes leftovers from an earlier run.
    root_ = std::filesystem::temp_directory_path() /
            ("zolva-shell-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Builds the application the way start-up does, on the fake platform.
  void build(std::function<void(config::ConfigBundle&)> adjust = {}) {
    // The bundle is built with empty inputs and a 32 by 32 size, which tests later see as the icon
    // width of 32.
    auto bundle = config::build_config_bundle({}, {}, {32, 32});
    ASSERT_TRUE(bundle.has_value());
    // The adjustment runs before the bundle is frozen into a shared const object.
    if (adjust) adjust(*bundle);
    framework::Builder builder;
    shell::register_shell(builder, {"zolva"});
    auto fake = std::make_unique<FakePlatform>();
    fake->folders[platform::KnownFolder::config_home] = root_ / "config";
    fake->folders[platform::KnownFolder::data_home] = root_ / "data";
    // The raw pointer is taken before ownership moves into the app.
    platform_ = fake.get();
    auto app = std::move(builder).build(
        std::make_shared<const config::ConfigBundle>(std::move(*bundle)),
        [&]() -> base::Result<std::unique_ptr<platform::Platform>> { return std::move(fake); });
    ASSERT_TRUE(app.has_value()) << app.error().text;
    app_ = std::move(*app);
  }

  // The config-home subfolder where tests read and write the window-state file.
  std::filesystem::path app_data() const { return root_ / "config" / "com.zolvamo.desktop"; }

  void write_app_file(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(app_data());
    std::ofstream(app_data() / name, std::ios::binary) << content;
  }

  std::optional<std::string> read_app_file(const std::string& name) const {
    std::ifstream in(app_data() / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::shared_ptr<FakeWindow> main_window() const { return platform_->window("main"); }

  std::filesystem::path root_;
  FakePlatform* platform_ = nullptr;
  std::unique_ptr<framework::App> app_;
};

}  // namespace zolva::testing
