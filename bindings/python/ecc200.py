# SPDX-License-Identifier: MIT
"""ECC 200 Data Matrix symbols (ISO/IEC 16022, DMRE of ISO/IEC 21471) from Python.

    import ecc200
    symbol = ecc200.encode("Hello, world")          # the smallest square that holds the data
    open("hello.png", "wb").write(symbol.to_png_bytes(scale=10, margin=2))
    print(symbol.report)                            # what the tool's -v prints

One file, ctypes over the library's host calls (ecc200_host.h), no build step: the same
symbol as the ecc200 tool for the same data and options. The library is found from the
ECC200_LIBRARY environment variable, then next to this file, then on the system's library
path.
"""

import ctypes
import ctypes.util
import os
import re
import struct
import zlib

__all__ = ["encode", "encode_sequence", "sizes", "Symbol", "Ecc200Error", "SIZES", "MODES",
           "SHAPES", "library_path"]

# The export's size index (EncodeDataMatrix, ecc200.h) -> (rows, cols); index 24 is no size of
# its own. encode(size=index) still takes these indices.
SIZES = (
    (10, 10), (12, 12), (14, 14), (16, 16), (18, 18), (20, 20), (22, 22), (24, 24),  # 0..7
    (26, 26), (32, 32), (36, 36), (40, 40), (44, 44), (48, 48), (52, 52), (64, 64),  # 8..15
    (72, 72), (80, 80), (88, 88), (96, 96), (104, 104), (120, 120), (132, 132),      # 16..22
    (144, 144), None, (8, 18), (8, 32), (12, 26), (12, 36), (16, 36), (16, 48),      # 23..30
)

# Mode names, as the tool's -m takes them -> Ecc200Scheme. auto: the fewest codewords;
# iso: the look-ahead of ISO/IEC 16022.
MODES = {"auto": 0, "iso": 1, "ascii": 2, "c40": 3, "text": 4, "x12": 5, "edifact": 6,
         "base256": 7}
# A mode given as a number is the export's mode (ecc200.h): 0 its automatic mode, the
# look-ahead, then the schemes in the same order.
_EXPORT_MODES = ("iso", "ascii", "c40", "text", "x12", "edifact", "base256")
_SCHEME_NAMES = {number: name for name, number in MODES.items()}

# Shape names, as the tool's --shape takes them -> Ecc200Shape.
SHAPES = {"square": 0, "rectangle": 1, "rect": 1, "any": 2, "dmre": 3}
_SHAPE_NAMES = ("square", "rectangle", "any", "dmre")

_GS1 = {False: 0, True: 1, "nocheck": 2}
_MACROS = {"auto": 0, "off": 1, None: 1, "05": 2, 5: 2, "06": 3, 6: 3}
_TREATMENTS = ("bytes", "ascii", "latin-1", "utf-8 eci")

_INT32_MAX = 2**31 - 1
_MAX_IMAGE_PIXELS = 100_000_000  # as the tool's limit

# The bounds of ecc200_host.h.
_MAX_MODULES = 20736
_MAX_CODEWORDS = 2178
_MAX_SEGMENTS = 32
_MAX_SEQUENCE = 16
_MESSAGE_BYTES = 256

_i32 = ctypes.c_int32


class _Options(ctypes.Structure):
    """Ecc200Options, field for field."""
    _fields_ = [("rows", _i32), ("cols", _i32), ("shape", _i32), ("scheme", _i32),
                ("text", _i32), ("gs1", _i32), ("useEci", _i32), ("eci", _i32),
                ("readerInit", _i32), ("macro", _i32), ("iso144", _i32),
                ("sequenceCount", _i32), ("sequencePosition", _i32), ("fileId1", _i32),
                ("fileId2", _i32), ("prefixLength", _i32),
                ("prefix", ctypes.POINTER(ctypes.c_uint8)),
                ("gs1Separator", ctypes.c_int32)]


class _Segment(ctypes.Structure):
    """Ecc200Segment."""
    _fields_ = [("scheme", _i32), ("codewords", _i32)]


