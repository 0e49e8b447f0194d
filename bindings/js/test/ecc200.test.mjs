// SPDX-License-Identifier: MIT
// The package against real readers and the ecc200 tool: the shared corpus gives the tool's
// symbols and reports, every symbol (and its PNG) reads back to the data with zxing-wasm, the
// SVG is the tool's byte for byte, and bad input is refused with the library's code.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { gzipSync } from "node:zlib";

import bwipjs from "bwip-js";

import * as ecc200 from "../ecc200.js";
import { labels, workloads } from "../bench/workloads.mjs";
import { decodePng, hostSymbols, imageOf, readImage, root, runTool, tool } from "./helpers.mjs";

const corpus = JSON.parse(readFileSync(path.join(root, "tests/web/corpus.json"), "utf8"));
const noTool = tool ? false : "no native ecc200 tool built (build/normal or ECC200_TOOL)";
const noNative = hostSymbols ? false : "no native ecc200_host_symbols built (build/normal or ECC200_HOST_SYMBOLS)";

const digits = (n) => Array.from({ length: n }, (_, i) => String((i * 7 + 3) % 10)).join("");
const dataOf = (c) => c.hex !== undefined ? Uint8Array.from(Buffer.from(c.hex, "hex"))
  : c.digits !== undefined ? digits(c.digits) : c.data;
const bytesOf = (data) => typeof data === "string" ? new TextEncoder().encode(data) : data;

// The options record (ecc200_host.h, Ecc200Options, field by field) for the package's options.
function optionsRecord(data, o = {}) {
  const [rows, cols] = o.size ? o.size.split("x").map(Number) : [0, 0];
  const shape = { square: 0, rect: 1, any: 2, dmre: 3 }[o.shape ?? "square"];
  const scheme = ["auto", "iso", "ascii", "c40", "text", "x12", "edifact", "base256"].indexOf(o.mode ?? "auto");
  const text = typeof data === "string" ? !o.binary && o.eci === undefined : !!o.text;
  const gs1 = o.gs1 === "nocheck" ? 2 : o.gs1 ? 1 : 0;
  const macro = { auto: 0, off: 1, "05": 2, "06": 3 }[o.macro ?? "auto"];
  const [fileId1, fileId2] = o.fileId ?? [0, 0];
  return [rows, cols, shape, scheme, +text, gs1, o.eci === undefined ? 0 : 1, o.eci ?? 0,
    +!!o.readerInit, macro, +!!o.iso144, 0, 0, fileId1, fileId2, (o.prefix ?? []).length];
}
const hexOf = (bytes) => Buffer.from(bytes).toString("hex");
const withPrefix = (o) => o && o.prefix ? { ...o, prefix: Uint8Array.from(o.prefix) } : o;

// The native library's answers (tests/web/host_symbols.cpp) to requests [data, options, count].
function nativeSymbols(requests) {
  const input = requests.map(([data, o, count]) => [hexOf(bytesOf(data)), optionsRecord(data, o).join(","),
    hexOf(o?.prefix ?? []), count].join("\t") + "\n").join("");
  const run = spawnSync(hostSymbols, [], { input, encoding: "utf8", maxBuffer: 1 << 28 });
  if (run.status !== 0) throw new Error(`host_symbols failed: ${run.stderr}`);
  const answers = [];
  let symbols = [];
  for (const line of run.stdout.split("\n")) {
    if (line.startsWith("error ")) {
      const [code, message] = line.slice(6).split("\t");
      answers.push({ code: Number(code), message });
    } else if (line.startsWith("ok ")) {
      const [head, report] = line.slice(3).split("\t");
      const [rows, cols, modules] = head.split(" ");
      symbols.push({ rows: Number(rows), cols: Number(cols), modules: Uint8Array.from(modules, Number), report });
    } else if (line === "end") {
      answers.push(symbols);
      symbols = [];
    }
  }
  return answers;
}

