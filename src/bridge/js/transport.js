// The transport: carries one page command to the shell and hands its one answer to the
// callback table. The invoke key lives only in this function's scope.
//
// Protocol transport: POST to "ipc://localhost/" + encodeURIComponent(command) with the
// encoded payload and the headers Content-Type, Zolva-Callback, Zolva-Error, Zolva-Invoke-Key
// (plus the page's own headers from options.headers). The answer's Zolva-Response header is
// "ok" for a success; its Content-Type says how to read the body: "application/json" as JSON,
// "text/plain" as text, anything else as bytes (an ArrayBuffer).
//
// Message transport, used for the rest of the document once a protocol request failed without
// any answer (the web view or a content-security rule blocked it): the same call is posted as
// JSON text {cmd, callback, error, payload, options, invokeKey} to the web view's "zolva"
// message handler, raw bytes as an array of numbers; the shell answers by running
// runCallback(id, value) of the internal bridge object.
(function () {
  "use strict";
  const invokeKey = __ZOLVA_INVOKE_KEY__;
  const osName = __ZOLVA_OS_NAME__;
  const channelFetchCommand = __ZOLVA_CHANNEL_FETCH__;
  const encodePayload = __ZOLVA_ENCODE_PAYLOAD__;

  const internals = window.__ZOLVA_INTERNALS__;
  const commandBase = osName === "windows" ? "http://ipc.localhost/" : "ipc://localhost/";
  let protocolBlocked = false;

  function readAnswer(response) {
    const type = (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
    if (type === "application/json") return response.json();
    if (type === "text/plain") return response.text();
    return response.arrayBuffer();
  }

  function sendByProtocol(message, encoded) {
    const headers = new Headers(message.options && message.options.headers);
    headers.set("Content-Type", encoded.contentType);
    headers.set("Zolva-Callback", String(message.callback));
    headers.set("Zolva-Error", String(message.error));
    headers.set("Zolva-Invoke-Key", invokeKey);
    const address = commandBase + encodeURIComponent(message.cmd);
    fetch(address, { method: "POST", body: encoded.bytes || encoded.json, headers }).then(
      (response) => {
        const ok = response.headers.get("Zolva-Response") === "ok";
        return readAnswer(response).then(
          (value) => internals.runCallback(ok ? message.callback : message.error, value),
          (error) => internals.runCallback(message.error, String(error))
        );
      },
      () => {
        console.warn("[Zolva] the command protocol is blocked; using the message channel");
        protocolBlocked = true;
        post(message);
      }
    );
  }

  function sendByMessage(message, encoded) {
    const options = { ...message.options, protocolBlocked: true };
    if (options.headers) options.headers = Object.fromEntries(new Headers(options.headers));
    const payload = encoded.bytes ? Array.from(encoded.bytes) : JSON.parse(encoded.json);
    const { cmd, callback, error } = message;
    window.webkit.messageHandlers.zolva.postMessage(
      JSON.stringify({ cmd, callback, error, payload, options, invokeKey })
    );
  }

  // message: { cmd, callback, error, payload, options }. A call that cannot even be sent
  // fails with the reason as its error value.
  function post(message) {
    try {
      const encoded = encodePayload(message.payload);
      (protocolBlocked ? sendByMessage : sendByProtocol)(message, encoded);
    } catch (error) {
      internals.runCallback(message.error, String(error));
    }
  }

  Object.defineProperties(internals, {
    postMessage: { value: post },
    // Configurable only so that the mocks can pretend to run on another system.
    osName: { value: osName, configurable: true },
    channelFetchCommand: { value: channelFetchCommand },
    serializeHook: { value: encodePayload.hookKey },
  });
})();