class _Symbol(ctypes.Structure):
    """Ecc200Symbol, field for field."""
    _fields_ = [("rows", _i32), ("cols", _i32), ("scheme", _i32), ("treatment", _i32),
                ("gs1Elements", _i32), ("macro", _i32), ("eci", _i32), ("readerInit", _i32),
                ("sequencePosition", _i32), ("sequenceCount", _i32), ("fileId1", _i32),
                ("fileId2", _i32), ("leadingCodewords", _i32), ("segmentCount", _i32),
                ("segments", _Segment * _MAX_SEGMENTS), ("dataCodewordsUsed", _i32),
                ("dataCodewords", _i32), ("eccCodewords", _i32),
                ("codewords", ctypes.c_uint8 * _MAX_CODEWORDS),
                ("modules", ctypes.c_uint8 * _MAX_MODULES),
                ("message", ctypes.c_char * _MESSAGE_BYTES)]


class _Size(ctypes.Structure):
    """Ecc200Size."""
    _fields_ = [("rows", _i32), ("cols", _i32), ("dataCodewords", _i32),
                ("eccCodewords", _i32), ("shape", _i32)]


class Ecc200Error(ValueError):
    """The library refused the request: code is its result code (ecc200_host.h), message its
    one line saying what and why (meaning is the same line)."""

    def __init__(self, code, message):
        self.code = code
        self.message = message
        super().__init__("ecc200 result %d: %s" % (code, message))

    @property
    def meaning(self):
        return self.message

    def __reduce__(self):  # pickled as its code and message, for multiprocessing
        return type(self), (self.code, self.message)


def _bytes_at(record, field, count):
    return ctypes.string_at(ctypes.addressof(record) + field.offset, count)


