#!/usr/bin/env bash
# Cross-builds GoogleTest from the source Debian's libgtest-dev ships, once per version and
# toolchain, into $1/gtest-<version>-<hash>. Prints the prefix.
set -euo pipefail
cache=$1
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-w64-x86_64.cmake
version=$(dpkg-query -W -f='${Version}' libgtest-dev)
key=$(cat "$toolchain" | sha256sum | cut -c1-12)
prefix=$cache/gtest-${version//[^A-Za-z0-9.+-]/_}-$key
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# Under the cache's lock, as Qt's build: a second build waits and then finds this one's.
mkdir -p "$cache"
exec 9>"$cache/gtest.lock"
flock 9
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
work=$cache/gtest-work
rm -rf "$work" "$prefix"
cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
  -Dgtest_disable_pthreads=OFF >&2
cmake --build "$work" --parallel "${YK_JOBS:-$(nproc)}" >&2
cmake --install "$work" >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
