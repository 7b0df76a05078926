// Event listening for every group: a listener is a Channel that the shell feeds with
// {event, id, payload} objects; `listen` answers the function that removes it again, first on
// the page (so that no late event reaches the handler), then in the shell.
(function () {
  "use strict";
  const internals = window.__ZOLVA_INTERNALS__;

  // target: { kind: "Any" | "AnyLabel" | "App" | "Window" | "Webview" | "WebviewWindow", label }
  internals.listen = async function (event, target, handler) {
    const channel = new internals.Channel(handler);
    let eventId;
    try {
      eventId = await internals.invoke("plugin:event|listen", { event, target, handler: channel });
    } catch (error) {
      internals.unregisterCallback(channel.id);
      throw error;
    }
    internals.plugins.event.track(event, eventId, channel.id);
    return () => {
      internals.plugins.event.unregisterListener(event, eventId);
      return internals.invoke("plugin:event|unlisten", { event, eventId });
    };
  };
})();
