// Runs first in every document: marks the page as running inside the shell and creates the
// internal bridge object that the later scripts fill in. A second run in the same document
// keeps the object it finds, so nothing registered so far is lost.
(function () {
  "use strict";
  Object.defineProperty(window, "isShell", { value: true, enumerable: true });
  if (!Object.prototype.hasOwnProperty.call(window, "__ZOLVA_INTERNALS__")) {
    // Not enumerable and not replaceable: pages are not meant to see or swap it.
    Object.defineProperty(window, "__ZOLVA_INTERNALS__", { value: { plugins: {} } });
  }
})();
