// Page script of the event group (a function body; the bridge wraps it in a scope of its own):
// listener removal. It remembers the channel of every listener so that a listener can be
// dropped on the page at once, by `unlisten` or by the shell when it removes one itself.
"use strict";
const internals = window.__ZOLVA_INTERNALS__;
const channels = new Map();
const key = (event, eventId) => `${event}\u0000${eventId}`;

internals.plugins.event = Object.freeze({
  track(event, eventId, channelId) {
    channels.set(key(event, eventId), channelId);
  },
  unregisterListener(event, eventId) {
    const channelId = channels.get(key(event, eventId));
    if (channelId === undefined) return;
    channels.delete(key(event, eventId));
    internals.unregisterCallback(channelId);
  },
});
