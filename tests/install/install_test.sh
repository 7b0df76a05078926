#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what desktops look for: the
# executable, a valid desktop entry named after the program's identifier whose Exec and Icon
# resolve inside the prefix, and every icon size in the hicolor theme; then that the Debian
# package holds the same files and names its library dependencies.
# usage: install_test.sh <build folder>
set -euo pipefail
build="$1"
identifier=com.zolvamo.desktop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/$identifier.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"

value() { sed -n "s/^$1=//p" "$entry"; }
program=$(value Exec)
program=${program%% *}
[ -x "$prefix/bin/$program" ] || fail "Exec names $program, which is not in $prefix/bin"
icon=$(value Icon)
for side in 16 24 32 48 64 256; do
  png="$prefix/share/icons/hicolor/${side}x${side}/apps/$icon.png"
  file "$png" | grep -q "PNG image data, $side x $side," || fail "no ${side}px icon at $png"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
package=$(ls "$work"/zolva_*.deb)
contents=$(dpkg-deb --contents "$package")
for path in "./usr/bin/$program" "./usr/share/applications/$identifier.desktop" \
            "./usr/share/icons/hicolor/256x256/apps/$icon.png"; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb --field "$package" Depends)
for library in libwebkit2gtk-4.1 libcurl4 libzip4; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "installed layout and package: ok"
