// The launcher count as a dock sees it on a private session bus.
#include "platform/gtk/launcher_entry.hpp"

#include <gtest/gtest.h>

#include "gtk_bus_fixture.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;

TEST(LauncherEntryTest, DocksGetTheCountForTheProgramsDesktopEntry) {
  const auto program = session_bus().connect();
  // Program and dock use separate connections, so the signal really crosses the bus rather than
  // staying on one connection.
  const auto dock = session_bus().connect();
  SignalRecorder updates(dock, "com.canonical.Unity.LauncherEntry", "Update");

  struct Case {
    std::uint32_t count;
    const char* properties;
  };
  // The largest uint32 arrives unchanged as an int64. A count of 0 is sent with 'count-visible'
  // false, so the badge is hidden.
  const Case cases[] = {
      {3, "{'count': <int64 3>, 'count-visible': <true>}"},
      {4294967295u, "{'count': <int64 4294967295>, 'count-visible': <true>}"},
      {0, "{'count': <int64 0>, 'count-visible': <false>}"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(announce_launcher_count(program.get(), "com.zolvamo.desktop", cases[i].count));
    // The recorder keeps every update, so after case i it must hold i + 1 of them, and
    // received()[i] is this case's one.
    ASSERT_TRUE(updates.wait_for(i + 1)) << cases[i].count;
    const GCharPtr printed(g_variant_print(updates.received()[i].get(), FALSE));
    EXPECT_EQ(printed.get(), std::string("('application://com.zolvamo.desktop.desktop', ") +
                                 cases[i].properties + ")");
  }
}

}  // namespace
}  // namespace zolva::platform::gtk
