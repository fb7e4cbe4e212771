#!/usr/bin/env bash
# The suite's folders as administrators write them. KYBROOT, KYBTMP and KYBEXE without their
# final "/", or KYBROOT with "\" throughout: the session's title shows (Sessio.ini was found)
# and an edit is saved in the suite's Vorn.ini. KYBROOT unset, naming a folder that does not
# exist, or one without the form: exit status 1, and a message that names KYBROOT, the
# folder looked in and the form file, with the settings untouched.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_suite settings CAT
root="${E2E_ROOT%/}"
session="${E2E_TMP%/}"
started_in="$(cd "$E2E_DIR" && pwd -P)" # the program starts there (e2e_start)
mkdir "$E2E_DIR/empty"
form="FORMS/ZENTARIO.QFM"

# Folders the program runs with: KYBROOT | KYBTMP | the rate typed into "IVA locals".
runs=(
  "$root|$session|21"
  "${root//\//\\}|$session/|22"
)
for run in "${runs[@]}"; do
  IFS='|' read -r kybroot kybtmp rate <<<"$run"
  E2E_ROOT="$kybroot" E2E_TMP="$kybtmp" e2e_start
  e2e_wait_form # the title comes from KYBTMP's Sessio.ini, the values from KYBROOT's Vorn.ini
  e2e_keys Enter
  e2e_type "$rate"
  e2e_keys F10
  e2e_finish 0
  grep -q "^Locals=$rate " "$root/Vorn.ini" || e2e_fail "KYBROOT=$kybroot: $rate not saved in the suite"
  e2e_stop
done

# Folders the program refuses: what is before the program | the message (Catalan).
refusals=(
  "env -u KYBROOT|KYBROOT no està definida: el fitxer de formularis $form s'ha buscat a la carpeta on s'ha engegat el programa, $started_in, i no hi és. KYBROOT ha d'indicar la carpeta de la suite."
  "KYBROOT=$E2E_DIR/no-suite|La carpeta $E2E_DIR/no-suite que indica KYBROOT no existeix: s'hi busca el fitxer de formularis $form."
  "KYBROOT=$E2E_DIR/empty|El fitxer de formularis $form no és a $E2E_DIR/empty, la carpeta de la suite que indica KYBROOT."
)
E2E_VORN_STAMP="$(e2e_vorn_stamp)"
for refusal in "${refusals[@]}"; do
  IFS='|' read -r before message <<<"$refusal"
  E2E_ENV="$before" e2e_start
  e2e_finish 1
  e2e_wait_for_joined "zentario: $message" 5
  e2e_stop
done
e2e_expect_vorn_untouched "refused suite folders"
echo "PASS"
