#!/usr/bin/env bash
# Figures of the real program on a 10 MB Vorn.ini (the four settings sections in the
# middle, other programs' sections before and after them), in an 80 x 25 pseudo-terminal:
# CPU time of start + first frame + Esc, CPU and wall time of a save (an edit and F10),
# and the peak resident memory of both runs (VmHWM, read when the program ends).
# Usage: bench/big_settings_metrics.sh [path-to-zentario] [megabytes] [middle|end]
#        (default: build/release/zentario, 10 MB, the settings in the middle; "end" puts
#        them and [Usuari] after all other sections, so every read goes through the whole
#        file; TMPDIR chooses the disk)
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(readlink -f "${1:-build/release/zentario}")"
megabytes="${2:-10}"
layout="${3:-middle}"
[[ -x "$binary" ]] || { echo "no program at $binary (build it first)" >&2; exit 1; }
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zt-big-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cp -R suite/. "$scratch/"

PYTHONPATH=bench python3 - "$binary" "$scratch" "$megabytes" "$layout" <<'PY'
import ctypes, os, pty, select, struct, fcntl, termios, time, sys, signal
from pty_program import program_env, spawn, read_until_quiet, finish

binary, root, megabytes, layout = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
env = program_env(root)
vorn = os.path.join(root, "Vorn.ini")

def filler(start, size):
    parts, total, n = [], 0, start
    while total < size:
        block = "[Programa%d]\r\n" % n + "".join(
            "Clau%d=valor de prova %d\r\n" % (k, n) for k in range(8)) + "\r\n"
        parts.append(block)
        total += len(block)
        n += 1
    return "".join(parts), n

demo = open(vorn, "rb").read().decode("latin-1")
usuari_end = demo.index("\r\n\r\n") + 4          # the comment and [Usuari] stay on top
half = megabytes * 1024 * 1024 // 2
before, n = filler(0, half - len(demo))
after, _ = filler(n, half)
if layout == "end":
    original = (before + after + demo).encode("latin-1")
else:
    original = (demo[:usuari_end] + before + demo[usuari_end:] + "\r\n" + after).encode("latin-1")

def reset():
    with open(vorn, "wb") as f:
        f.write(original)

F10 = b"\x1b[21~"

def run(save):
    """CPU seconds of one run, and the wall time from F10 to the end for a save."""
    reset()
    pid, fd = spawn([binary], env)
    read_until_quiet(fd, 0.4)
    wall = 0.0
    if save:
        os.write(fd, b"IVB\r")
        read_until_quiet(fd, 0.2)
        started = time.monotonic()
        os.write(fd, F10)
        status, usage = finish(pid, fd, poll=0.01)
        wall = time.monotonic() - started
    else:
        os.write(fd, b"\x1b")
        time.sleep(0.1)
        os.write(fd, b"\x1b")
        status, usage = finish(pid, fd, poll=0.01)
    os.close(fd)
    if status != 0:
        sys.exit("the program ended with status %d" % status)
    return usage.ru_utime + usage.ru_stime, wall

# Peak memory: VmHWM belongs to the program's own memory map, so it is read at the stop
# ptrace makes just before the program's memory is released (ru_maxrss would count the
# interpreter that started it).
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
PTRACE_TRACEME, PTRACE_CONT, PTRACE_SETOPTIONS = 0, 7, 0x4200
PTRACE_O_TRACEEXIT, PTRACE_EVENT_EXIT = 0x40, 6

def peak_kb(save):
    reset()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        libc.ptrace(PTRACE_TRACEME, 0, None, None)
        os.execve(binary, [binary], env)
    _, status = os.waitpid(pid, 0)              # stopped at the exec
    libc.ptrace(PTRACE_SETOPTIONS, pid, None, PTRACE_O_TRACEEXIT)
    libc.ptrace(PTRACE_CONT, pid, None, None)
    read_until_quiet(fd, 0.5)
    os.write(fd, b"IVB\r" if save else b"\x1b")
    read_until_quiet(fd, 0.2)
    os.write(fd, F10 if save else b"\x1b")
    hwm = -1
    while True:
        ready, _, _ = select.select([fd], [], [], 0.01)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
        done, status = os.waitpid(pid, os.WNOHANG)
        if not done:
            continue
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
        if os.WIFSTOPPED(status):
            sig = os.WSTOPSIG(status)
            if sig == signal.SIGTRAP and (status >> 16) == PTRACE_EVENT_EXIT:
                for line in open("/proc/%d/status" % pid):
                    if line.startswith("VmHWM:"):
                        hwm = int(line.split()[1])
                sig = 0
            libc.ptrace(PTRACE_CONT, pid, None, sig)
    os.close(fd)
    return hwm

runs = 7
esc = sorted(run(False)[0] for _ in range(runs))
saves = [run(True) for _ in range(runs)]
save_cpu = sorted(s[0] for s in saves)
save_wall = sorted(s[1] for s in saves)
written = open(vorn, "rb").read()
if written == original or b"IVB" not in written:
    sys.exit("the save did not write the file")
mid = runs // 2
print("Vorn.ini bytes                        %10d" % len(original))
print("CPU start+frame+Esc (ms)              %10.1f   median of %d" % (esc[mid] * 1000, runs))
print("CPU start+frame+edit+save (ms)        %10.1f   median of %d" % (save_cpu[mid] * 1000, runs))
print("CPU of the save alone (ms)            %10.1f   difference of the medians"
      % ((save_cpu[mid] - esc[mid]) * 1000))
print("wall time F10 to exit (ms)            %10.1f   median of %d" % (save_wall[mid] * 1000, runs))
print("peak resident memory, Esc (KB)        %10d" % peak_kb(False))
print("peak resident memory, save (KB)       %10d" % peak_kb(True))
print("file size + 3 MB (KB)                 %10d" % (len(original) // 1024 + 3072))
PY
