#!/usr/bin/env bash
# Makes src/core/tests/Cp932WindowsTable.inc, what the Windows code page 932 converter makes
# of every code (scripts/cp932/windows-table.cpp), against which the table test checks the
# converter of every build. Built with MinGW-w64 and run under Wine; the file says so, since
# it then holds Wine's implementation of the converter.
# Usage: windows-table.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-g++-posix -O1 -static -Wall -Wextra -o "$work/windows-table.exe" "$repo/scripts/cp932/windows-table.cpp"
WINEDEBUG=-all wine "$work/windows-table.exe" | tr -d '\r' >"$work/table.txt"
wine_version=$(wine --version 2>/dev/null || echo "Wine")
{
  echo "// What the Windows code page 932 converter makes of every code, as $wine_version's"
  echo "// implementation of MultiByteToWideChar and WideCharToMultiByte gives it. Made by"
  echo "// scripts/cp932/windows-table.sh (whose program says how to read the lines); do not edit."
  echo 'R"('
  cat "$work/table.txt"
  echo ')"'
} >"$repo/src/core/tests/Cp932WindowsTable.inc"
echo "src/core/tests/Cp932WindowsTable.inc: $(wc -l <"$work/table.txt") lines"
