#!/usr/bin/env bash
# Builds Zolva and runs every test: the formatting check, the unit and integration tests and the
# end-to-end tests of the real program under Xvfb, all under the address and undefined-behaviour
# sanitizers, and the fuzzers over every reader of page and network input
# (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs=$(nproc)

scripts/check-format.sh

# The test copy trusts an update key made here, so the tests can sign packages for it.
key_dir="$PWD/build-test/update-key"
if [ ! -f "$key_dir/key.pub" ]; then
  mkdir -p "$key_dir"
  minisign -G -W -p "$key_dir/minisign.pub" -s "$key_dir/key.secret" >/dev/null
  # The program's key files name the key id after a colon, in all its 16 digits (minisign
  # drops leading zeros).
  id=$(head -n 1 "$key_dir/minisign.pub" | awk '{print $NF}')
  while [ ${#id} -lt 16 ]; do id="0$id"; done
  { echo "untrusted comment: minisign public key: $id"; sed -n 2p "$key_dir/minisign.pub"; } \
    >"$key_dir/key.pub"
fi
# One tree, built with CMake's default generator, runs every test against the sanitizers with
# assertions on: the unit and integration tests, and the end-to-end tests of the program itself.
# It talks to a fake clinic service on this machine. Line tables are all the debugging
# information a failing test needs, and they link many times faster. A tree made by another
# generator is configured anew.
if [ -f build-test/CMakeCache.txt ] &&
   ! grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' build-test/CMakeCache.txt; then
  rm -rf build-test/CMakeCache.txt build-test/CMakeFiles
fi
cmake -S . -B build-test -DZOLVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
      -DZOLVA_WERROR=ON -DZOLVA_SERVICE_HOST=localhost \
      "-DZOLVA_UPDATE_PUBKEY=$(base64 -w0 "$key_dir/key.pub")" \
      "-DZOLVA_TEST_UPDATE_SECRET_KEY=$key_dir/key.secret" >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The fuzzers' tree is built by clang with Ninja, so CMake's other common generator stays
# working too.
ZOLVA_FUZZ_JOBS="$jobs" scripts/fuzz.sh
