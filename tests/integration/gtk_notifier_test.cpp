// Desktop notifications against a fake notification server on a private session bus.
#include "platform/gtk/notifier.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gtk_bus_fixture.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;

constexpr char kServerPath[] = "/org/freedesktop/Notifications";
constexpr char kServerInterface[] = "org.freedesktop.Notifications";

constexpr char kServerXml[] = R"xml(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/>
      <arg type="u" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="s" direction="in"/>
      <arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)xml";

// A notification server that records each Notify and answers it at once or, while held,
// when released. It runs on a thread of its own, as a separate program would.
class FakeNotificationServer {
 public:
  FakeNotificationServer()
      : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    std::promise<void> ready;
    thread_ = std::thread([this, &ready] { serve(ready); });
    ready.get_future().wait();
  }
  FakeNotificationServer(const FakeNotificationServer&) = delete;
  FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;
  ~FakeNotificationServer() {
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  // Each Notify's parameters as GLib prints them.
  std::vector<std::string> notified() const {
    const std::lock_guard lock(mutex_);
    return notified_;
  }

  // From now on Notify calls wait for `release_answers`, as with a server that hangs.
  void hold_answers() {
    const std::lock_guard lock(mutex_);
    holding_ = true;
  }

  void release_answers() {
    g_main_context_invoke(
        context_,
        [](gpointer self) {
          auto& server = *static_cast<FakeNotificationServer*>(self);
          const std::lock_guard lock(server.mutex_);
          server.holding_ = false;
          for (GDBusMethodInvocation* invocation : server.held_) server.answer(invocation);
          server.held_.clear();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // What the server sends when the user clicks a notification or one of its buttons.
  void click(guint32 id, const char* action) {
    emit("ActionInvoked", g_variant_new("(us)", id, action));
  }

  void close(guint32 id) {
    constexpr guint32 kDismissedByUser = 2;
    emit("NotificationClosed", g_variant_new("(uu)", id, kDismissedByUser));
  }

 private:
  void serve(std::promise<void>& ready) {
    g_main_context_push_thread_default(context_);
    connection_ = session_bus().connect();
    std::optional<FakeObject> object(
        std::in_place, connection_, kServerXml, kServerPath,
        [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* invocation) {
          notify(parameters, invocation);
        });
    own_name(connection_.get(), "org.freedesktop.Notifications");
    ready.set_value();
    g_main_loop_run(loop_);
    object.reset();
    g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
    g_main_context_pop_thread_default(context_);
  }

  void notify(GVariant* parameters, GDBusMethodInvocation* invocation) {
    const GCharPtr printed(g_variant_print(parameters, TRUE));
    const std::lock_guard lock(mutex_);
    notified_.emplace_back(printed.get());
    if (holding_) {
      held_.push_back(invocation);
    } else {
      answer(invocation);
    }
  }

  // Answers with the next id; called with the mutex held.
  void answer(GDBusMethodInvocation* invocation) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++answered_));
  }

  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_.get(), nullptr, kServerPath, kServerInterface, signal,
                                  parameters, nullptr);
  }

  GMainContext* context_;
  GMainLoop* loop_;
  GObjectPtr<GDBusConnection> connection_;
  mutable std::mutex mutex_;
  std::vector<std::string> notified_;
  bool holding_ = false;
  std::vector<GDBusMethodInvocation*> held_;
  guint32 answered_ = 0;
  std::thread thread_;
};

Notification notice(bool silent) {
  return Notification{"com.zolvamo.desktop", "Zolva mbetet hapur pranë orës",
                      "Për ta mbyllur krejt: Dil nga Zolva.", silent};
}

class NotifierTest : public ::testing::Test {
 protected:
  NotifierTest() : notifier_(session_bus().connect()) {
    notifier_.set_handler([this](std::uint32_t id) { clicked_.push_back(id); });
  }

  // Shows `notification`; the answer is filled in when the server has given it.
  std::shared_ptr<std::optional<Result<std::uint32_t>>> show(const Notification& notification) {
    auto answer = std::make_shared<std::optional<Result<std::uint32_t>>>();
    notifier_.show(notification, [answer](Result<std::uint32_t> id) { *answer = std::move(id); });
    return answer;
  }

