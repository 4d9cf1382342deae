#!/usr/bin/env bash
# Runs one test executable isolated: a fresh HOME (settings, page cache, fonts and profiles
# live under ~/.config), offscreen Qt, SANE's test backend only, fixed locale and time zone.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/pdfeditor-test-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$home/.runtime"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= TZ=UTC
export SANE_CONFIG_DIR="${PDFEDITOR_SANE_DIR:-$(dirname "$0")/../sane}"
cd "$home"
"$@"
