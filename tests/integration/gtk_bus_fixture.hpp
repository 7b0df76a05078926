#pragma once
// Helpers for the GTK backend's D-Bus tests: a private session bus for the test program,
// running the main loop until something happened, calling objects that may live in this
// very process, recording signals, and serving fake desktop peers.
//
// The tests never use GIO's shared session connection: it would end the process when
// the private bus stops at exit.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/main_thread.hpp"
#include "platform/gtk/glib_handles.hpp"

namespace zolva::platform::gtk::test_bus {

using namespace std::chrono_literals;

// Runs the default main loop until `done` answers true or `timeout` passes. The thread that
// runs it is the backend's main thread, which debug builds hold its entry points to.
inline bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
  base::record_main_thread();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Lets the main loop work for `time`, to see that something does not happen.
inline void run_for(std::chrono::milliseconds time) {
  run_until([] { return false; }, time);
}

// A dbus-daemon of the test program's own; GIO takes it for the session bus.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address", nullptr};
    int out = -1;
    GlibError error;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                  nullptr, nullptr, &pid_, nullptr, &out, nullptr, error.out())) {
      ADD_FAILURE() << "cannot start dbus-daemon: " << error.message();
      return;
    }
    FILE* stream = fdopen(out, "r");
    char line[1024] = {};
    if (std::fgets(line, sizeof(line), stream) != nullptr) address_ = line;
    std::fclose(stream);
    if (!address_.empty() && address_.back() == '\n') address_.pop_back();
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  ~PrivateSessionBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  // A new connection, as another program on the bus would have.
  GObjectPtr<GDBusConnection> connect() const {
    GlibError error;
    GObjectPtr<GDBusConnection> connection(g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out()));
    EXPECT_TRUE(connection) << error.message();
    return connection;
  }

 private:
  GPid pid_ = 0;
  std::string address_;
};

// The bus of the whole test program, started on first use.
inline PrivateSessionBus& session_bus() {
  static PrivateSessionBus bus;
  return bus;
}

// Calls a method and runs the main loop until the answer comes, since the callee may be
// an object of this process. Null on an error, whose text goes to `error_text`.
inline VariantPtr call(GDBusConnection* connection, const std::string& destination,
                       const char* path, const char* interface, const char* method,
                       GVariant* parameters, std::string* error_text = nullptr) {
  struct Pending {
    bool done = false;
    VariantPtr reply;
    std::string error;
  } pending;
  g_dbus_connection_call(
      connection, destination.c_str(), path, interface, method, parameters, nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& answer = *static_cast<Pending*>(data);
        GlibError error;
        answer.reply.reset(g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source),
                                                         result, error.out()));
        answer.error = error.message();
        answer.done = true;
      },
      &pending);
  EXPECT_TRUE(run_until([&] { return pending.done; }, 10s)) << method << " got no answer";
  if (error_text != nullptr) *error_text = pending.error;
  return std::move(pending.reply);
}

inline VariantPtr get_property(GDBusConnection* connection, const std::string& destination,
                               const char* path, const char* interface, const char* name) {
  VariantPtr reply = call(connection, destination, path, "org.freedesktop.DBus.Properties", "Get",
                          g_variant_new("(ss)", interface, name));
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return VariantPtr(value);
}

// Waits until the bus daemon has handled everything this connection sent before, such
// as a new subscription.
inline void sync_with_bus(GDBusConnection* connection) {
  VariantPtr reply(g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
      nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
  EXPECT_TRUE(reply);
}

// Owns `name` for `connection` until the connection closes.
inline void own_name(GDBusConnection* connection, const char* name) {
  constexpr guint32 kDoNotQueue = 4;
  VariantPtr reply(g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name, kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
  ASSERT_TRUE(reply);
  guint32 result = 0;
  g_variant_get(reply.get(), "(u)", &result);
  ASSERT_EQ(result, 1u) << "could not own " << name;
}

// Records the parameters of every matching signal; null filters match anything.
class SignalRecorder {
 public:
  SignalRecorder(GObjectPtr<GDBusConnection> connection, const char* interface, const char* member,
                 const char* path = nullptr)
      : subscription_(connection, g_dbus_connection_signal_subscribe(
                                      connection.get(), nullptr, interface, member, path, nullptr,
                                      G_DBUS_SIGNAL_FLAGS_NONE, &on_signal, this, nullptr)) {
    sync_with_bus(connection.get());
  }

  const std::vector<VariantPtr>& received() const { return received_; }
  bool wait_for(std::size_t count) {
    return run_until([&] { return received_.size() >= count; });
  }

 private:
  static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char*,
                        GVariant* parameters, gpointer self) {
    static_cast<SignalRecorder*>(self)->received_.emplace_back(g_variant_ref(parameters));
  }

  std::vector<VariantPtr> received_;
  SignalSubscription subscription_;
};

// One interface served at `path`; `on_call` answers every method call.
class FakeObject {
 public:
  using OnCall = std::function<void(const std::string& method, GVariant* parameters,
                                    GDBusMethodInvocation* invocation)>;

  FakeObject(GObjectPtr<GDBusConnection> connection, const char* xml, const char* path,
             OnCall on_call)
      : node_(g_dbus_node_info_new_for_xml(xml, nullptr)), on_call_(std::move(on_call)) {
    static const GDBusInterfaceVTable vtable = {&on_method_call, nullptr, nullptr, {}};
    object_ = ExportedObject(
        connection, g_dbus_connection_register_object(connection.get(), path, node_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr));
    EXPECT_TRUE(object_);
  }
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;
  ~FakeObject() {
    object_ = {};
    g_dbus_node_info_unref(node_);
  }

 private:
  static void on_method_call(GDBusConnection*, const char*, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<FakeObject*>(self)->on_call_(method, parameters, invocation);
  }

  GDBusNodeInfo* node_;
  OnCall on_call_;
  ExportedObject object_;
};

}  // namespace zolva::platform::gtk::test_bus
