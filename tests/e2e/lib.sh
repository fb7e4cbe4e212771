#!/usr/bin/env bash
# Helpers for end-to-end tests: run zentario in a detached tmux session of 80 x 25 on a
# private tmux server, type keys, wait for text, read the screen, clean up on exit.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_open_form "$1" [LANGUAGE] # the usual start: all four steps below, settings suite
#   e2e_init "$1"                 # binary path; makes E2E_DIR (scratch) and a trap
#   e2e_make_suite [settings [LANGUAGE]]  # a scratch suite (KYBROOT etc.)
#   e2e_start                     # starts the binary in the pane
#   e2e_wait_form                 # the settings form is drawn, its first field in edit
#   e2e_wait_for "text" [secs]    # polls the screen until it contains text
#   e2e_wait_for_joined "text"    # the same, rows a long line wrapped over joined again
#   e2e_wait_equal COMMAND "text" # polls until COMMAND prints exactly text
#   e2e_keys Escape               # tmux send-keys names; e2e_type "literal text"
#   e2e_screen                    # prints the pane
#   e2e_box_text                  # the text of the message box on the screen
#   e2e_expect_no_english WHAT    # stdin holds no English word of a message
#   e2e_wait_exit [secs]          # waits for the program to end; E2E_STATUS = its status
#   e2e_stop                      # ends the tmux server and waits until its processes are gone

set -u

E2E_BIN=""
E2E_DIR=""
E2E_SOCKET=""
E2E_SESSION="zt"
E2E_STATUS=""
E2E_FIXTURES="$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)"

e2e_fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$E2E_SOCKET" ]]; then
    echo "--- screen ---" >&2
    e2e_screen >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

# e2e_alive PID: the process exists and has not ended (a zombie nobody reaps has ended).
e2e_alive() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  [[ -n "$stat" ]] || return 1
  stat="${stat##*) }" # the name in brackets may hold spaces: the state follows it
  [[ "${stat%% *}" != "Z" ]]
}

# e2e_stop: ends the private tmux server and waits until it, the pane's shell and the
# program are gone, so that nothing writes into the scratch folder any more.
e2e_stop() {
  [[ -n "$E2E_SOCKET" ]] || return 0
  local pids pid i
  pids="$(tmux -L "$E2E_SOCKET" display-message -p '#{pid} #{pane_pid}' 2>/dev/null) $(e2e_pid 2>/dev/null)"
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  for pid in $pids; do
    for ((i = 0; i < 100; i++)); do
      e2e_alive "$pid" || break
      sleep 0.05
    done
  done
}

e2e_cleanup() {
  e2e_stop
  if [[ -n "$E2E_DIR" && -d "$E2E_DIR" ]]; then
    # Anything that still slipped a file in meanwhile: try again briefly, quietly.
    local i
    for ((i = 0; i < 40; i++)); do
      rm -rf "$E2E_DIR" 2>/dev/null && break
      sleep 0.05
    done
  fi
}

