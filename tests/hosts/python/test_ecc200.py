# SPDX-License-Identifier: MIT
"""The Python module against the real library: its ctypes records against the C layout of
ecc200_host.h, symbols read back by zxing-cpp (python3-zxing-cpp) with every option, the
automatic size, the size tables, the renderers, errors, buffers, and where the library is
found. ECC200_LIBRARY names the library under test; the module comes from bindings/python."""

import array
import concurrent.futures
import ctypes
import io
import os
import pathlib
import pickle
import re
import shutil
import subprocess
import sys
import zlib

import pytest
import zxingcpp
from PIL import Image

import ecc200
from support import SOURCE, read_back, run_tool

HEADER = SOURCE / "include" / "ecc200.h"
MODULE = SOURCE / "bindings" / "python" / "ecc200.py"


def test_records_and_constants_are_the_headers():
    layout = os.environ.get("ECC200_HOST_LAYOUT")
    if not layout:
        pytest.skip("ECC200_HOST_LAYOUT (the layout program of tests/hosts) is not set")
    lines = subprocess.run([layout], capture_output=True, text=True, check=True).stdout.split("\n")
    records = {"Ecc200Options": ecc200._Options, "Ecc200Segment": ecc200._Segment,
               "Ecc200Symbol": ecc200._Symbol, "Ecc200Size": ecc200._Size}
    constants = {
        "ECC200_HOST_MAX_MODULES": ecc200._MAX_MODULES,
        "ECC200_HOST_MAX_CODEWORDS": ecc200._MAX_CODEWORDS,
        "ECC200_HOST_MAX_SEGMENTS": ecc200._MAX_SEGMENTS,
        "ECC200_HOST_MAX_SEQUENCE": ecc200._MAX_SEQUENCE,
        "ECC200_HOST_MESSAGE_BYTES": ecc200._MESSAGE_BYTES,
        "ECC200_MACRO_AUTO": ecc200._MACROS["auto"], "ECC200_MACRO_OFF": ecc200._MACROS["off"],
        "ECC200_MACRO_05": ecc200._MACROS["05"], "ECC200_MACRO_06": ecc200._MACROS["06"],
        "ECC200_GS1_OFF": ecc200._GS1[False], "ECC200_GS1_CHECKED": ecc200._GS1[True],
        "ECC200_GS1_NOCHECK": ecc200._GS1["nocheck"],
    }
    for name in ("MINIMAL", "ISO", "ASCII", "C40", "TEXT", "X12", "EDIFACT", "BASE256"):
        constants["ECC200_SCHEME_" + name] = ecc200.MODES["auto" if name == "MINIMAL"
                                                          else name.lower()]
    for name in ("SQUARE", "RECTANGLE", "ANY", "DMRE"):
        constants["ECC200_SHAPE_" + name] = ecc200.SHAPES[name.lower()]
    for index, name in enumerate(("BYTES", "ASCII", "LATIN1", "UTF8ECI")):
        constants["ECC200_TREATMENT_" + name] = index
    seen = set()
    for line in filter(None, lines):
        record, field, *numbers = line.split()
        seen.add((record, field))
        if record == "constant":
            assert constants[field] == int(numbers[0]), field
            continue
        offset, size = numbers
        if field == "-":
            assert ctypes.sizeof(records[record]) == int(size), record
        else:
            member = getattr(records[record], field)
            assert (member.offset, member.size) == (int(offset), int(size)), (record, field)
    assert {("constant", name) for name in constants} <= seen
    fields = {(name, f[0]) for name, record in records.items() for f in record._fields_}
    assert fields <= seen


