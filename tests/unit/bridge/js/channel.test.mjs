// Channels: messages reach onmessage in index order; long ones are fetched; the end frees it.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FakePage, settle } from "./fake_page.mjs";

function pageWithChannel() {
  const page = new FakePage();
  page.run(`received = [];
            channel = new __SHELL__.core.Channel((message) => received.push(message));`);
  const id = page.window.channel.id;
  const push = (item) => page.deliver(id, item);
  return { page, id, push, received: () => Array.from(page.window.received) };
}

test("early messages are held back until those before them arrived", () => {
  const { push, received } = pageWithChannel();
  push({ index: 2, message: "c" });
  push({ index: 0, message: "a" });
  assert.deepEqual(received(), ["a"]);
  push({ index: 1, message: "b" });
  assert.deepEqual(received(), ["a", "b", "c"]);
  push({ index: 1, message: "again" });
  assert.deepEqual(received(), ["a", "b", "c"], "an index already delivered is ignored");
});

test("a long message is fetched with the channel-fetch command, in its place", async () => {
  const { page, id, push, received } = pageWithChannel();
  push({ index: 0, fetch: true });
  push({ index: 1, message: "short" });
  push({ index: 2, fetch: true });
  await settle();
  assert.equal(page.requests.length, 1, "fetches of one channel go one at a time");
  const first = page.requests[0];
  assert.equal(first.command, "plugin:__channel__|fetch");
  assert.equal(first.headers.get("Zolva-Channel-Id"), String(id));
  assert.deepEqual(first.payload, {});
  assert.deepEqual(received(), []);
  first.answer(true, { big: "x".repeat(10000) });
  await settle();
  assert.equal(received().length, 2);
  assert.equal(received()[0].big.length, 10000);
  assert.equal(received()[1], "short");
  page.requests[1].answer(true, "third");
  await settle();
  assert.deepEqual(received().slice(2), ["third"]);
});

test("a failed fetch loses only its own message", async () => {
  const { page, push, received } = pageWithChannel();
  push({ index: 0, fetch: true });
  push({ index: 1, message: "next" });
  await settle();
  page.requests[0].answer(false, "no message kept for channel 1");
  await settle();
  assert.deepEqual(received(), ["next"]);
  assert.equal(page.errors.length, 1);
});

test("the end removes the callback once everything before it was delivered", () => {
  const { page, push, received } = pageWithChannel();
  push({ index: 1, end: true });
  push({ index: 0, message: "last" });
  assert.deepEqual(received(), ["last"]);
  assert.equal(page.warnings.length, 0);
  push({ index: 2, message: "too late" });
  assert.equal(page.warnings.length, 1, "the callback is gone");
});

test("a throwing handler does not stop later messages", () => {
  const page = new FakePage();
  page.run(`seen = [];
            channel = new __SHELL__.core.Channel((m) => {
              seen.push(m);
              if (m === 0) throw new Error("x");
            });`);
  const id = page.window.channel.id;
  page.deliver(id, { index: 1, message: 1 });
  page.deliver(id, { index: 0, message: 0 });
  assert.deepEqual(Array.from(page.window.seen), [0, 1]);
  assert.equal(page.errors.length, 1);
});

test("events: listen sends a channel and unlisten drops it before telling the shell", async () => {
  const page = new FakePage();
  page.run(`events = [];
            listening = __SHELL__.event.listen("zolva://focus", (e) => events.push(e.payload));`);
  const request = page.lastRequest();
  assert.equal(request.command, "plugin:event|listen");
  const { event, target, handler } = request.payload;
  assert.deepEqual({ event, target }, { event: "zolva://focus", target: { kind: "Any" } });
  const channelId = Number(handler.slice("__CHANNEL__:".length));
  request.answer(true, 42);
  const unlisten = await page.window.listening;
  page.deliver(channelId, { index: 0, message: { event: "zolva://focus", id: 42, payload: 1 } });
  assert.deepEqual(Array.from(page.window.events), [1]);
  unlisten();
  assert.deepEqual(page.lastRequest().payload, { event: "zolva://focus", eventId: 42 });
  assert.equal(page.lastRequest().command, "plugin:event|unlisten");
  page.deliver(channelId, { index: 1, message: {} });
  assert.equal(page.warnings.length, 1, "no late event reaches the handler");
});