# e2e_init BINARY: checks tools, makes the scratch folder, arranges cleanup.
e2e_init() {
  E2E_BIN="$(readlink -f "${1:?binary path}")"
  [[ -x "$E2E_BIN" ]] || e2e_fail "no program at $1"
  command -v tmux >/dev/null || e2e_fail "tmux is not installed"
  E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/zt-e2e.XXXXXX")"
  E2E_SOCKET="zt-e2e-$$-$RANDOM"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# e2e_make_suite [settings [LANGUAGE]]: a scratch suite in $E2E_DIR/suite/ (E2E_ROOT) and its
# session folder E2E_TMP, both ending in "/". Without an argument, a copy of the shipped demo
# suite (when there is one) with the session folder TMP/ inside it; with "settings", the
# small settings suite of fixtures/settings, the session folder beside it and the session
# language LANGUAGE (CAT when not given). Vorn.ini gets an old modification time, and
# E2E_VORN_STAMP what e2e_expect_vorn_untouched compares with.
e2e_make_suite() {
  local source="${1:-demo}" language="${2:-}"
  E2E_ROOT="$E2E_DIR/suite/"
  case "$source" in
  demo)
    E2E_TMP="${E2E_ROOT}TMP/"
    mkdir -p "$E2E_ROOT" "$E2E_TMP"
    if [[ -n "${ZT_SOURCE_DIR:-}" && -d "$ZT_SOURCE_DIR/suite" ]]; then
      cp -R "$ZT_SOURCE_DIR/suite/." "$E2E_ROOT"
    fi
    ;;
  settings)
    E2E_TMP="$E2E_DIR/session/"
    mkdir -p "$E2E_ROOT" "$E2E_TMP"
    cp -R "$E2E_FIXTURES/settings/suite/." "$E2E_ROOT"
    cp -R "$E2E_FIXTURES/settings/session/." "$E2E_TMP"
    language="${language:-CAT}"
    ;;
  *) e2e_fail "no suite called '$source'" ;;
  esac
  [[ -f "$E2E_ROOT/Vorn.ini" ]] || printf '[Usuari]\r\nIdioma=CAT\r\n' >"$E2E_ROOT/Vorn.ini"
  [[ -f "$E2E_TMP/Sessio.ini" ]] || printf '[Menu]\r\nTitol=PROVA E2E\r\n' >"$E2E_TMP/Sessio.ini"
  if [[ -n "$language" ]]; then
    sed -i "s/^Idioma=.*/Idioma=$language\r/" "$E2E_TMP/VornTerm.ini"
  fi
  touch -d '2001-09-09 01:46:40' "$E2E_ROOT/Vorn.ini"
  E2E_VORN_STAMP="$(e2e_vorn_stamp)"
}

# The bytes and modification time of Vorn.ini, to compare before and after.
e2e_vorn_stamp() { echo "$(sha256sum <"$E2E_ROOT/Vorn.ini") $(stat -c %Y "$E2E_ROOT/Vorn.ini")"; }

# e2e_expect_vorn_untouched WHAT: Vorn.ini is as e2e_make_suite left it, and no temporary
# file of a rewrite is left beside it.
e2e_expect_vorn_untouched() {
  [[ "$(e2e_vorn_stamp)" == "$E2E_VORN_STAMP" ]] || e2e_fail "Vorn.ini was written: $1"
  [[ -z "$(find "$E2E_ROOT" -maxdepth 1 -name '*.tmp')" ]] || e2e_fail "temporary file left"
}

# e2e_start [ARGS...]: starts the program in a fresh 80 x 25 session (E2E_COLUMNS and
# E2E_ROWS choose another size). The pane runs a shell so that what the program leaves
# behind (tty modes, screen) can be checked after it ends; the program's exit status goes to
# $E2E_DIR/status. ESCDELAY is 25 unless E2E_ESCDELAY is set (to nothing: ESCDELAY unset).
# E2E_ENV, when set, is put before the program as shell assignments (e.g.
# E2E_ENV="LANG=C" or E2E_ENV="PATH='$E2E_DIR/bin':/usr/bin:/bin"); E2E_PIPE_FILE names a
# file that receives every byte written to the pane.
e2e_start() {
  local cmd
  cmd="cd '$E2E_DIR' && KYBROOT='${E2E_ROOT:-}' KYBTMP='${E2E_TMP:-}' KYBEXE='${E2E_ROOT:-}'"
  # A short Esc delay unless E2E_ESCDELAY says otherwise (empty: ESCDELAY not set at all).
  local escdelay="${E2E_ESCDELAY-25}"
  [[ -z "$escdelay" ]] || cmd+=" ESCDELAY=$escdelay"
  cmd+=" ${E2E_ENV:-} '$E2E_BIN' $*; echo \$? > '$E2E_DIR/status'"
  rm -f "$E2E_DIR/status"
  # Right after a kill-server the old server may still hold the socket, and a new session
  # then fails with "server exited unexpectedly": try again for a moment.
  local try
  for ((try = 0; ; try++)); do
    tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s "$E2E_SESSION" -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" \
      "env -i PATH=/usr/bin:/bin HOME='$E2E_DIR' PS1='zt-shell$ ' HISTFILE=/dev/null TERM=tmux-256color LANG=C.UTF-8 bash --norc --noprofile -i" \
      2>/dev/null && break
    ((try < 40)) || e2e_fail "tmux did not start"
    sleep 0.05
  done
  tmux -L "$E2E_SOCKET" set-option -t "$E2E_SESSION" status off >/dev/null
  tmux -L "$E2E_SOCKET" set-option -s escape-time 10 >/dev/null
  e2e_wait_for 'zt-shell$' 5
  if [[ -n "${E2E_PIPE_FILE:-}" ]]; then
    # Everything written to the pane from now on, byte for byte.
    tmux -L "$E2E_SOCKET" pipe-pane -o -t "$E2E_SESSION" "cat >> '$E2E_PIPE_FILE'"
  fi
  tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" -l "$cmd"
  tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" Enter
}

