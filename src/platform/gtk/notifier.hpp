#pragma once
// Desktop notifications through the org.freedesktop.Notifications server.
//
// Threads: main thread only; the click handler is called there.
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "platform/gtk/glib_handles.hpp"
#include "platform/platform.hpp"

namespace zolva::platform::gtk {

class Notifier {
 public:
  using Activated = std::function<void(std::uint32_t id)>;

  // Listens on `connection` for clicks on the notifications it shows.
  explicit Notifier(GObjectPtr<GDBusConnection> connection);

  // Asks the server to show `notification` and returns at once; `shown` (may be empty) gets
  // the server's id or the failure when the server answers. Not called once this notifier
  // is gone.
  void show(const Notification& notification, NotificationShown shown);

  // `activated` gets the id of a notification of ours that the user clicked.
  void set_handler(Activated activated) { activated_ = std::move(activated); }

 private:
  using Ids = std::set<std::uint32_t>;
  struct Pending;

  static void on_notified(GObject* connection, GAsyncResult* result, gpointer pending);
  static void on_action_invoked(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer self);
  static void on_closed(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* signal, GVariant* parameters,
                        gpointer self);

  GObjectPtr<GDBusConnection> connection_;
  Activated activated_;
  // The server tells every client about every click; only ours are passed on. Shared with
  // the calls still waiting for their answer.
  std::shared_ptr<Ids> shown_ = std::make_shared<Ids>();
  SignalSubscription action_invoked_;
  SignalSubscription closed_;
};

}  // namespace zolva::platform::gtk
