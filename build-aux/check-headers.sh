#!/usr/bin/env bash
# Compiles every header of the program's folders on its own (syntax only), so that each one
# includes or declares what it uses and any source may include it first. The flags come from
# the build's compile_commands.json: a program header gets the core library's include paths and
# defines (the generated ui_*.h folder among them), a plug-in's header those of its plug-in.
# Prints the headers that fail and exits 1 when there are any.
# Usage: check-headers.sh [-v] [build dir]    -v: show the compiler's errors too
# JOBS sets the number of compiles at once (4), CXX the compiler (g++).
set -euo pipefail

verbose=0
if [[ ${1:-} == -v ]]; then
  verbose=1
  shift
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
db=$build/compile_commands.json
if [[ ! -f $db ]]; then
  echo "check-headers: no $db (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
folders=(app core document operations pdfreader plugins recognition scanning scene signature sysinfo tools)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "file<TAB>command" for each compiled source; CMake writes one key a line.
awk '/^ *"command": / { c = $0; sub(/^ *"command": "/, "", c); sub(/",?$/, "", c) }
     /^ *"file": /    { f = $0; sub(/^ *"file": "/, "", f); sub(/",?$/, "", f); print f "\t" c }' \
  "$db" >"$work/commands"

# The include paths and defines of the sources below a folder, one a line, each once (and
# -fPIC, which Qt's headers insist on).
flags_of() {
  local prefix=$1 file command word next
  local -
  set -f # the words of a command are not file patterns
  while IFS=$'\t' read -r file command; do
    [[ $file == "$prefix"* ]] || continue
    command=${command//\\\"/\"}
    next=
    for word in $command; do
      if [[ -n $next ]]; then
        printf '%s%s\n' "$next" "$word"
        next=
        continue
      fi
      case $word in
        -isystem | -I | -D | -include) next=$word ;;
        -I* | -D* | -U* | -fPIC | -fpic) printf '%s\n' "$word" ;;
      esac
    done
  done <"$work/commands" | awk '!seen[$0]++'
}

flags_of "$top/core/" >"$work/flags.core"
if [[ ! -s $work/flags.core ]]; then
  echo "check-headers: no sources of the core library in $db" >&2
  exit 2
fi

headers=()
while IFS= read -r header; do
  headers+=("$header")
done < <(cd "$top" && find "${folders[@]}" -name '*.h' | LC_ALL=C sort)

# Which flags a header takes: a plug-in's own, or (for the shared plug-in headers and the
# program's) the core library's.
for header in "${headers[@]}"; do
  group=core
  if [[ $header == plugins/* && $header != plugins/common/* ]]; then
    group=$(cut -d/ -f2 <<<"$header")
    [[ -f $work/flags.$group ]] || flags_of "$top/plugins/$group/" >"$work/flags.$group"
  fi
  printf '%s\t%s\n' "$header" "$group"
done >"$work/jobs"

check_one() {
  local header=$1 group=$2 err
  local -a flags
  mapfile -t flags <"$WORK/flags.$group"
  err=$WORK/errors.${header//\//_}
  # Through stdin, so the header is an include as everywhere else (no "#pragma once in main file").
  if ! printf '#include "%s/%s"\n' "$TOP" "$header" |
      "$CXX" -std=c++17 -fsyntax-only -x c++ "${flags[@]}" - >"$err" 2>&1; then
    echo "$header"
  fi
}
export -f check_one
export WORK=$work TOP=$top CXX=${CXX:-g++}

tr '\t' '\n' <"$work/jobs" | xargs -d '\n' -n 2 -P "${JOBS:-4}" bash -c 'check_one "$1" "$2"' _ \
  | LC_ALL=C sort >"$work/failed"

failed=$(wc -l <"$work/failed")
if ((failed == 0)); then
  echo "check-headers: all ${#headers[@]} headers compile on their own"
  exit 0
fi
echo "check-headers: $failed of ${#headers[@]} headers do not compile on their own:"
while IFS= read -r header; do
  echo "  $header"
  ((verbose)) && sed 's/^/    /' "$work/errors.${header//\//_}"
done <"$work/failed"
exit 1