# e2e_pid: the program's process id (empty when it is not running): the pane shell's child.
e2e_pid() {
  local shell_pid
  shell_pid="$(e2e_format '#{pane_pid}')"
  [[ -n "$shell_pid" ]] || return 0
  # Field 4 of /proc/PID/stat is the parent (no procps needed).
  # (cat skips processes that end meanwhile; some awks stop at a missing file).
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v parent="$shell_pid" '$4 == parent { print $1 }' |
    head -n1
}

# e2e_format FORMAT: a tmux format of the pane, e.g. '#{alternate_on}', '#{cursor_flag}'.
e2e_format() { tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_SESSION" "$1"; }

# e2e_wait_format FORMAT VALUE [SECONDS]: polls until the pane's format has VALUE.
e2e_wait_format() {
  local format="$1" value="$2" limit="${3:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if [[ "$(e2e_format "$format")" == "$value" ]]; then return 0; fi
    sleep 0.05
  done
  e2e_fail "$format never became '$value' within ${limit}s (is '$(e2e_format "$format")')"
}

# e2e_shell_sane: after the program ended, the pane's shell reads a line with echo on and
# reports canonical mode: what a restored terminal does.
e2e_shell_sane() {
  # The marker is put together by printf, so the echoed command line does not show it and
  # the wait ends only once the command's own output is there.
  e2e_type "stty -a | tr ' ' '\n' | grep -xE -- '-?(icanon|echo|isig|icrnl|opost)' | tr '\n' ' '; printf '%s-%s\n' STTY DONE"
  e2e_keys Enter
  e2e_wait_for "STTY-DONE" 5 # typed text echoed and the line ran: echo and icanon work
  local modes
  modes="$(e2e_screen | grep -E '(^| )-?icanon ' | tail -n1)"
  for mode in icanon echo isig icrnl opost; do
    [[ " $modes " == *" $mode "* ]] || e2e_fail "tty mode $mode is off after the program ended: $modes"
  done
}

e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" "$@"; }
e2e_type() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" -l "$1"; }
e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_SESSION"; }
# The pane with the rows that a long line wrapped over joined again (messages on stderr).
e2e_screen_joined() { tmux -L "$E2E_SOCKET" capture-pane -p -J -t "$E2E_SESSION"; }

# e2e_wait_for TEXT [SECONDS]: polls the screen until it contains TEXT (fixed string).
# E2E_SCREEN names another way to read the screen.
e2e_wait_for() {
  local text="$1" limit="${2:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if "${E2E_SCREEN:-e2e_screen}" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "screen never showed '$text' within ${limit}s"
}

# e2e_wait_for_joined TEXT [SECONDS]: the same for a text that may run over several rows.
e2e_wait_for_joined() { E2E_SCREEN=e2e_screen_joined e2e_wait_for "$@"; }

# e2e_wait_equal COMMAND TEXT [SECONDS]: polls until what COMMAND prints is TEXT.
e2e_wait_equal() {
  local limit="${3:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    [[ "$($1)" == "$2" ]] && return 0
    sleep 0.05
  done
  e2e_fail "$1 gives '$($1)', not '$2'"
}

# e2e_box_text: the text of the framed message box on the screen, its lines joined by
# blanks (the box's own lines are "│ text │").
e2e_box_text() {
  e2e_screen | LC_ALL=C.UTF-8 sed -n 's/^[^│]*│ \(.*\) │[^│]*$/\1/p' | sed 's/ *$//' | paste -sd' '
}

# e2e_expect_no_english WHAT: the text on standard input holds none of the English words a
# message of this program could have (for an operator who works in another language).
e2e_expect_no_english() {
  local found
  found="$(grep -owiE 'the|cannot|be|is|file|written|permission|denied|operation|permitted|please|enlarge|needs|least|now|locked|another|seconds|changes|saved|values|press|key|read-only|empty' |
    sort -u | paste -sd' ')"
  [[ -z "$found" ]] || e2e_fail "English reached the operator ($1): $found"
}

