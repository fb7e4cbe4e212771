#!/usr/bin/env bash
# The README's record file example works as written: its commands, run from the checkout
# with the record file tool built beside the program, print the output the README shows.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

tool="$(dirname "$E2E_BIN")/zentario-records"
[[ -x "$tool" ]] || e2e_fail "no record file tool beside the program: $tool"
readme="${ZT_SOURCE_DIR:?}/README.md"

# The first fenced block after the marker holds the commands, the next one their output.
blocks="$(awk '/<!-- records example/ { on = 1; next }
  on && /^```/ { if (inside) { inside = 0; n++; if (n == 2) exit; print "@@"; next } inside = 1; next }
  on && inside { print }' "$readme")"
commands="${blocks%%@@*}"
expected="${blocks#*@@}"
expected="${expected#$'\n'}"
[[ -n "$commands" && -n "$expected" ]] || e2e_fail "no example in the README"
commands="${commands//\$PWD\/build\/release\/zentario-records/$tool}"

actual="$(cd "$ZT_SOURCE_DIR" && TMPDIR="$E2E_DIR" bash -e -c "$commands" 2>&1)" ||
  e2e_fail "the example failed: $actual"
[[ "$actual" == "${expected%$'\n'}" ]] ||
  e2e_fail "the example printed something else:"$'\n'"$actual"$'\n'"--- the README shows ---"$'\n'"$expected"
echo "PASS"
