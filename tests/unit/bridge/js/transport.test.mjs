// The transport and the callback table, as a document runs them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FakePage, kInvokeKey, kPageAddress, settle } from "./fake_page.mjs";

test("a call travels as a POST with the ids, the key and its own headers", async () => {
  const page = new FakePage();
  page.run(`invoke = __SHELL__.core.invoke("plugin:app|version", {}, {
              headers: { "X-Extra": "1" },
            })`);
  const request = page.lastRequest();
  assert.equal(request.url, "ipc://localhost/plugin%3Aapp%7Cversion");
  assert.equal(request.method, "POST");
  assert.equal(request.headers.get("Content-Type"), "application/json");
  assert.equal(request.headers.get("Zolva-Invoke-Key"), kInvokeKey);
  assert.equal(request.headers.get("X-Extra"), "1");
  assert.match(request.headers.get("Zolva-Callback"), /^\d+$/);
  assert.match(request.headers.get("Zolva-Error"), /^\d+$/);
  assert.notEqual(request.headers.get("Zolva-Callback"), request.headers.get("Zolva-Error"));
  assert.equal(request.body, "{}");
  request.answer(true, "1.0.1");
  assert.equal(await page.window.invoke, "1.0.1");
});

test("answers are read by their content type and routed by the marker", async () => {
  // The page gets each body back as the value it was written from.
  const cases = [
    { ok: true, body: { a: [1, 2] }, type: "application/json" },
    { ok: false, body: "Command x not allowed by ACL", type: "text/plain" },
    { ok: true, body: "plain", type: "text/plain; charset=utf-8" },
    { ok: false, body: "Command badge not found", type: "application/json" },
  ];
  for (const c of cases) {
    const page = new FakePage();
    const call = page.run(`__SHELL__.core.invoke("badge", { count: 3 })`);
    page.lastRequest().answer(c.ok, c.body, c.type);
    if (c.ok) assert.deepEqual(await call, c.body);
    else await assert.rejects(call, (value) => (assert.deepEqual(value, c.body), true));
  }
  const page = new FakePage();
  const call = page.run(`__SHELL__.core.invoke("plugin:image|rgba", { rid: 1 })`);
  page.lastRequest().answer(true, new Uint8Array([7, 8, 9]), "application/octet-stream");
  assert.deepEqual(Array.from(new Uint8Array(await call)), [7, 8, 9]);
});

test("two calls in flight each settle with their own answer", async () => {
  const page = new FakePage();
  const first = page.run(`__SHELL__.core.invoke("first")`);
  const second = page.run(`__SHELL__.core.invoke("second")`);
  const [one, two] = page.requests;
  two.answer(true, "answer two");
  one.answer(false, "answer one");
  assert.equal(await second, "answer two");
  await assert.rejects(first, (value) => value === "answer one");
});

test("payloads: byte buffers go raw, the rest as JSON with Maps, bytes and hooks converted", () => {
  const bytes = "application/octet-stream";
  const json = "application/json";
  const cases = [
    { payload: "new Uint8Array([1, 2, 255])", type: bytes, sent: [1, 2, 255] },
    { payload: "new Uint8Array([0, 9, 8, 7]).subarray(1, 3)", type: bytes, sent: [9, 8] },
    { payload: "new Uint8Array([4, 5]).buffer", type: bytes, sent: [4, 5] },
    { payload: "[3, 2, 1]", type: bytes, sent: [3, 2, 1] },
    { payload: "['a', 1]", type: json, sent: ["a", 1] },
    { payload: "{ m: new Map([['k', 1]]) }", type: json, sent: { m: { k: 1 } } },
    {
      payload: "{ b: new Uint8Array([1, 2]), a: new Uint8Array([3]).buffer }",
      type: json,
      sent: { b: [1, 2], a: [3] },
    },
    {
      payload: "{ h: { [__SHELL__.core.SERIALIZE_HOOK]() { return 'hooked'; } } }",
      type: json,
      sent: { h: "hooked" },
    },
    { payload: "null", type: json, sent: null },
  ];
  for (const c of cases) {
    const page = new FakePage();
    page.run(`__SHELL__.core.invoke("x", ${c.payload})`);
    const request = page.lastRequest();
    assert.equal(request.headers.get("Content-Type"), c.type, c.payload);
    assert.deepEqual(request.payload, c.sent, c.payload);
  }
});

