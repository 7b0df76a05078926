/*
 * Feeds page commands into the application's router the way the transports would, and checks what
 * the page gets back. The PageCommands fixture builds the app on the fake platform and sets up the
 * shell before each test. Its `call` and `route` helpers hand a bridge::IpcCall to App::route and
 * capture the reply through the answer callback. The tests cover the invoke key and the grants,
 * once-per-document handling of repeated ids, notification commands given badly typed arguments,
 * and notification clicks reaching listeners of the current document only. The last test uses the
 * plain fixture with a silent feed server, and gathers answers from worker threads in Answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../support/silent_server.hpp"
#include "config/build_settings.hpp"
#include "shell_fixture.hpp"

namespace zolva::testing {
namespace {

// Page commands as the transports hand them to the application.
class PageCommands : public ShellFixture {
 protected:
  // The base SetUp must run first because it sets and creates root_, which build uses for the fake
  // platform's folders.
  void SetUp() override {
    ShellFixture::SetUp();
    build();
    // A fatal failure here makes gtest skip the test body, so every test can assume a set-up
    // shell.
    ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  }

  // Routes one call from a page of `origin` in `window`, with fresh callback ids as a page
  // draws them; answers what the page got, if anything.
  std::optional<bridge::IpcReply> call(const std::string& command, nlohmann::json arguments,
                                       const std::string& origin = service_origin(),
                                       const std::string& window = "main", std::string key = {}) {
    // Each call takes two fresh consecutive ids. Starting from 1000, the first call sends 1002 and
    // 1003 and the next sends 1004 and 1005. No pair ever repeats, so the repeat guard never
    // rejects a call made through this helper.
    next_id_ += 2;
    // An explicit key such as "wrong" replaces the app's own invoke key. Leaving `key` empty sends
    // the real one, so this helper cannot send an empty key.
    return route({command,
                  next_id_,
                  next_id_ + 1,
                  std::move(arguments),
                  {},
                  key.empty() ? app_->invoke_key() : key,
                  origin},
                 window);
  }

  // Only suited to commands that answer before App::route returns, because `answer` lives on this
  // frame. The update calls, which answer on worker threads, use Answers instead.
  std::optional<bridge::IpcReply> route(bridge::IpcCall ipc, const std::string& window = "main") {
    std::optional<bridge::IpcReply> answer;
    // The reply is copied into the local, and stays empty (nullopt) if the router never answers,
    // as with a wrong key.
    app_->route(std::move(ipc), window, [&](bridge::IpcReply reply) { answer = reply; });
    return answer;
  }

  // The https origin of the configured service host, which the cases below treat as the granted
  // page origin.
  static std::string service_origin() { return "https://" + std::string(config::SERVICE_HOST); }

  static std::string text_of(const bridge::IpcReply& reply) {
    // Dumps the reply's JSON compactly, so a null value gives "null" and a string keeps its
    // quotes. std::get throws if the reply holds another variant alternative.
    return std::get<nlohmann::ordered_json>(reply.value).dump();
  }

 private:
  // Only the distinctness of the ids matters, not where they start.
  std::uint32_t next_id_ = 1000;
};

TEST_F(PageCommands, TheKeyThenTheGrantsDecide) {
  // A wrong key gets no reply at all, not an ACL error, so the key is checked before any grant.
  EXPECT_FALSE(call("badge", {{"count", 1}}, service_origin(), "main", "wrong").has_value());
  const struct {
    std::string command, origin, window;
    bool ok;
    std::string answer;
  } cases[] = {
      {"badge", service_origin(), "main", true, "null"},
      {"badge", service_origin(), "doc-7", true, "null"},
      {"badge", "http://localhost:3000", "main", false, R"("Command badge not allowed by ACL")"},
      {"badge", service_origin(), "Main", false, R"("Command badge not allowed by ACL")"},
      {"Badge", service_origin(), "main", false, R"("Command Badge not allowed by ACL")"},
      {"plugin:opener|open_url", "zolva://localhost", "main", false,
       R"("Command plugin:opener|open_url not allowed by ACL")"},
      {"plugin:notification|list_channels", service_origin(), "main", false,
       R"("Command list_channels not found")"},
      {"plugin:notification|request_permission", "zolva://localhost", "main", true, R"("granted")"},
  };
  // Every row sends the same arguments; only the command, origin and window vary. Window labels
  // and command names are matched case-sensitively. A command that passes the grants but does not
  // exist answers "not found" under its short name.
  for (const auto& c : cases) {
    const auto answer = call(c.command, {{"count", 1}}, c.origin, c.window);
    // The streamed context names the failing row.
    ASSERT_TRUE(answer.has_value()) << c.command << " " << c.origin << " " << c.window;
    EXPECT_EQ(answer->ok, c.ok) << c.command << " " << c.origin << " " << c.window;
    EXPECT_EQ(text_of(*answer), c.answer);
  }
}

// A page sends a call again over the message channel when its request failed, though the
// shell may have had it: the same ids run once in one document, and a new document starts
// afresh.
TEST_F(PageCommands, ACallSentAgainRunsOnceInItsDocument) {
  // The ids 7 and 8 are fixed so that the second route of the same call is a repeat within one
  // document.
  const bridge::IpcCall notify{"plugin:notification|notify",
                               7,
                               8,
                               nlohmann::json{{"options", {{"title", "Takim"}}}},
                               {},
                               app_->invoke_key(),
                               service_origin()};
  const auto first = route(notify);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->ok);
  EXPECT_FALSE(first->repeat);
  const auto again = route(notify);
  ASSERT_TRUE(again.has_value());
  // The repeat is refused with the repeat flag set, not run again.
  EXPECT_FALSE(again->ok);
  EXPECT_TRUE(again->repeat);
  EXPECT_EQ(text_of(*again), R"("Command plugin:notification|notify ran already")");
  // Only one notification exists, which shows the repeated call did not reach the platform.
  EXPECT_EQ(platform_->notifications.size(), 1u);

  // A committed page load starts a new document, and the same ids are accepted again, giving a
  // second notification.
  main_window()->send(platform::WindowEventKind::page_load_committed);
  const auto in_new_document = route(notify);
  ASSERT_TRUE(in_new_document.has_value());
  EXPECT_TRUE(in_new_document->ok);
  EXPECT_EQ(platform_->notifications.size(), 2u);
}

TEST_F(PageCommands, NotificationsSurviveArgumentsOfAnyType) {
  // The four shapes are: fields of the wrong types, `options` that is not an object, a top-level
  // array, and one well-formed call. Each must still be answered with ok.
  for (const char* arguments :
       {R"({"options": {"title": 5, "silent": "yes"}})", R"({"options": 7})", R"([1, 2])",
        R"({"options": {"title": "T", "body": "B"}})"}) {
    const auto answer = call("plugin:notification|notify", nlohmann::json::parse(arguments));
    ASSERT_TRUE(answer.has_value()) << arguments;
    EXPECT_TRUE(answer->ok) << arguments;
  }
  // Every call, however malformed, still produced a notification.
  ASSERT_EQ(platform_->notifications.size(), 4u);
  EXPECT_EQ(platform_->notifications.back().title, "T");
  EXPECT_EQ(platform_->notifications.back().body, "B");
  // The well-formed call gave no `silent`, so it comes out false.
  EXPECT_FALSE(platform_->notifications.back().silent);

  // A handler that is not a string is refused, and so is a channel handler whose text after the
  // prefix is not a number like the accepted "__CHANNEL__:77".
  for (const char* arguments : {R"({"event": "actionPerformed", "handler": 5})",
                                R"({"event": "actionPerformed", "handler": "__CHANNEL__:x"})"}) {
    const auto answer =
        call("plugin:notification|register_listener", nlohmann::json::parse(arguments));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok) << arguments;
  }
  // Removing a listener with a non-string event is still answered with ok.
  EXPECT_TRUE(call("plugin:notification|remove_listener", {{"event", 1}, {"channelId", "x"}})->ok);
}

TEST_F(PageCommands, AClickReachesThePagesActionListeners) {
  ASSERT_TRUE(call("plugin:notification|register_listener",
                   {{"event", "actionPerformed"}, {"handler", "__CHANNEL__:77"}})
                  ->ok);
  call("plugin:notification|notify", {{"options", {{"title", "Takim"}, {"body", "Ora 10"}}}});
  // The test takes the notification count as the id of the newest notification.
  const std::uint32_t id = static_cast<std::uint32_t>(platform_->notifications.size());
  // A click on an id that no notification has must inject nothing.
  platform_->notification_clicked(id + 100);  // someone else's notification
  platform_->notification_clicked(id);
  while (!platform_->tasks.empty()) platform_->run_one_task();
  const auto& scripts = main_window()->scripts;
  // Exactly one script means the stray click added nothing.
  ASSERT_EQ(scripts.size(), 1u);
  // The callback id 77 comes from the registered handler, and the notification's body text travels
  // in the payload.
  EXPECT_NE(scripts[0].find("runCallback(77, {\"index\":0,\"message\":"), std::string::npos);
  EXPECT_NE(scripts[0].find("\"actionId\":\"tap\""), std::string::npos);
  EXPECT_NE(scripts[0].find("\"Ora 10\""), std::string::npos);
}

TEST_F(PageCommands, ANewDocumentDropsTheListenersOfTheOldOne) {
  ASSERT_TRUE(call("plugin:notification|register_listener",
                   {{"event", "actionPerformed"}, {"handler", "__CHANNEL__:5"}})
                  ->ok);
  call("plugin:notification|notify", {{"options", {{"title", "T"}}}});
  // The listener was registered in the old document, so after this load the click below must
  // produce no script.
  main_window()->send(platform::WindowEventKind::page_load_committed);
  platform_->notification_clicked(static_cast<std::uint32_t>(platform_->notifications.size()));
  while (!platform_->tasks.empty()) platform_->run_one_task();
  EXPECT_TRUE(main_window()->scripts.empty());
}

// The answers of update calls, which arrive on their worker threads.
class Answers {
 public:
  // The returned callback captures `this`, so Answers must outlive every call routed with it. The
  // test resets the app before `answers` leaves scope for that reason.
  framework::Invoke::Answer collector(std::string name) {
    return [this, name](bridge::IpcReply reply) {
      std::lock_guard lock(mutex_);
      answers_.emplace_back(name, std::move(reply));
      // Wakes any wait_for so it rescans the list.
      arrived_.notify_all();
    };
  }

  // The answer to call `name`; gives up after a minute, which only a call that never
  // answers takes.
  std::optional<bridge::IpcReply> wait_for(const std::string& name) {
    std::unique_lock lock(mutex_);
    std::optional<bridge::IpcReply> found;
    // The predicate rescans every answer on each wake-up and keeps the last one with a matching
    // name. On timeout, `found` stays empty.
    arrived_.wait_for(lock, std::chrono::minutes(1), [&] {
      for (const auto& [answered, reply] : answers_) {
        if (answered == name) found = reply;
      }
      return found.has_value();
    });
    return found;
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<std::string, bridge::IpcReply>> answers_;
};

// Update calls each get their own worker, so calls stuck on a feed that never answers must not
// delay a later one.
TEST_F(ShellFixture, AStalledUpdateCallHoldsUpOnlyItself) {
  // One more than the worker threads that all update calls once had to share.
  const std::size_t stalled = std::max(2u, std::thread::hardware_concurrency()) + 1;
  // The test relies on this server holding the feed connections open without answering them.
  test::SilentServer feed(stalled);
  const std::string address = feed.url("/latest.json");
  build([&](config::ConfigBundle& bundle) {
    // The updater's endpoints are replaced by the single silent feed address.
    bundle.record.plugins["updater"]["endpoints"] = {address};
  });
  ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
  Answers answers;
  // Every call of a page has callback ids of its own; a repeated id runs only once.
  std::uint32_t next_id = 1;
  const auto call = [&](const std::string& command, const std::string& name) {
    // The ids go 1 and 2 for the first call, then 3 and 4, so no call repeats another's ids.
    const std::uint32_t callback = next_id++;
    bridge::IpcCall ipc{command,
                        callback,
                        next_id++,
                        nlohmann::json::object(),
                        {},
                        app_->invoke_key(),
                        "https://" + std::string(config::SERVICE_HOST)};
    app_->route(std::move(ipc), "main", answers.collector(name));
  };
  for (std::size_t i = 0; i < stalled; ++i) call("update_info", "stalled " + std::to_string(i));
  // Each stalled call has reached the feed, so each is now blocked on it before the last call
  // starts.
  ASSERT_TRUE(feed.wait_for_connections(stalled)) << "not every call reached the feed";

  // The last call is expected to answer on its own with a send error instead of waiting behind the
  // stalled calls.
  call("update_install", "last");
  const auto last = answers.wait_for("last");
  ASSERT_TRUE(last.has_value()) << "the last call never answered";
  EXPECT_FALSE(last->ok);
  EXPECT_EQ(std::get<nlohmann::ordered_json>(last->value),
            "error sending request for url (" + address + ")");
  // Only the last call has answered; every stalled call is still pending.
  EXPECT_EQ(answers.count(), 1u);

  // Ending the application ends the calls that still wait; each has had its answer by then.
  app_.reset();
  EXPECT_EQ(answers.count(), stalled + 1);
}

}  // namespace
}  // namespace zolva::testing
