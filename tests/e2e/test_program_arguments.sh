#!/usr/bin/env bash
# The program reads no arguments: --help and --version answer and end; any other argument
# (a menu passing its option's name, "zentario IVARET") is ignored and the program runs.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

help="$("$E2E_BIN" --help)" || e2e_fail "--help ended with $?"
grep -q "^Usage: zentario \[--help | --version\]" <<<"$help" || e2e_fail "no usage line: $help"
grep -q "any other" <<<"$help" && grep -q "argument (a menu may pass its option's name) is ignored" <<<"$help" ||
  e2e_fail "--help does not say other arguments are ignored"
grep -q "KYBCALC.TMP" <<<"$help" && grep -q "~/.local/state/zentario" <<<"$help" ||
  e2e_fail "--help does not say where the calculator's tape is kept"
[[ "$("$E2E_BIN" --version)" == "zentario "* ]] || e2e_fail "--version"
[[ "$("$E2E_BIN" IVARET --version)" == "zentario "* ]] || e2e_fail "--version after another argument"
"$E2E_BIN" --help >/dev/full 2>/dev/null && e2e_fail "a --help that cannot be written ends with 0"

e2e_make_suite settings CAT
for args in "IVARET" "IVARET --bogus 'two words'"; do
  e2e_start "$args"
  e2e_wait_form
  e2e_keys Escape
  e2e_finish 0
  e2e_expect_vorn_untouched "run with arguments $args"
  e2e_stop
done
echo "PASS"
