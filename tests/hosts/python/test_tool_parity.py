# SPDX-License-Identifier: MIT
"""The module gives the ecc200 tool's symbol for the same data and options: a few hundred
inputs over every option encode takes, each compared module for module with the tool's
`-f txt` output and its -v line with the symbol's report; a refusal on one side is a refusal
on the other, with the library's message where the tool refuses the data. The tool takes a str
as its command-line text (DATA) and bytes from a file."""

import random

import pytest

import ecc200
from support import run_tool


def gs1_check_digit(digits):
    """The GS1 mod-10 check digit: weights 3 and 1 from the right."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def gtin(rng):
    body = "".join(rng.choice("0123456789") for _ in range(13))
    return body + gs1_check_digit(body)


def gs1_data(rng):
    elements = [("01", gtin(rng))]
    if rng.random() < 0.6:
        elements.append(("17", "%02d%02d%02d" % (rng.randrange(100), rng.randrange(1, 13),
                                                 rng.randrange(1, 29))))
    if rng.random() < 0.7:
        elements.append(("10", "".join(rng.choice("ABCXYZ0123456789-") for _ in
                                       range(rng.randrange(1, 12)))))
    if rng.random() < 0.5:
        elements.append(("21", "".join(rng.choice("abc0123456789") for _ in
                                       range(rng.randrange(1, 10)))))
    if rng.random() < 0.3:
        elements.append(("3103", "%06d" % rng.randrange(10**6)))
    open_, close = ("[", "]") if rng.random() < 0.5 else ("(", ")")
    return "".join(open_ + ai + close + value for ai, value in elements)


def envelope(rng, kind):
    body = "".join(rng.choice("ABC0123456789") for _ in range(rng.randrange(1, 30)))
    return "[)>\x1e%s\x1d%s\x1e\x04" % (kind, body)


ALPHABETS = {
    "digits": "0123456789",
    "upper": "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
    "lower": "abcdefghijklmnopqrstuvwxyz 0123456789",
    "x12": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*> \r",
    "edifact": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_",
    "printable": "".join(chr(c) for c in range(32, 127)),
    "latin1": "abcdeéèüößçñ ÀÉÎÕÜ¿¡£©",
    "beyond": "aé€東京Ωж🙂",
    "controls": "\x00\x01\t\n\r\x1d\x1e\x04\x7f abc",
}
MODES = ["auto", "iso", "ascii", "c40", "text", "x12", "edifact", "base256"]
SIZES = ["auto", "10x10", "16x16", "24x24", "8x18", "12x36", "16x48", "8x48", "26x64", "64x64"]
SHAPES = ["square", "rectangle", "any", "dmre"]


def corpus():
    """(id, data, options): a fixed seed, so every run compares the same cases."""
    rng = random.Random(16022)
    cases = []

    def add(kind, data, **options):
        cases.append(("%03d-%s" % (len(cases), kind), data, options))

    # Text of each alphabet at lengths around the small sizes' capacities, under every mode.
    for name, alphabet in ALPHABETS.items():
        for _ in range(18):
            length = rng.choice([1, 2, 3, 5, 8, 13, 21, 30, 44, 60, 100, 250])
            data = "".join(rng.choice(alphabet) for _ in range(length))
            add(name, data, mode=rng.choice(MODES), size=rng.choice(SIZES[:1] * 4 + SIZES),
                shape=rng.choice(SHAPES))
    # Bytes: every value, runs, and text as raw bytes.
    for _ in range(40):
        length = rng.choice([0, 1, 4, 16, 50, 120, 400])
        kind = rng.randrange(3)
        if kind == 0:
            data = bytes(rng.randrange(256) for _ in range(length))
        elif kind == 1:
            data = bytes([rng.randrange(256)]) * length
        else:
            data = "".join(rng.choice(ALPHABETS["latin1"]) for _ in range(length)).encode()
        add("bytes", data, mode=rng.choice(MODES), shape=rng.choice(SHAPES))
    # Long data: the large sizes and the edge of the largest.
    for length in (500, 1000, 1555, 1556, 1559, 2335, 2336, 3116, 3117):
        add("long", "7" * length)
    add("long", bytes(range(256)) * 6, mode="base256")
    # ECI: bytes as given behind the designator, str as UTF-8.
    for eci in (0, 3, 26, 127, 899, 16383, 999999, 1000000, -1):
        add("eci", "€ und café", eci=eci)
        add("eci", b"\xe9t\xe9", eci=eci, mode=rng.choice(MODES))
    # GS1, checked and not, in both syntaxes, with the modes that carry FNC1.
    for _ in range(30):
        add("gs1", gs1_data(rng), gs1=rng.choice([True, True, "nocheck"]),
            mode=rng.choice(["auto", "auto", "iso", "ascii", "c40", "text"]))
    for bad in ("[01]12345678901234", "(01)1234", "[99]abc[", "(10)ABC[21]x", "[17]991399",
                "plain text", ""):
        add("gs1-bad", bad, gs1=True)
        add("gs1-nocheck", bad, gs1="nocheck")
    # Macro 05/06: envelopes found, refused, or asked for.
    for _ in range(10):
        kind = rng.choice(["05", "06"])
        add("macro", envelope(rng, kind), macro="auto")
        add("macro", envelope(rng, kind), macro="off")
        add("macro", envelope(rng, kind)[7:-2], macro=kind)
    add("macro", "[)>\x1e05\x1dincomplete", macro="auto")
    # Reader programming, alone and with the rest.
    for data in ("0123456789", "config", b"\x00\xff"):
        add("reader-init", data, reader_init=True)
    add("reader-init", "ABC", reader_init=True, eci=3)
    add("reader-init", gs1_data(rng), reader_init=True, gs1=True)
    # Options that conflict or sizes that cannot hold the data: both must refuse.
    add("conflict", gs1_data(rng), gs1=True, eci=26)
    add("too-long", "x" * 40, size="10x10")
    add("too-long", "x" * 40, size="12x26", shape="square")
    add("x12-lower", "abc", mode="x12")
    add("edifact-byte", "a~\x7f", mode="edifact")
    add("bad-text", "caf\udce9")  # a command line's byte 0xE9, not UTF-8
    add("empty", "")
    return cases


CORPUS = corpus()


def tool_arguments(data, options):
    arguments = ["-f", "txt", "--margin", "0", "-o", "-", "-v", "--allow-empty"]
    size = options.get("size", "auto")
    if size != "auto":
        arguments += ["-s", size]
    else:  # the tool takes a shape for the automatic size only
        shape = options.get("shape", "square")
        arguments += ["--shape", "rect" if shape == "rectangle" else shape]
    arguments += ["-m", options.get("mode", "auto")]
    gs1 = options.get("gs1", False)
    if gs1 is True:
        arguments.append("--gs1")
    elif gs1 == "nocheck":
        arguments.append("--gs1-nocheck")
    if options.get("eci") is not None:
        arguments += ["--eci", str(options["eci"])]
    if options.get("reader_init"):
        arguments.append("--reader-init")
    macro = options.get("macro", "auto")  # auto: the tool's default too
    if macro != "auto":
        arguments += ["--macro", macro]
    stdin = b""
    if isinstance(data, str) and "\x00" in data:  # no command line carries NUL: --text is DATA
        arguments += ["--text", "-i", "-"]
        stdin = data.encode("utf-8")
    elif isinstance(data, str):
        arguments += ["--", data.encode("utf-8", "surrogateescape")]
    else:
        arguments += ["-i", "-"]
        stdin = bytes(data)
    return arguments, stdin


@pytest.mark.parametrize("data,options", [c[1:] for c in CORPUS], ids=[c[0] for c in CORPUS])
def test_the_tools_symbol(data, options):
    arguments, stdin = tool_arguments(data, options)
    code, out, err = run_tool(arguments, stdin)
    try:
        symbol = ecc200.encode(data, **options)
    except ecc200.Ecc200Error as refused:
        assert code in (1, 2), "the tool made a symbol the module refused (%s)" % refused
        assert err.startswith("ecc200: ") and err.count("\n") == 1
        if code == 1:  # the data refused: the library's line (2, usage, is the tool's own)
            assert err == "ecc200: %s\n" % refused.message
        return
    assert code == 0, "the module made a symbol the tool refused: " + err
    rows = out.decode().split()
    modules = bytes(1 if c == "1" else 0 for row in rows for c in row)
    assert (len(rows), len(rows[0])) == (symbol.rows, symbol.cols)
    assert modules == symbol.modules
    assert err == "ecc200: %s\n" % symbol.report


SEQUENCES = [
    ("auto count in one size", bytes(range(200)), None, {"size": "26x26"}),
    ("three of a square", "abcdefghijklmnopqr", 3, {"size": "16x16"}),
    ("auto size for four", "0123456789" * 30, 4, {}),
    ("GS1 spread over three", "[01]09501101530003[10]ABCDEFGHIJKLMNOP[21]12345", 3,
     {"gs1": True, "size": "18x18"}),
    ("file id given", "Structured append " * 5, 4, {"file_id": (17, 254), "size": "20x20"}),
    ("rectangles, the look-ahead", "ABCDEFGH" * 8, None, {"size": "12x36", "mode": "iso"}),
]


@pytest.mark.parametrize("data,count,options", [s[1:] for s in SEQUENCES],
                         ids=[s[0] for s in SEQUENCES])
def test_the_tools_sequence(tmp_path, data, count, options):
    arguments = ["-f", "txt", "--margin", "0", "-o", str(tmp_path / "p.txt"),
                 "--sequence", "auto" if count is None else str(count)]
    if "size" in options:
        arguments += ["-s", options["size"]]
    if options.get("gs1"):
        arguments.append("--gs1")
    if "mode" in options:
        arguments += ["-m", options["mode"]]
    if "file_id" in options:
        arguments += ["--file-id", "%d,%d" % options["file_id"]]
    if isinstance(data, str):
        arguments += ["--", data]
        code, _, err = run_tool(arguments)
    else:
        code, _, err = run_tool(arguments + ["-i", "-"], data)
    assert code == 0, err
    symbols = ecc200.encode_sequence(data, count, **options)
    files = sorted(tmp_path.glob("p-*.txt"))
    assert [f.name for f in files] == ["p-%02d.txt" % (i + 1) for i in range(len(symbols))]
    for position, (symbol, file) in enumerate(zip(symbols, files), 1):
        rows = file.read_text().split()
        assert bytes(1 if c == "1" else 0 for row in rows for c in row) == symbol.modules
        assert (symbol.sequence_position, symbol.sequence_count) == (position, len(symbols))
