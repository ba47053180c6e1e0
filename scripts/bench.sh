#!/usr/bin/env bash
# Runs the benchmarks of an optimised build: the walk, the slot list's read, the folder
# choice's OK, a load, a rebuilding apply and the spell-file dialog in folders of 0, 10,000
# and 100,000 other files beside one pass over each, the
# rebuild of the largest save, the reorder of its full COMP list and an import into its
# slot 0, the differences of two largest saves, a backup of it, the index of a slot with
# 100 backups and the restore dialog opening on it, and the editor's start beside a bare Qt
# window's.
# Usage: bench.sh <build dir>   (make bench: build/bench)
set -euo pipefail
build=${1:-build/bench}
bench=$build/bench/yomikado-bench
[ -x "$bench" ] || { echo "No benchmarks in $build; run make bench" >&2; exit 1; }

# The started programs run on the offscreen platform; give them a runtime folder of
# their own when the session has none, so that Qt does not complain on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# The save files live in a temporary folder; TMPDIR decides on which disk. The warning
# "Library was built as DEBUG" concerns Debian's build of the benchmark library itself;
# the code measured here is the optimised build.
"$bench" "${@:2}"
