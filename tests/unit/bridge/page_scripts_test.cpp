/*
 * Tests injection_list, which builds the ordered scripts injected into a web view from an invoke
 * key, a window label, a web-view label and the global API scripts. It also tests
 * global_api_scripts, which supplies that last group. The fixture builds one list with five
 * placeholder API texts. Tests find each script by a text it must contain, check which scripts run
 * only in the top frame, and check that the key and labels are written in as JSON strings.
 */
#include "bridge/page_scripts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zolva::bridge {
namespace {

// Has no character that JSON escaping would change, so it must appear in the transport script
// exactly as written.
constexpr std::string_view kKey = "Zx9=k#a.Q2w&e3r$t4y%";

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // The search restarts one character after each hit, so overlapping matches are counted too.
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class InjectionList : public ::testing::Test {
 protected:
  std::vector<std::string> api_ = {"api-1", "api-2", "api-3", "api-4", "api-5"};
  std::vector<PageScript> list_ = injection_list({std::string(kKey), "main", "main", api_});
};

TEST_F(InjectionList, RunsTheScriptsInOrder) {
  struct Entry {
    std::string_view contains;
    bool top_frame_only;
  } expected[] = {
      {"\"isShell\"", true},
      {"Zolva-Invoke-Key", true},
      {"currentWebview", true},
      {"runCallback", true},
      {"internals.plugins.path =", true},
      {"internals.plugins.event =", true},
      {"data-zolva-drag-region", true},
      {"\"Notification\"", false},
      {"opener", false},
      {"api-1", true},
      {"api-2", true},
      {"api-3", true},
      {"api-4", true},
      {"api-5", true},
  };
  // Fourteen entries: seven core scripts for the top frame, then two that also run in subframes,
  // then the five API scripts in their given order.
  ASSERT_EQ(list_.size(), std::size(expected));
  for (std::size_t i = 0; i < list_.size(); ++i) {
    EXPECT_NE(list_[i].source.find(expected[i].contains), std::string::npos) << i;
    EXPECT_EQ(list_[i].top_frame_only, expected[i].top_frame_only) << i;
  }
  // The core script runs its pieces in order: the pattern, the routing, the callback table.
  const auto& core = list_[3].source;
  EXPECT_LT(core.find("\"pattern\""), core.find("internals.ipc ="));
  EXPECT_LT(core.find("internals.ipc ="), core.find("function runCallback"));
}

TEST_F(InjectionList, WrapsEachPluginScriptInAScopeOfItsOwn) {
  // Entries 4 to 8 are the path, event and drag-region scripts and the two that run in every
  // frame. Each must be wrapped in its own function scope.
  for (std::size_t i = 4; i < 9; ++i) {
    const auto& source = list_[i].source;
    EXPECT_TRUE(source.starts_with("(function () { ")) << i;
    // Ends in a line break before the wrapper, so a closing line comment cannot swallow it.
    EXPECT_TRUE(source.ends_with("\n })();")) << i;
  }
}

TEST_F(InjectionList, TheKeyIsOnlyInTheTransport) {
  for (std::size_t i = 0; i < list_.size(); ++i) {
    // Only entry 1, the transport, may hold the key, and only once.
    EXPECT_EQ(count_of(list_[i].source, kKey), i == 1 ? 1u : 0u) << i;
  }
  const auto& transport = list_[1].source;
  EXPECT_NE(transport.find(R"(const invokeKey = "Zx9=k#a.Q2w&e3r$t4y%";)"), std::string::npos);
  EXPECT_NE(transport.find(R"(const osName = "linux";)"), std::string::npos);
  EXPECT_NE(transport.find(R"(const channelFetchCommand = "plugin:__channel__|fetch";)"),
            std::string::npos);
  EXPECT_NE(transport.find("const encodePayload = // The payload encoder."), std::string::npos);
  // No placeholder may survive the templating.
  for (const auto* placeholder : {"__ZOLVA_INVOKE_KEY__", "__ZOLVA_OS_NAME__",
                                  "__ZOLVA_CHANNEL_FETCH__", "__ZOLVA_ENCODE_PAYLOAD__"}) {
    EXPECT_EQ(transport.find(placeholder), std::string::npos) << placeholder;
  }
}

TEST(InjectionListTemplating, WritesKeysAndLabelsAsJsonStrings) {
  struct Case {
    std::string key;
    std::string window_label;
    std::string webview_label;
    std::string key_text;
    std::string labels_text;
  } cases[] = {
      {"k", "main", "main", R"("k")", R"(const windowLabel = "main";
  const webviewLabel = "main";)"},
      {R"(k"\)", "doc-\"1\"", "a\u2028b", R"("k\"\\")", R"(const windowLabel = "doc-\"1\"";
  const webviewLabel = "a\u2028b";)"},
      // A label that looks like the other placeholder is not filled in again.
      {"k", "__ZOLVA_WEBVIEW_LABEL__", "doc-1", R"("k")",
       R"(const windowLabel = "__ZOLVA_WEBVIEW_LABEL__";
  const webviewLabel = "doc-1";)"},
      {"k", "\xFF", "</script>", R"("k")",
       "const windowLabel = \"\xEF\xBF\xBD\";\n  const webviewLabel = \"</script>\";"},
  };
  for (const auto& c : cases) {
    const auto list = injection_list({c.key, c.window_label, c.webview_label, {}});
    EXPECT_NE(list[1].source.find("const invokeKey = " + c.key_text + ";"), std::string::npos)
        << c.key;
    // Both labels go into entry 2, one after the other.
    EXPECT_NE(list[2].source.find(c.labels_text), std::string::npos) << list[2].source;
  }
}

// Five scripts: the core API that defines window.__SHELL__ first, then four plugin groups. Each
// group defines its property on shell and returns early when shell is missing.
TEST(GlobalApiScripts, CoreApiFirstThenThePlugins) {
  const auto scripts = global_api_scripts();
  ASSERT_EQ(scripts.size(), 5u);
  EXPECT_NE(scripts[0].find("window.__SHELL__ = {"), std::string::npos);
  const std::string_view groups[] = {"\"notification\"", "\"opener\"", "\"updater\"",
                                     "\"windowState\""};
  for (std::size_t i = 1; i < scripts.size(); ++i) {
    EXPECT_NE(scripts[i].find("Object.defineProperty(shell, " + std::string(groups[i - 1])),
              std::string::npos)
        << i;
    EXPECT_NE(scripts[i].find("if (!shell) return;"), std::string::npos) << i;
  }
}

}  // namespace
}  // namespace zolva::bridge