def test_sizes_are_the_headers():
    """SIZES (the export's indices) against ecc200.h's table, sizes() against both and the
    DMRE rectangles of ISO/IEC 21471; each size made fills exactly its image."""
    text = HEADER.read_text()
    table = re.search(r"sizes\[[^]]*\]\[3\] = \{(.*?)\n    \};", text, re.S).group(1)
    rows = [tuple(int(v) for v in row)
            for row in re.findall(r"\{\s*(\d+),\s*(\d+),\s*(\d+)\}", table)]
    assert ecc200.SIZES == tuple(None if r[:2] == (0, 0) else r[:2] for r in rows[:31])
    library = ecc200.sizes()
    capacities = {(r, c): d for r, c, d, _, _ in library}
    assert {r[:2]: r[2] for r in rows[:31] if r[0]} == {
        size: capacities[size] for size in ecc200.SIZES if size}
    dmre = {(r, c) for r, c, _, _, shape in library if shape == "dmre"}
    assert dmre == {(8, 48), (8, 64), (8, 80), (8, 96), (8, 120), (8, 144), (12, 64), (12, 88),
                    (16, 64), (20, 36), (20, 44), (20, 64), (22, 48), (24, 48), (24, 64),
                    (26, 40), (26, 48), (26, 64)}
    areas = [r * c for r, c, _, _, _ in library]
    assert areas == sorted(areas)
    for rows_, cols, data, ecc, shape in library:
        symbol = ecc200.encode("A", size=(rows_, cols))
        assert (symbol.rows, symbol.cols, symbol.data_codewords, symbol.ecc_codewords) == (
            rows_, cols, data, ecc)
        assert len(symbol.codewords) == data + ecc and len(symbol.modules) == rows_ * cols
        # The left column is solid, the top row alternates from a dark corner.
        assert symbol.modules[:4] == b"\x01\x00\x01\x00"
        assert all(symbol.modules[y * cols] == 1 for y in range(rows_))


def test_worked_example_is_the_hand_laid_symbol():
    example = (SOURCE / "tests" / "hosts" / "worked_example.h").read_text()
    rows = re.findall(r'"([#.]{10})"', example)
    expected = bytes(1 if c == "#" else 0 for row in rows for c in row)
    for symbol in (ecc200.encode("123456", size="10x10"), ecc200.encode("123456"),
                   ecc200.encode(b"123456", size=0, mode=0)):
        assert (symbol.rows, symbol.cols, symbol.modules) == (10, 10, expected)


def export_smallest_square(data):
    """The smallest square by the export alone (EncodeDataMatrix, mode 0), as the module
    made it before the host calls: the oracle of mode "iso"."""
    library = ctypes.CDLL(ecc200.library_path())
    for index, size in enumerate(ecc200.SIZES[:24]):
        image = ctypes.create_string_buffer(size[0] * size[1])
        if library.EncodeDataMatrix(index, 0, data, len(data), image, len(image), None, 0) == 0:
            return size, image.raw
    return None, None


@pytest.mark.parametrize("length", [1, 6, 7, 40, 41, 300, 1500])
def test_automatic_size_is_the_smallest_that_holds_the_data(length):
    data = b"7" * (length - 1) + b"x"
    for shape in ("square", "rectangle", "any", "dmre"):
        allowed = [(r, c) for r, c, _, _, kind in ecc200.sizes()
                   if shape in (kind, "dmre") or (shape == "any" and kind != "dmre")]
        try:
            symbol = ecc200.encode(data, shape=shape)
        except ecc200.Ecc200Error as refused:  # more than the largest of the shape holds
            assert refused.code == 47
            with pytest.raises(ecc200.Ecc200Error):
                ecc200.encode(data, size=max(allowed, key=lambda s: s[0] * s[1]))
            continue
        assert (symbol.rows, symbol.cols) in allowed
        for smaller in allowed[:allowed.index((symbol.rows, symbol.cols))]:
            with pytest.raises(ecc200.Ecc200Error) as refused:
                ecc200.encode(data, size=smaller)
            assert refused.value.code == 47
        if symbol.rows < 144:  # zxing-cpp 1.4 does not read 144x144
            assert read_back(symbol).bytes == data
    # The look-ahead as the export's automatic mode gives it, at the export's smallest square.
    size, modules = export_smallest_square(data)
    iso = ecc200.encode(data, mode="iso")
    assert ((iso.rows, iso.cols), iso.modules) == (size, modules)


GS1 = "[01]09501101530003[17]251231[10]AB12"

