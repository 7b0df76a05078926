/*
 * Shows desktop notifications by calling the notification server on the session bus, and passes
 * clicks on them to one handler. show sends an asynchronous Notify call that carries a Pending
 * record. on_notified then adds the returned id to the shared id set and reports it. The
 * ActionInvoked and NotificationClosed subscriptions, made in the constructor, read and prune that
 * set, so only clicks on open notifications shown here reach the handler. Pending calls reach the
 * set only through a weak pointer, so answers that arrive after the notifier is destroyed are
 * dropped.
 */
#include "platform/gtk/notifier.hpp"

#include <cstring>
#include <utility>

namespace zolva::platform::gtk {

namespace {

constexpr char kServerName[] = "org.freedesktop.Notifications";
constexpr char kServerPath[] = "/org/freedesktop/Notifications";
constexpr char kServerInterface[] = "org.freedesktop.Notifications";
// The name the desktop shows above our notifications.
constexpr char kAppName[] = "Zolva";
// -1 lets the server choose how long the notification stays.
constexpr gint32 kServerDefaultExpiry = -1;
// -1 asks GDBus for its default call timeout.
constexpr int kBusDefaultTimeout = -1;

SignalSubscription subscribe(const GObjectPtr<GDBusConnection>& connection, const char* signal,
                             GDBusSignalCallback callback, gpointer self) {
  // Matches only signals from the server's well-known name on its path and interface, with any
  // first argument. `self` reaches the callback unchanged.
  return SignalSubscription(
      connection, g_dbus_connection_signal_subscribe(
                      connection.get(), kServerName, kServerInterface, signal, kServerPath, nullptr,
                      G_DBUS_SIGNAL_FLAGS_NONE, callback, self, nullptr));
}

GVariant* notify_parameters(const Notification& notification) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(notification.app_identifier.c_str()));
  if (notification.silent) {
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  }
  // The "default" action is what a click on the notification itself invokes.
  const char* const actions[] = {"default", "", nullptr};
  // A replaced id of 0 asks for a new notification each time, and the empty string is the icon.
  // Passing the builder ends it into the hints dictionary.
  return g_variant_new("(susss^asa{sv}i)", kAppName, 0u, "", notification.title.c_str(),
                       notification.body.c_str(), actions, &hints, kServerDefaultExpiry);
}

}  // namespace

// connection_ and shown_ are declared before the subscriptions, so both exist by the time the
// subscriptions are made.
Notifier::Notifier(GObjectPtr<GDBusConnection> connection)
    : connection_(std::move(connection)),
      action_invoked_(subscribe(connection_, "ActionInvoked", &on_action_invoked, this)),
      closed_(subscribe(connection_, "NotificationClosed", &on_closed, this)) {}

// Holds what the answer to one Notify call needs. `shown` is weak so that a late answer cannot
// keep the id set alive.
struct Notifier::Pending {
  std::weak_ptr<Ids> shown;
  NotificationShown done;
};

void Notifier::show(const Notification& notification, NotificationShown shown) {
  g_dbus_connection_call(connection_.get(), kServerName, kServerPath, kServerInterface, "Notify",
                         notify_parameters(notification), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, kBusDefaultTimeout, nullptr, &on_notified,
                         new Pending{shown_, std::move(shown)});
}

void Notifier::on_notified(GObject* connection, GAsyncResult* result, gpointer pending) {
  // Taking ownership first frees the record on every return below.
  const std::unique_ptr<Pending> call(static_cast<Pending*>(pending));
  GlibError error;
  VariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.out()));
  // Expired once the notifier is gone. The answer is then dropped and `done` is not called, even
  // for a failure.
  const auto shown = call->shown.lock();
  if (!shown) return;
  if (!reply) {
    if (call->done)
      call->done(base::fail("the notification could not be shown: " + error.message()));
    return;
  }
  guint32 id = 0;
  g_variant_get(reply.get(), "(u)", &id);
  // Recorded before `done` runs, so the id already counts as ours when the caller learns it.
  shown->insert(id);
  if (call->done) call->done(id);
}

void Notifier::on_action_invoked(GDBusConnection*, const char*, const char*, const char*,
                                 const char*, GVariant* parameters, gpointer self) {
  // Signals of any other shape are ignored rather than read with the wrong format.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
  auto& notifier = *static_cast<Notifier*>(self);
  guint32 id = 0;
  const char* action = nullptr;
  g_variant_get(parameters, "(u&s)", &id, &action);
  // Other action keys, and notifications of other clients or ones already closed, are not passed
  // on.
  if (std::strcmp(action, "default") != 0 || !notifier.shown_->contains(id)) return;
  // The handler runs from a copy, so it may replace itself.
  const Activated activated = notifier.activated_;
  if (activated) activated(id);
}

void Notifier::on_closed(GDBusConnection*, const char*, const char*, const char*, const char*,
                         GVariant* parameters, gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
  guint32 id = 0;
  g_variant_get(parameters, "(uu)", &id, nullptr);
  // Forgetting the id keeps the set from growing and ignores later clicks on it. The close reason
  // is skipped by passing nullptr, and an unknown id changes nothing.
  static_cast<Notifier*>(self)->shown_->erase(id);
}

}  // namespace zolva::platform::gtk
