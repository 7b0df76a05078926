// Page script of the opener plug-in (a function body; the bridge wraps it in a scope of its
// own). Intentionally empty: links that open a new window (target="_blank", or a Ctrl- or
// Shift-click) are not intercepted. Left alone, they reach the web view's new-window policy,
// which opens the shell's own and the service's addresses in a pop-up window and hands every
// other web, mail and telephone address to the system's default handler. Cancelling them here
// and asking the opener's command instead would open nothing: pages may not call that command.
