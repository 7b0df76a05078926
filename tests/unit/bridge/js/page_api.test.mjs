// The page API groups: which command each member sends, with which arguments.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FakePage } from "./fake_page.mjs";

test("members send the commands and argument shapes of the wire format", () => {
  const cases = [
    { call: `__SHELL__.app.getVersion()`, command: "plugin:app|version", payload: {} },
    {
      call: `__SHELL__.app.getFrameworkVersion()`,
      command: "plugin:app|framework_version",
      payload: {},
    },
    { call: `__SHELL__.core.invoke("update_info")`, command: "update_info", payload: {} },
    {
      call: `__SHELL__.core.checkPermissions("notification")`,
      command: "plugin:notification|check_permissions",
      payload: {},
    },
    {
      call: `new __SHELL__.core.Resource(5).close()`,
      command: "plugin:resources|close",
      payload: { rid: 5 },
    },
    {
      call: `__SHELL__.window.getCurrentWindow().innerSize()`,
      command: "plugin:window|inner_size",
      payload: { label: "main" },
    },
    {
      call: `__SHELL__.window.getCurrentWindow().isMaximized()`,
      command: "plugin:window|is_maximized",
      payload: { label: "main" },
    },
    {
      call: `__SHELL__.window.getCurrentWindow().setSize(new __SHELL__.dpi.LogicalSize(800, 600))`,
      command: "plugin:window|set_size",
      payload: { label: "main", value: { type: "Logical", width: 800, height: 600 } },
    },
    {
      call: `__SHELL__.window.cursorPosition()`,
      command: "plugin:window|cursor_position",
      payload: {},
    },
    {
      call: `__SHELL__.window.monitorFromPoint(10, 20)`,
      command: "plugin:window|monitor_from_point",
      payload: { x: 10, y: 20 },
    },
    {
      call: `__SHELL__.webview.getCurrentWebview().size()`,
      command: "plugin:webview|webview_size",
      payload: { label: "main" },
    },
    {
      call: `__SHELL__.webviewWindow.getCurrentWebviewWindow().position()`,
      command: "plugin:webview|webview_position",
      payload: { label: "main" },
    },
    {
      call: `__SHELL__.webviewWindow.getCurrentWebviewWindow().title()`,
      command: "plugin:window|title",
      payload: { label: "main" },
    },
    {
      call: `__SHELL__.event.emitTo("doc-1", "ping", 1)`,
      command: "plugin:event|emit_to",
      payload: { target: { kind: "AnyLabel", label: "doc-1" }, event: "ping", payload: 1 },
    },
    {
      call: `__SHELL__.path.appDataDir()`,
      command: "plugin:path|resolve_directory",
      payload: { directory: 14, path: null },
    },
    {
      call: `__SHELL__.path.join("a", "b")`,
      command: "plugin:path|join",
      payload: { paths: ["a", "b"] },
    },
    {
      call: `__SHELL__.image.Image.fromBytes(new Uint8Array([137, 80]))`,
      command: "plugin:image|from_bytes",
      payload: { bytes: [137, 80] },
    },
    {
      call: `new __SHELL__.tray.TrayIcon(3, "zolva").setIcon(new __SHELL__.image.Image(9))`,
      command: "plugin:tray|set_icon",
      payload: { rid: 3, icon: 9 },
    },
    {
      call: `new __SHELL__.menu.Menu(4, "m", "Menu")
               .append(new __SHELL__.menu.MenuItem(6, "i", "MenuItem"))`,
      command: "plugin:menu|append",
      payload: { rid: 4, kind: "Menu", items: [[6, "MenuItem"]] },
    },
    {
      call: `__SHELL__.opener.openUrl("https://example.com")`,
      command: "plugin:opener|open_url",
      payload: { url: "https://example.com", with: null },
    },
    { call: `__SHELL__.updater.check()`, command: "plugin:updater|check", payload: {} },
    {
      call: `__SHELL__.windowState.saveWindowState(__SHELL__.windowState.StateFlags.SIZE)`,
      command: "plugin:window-state|save_window_state",
      payload: { flags: 1 },
    },
    {
      call: `__SHELL__.notification.channels()`,
      command: "plugin:notification|list_channels",
      payload: {},
    },
    {
      call: `__SHELL__.notification.removeAllActive()`,
      command: "plugin:notification|remove_active",
      payload: {},
    },
  ];
  for (const c of cases) {
    const page = new FakePage();
    page.run(c.call);
    const request = page.lastRequest();
    assert.equal(request.command, c.command, c.call);
    assert.deepEqual(request.payload, c.payload, c.call);
  }
});

test("query answers become the page's size, position and monitor objects", async () => {
  const page = new FakePage();
  const size = page.run(`__SHELL__.window.getCurrentWindow().innerSize()`);
  page.lastRequest().answer(true, { width: 1100, height: 880 });
  assert.deepEqual({ ...(await size) }, { type: "Physical", width: 1100, height: 880 });
  const monitor = page.run(`__SHELL__.window.primaryMonitor()`);
  const area = { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 } };
  page.lastRequest().answer(true, { name: "M", scaleFactor: 2, ...area, workArea: area });
  const answered = await monitor;
  assert.equal(answered.size.type, "Physical");
  assert.equal(answered.workArea.size.toLogical(2).width, 960);
});

test("the labels of the web view are read-only data of the internal object", () => {
  const page = new FakePage();
  assert.equal(page.run("__SHELL__.window.getCurrentWindow().label"), "main");
  assert.ok(page.refuses("__ZOLVA_INTERNALS__.metadata = {}"));
});

test("the plug-in groups are read-only and added only where __SHELL__ exists", () => {
  const page = new FakePage();
  for (const group of ["notification", "opener", "updater", "windowState"]) {
    assert.ok(page.refuses(`__SHELL__.${group} = null`), group);
  }
  const bare = new FakePage({ skip: [9] }); // no core API script
  assert.equal(bare.run("typeof __SHELL__"), "undefined");
});

test("the mocks stand in for the shell and go again", async () => {
  const page = new FakePage();
  page.run(`__SHELL__.mocks.mockIPC((cmd, payload) =>
              cmd === "badge" ? payload.count : Promise.reject("no"))`);
  assert.equal(await page.run(`__SHELL__.core.invoke("badge", { count: 4 })`), 4);
  await assert.rejects(page.run(`__SHELL__.core.invoke("other")`), (value) => value === "no");
  page.run(`__SHELL__.mocks.mockWindows("doc-2"); __SHELL__.mocks.mockConvertFileSrc("windows")`);
  assert.equal(page.run("__SHELL__.window.getCurrentWindow().label"), "doc-2");
  const fileAddress = `__SHELL__.core.convertFileSrc("/a b")`;
  assert.equal(page.run(fileAddress), "http://asset.localhost/%2Fa%20b");
  page.run(`__SHELL__.mocks.clearMocks()`);
  assert.equal(page.run(fileAddress), "asset://localhost/%2Fa%20b");
  assert.equal(page.run("__SHELL__.window.getCurrentWindow().label"), "main");
  assert.equal(page.requests.length, 0);
  page.run(`__SHELL__.core.invoke("badge", { count: 1 })`);
  assert.equal(page.requests.length, 1);
});

test("path separator and delimiter are the system's", () => {
  const page = new FakePage();
  assert.equal(page.run("__SHELL__.path.sep()"), "/");
  assert.equal(page.run("__SHELL__.path.delimiter()"), ":");
});
