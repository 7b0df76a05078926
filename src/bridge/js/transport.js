// The transport: carries one page command to the shell and hands its one answer to the
// callback table. The invoke key lives only in this function's scope.
//
// Protocol transport: POST to "ipc://localhost/" + encodeURIComponent(command) with the
// encoded payload and the headers Content-Type, Zolva-Callback, Zolva-Error, Zolva-Invoke-Key
// (plus the page's own headers from options.headers). The answer's Zolva-Response header is
// "ok" for a success; its Content-Type says how to read the body: "application/json" as JSON,
// "text/plain" as text, anything else as bytes (an ArrayBuffer).
//
// Message transport: the call is posted as JSON text {invokeKey, cmd, callback, error, payload,
// options, page} to the web view's "zolva" message handler, raw bytes as an array of numbers,
// `page` being the address this document started with; the reply to that message is the
// answer, {ok, value}. A call whose protocol request fails is sent once more this way. The
// shell runs each call at most once: it marks the answer {repeat: true} when it had the
// request after all (a navigation that began while the command ran cancels it). Only when it
// had not, the protocol is blocked (the web view or a content-security rule refused it) and
// the document uses the message transport for the rest of its life.
//
// Everything the transport calls after this script is taken now, before any script of the
// page runs: a page that replaces a built-in or hooks a prototype sees nothing of the key.
(function () {
  "use strict";
  const invokeKey = __ZOLVA_INVOKE_KEY__;
  const osName = __ZOLVA_OS_NAME__;
  const channelFetchCommand = __ZOLVA_CHANNEL_FETCH__;
  const encodePayload = __ZOLVA_ENCODE_PAYLOAD__;

  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const send = window.fetch.bind(window);
  const then = uncurry(Promise.prototype.then);
  const stringify = JSON.stringify;
  const parseJson = JSON.parse;
  const sliceText = uncurry(String.prototype.slice);
  const HeaderList = Headers;
  const eachHeader = uncurry(Headers.prototype.forEach);
  const headerValue = uncurry(Headers.prototype.get);
  const headersOf = Object.getOwnPropertyDescriptor(Response.prototype, "headers").get;
  const responseHeaders = uncurry(headersOf);
  const toArray = Array.from;
  const encodeComponent = encodeURIComponent;
  const messageHandler = window.webkit.messageHandlers.zolva;
  const postToShell = messageHandler.postMessage.bind(messageHandler);
  const pageAddress = location.href;
  const keyText = stringify(invokeKey);

  const internals = window.__ZOLVA_INTERNALS__;
  const commandBase = osName === "windows" ? "http://ipc.localhost/" : "ipc://localhost/";
  let protocolBlocked = false;

  function readAnswer(response) {
    const type = (headerValue(responseHeaders(response), "Content-Type") || "")
      .split(";")[0]
      .trim()
      .toLowerCase();
    if (type === "application/json") return response.json();
    if (type === "text/plain") return response.text();
    return response.arrayBuffer();
  }

  // A record without a prototype: fetch reads it without running anything of the page. The
  // page's headers come first, so the transport's own (lower case like theirs) replace any of
  // the same name.
  function requestHeaders(message, encoded) {
    const headers = { __proto__: null };
    const extra = message.options && message.options.headers;
    if (extra) {
      eachHeader(new HeaderList(extra), (value, name) => {
        headers[name] = value;
      });
    }
    headers["content-type"] = encoded.contentType;
    headers["zolva-callback"] = `${message.callback}`;
    headers["zolva-error"] = `${message.error}`;
    headers["zolva-invoke-key"] = invokeKey;
    return headers;
  }

  function sendByProtocol(message, encoded) {
    const address = commandBase + encodeComponent(message.cmd);
    const init = {
      __proto__: null,
      method: "POST",
      body: encoded.bytes || encoded.json,
      headers: requestHeaders(message, encoded),
    };
    then(
      send(address, init),
      (response) => {
        const ok = headerValue(responseHeaders(response), "Zolva-Response") === "ok";
        return readAnswer(response).then(
          (value) => internals.runCallback(ok ? message.callback : message.error, value),
          (error) => internals.runCallback(message.error, String(error))
        );
      },
      () => sendByMessage(message, encoded, true)
    );
  }

  function messageText(message, encoded) {
    const options = { ...message.options, protocolBlocked: true };
    if (options.headers) {
      const headers = {};
      eachHeader(new HeaderList(options.headers), (value, name) => {
        headers[name] = value;
      });
      options.headers = headers;
    }
    const payload = encoded.bytes ? toArray(encoded.bytes) : parseJson(encoded.json);
    const { cmd, callback, error } = message;
    const call = stringify({ cmd, callback, error, payload, options, page: pageAddress });
    return '{"invokeKey":' + keyText + "," + sliceText(call, 1);
  }

  // `retry`: the call's protocol request failed; the answer tells whether it ever arrived.
  function sendByMessage(message, encoded, retry) {
    then(postToShell(messageText(message, encoded)), (reply) => {
      if (typeof reply !== "string") return; // the shell would not take it: no answer
      const answer = parseJson(reply);
      if (retry && !answer.repeat && !protocolBlocked) {
        console.warn("[Zolva] the command protocol is blocked; using the message channel");
        protocolBlocked = true;
      }
      internals.runCallback(answer.ok ? message.callback : message.error, answer.value);
    });
  }

  // message: { cmd, callback, error, payload, options }. A call that cannot even be sent
  // fails with the reason as its error value.
  function post(message) {
    try {
      const encoded = encodePayload(message.payload);
      if (protocolBlocked) sendByMessage(message, encoded, false);
      else sendByProtocol(message, encoded);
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
