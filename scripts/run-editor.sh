#!/usr/bin/env bash
# Starts the editor with the demo install folder as its working directory, so that the
# folder choice starts there and Mapdata.ams is found. Without a display the window is
# served over VNC on the loopback address only: a virtual X server (Xvfb) with a small
# window manager (openbox, for captions and close boxes) and x11vnc -localhost. Qt's own
# VNC platform would listen on every interface, so it is not used.
# Usage: run-editor.sh <editor> <demo folder>
set -euo pipefail
editor=$1
demo=$2
scripts=$(cd "$(dirname "$0")" && pwd)
cd "$demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$editor"
fi

# A display number and a VNC port nobody uses yet.
n=77
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
display=:$n
port=${YK_VNC_PORT:-5900}
while ss -Hltn "sport = :$port" | grep -q .; do port=$((port + 1)); done

logs=${TMPDIR:-/tmp}/yomikado-run
mkdir -p "$logs"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$logs/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb did not start; see $logs/xvfb.log" >&2; exit 1; }

if command -v openbox >/dev/null; then
  # Title bars with the caption and the close box only (see openbox-rc.xml).
  DISPLAY=$display openbox --config-file "$scripts/openbox-rc.xml" >"$logs/openbox.log" 2>&1 &
  pids+=($!)
fi

x11vnc -display "$display" -localhost -no6 -rfbport "$port" -forever -shared -nopw -quiet \
  >"$logs/vnc.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do ss -Hltn "sport = :$port" | grep -q . && break; sleep 0.1; done
ss -Hltn "sport = :$port" | grep -q . || { echo "x11vnc did not start; see $logs/vnc.log" >&2; exit 1; }

echo "No display here: the editor is served over VNC on 127.0.0.1:$port only (no password)."
echo "  Look at it: vncviewer 127.0.0.1::$port (tigervnc-viewer), or for a picture:"
echo "  vncsnapshot 127.0.0.1::$port shot.jpg. From another machine, forward the port first:"
echo "  ssh -L $port:127.0.0.1:$port <this machine>. Logs of the servers: $logs"
echo "To stop: close the editor's last window, or press Ctrl-C here."
# In the background, so that a signal to this script ends the editor and the servers too.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$editor" >"$logs/editor.log" 2>&1 &
pids=("$!" "${pids[@]}")
status=0
wait "${pids[0]}" || status=$?
exit "$status"
