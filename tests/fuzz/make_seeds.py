#!/usr/bin/env python3
"""Writes raw seed inputs for the fuzz targets, in each target's input layout, from the
demo suite, the end-to-end fixtures and the recorded terminal key tables. The committed
corpus (tests/fuzz/corpus/) is these seeds merged (libFuzzer -merge=1) with what the
fuzzers found; scripts/fuzz --seed runs this and the merge. Usage: make_seeds.py OUT_DIR"""
import glob
import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
KEYS = os.path.join(ROOT, "tests", "platform", "key_tables")


def fdp_string(text: bytes) -> bytes:
    """A FuzzedDataProvider ConsumeRandomLengthString value: backslashes doubled, then a
    backslash and another byte to end it."""
    return text.replace(b"\\", b"\\\\") + b"\\\n"


def tail(*consumed: int) -> bytes:
    """Bytes that FuzzedDataProvider's integer reads take from the end, in reading order."""
    return bytes(reversed(consumed))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Out:
    def __init__(self, root):
        self.root = root
        self.count = {}

    def add(self, target, data: bytes):
        folder = os.path.join(self.root, target)
        os.makedirs(folder, exist_ok=True)
        n = self.count.get(target, 0)
        self.count[target] = n + 1
        with open(os.path.join(folder, "seed-%04d" % n), "wb") as f:
            f.write(data)


def suite_files(pattern):
    found = []
    for base in (os.path.join(ROOT, "suite"), os.path.join(ROOT, "tests", "e2e", "fixtures")):
        found += glob.glob(os.path.join(base, "**", pattern), recursive=True)
    return sorted(set(found))


def ini_seeds(out):
    files = [read(p) for p in suite_files("*.ini")]
    files += [
        b"",
        b"[Iva0]\r\nNom=IVA\r\n\r\n; comentari\r\n[Ret0]\r\nHonoraris=15.00 ; vell\r\n",
        b"  [ iva0 ]  ; sangrat\r\n  NOM  = \"IVA amb cometes\"\r\n[Iva0]\r\nNom=segona\r\n\x1arossegall",
        b"[Usuari]\rDecCaracter=,\n\rMilCaracter=.\r\n[A]\r\nk=v",
    ]
    calls = [(b"Iva0", b"Nom", b"IVA"), (b"Iva1", b"Locals", b"21.00"), (b"Ret1", b"Honoraris", b"  "),
             (b"Usuari", b"DecCaracter", b","), (b"Nova", b"Clau", b"\"cometes\""), (b"Iva0", b"Nom", b""),
             (b"Iva0", b"", b""), (b"", b"", b""), (b" ret0 ", b" honoraris ", b"7;8")]
    for data in files:
        for s, k, v in calls:
            out.add("ini", fdp_string(s) + fdp_string(k) + fdp_string(v) + data)


def save_seeds(out):
    files = [read(p) for p in suite_files("Vorn.ini")] + [b"", b"[Iva0]\nNom=IVA\n\n[Ret1]\nLocals=19\n"]
    values = [b"IVA", b"21.00", b"10.00", b"21.00", b"21.00", b"15.00", b"19.00", b"A",
              b"IGIC", b"7.00", b"3.00", b"7.00", b"7.00", b"15.00", b"19.00", b"C"]
    changed = [b"IVA  ", b"", b"  ", b"\"cometes\"", b"7.5", b"a;b", b"x=y", b"[nova]"] * 2
    for data in files:
        for vals in (values, changed):
            seed = b"".join(fdp_string(v) for v in vals)
            out.add("save", seed + data + tail(0, 5))
    # Names of the input's own making: a section twice, an empty key (the whole section).
    names = [(b"Iva0", b"Nom"), (b" iva0 ", b"NOM"), (b"Iva0", b""), (b"", b""), (b"Nova", b"Clau")] * 4
    seed = b"".join(fdp_string(v) + fdp_string(s) + fdp_string(k) for v, (s, k) in zip(values, names))
    out.add("save", seed + files[0] + tail(1, 2))


