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

  // Answers the server's id for the notification. Waits for the server only briefly, so
  // a missing or stuck server is a failure rather than a frozen program.
  Result<std::uint32_t> show(const Notification& notification);

  // `activated` gets the id of a notification of ours that the user clicked.
  void set_handler(Activated activated) { activated_ = std::move(activated); }

 private:
  static void on_action_invoked(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer self);
  static void on_closed(GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* signal, GVariant* parameters,
                        gpointer self);

  GObjectPtr<GDBusConnection> connection_;
  Activated activated_;
  // The server tells every client about every click; only ours are passed on.
  std::set<std::uint32_t> shown_;
  SignalSubscription action_invoked_;
  SignalSubscription closed_;
};

}  // namespace zolva::platform::gtk
