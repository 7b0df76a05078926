// A small stand-in for one document of a web view: a fresh script realm with `window`, a
// recording `fetch`, the WebKit message handler (with replies), a recording console and the
// document's address, into which the bridge's real injection list (printed by
// dump_page_scripts) is loaded.
import { execFileSync } from "node:child_process";
import { webcrypto } from "node:crypto";
import vm from "node:vm";

export const kInvokeKey = "Zx9=k#a.Q2w&e3r$t4y%";
export const kPageAddress = "https://localhost/patients?id=7";

const dumpTool = process.env.ZOLVA_PAGE_SCRIPTS_DUMP;
if (!dumpTool) throw new Error("set ZOLVA_PAGE_SCRIPTS_DUMP to the dump_page_scripts program");

export function injectionList(key = kInvokeKey, windowLabel = "main", webviewLabel = "main") {
  return JSON.parse(execFileSync(dumpTool, [key, windowLabel, webviewLabel], { encoding: "utf8" }));
}

const defaultList = injectionList();

// A request the page made; the test answers it or lets it fail.
class FakeRequest {
  constructor(url, init, settle) {
    this.url = url;
    this.init = init;
    this.method = init.method;
    this.headers = new Headers(init.headers);
    this.body = init.body;
    this.settle = settle;
  }

  get command() {
    return decodeURIComponent(this.url.slice("ipc://localhost/".length));
  }

  // The payload as the shell would read it.
  get payload() {
    return typeof this.body === "string" ? JSON.parse(this.body) : Array.from(this.body);
  }

  answer(ok, body, contentType = "application/json") {
    const text = contentType === "application/json" ? JSON.stringify(body) : body;
    const headers = { "Content-Type": contentType, "Zolva-Response": ok ? "ok" : "error" };
    this.settle.resolve(new Response(text, { status: 200, headers }));
  }

  block() {
    this.settle.reject(new TypeError("Load failed"));
  }
}

// A message the page posted; the test replies to it as the shell would, or not at all.
class FakeMessage {
  constructor(text, reply) {
    this.text = text;
    this.body = JSON.parse(text);
    this.reply = reply;
  }

  answer(ok, value, repeat = false) {
    this.reply(JSON.stringify(repeat ? { ok, value, repeat } : { ok, value }));
  }

  // What WebKit answers for a message the shell let go.
  drop() {
    this.reply(undefined);
  }
}

export class FakePage {
  constructor({ list = defaultList, skip = [] } = {}) {
    this.requests = [];
    this.messages = [];
    this.warnings = [];
    this.errors = [];
    const page = this;
    const sandbox = {
      // The page's own class, so that what it does to the prototype stays in this page.
      Headers: class Headers extends globalThis.Headers {},
      Response,
      location: { href: kPageAddress },
      crypto: webcrypto,
      setTimeout,
      clearTimeout,
      queueMicrotask,
      console: {
        log() {},
        warn: (...parts) => page.warnings.push(parts.join(" ")),
        error: (...parts) => page.errors.push(parts.join(" ")),
      },
      fetch: (url, init) =>
        new Promise((resolve, reject) => {
          page.requests.push(new FakeRequest(url, init, { resolve, reject }));
        }),
      webkit: {
        messageHandlers: {
          zolva: {
            postMessage: (text) =>
              new Promise((reply) => page.messages.push(new FakeMessage(text, reply))),
          },
        },
      },
      addEventListener() {},
    };
    this.context = vm.createContext(sandbox);
    this.run("globalThis.window = globalThis;");
    list.forEach((entry, index) => {
      if (!skip.includes(index)) this.run(entry.source);
    });
  }

  // Runs code in the page's realm, so that its ArrayBuffers and Maps are the page's own.
  run(code) {
    return vm.runInContext(code, this.context);
  }

  // What the shell does to answer a call or feed a channel.
  deliver(id, value) {
    return this.run(`__ZOLVA_INTERNALS__.runCallback(${id}, ${JSON.stringify(value)})`);
  }

  // Whether strict code of the page fails to make `assignment`.
  refuses(assignment) {
    return this.run(`'use strict'; try { ${assignment}; false } catch { true }`);
  }

  get window() {
    return this.context;
  }

  lastRequest() {
    return this.requests.at(-1);
  }
}

// Lets pending promise callbacks and fetch answers run.
export const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
