#!/usr/bin/env bash
# make package-check: the Debian package in dist/ against Debian's own checks (lintian on
# the package, desktop-file-validate on its menu entry, appstreamcli on its metadata), then
# its files and dependencies, and a start of the packed editor. One line per check; the
# checks' whole output goes to build/logs/package-check.log.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
log=build/logs/package-check.log
mkdir -p "$(dirname "$log")"
: >"$log"
deb=dist/yomikado-save-editor_$(cat build/package/package-version.txt)_$(dpkg --print-architecture).deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {
  local what=$1
  shift
  echo "=== $what" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "package: $what: ok"
  else
    echo "package: $what: FAILED" >&2
    echo "--- the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

check "$deb exists" test -f "$deb"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $6 }' >"$work/contents"

# Every warning fails too; lintian's information is in the log.
check "lintian" lintian --fail-on error,warning --display-info --allow-root "$deb"
check "desktop-file-validate" desktop-file-validate "$work"/root/usr/share/applications/*.desktop
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$work"/root/usr/share/metainfo/*.metainfo.xml

holds_every_file() {
  local missing
  missing=$(grep -vxFf "$work/contents" build/package/package-expected.txt || true)
  [ -z "$missing" ] || { echo "missing from the package:"; echo "$missing"; return 1; }
}
check "holds $(wc -l <build/package/package-expected.txt) expected files" holds_every_file

depends_on() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for p in "$@"; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || { echo "no dependency on $p"; return 1; }
  done
}
check "depends on Qt, fonts-noto-cjk and qt6-translations-l10n" \
  depends_on libqt6core6 libqt6gui6 libqt6widgets6 fonts-noto-cjk qt6-translations-l10n

# The packed (stripped) editor shows its first window and ends.
starts() {
  local runtime
  runtime=$(mktemp -d -p "$work")
  chmod 700 "$runtime"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime timeout 120 \
    "$work/root/usr/bin/yomikado-save-editor" --quit-after-show
}
check "the packed editor starts" starts
if [ -x "$work/root/usr/bin/yomikado-save-diff" ]; then
  check "the packed yomikado-save-diff prints its use" "$work/root/usr/bin/yomikado-save-diff" --help
fi
if [ -x "$work/root/usr/bin/yomikado-save-tool" ]; then
  check "the packed yomikado-save-tool prints its use" "$work/root/usr/bin/yomikado-save-tool" --help
fi