  // Shows `notification` and waits for the server's answer.
  Result<std::uint32_t> shown(const Notification& notification) {
    const auto answer = show(notification);
    EXPECT_TRUE(run_until([&] { return answer->has_value(); })) << "no answer";
    return answer->value_or(base::fail("no answer"));
  }

  Notifier notifier_;
  std::vector<std::uint32_t> clicked_;
};

TEST_F(NotifierTest, NotifyCarriesTheTextsTheSenderAndTheSound) {
  FakeNotificationServer server;
  struct Case {
    bool silent;
    const char* hints;
  };
  const Case cases[] = {
      {true, "{'desktop-entry': <'com.zolvamo.desktop'>, 'suppress-sound': <true>}"},
      {false, "{'desktop-entry': <'com.zolvamo.desktop'>}"},
  };
  for (const Case& c : cases) {
    const auto id = shown(notice(c.silent));
    ASSERT_TRUE(id) << id.error().text;
    ASSERT_EQ(server.notified().size(), *id);
    EXPECT_EQ(server.notified().back(),
              std::string("('Zolva', uint32 0, '', 'Zolva mbetet hapur pranë orës', "
                          "'Për ta mbyllur krejt: Dil nga Zolva.', ['default', ''], ") +
                  c.hints + ", -1)");
  }
}

TEST_F(NotifierTest, OnlyAClickOnANotificationOfOursReachesTheHandler) {
  FakeNotificationServer server;
  const auto first = shown(notice(true));
  const auto second = shown(notice(true));
  ASSERT_TRUE(first && second);

  server.click(*first, "other");
  server.click(99, "default");  // someone else's
  server.close(*first);
  server.click(*first, "default");  // already closed
  server.click(*second, "default");
  // Signals from one sender arrive in order, so the last one comes after all the others.
  ASSERT_TRUE(run_until([&] { return !clicked_.empty(); }));
  run_for(50ms);
  EXPECT_EQ(clicked_, std::vector<std::uint32_t>{*second});
}

// A server that hangs must not hold up the program: the answer comes whenever it comes,
// and a click on that notification still counts.
TEST_F(NotifierTest, ShowingDoesNotWaitForTheServer) {
  FakeNotificationServer server;
  server.hold_answers();
  const auto answer = show(notice(true));
  ASSERT_TRUE(run_until([&] { return server.notified().size() == 1; }));
  run_for(50ms);
  EXPECT_FALSE(answer->has_value());

  server.release_answers();
  ASSERT_TRUE(run_until([&] { return answer->has_value(); }));
  ASSERT_TRUE(**answer) << (*answer)->error().text;
  server.click(***answer, "default");
  ASSERT_TRUE(run_until([&] { return !clicked_.empty(); }));
  EXPECT_EQ(clicked_, std::vector<std::uint32_t>{***answer});
}

TEST_F(NotifierTest, WithoutAServerShowingFails) {
  const auto id = shown(notice(true));
  ASSERT_FALSE(id);
  EXPECT_TRUE(id.error().text.starts_with("the notification could not be shown: "))
      << id.error().text;
}

// An answer that comes after the notifier is gone reaches nobody.
TEST_F(NotifierTest, AnAnswerAfterTheNotifierIsGoneIsDropped) {
  FakeNotificationServer server;
  const auto connection = session_bus().connect();
  server.hold_answers();
  bool called = false;
  {
    Notifier gone(connection);
    gone.show(notice(true), [&](Result<std::uint32_t>) { called = true; });
    ASSERT_TRUE(run_until([&] { return server.notified().size() == 1; }));
  }
  server.release_answers();
  // Answers on one connection arrive in order: once this one is in, so is the first.
  Notifier later(connection);
  bool later_answered = false;
  later.show(notice(true), [&](Result<std::uint32_t>) { later_answered = true; });
  ASSERT_TRUE(run_until([&] { return later_answered; }));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zolva::platform::gtk
