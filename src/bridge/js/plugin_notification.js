// Page script of the notification plug-in (a function body; the bridge wraps it in a scope of
// its own): the page's Notification becomes the shell's desktop notification. Documents
// without the bridge (frames) keep the browser's own.
"use strict";
const internals = window.__ZOLVA_INTERNALS__;
if (!internals) return;

let permission = "default";

// The page's options object gets the title and becomes read-only on the way; an object that
// is read-only already is copied instead.
function withTitle(options, title) {
  const given = options !== null && typeof options === "object" ? options : {};
  try {
    given.title = title;
    return Object.freeze(given);
  } catch {
    return Object.freeze({ ...given, title });
  }
}

class Notification {
  #options;

  constructor(title, options = undefined) {
    if (arguments.length === 0) {
      throw new TypeError("Failed to construct 'Notification': 1 argument required");
    }
    this.#options = withTitle(options, String(title));
    // Shown by the shell; neither the result nor an error reaches the page.
    internals.invoke("plugin:notification|notify", { options: this.#options }).catch(() => {});
  }

  get title() {
    return this.#options.title;
  }

  get body() {
    return this.#options.body ?? "";
  }

  get tag() {
    return this.#options.tag ?? "";
  }

  get icon() {
    return this.#options.icon ?? "";
  }

  get data() {
    return this.#options.data ?? null;
  }

  close() {}

  static get permission() {
    return permission;
  }

  static set permission(value) {
    throw new Error("Readonly property");
  }

  static requestPermission() {
    return internals.invoke("plugin:notification|request_permission").then((answer) => {
      permission = answer === "prompt" || answer === "prompt-with-rationale" ? "default" : answer;
      return answer;
    });
  }
}

Object.defineProperty(window, "Notification", {
  value: Notification,
  writable: true,
  configurable: true,
});

internals.plugins.notification = Object.freeze({
  setPermission(value) {
    permission = value;
  },
});

// The shell may always show notifications, so every document starts with the permission.
internals.plugins.notification.setPermission("granted");
