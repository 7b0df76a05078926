// Runs before the start page's own script when the probe is asked for a faster clock: every
// timer of the page fires that many times sooner, so a back-off of minutes takes seconds.
"use strict";
(() => {
  const scale = TIME_SCALE;
  const faster = (original) => (handler, delay, ...rest) =>
    original.call(window, handler, (Number(delay) || 0) / scale, ...rest);
  window.setTimeout = faster(window.setTimeout);
  window.setInterval = faster(window.setInterval);
})();
