// Commands go from the page straight to the transport: there is no isolation frame between.
(function () {
  "use strict";
  Object.defineProperty(window.__ZOLVA_INTERNALS__, "pattern", { value: "direct" });
})();
