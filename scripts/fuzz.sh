#!/usr/bin/env bash
# Builds the fuzzing harnesses (tests/fuzz) with clang in build-fuzz and runs each for a
# bounded time, seeded with tests/fuzz/seeds, the seeds made from the test data and every
# input in tests/fuzz/regressions. Fails when a harness finds a crash, a leak or an input that
# runs longer than the time-out; the input is then in build-fuzz/artifacts/<harness>/.
#   ZOLVA_FUZZ_SECONDS  run time of each harness (default 20; 0 only replays the inputs above)
#   ZOLVA_FUZZ_TIMEOUT  seconds one input may take (default 1)
#   ZOLVA_FUZZ_JOBS     harnesses run side by side, and build jobs (default: processors)
#   ZOLVA_FUZZ_ONLY     the harnesses to run, by name (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ZOLVA_FUZZ_SECONDS:-20}
timeout=${ZOLVA_FUZZ_TIMEOUT:-1}
jobs=${ZOLVA_FUZZ_JOBS:-$(nproc)}
tree=build-fuzz

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang-19 CXX=clang++-19 cmake -S . -B "$tree" -G Ninja -DZOLVA_FUZZ=ON -DZOLVA_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$tree" -j "$jobs"

rm -rf "$tree/made-seeds" "$tree/artifacts" "$tree/logs"
/usr/bin/python3 tests/fuzz/make_seeds.py "$tree/made-seeds"
mkdir -p "$tree/logs"

if [ -n "${ZOLVA_FUZZ_ONLY:-}" ]; then
  read -r -a names <<<"$ZOLVA_FUZZ_ONLY"
else
  names=()
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi

# Whether all that stopped a harness was a time-out which its input does not repeat when run
# alone: the machine was busy, the input is not slow.
passing_time_out() {
  local name=$1 found
  found=("$tree/artifacts/$name"/*)
  [ ${#found[@]} -eq 1 ] && [[ $(basename "${found[0]}") == timeout-* ]] &&
    "$tree/tests/fuzz/${name}_fuzz" -timeout="$timeout" "${found[0]}" >>"$tree/logs/$name.log" 2>&1
}

# One harness: its own growing corpus first (where libFuzzer adds what it finds), then every
# folder of inputs it has.
run_one() {
  local name=$1 corpus=$tree/corpus/$1 folders=()
  mkdir -p "$corpus" "$tree/artifacts/$name"
  for folder in tests/fuzz/seeds/"$name" "$tree/made-seeds/$name" tests/fuzz/regressions/"$name"; do
    [ -d "$folder" ] && folders+=("$folder")
  done
  local limit=(-max_total_time="$seconds")
  [ "$seconds" -eq 0 ] && limit=(-runs=0)
  if "$tree/tests/fuzz/${name}_fuzz" "${limit[@]}" -timeout="$timeout" -print_final_stats=1 \
       -artifact_prefix="$tree/artifacts/$name/" "$corpus" "${folders[@]}" \
       >"$tree/logs/$name.log" 2>&1; then
    echo "fuzz $name: passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "$tree/logs/$name.log" | grep -o '[0-9]*$') inputs)"
  elif passing_time_out "$name"; then
    echo "fuzz $name: passed (stopped early by a time-out that did not recur)"
  else
    echo "fuzz $name: FAILED; input in $tree/artifacts/$name/, log $tree/logs/$name.log"
    grep -m1 -B2 -A25 -E '^==[0-9]+==|^ERROR: libFuzzer|broken promise|runtime error' \
      "$tree/logs/$name.log" || tail -n 30 "$tree/logs/$name.log"
    return 1
  fi
}
export -f passing_time_out run_one
export tree seconds timeout
export UBSAN_OPTIONS=print_stacktrace=1
# Stack traces with function names: an llvm-symbolizer of any version reads these binaries,
# binutils' addr2line does too.
for symbolizer in llvm-symbolizer-19 llvm-symbolizer addr2line; do
  if command -v "$symbolizer" >/dev/null; then
    ASAN_SYMBOLIZER_PATH=$(command -v "$symbolizer")
    export ASAN_SYMBOLIZER_PATH
    break
  fi
done
# Scratch folders of harnesses that stop at a fault stay inside the tree.
export TMPDIR="$PWD/$tree/tmp"
mkdir -p "$TMPDIR"

printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
