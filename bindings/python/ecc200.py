# SPDX-License-Identifier: MIT
"""ECC 200 Data Matrix symbols (ISO/IEC 16022) from Python, through the ecc200 library.

    import ecc200
    symbol = ecc200.encode("Hello, world")          # smallest square that holds the data
    symbol.to_image(scale=10, margin=2).save("hello.png")

One file, ctypes only, no build step. The library is found from the ECC200_LIBRARY
environment variable, then next to this file, then on the system's library path.
"""

import ctypes
import ctypes.util
import os
import re

__all__ = ["encode", "Symbol", "Ecc200Error", "SIZES", "MODES", "library_path"]

# Size index -> (rows, cols), the ECC 200 size table as include/ecc200.h gives it; index 24
# is no size of its own.
SIZES = (
    (10, 10), (12, 12), (14, 14), (16, 16), (18, 18), (20, 20), (22, 22), (24, 24),  # 0..7
    (26, 26), (32, 32), (36, 36), (40, 40), (44, 44), (48, 48), (52, 52), (64, 64),  # 8..15
    (72, 72), (80, 80), (88, 88), (96, 96), (104, 104), (120, 120), (132, 132),      # 16..22
    (144, 144), None, (8, 18), (8, 32), (12, 26), (12, 36), (16, 36), (16, 48),      # 23..30
)
_SQUARES = range(24)

# Mode names -> the library's mode numbers.
MODES = {"auto": 0, "ascii": 1, "c40": 2, "text": 3, "x12": 4, "edifact": 5, "base256": 6}

# Every result code the library can return, with its meaning (include/ecc200.h).
_RESULTS = {
    1: "size index outside 0..30 or equal to 24",
    6: "mode outside 0..6",
    8: "no input data",
    11: "no image destination",
    16: "negative prefix length",
    17: "prefix length without prefix codewords",
    100: "the data does not fit the symbol",
    101: "a byte has no value in X12 or EDIFACT",
}
_DATA_TOO_LONG = 100
_INT32_MAX = 2**31 - 1


class Ecc200Error(Exception):
    """The library refused the request: code is its result code, meaning says why."""

    def __init__(self, code):
        self.code = code
        self.meaning = _RESULTS.get(code, "unknown result")
        super().__init__("ecc200 result %d: %s" % (code, self.meaning))


class Symbol:
    """One symbol: rows x cols modules, row by row from the top left, 1 dark and 0 light."""

    __slots__ = ("rows", "cols", "size_index", "modules")

    def __init__(self, rows, cols, size_index, modules):
        self.rows = rows
        self.cols = cols
        self.size_index = size_index
        self.modules = modules

    def __repr__(self):
        return "<ecc200.Symbol %dx%d>" % (self.rows, self.cols)

    def to_image(self, scale=10, margin=2):
        """A PIL image (mode "L", black on white) with scale pixels per module and a light
        quiet zone of margin modules (at least 1 for readers). Needs Pillow."""
        for name, value, least in (("scale", scale, 1), ("margin", margin, 0)):
            if isinstance(value, bool) or not isinstance(value, int):
                raise TypeError("%s must be an int, not %s" % (name, type(value).__name__))
            if value < least:
                raise ValueError("%s must be at least %d" % (name, least))
        try:
            from PIL import Image  # only this method needs Pillow
        except ImportError as missing:
            raise ImportError("Symbol.to_image needs Pillow (Debian: python3-pil)") from missing

        width, height = self.cols + 2 * margin, self.rows + 2 * margin
        if width * height * scale * scale > 2**28:
            raise ValueError("image of %dx%d pixels is too large" % (width * scale, height * scale))
        light = b"\xff" * width
        lines = [light] * margin
        for y in range(self.rows):
            row = self.modules[y * self.cols:(y + 1) * self.cols]
            lines.append(b"\xff" * margin + bytes(0 if m else 255 for m in row) + b"\xff" * margin)
        lines.extend([light] * margin)
        image = Image.frombytes("L", (width, height), b"".join(lines))
        if scale == 1:
            return image
        return image.resize((width * scale, height * scale), Image.NEAREST)


_library = None
_library_path = None


