#!/usr/bin/env bash
# A save that cannot be done leaves Vorn.ini as it was, says why in the operator's language
# and ends with status 1, the terminal restored: a file the operator may not write (said
# at once, when the form opens), an immutable file (root may not write it either), a
# file-size limit. Pipe and file-size signals do not end the program; other signals end it
# with the terminal restored.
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
  e2e_wait_for "21,00 %" 5
  e2e_keys F10
}

# expect_refused MESSAGE: the program ended with status 1 and MESSAGE after "zentario: ",
# in no English, Vorn.ini untouched, the shell working.
expect_refused() {
  e2e_finish 1
  e2e_wait_format '#{alternate_on}' 0 5
  e2e_wait_for_joined "zentario: $1" 5
  e2e_screen_joined | grep -F "zentario: " | e2e_expect_no_english "the refused save"
  e2e_expect_vorn_untouched "$1"
  e2e_shell_sane
}

# expect_warning MESSAGE: the box over the form says MESSAGE, in no English; a key takes it
# away and nothing else (Esc on the first field would leave), and the form is there.
expect_warning() {
  e2e_wait_for "PROVES IVA" 10
  e2e_wait_equal e2e_box_text "$1" 5
  e2e_screen | e2e_expect_no_english "the warning when the form opens"
  e2e_keys Escape
  e2e_wait_gone "│" 5
  e2e_wait_form
}

# 1. Read-only Vorn.ini in a folder the operator may write, in Spanish. Root may write any
#    file, so as root the program runs as the unprivileged user 65534.
e2e_make_suite settings SPA
chmod 0444 "$E2E_ROOT/Vorn.ini"
if [[ "$(id -u)" == 0 ]]; then
  chmod 0755 "$E2E_DIR"
  chmod -R a+rwX "$E2E_ROOT" "$E2E_TMP"
  chmod 0444 "$E2E_ROOT/Vorn.ini"
  wrap "exec setpriv --reuid=65534 --regid=65534 --clear-groups -- $(printf %q "$program") \"\$@\""
fi
E2E_VORN_STAMP="$(e2e_vorn_stamp)"
e2e_start
expect_warning "Los cambios no se podrán guardar: el fichero ${E2E_ROOT}Vorn.ini no se puede modificar (permiso denegado). Puede consultar los valores. Pulse una tecla para continuar."
edit_and_save
expect_refused "No se puede escribir el fichero ${E2E_ROOT}Vorn.ini: permiso denegado."
e2e_stop
E2E_BIN="$program"

# 2. An immutable Vorn.ini, which root may not write either, in Galician. Where the file
#    system keeps no such flag, a read-only bind mount of the file in a mount namespace of
#    its own stands in for it (the system then says read-only file system).
e2e_make_suite settings GLG
vorn="$E2E_ROOT/Vorn.ini"
trap 'chattr -i "$vorn" 2>/dev/null; e2e_cleanup' EXIT
reason=""
if chattr +i "$vorn" 2>/dev/null; then
  reason="operación non permitida"
else
  namespace="unshare -m"
  [[ "$(id -u)" == 0 ]] || namespace="unshare -rm"
  if $namespace true 2>/dev/null; then
    printf '#!/bin/bash\nexec %s bash -c %q -- "$@"\n' "$namespace" \
      "mount --bind $(printf %q "$vorn") $(printf %q "$vorn") && mount -o remount,ro,bind $(printf %q "$vorn") && exec $(printf %q "$program") \"\$@\"" \
      >"$E2E_DIR/wrapper.sh"
    chmod 755 "$E2E_DIR/wrapper.sh"
    E2E_BIN="$E2E_DIR/wrapper.sh"
    reason="sistema de ficheiros só de lectura"
  fi
fi
if [[ -z "$reason" ]]; then
  echo "SKIP: immutable Vorn.ini: neither chattr +i nor a read-only bind mount works here"
else
  e2e_start
  expect_warning "Os cambios non se poderán gardar: o ficheiro ${E2E_ROOT}Vorn.ini non se pode modificar ($reason). Pode consultar os valores. Prema unha tecla para continuar."
  edit_and_save
  expect_refused "Non se pode escribir o ficheiro ${E2E_ROOT}Vorn.ini: $reason."
  e2e_stop
  chattr -i "$vorn" 2>/dev/null || true
fi
E2E_BIN="$program"

# 3. A file-size limit smaller than the new Vorn.ini (a full disk looks the same): nothing
#    foretells it, so there is no warning.
e2e_make_suite settings CAT
for _ in $(seq 400); do printf '; comentari per fer el fitxer gran\r\n'; done >>"$E2E_ROOT/Vorn.ini"
E2E_VORN_STAMP="$(e2e_vorn_stamp)"
wrap "ulimit -f 8"
e2e_start
e2e_wait_form
edit_and_save
expect_refused "No es pot escriure el fitxer ${E2E_ROOT}Vorn.ini: fitxer massa gran."
e2e_stop
E2E_BIN="$program"

# 4. SIGPIPE and SIGXFSZ are ignored: the program goes on and saves.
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

# 5. Signals whose default ends a program end it with the terminal restored.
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
