#!/usr/bin/env bash
# Starts the editor with the demo install folder as its working directory, so that the
# folder choice starts there. Without a display the window is served over VNC on the
# loopback address only.
set -euo pipefail
editor=$1
demo=$2
cd "$demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$editor"
fi

display=:77
port=5900
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/tmp/yomikado-xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb ${vnc:-} 2>/dev/null || true' EXIT
sleep 1
x11vnc -display "$display" -localhost -rfbport "$port" -forever -shared -nopw -quiet \
  >/tmp/yomikado-vnc.log 2>&1 &
vnc=$!
echo "No display here: the editor is served over VNC on 127.0.0.1:$port only."
echo "Connect a VNC viewer to 127.0.0.1:$port (for a remote machine: ssh -L $port:127.0.0.1:$port, then connect locally)."
DISPLAY=$display QT_QPA_PLATFORM=xcb "$editor"
