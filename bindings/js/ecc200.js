// SPDX-License-Identifier: MIT
// ecc200: ECC 200 Data Matrix symbols (ISO/IEC 16022, DMRE of ISO/IEC 21471) in Node and
// browsers, made by the library's WebAssembly module (ecc200.wasm beside this file).
//
// The module is instantiated when this file is imported, so every call is synchronous but
// toPNG (which compresses). The part between the two markers below is plain script without
// imports or exports: tools/build.mjs puts it, with the module inlined, into the page's
// classic script (web/ecc200-web.js), so that the page runs from a file as well as a server.

// ---- begin ecc200 api ----
function createEcc200(instance, deflate) {
  "use strict";
  const wasm = instance.exports;
  const memory = new Uint8Array(wasm.memory.buffer);
  const view = new DataView(wasm.memory.buffer);
  const utf8 = new TextEncoder();
  const utf8Decoder = new TextDecoder();

  // The module's buffers and the records' fields (bindings/js/wasm/ecc200_wasm.cpp).
  const layout = (() => {
    const at = wasm.Ecc200WasmLayout();
    const count = wasm.Ecc200WasmLayoutCount();
    const values = [];
    for (let i = 0; i < count; i++) values.push(view.getInt32(at + 4 * i, true));
    if (values[0] !== 1) throw new Error("ecc200: ecc200.wasm does not match ecc200.js");
    const base = wasm.Ecc200WasmBuffers();
    return {
      input: base + values[1], inputBytes: values[2],
      prefix: base + values[3], prefixBytes: values[4],
      options: base + values[5], optionsBytes: values[6], optionsPrefix: values[7],
      made: base + values[8],
      text: base + values[9], textBytes: values[10],
      symbols: base + values[11], symbolBytes: values[12], maxSequence: values[13],
      segments: values[14], maxSegments: values[15], dataCodewordsUsed: values[16],
      codewords: values[17], modules: values[18], message: values[19], messageBytes: values[20],
    };
  })();

  // Result codes of the host layer (ecc200_host.h).
  const ErrorNoData = 40, ErrorBadSize = 41, ErrorBadOption = 42, ErrorConflict = 43,
    ErrorBadText = 44, ErrorTooLong = 47;
  const MostSide = 144; // no symbol has more rows or columns
  const MostSymbolBytes = 3116; // 144x144 holds 1558 codewords, two digits each
  const MostSequenceBytes = 16 * 2 * 1554; // 16 of them, each behind its 4-codeword header

  class Ecc200Error extends Error {
    constructor(code, message) {
      super(message);
      this.name = "Ecc200Error";
      this.code = code;
    }
  }
  const refuse = (code, message) => { throw new Ecc200Error(code, message); };

  const Shapes = { square: 0, rect: 1, any: 2, dmre: 3 };
  const Modes = { auto: 0, minimal: 0, iso: 1, ascii: 2, c40: 3, text: 4, x12: 5, edifact: 6,
    base256: 7 };
  const SchemeNames = ["minimal", "ISO", "ASCII", "C40", "Text", "X12", "EDIFACT", "Base 256"];
  const Macros = { auto: 0, off: 1, "05": 2, "06": 3 };
  const TreatmentNames = ["bytes", "ascii", "latin1", "utf8-eci"];
  const OptionNames = new Set(["size", "shape", "mode", "gs1", "eci", "readerInit", "macro",
    "iso144", "text", "binary", "fileId", "prefix"]);
  const SequenceOptionNames = new Set([...OptionNames, "count"]);

  const badOption = (name, value, expected) =>
    refuse(ErrorBadOption, `${name}: ${JSON.stringify(value)} is not ${expected}`);
  const pick = (table, name, value, expected) =>
    Object.prototype.hasOwnProperty.call(table, value) ? table[value]
      : badOption(name, value, expected);
  const flag = (name, value) =>
    (value === undefined || typeof value === "boolean") ? value === true
      : badOption(name, value, "true or false");

  // The options record's fields from a user's options; every name and value checked here,
  // ranges the library checks again (and names in its message).
  function readOptions(options, allowed, data) {
    if (options === undefined || options === null) options = {};
    if (typeof options !== "object") badOption("options", options, "an object");
    for (const name of Object.keys(options))
      if (!allowed.has(name)) refuse(ErrorBadOption, `unknown option "${name}"`);
    const o = { rows: 0, cols: 0, shape: 0, scheme: 0, text: 0, gs1: 0, useEci: 0, eci: 0,
      readerInit: 0, macro: 0, iso144: 0, fileId1: 0, fileId2: 0, prefix: null };
    if (options.size !== undefined) {
      const m = typeof options.size === "string" && /^(\d{1,3})x(\d{1,3})$/.exec(options.size);
      if (!m) badOption("size", options.size, "rows x cols such as \"16x48\"");
      o.rows = Number(m[1]);
      o.cols = Number(m[2]);
    }
    if (options.shape !== undefined)
      o.shape = pick(Shapes, "shape", options.shape, "square, rect, any or dmre");
    if (options.mode !== undefined)
      o.scheme = pick(Modes, "mode", options.mode,
        "auto, iso, ascii, c40, text, x12, edifact or base256");
    if (options.gs1 === "nocheck") o.gs1 = 2;
    else o.gs1 = flag("gs1", options.gs1) ? 1 : 0;
    if (options.eci !== undefined) {
      if (!Number.isInteger(options.eci) || options.eci < 0 || options.eci > 999999)
        badOption("eci", options.eci, "an ECI designator 0..999999");
      o.useEci = 1;
      o.eci = options.eci;
    }
    o.readerInit = flag("readerInit", options.readerInit) ? 1 : 0;
    if (options.macro !== undefined)
      o.macro = pick(Macros, "macro", options.macro, "auto, off, 05 or 06");
    o.iso144 = flag("iso144", options.iso144) ? 1 : 0;
    // A string is text (written as ISO-8859-1 or UTF-8 behind ECI 26), unless ECI or binary
    // says its UTF-8 bytes go as they are; bytes are bytes, unless text says they are UTF-8.
    const binary = flag("binary", options.binary);
    const text = flag("text", options.text);
    if (binary && text) refuse(ErrorConflict, "text and binary cannot go together");
    o.text = (typeof data === "string" ? !binary && !o.useEci : text) ? 1 : 0;
    if (options.fileId !== undefined) {
      const id = options.fileId;
      if (!Array.isArray(id) || id.length !== 2 || !id.every(Number.isInteger))
        badOption("fileId", id, "two numbers [1..254, 1..254]");
      o.fileId1 = id[0];
      o.fileId2 = id[1];
    }
    if (options.prefix !== undefined) {
      if (!(options.prefix instanceof Uint8Array)) badOption("prefix", "...", "a Uint8Array");
      if (options.prefix.length > layout.prefixBytes)
        refuse(ErrorTooLong, `prefix of ${options.prefix.length} codewords, more than a symbol holds`);
      o.prefix = options.prefix;
    }
    return o;
  }

  // Writes data into the input buffer; returns its length in bytes. Strings go as UTF-8 and
  // are refused with a lone surrogate, which has none. most: the bytes the call can take.
  function writeData(data, most) {
    const what = most === MostSymbolBytes ? "any symbol" : "a sequence of 16 symbols";
    if (typeof data === "string") {
      if (/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(data))
        refuse(ErrorBadText, "the text has a lone surrogate, which is no character");
      // Text of up to `most` characters may need three bytes each before ISO-8859-1 packs it.
      if (data.length > most) refuse(ErrorTooLong, `data longer than ${what} holds (${most} bytes max)`);
      const room = memory.subarray(layout.input, layout.input + Math.min(layout.inputBytes, 3 * most));
      const { read, written } = utf8.encodeInto(data, room);
      if (read < data.length) refuse(ErrorTooLong, `data longer than ${what} holds (${most} bytes max)`);
      return written;
    }
    if (!(data instanceof Uint8Array)) refuse(ErrorNoData, "data must be a string or a Uint8Array");
    if (data.length > most) refuse(ErrorTooLong, `data longer than ${what} holds (${most} bytes max)`);
    memory.set(data, layout.input);
    return data.length;
  }

  function writeOptions(o, sequenceCount) {
    const at = layout.options;
    const fields = [o.rows, o.cols, o.shape, o.scheme, o.text, o.gs1, o.useEci, o.eci,
      o.readerInit, o.macro, o.iso144, sequenceCount, 0, o.fileId1, o.fileId2,
      o.prefix ? o.prefix.length : 0];
    fields.forEach((value, i) => view.setInt32(at + 4 * i, value, true));
    if (o.prefix) memory.set(o.prefix, layout.prefix);
    view.setUint32(at + layout.optionsPrefix, o.prefix ? layout.prefix : 0, true);
  }

  const cString = (at, most) => {
    const end = memory.subarray(at, at + most).indexOf(0);
    return utf8Decoder.decode(memory.subarray(at, at + (end < 0 ? most : end)));
  };

  // The symbol record at `at` as an object of its own (nothing in it refers to the module).
  function readSymbol(at) {
    const int = (i) => view.getInt32(at + 4 * i, true);
    const rows = int(0), cols = int(1);
    const segmentCount = int(13);
    const segments = [];
    for (let i = 0; i < Math.min(segmentCount, layout.maxSegments); i++) {
      const s = at + layout.segments + 8 * i;
      segments.push({ scheme: SchemeNames[view.getInt32(s, true)] || "unknown",
        codewords: view.getInt32(s + 4, true) });
    }
    const used = at + layout.dataCodewordsUsed;
    const dataCodewords = view.getInt32(used + 4, true);
    const eccCodewords = view.getInt32(used + 8, true);
    const report = wasm.Ecc200Describe(at, layout.text, layout.textBytes) >= 0
      ? cString(layout.text, layout.textBytes) : "";
    return {
      rows, cols,
      modules: memory.slice(at + layout.modules, at + layout.modules + rows * cols),
      report,
      mode: SchemeNames[int(2)],
      treatment: TreatmentNames[int(3)],
      gs1Elements: int(4),
      macro: int(5),
      eci: int(6),
      readerInit: int(7) === 1,
      sequencePosition: int(8), sequenceCount: int(9), fileId: [int(10), int(11)],
      leadingCodewords: int(12),
      segmentCount, segments,
      dataCodewordsUsed: view.getInt32(used, true), dataCodewords, eccCodewords,
      codewords: memory.slice(at + layout.codewords, at + layout.codewords + dataCodewords + eccCodewords),
    };
  }

  // Every byte a call wrote or asked to be written goes back to zero before the next call:
  // the input, the prefix, the options, the report line and the whole of each symbol record
  // (the library works in the modules of a record beyond the symbol's own).
  function clean(inputLength, symbolCount) {
    memory.fill(0, layout.input, layout.input + inputLength);
    memory.fill(0, layout.prefix, layout.prefix + layout.prefixBytes);
    memory.fill(0, layout.options, layout.options + layout.optionsBytes);
    memory.fill(0, layout.made, layout.made + 4);
    memory.fill(0, layout.text, layout.text + layout.textBytes);
    memory.fill(0, layout.symbols, layout.symbols + symbolCount * layout.symbolBytes);
  }

  function failure(result) {
    return new Ecc200Error(result, cString(layout.symbols + layout.message, layout.messageBytes)
      || cString(wasm.Ecc200ResultText(result), 256));
  }

  // One symbol: {rows, cols, modules (rows x cols bytes, 1 dark), report, ...}.
  function encode(data, options) {
    const o = readOptions(options, OptionNames, data);
    try {
      const length = writeData(data, MostSymbolBytes);
      writeOptions(o, 0);
      const result = wasm.Ecc200Encode(layout.input, length, layout.options, layout.symbols);
      if (result !== 0) throw failure(result);
      return readSymbol(layout.symbols);
    } finally {
      clean(3 * MostSymbolBytes, 1);
    }
  }

  // A structured append sequence: options.count symbols (2..16), or as few as hold the data.
  function encodeSequence(data, options) {
    const o = readOptions(options, SequenceOptionNames, data);
    const count = options && options.count !== undefined && options.count !== "auto"
      ? options.count : 0;
    if (!Number.isInteger(count)) badOption("count", count, "2..16 or \"auto\"");
    try {
      const length = writeData(data, MostSequenceBytes);
      writeOptions(o, 0);
      const result = wasm.Ecc200EncodeSequence(layout.input, length, layout.options, count,
        layout.symbols, layout.maxSequence, layout.made);
      if (result !== 0) throw failure(result);
      const made = view.getInt32(layout.made, true);
      const symbols = [];
      for (let i = 0; i < made; i++) symbols.push(readSymbol(layout.symbols + i * layout.symbolBytes));
      return symbols;
    } finally {
      clean(layout.inputBytes, layout.maxSequence);
    }
  }

  // Every size, smallest first: {rows, cols, dataCodewords, eccCodewords, shape}.
  function sizes() {
    const list = [];
    const at = layout.text;
    try {
      for (let i = 0; i < wasm.Ecc200SizeCount(); i++) {
        wasm.Ecc200GetSize(i, at);
        const int = (k) => view.getInt32(at + 4 * k, true);
        list.push({ rows: int(0), cols: int(1), dataCodewords: int(2), eccCodewords: int(3),
          shape: { 0: "square", 1: "rect", 3: "dmre" }[int(4)] });
      }
    } finally {
      memory.fill(0, at, at + 20);
    }
    return list;
  }

  // ---- drawing ----

  // A colour as [r, g, b], or null for transparent: "#rgb", "#rrggbb", black, white.
  const Black = [0, 0, 0], White = [255, 255, 255];
  function readColour(name, value, fallback) {
    if (value === undefined) return fallback;
    if (value === "transparent" && name === "bg") return null;
    if (value === "black") return [0, 0, 0];
    if (value === "white") return [255, 255, 255];
    let m = typeof value === "string" && /^#([0-9a-f]{6})$/i.exec(value);
    if (m) return [0, 2, 4].map((i) => parseInt(m[1].slice(i, i + 2), 16));
    m = typeof value === "string" && /^#([0-9a-f]{3})$/i.exec(value);
    if (m) return [0, 1, 2].map((i) => 17 * parseInt(m[1][i], 16));
    return badOption(name, value, name === "bg" ? "#rrggbb, #rgb, black, white or transparent"
      : "#rrggbb, #rgb, black or white");
  }

  function readDrawing(symbol, options, allowed) {
    if (!symbol || !Number.isInteger(symbol.rows) || !Number.isInteger(symbol.cols) ||
        symbol.rows < 1 || symbol.rows > MostSide || symbol.cols < 1 || symbol.cols > MostSide ||
        !(symbol.modules instanceof Uint8Array) ||
        symbol.modules.length !== symbol.rows * symbol.cols)
      refuse(ErrorNoData, "not a symbol: {rows, cols, modules} expected");
    options = options || {};
    for (const name of Object.keys(options))
      if (!allowed.includes(name)) refuse(ErrorBadOption, `unknown option "${name}"`);
    const whole = (name, value, low, high) => {
      if (!Number.isInteger(value) || value < low || value > high)
        badOption(name, value, `a whole number ${low}..${high}`);
      return value;
    };
    const d = {
      scale: whole("scale", options.scale === undefined ? 10 : options.scale, 1, 100),
      margin: whole("margin", options.margin === undefined ? 2 : options.margin, 0, 100),
      fg: readColour("fg", options.fg, Black),
      bg: readColour("bg", options.bg, White),
    };
    if (!d.fg) badOption("fg", options.fg, "a colour");
    d.width = symbol.cols + 2 * d.margin;
    d.height = symbol.rows + 2 * d.margin;
    return d;
  }

  const hex = (c) => c === Black ? "#000000" : c === White ? "#ffffff"
    : "#" + c.map((v) => v.toString(16).padStart(2, "0")).join("");

  let svgBuffer = new Uint8Array(0);
  const edges = new Int32Array(MostSide + 2);

  // v (0..999) in decimal at out[p..]; returns the position after it.
  function putNumber(out, p, v) {
    if (v >= 100) {
      out[p++] = 48 + ((v / 100) | 0);
      v %= 100;
      out[p++] = 48 + ((v / 10) | 0);
    } else if (v >= 10) {
      out[p++] = 48 + ((v / 10) | 0);
    }
    out[p++] = 48 + (v % 10);
    return p;
  }

  // The edges of row [row, end)'s dark runs into edges, as module indices: a run from each even
  // entry to the next. Light and dark come at random, so a branch on them mispredicts at most
  // runs; this adds each module's change instead, four modules a step. Returns their number.
  function rowEdges(modules, row, end) {
    let count = 0, dark = 0, i = row;
    for (; i + 4 <= end; i += 4) {
      const a = (modules[i] + 255) >> 8, b = (modules[i + 1] + 255) >> 8; // 1 for any dark value
      const c = (modules[i + 2] + 255) >> 8, d = (modules[i + 3] + 255) >> 8;
      edges[count] = i; count += a ^ dark;
      edges[count] = i + 1; count += b ^ a;
      edges[count] = i + 2; count += c ^ b;
      edges[count] = i + 3; count += d ^ c;
      dark = d;
    }
    for (; i < end; i++) {
      const m = (modules[i] + 255) >> 8;
      edges[count] = i; count += m ^ dark;
      dark = m;
    }
    edges[count] = end;
    return count + dark;
  }

  // The path data of the dark runs into out, a line per row that has any; returns its length.
  // With the edges found first: W8's labels 3.7 -> 1.8 us, W3 52 -> 50 us (Node 20).
  function svgRuns(out, modules, rows, cols, margin) {
    let p = 0;
    for (let y = 0; y < rows; y++) {
      const row = y * cols, count = rowEdges(modules, row, row + cols), x0 = margin - row;
      for (let e = 0; e < count; e += 2) {
        const start = edges[e], n = edges[e + 1] - start;
        out[p++] = 77; // M
        p = putNumber(out, p, start + x0);
        out[p++] = 32;
        p = putNumber(out, p, y + margin);
        out[p++] = 104; // h
        p = putNumber(out, p, n);
        out[p++] = 118; out[p++] = 49; out[p++] = 104; out[p++] = 45; // v1h-
        p = putNumber(out, p, n);
        out[p++] = 122; // z
      }
      if (count > 0) out[p++] = 10;
    }
    return p;
  }

  // The SVG that the ecc200 tool writes for the same symbol and settings, byte for byte: a
  // background rectangle and one path of the dark runs, in module units, a line per row.
  // The path is written as ASCII bytes and decoded once: a run costs no string of its own.
  function toSVG(symbol, options) {
    const d = readDrawing(symbol, options, ["scale", "margin", "fg", "bg"]);
    const head = '<?xml version="1.0" encoding="UTF-8"?>\n' +
      `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${d.width * d.scale}" ` +
      `height="${d.height * d.scale}" viewBox="0 0 ${d.width} ${d.height}" ` +
      'shape-rendering="crispEdges">\n' +
      (d.bg ? `<rect width="${d.width}" height="${d.height}" fill="${hex(d.bg)}"/>\n` : "") +
      `<path fill="${hex(d.fg)}" d="`;
    const { rows, cols, modules } = symbol;
    // A run is at most "M" x " " y "h" n "v1h-" n "z": 20 bytes with three-digit numbers. The
    // bytes go into one buffer kept for every call (a new one costs more than a small path).
    const most = rows * ((cols >> 1) + 1) * 20 + rows;
    if (svgBuffer.length < most) svgBuffer = new Uint8Array(most);
    const out = svgBuffer;
    const p = svgRuns(out, modules, rows, cols, d.margin);
    return head + utf8Decoder.decode(out.subarray(0, p)) + '"/>\n</svg>\n';
  }

  // Draws the symbol on a 2D canvas context at (x, y), scale pixels a module.
  function drawCanvas(ctx, symbol, options) {
    options = options || {};
    const { x = 0, y = 0, ...rest } = options;
    const d = readDrawing(symbol, rest, ["scale", "margin", "fg", "bg"]);
    if (!Number.isFinite(x) || !Number.isFinite(y)) badOption("x, y", [x, y], "numbers");
    const s = d.scale;
    if (d.bg) {
      ctx.fillStyle = hex(d.bg);
      ctx.fillRect(x, y, d.width * s, d.height * s);
    } else {
      ctx.clearRect(x, y, d.width * s, d.height * s);
    }
    ctx.fillStyle = hex(d.fg);
    const { rows, cols, modules } = symbol;
    for (let r = 0; r < rows; r++) {
      const row = r * cols, count = rowEdges(modules, row, row + cols);
      for (let e = 0; e < count; e += 2)
        ctx.fillRect(x + (edges[e] - row + d.margin) * s, y + (r + d.margin) * s,
          (edges[e + 1] - edges[e]) * s, s);
    }
  }

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // A PNG of the symbol: two colours in a palette, one bit a pixel (a transparent background
  // through tRNS), scale pixels a module. A Promise: browsers compress asynchronously.
  async function toPNG(symbol, options) {
    const d = readDrawing(symbol, options, ["scale", "margin", "fg", "bg"]);
    const width = d.width * d.scale, height = d.height * d.scale;
    if (width * height > 100000000) refuse(ErrorBadSize, `an image of ${width}x${height} pixels is too large`);
    const stride = 1 + Math.ceil(width / 8);
    const raw = new Uint8Array(stride * height);
    for (let y = 0; y < height; y++) {
      const my = Math.floor(y / d.scale) - d.margin;
      if (my < 0 || my >= symbol.rows) continue;
      const row = raw.subarray(y * stride + 1, (y + 1) * stride);
      for (let mx = 0; mx < symbol.cols; mx++) {
        if (!symbol.modules[my * symbol.cols + mx]) continue;
        for (let x = (mx + d.margin) * d.scale, end = x + d.scale; x < end; x++)
          row[x >> 3] |= 0x80 >> (x & 7);
      }
    }
    const chunks = [];
    const chunk = (type, body) => {
      const out = new Uint8Array(12 + body.length);
      const v = new DataView(out.buffer);
      v.setUint32(0, body.length);
      for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
      out.set(body, 8);
      v.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
      chunks.push(out);
    };
    const header = new Uint8Array(13);
    const hv = new DataView(header.buffer);
    hv.setUint32(0, width);
    hv.setUint32(4, height);
    header.set([1, 3, 0, 0, 0], 8); // 1 bit, palette, deflate, no filter choice, no interlace
    chunk("IHDR", header);
    const bg = d.bg || [255, 255, 255];
    chunk("PLTE", new Uint8Array([...bg, ...d.fg]));
    if (!d.bg) chunk("tRNS", new Uint8Array([0, 255]));
    chunk("IDAT", await deflate(raw));
    chunk("IEND", new Uint8Array(0));
    const png = new Uint8Array(8 + chunks.reduce((n, c) => n + c.length, 0));
    png.set([137, 80, 78, 71, 13, 10, 26, 10]);
    let at = 8;
    for (const c of chunks) { png.set(c, at); at += c.length; }
    return png;
  }

  return { encode, encodeSequence, sizes, toSVG, toPNG, drawCanvas, Ecc200Error };
}

// zlib format through the browser's CompressionStream, for toPNG.
async function deflateWithStream(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
// ---- end ecc200 api ----

const isNode = typeof process === "object" && process !== null && !!process.versions &&
  !!process.versions.node;
const moduleUrl = new URL("./ecc200.wasm", import.meta.url);

async function instantiate() {
  if (isNode && moduleUrl.protocol === "file:") {
    // Left to Node: a bundler for browsers neither follows nor rewrites these two imports.
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ "node:fs/promises");
    return (await WebAssembly.instantiate(await readFile(moduleUrl), {})).instance;
  }
  const response = await fetch(moduleUrl);
  if (!response.ok) throw new Error(`ecc200: ${moduleUrl} could not be loaded (${response.status})`);
  return (await WebAssembly.instantiate(await response.arrayBuffer(), {})).instance;
}

async function nodeDeflate() {
  const { deflateSync } = await import(/* webpackIgnore: true */ /* @vite-ignore */ "node:zlib");
  return async (bytes) => new Uint8Array(deflateSync(bytes));
}

const api = createEcc200(await instantiate(), isNode ? await nodeDeflate() : deflateWithStream);

export const { encode, encodeSequence, sizes, toSVG, toPNG, drawCanvas, Ecc200Error } = api;
export default api;
