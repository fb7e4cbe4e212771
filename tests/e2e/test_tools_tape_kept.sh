#!/usr/bin/env bash
# Without [Terminal] Dir, TERM (here tmux-256color) names no folder: the calculator's tape
# is kept in the operator's state folder (~/.local/state/zentario, made for the operator
# alone) and is there again in the next run.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT
grep -q '^\[Terminal\]' "$E2E_TMP/Sessio.ini" && e2e_fail "the fixture names a terminal folder"
state="$E2E_DIR/.local/state/zentario" # e2e_start's HOME is $E2E_DIR

# First run: 123 + on the tape, then Esc closes the calculator and the form.
e2e_start
e2e_wait_form
e2e_keys M-x
e2e_wait_for "└────────────────────────┘" 5
e2e_type "123+"
e2e_wait_for "│                   123 +│" 5
e2e_keys Escape
e2e_wait_gone "└────────────────────────┘" 5
e2e_keys Escape
e2e_finish 0
e2e_stop
[[ -f "$state/KYBCALC.TMP" ]] || e2e_fail "no tape in $state"
for folder in "$E2E_DIR/.local" "$E2E_DIR/.local/state" "$state"; do
  [[ "$(stat -c %a "$folder")" == 700 ]] || e2e_fail "$folder has mode $(stat -c %a "$folder")"
done

# Second run: the tape is back.
e2e_start
e2e_wait_form
e2e_keys M-x
e2e_wait_for "│                   123 +│" 5
e2e_keys Escape
e2e_wait_gone "└────────────────────────┘" 5
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "calculator only"
echo "PASS"
