"""The program in real terminals under a virtual X server, typed at through XTEST.

Usage: terminal_checks.py BINARY SUITE [TERMINAL ...]   (default: every one installed)

For each terminal: a scratch copy of the suite, a shell script in the terminal that saves
the tty's modes, shows a prompt, runs the program and shows the same prompt again; keys
typed as from a keyboard; then a table of terminal x check:

  start    the form is drawn (the program ran until the keys of the run ended it)
  colours  the form's background: share of the window's pixels in the form's blue
  keys     Shift+Ç (a national key), Alt + keypad 1 3 0 (é) and a letter typed into a field
  Esc      Esc acts at once: an edit left with Esc is not saved by the key after it
  save     the save key (F10, or Ctrl+B) saves Vorn.ini and ends the program with status 0
  cursor   the cursor after exit as before the run (screenshots: shape and blinking)
  stty     the tty's modes after exit as before the run (stty -g)

ZT_TERMINAL_SHOTS=DIR keeps the screenshot of each form there (TERMINAL.ppm).
"""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROMPT = "zt-check> "
# An unused key of the virtual keyboard, given the national keyboard's ç and Ç.
NATIONAL_KEYCODE = 93


def run(argv, **kw):
    return subprocess.run(argv, check=False, capture_output=True, text=True, **kw)


class Display:
    """Xvfb on the first free display number; ended by its process id."""

    def __init__(self):
        self.number = next(n for n in range(90, 200)
                           if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                           and not os.path.exists("/tmp/.X%d-lock" % n))
        self.name = ":%d" % self.number
        self.process = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.name)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % self.number):
                break
            time.sleep(0.05)
        time.sleep(0.3)
        run(["xmodmap", "-e", "keycode %d = ccedilla Ccedilla" % NATIONAL_KEYCODE],
            env=self.env)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def xdotool(self, *args):
        return run(["xdotool"] + list(args), env=self.env).stdout

    def keys(self, *names):
        for name in names:
            self.xdotool("key", "--delay", "60", name)
            time.sleep(0.12)

    def hold(self, modifier, *names):
        self.xdotool("keydown", modifier)
        time.sleep(0.1)
        self.keys(*names)
        self.xdotool("keyup", modifier)
        time.sleep(0.2)

    def shot(self, box):
        """The pixels of box (x, y, width, height), three bytes (r, g, b) each."""
        dump = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True,
                              capture_output=True).stdout
        x, y, w, h = box
        return subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                               "-depth", "8", "rgb:-"], input=dump, check=True,
                              capture_output=True).stdout


def blue_share(pixels):
    """Share of pixels in a blue (console blue as the terminals paint it)."""
    blue = 0
    count = len(pixels) // 3
    for i in range(0, len(pixels), 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        if b >= 100 and b >= r + 80 and b >= g + 60:
            blue += 1
    return blue / count if count else 0.0


def save_picture(pixels, box, path):
    """A screenshot as a PPM picture."""
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (box[2], box[3]) + pixels)


class Terminal:
    def __init__(self, name, klass, argv, env=None, save_key="F10", note="", package=""):
        self.name, self.klass, self.argv = name, klass, argv
        self.env = env or {}
        self.save_key, self.note, self.package = save_key, note, package