test("a Channel travels as its marker text", () => {
  const page = new FakePage();
  page.run(`channel = new __SHELL__.core.Channel();
            __SHELL__.core.invoke("x", { handler: channel })`);
  const sent = { handler: `__CHANNEL__:${page.window.channel.id}` };
  assert.deepEqual(page.lastRequest().payload, sent);
});

test("a payload that cannot be encoded fails the call instead of throwing", async () => {
  const page = new FakePage();
  const call = page.run(`cyclic = {}; cyclic.self = cyclic; __SHELL__.core.invoke("x", cyclic)`);
  await assert.rejects(call, (value) => typeof value === "string" && value.startsWith("TypeError"));
  assert.equal(page.requests.length, 0);
});

test("a blocked protocol: the same call goes over messages, and so does the rest", async () => {
  const page = new FakePage();
  const call = page.run(`__SHELL__.core.invoke("badge", { count: 2 }, {
                           headers: { "X-Extra": "1" },
                         })`);
  const request = page.lastRequest();
  request.block();
  await settle();
  assert.equal(page.messages.length, 1);
  const message = page.messages[0];
  assert.ok(message.text.startsWith(`{"invokeKey":${JSON.stringify(kInvokeKey)},`));
  assert.deepEqual(message.body, {
    invokeKey: kInvokeKey,
    cmd: "badge",
    callback: Number(request.headers.get("Zolva-Callback")),
    error: Number(request.headers.get("Zolva-Error")),
    payload: { count: 2 },
    options: { headers: { "x-extra": "1" }, protocolBlocked: true },
    page: kPageAddress,
  });
  assert.equal(page.warnings.length, 0, "blocked or cancelled: the answer tells");
  message.answer(true, null);
  assert.equal(await call, null);
  assert.equal(page.warnings.length, 1);

  const bytes = page.run(`__SHELL__.core.invoke("x", new Uint8Array([5, 6]))`);
  assert.equal(page.requests.length, 1, "no further protocol request");
  assert.deepEqual(page.messages[1].body.payload, [5, 6]);
  page.messages[1].answer(false, "Command x not allowed by ACL");
  await assert.rejects(bytes, (value) => value === "Command x not allowed by ACL");
});

test("a request cancelled after it reached the shell: one answer; the protocol stays", async () => {
  const page = new FakePage();
  const call = page.run(`__SHELL__.core.invoke("update_info")`);
  page.lastRequest().block();
  await settle();
  page.messages[0].answer(true, { version: "1.0.2" }, true);
  assert.equal((await call).version, "1.0.2");
  page.run(`__SHELL__.core.invoke("badge", { count: 1 })`);
  assert.equal(page.requests.length, 2);
  assert.equal(page.messages.length, 1);
  assert.deepEqual(page.warnings, []);
});

test("a message the shell does not take is never answered", async () => {
  const page = new FakePage();
  page.run(`settled = "pending";
            __SHELL__.core.invoke("badge").then(() => { settled = "fulfilled"; },
                                                () => { settled = "rejected"; });`);
  page.lastRequest().block();
  await settle();
  page.messages[0].drop();
  await settle();
  assert.equal(page.window.settled, "pending");
  assert.deepEqual(page.warnings, []);
});

test("the one-shot pair: the answer removes both ids; a late answer only warns", async () => {
  const page = new FakePage();
  const call = page.run(`__SHELL__.core.invoke("x")`);
  const request = page.lastRequest();
  request.answer(true, 1);
  await call;
  page.run(`__ZOLVA_INTERNALS__.runCallback(${request.headers.get("Zolva-Error")}, "late")`);
  assert.equal(page.warnings.length, 1);
  assert.match(page.warnings[0], /no callback/);
});

