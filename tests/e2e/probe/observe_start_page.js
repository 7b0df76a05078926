// Runs at the start of every top-level document of the probe's window. Once the document
// is parsed (the start page's own script has started its first check by then), it posts
// what the user can see: the address, the status line, the offline look, whether the
// button is shown, and the history length. It posts again whenever any of these changes,
// and never twice the same state in a row.
"use strict";
(() => {
  let last = "";

  function state() {
    const note = document.getElementById("note");
    const retry = document.getElementById("retry");
    return {
      href: location.href,
      note: note ? note.textContent : null,
      offline: document.body.classList.contains("offline"),
      retryHidden: retry ? retry.hidden : null,
      historyLength: history.length,
    };
  }

  function report() {
    const text = JSON.stringify(state());
    if (text === last) return;
    last = text;
    window.webkit.messageHandlers.zolva.postMessage(text);
  }

  document.addEventListener("DOMContentLoaded", () => {
    report();
    new MutationObserver(report).observe(document, {
      subtree: true,
      childList: true,
      attributes: true,
      characterData: true,
    });
  });
})();