const gridOf = (s) => Array.from({ length: s.rows },
  (_, y) => Array.from(s.modules.subarray(y * s.cols, (y + 1) * s.cols)).join("")).join("\n");
const plain = (s) => ({ rows: s.rows, cols: s.cols, grid: gridOf(s), report: s.report });

describe("the shared corpus gives the native library's symbols and reports", { skip: noNative }, () => {
  const singles = corpus.cases.map((c) => [dataOf(c), c.options, -1]);
  const sequences = corpus.sequences.map((c) => {
    const { count, ...rest } = c.options ?? {};
    return [dataOf(c), rest, count ?? 0];
  });
  const answers = noNative ? [] : nativeSymbols([...singles, ...sequences]);
  corpus.cases.forEach((c, i) => {
    test(c.why, () => {
      const symbol = ecc200.encode(dataOf(c), withPrefix(c.options));
      assert.deepEqual(plain(symbol), plain(answers[i][0]));
    });
  });
  corpus.sequences.forEach((c, i) => {
    test(`sequence: ${c.why}`, () => {
      const symbols = ecc200.encodeSequence(dataOf(c), c.options);
      assert.deepEqual(symbols.map(plain), answers[singles.length + i].map(plain));
    });
  });
  test("every size, filled, in both 144x144 arrangements", () => {
    const requests = [];
    for (const size of ecc200.sizes()) {
      const text = Array.from({ length: size.dataCodewords - 1 }, (_, i) => "aB3$ xZ9"[(i * 5 + size.rows) % 8]).join("");
      requests.push([text, { size: `${size.rows}x${size.cols}` }, -1]);
      if (size.rows === 144) requests.push([text, { size: "144x144", iso144: true }, -1]);
    }
    const native = nativeSymbols(requests);
    requests.forEach(([data, options], i) => {
      assert.deepEqual(plain(ecc200.encode(data, options)), plain(native[i][0]), options.size);
    });
  });
  test("refusals carry the native code and message", () => {
    const bad = [["x".repeat(10), { size: "10x10" }], ["abc", { mode: "x12" }],
      ["[01]09501101530004", { gs1: true }], ["[01]1", { gs1: true, eci: 3 }]];
    const native = nativeSymbols(bad.map(([d, o]) => [d, o, -1]));
    bad.forEach(([data, options], i) => {
      assert.throws(() => ecc200.encode(data, options),
        (e) => e.code === native[i].code && e.message === native[i].message);
    });
  });
});

// The tool's arguments for the package's options (none for iso144 and prefix, which the tool
// does not take).
function toolArguments(data, o = {}) {
  const args = [];
  if ((typeof data === "string" && !o.binary && o.eci === undefined) || o.text) args.push("--text");
  if (o.size) args.push("-s", o.size);
  if (o.shape) args.push("--shape", o.shape);
  if (o.mode) args.push("-m", o.mode);
  if (o.gs1) args.push(o.gs1 === "nocheck" ? "--gs1-nocheck" : "--gs1");
  if (o.eci !== undefined) args.push("--eci", String(o.eci));
  if (o.readerInit) args.push("--reader-init");
  if (o.macro) args.push("--macro", o.macro);
  if (o.fileId) args.push("--file-id", o.fileId.join(","));
  return args;
}

