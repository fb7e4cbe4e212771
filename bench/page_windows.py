#!/usr/bin/env python3
"""Where the program's resident memory goes after its first frame (demo suite, 80 x 25
pseudo-terminal): its resident pages by mapping, and for the program file the 64 KiB blocks
that have pages in memory, with the first and last symbol of each. The kernel maps a file's
pages around each page touched (up to 64 KiB, when they are in the page cache), so each
block listed costs up to 64 KiB however little of it start-up uses; bench/startup_order.py
lays the program out so that few blocks are needed.

Usage: bench/page_windows.py [PROGRAM]   (default: build/release/zentario)"""
import bisect
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from pty_program import program_env, spawn, read_until_quiet, finish  # noqa: E402

PAGE = 4096
BLOCK = 65536


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "release", "zentario"))
    names = []
    out = subprocess.run(["nm", "-n", "-C", "--defined-only", program], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[0]:
            names.append((int(parts[0], 16), parts[2]))
    starts = [entry[0] for entry in names]

    def name_at(address):
        i = bisect.bisect_right(starts, address) - 1
        return names[i][1][:60] if i >= 0 else "?"

    scratch = tempfile.mkdtemp(prefix="zt-pages-")
    try:
        root = os.path.join(scratch, "suite")
        shutil.copytree(os.path.join(ROOT, "suite"), root)
        pid, fd = spawn([program], program_env(root))
        read_until_quiet(fd, 0.3)
        status = dict(line.split(":", 1) for line in open("/proc/%d/status" % pid))
        blocks = {}
        with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
            for line in open("/proc/%d/maps" % pid):
                fields = line.split()
                low, high = (int(x, 16) for x in fields[0].split("-"))
                path = fields[5] if len(fields) > 5 else ""
                if path == "[vsyscall]":
                    continue
                pagemap.seek(low // PAGE * 8)
                entries = pagemap.read((high - low) // PAGE * 8)
                present = [low + k * PAGE for k in range(len(entries) // 8)
                           if struct.unpack_from("Q", entries, k * 8)[0] >> 63]
                print("%-28s %s %-20s %5d KiB" % (fields[0], fields[1], path[-20:],
                                                 len(present) * PAGE // 1024))
                if path == program:
                    for page in present:
                        blocks.setdefault(page // BLOCK * BLOCK, set()).add(page)
        os.write(fd, b"\x1b")
        finish(pid, fd)
        os.close(fd)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print("\n64 KiB blocks of %s with pages in memory: %d" % (program, len(blocks)))
    for block in sorted(blocks):
        print("  %x  %2d pages  %s .. %s" % (block, len(blocks[block]), name_at(block),
                                            name_at(block + BLOCK - 1)))
    for key in ("VmHWM", "RssAnon", "RssFile"):
        print("%-8s %s" % (key, status[key].strip()))


if __name__ == "__main__":
    main()