class Symbol:
    """One symbol: rows x cols modules (bytes, 1 dark, row by row from the top left, without
    quiet zone) and what was done to make it, as the tool's -v tells it."""

    __slots__ = ("rows", "cols", "modules", "report", "mode", "treatment", "gs1_elements",
                 "macro", "eci", "reader_init", "sequence_position", "sequence_count",
                 "file_id", "leading_codewords", "segments", "segment_count",
                 "data_codewords_used", "data_codewords", "ecc_codewords", "codewords")

    def __init__(self, record, report):
        self.rows = record.rows
        self.cols = record.cols
        self.modules = _bytes_at(record, _Symbol.modules, record.rows * record.cols)
        self.report = report  # "18x18, C40 12, ASCII 1; 14 of 18 data codewords; ..."
        self.mode = _SCHEME_NAMES.get(record.scheme, "unknown")  # the mode asked for
        self.treatment = _TREATMENTS[record.treatment] if 0 <= record.treatment < 4 else None
        self.gs1_elements = record.gs1Elements
        self.macro = record.macro or None  # 5 or 6 when Macro 05/06 was written
        self.eci = None if record.eci < 0 else record.eci
        self.reader_init = bool(record.readerInit)
        self.sequence_position = record.sequencePosition  # 1.., or 0 for a symbol of its own
        self.sequence_count = record.sequenceCount
        self.file_id = (record.fileId1, record.fileId2) if record.sequenceCount else None
        self.leading_codewords = record.leadingCodewords
        # (mode name, codewords) for each run of a scheme, in the order written; at most the
        # first 32 of segment_count.
        kept = min(record.segmentCount, _MAX_SEGMENTS)
        self.segments = [(_SCHEME_NAMES.get(s.scheme, "unknown"), s.codewords)
                         for s in record.segments[:kept]]
        self.segment_count = record.segmentCount
        self.data_codewords_used = record.dataCodewordsUsed
        self.data_codewords = record.dataCodewords
        self.ecc_codewords = record.eccCodewords
        self.codewords = _bytes_at(record, _Symbol.codewords,
                                   record.dataCodewords + record.eccCodewords)

    @property
    def size_index(self):
        """The export's size index of this size (SIZES), None for a DMRE rectangle."""
        size = (self.rows, self.cols)
        return SIZES.index(size) if size in SIZES else None

    def __repr__(self):
        return "<ecc200.Symbol %dx%d>" % (self.rows, self.cols)

    def _frame(self, margin, invert):
        """The rows of the symbol with its quiet zone, as bytes of 0 and 1 (1 dark)."""
        light = 1 if invert else 0
        width = self.cols + 2 * margin
        quiet = bytes([light]) * margin
        flip = bytes([1, 0]) if invert else bytes([0, 1])
        lines = [bytes([light]) * width] * margin
        for y in range(self.rows):
            row = self.modules[y * self.cols:(y + 1) * self.cols].translate(
                flip + bytes(254))
            lines.append(quiet + row + quiet)
        lines.extend([bytes([light]) * width] * margin)
        return lines

    def to_svg(self, scale=10, margin=2, foreground="#000000", background="#ffffff",
               invert=False):
        """The symbol as SVG text, as the tool writes it: one path of the dark modules in
        module units, scale pixels per module as its display size, margin modules of quiet
        zone. Colours are "#rrggbb", "#rgb" or (r, g, b); background None or "transparent"
        leaves the ground empty. invert: light modules on a dark ground."""
        _check_render(self, scale, margin, True)
        dark, light = _colour(foreground, "foreground"), _colour(background, "background", True)
        lines = self._frame(margin, invert)
        width, height = self.cols + 2 * margin, self.rows + 2 * margin
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n'
               '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="%d" height="%d" '
               'viewBox="0 0 %d %d" shape-rendering="crispEdges">\n'
               % (width * scale, height * scale, width, height)]
        if light is not None:
            out.append('<rect width="%d" height="%d" fill="#%02x%02x%02x"/>\n'
                       % ((width, height) + light))
        out.append('<path fill="#%02x%02x%02x" d="' % dark)
        for y, line in enumerate(lines):
            runs = ["M%d %dh%dv1h-%dz" % (m.start(), y, len(m.group()), len(m.group()))
                    for m in re.finditer(b"\x01+", line)]
            if runs:
                out.append("".join(runs) + "\n")
        out.append('"/>\n</svg>\n')
        return "".join(out)

    def to_png_bytes(self, scale=10, margin=2, foreground="#000000", background="#ffffff",
                     invert=False, dpi=None):
        """The symbol as a PNG file's bytes (zlib of the standard library, nothing else):
        scale pixels per module, margin modules of quiet zone, colours as to_svg (a
        transparent background through the palette's alpha), dpi written when given."""
        _check_render(self, scale, margin, True)
        dark, light = _colour(foreground, "foreground"), _colour(background, "background", True)
        if dpi is not None and (isinstance(dpi, bool) or not isinstance(dpi, int)
                                or not 1 <= dpi <= 100000):
            raise ValueError("dpi must be an int from 1 to 100000, not %r" % (dpi,))
        width = (self.cols + 2 * margin) * scale
        height = (self.rows + 2 * margin) * scale
        # One bit a pixel, palette entry 1 the dark colour; each module row repeats scale
        # times, so each is packed once.
        raw = []
        padding = (-width) % 8
        for line in self._frame(margin, invert):
            bits = line.translate(b"01" + bytes(254)).decode("ascii")
            bits = "".join(bit * scale for bit in bits) + "0" * padding
            packed = b"\x00" + int(bits, 2).to_bytes(len(bits) // 8, "big")
            raw.extend([packed] * scale)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body)))

        ground = light if light is not None else (255, 255, 255)
        png = [b"\x89PNG\r\n\x1a\n",
               chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0)),
               chunk(b"PLTE", bytes(ground + dark))]
        if light is None:
            png.append(chunk(b"tRNS", b"\x00\xff"))
        if dpi is not None:
            per_metre = int(round(dpi / 0.0254))
            png.append(chunk(b"pHYs", struct.pack(">IIB", per_metre, per_metre, 1)))
        png.append(chunk(b"IDAT", zlib.compress(b"".join(raw), 6)))
        png.append(chunk(b"IEND", b""))
        return b"".join(png)

    def to_image(self, scale=10, margin=2, foreground=None, background=None, invert=False):
        """A PIL image with scale pixels per module and margin modules of quiet zone (at
        least 1 for readers): mode "L", black on white, without colours; "RGB" with them
        ("RGBA" with background "transparent"). Needs Pillow (Debian: python3-pil)."""
        _check_render(self, scale, margin, False)
        coloured = foreground is not None or background is not None
        dark = _colour("#000000" if foreground is None else foreground, "foreground")
        light = _colour("#ffffff" if background is None else background, "background", True)
        try:
            from PIL import Image  # only this method needs Pillow
        except ImportError as missing:
            raise ImportError("Symbol.to_image needs Pillow (Debian: python3-pil); "
                              "to_png_bytes and to_svg need nothing") from missing
        lines = self._frame(margin, invert)
        width, height = self.cols + 2 * margin, self.rows + 2 * margin
        pixels = b"".join(lines)
        if not coloured:
            grey = pixels.translate(b"\xff\x00" + bytes(254))
            image = Image.frombytes("L", (width, height), grey)
        elif light is None:
            image = Image.frombytes("P", (width, height), pixels)
            image.putpalette((255, 255, 255, 0) + dark + (255,), "RGBA")
            image = image.convert("RGBA")
        else:
            image = Image.frombytes("P", (width, height), pixels)
            image.putpalette(light + dark)
            image = image.convert("RGB")
        if scale == 1:
            return image
        return image.resize((width * scale, height * scale), Image.NEAREST)


