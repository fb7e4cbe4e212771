#!/usr/bin/env bash
# A form file that ends early loads what it has: a browse count of 1 with no browse record
# runs the form as usual. A file cut inside form 1, before the sixteen settings fields,
# stops the program with a message naming the file and exit status 1.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT
form="$E2E_ROOT/FORMS/ZENTARIO.QFM"
[[ "$(tail -n1 "$form")" == $'0\r' ]] || e2e_fail "the fixture's form file does not end with its browse count"

# 1. A browse count of 1 and nothing after it.
sed -i '$ s/^0\r$/1\r/' "$form"
[[ "$(tail -n1 "$form")" == $'1\r' ]] || e2e_fail "browse count not changed"
e2e_start
e2e_wait_form
e2e_expect_row 7 " IVA locals ....... 16,00 %        7,00 %"
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "browse count without records"
e2e_stop

# 2. Cut after the tenth field of form 1: the settings cannot be shown.
line="$(grep -n '^7,35,' "$form" | head -n1 | cut -d: -f1)" # section 1's second field
[[ -n "$line" ]] || e2e_fail "no field at row 7, column 35 in the fixture"
head -n "$line" "$form" >"$form.cut" && mv "$form.cut" "$form"
e2e_start
e2e_finish 1
e2e_wait_for_joined "zentario: El fitxer de formularis ${E2E_ROOT}FORMS/ZENTARIO.QFM no té el formulari 1 amb els 16 camps de la configuració." 5
e2e_expect_vorn_untouched "form cut short"
echo "PASS"