# (why, data, options, what zxing-cpp must read: bytes, or text and content type)
READ_BACKS = [
    ("str as ISO-8859-1, no ECI", "café Grüße", {},
     ("café Grüße", zxingcpp.ContentType.Text)),
    ("str beyond ISO-8859-1 as UTF-8 behind ECI 26", "Grüße, 東京 €", {},
     ("Grüße, 東京 €", zxingcpp.ContentType.Text)),
    ("bytes, every value, in Base 256", bytes(range(256)), {"size": "64x64", "mode": "base256"},
     bytes(range(256))),
    ("bytearray in C40 at a size index", bytearray(b"ABC 123 XYZ"), {"size": 3, "mode": "c40"},
     b"ABC 123 XYZ"),
    ("a rectangle by name, Text", "hello world", {"size": "16x48", "mode": "text"},
     b"hello world"),
    ("X12 by the export's mode number", "ABC*123>", {"size": (12, 26), "mode": 4}, b"ABC*123>"),
    ("EDIFACT, case of the mode name ignored", "EDIFACT 2024", {"mode": "EDIFACT"},
     b"EDIFACT 2024"),
    ("a DMRE rectangle", "0123456789" * 6, {"shape": "dmre", "mode": "ascii"},
     b"0123456789" * 6),
    ("GS1 with its AIs checked", GS1, {"gs1": True},
     ("]d2" "01095011015300031725123110AB12", zxingcpp.ContentType.GS1)),
    ("GS1 in parentheses, FNC1 after a variable length",
     "(10)AB12(01)09501101530003", {"gs1": "nocheck"},
     ("]d2" "10AB12\x1d0109501101530003", zxingcpp.ContentType.GS1)),
    ("ECI 26 with a str's UTF-8", "€ 5", {"eci": 26}, ("€ 5", zxingcpp.ContentType.Text)),
    ("ECI 7 (ISO-8859-5) with its bytes", b"\xbf\xe0\xd8\xd2\xd5\xe2", {"eci": 7},
     ("Привет", zxingcpp.ContentType.Text)),
    ("Macro 05 found in the data", "[)>\x1e05\x1dABC123\x1e\x04", {},
     b"[)>\x1e05\x1dABC123\x1e\x04"),
    ("Macro 06 asked for", "XYZ", {"macro": "06"}, b"[)>\x1e06\x1dXYZ\x1e\x04"),
    ("Macro off keeps the envelope's bytes", "[)>\x1e05\x1dABC\x1e\x04", {"macro": "off"},
     b"[)>\x1e05\x1dABC\x1e\x04"),
    ("reader programming", "CONFIG 1", {"reader_init": True}, b"CONFIG 1"),
    ("memoryview of digits in ASCII", memoryview(b"0123456789" * 5), {"mode": "ascii"},
     b"0123456789" * 5),
    ("empty data", b"", {}, b""),
]


@pytest.mark.parametrize("data,options,expected", [c[1:] for c in READ_BACKS],
                         ids=[c[0] for c in READ_BACKS])
def test_symbols_read_back(data, options, expected):
    symbol = ecc200.encode(data, **options)
    assert len(symbol.modules) == symbol.rows * symbol.cols
    assert set(symbol.modules) <= {0, 1}
    if isinstance(options.get("size"), str):
        assert "%dx%d" % (symbol.rows, symbol.cols) == options["size"]
    result = read_back(symbol)
    if isinstance(expected, bytes):
        assert result.bytes == expected
    else:
        text, content = expected
        if text.startswith("]d2"):
            assert result.symbology_identifier == "]d2"
            text = text[3:]
        assert (result.text, result.content_type) == (text, content)


def test_the_report_and_its_fields():
    plain = ecc200.encode("café")
    assert (plain.treatment, plain.eci, plain.macro, plain.reader_init) == (
        "latin-1", None, None, False)
    assert plain.report.startswith("%dx%d, " % (plain.rows, plain.cols))
    assert "%d of %d data codewords" % (plain.data_codewords_used, plain.data_codewords) in \
        plain.report
    wide = ecc200.encode("東京")
    assert (wide.treatment, wide.eci) == ("utf-8 eci", 26)
    assert ecc200.encode(b"caf\xc3\xa9").treatment == "bytes"
    assert ecc200.encode("ABC").treatment == "ascii"
    assert ecc200.encode(b"abc", eci=3).eci == 3
    gs1 = ecc200.encode(GS1, gs1=True)
    assert gs1.gs1_elements == 3 and gs1.codewords[0] == 232  # FNC1 first
    programmed = ecc200.encode("A", reader_init=True)
    assert programmed.reader_init and programmed.codewords[0] == 234
    assert ecc200.encode("[)>\x1e06\x1dX\x1e\x04").macro == 6
    c40 = ecc200.encode("ABCDEFGHIJKL", mode="c40")
    assert c40.mode == "c40" and c40.segments[0][0] == "c40"
    for symbol in (plain, wide, gs1, programmed, c40):
        assert symbol.segment_count == len(symbol.segments)
        assert symbol.leading_codewords + sum(n for _, n in symbol.segments) == \
            symbol.data_codewords_used
    # A symbol of many runs keeps the first 32 and counts them all.
    many = ecc200.encode("ab" + "ABC>*ABC>*ABC>*" * 40, mode="auto", shape="dmre")
    assert many.segment_count >= len(many.segments) and len(many.segments) <= 32


