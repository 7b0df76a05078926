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

// A notification server that records each Notify. It runs on a thread of its own, since
// the notifier waits for its answer on the main thread.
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
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u)", static_cast<guint32>(notified_.size())));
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
    const auto id = notifier_.show(notice(c.silent));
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
  const auto first = notifier_.show(notice(true));
  const auto second = notifier_.show(notice(true));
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

TEST_F(NotifierTest, WithoutAServerShowingFails) {
  const auto id = notifier_.show(notice(true));
  ASSERT_FALSE(id);
  EXPECT_TRUE(id.error().text.starts_with("the notification could not be shown: "))
      << id.error().text;
}

}  // namespace
}  // namespace zolva::platform::gtk
