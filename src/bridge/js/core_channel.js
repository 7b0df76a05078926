// Channels: a lasting callback through which the shell streams messages to one page object.
//
// The shell calls runCallback(channel id, item) with item {index, message}, {index, end: true},
// or {index, fetch: true} for a long message that it kept back; the page then asks for it with
// the channel-fetch command (header Zolva-Channel-Id, empty object as payload). Messages reach
// `onmessage` strictly in index order, early ones being held back. Fetches of one channel run
// one after the other, so the shell's oldest kept message is always the one being asked for.
// Once the end has arrived and everything before it was delivered, the callback is removed.
(function () {
  "use strict";
  const internals = window.__ZOLVA_INTERNALS__;

  class Channel {
    #onmessage = () => {};
    #nextIndex = 0;
    #held = new Map();
    #fetches = Promise.resolve();

    constructor(onmessage) {
      if (typeof onmessage === "function") this.#onmessage = onmessage;
      const id = internals.transformCallback((item) => this.#receive(item));
      Object.defineProperty(this, "id", { value: id, enumerable: true });
    }

    get onmessage() {
      return this.#onmessage;
    }

    set onmessage(handler) {
      this.#onmessage = handler;
    }

    #receive(item) {
      if (item === null || typeof item !== "object") return;
      if (!Number.isInteger(item.index) || item.index < this.#nextIndex) return;
      if (item.fetch) {
        this.#fetches = this.#fetches.then(() => this.#fetch(item.index));
      } else {
        this.#accept(item.index, item.end ? { end: true } : { message: item.message });
      }
    }

    #fetch(index) {
      const headers = { "Zolva-Channel-Id": String(this.id) };
      return internals.invoke(internals.channelFetchCommand, {}, { headers }).then(
        (message) => this.#accept(index, { message }),
        (error) => {
          console.error(`[Zolva] channel ${this.id} lost message ${index}:`, error);
          this.#accept(index, {});
        }
      );
    }

    #accept(index, entry) {
      this.#held.set(index, entry);
      while (this.#held.has(this.#nextIndex)) {
        const next = this.#held.get(this.#nextIndex);
        this.#held.delete(this.#nextIndex);
        this.#nextIndex += 1;
        if (next.end) {
          internals.unregisterCallback(this.id);
          this.#held.clear();
          return;
        }
        if ("message" in next) this.#deliver(next.message);
      }
    }

    #deliver(message) {
      try {
        this.#onmessage(message);
      } catch (error) {
        console.error(error);
      }
    }

    [internals.serializeHook]() {
      return `__CHANNEL__:${this.id}`;
    }
  }

  internals.Channel = Channel;
})();