def test_sequences_read_back_and_carry_their_position():
    data = bytes(range(256)) * 2
    symbols = ecc200.encode_sequence(data, size="26x26")
    assert len(symbols) >= 2
    assert len({(s.rows, s.cols) for s in symbols}) == 1
    assert [(s.sequence_position, s.sequence_count) for s in symbols] == [
        (i + 1, len(symbols)) for i in range(len(symbols))]
    assert len({s.file_id for s in symbols}) == 1
    assert b"".join(read_back(s).bytes for s in symbols) == data
    given = ecc200.encode_sequence("ABCDEFGHIJ" * 10, 3, file_id=(9, 200))
    assert len(given) == 3 and all(s.file_id == (9, 200) for s in given)
    assert "".join(read_back(s).text for s in given) == "ABCDEFGHIJ" * 10


def test_buffers_of_bytes_are_taken_as_they_are():
    data = b"\x00buffer \xff data"
    expected = ecc200.encode(data).modules
    strided = bytearray(len(data) * 2)
    strided[::2] = data
    for buffer in (bytearray(data), memoryview(data), array.array("B", data),
                   array.array("b", data), (ctypes.c_uint8 * len(data)).from_buffer_copy(data),
                   (ctypes.c_char * len(data)).from_buffer_copy(data),
                   memoryview(strided)[::2], memoryview(data).cast("c")):
        assert ecc200.encode(buffer).modules == expected, type(buffer)
        assert ecc200.encode(buffer).treatment == "bytes"


# (arguments, exception): refused by the module itself, before any call into the library.
BAD_ARGUMENTS = [
    ({"size": "x10"}, ValueError), ({"size": ""}, ValueError), ({"size": "24"}, ValueError),
    ({"size": "144x144x1"}, ValueError), ({"size": 24}, ValueError), ({"size": 31}, ValueError),
    ({"size": -1}, ValueError), ({"size": (0, 10)}, ValueError), ({"size": 1.0}, TypeError),
    ({"size": True}, TypeError), ({"size": (10,)}, TypeError), ({"size": (10.0, 10)}, TypeError),
    ({"shape": "round"}, ValueError), ({"shape": 1}, TypeError),
    ({"mode": "base-256"}, ValueError), ({"mode": 7}, ValueError), ({"mode": -1}, ValueError),
    ({"mode": None}, TypeError), ({"mode": False}, TypeError),
    ({"gs1": "yes"}, ValueError), ({"gs1": 1}, ValueError), ({"gs1": None}, ValueError),
    ({"eci": "26"}, TypeError), ({"eci": True}, TypeError), ({"eci": 2**31}, ValueError),
    ({"reader_init": 1}, TypeError), ({"reader_init": None}, TypeError),
    ({"macro": "07"}, ValueError), ({"macro": True}, ValueError), ({"macro": 5.0}, ValueError),
    ({"data": None}, TypeError), ({"data": 123456}, TypeError), ({"data": ["a"]}, TypeError),
    ({"data": array.array("H", [1, 2])}, TypeError),
    ({"data": memoryview(b"abcd").cast("I")}, TypeError),
]


@pytest.mark.parametrize("arguments,error", BAD_ARGUMENTS, ids=[repr(a) for a, _ in BAD_ARGUMENTS])
def test_bad_arguments_raise_before_any_call(monkeypatch, arguments, error):
    class NoCalls:
        def __getattr__(self, name):
            raise AssertionError("the library was called")

    monkeypatch.setattr(ecc200, "_library", NoCalls())
    call = dict(arguments)
    data = call.pop("data", "A")
    with pytest.raises(error):
        ecc200.encode(data, **call)
    with pytest.raises(error):
        ecc200.encode_sequence(data, 2, **call)


