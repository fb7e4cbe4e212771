#!/usr/bin/env bash
# A percentage that is not a number, or that its field cannot show (100 and above), is
# refused: the operator stays in the field with the typed text; once corrected it is stored
# and saved. The calculator's result arrives in a percentage field as the rate itself.
source "$(dirname "$0")/lib.sh"
e2e_open_form "$1"

e2e_keys Enter                # to "IVA locals"
e2e_type "1x"
e2e_keys Enter                # refused
sleep 0.3
e2e_expect_row 7 " IVA locals ....... 1x   "
[[ "$(e2e_format '#{cursor_y}')" == 6 ]] || e2e_fail "the cursor left the refused field"
e2e_keys Down                 # refused again: still there
sleep 0.3
[[ "$(e2e_format '#{cursor_y}')" == 6 ]] || e2e_fail "Down left the refused field"
e2e_expect_row 8 " IVA habitatges ...  0,00 %"

for rate in 100 1250; do
  e2e_keys C-y                # clears the text
  e2e_type "$rate"
  e2e_keys Enter              # refused: the field cannot show it
  sleep 0.3
  e2e_expect_row 7 " IVA locals ....... $rate"
  [[ "$(e2e_format '#{cursor_y}')" == 6 ]] || e2e_fail "$rate was taken"
done

# 10 + 2.5 on the calculator, "F": the field gets 12.5 (not 1250 hundredths).
e2e_keys C-y
e2e_keys M-x
e2e_wait_for "└────────────────────────┘" 5
e2e_type "10+2.5="
e2e_wait_for "│                  12,5  │" 5
e2e_type "f"
e2e_wait_gone "└────────────────────────┘" 5
e2e_keys Enter
e2e_wait_for " IVA locals ....... 12,50 %" 5
e2e_keys F10
e2e_finish 0
grep -q $'^Locals=12.5 \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "the calculator's rate not saved"
echo "PASS"
