#!/usr/bin/env bash
# Inside a virtual display: a window manager, the program, and a screenshot of its
# window once the start page has had time to show.
set -euo pipefail
program="$1"
shot="${ZOLVA_SCREENSHOT:?}"

# A bare session has no accessibility bus to talk to.
export NO_AT_BRIDGE=1
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$program" &
app=$!
trap 'kill "$app" "$wm" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Zolva$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || { wait "$app"; exit $?; }
  sleep 0.1
done
[ -n "$window" ] || { echo "the Zolva window did not appear" >&2; exit 1; }

sleep "${ZOLVA_SCREENSHOT_DELAY:-6}"
import -window "$window" "$shot"
echo "Screenshot of the Zolva window: $shot"
