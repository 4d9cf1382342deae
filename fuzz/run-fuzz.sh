#!/usr/bin/env bash
# Builds the fuzz drivers (clang, libFuzzer, address and undefined-behaviour checks) and runs
# each for a given time, at most FUZZ_JOBS (default 3) at once, niced, on seeds made with the
# tests' fixture makers.
#   fuzz/run-fuzz.sh [seconds per driver, default 600] [driver ...]
# Drivers: pdfreader loaderpdf loaderimage loadertiff loaderjson fontconvert charstringcost (all
# by default).
# Results go to build-fuzz/fuzz-out/<driver>/: corpus, crash-*/timeout-*/oom-* inputs and log.txt.
# An input that runs longer than the program allows it (see timeout_of) or takes more than 1 GB
# is a finding, as a crash is: each is kept and listed at the end, and the script then exits 1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
drivers=("$@")
[ ${#drivers[@]} -gt 0 ] || drivers=(pdfreader loaderpdf loaderimage loadertiff loaderjson fontconvert charstringcost)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}

# What the program lets one input of the driver cost, in whole seconds (libFuzzer's -timeout),
# from the drivers' limits (fuzzsupport.h: a page 250 ms, pages begun within an input's first
# second) and the reader's budgets (a font conversion 2 s, a page's conversions 4 s, a font's
# glyphs 2 s a page).
timeout_of() {
  case $1 in
    # Page 1 draws four times (thumbnail, picture, words, pictures), each stopped at 250 ms; the
    # picture and the words convert fonts, and a conversion begun at the page limit runs its 2 s:
    # 4 x 0.25 + 2 x 2 = 5 s. A later page is begun only within the input's first second and
    # draws three times, one of them converting: 1 + 3 x 0.25 + 2 = 3.75 s. (The page's 4 s for
    # conversions and a font's 2 s of glyphs are not reached before 250 ms stops the page.)
    pdfreader) echo 5 ;;
    # One page's words, stopped at 250 ms, and the conversion begun at that limit, 2 s: 2.25 s.
    fontconvert) echo 3 ;;
    # The plug-in's page 1 draws its thumbnail and its picture, 250 ms each; a later page is
    # begun within the input's first second and draws its thumbnail: 1 + 0.25 s. The object
    # walks have no clock.
    loaderpdf) echo 2 ;;
    # No clock: the guard reads a program's charstrings within its verdict on the stream, which
    # may take 2 s.
    charstringcost) echo 2 ;;
    # No clock either: a picture, a TIFF or an own-format file is bounded by its size alone, and
    # what it may cost is what a page may, 250 ms (the own format's pages, at most three here,
    # within the second an input has): libFuzzer's smallest, 1 s.
    loaderimage | loadertiff | loaderjson) echo 1 ;;
    *) echo "unknown driver $1" >&2; exit 2 ;;
  esac
}

# The font converter's inputs serve the charstring reader too.
seeds_of() {
  case $1 in
    charstringcost) echo fontconvert ;;
    *) echo "$1" ;;
  esac
}

for d in "${drivers[@]}"; do timeout_of "$d" >/dev/null; done

cmake -S "$here" -B "$build" -DPDFEDITOR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
nice cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-3}" --target makeseeds $(printf 'fuzz_%s ' "${drivers[@]}") >/dev/null

out=$build/fuzz-out
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Fonts the reader exports and settings go to a home of their own.
export HOME=$home QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
rm -rf "$out/seeds"
"$build/fuzz/makeseeds" "$out/seeds"

# Findings of this run are the artifacts newer than this.
mkdir -p "$out"
started=$out/.started
touch "$started"

for d in "${drivers[@]}"; do
  # The machine is shared: a new driver starts only when one of the running ones has ended.
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-3}" ]; do wait -n || true; done
  mkdir -p "$out/$d/corpus"
  # Fork mode goes on after a finding; each is written by the job that met it.
  ( cd "$out/$d" && nice "$build/fuzz/fuzz_$d" corpus "$out/seeds/$(seeds_of "$d")" -max_total_time="$seconds" \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -timeout="$(timeout_of "$d")" -rss_limit_mb=1024 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$out/$d/" >log.txt 2>&1 ) &
done
wait || true

total=0
for d in "${drivers[@]}"; do
  # The fork mode's progress lines start with the number of inputs run so far (a job ended by
  # a finding does not report its own) and end with its counts of findings.
  last=$(grep '^#[0-9]*:' "$out/$d/log.txt" | tail -1 || true)
  runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<<"$last")
  counts=$(sed -n 's/.*oom\/timeout\/crash: \([0-9/]*\).*/\1/p' <<<"$last")
  mapfile -t found < <(find "$out/$d" -maxdepth 1 -newer "$started" \
    \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | sort)
  total=$((total + ${#found[@]}))
  echo "$d: ${runs:-?} executions, -timeout=$(timeout_of "$d") s, oom/timeout/crash ${counts:-?}," \
    "${#found[@]} findings (log: $out/$d/log.txt)"
  for f in "${found[@]}"; do echo "  $f"; done
done
[ "$total" -eq 0 ]