# (why, data, options, sequence count or None for encode, the library's code)
REFUSALS = [
    ("no size of that shape", "A", {"size": "10x11"}, None, 41),
    ("eci beyond 999999", "A", {"eci": 1000000}, None, 42),
    ("file id beyond 254", "A" * 30, {"file_id": (1, 255)}, 2, 42),
    ("sequence of 17", "A" * 30, {}, 17, 42),
    ("GS1 with ECI", GS1, {"gs1": True, "eci": 26}, None, 43),
    ("a str that is not UTF-8", "caf\udce9", {}, None, 44),
    ("a lone surrogate", "a\ud800b", {}, None, 44),
    ("GS1 check digit wrong", "[01]09501101530004", {"gs1": True}, None, 45),
    ("GS1 without an AI", "09501101530003", {"gs1": True}, None, 45),
    ("lowercase in X12", "ABCabc", {"mode": "x12"}, None, 46),
    ("tilde in EDIFACT", "a~b", {"size": "16x16", "mode": "edifact"}, None, 46),
    ("10x10 too small", "1234567", {"size": 0}, None, 47),
    ("longer than 144x144", "x" * 2500, {}, None, 47),
    ("ten million bytes", bytes(10**7), {"shape": "dmre"}, None, 47),
    ("10x10 leaves a member no room", "A" * 40, {"size": "10x10"}, 2, 48),
    ("two of 16x16 too few", "A" * 40, {"size": "16x16"}, 2, 49),
]


@pytest.mark.parametrize("data,options,count,code", [r[1:] for r in REFUSALS],
                         ids=[r[0] for r in REFUSALS])
def test_refusals_carry_the_librarys_code_and_message(data, options, count, code):
    with pytest.raises(ecc200.Ecc200Error) as refused:
        if count is None:
            ecc200.encode(data, **options)
        else:
            ecc200.encode_sequence(data, count, **options)
    error = refused.value
    assert error.code == code and isinstance(error, ValueError)
    assert error.message and "\n" not in error.message and error.meaning == error.message
    assert str(error) == "ecc200 result %d: %s" % (code, error.message)
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), copy.code, str(copy)) == (ecc200.Ecc200Error, code, str(error))


def test_threads_get_the_symbols_of_one_thread():
    """No state shared between calls: many threads at once make what one makes alone."""
    items = ["%06d thread %s" % (i, "x" * (i % 97)) for i in range(400)]
    alone = [ecc200.encode(item).modules for item in items]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert list(pool.map(lambda item: ecc200.encode(item).modules, items)) == alone


def test_to_image_draws_modules_and_quiet_zone():
    symbol = ecc200.encode("123456")
    image = symbol.to_image(scale=3, margin=1)
    assert image.size == (36, 36) and image.mode == "L"
    assert image.getpixel((0, 0)) == 255 and image.getpixel((35, 35)) == 255  # quiet zone
    for y in range(10):
        for x in range(10):
            dark = symbol.modules[y * 10 + x] == 1
            assert image.getpixel((3 + 3 * x + 1, 3 + 3 * y + 2)) == (0 if dark else 255)
    assert symbol.to_image(scale=1, margin=0).size == (10, 10)
    for bad, error in (({"scale": 0}, ValueError), ({"margin": -1}, ValueError),
                       ({"scale": 2.5}, TypeError), ({"margin": "2"}, TypeError)):
        with pytest.raises(error):
            symbol.to_image(**bad)


RENDERINGS = [
    {},
    {"scale": 1, "margin": 0},
    {"scale": 3, "margin": 4, "foreground": "#123456", "background": "#fed"},
    {"scale": 2, "margin": 1, "foreground": (0, 0, 128), "background": "transparent"},
    {"scale": 5, "margin": 2, "invert": True},
]


def tool_colour_arguments(options):
    arguments = ["--scale", str(options.get("scale", 10)),
                 "--margin", str(options.get("margin", 2))]
    for name in ("foreground", "background"):
        value = options.get(name)
        if isinstance(value, tuple):
            value = "#%02x%02x%02x" % value
        if value is not None:
            arguments += ["--fg" if name == "foreground" else "--bg", value]
    if options.get("invert"):
        arguments.append("--invert")
    return arguments


@pytest.mark.parametrize("options", RENDERINGS, ids=[repr(o) for o in RENDERINGS])
def test_renderings_are_the_tools(options):
    data = "Rendered 0123"
    symbol = ecc200.encode(data)
    code, svg, err = run_tool(["-f", "svg", "-o", "-"] + tool_colour_arguments(options) +
                              ["--", data])
    assert code == 0, err
    assert symbol.to_svg(**options) == svg.decode()
    code, png, err = run_tool(["-f", "png", "-o", "-", "--dpi", "300"] +
                              tool_colour_arguments(options) + ["--", data])
    assert code == 0, err
    ours = Image.open(io.BytesIO(symbol.to_png_bytes(dpi=300, **options)))
    theirs = Image.open(io.BytesIO(png))
    ours.load()  # a chunk's CRC or the zlib stream wrong fails here
    assert ours.size == theirs.size and round(ours.info["dpi"][0]) == 300
    assert list(ours.convert("RGBA").getdata()) == list(theirs.convert("RGBA").getdata())
    image = symbol.to_image(**options)
    assert list(image.convert("RGBA").getdata()) == list(theirs.convert("RGBA").getdata())


