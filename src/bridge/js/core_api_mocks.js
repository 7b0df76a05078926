// Part of the core API script (see core_api_core.js): test helpers that put stand-ins for the
// shell into the page, and take them out again.

const originalIpc = internals.ipc;
const originalMetadata = internals.metadata;
const originalOsName = internals.osName;

function redefine(name, value) {
  Object.defineProperty(internals, name, { value, configurable: true });
}

const mocks = Object.freeze({
  // handler(cmd, payload, options) answers a value or a promise; a throw or rejection fails
  // the call with that value.
  mockIPC(handler) {
    internals.ipc = (message) => {
      Promise.resolve()
        .then(() => handler(message.cmd, message.payload, message.options))
        .then(
          (value) => internals.runCallback(message.callback, value),
          (error) => internals.runCallback(message.error, error)
        );
    };
  },
  // The page then believes it runs in the window (and web view) labelled `current`.
  mockWindows(current) {
    redefine(
      "metadata",
      Object.freeze({
        currentWindow: Object.freeze({ label: current }),
        currentWebview: Object.freeze({ windowLabel: current, label: current }),
      })
    );
  },
  // convertFileSrc then forms the addresses of that system ("windows", "linux", ...).
  mockConvertFileSrc(osName) {
    redefine("osName", osName);
  },
  clearMocks() {
    internals.ipc = originalIpc;
    redefine("metadata", originalMetadata);
    redefine("osName", originalOsName);
  },
});
