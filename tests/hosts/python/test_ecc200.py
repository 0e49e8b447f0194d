# SPDX-License-Identifier: MIT
"""The Python module against the real library: symbols read back by zxing-cpp (python3-zxing-cpp),
the automatic size, the size table and the worked example checked against the C header and
the hand-laid example, errors, and where the library is found. ECC200_LIBRARY names the
library under test; the module comes from bindings/python."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest
import zxingcpp

import ecc200

SOURCE = pathlib.Path(__file__).resolve().parents[3]
HEADER = SOURCE / "include" / "ecc200.h"
MODULE = SOURCE / "bindings" / "python" / "ecc200.py"


def read_back(symbol):
    result = zxingcpp.read_barcode(symbol.to_image(scale=4, margin=2),
                                   formats=zxingcpp.BarcodeFormat.DataMatrix)
    assert result is not None and result.valid, "zxing-cpp does not read %r" % symbol
    return result.bytes


# (why, data, size, mode, bytes the reader must give back)
ROUND_TRIPS = [
    ("str is encoded as UTF-8", "Grüße, 東京", None, "auto", "Grüße, 東京".encode("utf-8")),
    ("bytes, every value, in Base 256", bytes(range(256)), "64x64", "base256", bytes(range(256))),
    ("bytearray in C40 at a size index", bytearray(b"ABC 123 XYZ"), 3, "c40", b"ABC 123 XYZ"),
    ("a rectangle by name, Text", "hello world", "16x48", "text", b"hello world"),
    ("X12 by mode number", "ABC*123>", "12x26", 4, b"ABC*123>"),
    ("EDIFACT, case of the mode name ignored", "EDIFACT 2024", None, "EDIFACT", b"EDIFACT 2024"),
    ("memoryview of digits in ASCII", memoryview(b"0123456789" * 5), None, "ascii",
     b"0123456789" * 5),
    ("empty data", b"", None, "auto", b""),
]


@pytest.mark.parametrize("why,data,size,mode,expected", ROUND_TRIPS, ids=[c[0] for c in ROUND_TRIPS])
def test_symbols_read_back(why, data, size, mode, expected):
    symbol = ecc200.encode(data, size=size, mode=mode)
    assert len(symbol.modules) == symbol.rows * symbol.cols
    assert set(symbol.modules) <= {0, 1}
    if size is not None and not isinstance(size, int):
        assert "%dx%d" % (symbol.rows, symbol.cols) == size
    assert read_back(symbol) == expected


@pytest.mark.parametrize("length", [1, 6, 7, 40, 41, 600, 1500])
def test_automatic_size_is_the_smallest_square_that_holds_the_data(length):
    data = b"7" * (length - 1) + b"x"
    symbol = ecc200.encode(data)
    assert symbol.rows == symbol.cols
    for smaller in range(symbol.size_index):
        with pytest.raises(ecc200.Ecc200Error) as refused:
            ecc200.encode(data, size=smaller)
        assert refused.value.code == 100
    if symbol.rows < 144:  # zxing-cpp 1.4 does not read 144x144
        assert read_back(symbol) == data


def test_size_table_is_the_headers():
    text = HEADER.read_text()
    table = re.search(r"sizes\[[^]]*\]\[3\] = \{(.*?)\n    \};", text, re.S).group(1)
    rows = [tuple(int(v) for v in row) for row in re.findall(r"\{\s*(\d+),\s*(\d+),\s*\d+\}", table)]
    expected = tuple(None if r == (0, 0) else r for r in rows[:31])
    assert ecc200.SIZES == expected


def test_every_size_fills_exactly_its_image():
    for index, size in enumerate(ecc200.SIZES):
        if size is None:
            continue
        symbol = ecc200.encode("A", size=index)
        assert (symbol.rows, symbol.cols) == size
        # The top row alternates from a dark corner, the left column is solid.
        assert symbol.modules[:4] == b"\x01\x00\x01\x00"
        assert all(symbol.modules[y * symbol.cols] == 1 for y in range(symbol.rows))


def test_worked_example_is_the_hand_laid_symbol():
    rows = re.findall(r'"([#.]{10})"', (SOURCE / "tests" / "hosts" / "worked_example.h").read_text())
    expected = bytes(1 if c == "#" else 0 for row in rows for c in row)
    symbol = ecc200.encode("123456", size="10x10")
    assert (symbol.rows, symbol.cols, symbol.modules) == (10, 10, expected)
    assert ecc200.encode("123456").modules == expected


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


@pytest.mark.parametrize("data,size,mode,code", [
    ("1234567", 0, "auto", 100),
    ("x" * 2500, None, "auto", 100),
    ("ABCabc", None, "x12", 101),
    ("a~b", "16x16", "edifact", 101),
], ids=["10x10 too small", "longer than 144x144", "lowercase in X12", "tilde in EDIFACT"])
def test_refusals_carry_the_code_and_its_meaning(data, size, mode, code):
    with pytest.raises(ecc200.Ecc200Error) as refused:
        ecc200.encode(data, size=size, mode=mode)
    assert refused.value.code == code
    assert refused.value.meaning and str(code) in str(refused.value)


BAD_ARGUMENTS = [
    ({"size": "10x11"}, ValueError), ({"size": "24"}, ValueError), ({"size": ""}, ValueError),
    ({"size": "x10"}, ValueError), ({"size": "144x144x1"}, ValueError),
    ({"size": 24}, ValueError), ({"size": 31}, ValueError), ({"size": -1}, ValueError),
    ({"size": 1.0}, TypeError), ({"size": True}, TypeError), ({"size": (10, 10)}, TypeError),
    ({"mode": "base-256"}, ValueError), ({"mode": 7}, ValueError), ({"mode": -1}, ValueError),
    ({"mode": None}, TypeError), ({"mode": False}, TypeError),
    ({"data": None}, TypeError), ({"data": 123456}, TypeError), ({"data": ["a"]}, TypeError),
]


@pytest.mark.parametrize("arguments,error", BAD_ARGUMENTS, ids=[repr(a) for a, _ in BAD_ARGUMENTS])
def test_bad_arguments_raise_before_any_call(monkeypatch, arguments, error):
    class NoCalls:
        def __getattr__(self, name):
            raise AssertionError("the library was called")

    monkeypatch.setattr(ecc200, "_library", NoCalls())
    call = {"data": "A", "size": None, "mode": "auto"}
    call.update(arguments)
    with pytest.raises(error):
        ecc200.encode(call["data"], size=call["size"], mode=call["mode"])


def run_module(folder, environment, code):
    env = {k: v for k, v in os.environ.items() if k != "ECC200_LIBRARY"}
    env.update(environment)
    env["PYTHONPATH"] = str(folder)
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