def test_png_and_svg_read_back_and_need_no_pillow(tmp_path):
    symbol = ecc200.encode("No Pillow here")
    png = symbol.to_png_bytes(scale=3, margin=1)
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    # Every chunk's length and CRC, read by hand.
    position = 8
    while position < len(png):
        length = int.from_bytes(png[position:position + 4], "big")
        body = png[position + 4:position + 8 + length]
        assert zlib.crc32(body) == int.from_bytes(png[position + 8 + length:position + 12 + length],
                                                  "big")
        position += 12 + length
    assert position == len(png) and body == b"IEND"
    result = zxingcpp.read_barcode(Image.open(io.BytesIO(png)))
    assert result.valid and result.text == "No Pillow here"
    code = ("import sys; sys.modules['PIL'] = None\n"
            "s = ecc200.encode('x'); s.to_png_bytes(); s.to_svg()\n"
            "try:\n    s.to_image()\nexcept ImportError as e:\n    print(e)\n")
    library = str(pathlib.Path(os.environ["ECC200_LIBRARY"]).resolve())
    done = run_module(tmp_path, {"ECC200_LIBRARY": library}, code,
                      str(MODULE.parent))
    assert done.returncode == 0, done.stderr
    assert "Pillow" in done.stdout


@pytest.mark.parametrize("arguments,error", [
    ({"scale": 0}, ValueError), ({"scale": 1001}, ValueError), ({"margin": -1}, ValueError),
    ({"scale": 2.5}, TypeError), ({"margin": "2"}, TypeError), ({"scale": True}, TypeError),
    ({"foreground": "navy!"}, ValueError), ({"foreground": "transparent"}, ValueError),
    ({"background": (0, 0, 256)}, ValueError), ({"background": "#12345"}, ValueError),
    ({"scale": 1000, "margin": 1000}, ValueError),
])
def test_bad_rendering_arguments(arguments, error):
    symbol = ecc200.encode("123456")
    for render in (symbol.to_png_bytes, symbol.to_svg, symbol.to_image):
        with pytest.raises(error):
            render(**arguments)


def run_module(folder, environment, code, path=None):
    env = {k: v for k, v in os.environ.items() if k != "ECC200_LIBRARY"}
    env.update(environment)
    env["PYTHONPATH"] = path or str(folder)
    return subprocess.run([sys.executable, "-c", "import ecc200\n" + code], env=env, cwd=folder,
                          capture_output=True, text=True, timeout=60)


def test_library_is_found_from_the_variable_then_next_to_the_module(tmp_path):
    library = pathlib.Path(os.environ["ECC200_LIBRARY"]).resolve()
    beside = tmp_path / "beside"
    beside.mkdir()
    shutil.copy(MODULE, beside / "ecc200.py")
    shutil.copy(library, beside / "libecc200.so.1")
    show = "print(ecc200.library_path()); print(ecc200.encode('123456').rows)"

    found = run_module(beside, {}, show)
    assert found.returncode == 0, found.stderr
    assert found.stdout.split() == [str(beside / "libecc200.so.1"), "10"]

    named = run_module(beside, {"ECC200_LIBRARY": str(library)}, show)
    assert named.returncode == 0, named.stderr
    assert named.stdout.split() == [str(library), "10"]

    # A named library that does not load is reported, never passed over for another.
    missing = run_module(beside, {"ECC200_LIBRARY": str(tmp_path / "none.so")}, show)
    assert missing.returncode != 0 and "none.so" in missing.stderr


def test_a_library_without_the_host_calls_is_an_os_error_naming_it(tmp_path):
    import _ctypes  # a shared object that loads and has none of the calls

    other = tmp_path / "libother.so"
    shutil.copy(_ctypes.__file__, other)
    code = ("try:\n    ecc200.encode('A')\n"
            "except OSError as e:\n    print(type(e).__name__, e)\n")
    done = run_module(tmp_path, {"ECC200_LIBRARY": str(other)}, code, str(MODULE.parent))
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("OSError ") and str(other) in done.stdout
    assert "Ecc200Encode" in done.stdout