def _candidates():
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("libecc200.so.1", "libecc200.so", "ecc200.dll", "libecc200.dylib"):
        path = os.path.join(here, name)
        if os.path.exists(path):
            yield path
    found = ctypes.util.find_library("ecc200")
    if found:
        yield found
    yield "libecc200.so.1"


def _load():
    global _library, _library_path
    if _library is not None:
        return _library
    path = os.environ.get("ECC200_LIBRARY")
    if path:
        # Named on purpose: a library that does not load is an error, not a reason to look on.
        library = ctypes.CDLL(path)
    else:
        library = None
        for path in _candidates():
            try:
                library = ctypes.CDLL(path)
                break
            except OSError:
                continue
        if library is None:
            raise OSError("the ecc200 library was not found: set ECC200_LIBRARY to its path, "
                          "put it next to ecc200.py, or install it")
    encode_function = library.EncodeDataMatrix
    encode_function.argtypes = [ctypes.c_int32, ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32,
                                ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p, ctypes.c_int32]
    encode_function.restype = ctypes.c_int32
    true_function = getattr(library, "True")  # a keyword in Python, so by name
    true_function.argtypes = []
    true_function.restype = ctypes.c_int32
    if true_function() != 1:
        raise OSError("%s is no ecc200 library: True() is not 1" % path)
    _library, _library_path = library, path
    return library


def library_path():
    """The path or name the library was loaded from (loads it if not yet done)."""
    _load()
    return _library_path


def _size_index(size):
    """Size index from an index or "RxC"; None stays None (the smallest square that fits)."""
    if size is None:
        return None
    if isinstance(size, bool):
        raise TypeError("size must be None, an int or a \"RxC\" string, not bool")
    if isinstance(size, int):
        if not 0 <= size < len(SIZES) or SIZES[size] is None:
            raise ValueError("size index %d is no symbol size (0..30, not 24)" % size)
        return size
    if isinstance(size, str):
        match = re.fullmatch(r"\s*(\d{1,3})\s*[xX]\s*(\d{1,3})\s*", size)
        if match:
            wanted = (int(match.group(1)), int(match.group(2)))
            if wanted in SIZES:
                return SIZES.index(wanted)
        raise ValueError("size %r is none of the ECC 200 sizes (rows x cols: 10x10 .. 144x144, "
                         "8x18, 8x32, 12x26, 12x36, 16x36, 16x48)" % size)
    raise TypeError("size must be None, an int or a \"RxC\" string, not %s" % type(size).__name__)


def _mode_number(mode):
    if isinstance(mode, str):
        number = MODES.get(mode.lower())
        if number is None:
            raise ValueError("mode %r is none of %s" % (mode, ", ".join(MODES)))
        return number
    if isinstance(mode, int) and not isinstance(mode, bool):
        if mode not in MODES.values():
            raise ValueError("mode %d is outside 0..6" % mode)
        return mode
    raise TypeError("mode must be a name or an int, not %s" % type(mode).__name__)


def _data_bytes(data):
    if isinstance(data, str):
        return data.encode("utf-8")
    if isinstance(data, (bytes, bytearray, memoryview)):
        return bytes(data)
    raise TypeError("data must be bytes or str, not %s" % type(data).__name__)


def encode(data, size=None, mode="auto"):
    """Encodes data (bytes, or str as UTF-8) into one symbol and returns a Symbol.

    size: None for the smallest square that holds the data, a size index (0..30, not 24) or
    "RxC" (rows x cols, e.g. "16x48"). mode: "auto", "ascii", "c40", "text", "x12",
    "edifact" or "base256" (or its number). Raises Ecc200Error with the library's code when
    it refuses the data, ValueError or TypeError for bad arguments, before any call."""
    payload = _data_bytes(data)
    index = _size_index(size)
    number = _mode_number(mode)
    if len(payload) > _INT32_MAX:
        raise ValueError("data of %d bytes is longer than the library takes" % len(payload))
    library = _load()
    for candidate in (_SQUARES if index is None else (index,)):
        rows, cols = SIZES[candidate]
        image = ctypes.create_string_buffer(rows * cols)
        result = library.EncodeDataMatrix(candidate, number, payload, len(payload), image,
                                          rows * cols, None, 0)
        if result == 0:
            return Symbol(rows, cols, candidate, image.raw)
        if result != _DATA_TOO_LONG or index is not None:
            break
    raise Ecc200Error(result)
