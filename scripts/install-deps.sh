#!/usr/bin/env bash
# Installs the Debian packages the program needs: `run` to build and run it,
# `test` to build it and run every test. Only what is missing is installed.
set -euo pipefail

build=(g++ cmake ninja-build pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev libpcre2-dev
       libpng-dev libsodium-dev nlohmann-json3-dev libicu-dev libcurl4-openssl-dev libzip-dev
       libgtest-dev libgmock-dev libbenchmark-dev)
headless=(xvfb xauth openbox x11-utils xdotool imagemagick dbus-daemon)
testing=(wmctrl dbus libglib2.0-bin python3 python3-gi gir1.2-glib-2.0 minisign openssl
         ca-certificates nodejs iproute2 util-linux clang-format desktop-file-utils dpkg-dev file
         locales clang-19 libclang-rt-19-dev)

case "${1:-}" in
  run) wanted=("${build[@]}" "${headless[@]}") ;;
  test) wanted=("${build[@]}" "${headless[@]}" "${testing[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
