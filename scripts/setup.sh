#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: quick when all is present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev qt6-translations-l10n
  libgl-dev
  postgresql postgresql-client
  libjpeg62-turbo-dev libxlsxwriter-dev fonts-nanum fonts-nanum-coding
  python3 python3-openpyxl poppler-utils
  libgtest-dev googletest libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev
  xvfb xauth xdotool libxcb1-dev
  clang-format clang-tidy
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Another installation (a fresh desktop runs its own updates at first boot) may hold the package
# manager's locks: wait for it, at most KORVANE_APT_WAIT seconds (default 600), then give up.
apt_wait=${KORVANE_APT_WAIT:-600}
apt_deadline=$(( $(date +%s) + apt_wait ))

# Runs apt-get with its arguments; while it fails because another process holds a lock of the
# package manager (dpkg's or the package lists'), tries again until the deadline.
apt_get() {
  local out rc left=0 told=""
  while :; do
    rc=0
    out=$($SUDO apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1) || rc=$?
    if [ "$rc" -eq 0 ]; then
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to lock|unable to acquire the dpkg frontend lock' <<<"$out" \
       || [ "$(date +%s)" -ge "$apt_deadline" ]; then
      printf '%s\n' "$out" >&2
      if [ -n "$told" ]; then
        echo "setup: gave up after ${apt_wait} s: another package installation still holds the package manager's lock" >&2
      fi
      return "$rc"
    fi
    if [ -z "$told" ]; then
      echo "setup: another package installation is running (the package manager's lock is held);" \
           "waiting for it to finish, at most ${apt_wait} s ..." >&2
      told=1
    else
      sleep 2
    fi
    # The next try waits in apt itself, until the deadline.
    left=$(( apt_deadline - $(date +%s) ))
    [ "$left" -gt 0 ] || left=1
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
