#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests or the run still lack.
# Usage: install-deps.sh [run]   ("run" adds what serving the window without a display needs)
set -euo pipefail

# fonts-noto-cjk: the forms' Japanese text, on screen and on the offscreen platform.
packages=(cmake ninja-build g++ make qt6-base-dev libgtest-dev libbenchmark-dev fonts-noto-cjk)
# install-deps.sh fuzz: the compiler and runtime of libFuzzer (the sanitizer build needs
# nothing beyond g++).
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = run ]; then
  # A virtual X server, a window manager for captions and close boxes, a VNC server that
  # can listen on the loopback address only, and ss to find a free port.
  packages+=(xvfb openbox x11vnc iproute2)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing from Debian's packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
