#!/usr/bin/env bash
# Runs the GUI tests on a real X server: a virtual one (Xvfb) that this script starts on a
# free display and stops again, whatever the tests' outcome.
# Usage: test-x11.sh <ctest preset>   (make test-x11: dev-x11, or ci-x11 in CI)
set -euo pipefail
preset=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
log=$repo/build/logs/xvfb-tests.log
mkdir -p "$(dirname "$log")"
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb chooses a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start; see $log" >&2; exit 1; }
display=:$(tr -d '[:space:]' <"$work/display")

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
echo "GUI tests on a virtual X server (Xvfb $display; its log: ${log#"$repo"/})"
cd "$repo"
# One at a time: the tests share the display, and with it the keyboard focus.
DISPLAY=$display bash scripts/run-tests.sh "build/logs/test-$preset.log" --preset "$preset"
