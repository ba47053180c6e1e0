#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests or the run still lack.
# Prints one line; apt's own output goes to build/logs/packages.log.
# Usage: install-deps.sh [run|check|fuzz|windows|package]
#   run:   what serving the window without a display needs
#   check: what the CI checks add, the format check and the GUI tests on an X server
#   fuzz:  libFuzzer's compiler and runtime
#   windows: the MinGW-w64 cross build, Wine for its tests and the zip
#   package: the Debian package and Debian's checks of it
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# fonts-noto-cjk: the forms' Japanese text, on screen and on the offscreen platform;
# qt6-translations-l10n: Qt's own texts (a text box's context menu) in Japanese.
packages=(cmake ninja-build g++ make qt6-base-dev libgtest-dev libbenchmark-dev fonts-noto-cjk
  qt6-translations-l10n)
case "${1:-}" in
  # A virtual X server, a window manager for captions and close boxes, a VNC server that
  # can listen on the loopback address only, and ss to find a free port.
  run) packages+=(xvfb openbox x11vnc iproute2) ;;
  check) packages+=(clang-format xvfb) ;;
  # The compiler and runtime of libFuzzer (the sanitizer build needs nothing beyond g++).
  fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
  # The cross compiler (posix threads), Debian's Qt tools as the host tools of the Qt cross
  # build, dpkg-dev to unpack Debian's Qt source, the program's icon file (rsvg-convert and
  # icotool), Wine for the tests, Xvfb and xauth for the zipped program's start, zip and
  # unzip.
  windows)
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools dpkg-dev librsvg2-bin
      icoutils wine64 wine xvfb xauth zip unzip)
    ;;
  # dpkg-shlibdeps and dpkg-buildflags, the icon's renderer, and the checks of the package
  # (lintian, the menu entry's and the metadata's validators).
  package) packages+=(dpkg-dev librsvg2-bin lintian desktop-file-utils appstream) ;;
  "") ;;
  *) echo "usage: install-deps.sh [run|check|fuzz|windows|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

log=$repo/build/logs/packages.log
mkdir -p "$(dirname "$log")"
echo "Installing from Debian's packages: ${missing[*]} (details: ${log#"$repo"/})"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another apt (an update, a second set-up) may hold dpkg's lock: wait for it, up to ten
# minutes, instead of failing at once.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "Installing the packages failed; the whole output is in $log" >&2
  exit 1
fi
