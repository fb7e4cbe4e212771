#!/usr/bin/env bash
# A save while another program holds Vorn.ini's lock:
# 1. after half a second a box says, in the operator's language, that another program is
#    saving the file and for how many seconds the program has waited, counting up; once the
#    lock is free the save is done.
# 2. TERM while the save waits ends the program at once, the file untouched and the
#    terminal restored.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# hold_lock SECONDS: another program takes Vorn.ini's lock and holds it for SECONDS (HOLDER
# is its pid; the lock ends with it).
hold_lock() {
  (exec 9<"$E2E_ROOT/Vorn.ini" && flock 9 && exec sleep "$1") &
  HOLDER=$!
  local i
  for ((i = 0; i < 100; i++)); do
    flock -n "$E2E_ROOT/Vorn.ini" true || return 0
    sleep 0.05
  done
  e2e_fail "the other program did not take the lock"
}

edit_and_save() {
  e2e_keys Enter # to "IVA locals"
  e2e_type "21"
  e2e_keys Enter
  e2e_wait_for " IVA locals ....... 21,00 %" 5
  e2e_keys F10
}

# 1. The wait shown, its seconds counting, then the save.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
hold_lock 3
edit_and_save
E2E_SCREEN=e2e_box_text e2e_wait_for "Un altre programa està desant el fitxer ${E2E_ROOT}Vorn.ini. Fa 1 s que s'espera que acabi." 3
e2e_box_text | e2e_expect_no_english "the wait for another program's save"
E2E_SCREEN=e2e_box_text e2e_wait_for "Fa 2 s que s'espera" 3
e2e_expect_vorn_untouched "while another program held the lock"
wait "$HOLDER"
e2e_finish 0
grep -q $'^Locals=21   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "not saved after the lock was freed"
e2e_expect_restored
e2e_stop

# 2. TERM during the wait.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
hold_lock 60
edit_and_save
E2E_SCREEN=e2e_box_text e2e_wait_for "Fa 1 s" 3
kill -TERM "$(e2e_pid)"
e2e_wait_exit 2 # at once, not when the wait ends
[[ "$E2E_STATUS" == 143 ]] || e2e_fail "status after SIGTERM is $E2E_STATUS, not 143"
e2e_expect_vorn_untouched "TERM while the save waited for the lock"
e2e_expect_restored
kill "$HOLDER"
wait "$HOLDER" 2>/dev/null
echo "PASS"
