#!/usr/bin/env bash
# Runs one step of the set-up quietly: one line on the terminal, the whole output in a log
# file that the line names. On a failure the end of the log is shown as well.
# Usage: step.sh <log file> <what the step does> <command> [arguments...]
set -uo pipefail
log=$1
what=$2
shift 2
mkdir -p "$(dirname "$log")"
echo "$what (details: $log)"
status=0
"$@" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log" >&2
  echo "Failed: $what; the whole output is in $log" >&2
  exit "$status"
fi
