// The notification plug-in's page API: adds __SHELL__.notification (read-only) when the core
// API is there. Showing and asking for permission go through the page's Notification, which
// the plug-in's page script has made the shell's.
(function () {
  "use strict";
  const shell = window.__SHELL__;
  if (!shell) return;
  const { invoke, addPluginListener } = shell.core;
  const send = (command, args) => invoke(`plugin:notification|${command}`, args);

  const ScheduleEvery = Object.freeze({
    Year: "year",
    Month: "month",
    TwoWeeks: "twoWeeks",
    Week: "week",
    Day: "day",
    Hour: "hour",
    Minute: "minute",
    Second: "second",
  });

  const Importance = Object.freeze({ None: 0, Min: 1, Low: 2, Default: 3, High: 4 });
  const Visibility = Object.freeze({ Secret: -1, Private: 0, Public: 1 });

  // When a scheduled notification is due: one of {at}, {interval} or {every}.
  class Schedule {
    static at(date, repeating = false, allowWhileIdle = false) {
      return Object.assign(new Schedule(), { at: { date, repeating, allowWhileIdle } });
    }

    static interval(interval, allowWhileIdle = false) {
      return Object.assign(new Schedule(), { interval: { interval, allowWhileIdle } });
    }

    static every(kind, count, allowWhileIdle = false) {
      return Object.assign(new Schedule(), { every: { interval: kind, count, allowWhileIdle } });
    }
  }

  function sendNotification(options) {
    if (typeof options === "string") {
      new window.Notification(options);
    } else {
      new window.Notification(options.title, options);
    }
  }

  async function isPermissionGranted() {
    const permission = window.Notification.permission;
    if (permission !== "default") return permission === "granted";
    return send("is_permission_granted");
  }

  const notification = Object.freeze({
    sendNotification,
    requestPermission: () => window.Notification.requestPermission(),
    isPermissionGranted,
    onNotificationReceived: (handler) => addPluginListener("notification", "notification", handler),
    onAction: (handler) => addPluginListener("notification", "actionPerformed", handler),
    registerActionTypes: (types) => send("register_action_types", { types }),
    pending: () => send("get_pending"),
    cancel: (notifications) => send("cancel", { notifications }),
    cancelAll: () => send("cancel"),
    active: () => send("get_active"),
    removeActive: (notifications) => send("remove_active", { notifications }),
    removeAllActive: () => send("remove_active"),
    createChannel: (channel) => send("create_channel", { ...channel }),
    removeChannel: (id) => send("delete_channel", { id }),
    channels: () => send("list_channels"),
    Schedule,
    ScheduleEvery,
    Importance,
    Visibility,
  });

  Object.defineProperty(shell, "notification", { value: notification, enumerable: true });
})();
