#!/usr/bin/env bash
# In tmux, an xterm with its default Alt types Alt+X as "ø" and Alt+C as "ã" (tmux does not
# pass the program's switch to Esc prefixes on): those letters open the pop-ups. With
# ZENTARIO_ALT8=off they are letters again.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_make_suite settings CAT
e2e_start # TERM=tmux-256color in the pane
e2e_wait_form
e2e_type "ø"
e2e_wait_for "└────────────────────────┘" 5
e2e_keys Escape
e2e_wait_gone "└────────────────────────┘" 5
e2e_type "ã"
e2e_wait_for "DL DT DC DJ DV DS DG" 5
e2e_keys Escape
e2e_wait_gone "DL DT DC DJ DV DS DG" 5
e2e_type "Å" # Alt+Shift+e: Alt+E types the euro sign
e2e_wait_for " Nom de l'impost .. €VA" 5
e2e_keys Escape
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "left with Esc"
tmux -L "$E2E_SOCKET" kill-server

e2e_make_suite settings CAT
E2E_ENV="ZENTARIO_ALT8=off" e2e_start
e2e_wait_form
e2e_type "øã"
e2e_wait_for " Nom de l'impost .. øãA" 5
e2e_keys Escape
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "left with Esc"
echo "PASS"
