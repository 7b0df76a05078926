#!/bin/sh
# Cuts the start page's two weights of Plus Jakarta Sans (version 2.071) down to the Latin
# letters the program's texts need and writes them as WOFF2 into ui/fonts/, with the licence.
# The outputs are committed; run this again only to change the cut.
# Needs: npm, and Debian's python3-fonttools and python3-brotli (hence /usr/bin/python3).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/ui/fonts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Basic Latin, Latin-1 Supplement, Latin Extended-A, and the signs from U+2000 up to the minus
# sign: spaces, dashes, quotes, bullet, ellipsis, super- and subscript digits, currency signs
# (euro), arrows.
unicodes="U+0020-007E,U+00A0-017F,U+2000-2212"

(cd "$work" && npm pack --silent @expo-google-fonts/plus-jakarta-sans >/dev/null && tar xzf ./*.tgz)

mkdir -p "$out"
for weight in 500Medium 700Bold; do
  number=${weight%%[A-Z]*}
  /usr/bin/python3 -m fontTools.subset "$work/package/$weight/PlusJakartaSans_$weight.ttf" \
    --unicodes="$unicodes" --layout-features='*' --flavor=woff2 \
    --output-file="$out/plus-jakarta-sans-$number.woff2"
done
cp "$work/package/LICENSE_FONT" "$out/OFL.txt"
