// The callback table, `invoke` and file-address conversion.
//
// Every call registers two one-shot callbacks, one for the success and one for the failure;
// whichever runs removes the other. Ids are random unsigned 32-bit numbers, so an answer meant
// for an earlier document of this web view cannot hit a callback of this one by accident.
(function () {
  "use strict";
  const internals = window.__ZOLVA_INTERNALS__;
  const callbacks = new Map();

  function freshId() {
    const id = crypto.getRandomValues(new Uint32Array(1))[0];
    return callbacks.has(id) ? freshId() : id;
  }

  function transformCallback(callback, once = false) {
    const id = freshId();
    const run = typeof callback === "function" ? callback : () => {};
    const runOnce = (value) => {
      callbacks.delete(id);
      run(value);
    };
    callbacks.set(id, once ? runOnce : run);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // The shell delivers every answer and channel message through this function.
  function runCallback(id, value) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(value);
    } else {
      console.warn(`[Zolva] no callback ${id}: its answer came for a document that is gone`);
    }
  }

  function invoke(cmd, args = {}, options = undefined) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        unregisterCallback(error);
        resolve(value);
      }, true);
      const error = transformCallback((value) => {
        unregisterCallback(callback);
        reject(value);
      }, true);
      internals.ipc({ cmd, callback, error, payload: args, options });
    });
  }

  // The address under which the web view reads a local file through the shell's file scheme.
  function convertFileSrc(filePath, protocol = "asset") {
    const path = encodeURIComponent(filePath);
    return internals.osName === "windows"
      ? `http://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  }

  Object.assign(internals, {
    transformCallback,
    unregisterCallback,
    runCallback,
    invoke,
    convertFileSrc,
  });
})();