// The tool's symbols (rows of 0 and 1) and -v lines for data, one symbol or a sequence.
function toolSymbols(data, options, sequence, dir) {
  const input = path.join(dir, "data"), out = path.join(dir, "symbol.txt");
  writeFileSync(input, bytesOf(data));
  const args = ["-i", input, ...toolArguments(data, options), "-f", "txt", "--margin", "0", "-v", "-o", out];
  if (sequence !== null) args.push("--sequence", sequence === 0 ? "auto" : String(sequence));
  const run = spawnSync(tool, args, { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`the tool refused ${args.join(" ")}: ${run.stderr}`);
  const lines = run.stderr.split("\n").filter((l) => l.startsWith("ecc200: ") && !l.startsWith("ecc200: wrote"))
    .map((l) => l.slice("ecc200: ".length));
  if (sequence === null) return [{ grid: readFileSync(out, "latin1").trim(), report: lines[0] }];
  // A sequence: one file a member, and one -v line: "sequence of ...; symbol 1: ...; symbol 2: ..."
  const members = [];
  for (let i = 1; ; i++) {
    const file = out.replace(/\.txt$/, `-${String(i).padStart(2, "0")}.txt`);
    try { members.push({ grid: readFileSync(file, "latin1").trim() }); } catch { break; }
  }
  return { members, line: lines[0] };
}

describe("the shared corpus gives the tool's symbols and reports", { skip: noTool }, () => {
  let dir;
  before(() => { dir = mkdtempSync(path.join(tmpdir(), "ecc200-js-")); });
  after(() => rmSync(dir, { recursive: true, force: true }));
  for (const c of corpus.cases.filter((c) => !c.options?.iso144 && !c.options?.prefix)) {
    test(c.why, () => {
      const data = dataOf(c);
      const [expected] = toolSymbols(data, c.options, null, dir);
      const symbol = ecc200.encode(data, c.options);
      assert.equal(gridOf(symbol), expected.grid);
      // The tool's -v names GS1 element strings where the library's line counts them.
      if (c.options?.gs1) assert.equal(symbol.report.split("; GS1")[0], expected.report.split("; GS1")[0]);
      else assert.equal(symbol.report, expected.report);
    });
  }
  for (const c of corpus.sequences) {
    test(`sequence: ${c.why}`, () => {
      const data = dataOf(c);
      const { count, ...rest } = c.options ?? {};
      const { members, line } = toolSymbols(data, rest, count ?? 0, dir);
      const symbols = ecc200.encodeSequence(data, c.options);
      assert.deepEqual(symbols.map((s) => ({ grid: gridOf(s) })), members);
      symbols.forEach((s, i) => assert.ok(line.includes(`symbol ${i + 1}: ${s.report}`), `${s.report} in ${line}`));
    });
  }
});

// What a reader gives back for data encoded with options: the bytes of the data, GS1 as the
// reader writes it, and Macro 05/06 with its envelope put back.
describe("symbols read back by zxing-wasm", () => {
  for (const c of corpus.cases) {
    const o = c.options || {};
    if (o.gs1 || o.iso144) continue; // GS1 below; zxing reads 144x144 in its arrangement only
    test(c.why, async () => {
      const data = dataOf(c);
      const symbol = ecc200.encode(data, withPrefix(o));
      const read = await readImage(imageOf(symbol));
      assert.ok(read, "zxing-wasm reads the symbol");
      const envelope = (m, text) => `[)>\u001e${m}\u001d${text}\u001e\u0004`;
      if ((typeof data === "string" && !o.binary) || o.text) {
        const text = typeof data === "string" ? data : new TextDecoder().decode(data);
        const expected = o.macro === "05" || o.macro === "06" ? envelope(o.macro, text) : text;
        // zxing's text shows control characters as pictures; their bytes are as they are.
        if (/[\u0000-\u001f]/.test(expected)) assert.deepEqual(read.bytes, bytesOf(expected));
        else assert.equal(read.text, expected);
      } else {
        assert.deepEqual(read.bytes, bytesOf(data));
      }
    });
  }
  test("GS1 element strings come back with FNC1 as GS", async () => {
    const symbol = ecc200.encode("[01]09501101530003[10]AB12[17]251231", { gs1: true });
    const read = await readImage(imageOf(symbol));
    // The reader saw FNC1 first (GS1) and at the end of the variable-length element.
    assert.equal(read.text, "(01)09501101530003(10)AB12(17)251231");
    assert.equal(symbol.gs1Elements, 3);
  });
  test("the PNG reads back as the symbol does, at several scales and colours", async () => {
    const symbol = ecc200.encode("PNG 1234 abcd", { shape: "rect" });
    for (const options of [{}, { scale: 3, margin: 1 }, { fg: "#123456", bg: "#fedcba", scale: 5 }]) {
      const image = decodePng(await ecc200.toPNG(symbol, options));
      const d = { scale: 10, margin: 2, ...options };
      assert.equal(image.width, (symbol.cols + 2 * d.margin) * d.scale);
      assert.equal((await readImage(image))?.text, "PNG 1234 abcd");
    }
  });
  test("every member of a sequence reads back, the shares give the data", async () => {
    const text = "A structured append sequence of three symbols, each one a share of this text.";
    const symbols = ecc200.encodeSequence(text, { count: 3 });
    assert.equal(symbols.length, 3);
    let joined = "";
    for (const s of symbols) joined += (await readImage(imageOf(s))).text;
    assert.equal(joined, text);
  });
});

describe("drawing", () => {
  test("the SVG is the tool's, byte for byte", { skip: noTool }, () => {
    const dir = mkdtempSync(path.join(tmpdir(), "ecc200-js-"));
    try {
      for (const [options, args] of [[{}, []], [{ scale: 3, margin: 0, fg: "#102030", bg: "transparent" },
        ["--scale", "3", "--margin", "0", "--fg", "#102030", "--bg", "transparent"]]]) {
        const out = path.join(dir, "s.svg");
        runTool(["-o", out, ...args, "--", "SVG text 42"]);
        assert.equal(ecc200.toSVG(ecc200.encode("SVG text 42"), options), readFileSync(out, "utf8"));
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
  test("the PNG has the tool's pixels", { skip: noTool }, async () => {
    const dir = mkdtempSync(path.join(tmpdir(), "ecc200-js-"));
    try {
      const out = path.join(dir, "s.png");
      runTool(["-o", out, "--scale", "4", "--fg", "#aa0000", "--", "PNG pixels"]);
      const ours = decodePng(await ecc200.toPNG(ecc200.encode("PNG pixels"), { scale: 4, fg: "#aa0000" }));
      const theirs = decodePng(readFileSync(out));
      assert.deepEqual([ours.width, ours.height], [theirs.width, theirs.height]);
      assert.ok(Buffer.from(ours.rgba).equals(Buffer.from(theirs.rgba)), "the same pixels");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
  test("drawCanvas fills the background once and each dark run once", () => {
    const symbol = ecc200.encode("canvas");
    const calls = [];
    const ctx = { fillRect: (...a) => calls.push([ctx.fillStyle, ...a]), clearRect() {}, fillStyle: "" };
    ecc200.drawCanvas(ctx, symbol, { scale: 2, margin: 1, x: 5, y: 7 });
    assert.deepEqual(calls[0], ["#ffffff", 5, 7, (symbol.cols + 2) * 2, (symbol.rows + 2) * 2]);
    const painted = new Uint8Array(symbol.rows * symbol.cols);
    for (const [style, x, y, w, h] of calls.slice(1)) {
      assert.equal(style, "#000000");
      assert.equal(h, 2);
      for (let i = 0; i < w / 2; i++) painted[((y - 7) / 2 - 1) * symbol.cols + (x - 5) / 2 - 1 + i]++;
    }
    assert.deepEqual(painted, symbol.modules);
  });
});

describe("refusals", () => {
  // [why, call, code, message pattern]
  const cases = [
    ["a lone high surrogate", () => ecc200.encode("ab\ud800c"), 44, /surrogate/],
    ["a lone low surrogate", () => ecc200.encode("\udc00"), 44, /surrogate/],
    ["bytes over 3116", () => ecc200.encode(new Uint8Array(3117)), 47, /3116/],
    ["a string over 3116 characters", () => ecc200.encode("1".repeat(3117)), 47, /3116/],
    ["bytes over what 16 symbols hold", () => ecc200.encodeSequence(new Uint8Array(49729)), 47, /49728/],
    ["an unknown option", () => ecc200.encode("x", { colour: "red" }), 42, /unknown option "colour"/],
    ["an unknown option of a sequence", () => ecc200.encodeSequence("x", { sequenceCount: 2 }), 42, /sequenceCount/],
    ["a size that is no symbol's", () => ecc200.encode("x", { size: "11x11" }), 41, /11x11/],
    ["a size that is no size at all", () => ecc200.encode("x", { size: 12 }), 42, /size/],
    ["an unknown mode", () => ecc200.encode("x", { mode: "qr" }), 42, /mode/],
    ["data too long for the size asked", () => ecc200.encode("x".repeat(10), { size: "10x10" }), 47, /10x10/],
    ["a byte X12 cannot hold", () => ecc200.encode("abc", { mode: "x12" }), 46, /./],
    ["GS1 that is not element strings", () => ecc200.encode("0109501101530003", { gs1: true }), 45, /./],
    ["a GS1 check digit wrong", () => ecc200.encode("[01]09501101530004", { gs1: true }), 45, /./],
    ["GS1 with ECI", () => ecc200.encode("[01]09501101530003", { gs1: true, eci: 26 }), 43, /./],
    ["an ECI out of range", () => ecc200.encode("x", { eci: 1000000 }), 42, /eci/],
    ["data neither string nor bytes", () => ecc200.encode(42), 40, /string or a Uint8Array/],
    ["a sequence count out of range", () => ecc200.encodeSequence("abc", { count: 17 }), 42, /./],
    ["a sequence size without room for data", () => ecc200.encodeSequence(digits(60), { count: 2, size: "10x10" }), 48, /10x10/],
    ["a sequence that cannot hold the data", () => ecc200.encodeSequence(digits(100), { count: 2, size: "16x16" }), 49, /./],
    ["a drawing scale of 0", () => ecc200.toSVG(ecc200.encode("x"), { scale: 0 }), 42, /scale/],
    ["a colour that is none", () => ecc200.toSVG(ecc200.encode("x"), { fg: "blurple" }), 42, /fg/],
    ["a drawing of no symbol", () => ecc200.toSVG({ rows: 2 }), 40, /not a symbol/],
    ["a drawing wider than any symbol",
      () => ecc200.toSVG({ rows: 1, cols: 145, modules: new Uint8Array(145).fill(1) }), 40, /not a symbol/],
  ];
  for (const [why, call, code, message] of cases) {
    test(why, () => {
      assert.throws(call, (e) => {
        assert.ok(e instanceof Error && e instanceof ecc200.Ecc200Error, `an Ecc200Error: ${e}`);
        assert.equal(e.code, code, e.message);
        assert.match(e.message, message);
        return true;
      });
    });
  }
  test("after every call the module's buffers are all zero again", async () => {
    // The api part of ecc200.js (as the page's script has it) on an instance of our own.
    const source = readFileSync(new URL("../ecc200.js", import.meta.url), "utf8");
    const api = source.slice(source.indexOf("// ---- begin ecc200 api ----"), source.indexOf("// ---- end ecc200 api ----"));
    const createEcc200 = new Function(`${api}; return createEcc200;`)();
    const { instance } = await WebAssembly.instantiate(readFileSync(new URL("../ecc200.wasm", import.meta.url)), {});
    const own = createEcc200(instance, async (b) => b);
    const e = instance.exports, memory = new Uint8Array(e.memory.buffer);
    const layout = new Int32Array(e.memory.buffer, e.Ecc200WasmLayout(), e.Ecc200WasmLayoutCount());
    const start = e.Ecc200WasmBuffers(), end = start + layout[11] + layout[12] * layout[13];
    const dirty = () => memory.subarray(start, end).findIndex((b) => b !== 0);
    const calls = [() => own.encode("Hello world, a longer text for a symbol ".repeat(10)),
      () => own.encode(digits(3116), { prefix: Uint8Array.of(241, 27) }),
      () => own.encode("x".repeat(100), { size: "10x10" }), () => own.encode("\ud800"),
      () => own.encode("[01]09501101530003[10]AB", { gs1: true }),
      () => own.encodeSequence(digits(2000), { count: 5 }), () => own.encodeSequence(digits(99), { count: 2, size: "10x10" }),
      () => own.sizes()];
    assert.equal(dirty(), -1);
    for (const call of calls) {
      try { call(); } catch (error) { assert.ok(error instanceof own.Ecc200Error, String(error)); }
      assert.equal(dirty(), -1, String(call));
    }
  });
  test("a refused call leaves nothing behind for the next", async () => {
    // A second instance of the module, fresh, gives each request's symbol; the first gives
    // it again after long, failed and sequence calls.
    const fresh = await import("../ecc200.js?fresh");
    const requests = [["0104012345678901"], ["Hello", { shape: "rect" }], [new Uint8Array([0, 1, 255])],
      ["[01]09501101530003", { gs1: true }]];
    for (const [data, options] of requests) {
      assert.throws(() => ecc200.encode("y".repeat(3000), { size: "10x10" }));
      ecc200.encode(digits(3116));
      ecc200.encodeSequence(digits(1000), { count: 4 });
      assert.throws(() => ecc200.encode("\ud800"));
      const again = ecc200.encode(data, options);
      const first = fresh.encode(data, options);
      assert.deepEqual(again, first);
    }
  });
});

describe("beside bwip-js", () => {
  test("no symbol of W1..W8 is larger than bwip-js's", () => {
    const inputs = [...workloads(), ...labels()].map((w) => w.bytes);
    for (const bytes of inputs) {
      const ours = ecc200.encode(bytes);
      const [theirs] = bwipjs.raw({ bcid: "datamatrix", text: String.fromCharCode(...bytes), binarytext: true });
      assert.ok(ours.rows * ours.cols <= theirs.pixx * theirs.pixy,
        `${ours.rows}x${ours.cols} against ${theirs.pixy}x${theirs.pixx} for ${JSON.stringify(String.fromCharCode(...bytes.subarray(0, 40)))}`);
    }
  });
});

describe("the package's surface", () => {
  test("sizes lists squares, rectangles and DMRE, smallest first", () => {
    const list = ecc200.sizes();
    assert.deepEqual(list[0], { rows: 10, cols: 10, dataCodewords: 3, eccCodewords: 5, shape: "square" });
    assert.deepEqual(list.at(-1), { rows: 144, cols: 144, dataCodewords: 1558, eccCodewords: 620, shape: "square" });
    assert.ok(list.some((s) => s.shape === "rect" && s.rows === 8 && s.cols === 18));
    assert.ok(list.some((s) => s.shape === "dmre"));
    for (let i = 1; i < list.length; i++)
      assert.ok(list[i - 1].rows * list[i - 1].cols <= list[i].rows * list[i].cols);
  });
  test("a symbol is plain data: the same request gives an equal, separate object", () => {
    const a = ecc200.encode("same"), b = ecc200.encode("same");
    assert.deepEqual(a, b);
    a.modules[0] ^= 1;
    assert.notDeepEqual(a.modules, b.modules);
    assert.equal(a.modules.length, a.rows * a.cols);
  });
  test("the module stays within 48 KB gzipped", () => {
    const gzipped = gzipSync(readFileSync(new URL("../ecc200.wasm", import.meta.url)), { level: 9 });
    assert.ok(gzipped.length <= 48 * 1024, `${gzipped.length} bytes gzipped`);
  });
  test("the module imports nothing and exports the library's calls", async () => {
    const bytes = readFileSync(new URL("../ecc200.wasm", import.meta.url));
    const module = await WebAssembly.compile(bytes);
    assert.deepEqual(WebAssembly.Module.imports(module), []);
    const names = WebAssembly.Module.exports(module).map((e) => e.name);
    for (const name of ["EncodeDataMatrix", "True", "Ecc200Encode", "Ecc200EncodeSequence",
      "Ecc200Describe", "Ecc200SizeCount", "Ecc200GetSize", "Ecc200ResultText", "Ecc200SchemeName"])
      assert.ok(names.includes(name), name);
  });
});
