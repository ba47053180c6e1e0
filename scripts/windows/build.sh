#!/usr/bin/env bash
# make windows: the Windows build, cross-compiled with MinGW-w64 from Debian's packages and
# tested under Wine, shipped as dist/yomikado-save-editor-<version>-windows-x86_64.zip (the
# version in the name, as winget and scoop manifests need it).
# One line per step here; everything the steps print goes to the log file named first.
# The cache (Qt, GoogleTest, the Wine prefix) sits outside the repository, in
# $YK_CACHE (default ~/.cache/yomikado-save-editor); YK_JOBS sets the build's parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
here=$root/scripts/windows
build=$root/build/windows
dist=$root/dist
version=$(sed -n 's/^project(yomikado_save_editor VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in $root/CMakeLists.txt" >&2; exit 1; }
name=yomikado-save-editor-$version-windows-x86_64
cache=${YK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/yomikado-save-editor}
export YK_JOBS=${YK_JOBS:-$(nproc)}
mkdir -p "$build" "$cache"
log=$build/make-windows.log
: >"$log"
echo "windows: details in $log"

step() {
  local what=$1
  shift
  local start=$SECONDS
  printf 'windows: %s ... ' "$what"
  echo "=== $what" >>"$log"
  if "$@" >>"$log" 2>&1; then
    echo "ok ($((SECONDS - start)) s)"
  else
    echo "FAILED"
    echo "--- the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# Paths as Windows programs under Wine see them: the root of the Unix file system is Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

step "Debian's packages" bash scripts/install-deps.sh windows
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
# Qt's Japanese texts, Debian's (qt6-translations-l10n) of the same Qt release: a .qm file
# is the same on every system.
translations=/usr/share/qt6/translations

qt=
gtest=
find_qt() { qt=$(bash "$here/qt.sh" "$cache"); }
find_gtest() { gtest=$(bash "$here/gtest.sh" "$cache"); }
step "Qt $qt_version for MinGW (built once into $cache)" find_qt
step "GoogleTest for MinGW" find_gtest
# The GUI tests run on Qt's offscreen platform, which on Windows takes its fonts from Qt's
# own fonts folder: with Debian's Noto Sans CJK there the forms are laid out in the font
# the editor uses on Linux, not in a fallback without Japanese glyphs and of other sizes.
test_font() {
  mkdir -p "$qt/lib/fonts"
  cp -u /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$qt/lib/fonts/"
}
step "the GUI tests' Japanese font" test_font

# Wine: a prefix of its own in the cache, never the home folder's, and no prompts for
# Mono or Gecko. The Qt and MinGW runtime DLLs are found through WINEPATH; Qt finds its
# plugins beside its own DLLs (Wine hands no QT_* variable to a Windows program).
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
wine_version=$(wine --version 2>/dev/null | sed 's/^wine-//; s/[^A-Za-z0-9.+-].*//')
export WINEPREFIX=$cache/wine-$wine_version
cat >"$build/wine-run" <<RUN
#!/usr/bin/env bash
# Runs a program of this build under Wine (the tests' emulator). With YK_WINE_BARE set,
# the program finds nothing but what lies beside it (the unpacked zip).
export WINEPREFIX=\${YK_WINEPREFIX:-'$WINEPREFIX'} WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
if [ -z "\${YK_WINE_BARE:-}" ]; then
  export WINEPATH='$(winpath "$qt/bin");$(winpath "$gcc_dlls");$(winpath "$pthread_dlls")'
else
  unset WINEPATH
fi
exec wine "\$@"
RUN
chmod +x "$build/wine-run"
# The tests' prefix, and one of its own for the program's start on a display: the tests'
# Wine desktop has none.
desktop_prefix=$WINEPREFIX-desktop
wine_prefix() {
  local p
  # Two builds at once would initialise one prefix twice: the second waits for the first.
  exec 9>"$cache/wine.lock"
  flock 9
  for p in "$WINEPREFIX" "$desktop_prefix"; do
    [ -e "$p/system.reg" ] && continue
    YK_WINEPREFIX=$p "$build/wine-run" wineboot --init 9>&-
    WINEPREFIX=$p wineserver --wait 9>&-
  done
}
step "Wine prefix" wine_prefix
exec 9>&-

werror=OFF
[ -n "${CI:-}" ] && werror=ON
configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DYK_WINDOWS_PREFIXES="$qt;$gtest" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run" -DYK_WERROR=$werror \
    -DYK_QT_TRANSLATIONS="$translations" -DYK_QT_DEBIAN_VERSION="$qt_version"
}
step "configure (build/windows)" configure
step "build" cmake --build "$build" --parallel "$YK_JOBS"

run_tests() {
  # One Wine server for the whole run instead of one per test, started before the tests
  # are listed (each listing has a minute); it ends a minute after its last program, so a
  # run beside this one on the same prefix is never cut short.
  wineserver --persistent=60
  "$build/wine-run" cmd /c exit
  # Now and then Wine fails to start a program at all (no output, a failure within
  # milliseconds, seen while a Wine server of an earlier run was ending): a failed test runs
  # once more, so such a start does not fail the build while a real failure still does.
  ctest --test-dir "$build" --output-on-failure --parallel "$YK_JOBS" --repeat until-pass:2
}
step "tests under Wine" run_tests

# The program's resources as Windows reads them: a window program, its icon, its version
# and a manifest that asks for long paths and the DPI of each monitor.
resources() {
  local exe=$build/app/yomikado-save-editor.exe version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  x86_64-w64-mingw32-objdump -p "$exe" | grep -q 'Subsystem.*(Windows GUI)'
  wrestool -l "$exe" | grep -q "name='IDI_ICON1'.*type=group_icon"
  wrestool -x --raw --type=16 "$exe" | iconv -c -f UTF-16LE -t UTF-8 | tr -d '\0' | grep -q "FileVersion$version"
  wrestool -x --raw --type=24 --name=1 "$exe" >"$build/manifest.xml"
  grep -q '<longPathAware[^>]*>true</longPathAware>' "$build/manifest.xml"
  grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' "$build/manifest.xml"
}
step "the program's icon, version information and manifest" resources

stage=$build/$name
package() {
  rm -rf "$stage" "$dist/$name.zip"
  mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses" "$dist"
  cp "$build/app/yomikado-save-editor.exe" "$build/tools/save-tool/yomikado-save-tool.exe" \
    "$build/tools/save-diff/yomikado-save-diff.exe" "$stage/"
  cp tools/save-tool/yomikado-save.schema.json "$stage/"
  cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
  cp "$gcc_dlls"/{libstdc++-6,libgcc_s_seh-1}.dll "$pthread_dlls/libwinpthread-1.dll" "$stage/"
  cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  cp "$translations/qtbase_ja.qm" "$stage/translations/"
  find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
  # The players' README in Japanese and the licences, as Notepad (older ones too) reads
  # them best: UTF-8 with a byte order mark and Windows line ends. The licences: the
  # editor's, and the LGPL 3 of Qt's DLLs (with the GPL 3 it adds to).
  for_notepad() { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; }
  for_notepad "$build/README.txt" >"$stage/README.txt"
  for_notepad packaging/copyright >"$stage/licenses/yomikado-save-editor.txt"
  for l in LGPL-3 GPL-3; do for_notepad "/usr/share/common-licenses/$l" >"$stage/licenses/Qt-$l.txt"; done
  # The demo folder, written by the generator of this build.
  "$build/wine-run" "$build/tests/demo/yomikado-make-demo.exe" "$(winpath "$stage/demo")"
  (cd "$build" && zip -q -r -X "$dist/$name.zip" "$name")
  ls -l "$dist/$name.zip"
}
step "dist/$name.zip" package

# The zipped program itself, unpacked afresh, on a virtual display: it must show its
# first window and end (--quit-after-show).
start_up() {
  local dir rc=0
  dir=$(mktemp -d)
  unzip -q "$dist/$name.zip" -d "$dir"
  # What the player reads and what the program loads besides Qt's DLLs.
  for f in README.txt translations/qtbase_ja.qm licenses/yomikado-save-editor.txt demo/Mapdata.ams \
    yomikado-save-tool.exe yomikado-save.schema.json yomikado-save-diff.exe; do
    [ -s "$dir/$name/$f" ] || { echo "the zip lacks $f"; rm -rf "$dir"; return 1; }
  done
  # Wine's desktop process ends when the display goes.
  (cd "$dir/$name" && YK_WINE_BARE=1 YK_WINEPREFIX=$desktop_prefix \
    xvfb-run -a -s '-screen 0 1280x1024x24' timeout 300 "$build/wine-run" ./yomikado-save-editor.exe \
    --quit-after-show) || rc=$?
  # The command-line tools run on the DLLs beside them.
  for tool in yomikado-save-tool yomikado-save-diff; do
    [ $rc -eq 0 ] || break
    (cd "$dir/$name" && YK_WINE_BARE=1 "$build/wine-run" ./$tool.exe --help >/dev/null) || rc=$?
  done
  rm -rf "$dir"
  return $rc
}
step "start-up check of the zipped program under Wine" start_up
