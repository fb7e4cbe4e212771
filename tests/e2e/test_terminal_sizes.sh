#!/usr/bin/env bash
# The form works in the terminals operators open: 80 x 24 (a view of the 80 x 25 screen that
# follows the calculator to the bottom), 120 x 40 (clicks hit the fields where they are
# shown), and a resize with a pop-up open loses nothing. A smaller terminal says so in the
# operator's language until it is enlarged.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# 1. 80 x 24: Alt+X opens the calculator at the bottom of the screen, its result is typed
#    into the first field, and F10 saves it.
e2e_make_suite settings CAT
E2E_ROWS=24 e2e_start
e2e_wait_form
[[ "$(e2e_format '#{pane_height}')" == 24 ]] || e2e_fail "the pane is not 24 rows high"
e2e_wait_format '#{cursor_y}' 4 5 # the first field, screen row 5, shown on row 5
top_row="$(e2e_row 1)"
e2e_keys M-x
e2e_wait_for "└────────────────────────┘" 5
# The terminal shows rows 2-25: the calculator's bottom line is on its last row.
e2e_expect_row 24 "└────────────────────────┘"
[[ "$(e2e_row 1)" != "$top_row" ]] || e2e_fail "the view did not move down"
e2e_expect_row 1 "SECCIÓ 0"
e2e_type "200+10%="
e2e_wait_for "│                   220  │" 5
e2e_type "f"
e2e_wait_gone "└────────────────────────┘" 5
e2e_wait_for " Nom de l'impost .. 22000" 5
[[ "$(e2e_row 1)" == "$top_row" ]] || e2e_fail "the view did not come back up"
e2e_keys Enter
e2e_keys F10
e2e_finish 0
grep -q $'^Nom=22000   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "the calculator's value was not saved"
tmux -L "$E2E_SOCKET" kill-server

# 2. 120 x 40: the screen at the top left; a click on "IVA honoraris" moves there, a click
#    in the margin does nothing.
e2e_make_suite settings CAT
E2E_COLUMNS=120 E2E_ROWS=40 e2e_start
e2e_wait_form
e2e_click 9 100
e2e_click 9 3
e2e_wait_format '#{cursor_y},#{cursor_x}' "8,20" 5
e2e_type "5"
e2e_keys Enter
e2e_wait_for " IVA honoraris .... 56,00 %" 5
e2e_keys F10
e2e_finish 0
grep -q $'^Honoraris=56   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "clicked field not saved"
tmux -L "$E2E_SOCKET" kill-server

# 3. 80 x 25 -> 80 x 24 -> 80 x 25 with the calculator open: redrawn at once each time, the
#    calculator and the form whole afterwards.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
e2e_keys M-x
e2e_wait_for "└────────────────────────┘" 5
e2e_type "12"
e2e_wait_for "│                    12  │" 5
before="$(e2e_screen)"
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x 80 -y 24
e2e_wait_format '#{pane_height}' 24 5
for ((i = 0; i < 100; i++)); do
  [[ "$(e2e_row 24)" == *"└────────────────────────┘"* ]] && break
  sleep 0.05
done
e2e_expect_row 24 "└────────────────────────┘"
e2e_expect_row 23 "│                    12  │"
[[ "$(e2e_row 1)" == "$(sed -n 2p <<<"$before")" ]] || e2e_fail "row 1 does not show screen row 2"
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_format '#{pane_height}' 25 5
for ((i = 0; i < 100; i++)); do
  [[ "$(e2e_screen)" == "$before" ]] && break
  sleep 0.05
done
[[ "$(e2e_screen)" == "$before" ]] || e2e_fail "the screen differs after resizing back"
e2e_type "f"
e2e_wait_gone "└────────────────────────┘" 5
e2e_wait_for " Nom de l'impost .. 1200" 5
e2e_keys Escape
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "left with Esc"
tmux -L "$E2E_SOCKET" kill-server

# 4. 60 x 20 in Spanish: the size needed, in Spanish, wrapped to the terminal's width; once
#    enlarged, the form.
e2e_make_suite settings SPA
E2E_COLUMNS=60 E2E_ROWS=20 e2e_start
expected="Este programa necesita un terminal de al menos 80 x 24 (ahora es de 60 x 20). Amplíelo, por favor."
shown() { e2e_screen | sed 's/ *$//' | grep -v '^$' | paste -sd' '; }
e2e_wait_equal shown "$expected" 5
e2e_screen | e2e_expect_no_english "the terminal too small"
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_form
e2e_keys Escape
e2e_finish 0
echo "PASS"
