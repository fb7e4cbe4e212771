#!/usr/bin/env bash
# Under Windows (WINDIR set) F1 hands the help document to the suite's launcher PELVAN
# through the command interpreter. With a Unix shell (COMSPEC unset: /bin/sh, or bash) the
# launcher gets the document as one argument with "/", whatever the option's name holds;
# the program waits for it and the form is back afterwards.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT

# A fake launcher: writes each argument in brackets and the folder it runs in.
mkdir -p "$E2E_DIR/bin"
cat >"$E2E_DIR/bin/PELVAN" <<SCRIPT
#!/bin/sh
{ for a in "\$@"; do printf '[%s]\n' "\$a"; done; pwd; } >'$E2E_DIR/args'
SCRIPT
chmod +x "$E2E_DIR/bin/PELVAN"

# launch MENU_NAME COMSPEC EXPECTED_ARGUMENT
launch() {
  sed -i "s/^NomMenu=.*/NomMenu=$1\r/" "$E2E_TMP/Sessio.ini"
  rm -f "$E2E_DIR/args"
  E2E_ENV="WINDIR='C:\\WINDOWS' PATH='$E2E_DIR/bin':/usr/bin:/bin"
  [[ -n "$2" ]] && E2E_ENV+=" COMSPEC='$2'"
  e2e_start
  e2e_wait_form
  e2e_keys F1
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$E2E_DIR/args" ]] && break
    sleep 0.05
  done
  [[ -s "$E2E_DIR/args" ]] || e2e_fail "the launcher did not run for '$1'"
  local expected
  expected="$(printf '[%s]\n%s' "$3" "${E2E_ROOT%/}")"
  [[ "$(cat "$E2E_DIR/args")" == "$expected" ]] ||
    e2e_fail "launcher got '$(cat "$E2E_DIR/args")', expected '$expected'"
  e2e_wait_form # the form is back
  e2e_keys Escape
  e2e_finish 0
  e2e_expect_vorn_untouched "help launcher"
  e2e_stop
}

launch "IVARET" "" "AJUDA/IVARET.HTM"
launch "IVA RET's \$(x)" "/bin/bash" "AJUDA/IVA RET's \$(x).HTM"
echo "PASS"
