// Page script of the path group (a function body; the bridge wraps it in a scope of its own):
// the separator and delimiter of paths on the system the shell runs on.
"use strict";
const internals = window.__ZOLVA_INTERNALS__;
const windows = internals.osName === "windows";
internals.plugins.path = Object.freeze({
  sep: windows ? "\\" : "/",
  delimiter: windows ? ";" : ":",
});
