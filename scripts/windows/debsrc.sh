#!/usr/bin/env bash
# Fetches Debian's source package $1 into the folder $2 without touching the machine's own
# apt configuration: a private source list of deb-src entries, derived from the machine's
# enabled deb entries of this release (same URIs, suites, components and keys), with its
# own index folder under $2. Prints the unpacked source folder.
set -euo pipefail
pkg=$1 out=$2
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
apt_dir=$out/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"

# deb822 files: copy each enabled paragraph whose Types holds "deb" and whose suites are
# this release's, as a deb-src paragraph.
list=$apt_dir/sources.list.d/deb-src.sources
: >"$list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  awk -v codename="$codename" '
    function flush() {
      if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no" && suites ~ ("(^|[ \t])" codename)) {
        print "Types: deb-src"
        for (i = 1; i <= n; i++) if (lines[i] !~ /^(Types|Enabled):/) print lines[i]
        print ""
      }
      n = 0; types = ""; suites = ""; enabled = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      lines[++n] = $0
      if ($0 ~ /^Types:/) types = substr($0, 7)
      if ($0 ~ /^Suites:/) suites = substr($0, 8)
      if ($0 ~ /^Enabled:/) { enabled = $2 }
    }
    END { flush() }' "$f" >>"$list"
done
# One-line files: "deb [options] URI suite components" becomes "deb-src ...".
oneline=$apt_dir/sources.list
: >"$oneline"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  awk -v codename="$codename" '
    $1 == "deb" {
      i = 2
      if ($i ~ /^\[/) while ($i !~ /\]$/ && i < NF) i++
      if ($i ~ /\]$/ && $2 ~ /^\[/) i++
      suite = $(i + 1)
      if (index(suite, codename) == 1) { line = $0; sub(/deb/, "deb-src", line); print line }
    }' "$f" >>"$oneline"
done
if ! [ -s "$list" ] && ! [ -s "$oneline" ]; then
  echo "no enabled Debian source entry for $codename in /etc/apt" >&2
  exit 1
fi

apt_opts=(-o "Dir::Etc::SourceList=$oneline" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
  -o "Dir::Cache=$apt_dir" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -qq >&2
version=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" | awk '/^Version:/ { print $2 }' | sort -V | tail -1)
[ -n "$version" ] || { echo "no source of $pkg in the derived entries" >&2; exit 1; }
cd "$out"
apt-get "${apt_opts[@]}" source --download-only "$pkg=$version" >&2
dsc=$(ls "${pkg}_${version#*:}.dsc")
rm -rf "$out/src"
dpkg-source --no-check -x "$dsc" "$out/src" >&2
echo "$out/src"
