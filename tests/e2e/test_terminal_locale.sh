#!/usr/bin/env bash
# Under LANG=C the program writes ASCII only (accents dropped, lines drawn with the
# terminal's line-drawing set) and works as ever: a UTF-8 "é" typed from a UTF-8 terminal
# is one character, kept as code page 850 in Vorn.ini.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT
E2E_PIPE_FILE="$E2E_DIR/output.bin" E2E_ENV="LANG=C LC_ALL= LC_CTYPE=" e2e_start
e2e_wait_form
e2e_wait_for "SECCIO 0      SECCIO 1" 5
e2e_wait_for " Retencio honoraris" 5

# The calculator's frame is drawn with the line-drawing set (capture-pane shows such cells
# as the set's letters, marked by SO with -e) and its result is typed.
e2e_keys M-x
e2e_wait_for "x                     0  x" 5
frame=$'\x0elqqqqqqqqqqqqqqqqqqqqqqqqk'
tmux -L "$E2E_SOCKET" capture-pane -e -p -t "$E2E_SESSION" | grep -qF "$frame" ||
  e2e_fail "the calculator's frame is not in the line-drawing set"
e2e_type "7="
e2e_wait_for "x                     7  x" 5
e2e_type "f"
e2e_wait_gone "x                     7  x" 5
e2e_wait_for " Nom de l'impost .. 700" 5
e2e_keys Home
e2e_type "Sé"
e2e_wait_for " Nom de l'impost .. Se0" 5
e2e_keys Enter
e2e_keys F10
e2e_finish 0
grep -q $'^Nom=S\x820     \r$' "$E2E_ROOT/Vorn.ini" ||
  e2e_fail "the typed é was not kept as code page 850: $(grep -a '^Nom=' "$E2E_ROOT/Vorn.ini" | od -c | head -3)"

[[ -s "$E2E_DIR/output.bin" ]] || e2e_fail "nothing was captured from the pane"
high="$(LC_ALL=C tr -d '\000-\177' <"$E2E_DIR/output.bin" | wc -c)"
[[ "$high" == 0 ]] || e2e_fail "$high bytes above 127 in the program's output"
# The frame went out as DEC line drawing: shifted in with SO, back with SI.
grep -q $'\x0e' "$E2E_DIR/output.bin" || e2e_fail "no line drawing was shifted in"
echo "PASS"
