// The payload encoder. This file is an expression: the transport script embeds it as its
// encoding function. Raw bytes travel as they are; everything else as JSON text in which Maps,
// byte buffers and objects carrying the serialisation hook are first turned into JSON values.
(function () {
  "use strict";
  // Objects with a method under this key are sent as what the method returns.
  const hookKey = "__ZOLVA_TO_IPC__";

  function rawBytes(payload) {
    if (payload instanceof ArrayBuffer) return new Uint8Array(payload);
    if (ArrayBuffer.isView(payload)) {
      return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
    }
    if (Array.isArray(payload) && payload.every((item) => typeof item === "number")) {
      return Uint8Array.from(payload);
    }
    return null;
  }

  function toJsonValue(key, value) {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof Uint8Array) return Array.from(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (value !== null && typeof value === "object" && typeof value[hookKey] === "function") {
      return value[hookKey]();
    }
    return value;
  }

  // Answers { contentType, bytes } or { contentType, json }; throws what JSON.stringify
  // throws (cycles, BigInt).
  function encodePayload(payload) {
    const bytes = rawBytes(payload);
    if (bytes) return { contentType: "application/octet-stream", bytes };
    const json = JSON.stringify(payload, toJsonValue);
    return { contentType: "application/json", json: json === undefined ? "null" : json };
  }
  encodePayload.hookKey = hookKey;
  return encodePayload;
})()