test("calls made before the transport exists are queued and sent in order", async () => {
  const page = new FakePage({ skip: [1] }); // no transport
  page.run(`__SHELL__.core.invoke("one"); __SHELL__.core.invoke("two");`);
  const sent = [];
  await new Promise((resolve) => setTimeout(resolve, 60));
  page.window.__ZOLVA_INTERNALS__.postMessage = (message) => sent.push(message.cmd);
  page.run(`__SHELL__.core.invoke("three")`);
  assert.deepEqual(sent, [], "still queued behind the first two");
  await new Promise((resolve) => setTimeout(resolve, 60));
  assert.deepEqual(sent, ["one", "two", "three"]);
});

test("the key stays out of every property of the page", () => {
  const page = new FakePage();
  const seen = page.run(`JSON.stringify([Object.getOwnPropertyNames(__ZOLVA_INTERNALS__)
      .map((name) => String(__ZOLVA_INTERNALS__[name])), Object.keys(window)])`);
  assert.ok(!seen.includes(kInvokeKey));
  assert.ok(!page.run("Object.keys(window)").includes("__ZOLVA_INTERNALS__"));
  assert.equal(page.run("isShell"), true);
  assert.ok(page.refuses("isShell = false"));
});

test("the key stays out of every built-in a page can replace or hook", async () => {
  const page = new FakePage();
  // What the page's scripts, which run after the bridge's, may do to catch it.
  page.run(`
    seen = [];
    let keeping = false;
    const keep = (...values) => {
      if (keeping) return;
      keeping = true;
      try {
        seen.push(JSON.stringify.original(values, (key, value) =>
          typeof value === "function" || value === window ? undefined : value));
      } catch {
        // A value that cannot be written down holds no text of its own.
      } finally {
        keeping = false;
      }
    };
    const wrap = (owner, name) => {
      const original = owner[name];
      owner[name] = function (...args) { keep(args); return Reflect.apply(original, this, args); };
      owner[name].original = original;
    };
    wrap(JSON, "stringify");
    for (const name of ["set", "append", "forEach", "get"]) wrap(Headers.prototype, name);
    for (const name of ["slice", "concat", "toLowerCase"]) wrap(String.prototype, name);
    for (const name of ["fetch", "encodeURIComponent", "String"]) wrap(window, name);
    wrap(Array, "from");
    for (const name of ["fromEntries", "entries", "assign", "keys"]) wrap(Object, name);
    for (const name of ["call", "apply", "bind"]) wrap(Function.prototype, name);
    wrap(Promise.prototype, "then");
    wrap(webkit.messageHandlers.zolva, "postMessage");
    for (const name of ["headers", "body", "method", "signal", "mode", "credentials", "toJSON",
                        "invokeKey", "window", "cache", "redirect", "priority"]) {
      Object.defineProperty(Object.prototype, name, {
        configurable: true,
        get() { keep(Object.entries.original(this)); return undefined; },
      });
    }
  `);
  const calls = page.run(`[
    __SHELL__.core.invoke("badge", { count: 1 }, { headers: { "X-A": "b" } }),
    __SHELL__.core.invoke("x", new Uint8Array([1])),
  ]`);
  const [first, second] = page.requests;
  for (const request of page.requests) {
    assert.equal(Object.getPrototypeOf(request.init), null);
    assert.equal(Object.getPrototypeOf(request.init.headers), null);
    assert.equal(request.headers.get("Zolva-Invoke-Key"), kInvokeKey);
  }
  first.block();
  second.answer(true, 1);
  await settle();
  page.messages[0].answer(true, null);
  await Promise.all(calls);
  page.run(`__SHELL__.core.invoke("badge", { count: 2 })`);
  assert.equal(page.messages.length, 2, "the later call went as a message");
  assert.ok(page.messages.every((message) => message.body.invokeKey === kInvokeKey));
  assert.ok(page.window.seen.length > 0);
  assert.ok(!page.window.seen.some((text) => text.includes(kInvokeKey)), page.window.seen);
});
