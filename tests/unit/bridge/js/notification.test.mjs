// The replaced Notification and the notification group.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FakePage, settle } from "./fake_page.mjs";

test("constructing a Notification sends notify with the options, title added and frozen", () => {
  const cases = [
    { code: `new Notification("Takim")`, options: { title: "Takim" } },
    {
      code: `new Notification("Takim", given)`,
      options: { body: "Nesër 10:00", title: "Takim" },
      given: true,
    },
    {
      code: `new Notification("T", Object.freeze({ body: "b" }))`,
      options: { body: "b", title: "T" },
    },
    { code: `new Notification(7, null)`, options: { title: "7" } },
  ];
  for (const c of cases) {
    const page = new FakePage();
    page.run(`given = { body: "Nesër 10:00" }; shown = ${c.code};`);
    const request = page.lastRequest();
    assert.equal(request.command, "plugin:notification|notify", c.code);
    assert.deepEqual(request.payload, { options: c.options }, c.code);
    assert.equal(page.run("shown.title"), c.options.title);
    if (c.given) assert.ok(page.run("Object.isFrozen(given) && given.title === 'Takim'"));
  }
});

test("neither the result nor an error of notify reaches the page", async () => {
  const page = new FakePage();
  page.run(`new Notification("x")`);
  page.lastRequest().answer(false, "Command plugin:notification|notify not allowed by ACL");
  await settle();
  assert.equal(page.errors.length, 0);
});

test("the permission is granted at the start and cannot be assigned", () => {
  const page = new FakePage();
  assert.equal(page.run("Notification.permission"), "granted");
  const thrown = page.run(`try { Notification.permission = "denied" } catch (e) { e.message }`);
  assert.equal(thrown, "Readonly property");
  assert.equal(page.run("Notification.permission"), "granted");
});

test("requestPermission maps prompts to default and resolves with the answer", async () => {
  const cases = [
    { answer: "granted", permission: "granted" },
    { answer: "denied", permission: "denied" },
    { answer: "prompt", permission: "default" },
    { answer: "prompt-with-rationale", permission: "default" },
  ];
  for (const c of cases) {
    const page = new FakePage();
    const asked = page.run(`Notification.requestPermission()`);
    assert.equal(page.lastRequest().command, "plugin:notification|request_permission");
    page.lastRequest().answer(true, c.answer);
    assert.equal(await asked, c.answer);
    assert.equal(page.run("Notification.permission"), c.permission, c.answer);
  }
});

test("the notification group goes through Notification and knows the permission", async () => {
  const page = new FakePage();
  page.run(`__SHELL__.notification.sendNotification({ title: "T", body: "B" })`);
  assert.deepEqual(page.lastRequest().payload, { options: { title: "T", body: "B" } });
  assert.equal(await page.run("__SHELL__.notification.isPermissionGranted()"), true);
  assert.equal(page.requests.length, 1, "no command while the permission is known");
  page.run(`__ZOLVA_INTERNALS__.plugins.notification.setPermission("default")`);
  const asked = page.run("__SHELL__.notification.isPermissionGranted()");
  assert.equal(page.lastRequest().command, "plugin:notification|is_permission_granted");
  page.lastRequest().answer(true, false);
  assert.equal(await asked, false);
});

test("onAction registers a listener channel; unregister removes it", async () => {
  const page = new FakePage();
  const registering = page.run(`__SHELL__.notification.onAction(() => {})`);
  const request = page.lastRequest();
  assert.equal(request.command, "plugin:notification|register_listener");
  assert.equal(request.payload.event, "actionPerformed");
  const channelId = Number(request.payload.handler.slice("__CHANNEL__:".length));
  request.answer(true, null);
  const listener = await registering;
  listener.unregister();
  assert.equal(page.lastRequest().command, "plugin:notification|remove_listener");
  assert.deepEqual(page.lastRequest().payload, { event: "actionPerformed", channelId });
});
