// SPDX-License-Identifier: MIT
// What the package's tests share: a PNG reader (enough for the PNGs of this package and of
// the ecc200 tool), zxing-wasm as the decoder that reads symbols back, and the ecc200 tool.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import { prepareZXingModule, readBarcodes } from "zxing-wasm/reader";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../../..");

const require = createRequire(import.meta.url);
prepareZXingModule({
  overrides: {
    wasmBinary: readFileSync(require.resolve("zxing-wasm/reader/zxing_reader.wasm")).buffer,
  },
});

// A PNG's pixels as {width, height, rgba}: grey or palette of 1 or 8 bits, or RGB(A) of 8
// bits, any filter, no interlace (what libpng, toPNG and a browser's screenshot write).
export function decodePng(bytes) {
  const b = Buffer.from(bytes);
  if (b.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8, width = 0, height = 0, depth = 0, colour = 0, palette = null, alpha = null;
  const idat = [];
  while (at < b.length) {
    const length = b.readUInt32BE(at), type = b.toString("latin1", at + 4, at + 8);
    const body = b.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; colour = body[9];
      if (body[12] !== 0) throw new Error("interlaced PNG");
    } else if (type === "PLTE") palette = body;
    else if (type === "tRNS") alpha = body;
    else if (type === "IDAT") idat.push(body);
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[colour];
  if (!channels || (depth !== 8 && !(depth === 1 && channels === 1))) throw new Error(`PNG kind ${colour}/${depth}`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = Math.ceil((width * depth * channels) / 8), bpp = Math.max(1, channels * depth / 8);
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : new Uint8Array(stride);
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[x - bpp] : 0, up = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (a + up) >> 1;
      else if (filter === 4) {
        const p = a + up - c, pa = Math.abs(p - a), pb = Math.abs(p - up), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      out[x] = v & 255;
    }
  }
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (channels >= 3) {
        const p = y * stride + x * channels;
        rgba.set([rows[p], rows[p + 1], rows[p + 2], channels === 4 ? rows[p + 3] : 255], 4 * (y * width + x));
        continue;
      }
      let v = depth === 8 ? rows[y * stride + x] : (rows[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
      let r, g, bl, a = 255;
      if (colour === 3) {
        r = palette[3 * v]; g = palette[3 * v + 1]; bl = palette[3 * v + 2];
        if (alpha && v < alpha.length) a = alpha[v];
      } else {
        if (depth === 1) v *= 255;
        r = g = bl = v;
      }
      rgba.set([r, g, bl, a], 4 * (y * width + x));
    }
  }
  return { width, height, rgba };
}

// The bytes that zxing-wasm reads from an image {width, height, rgba}, or null.
export async function readImage(image) {
  const results = await readBarcodes({ data: image.rgba, width: image.width, height: image.height },
    { formats: ["DataMatrix"], tryHarder: true, maxNumberOfSymbols: 1 });
  const found = results.find((r) => r.isValid);
  return found ? { bytes: Uint8Array.from(found.bytes), text: found.text, found } : null;
}

// A symbol drawn as RGBA, 4 pixels a module, quiet zone of 2 (without any PNG on the way).
export function imageOf(symbol, scale = 4, margin = 2) {
  const width = (symbol.cols + 2 * margin) * scale, height = (symbol.rows + 2 * margin) * scale;
  const rgba = new Uint8ClampedArray(width * height * 4).fill(255);
  for (let y = 0; y < symbol.rows; y++)
    for (let x = 0; x < symbol.cols; x++)
      if (symbol.modules[y * symbol.cols + x])
        for (let dy = 0; dy < scale; dy++)
          for (let dx = 0; dx < scale; dx++) {
            const p = 4 * (((y + margin) * scale + dy) * width + (x + margin) * scale + dx);
            rgba[p] = rgba[p + 1] = rgba[p + 2] = 0;
          }
  return { width, height, rgba };
}

// The ecc200 tool of a native build (ECC200_TOOL, else build/normal or build/main), or null.
export const tool = [process.env.ECC200_TOOL, path.join(root, "build/normal/tools/ecc200/ecc200"),
  path.join(root, "build/main/tools/ecc200/ecc200")].find((p) => p && existsSync(p)) || null;

// The native host layer's symbols (tests/web/host_symbols.cpp), or null.
export const hostSymbols = [process.env.ECC200_HOST_SYMBOLS,
  path.join(root, "build/normal/tests/web/ecc200_host_symbols")].find((p) => p && existsSync(p)) || null;

export function runTool(args) {
  return execFileSync(tool, args, { maxBuffer: 1 << 26 });
}
