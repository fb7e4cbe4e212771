#!/usr/bin/env python3
"""The start-up budget: the real program in an 80 x 25 pseudo-terminal on a copy of the demo
suite. Counts, under valgrind's callgrind, the instructions of start, first frame and Esc,
and measures the bytes of the first frame and of one field move (Enter) in a plain run;
fails when a figure exceeds its budget in startup_budget.txt. Prints the figures every run.
Instruction counts do not depend on the machine's load; waits only bound how long the
program may take to answer.

Usage: check_startup.py PROGRAM SOURCE_DIR"""
import os
import re
import select
import shutil
import signal
import sys
import tempfile

# The pseudo-terminal helpers of the benchmarks.
sys.path.insert(0, os.path.join(sys.argv[2], "bench"))
from pty_program import program_env, spawn, read_until_quiet, finish  # noqa: E402

VALGRIND = "/usr/bin/valgrind"
ESC = b"\x1b"
QUIET = 0.5  # seconds without output that end an answer
ANSWER_TIMEOUT = 60.0  # for the first byte of an answer (callgrind starts slowly)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_budget(path):
    budget = {}
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, _, value = line.partition("=")
        budget[name.strip()] = int(value.strip().replace(",", "").replace("_", ""))
    for name in ("instructions", "first_frame_bytes", "field_move_bytes"):
        if name not in budget:
            fail("%s names no %s" % (path, name))
    return budget


def answer(fd, at_least=1):
    """What the program writes: at least at_least bytes, then until it is quiet."""
    data = b""
    while len(data) < at_least:
        ready, _, _ = select.select([fd], [], [], ANSWER_TIMEOUT)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    if len(data) < at_least:
        fail("the program wrote %d bytes in %d s, %d expected" %
             (len(data), ANSWER_TIMEOUT, at_least))
    return data + read_until_quiet(fd, QUIET)


def ended_well(pid, fd, what, running):
    status, _ = finish(pid, fd)
    running.remove(pid)  # reaped: its number may belong to another process now
    os.close(fd)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        fail("%s ended with status %d" % (what, code))


def main():
    binary, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    budget_path = os.path.join(source, "tests", "budget", "startup_budget.txt")
    budget = read_budget(budget_path)
    if not os.access(VALGRIND, os.X_OK):
        fail("no %s: install the Debian package valgrind (scripts/lib/ensure-packages.sh)"
             % VALGRIND)
    scratch = tempfile.mkdtemp(prefix="zt-budget-")
    pids = []
    try:
        root = os.path.join(scratch, "suite")
        shutil.copytree(os.path.join(source, "suite"), root)
        # A fixed environment: the C library's start-up looks at every variable.
        env = program_env(root, base={"PATH": "/usr/bin:/bin"})

        # Bytes: the first frame (terminal set-up included), then Enter, a move to the next
        # field; Esc goes back to the first field and Esc there leaves.
        pid, fd = spawn([binary], env)
        pids.append(pid)
        first = answer(fd)
        os.write(fd, b"\r")
        move = answer(fd)
        os.write(fd, ESC)
        answer(fd)
        os.write(fd, ESC)
        ended_well(pid, fd, "the program", pids)

        # Instructions of start, first frame and Esc.
        log = os.path.join(scratch, "callgrind.log")
        pid, fd = spawn([VALGRIND, "--tool=callgrind", "--log-file=" + log,
                         "--callgrind-out-file=" + os.path.join(scratch, "callgrind.out"),
                         binary], env)
        pids.append(pid)
        frame = answer(fd, len(first))
        if frame != first:
            fail("the first frame under callgrind differs from the plain run's")
        os.write(fd, ESC)
        ended_well(pid, fd, "the program under callgrind", pids)
        match = re.search(r"Collected : (\d+)", open(log).read())
        if not match:
            fail("callgrind counted nothing; its log:\n" + open(log).read())
        figures = {"instructions": int(match.group(1)), "first_frame_bytes": len(first),
                   "field_move_bytes": len(move)}
    finally:
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        shutil.rmtree(scratch, ignore_errors=True)

    labels = {"instructions": "instructions, start + first frame + Esc",
              "first_frame_bytes": "bytes of the first frame",
              "field_move_bytes": "bytes of a move to the next field"}
    over = []
    for name, value in figures.items():
        print("%-42s %9s   budget %9s" % (labels[name], format(value, ","),
                                         format(budget[name], ",")))
        if value > budget[name]:
            over.append(name)
    if over:
        fail("over budget: %s. Find the cause (callgrind_annotate; bench/program_metrics.sh); "
             "raise the budget in %s only with the reason written there"
             % (", ".join(over), os.path.relpath(budget_path, source)))
    print("PASS")


if __name__ == "__main__":
    main()
