#!/bin/sh
# Starts zentario on an office's suite, as the suite's menu does. Install it as a command,
#   install -m 755 /usr/share/doc/zentario/examples/zentario-launcher.sh /usr/local/bin/zentario-launcher
# then start it from the suite's menu or at the end of an operator's ~/.profile:
#   SUITE=/srv/suite exec zentario-launcher
set -eu

# The suite root (KYBROOT): the folder that holds FORMS/ZENTARIO.QFM and Vorn.ini.
SUITE=${SUITE:-/srv/suite}
if [ ! -d "$SUITE" ]; then
  echo "zentario-launcher: the suite folder $SUITE does not exist (set SUITE)" >&2
  exit 1
fi

# A session folder of the operator's own (KYBTMP): the program keeps WinPush.tmp and
# Browse.tmp there, so two operators must never share one.
session=${XDG_RUNTIME_DIR:-$HOME/.cache}/zentario-session
mkdir -p "$session"
chmod 700 "$session"

# The suite's session files (Sessio.ini: title, help page, terminal folder; VornTerm.ini:
# colours, work date, language), when it keeps a copy in TMP/ and the operator has none.
for file in Sessio.ini VornTerm.ini; do
  if [ ! -f "$session/$file" ] && [ -f "$SUITE/TMP/$file" ]; then
    cp "$SUITE/TMP/$file" "$session/"
  fi
done

KYBROOT=$SUITE
KYBTMP=$session
KYBEXE=$(dirname "$(command -v zentario)")
export KYBROOT KYBTMP KYBEXE
exec zentario "$@"