def terminals(scratch_home):
    def xterm(*cmd):
        return ["xterm", "-geometry", "80x25", "-fa", "DejaVu Sans Mono", "-fs", "10", "-e"] + list(cmd)

    lx_home = os.path.join(scratch_home, "lxterminal")
    lx_free = os.path.join(scratch_home, "lxterminal-f10")
    for home, disable in ((lx_home, "false"), (lx_free, "true")):
        os.makedirs(os.path.join(home, ".config", "lxterminal"), exist_ok=True)
        with open(os.path.join(home, ".config", "lxterminal", "lxterminal.conf"), "w") as f:
            f.write("[general]\ndisablef10=%s\ngeometry_columns=80\ngeometry_rows=25\n"
                    "hidemenubar=false\nhidescrollbar=true\n" % disable)
    return [
        Terminal("xterm", "xterm", xterm, package="xterm"),
        Terminal("screen", "xterm", lambda *cmd: xterm("screen", *cmd),
                 note="GNU screen, default settings, in xterm", package="screen"),
        Terminal("screen-mouse", "xterm", lambda *cmd: xterm("screen", *cmd),
                 env={"ZENTARIO_MOUSE": "on"},
                 note="the same with the mouse switched on: Esc arrives joined to the next key",
                 package="screen"),
        Terminal("urxvt", "URxvt",
                 lambda *cmd: ["urxvt", "-geometry", "80x25", "-fn", "xft:DejaVu Sans Mono:size=10", "-e"] + list(cmd),
                 package="rxvt-unicode"),
        Terminal("kitty", "kitty",
                 lambda *cmd: ["kitty", "--config", "NONE", "-o", "remember_window_size=no",
                               "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                               "-o", "placement_strategy=top-left", "-o", "window_padding_width=0"]
                 + list(cmd),
                 env={"LIBGL_ALWAYS_SOFTWARE": "1"}, package="kitty"),
        Terminal("lxterminal", "Lxterminal",
                 lambda *cmd: ["lxterminal", "--no-remote", "--geometry=80x25", "-e",
                               " ".join("'%s'" % c for c in cmd)],
                 env={"HOME": lx_free}, note="VTE; F10 freed in its preferences",
                 package="lxterminal"),
        Terminal("lxterminal-ctrlb", "Lxterminal",
                 lambda *cmd: ["lxterminal", "--no-remote", "--geometry=80x25", "-e",
                               " ".join("'%s'" % c for c in cmd)],
                 env={"HOME": lx_home}, save_key="ctrl+b",
                 note="VTE, default preferences (F10 opens its menu): saved with Ctrl+B",
                 package="lxterminal"),
    ]


WRAPPER = r"""#!/bin/bash
# Runs inside the terminal: the prompt, the program, the same prompt again.
cd "$1" || exit 1
stty -g > stty.before
printf '\033[H\033[2J%s' "$PROMPT"
touch ready
until [ -e go ]; do sleep 0.05; done
KYBROOT="$1/suite/" KYBTMP="$1/suite/TMP/" KYBEXE="$1/suite/" LANG=C.UTF-8 "$BINARY"
echo $? > status
printf '\033[H\033[2J%s' "$PROMPT"
stty -g > stty.after
touch done
until [ -e quit ]; do sleep 0.1; done
"""


def wait_for(path, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.05)
    return False


def cursor_frames(display, box):
    """The distinct pictures of the window over two seconds (one: a steady cursor)."""
    frames = set()
    for _ in range(12):
        frames.add(hashlib.sha1(display.shot(box)).hexdigest())
        time.sleep(0.17)
    return frames


def read_settings(path):
    values, section = {}, ""
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            line = raw.rstrip(b"\r")
            if line.startswith(b"["):
                section = line.strip(b"[]").decode("ascii", "replace")
            elif b"=" in line:
                key, value = line.split(b"=", 1)
                values[(section, key.decode("ascii", "replace"))] = value
    return values


def check(display, binary, suite, terminal, work):
    result = {k: "-" for k in ("start", "colours", "keys", "Esc", "save", "cursor", "stty")}
    run_dir = os.path.join(work, terminal.name)
    shutil.copytree(suite, os.path.join(run_dir, "suite"))
    wrapper = os.path.join(run_dir, "run.sh")
    with open(wrapper, "w") as f:
        f.write(WRAPPER)
    os.chmod(wrapper, 0o755)
    env = dict(display.env, PROMPT=PROMPT, BINARY=binary, **terminal.env)
    env.pop("TMUX", None)
    env.pop("STY", None)
    env["TERM"] = "xterm"  # what a terminal started from a desktop passes on; each sets its own
    process = subprocess.Popen(terminal.argv(wrapper, run_dir), env=env, cwd=run_dir,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        if not wait_for(os.path.join(run_dir, "ready"), 20):
            result["start"] = "no"
            return result
        window = display.xdotool("search", "--sync", "--onlyvisible", "--class",
                                 terminal.klass).split()
        if not window:
            result["start"] = "no window"
            return result
        window = window[-1]
        display.xdotool("windowfocus", "--sync", window)
        time.sleep(0.8)
        geometry = dict(line.split("=") for line in
                        display.xdotool("getwindowgeometry", "--shell", window).split())
        box = (int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]),
               int(geometry["HEIGHT"]))
        before = cursor_frames(display, box)

        open(os.path.join(run_dir, "go"), "w").close()
        time.sleep(2.5)  # start-up and the first frame
        if os.path.exists(os.path.join(run_dir, "done")):
            result["start"] = "ended"
            return result
        result["start"] = "ok"
        form = display.shot(box)
        share = blue_share(form)
        if os.environ.get("ZT_TERMINAL_SHOTS"):
            save_picture(form, box, os.path.join(os.environ["ZT_TERMINAL_SHOTS"],
                                                 terminal.name + ".ppm"))
        result["colours"] = "%s %d%%" % ("ok" if share >= 0.75 else "NO", round(share * 100))

        # The tax's name: cleared (Ctrl+Y), then Shift+Ç, Alt + keypad 1 3 0, x, Enter.
        display.keys("ctrl+y")
        display.hold("Shift_L", "ccedilla")
        display.hold("Alt_L", "KP_End", "KP_Next", "KP_Insert")
        display.keys("x", "Return")
        # An edit of the next value left with Esc, then the save key at once.
        display.keys("9", "9", "Escape")
        time.sleep(0.4)
        display.keys(terminal.save_key)
        ended = wait_for(os.path.join(run_dir, "done"), 6)
        if not ended:
            # Not ended: leave without saving, so that the rest can still be checked.
            display.keys("Escape")
            time.sleep(0.5)
            display.keys("Escape")
            ended = wait_for(os.path.join(run_dir, "done"), 6)
        status = open(os.path.join(run_dir, "status")).read().strip() if ended else "running"

        settings = read_settings(os.path.join(run_dir, "suite", "Vorn.ini"))
        name = settings.get(("Iva0", "Nom"), b"")
        saved = name != b"IVA"
        result["keys"] = "ok" if name.rstrip() == "Çéx".encode("cp850") else "NO %r" % name
        locals_value = settings.get(("Iva0", "Locals"), b"").strip()
        result["Esc"] = ("ok" if locals_value == b"21" else "NO Locals=%r" % locals_value) \
            if saved else "-"
        result["save"] = "ok" if saved and status == "0" else "NO (status %s)" % status
        if not ended:
            return result

        time.sleep(0.8)
        after = cursor_frames(display, box)
        result["cursor"] = "ok" if after == before else "NO (%d/%d pictures)" % (
            len(before), len(after))
        stty_before = open(os.path.join(run_dir, "stty.before")).read()
        stty_after = open(os.path.join(run_dir, "stty.after")).read()
        result["stty"] = "ok" if stty_before == stty_after else "NO"
        return result
    finally:
        open(os.path.join(run_dir, "quit"), "w").close()
        time.sleep(0.3)
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def main():
    binary, suite = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = sys.argv[3:]
    work = tempfile.mkdtemp(prefix="zt-terminals-")
    display = Display()
    rows = []
    try:
        for terminal in terminals(work):
            if wanted and terminal.name not in wanted:
                continue
            command = terminal.argv("true")[0]
            if shutil.which(command) is None or (terminal.name.startswith("screen")
                                                 and shutil.which("screen") is None):
                rows.append((terminal, None))
                continue
            rows.append((terminal, check(display, binary, suite, terminal, work)))
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)

    columns = ["terminal", "start", "colours", "keys", "Esc", "save", "cursor", "stty"]
    table = [columns]
    notes = []
    failed = False
    for terminal, result in rows:
        if result is None:
            notes.append("%s: not installed (Debian package %s)" % (terminal.name, terminal.package))
            continue
        cells = [result[c] for c in columns[1:]]
        failed |= any(cell != "-" and not cell.startswith("ok") for cell in cells)
        table.append([terminal.name] + cells)
        if terminal.note:
            notes.append("%s: %s" % (terminal.name, terminal.note))
    widths = [max(len(row[i]) for row in table) for i in range(len(columns))]
    for row in table:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    for note in notes:
        print(note)
    versions = []
    for argv in (["xterm", "-version"], ["screen", "-v"], ["urxvt", "-help"],
                 ["kitty", "--version"], ["dpkg-query", "-W", "lxterminal"]):
        if shutil.which(argv[0]):
            answer = run(argv)
            words = (answer.stdout + answer.stderr).split()
            # Up to the first word with a digit: the version.
            end = next((i for i, w in enumerate(words) if any(c.isdigit() for c in w)), -1)
            if end >= 0:
                versions.append(" ".join(words[:end + 1]))
    print("versions: " + "; ".join(versions))
    return 1 if failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.default_int_handler)
    sys.exit(main())
