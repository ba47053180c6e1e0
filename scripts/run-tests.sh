#!/usr/bin/env bash
# Runs ctest quietly: one line per test program (a test's name begins with its program's
# name and a "."), then the whole output of every test that failed, then one line for the
# run. ctest's own output goes to the log file named first.
# Usage: run-tests.sh <log file> <ctest arguments...>
set -uo pipefail
log=$1
shift
mkdir -p "$(dirname "$log")"
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

status=0
ctest --output-on-failure "$@" >"$log" 2>&1 || status=$?

# A result line: " 12/268 Test  #12: core_tests.Bits.Name ......***Failed    0.01 sec";
# after a failed one come that test's output lines, up to the next line of ctest's own.
summary=$(awk -v failures="$failures" '
  function counts(p,   s) {
    s = p ": " passed[p] " passed"
    if (skipped[p]) s = s ", " skipped[p] " skipped"
    if (failed[p]) s = s ", " failed[p] " FAILED"
    return s
  }
  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ +Test +#/, "", line)
    number = line + 0
    sub(/^[0-9]+: /, "", line)
    sub(/ +[0-9.]+ sec$/, "", line)
    # The result has no "." of its own; the name (a parameter shown in it included) ends
    # before the dots that pad it.
    result = line
    sub(/.*\./, "", result)
    sub(/^ *(\*\*\*)?/, "", result)
    name = substr(line, 1, length(line) - length(result))
    sub(/ *(\*\*\*)?$/, "", name)
    sub(/ *\.+$/, "", name)
    program = name
    sub(/\..*/, "", program)
    if (!(program in first) || number < first[program]) first[program] = number
    passed[program] += 0
    printing = 0
    if (result ~ /^Passed/) passed[program]++
    else if (result ~ /^(Skipped|Disabled)/) skipped[program]++
    else {
      failed[program]++
      total_failed++
      printing = 1
      print "=== " name ": " result >failures
    }
    total++
    next
  }
  /^ +Start +[0-9]+: / || /^[0-9]+% tests passed/ { printing = 0; next }
  printing { print >failures }
  END {
    for (p in first) printf "%d\t%s\n", first[p], counts(p)
    printf "%d\t%d %d\n", 2147483647, total, total_failed
  }
' "$log" | sort -n | cut -f2-)

totals=$(tail -n 1 <<<"$summary")
read -r total total_failed <<<"$totals"
sed '$d' <<<"$summary"
cat "$failures"
if [ "$total" -eq 0 ] || { [ "$status" -ne 0 ] && [ "$total_failed" -eq 0 ]; }; then
  # ctest itself failed (no tests, a broken preset): its own words.
  tail -n 20 "$log" >&2
fi
if [ "$status" -eq 0 ] && [ "$total" -gt 0 ]; then
  echo "$total tests, none failed (details: $log)"
else
  [ "$status" -ne 0 ] || status=1
  echo "FAILED: $total_failed of $total tests (details: $log)"
fi
exit "$status"
