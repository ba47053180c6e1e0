#!/usr/bin/env bash
# Builds Qt's qtbase for x86_64-w64-mingw32 from Debian's own source, once: the result sits in
# $1/qt-<source version>-<hash of the configure line and toolchain> and is reused as long as
# both stay the same. Debian's qt6-base-dev-tools serve as the host tools. Prints the prefix.
set -euo pipefail
cache=$1
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-w64-x86_64.cmake
jobs=${YK_JOBS:-$(nproc)}

# The host tools and the target must be the same Qt release.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)

# Shared release libraries of Core, Gui and Widgets only. Bundled zlib, pcre, png, jpeg,
# harfbuzz and freetype (freetype keeps the offscreen platform for the GUI tests).
# Debian's source lacks src/3rdparty/wintab, hence no tablet events. Direct2D stays: without
# it, Qt 6.4 leaves out the DirectWrite font database that its windows platform still uses.
options=(-release -shared -opensource -confirm-license -nomake examples -nomake tests
  -no-icu -no-opengl -no-dbus -no-feature-tabletevent -no-feature-zstd
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
  -no-feature-xml -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype
  -qt-host-path /usr)
key=$( (printf '%s\n' "${options[@]}"; cat "$toolchain") | sha256sum | cut -c1-12)
prefix=$cache/qt-${version//[^A-Za-z0-9.+-]/_}-$key
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Two builds at once (two clones, two CI jobs) share the cache: the first builds under the
# lock, the second waits for it and then finds the finished tree instead of removing it.
mkdir -p "$cache"
exec 9>"$cache/qt.lock"
flock 9
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/qt-work
rm -rf "$work" "$prefix"
mkdir -p "$work"
src=$(bash "$here/debsrc.sh" qt6-base "$work")
got=$(cd "$src" && dpkg-parsechangelog -S Version)
if [ "$got" != "$version" ]; then
  echo "Debian's source is qt6-base $got, the host tools are $version" >&2
  exit 1
fi
mkdir -p "$work/build"
cd "$work/build"
"$src/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
cmake --build . --parallel "$jobs" >&2
cmake --install . >&2
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
echo "$prefix"
