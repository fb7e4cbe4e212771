#!/usr/bin/env bash
# Settings files as Linux keeps them, and other programs at work on Vorn.ini meanwhile:
# 1. INI files of LF lines are read (the title, the section 1 values) and Vorn.ini stays
#    LF-only when saved: the same bytes as the CR LF golden file, without the CRs.
# 2. A setting another program changes while the form is open keeps its value; the
#    operator's change is saved.
# 3. A save waits while another program holds the settings file's lock, then saves.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

edit_and_save() {
  e2e_keys Enter             # to "IVA locals"
  e2e_type "21"
  e2e_keys Enter
  e2e_wait_for " IVA locals ....... 21,00 %" 5
}

# 1. LF lines.
e2e_make_suite settings CAT
sed -i 's/\r$//' "$E2E_ROOT/Vorn.ini" "$E2E_TMP/Sessio.ini" "$E2E_TMP/VornTerm.ini"
e2e_start
e2e_wait_form            # the title comes from the LF Sessio.ini
e2e_wait_for "IGIC" 5         # section 1 from the LF Vorn.ini, not blank
edit_and_save
e2e_keys Down Down Down Down Down Down
e2e_type "IPSI"
e2e_keys Enter
e2e_wait_for "IPSI" 5
e2e_keys F10
e2e_finish 0
! grep -q $'\r' "$E2E_ROOT/Vorn.ini" || e2e_fail "CR written into an LF file"
cmp "$E2E_ROOT/Vorn.ini" <(tr -d '\r' <"$E2E_FIXTURES/settings/expected_save.ini") \
  || e2e_fail "LF save differs: $(od -c "$E2E_ROOT/Vorn.ini" | head -20)"
[[ -z "$(find "$E2E_ROOT" -maxdepth 1 -name '*.tmp')" ]] || e2e_fail "temporary file left"
e2e_stop

# 2. Another program changes [Iva1] Locals and adds a section while the form is open.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
sed -i 's/^Locals=7\r$/Locals=8 ; altre programa\r/' "$E2E_ROOT/Vorn.ini"
printf '[Altre]\r\nClau=1\r\n' >>"$E2E_ROOT/Vorn.ini"
edit_and_save
e2e_keys F10
e2e_finish 0
grep -q $'^Locals=8 ; altre programa\r$' "$E2E_ROOT/Vorn.ini" \
  || e2e_fail "the other program's setting was overwritten: $(tr '\r' '~' <"$E2E_ROOT/Vorn.ini")"
grep -q $'^Locals=21   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "the operator's change was not saved"
grep -q $'^\[Altre\]\r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "the other program's section was lost"
e2e_stop

# 3. flock(1) holds the settings file's lock for a second while F10 is pressed.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
edit_and_save
flock "$E2E_ROOT/Vorn.ini" sleep 1.5 &
holder=$!
sleep 0.3
e2e_keys F10
sleep 0.6
[[ ! -s "$E2E_DIR/status" ]] || e2e_fail "the save did not wait for the lock"
grep -q $'^Locals=21' "$E2E_ROOT/Vorn.ini" && e2e_fail "written while another program held the lock"
wait "$holder"
e2e_finish 0
grep -q $'^Locals=21   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "not saved after the lock was released"
echo "PASS"
