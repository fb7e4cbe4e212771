#!/usr/bin/env python3
"""Writes the order file of the static program's link (cmake/startup_order.txt): the
functions and data that a run touches (start, first frame, Esc on the demo suite in an
80 x 25 pseudo-terminal), in the order they are first touched, so that the linker puts them
side by side. The kernel maps a file's pages in blocks of up to 64 KiB around each page
touched, so start-up code spread over the whole program costs its memory many times over.

The run is traced under valgrind's lackey (every instruction and data address), and each
address is named by the program's symbol table. The C library picks its string functions by
the processor (SSE2, AVX2, EVEX...), and valgrind's is not the one the program runs on: every
variant of each such function the run uses is listed, variants of one kind together, after
the rest, so that whatever the processor, the ones it uses lie side by side.

Usage: bench/startup_order.py [PROGRAM] [OUTPUT]
       (default: build/release/zentario, cmake/startup_order.txt; run it on the release
       build after a change of what start-up does, then build again)"""
import bisect
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from pty_program import program_env, spawn, read_until_quiet, finish  # noqa: E402

# A processor-specific variant of a C library function: __strlen_avx2, __memmove_evex_
# unaligned_erms, __strcasecmp_l_sse42. Group: the kind of processor it is for.
VARIANT = re.compile(r"^(__[a-z0-9]+(?:_l)?)_((?:sse|ssse|avx|evex)[a-z0-9_]*)$")
GROUPS = ["evex", "avx512", "avx2_rtm", "avx2", "sse4", "sse2"]

# What start-up runs outside valgrind only: the C library's set-up of the kernel's vDSO
# (valgrind gives the program none), which reads the vDSO's symbol table.
NATIVE_ONLY = ["_dl_new_object", "_dl_add_to_namespace_list", "_dl_setup_hash",
               "_dl_lookup_symbol_x", "do_lookup_x", "check_match"]


def variant_group(suffix):
    for group in GROUPS:
        if group in suffix:
            return group
    if "rtm" in suffix:
        return "avx2_rtm"
    if suffix.startswith("avx"):
        return "avx2"
    if suffix.startswith(("sse42", "ssse3", "sse4")):
        return "sse4"
    return "sse2"


def symbols(program):
    """Addresses, sizes and names of the program's functions and data, by address. A symbol
    without a size (a few start-up routines) reaches to the next one."""
    table = []
    out = subprocess.run(["nm", "-n", "-S", "--defined-only", program], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            parts.insert(1, "")
        if len(parts) == 4 and parts[2] in "tTiIrRdDbBvVwW":
            table.append([int(parts[0], 16), int(parts[1] or "0", 16), parts[3]])
    for entry, following in zip(table, table[1:] + [None]):
        if entry[1] == 0 and following is not None:
            entry[1] = min(following[0] - entry[0], 4096)
    return table


def trace(program):
    """The addresses the run touches, in order, as lackey reports them."""
    scratch = tempfile.mkdtemp(prefix="zt-order-")
    try:
        root = os.path.join(scratch, "suite")
        shutil.copytree(os.path.join(ROOT, "suite"), root)
        log = os.path.join(scratch, "lackey.log")
        env = program_env(root, base={"PATH": "/usr/bin:/bin"})
        pid, fd = spawn(["/usr/bin/valgrind", "--tool=lackey", "--trace-mem=yes",
                         "--log-file=" + log, program], env)
        read_until_quiet(fd, 5.0)
        os.write(fd, b"\x1b")
        finish(pid, fd)
        os.close(fd)
        with open(log) as lines:
            for line in lines:
                if line[:1] in "I " and "," in line:
                    yield int(line[3:].split(",")[0], 16)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "release", "zentario"))
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "cmake",
                                                                  "startup_order.txt")
    table = symbols(program)
    starts = [entry[0] for entry in table]
    names_at = {}
    for address, size, name in table:
        names_at.setdefault(address, []).append(name)
    all_names = {entry[2] for entry in table}

    touched, seen = [], set()
    for address in trace(program):
        i = bisect.bisect_right(starts, address) - 1
        if i < 0:
            continue
        start, size, _ = table[i]
        if address >= start + max(size, 1) or start in seen:
            continue
        seen.add(start)
        touched.extend(sorted(names_at[start]))

    touched.extend(name for name in NATIVE_ONLY if name in all_names and name not in touched)

    # The processor-specific variants of the functions used, by kind, after the rest.
    families = set()
    order = []
    for name in touched:
        match = VARIANT.match(name)
        if match:
            families.add(match.group(1))
        else:
            order.append(name)
    variants = {group: [] for group in GROUPS}
    for name in sorted(all_names):
        match = VARIANT.match(name)
        if match and match.group(1) in families:
            variants[variant_group(match.group(2))].append(name)
    for group in GROUPS:
        order.extend(variants[group])

    with open(output, "w") as out:
        out.write("# The order of the static program's start-up code and data in its link (lld's\n"
                  "# --symbol-ordering-file; CMakeLists.txt), written by bench/startup_order.py\n"
                  "# from a traced run: start, first frame and Esc on the demo suite. Made, not\n"
                  "# edited: run the script again when start-up changes.\n")
        out.write("\n".join(order) + "\n")
    print("%d symbols (%d processor-specific variants) written to %s" %
          (len(order), sum(len(v) for v in variants.values()), output))


if __name__ == "__main__":
    main()
