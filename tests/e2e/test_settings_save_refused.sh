#!/usr/bin/env bash
# A save that cannot be done leaves Vorn.ini as it was, says why and ends with status 1,
# the terminal restored: a file the operator may not write, a file-size limit. Pipe and
# file-size signals do not end the program; other signals end it with the terminal
# restored.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
program="$E2E_BIN"

# Runs the program through a wrapper script: E2E_BIN becomes the script, whose lines
# come before the program is started.
wrap() {
  printf '#!/bin/bash\n%s\nexec %q "$@"\n' "$1" "$program" >"$E2E_DIR/wrapper.sh"
  chmod 755 "$E2E_DIR/wrapper.sh"
  E2E_BIN="$E2E_DIR/wrapper.sh"
}

edit_and_save() {
  e2e_keys Enter
  e2e_type "21"
  e2e_keys Enter
  e2e_wait_for " IVA locals ....... 21,00 %" 5
  e2e_keys F10
}

# The pane's text with its rows joined: a message longer than a row is wrapped.
joined_screen() { e2e_screen | tr -d '\n'; }

expect_refused() {
  e2e_finish 1
  e2e_wait_format '#{alternate_on}' 0 5
  local message="zentario: The file ${E2E_ROOT}Vorn.ini cannot be written: $1." i
  for ((i = 0; i < 100; i++)); do
    [[ "$(joined_screen)" == *"$message"* ]] && break
    sleep 0.05
  done
  [[ "$(joined_screen)" == *"$message"* ]] || e2e_fail "no message '$message'"
  e2e_expect_vorn_untouched "$1"
  e2e_shell_sane
}

# 1. Read-only Vorn.ini in a folder the operator may write. Root may write any file, so
#    as root the program runs as the unprivileged user 65534.
e2e_make_suite settings CAT
chmod 0444 "$E2E_ROOT/Vorn.ini"
if [[ "$(id -u)" == 0 ]]; then
  chmod 0755 "$E2E_DIR"
  chmod -R a+rwX "$E2E_ROOT" "$E2E_TMP"
  chmod 0444 "$E2E_ROOT/Vorn.ini"
  wrap "exec setpriv --reuid=65534 --regid=65534 --clear-groups -- $(printf %q "$program") \"\$@\""
fi
E2E_VORN_STAMP="$(e2e_vorn_stamp)"
e2e_start
e2e_wait_form
edit_and_save
expect_refused "Permission denied"
e2e_stop
E2E_BIN="$program"

# 2. A file-size limit smaller than the new Vorn.ini (a full disk looks the same).
e2e_make_suite settings CAT
for _ in $(seq 400); do printf '; comentari per fer el fitxer gran\r\n'; done >>"$E2E_ROOT/Vorn.ini"
E2E_VORN_STAMP="$(e2e_vorn_stamp)"
wrap "ulimit -f 8"
e2e_start
e2e_wait_form
edit_and_save
expect_refused "File too large"
e2e_stop
E2E_BIN="$program"

# 3. SIGPIPE and SIGXFSZ are ignored: the program goes on and saves.
e2e_make_suite settings CAT
e2e_start
e2e_wait_form
pid="$(e2e_pid)"
[[ -n "$pid" ]] || e2e_fail "program not running"
kill -PIPE "$pid"
kill -XFSZ "$pid"
sleep 0.3
[[ ! -s "$E2E_DIR/status" ]] || e2e_fail "a pipe or file-size signal ended the program"
edit_and_save
e2e_finish 0
grep -q $'^Locals=21   \r$' "$E2E_ROOT/Vorn.ini" || e2e_fail "not saved"
e2e_stop

# 4. Signals whose default ends a program end it with the terminal restored.
for sig in USR1 ALRM; do
  e2e_make_suite settings CAT
  e2e_start
  e2e_wait_form
  e2e_signal_ends "$sig"
  e2e_expect_restored
  e2e_expect_vorn_untouched "SIG$sig"
  e2e_stop
done
echo "PASS"
