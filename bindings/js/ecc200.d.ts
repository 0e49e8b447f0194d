// SPDX-License-Identifier: MIT
// Types of the ecc200 package (ecc200.js).

/** What a symbol is made of and how, as the ecc200 tool and the Python binding take it. */
export interface EncodeOptions {
  /** The symbol's size, rows x cols ("16x48"); the default is the smallest of `shape`. */
  size?: string;
  /** Sizes an automatic size may take: squares (default), ISO/IEC 16022 rectangles, both,
   * or all with the DMRE rectangles of ISO/IEC 21471. */
  shape?: "square" | "rect" | "any" | "dmre";
  /** "auto" (the default): the fewest codewords of any schemes; "iso": the look-ahead of
   * ISO/IEC 16022; or one scheme throughout. */
  mode?: "auto" | "minimal" | "iso" | "ascii" | "c40" | "text" | "x12" | "edifact" | "base256";
  /** GS1 element strings, "[01]09501101530003[10]AB" or "(01)...(10)..."; "nocheck": the
   * syntax only. */
  gs1?: boolean | "nocheck";
  /** An ECI designator (0..999999) in front of the data; a string's UTF-8 bytes then go as
   * they are. */
  eci?: number;
  /** Reader programming: the symbol programs the reader. */
  readerInit?: boolean;
  /** Macro 05/06: found around the whole data (default), off, or the data is the message
   * inside a 05 or 06 envelope. */
  macro?: "auto" | "off" | "05" | "06";
  /** 144x144 in the block arrangement of ISO/IEC 16022 (libdmtx) rather than the one zint,
   * bwip-js and zxing use. */
  iso144?: boolean;
  /** A Uint8Array is UTF-8 text (as a string always is, unless `binary` or `eci`). */
  text?: boolean;
  /** A string's UTF-8 bytes as they are, not as text. */
  binary?: boolean;
  /** A structured append sequence's file identification, 1..254 each. */
  fileId?: [number, number];
  /** Raw codewords placed first, unchecked. */
  prefix?: Uint8Array;
}

export interface SequenceOptions extends EncodeOptions {
  /** 2..16 symbols, or "auto" (the default): as few as hold the data. */
  count?: number | "auto";
}

export interface Segment {
  scheme: "ASCII" | "C40" | "Text" | "X12" | "EDIFACT" | "Base 256";
  codewords: number;
}

/** One symbol: rows x cols modules, row by row from the top left, 1 dark, no quiet zone. */
export interface DataMatrix {
  rows: number;
  cols: number;
  modules: Uint8Array;
  /** What the tool's -v prints: size, schemes with their codewords, codewords used. */
  report: string;
  mode: string;
  treatment: "bytes" | "ascii" | "latin1" | "utf8-eci";
  gs1Elements: number;
  macro: number;
  eci: number;
  readerInit: boolean;
  sequencePosition: number;
  sequenceCount: number;
  fileId: [number, number];
  leadingCodewords: number;
  segmentCount: number;
  segments: Segment[];
  dataCodewordsUsed: number;
  dataCodewords: number;
  eccCodewords: number;
  /** Data codewords, then error correction codewords. */
  codewords: Uint8Array;
}

export interface Size {
  rows: number;
  cols: number;
  dataCodewords: number;
  eccCodewords: number;
  shape: "square" | "rect" | "dmre";
}

export interface DrawOptions {
  /** Pixels a module, 1..100 (default 10). */
  scale?: number;
  /** Quiet zone in modules, 0..100 (default 2). */
  margin?: number;
  /** "#rrggbb", "#rgb", "black" or "white" (default black). */
  fg?: string;
  /** As fg, or "transparent" (default white). */
  bg?: string;
}

export interface CanvasOptions extends DrawOptions {
  x?: number;
  y?: number;
}

/** Every refusal: `code` is the library's result code, `message` its one line. */
export class Ecc200Error extends Error {
  code: number;
}

export function encode(data: string | Uint8Array, options?: EncodeOptions): DataMatrix;
export function encodeSequence(data: string | Uint8Array, options?: SequenceOptions): DataMatrix[];
export function sizes(): Size[];
export function toSVG(symbol: DataMatrix, options?: DrawOptions): string;
export function toPNG(symbol: DataMatrix, options?: DrawOptions): Promise<Uint8Array>;
export function drawCanvas(ctx: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D,
  symbol: DataMatrix, options?: CanvasOptions): void;

declare const ecc200: {
  encode: typeof encode;
  encodeSequence: typeof encodeSequence;
  sizes: typeof sizes;
  toSVG: typeof toSVG;
  toPNG: typeof toPNG;
  drawCanvas: typeof drawCanvas;
  Ecc200Error: typeof Ecc200Error;
};
export default ecc200;
