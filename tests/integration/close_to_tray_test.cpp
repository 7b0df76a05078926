/*
 * Drives the shell's close handling through the fake platform. After set_up_shell, a close request
 * on the main window is refused and the window is hidden. The first such close writes a marker
 * under the app data folder and shows one silent notice; later closes find the marker and show
 * nothing. Other events, and windows the shell did not make, pass through untouched.
 */
#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

// Tests look for this name under app_data(). A folder with this name counts as the marker just as
// a file does.
constexpr char kMarker[] = "pranë-orës.txt";

class CloseToTray : public ShellFixture {
 protected:
  // set_up_shell runs on the app that build() makes, so the base SetUp and build() must come
  // first; an ASSERT failure here stops the test before its body runs.
  void SetUp() override {
    ShellFixture::SetUp();
    build();
    ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  }
};

TEST_F(CloseToTray, FirstCloseHidesWritesTheMarkerAndGivesTheNoticeOnce) {
  auto main = main_window();
  // The app data folder does not exist yet, so the first close must create it to write the marker.
  ASSERT_FALSE(std::filesystem::exists(app_data()));
  EXPECT_TRUE(main->send(platform::WindowEventKind::close_requested).prevent_close);
  EXPECT_FALSE(main->visible);
  EXPECT_EQ(read_app_file(kMarker), "1");
  ASSERT_EQ(platform_->notifications.size(), 1u);
  const auto& notice = platform_->notifications[0];
  EXPECT_EQ(notice.app_identifier, "com.zolvamo.desktop");
  EXPECT_EQ(notice.title, "Zolva mbetet hapur pranë orës");
  EXPECT_EQ(notice.body,
            "Njoftimet vijnë edhe kur dritarja është e mbyllur. Për ta mbyllur krejt: kliko me "
            "të djathtën ikonën pranë orës, pastaj Dil nga Zolva.");
  EXPECT_TRUE(notice.silent);

  // Setting the fake's field directly puts the window back to visible without logging a show call,
  // so the second close also starts from a visible window.
  main->visible = true;
  EXPECT_TRUE(main->send(platform::WindowEventKind::close_requested).prevent_close);
  EXPECT_FALSE(main->visible);
  // The marker now exists, so no second notice is added.
  EXPECT_EQ(platform_->notifications.size(), 1u);
  EXPECT_EQ(read_app_file(kMarker), "1");
}

TEST_F(CloseToTray, AFolderNamedLikeTheMarkerCountsAsTheMarker) {
  // Only existence is checked, so a folder in the marker's place stops the notice.
  std::filesystem::create_directories(app_data() / kMarker);
  main_window()->send(platform::WindowEventKind::close_requested);
  EXPECT_TRUE(platform_->notifications.empty());
}

TEST_F(CloseToTray, OtherEventsAndOtherWindowsAreLeftAlone) {
  auto main = main_window();
  for (auto kind : {platform::WindowEventKind::moved, platform::WindowEventKind::resized,
                    platform::WindowEventKind::focused}) {
    // The log is cleared for each kind, so each check sees only what that one event caused.
    main->calls.clear();
    main->send(kind);
    EXPECT_TRUE(main->calls.empty());
  }
  platform::WindowOptions options;
  options.label = "doc-1";
  options.url = "https://example.com/";
  auto popup = app_->create_window(std::move(options));
  ASSERT_TRUE(popup.has_value());
  // The shell leaves prevent_close false for a window it did not make.
  EXPECT_FALSE(
      platform_->window("doc-1")->send(platform::WindowEventKind::close_requested).prevent_close);
  EXPECT_TRUE(platform_->notifications.empty());
  EXPECT_FALSE(std::filesystem::exists(app_data() / kMarker));
}

}  // namespace
}  // namespace zolva::testing
