#!/usr/bin/env bash
# Installs the Debian packages the editor needs (and, with --tests, what the tests need).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pkgs=$(cat "$here/packages.txt")
if [ "${1:-}" = "--tests" ]; then pkgs="$pkgs $(cat "$here/test-packages.txt")"; fi
missing=()
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # As root no sudo is needed (a fresh machine may not have it); sudo would drop the variable.
  as_root=(); [ "$(id -u)" = 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