# e2e_wait_gone TEXT [SECONDS]: polls until the screen no longer contains TEXT.
e2e_wait_gone() {
  local text="$1" limit="${2:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "screen still shows '$text' after ${limit}s"
}

# e2e_wait_exit [SECONDS]: waits until the program has ended; E2E_STATUS = exit status.
e2e_wait_exit() {
  local limit="${1:-10}" i
  for ((i = 0; i < limit * 20; i++)); do
    if [[ -s "$E2E_DIR/status" ]]; then
      E2E_STATUS="$(cat "$E2E_DIR/status")"
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "the program did not end within ${limit}s"
}

# e2e_wait_form: the settings form is drawn and its first field is being edited.
e2e_wait_form() {
  e2e_wait_for "PROVES IVA" 10
  e2e_wait_for "15,00 %" 5
}

# e2e_open_form BINARY [LANGUAGE]: the start of most settings tests: the settings suite in
# LANGUAGE (CAT when not given), the program started, its form drawn.
e2e_open_form() {
  e2e_init "$1"
  e2e_make_suite settings "${2:-CAT}"
  e2e_start
  e2e_wait_form
}

# e2e_row N: row N (1-based) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_expect_row N TEXT: row N holds TEXT (fixed string) somewhere.
e2e_expect_row() {
  local row
  row="$(e2e_row "$1")"
  [[ "$row" == *"$2"* ]] || e2e_fail "row $1 is '$row', expected it to contain '$2'"
}

# e2e_finish [STATUS]: waits for the end and checks the exit status (0 by default).
e2e_finish() {
  e2e_wait_exit 10
  [[ "$E2E_STATUS" == "${1:-0}" ]] || e2e_fail "exit status $E2E_STATUS, expected ${1:-0}"
}

# e2e_click ROW COLUMN: the left button pressed and released at a screen cell, as a terminal
# reports it in the SGR encoding.
e2e_click() {
  e2e_keys -l $'\e[<0;'"$2;$1M"
  e2e_keys -l $'\e[<0;'"$2;$1m"
}

# e2e_signal_ends SIG: sends SIG to the running program, which must end with the status of
# a program that signal ended.
e2e_signal_ends() {
  local pid expected
  pid="$(e2e_pid)"
  [[ -n "$pid" ]] || e2e_fail "program not running"
  kill -"$1" "$pid"
  e2e_wait_exit 10
  expected=$((128 + $(kill -l "$1")))
  [[ "$E2E_STATUS" == "$expected" ]] || e2e_fail "status after SIG$1 is $E2E_STATUS, not $expected"
}

# e2e_expect_restored: after the program ended, the terminal is as it was: main screen, a
# visible cursor, mouse reporting off, autowrap on, and a shell that reads lines.
e2e_expect_restored() {
  e2e_wait_format '#{alternate_on}' 0 5
  [[ "$(e2e_format '#{cursor_flag}')" == 1 ]] || e2e_fail "cursor left hidden"
  [[ "$(e2e_format '#{mouse_any_flag}')" == 0 ]] || e2e_fail "mouse reporting left on"
  [[ "$(e2e_format '#{wrap_flag}')" == 1 ]] || e2e_fail "autowrap left off"
  e2e_shell_sane
}