def form_seeds(out):
    files = [read(p) for p in suite_files("*.QFM")]
    files += [
        b"' one form, two fields over two lines, a browse list\r\n2,3\r\n\"0d,1b\",2,2,5,10,20,70\r\n"
        b"1,1,\"Codi, amb coma \",4,0,10,1,0,1,\"|A,Alta|B,Baixa\"\r\n  ' not a comment here\r\n"
        b"2,1,Nom,30,10,0,8,0,0,\r\n\"0d\",0,0,0,0,0,0\r\n1\r\n0,0,3,10,20,70,2,\"_CODI__NOM\",0\r\n",
        b"1,1\n\"\",1,0,0,0,0,0\n25,75,\"Etiqueta que passa de la vora\",200,0,0,6,6,0,\"\"\n",
    ]
    for data in files:
        for title, form in ((b" ZENTARIO ", 0), (b"", 1), (b"T" * 90, 2)):
            out.add("form", fdp_string(title) + data + tail(form))


def translate_seeds(out):
    files = [read(p) for p in suite_files("*.LNG")]
    files += [b"", b"\"Nom de l'impost .. \",\"Nome\",\"Nom\",\"Nombre\"\r\nSense cometes,g,o,s\r\n\"partit\"\r\n\"en\"\r\n\"quatre\"\r\n\"l\xedneas\"\r\n\x1a"]
    texts = [b"Nom de l'impost .. ", b"                    --------      --------", b"IVA locals ....... ", b"absent"]
    for data in files:
        for language in range(5):
            for text in texts:
                out.add("translate", fdp_string(text) + fdp_string(b"Clau") + fdp_string(b"G") +
                        fdp_string(b"O") + fdp_string(b"S") + data + tail(language))


def key_rows():
    """(bytes, [(chunk bytes, ms before it)]) of every recorded key."""
    rows = []
    for table in sorted(glob.glob(os.path.join(KEYS, "*.tsv"))):
        with open(table, encoding="utf-8") as f:
            next(f)
            for line in f:
                cols = line.rstrip("\n").split("\t")
                if len(cols) >= 3 and cols[2].strip():
                    rows.append(bytes.fromhex(cols[2]))
    return rows


def key_seed(stream: bytes, pieces=(), esc_delay=25) -> bytes:
    """Layout of key_decoder_fuzz: the stream, then from the end the Esc delay, the piece
    count and each piece's length, pause and whether events are taken."""
    consumed = [esc_delay >> 8, esc_delay & 0xFF, len(pieces)]
    for length, pause, drain in pieces:
        consumed += [length, pause >> 8, pause & 0xFF, 1 if drain else 0]
    return stream + tail(*consumed)


