// Page script of the window group (a function body; the bridge wraps it in a scope of its own):
// drag regions. A press on an element marked data-zolva-drag-region asks to move the window
// (pages may not, so the shell refuses; the request costs nothing), and a double click on one
// toggles maximize.
"use strict";
const internals = window.__ZOLVA_INTERNALS__;
const attribute = "data-zolva-drag-region";

function onDragRegion(event) {
  const { button, target } = event;
  return button === 0 && target instanceof Element && target.hasAttribute(attribute);
}

function send(command) {
  const label = internals.metadata.currentWindow.label;
  internals.invoke(`plugin:window|${command}`, { label }).catch(() => {});
}

window.addEventListener("mousedown", (event) => {
  if (onDragRegion(event) && event.detail === 1) send("start_dragging");
});
window.addEventListener("dblclick", (event) => {
  if (onDragRegion(event)) send("internal_toggle_maximize");
});
