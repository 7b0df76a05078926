// Routing: every call goes to the transport. Calls made before the transport is installed wait
// in a queue that is retried every 50 ms and then sent in order.
(function () {
  "use strict";
  const internals = window.__ZOLVA_INTERNALS__;
  const queue = [];
  let retry = null;

  const transportReady = () => typeof internals.postMessage === "function";

  function flush() {
    if (!transportReady()) {
      retry = setTimeout(flush, 50);
      return;
    }
    retry = null;
    while (queue.length > 0) internals.postMessage(queue.shift());
  }

  // Replaceable: the mocks put their own handler here.
  internals.ipc = function (message) {
    if (queue.length === 0 && transportReady()) {
      internals.postMessage(message);
      return;
    }
    queue.push(message);
    if (retry === null) retry = setTimeout(flush, 50);
  };
})();