def key_seeds(out):
    for stream in key_rows():
        out.add("key_decoder", key_seed(stream))
        if len(stream) > 2:
            out.add("key_decoder", key_seed(stream, [(1, 10, True), (len(stream) // 2, 400, False)]))
    extra = [
        b"\x1b[97;5u", b"\x1b[27u", b"\x1b[57399u", b"\x1b[13;2u", b"\x1b[99;7:1u", b"\x1b[1;5:3A",
        b"\x1b[200~texte enganxat\r\nl\xc3\xadnia dos\x1b[201~", b"\x1b[200~sense final",
        b"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;3;3M\x1b[<35;80;25M", b"\x1b[M #!\x1b[M##!",
        b"\xe5\xf8\xe3\xc5\xb1", b"\xc3\xa5\xc3\xb8\xc2\x9b", b"\x1b\x1b[A\x1b\x1bOP\x1b\x1b", b"\x1b[[A\x1b[[E",
        b"\x1bOp\x1bOM\x1bO5M", b"\x1b[27;5;9~\x1b[27;2;13~", b"\x1b[" + b"1;" * 40 + b"A", b"\x1b",
    ]
    for stream in extra:
        out.add("key_decoder", key_seed(stream))
        out.add("key_decoder", key_seed(stream, [(2, 20, True), (1, 350, True)], esc_delay=100))


def calculator_seeds(out):
    tape = "".join("%s,%s,%d,\"%s\"\r\n" % (v, p, d, o) for v, p, d, o in
                   [("200", 0, 0, "+"), ("10", 0, 0, "%"), ("20", 0, 0, "="), ("220", 0, 0, " "),
                    ("-.25", -1, 2, "R"), ("1.5E+300", 0, 0, "*"), ("1D-5", -1, 15, "/")])
    files = [
        "1,23,0,0\r\n-1,0,0,0\r\n\"\",\"\"\r\n",
        "55,19,220,220\r\n0,0,0,0\r\n\"=\",\"\"\r\n" + tape,
        "1,2,-7,1.79769313486232E+308\r\n-1,-1,-1,15\r\n\"+\",\"-\"\r\n" + tape * 4,
        "99,1,abc,1e999\r\n2,x,0,16\r\n\"*\",\"**\"\r\n\"1\",0,0,+\r\n",
    ]
    for text in files:
        out.add("calculator", text.encode("latin-1"))


def stack_entry(cursor, previous, window, cells) -> bytes:
    body = b"".join(b"%02d" % v for v in (cursor[0], cursor[1]) + previous + window)
    body += cells
    return body + b"%05d" % (len(body) + 5)


def window_stack_seeds(out):
    def cells(window, fill):
        n = (window[2] - window[0] + 1) * (window[3] - window[1] + 1)
        return bytes([fill, 0x1F]) * n

    outer = (1, 1, 25, 80)
    inner = (5, 10, 12, 40)
    e1 = stack_entry((3, 4), (0, 0, 0, 0), outer, cells(outer, 0x41))
    e2 = stack_entry((6, 11), outer, inner, cells(inner, 0x42))
    empty = stack_entry((1, 1), (0, 0, 0, 0), (9, 9, 3, 3), b"")
    files = [b"", struct.pack("<i", 5), struct.pack("<i", 5 + len(e1)) + e1,
             struct.pack("<i", 5 + len(e1) + len(e2)) + e1 + e2,
             struct.pack("<i", 5 + len(e2)) + e2 + b"rossegall d'una entrada treta",
             struct.pack("<i", 5 + len(empty)) + empty, struct.pack("<i", 999) + e2,
             struct.pack("<i", 5 + len(e2)) + e2[:-3] + b"9x9"]
    ops = [
        [],
        [(1, 0, 0, 0, 0)],
        [(0, 2, 2, 10, 30), (2, 1, 1, 1, 0), (1, 0, 0, 0, 0), (1, 0, 0, 0, 0)],
        [(0, 1, 1, 25, 80), (0, 0, 5, 30, 90), (3, 3, 3, 20, 70), (1, 0, 0, 0, 0), (1, 0, 0, 0, 0), (1, 0, 0, 0, 0)],
    ]
    for data in files:
        for pattern, opList in enumerate(ops):
            consumed = [pattern * 37, len(opList)]
            for kind, a, b, c, d in opList:
                consumed += [kind, a + 1, b + 1, c + 1, d + 1]
            out.add("window_stack", data + tail(*consumed))


def browse_seeds(out):
    def entry(previous, record, text):
        return struct.pack("<iiH", previous, record, len(text)) + text

    chain = b""
    positions = []
    previous = 0
    for i in range(30):
        positions.append(len(chain) + 1)
        chain += entry(previous, 1000 + i, b"%03d Entrada n\xfamero %d" % (i, i) + (b" llarga" * (i % 5)))
        previous = positions[-1]
    files = [b"", chain, chain[:-7], entry(1, 0, b"circular") + entry(1, 0, b"enrere"),
             entry(0, 0, b"curta") + struct.pack("<iiH", 1, 0, 60000) + b"text que no hi cap"]
    keys = [[], [1, 1, 1, 3, 3, 2, 0, 0, 5, 5, 4], [3, 3, 3, 3, 2, 2, 2, 0]]
    for data in files:
        for window, keyList in zip([(3, 10, 20, 70), (1, 1, 25, 80), (5, 5, 8, 12)], keys):
            for enter in (0, 1):
                consumed = [window[0], window[1], window[2], window[3], 1, 1, positions[1] >> 8,
                            positions[1] & 0xFF, len(keyList)] + keyList + [enter]
                out.add("browse_cache", data + tail(*consumed))


def main():
    out = Out(sys.argv[1])
    ini_seeds(out)
    save_seeds(out)
    form_seeds(out)
    translate_seeds(out)
    key_seeds(out)
    calculator_seeds(out)
    window_stack_seeds(out)
    browse_seeds(out)
    for target, n in sorted(out.count.items()):
        print("%-14s %d seeds" % (target, n))


if __name__ == "__main__":
    main()