def _check_render(symbol, scale, margin, limit):
    for name, value, least in (("scale", scale, 1), ("margin", margin, 0)):
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("%s must be an int, not %s" % (name, type(value).__name__))
        if not least <= value <= 1000:
            raise ValueError("%s must be from %d to 1000, not %d" % (name, least, value))
    pixels = (symbol.cols + 2 * margin) * (symbol.rows + 2 * margin) * scale * scale
    if pixels > _MAX_IMAGE_PIXELS:
        raise ValueError("the image would be %d x %d pixels, more than the limit of %d million; "
                         "lower scale or margin" % ((symbol.cols + 2 * margin) * scale,
                                                     (symbol.rows + 2 * margin) * scale,
                                                     _MAX_IMAGE_PIXELS // 1000000))


def _colour(value, name, may_be_transparent=False):
    """(r, g, b) from "#rrggbb", "#rgb" or a tuple of three 0..255; None for transparent."""
    if may_be_transparent and (value is None or value == "transparent"):
        return None
    if isinstance(value, str):
        match = re.fullmatch(r"#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})", value)
        if match:
            digits = match.group(1)
            if len(digits) == 3:
                digits = "".join(d * 2 for d in digits)
            return tuple(bytes.fromhex(digits))
    elif (isinstance(value, (tuple, list)) and len(value) == 3
          and all(isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 255
                  for v in value)):
        return tuple(value)
    raise ValueError("%s %r is no colour: \"#rrggbb\", \"#rgb\" or (r, g, b)%s"
                     % (name, value, ", or \"transparent\"" if may_be_transparent else ""))


_library = None
_library_path = None

# The host calls the binding needs: name, argument types, result type.
_CALLS = (
    ("Ecc200Encode", [ctypes.c_char_p, _i32, ctypes.POINTER(_Options), ctypes.POINTER(_Symbol)],
     _i32),
    ("Ecc200EncodeSequence", [ctypes.c_char_p, _i32, ctypes.POINTER(_Options), _i32,
                              ctypes.POINTER(_Symbol), _i32, ctypes.POINTER(_i32)], _i32),
    ("Ecc200Describe", [ctypes.POINTER(_Symbol), ctypes.c_char_p, _i32], _i32),
    ("Ecc200ResultText", [_i32], ctypes.c_char_p),
    ("Ecc200SizeCount", [], _i32),
    ("Ecc200GetSize", [_i32, ctypes.POINTER(_Size)], _i32),
)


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


def _bind(library, path):
    """Sets the host calls' types; OSError naming the library when one is missing."""
    for name, arguments, result in _CALLS:
        try:
            function = getattr(library, name)
        except AttributeError:
            raise OSError("%s has no %s: it is no ecc200 library with the host calls "
                          "(ecc200_host.h)" % (path, name)) from None
        function.argtypes = arguments
        function.restype = result


def _load():
    global _library, _library_path
    if _library is not None:
        return _library
    path = os.environ.get("ECC200_LIBRARY")
    if path:
        # Named on purpose: a library that does not load, or lacks the calls, is an error,
        # not a reason to look on.
        library = ctypes.CDLL(path)
        _bind(library, path)
    else:
        library, refused = None, []
        for path in _candidates():
            try:
                candidate = ctypes.CDLL(path)
                _bind(candidate, path)
            except OSError as error:
                refused.append(str(error))
                continue
            library = candidate
            break
        if library is None:
            raise OSError("the ecc200 library was not found: set ECC200_LIBRARY to its path, "
                          "put it next to ecc200.py, or install it (%s)" % "; ".join(refused))
    _library, _library_path = library, path
    return library


def library_path():
    """The path or name the library was loaded from (loads it if not yet done)."""
    _load()
    return _library_path


def sizes():
    """Every size of the library, smallest first (the order of the automatic choice), as
    (rows, cols, data codewords, error correction codewords, shape) with shape "square",
    "rectangle" or "dmre"."""
    library = _load()
    size = _Size()
    table = []
    for index in range(library.Ecc200SizeCount()):
        if library.Ecc200GetSize(index, ctypes.byref(size)) == 0:
            table.append((size.rows, size.cols, size.dataCodewords, size.eccCodewords,
                          _SHAPE_NAMES[size.shape]))
    return table


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _data_bytes(data):
    """(bytes, text): str as the tool takes command-line text, UTF-8 with text 1; any buffer
    of bytes as it is."""
    if isinstance(data, str):
        try:
            # A str made from bytes by os.fsdecode (sys.argv) gives its bytes back, as the
            # tool receives them; other lone surrogates go out as they are, and the library
            # refuses them as text that is not UTF-8.
            return data.encode("utf-8", "surrogateescape"), 1
        except UnicodeEncodeError:
            return data.encode("utf-8", "surrogatepass"), 1
    try:
        view = memoryview(data)
    except TypeError:
        raise TypeError("data must be str or a buffer of bytes (bytes, bytearray, memoryview, "
                        "array('B'), ...), not %s" % type(data).__name__) from None
    with view:
        if view.itemsize != 1 or view.format.lstrip("@=<>!") not in ("B", "b", "c"):
            raise TypeError("data must be a buffer of bytes, not of items of format %r "
                            "(%d bytes each); cast it to 'B' first"
                            % (view.format, view.itemsize))
        return view.tobytes(), 0


def _size(size):
    """(rows, cols) from "auto" (or None), "RxC", (rows, cols) or the export's size index;
    (0, 0) is the automatic size. Whether rows x cols is a size is the library's to say."""
    if size is None or size == "auto":
        return 0, 0
    if isinstance(size, str):
        match = re.fullmatch(r"\s*(\d{1,3})\s*[xX]\s*(\d{1,3})\s*", size)
        if match:
            return int(match.group(1)), int(match.group(2))
        raise ValueError("size %r is not \"auto\" or rows x cols, e.g. \"16x16\" or \"8x18\""
                         % size)
    if _is_int(size):
        if not 0 <= size < len(SIZES) or SIZES[size] is None:
            raise ValueError("size index %d is no symbol size (0..30, not 24)" % size)
        return SIZES[size]
    if isinstance(size, tuple) and len(size) == 2 and all(_is_int(v) for v in size):
        if not all(0 < v <= _INT32_MAX for v in size):
            raise ValueError("size %r: rows and cols must be above 0" % (size,))
        return size
    raise TypeError("size must be \"auto\", \"RxC\", (rows, cols) or a size index, not %s"
                    % type(size).__name__)


def _choice(value, table, name, accepted):
    try:
        return table[value.lower() if isinstance(value, str) else value]
    except (KeyError, TypeError):
        pass
    raise ValueError("%s %r is none of %s" % (name, value, accepted))


def _mode(mode):
    if _is_int(mode):
        if not 0 <= mode < len(_EXPORT_MODES):
            raise ValueError("mode %d is outside the export's modes 0..6" % mode)
        return MODES[_EXPORT_MODES[mode]]
    if not isinstance(mode, str):
        raise TypeError("mode must be a name or the export's mode number, not %s"
                        % type(mode).__name__)
    return _choice(mode, MODES, "mode", ", ".join(MODES))


def _options(data, size, shape, mode, gs1, eci, reader_init, macro, file_id):
    """The data's bytes and the Ecc200Options record for them; TypeError or ValueError for
    arguments that have no value in the record. The record's ranges are the library's to
    check, so its code and message say what is wrong."""
    payload, text = _data_bytes(data)
    if len(payload) > _INT32_MAX:
        raise ValueError("data of %d bytes is longer than the library takes" % len(payload))
    options = _Options()
    options.rows, options.cols = _size(size)
    if not isinstance(shape, str):
        raise TypeError("shape must be a name, not %s" % type(shape).__name__)
    options.shape = _choice(shape, SHAPES, "shape", "square, rectangle, any, dmre")
    options.scheme = _mode(mode)
    if not (gs1 is True or gs1 is False or gs1 == "nocheck"):
        raise ValueError("gs1 %r is none of False, True, \"nocheck\"" % (gs1,))
    options.gs1 = _GS1[gs1]
    if eci is not None:
        if not _is_int(eci):
            raise TypeError("eci must be None or an int, not %s" % type(eci).__name__)
        if not -_INT32_MAX <= eci <= _INT32_MAX:
            raise ValueError("eci %d is outside 0..999999" % eci)
        # As the tool's --eci: the bytes as given (a str's UTF-8) behind the ECI.
        options.useEci, options.eci, text = 1, eci, 0
    options.text = text
    if not isinstance(reader_init, bool):
        raise TypeError("reader_init must be True or False, not %s" % type(reader_init).__name__)
    options.readerInit = int(reader_init)
    if isinstance(macro, bool) or isinstance(macro, float):
        raise ValueError("macro %r is none of \"auto\", \"off\", \"05\", \"06\"" % (macro,))
    options.macro = _choice(macro, _MACROS, "macro", "\"auto\", \"off\", \"05\", \"06\"")
    if file_id is not None:
        if not (isinstance(file_id, tuple) and len(file_id) == 2
                and all(_is_int(v) and 0 <= v <= _INT32_MAX for v in file_id)):
            raise ValueError("file_id must be None or (a, b), 1 to 254 each, not %r" % (file_id,))
        options.fileId1, options.fileId2 = file_id
    return payload, options


def _report(library, record):
    capacity = 256
    while True:
        text = ctypes.create_string_buffer(capacity)
        length = library.Ecc200Describe(ctypes.byref(record), text, capacity)
        if length < capacity:
            return text.value.decode("utf-8", "replace")
        capacity = length + 1


def _refusal(library, result, record):
    message = record.message.decode("utf-8", "replace")
    if not message:
        message = (library.Ecc200ResultText(result) or b"unknown result").decode("utf-8",
                                                                                 "replace")
    return Ecc200Error(result, message)


def encode(data, *, size="auto", shape="square", mode="auto", gs1=False, eci=None,
           reader_init=False, macro="auto"):
    """Encodes data into one symbol and returns a Symbol: the same symbol as the ecc200 tool
    gives for the same data and options.

    data: a str is text as the tool takes its command line (ISO-8859-1 in the symbol when
    every character has a byte there, else UTF-8 behind ECI 26); any buffer of bytes (bytes,
    bytearray, memoryview, array('B'), ...) is written as it is.
    size: "auto" (the smallest of shape that holds the data), "RxC" ("16x48", "8x48"),
    (rows, cols), or the export's size index (SIZES). shape: "square", "rectangle", "any" or
    "dmre" (any and the DMRE rectangles). mode: "auto" (the fewest codewords), "iso" (the
    look-ahead of ISO/IEC 16022), "ascii", "c40", "text", "x12", "edifact", "base256"; a
    number is the export's mode (0 the look-ahead, 1..6 the schemes). gs1: True for GS1
    element strings ("[01]09501101530003[10]AB" or "(01)..."), their AIs checked, or
    "nocheck". eci: an ECI designator (0..999999) in front of the data, whose bytes are then
    kept as given (a str as UTF-8). reader_init: reader programming. macro: "auto" (an ISO/IEC
    15434 envelope around the data found and written as Macro 05/06), "off", "05" or "06"
    (the data is the message inside that envelope).

    Raises Ecc200Error (a ValueError) with the library's code and message when it refuses,
    TypeError or ValueError for an argument that is none of the above, before any call."""
    payload, options = _options(data, size, shape, mode, gs1, eci, reader_init, macro, None)
    library = _load()
    record = _Symbol()
    result = library.Ecc200Encode(payload, len(payload), ctypes.byref(options),
                                  ctypes.byref(record))
    if result != 0:
        raise _refusal(library, result, record)
    return Symbol(record, _report(library, record))


def encode_sequence(data, count=None, *, size="auto", shape="square", mode="auto", gs1=False,
                    eci=None, reader_init=False, macro="auto", file_id=None):
    """Spreads data over a structured append sequence and returns its Symbols in order.

    count: the number of symbols (2..16), or None for as few as hold the data. All are of one
    size: size, or the smallest of shape whose count symbols hold the data. file_id: the
    sequence's file identification (a, b), 1..254 each; None derives it from the data. The
    other options are encode's."""
    payload, options = _options(data, size, shape, mode, gs1, eci, reader_init, macro, file_id)
    if count is None:
        count = 0
    elif not _is_int(count):
        raise TypeError("count must be None or an int, not %s" % type(count).__name__)
    elif not -_INT32_MAX <= count <= _INT32_MAX:
        raise ValueError("count %d is outside 2..16" % count)
    library = _load()
    records = (_Symbol * _MAX_SEQUENCE)()
    made = _i32(0)
    result = library.Ecc200EncodeSequence(payload, len(payload), ctypes.byref(options), count,
                                          records, _MAX_SEQUENCE, ctypes.byref(made))
    if result != 0:
        raise _refusal(library, result, records[0])
    return [Symbol(record, _report(library, record)) for record in records[:made.value]]
