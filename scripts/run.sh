#!/usr/bin/env bash
# Builds and runs Zolva. Without a display it runs under Xvfb, in a session bus of its own (the
# tray and desktop notifications live on the session bus), saves a screenshot of the main window
# and prints where it is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DZOLVA_BUILD_TESTS=OFF >/dev/null
cmake --build build --target zolva

if [ -n "${DISPLAY:-}" ]; then
  exec build/src/shell/zolva
fi

shot="${ZOLVA_SCREENSHOT:-$PWD/build/zolva-screenshot.png}"
export ZOLVA_SCREENSHOT="$shot"
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  dbus-run-session -- scripts/headless-session.sh build/src/shell/zolva
