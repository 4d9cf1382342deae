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
# A fresh machine often runs its own package updates at boot: wait for them (up to 20
# minutes) instead of failing on the package manager's lock, and say so.
wait_for_package_manager() {
  local locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
  local waited=0 told=0 lock
  while :; do
    local busy=""
    for lock in "${locks[@]}"; do
      [ -e "$lock" ] || continue
      # dpkg and apt hold fcntl locks (flock does not see them); perl is always installed.
      if ! "${as_root[@]}" perl -MFcntl -e 'open(my $f, "+<", $ARGV[0]) or exit 0;
            my $lock = pack("s s q q i", F_WRLCK, 0, 0, 0, 0); exit(fcntl($f, F_SETLK, $lock) ? 0 : 1)' "$lock"; then
        busy=$lock
        break
      fi
    done
    [ -z "$busy" ] && return 0
    if [ "$told" = 0 ]; then
      echo "Waiting for another package manager run to finish (it holds $busy)..." >&2
      told=1
    fi
    if [ "$waited" -ge 1200 ]; then
      echo "The package manager is still busy after 20 minutes ($busy); try again later." >&2
      return 1
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  # As root no sudo is needed (a fresh machine may not have it); sudo would drop the variable.
  as_root=(); [ "$(id -u)" = 0 ] || as_root=(sudo)
  # apt itself also waits for the lock should another run take it between our check and its start.
  apt_wait=(-o DPkg::Lock::Timeout=1200)
  wait_for_package_manager
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" update -qq
  wait_for_package_manager
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
