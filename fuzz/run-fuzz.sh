#!/usr/bin/env bash
# Builds the fuzz drivers (clang, libFuzzer, address and undefined-behaviour checks) and runs
# for a given time, at most FUZZ_JOBS (default 3) at once, on seeds made with the tests' fixture
# makers.
#   fuzz/run-fuzz.sh [seconds per driver, default 600] [driver ...]
# Drivers: pdfreader loaderpdf loaderimage loadertiff loaderjson fontconvert (all by default).
# Results go to build-fuzz/fuzz-out/<driver>/: corpus, crash-*/timeout-*/oom-* inputs and log.txt.
# An input that runs over 10 s or 1 GB counts as a finding.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
drivers=("$@")
[ ${#drivers[@]} -gt 0 ] || drivers=(pdfreader loaderpdf loaderimage loadertiff loaderjson fontconvert)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}

cmake -S "$here" -B "$build" -DPDFEDITOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-3}" --target makeseeds $(printf 'fuzz_%s ' "${drivers[@]}") >/dev/null

out=$build/fuzz-out
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Fonts the reader exports and settings go to a home of their own.
export HOME=$home QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
rm -rf "$out/seeds"
"$build/fuzz/makeseeds" "$out/seeds"

for d in "${drivers[@]}"; do
  # The machine is shared: a new driver starts only when one of the running ones has ended.
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-3}" ]; do wait -n || true; done
  mkdir -p "$out/$d/corpus"
  ( cd "$out/$d" && nice "$build/fuzz/fuzz_$d" corpus "$out/seeds/$d" -max_total_time="$seconds" \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$out/$d/" >log.txt 2>&1 ) &
done
wait || true

for d in "${drivers[@]}"; do
  # The fork mode's progress lines start with the number of inputs run so far.
  runs=$(grep -o '^#[0-9]*' "$out/$d/log.txt" | tr -d '#' | tail -1)
  findings=$(find "$out/$d" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  echo "$d: ${runs:-?} executions, $findings findings (log: $out/$d/log.txt)"
done
