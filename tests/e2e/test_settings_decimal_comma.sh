#!/usr/bin/env bash
# The operator's decimal character is "," (DecCaracter): a rate typed "7,5" is taken, shown
# as "7,50 %" and saved as 7.5, as the suite's other programs read it; "." works as well.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT
grep -q $'^DecCaracter=,\r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "the fixture's decimal character is not ','"
e2e_start
e2e_wait_form

e2e_keys Enter # to "IVA locals" of section 0
e2e_type "7,5  "
e2e_keys Enter
e2e_wait_for " IVA locals .......  7,50 %" 5
# now on "IVA habitatges"
e2e_type "2.25 "
e2e_keys Enter
e2e_wait_for " IVA habitatges ...  2,25 %" 5
e2e_keys F10
e2e_finish 0
ini="$(cat "$E2E_ROOT/Vorn.ini")"
grep -q $'^Locals=7\\.5 *\r$' <<<"$ini" || e2e_fail "7,5 not saved as 7.5: $ini"
grep -q $'^Vivendes=2\\.25 *\r$' <<<"$ini" || e2e_fail "2.25 not saved: $ini"
grep -q '7,5' <<<"$ini" && e2e_fail "a decimal comma was saved: $ini"
echo "PASS"
