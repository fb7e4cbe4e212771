#!/usr/bin/env bash
# Over ssh (SSH_CONNECTION set, ESCDELAY not) a lone Esc waits 100 ms for the rest of a key:
# Esc and "x" 60 ms apart are Alt+X, which opens the calculator. On a local terminal the
# same two keys are Esc (back to the first field) and the letter x typed there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
E2E_ESCDELAY=""

# Esc, then x 60 ms later, sent by the tmux server itself so that no start-up of a client
# comes between them.
esc_then_x() {
  tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" Escape \; run-shell "sleep 0.06" \; \
    send-keys -t "$E2E_SESSION" x
}

# 1. Over ssh: Alt+X.
e2e_make_suite settings CAT
E2E_ENV="SSH_CONNECTION='10.0.0.2 50022 10.0.0.1 22'" e2e_start
e2e_wait_form
e2e_keys Enter # to the second field, where Esc alone would go back to the first
esc_then_x
e2e_wait_for "└────────────────────────┘" 5
e2e_keys Escape # closes the calculator
e2e_wait_gone "└────────────────────────┘" 5
e2e_expect_row 5 " Nom de l'impost .. IVA "
e2e_keys Escape
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "Alt+X over ssh"
e2e_stop

# 2. Locally: Esc, then x typed into the first field.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
e2e_keys Enter
esc_then_x
e2e_wait_for " Nom de l'impost .. xVA " 5
e2e_keys Escape
e2e_keys Escape
e2e_finish 0
e2e_expect_vorn_untouched "Esc and x locally"
echo "PASS"
