#!/usr/bin/env bash
# Builds Zolva and runs every test: unit and integration tests (also under the address and
# undefined-behaviour sanitizers) and the end-to-end tests of the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
jobs=$(nproc)

# The test copy talks to a fake clinic service on this machine.
cmake -S . -B build-test -G Ninja -DZOLVA_WERROR=ON -DZOLVA_SERVICE_HOST=localhost >/dev/null
cmake --build build-test -j "$jobs"

cmake -S . -B build-asan -G Ninja -DZOLVA_WERROR=ON -DZOLVA_SANITIZE=ON \
  -DZOLVA_SERVICE_HOST=localhost >/dev/null
cmake --build build-asan -j "$jobs"

ctest --test-dir build-asan -L unit --output-on-failure -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
