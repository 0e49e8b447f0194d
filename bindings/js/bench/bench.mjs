// SPDX-License-Identifier: MIT
// ecc200 beside bwip-js in Node on W1..W8: the median time of a whole call, data to SVG
// (ecc200 encode + toSVG, bwip-js toSVG), and of ecc200's encode alone; each encoder at its
// own smallest square (W1..W7) and every W8 label at its own; the symbols' sizes side by
// side. Exits 1 when an ecc200 symbol is ever larger than bwip-js's.
//   node bench/bench.mjs [--quick]
import bwipjs from "bwip-js";
import { encode, toSVG } from "../ecc200.js";
import { labels, workloads } from "./workloads.mjs";

const quick = process.argv.includes("--quick");
const latin1 = (bytes) => String.fromCharCode(...bytes);

// The median over 5 rounds of the time per call, in microseconds; each round runs at least
// 50 ms (10 ms with --quick).
function time(call) {
  const roundMs = quick ? 10 : 50;
  for (let i = 0; i < 3; i++) call();
  const rounds = [];
  for (let round = 0; round < 5; round++) {
    let n = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0;
    do {
      call();
      n++;
      elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    } while (elapsed < roundMs);
    rounds.push((elapsed * 1000) / n);
  }
  return rounds.sort((a, b) => a - b)[2];
}

const bwipOptions = (bytes) => ({ bcid: "datamatrix", text: latin1(bytes), binarytext: true });
const bwipSize = (bytes) => {
  const [r] = bwipjs.raw(bwipOptions(bytes));
  return [r.pixy, r.pixx];
};

const rows = [];
let larger = 0;
for (const w of workloads()) {
  const ours = encode(w.bytes);
  const [theirRows, theirCols] = bwipSize(w.bytes);
  if (ours.rows * ours.cols > theirRows * theirCols) larger++;
  rows.push({
    id: w.id, what: w.what,
    ours: `${ours.rows}x${ours.cols}`, theirs: `${theirRows}x${theirCols}`,
    encode: time(() => encode(w.bytes)),
    svg: time(() => toSVG(encode(w.bytes))),
    bwip: time(() => bwipjs.toSVG(bwipOptions(w.bytes))),
  });
}
{
  const list = labels();
  let smaller = 0, same = 0;
  for (const l of list) {
    const ours = encode(l.bytes);
    const [r, c] = bwipSize(l.bytes);
    if (ours.rows * ours.cols > r * c) larger++;
    else if (ours.rows * ours.cols < r * c) smaller++;
    else same++;
  }
  const each = (call) => time(() => { for (const l of list) call(l.bytes); }) / list.length;
  rows.push({
    id: "W8", what: `${list.length} labels, each`, ours: `${smaller} smaller`, theirs: `${same} same`,
    encode: each((b) => encode(b)),
    svg: each((b) => toSVG(encode(b))),
    bwip: each((b) => bwipjs.toSVG(bwipOptions(b))),
  });
}

const f = (us) => (us >= 100 ? us.toFixed(0) : us >= 10 ? us.toFixed(1) : us.toFixed(2));
console.log(`Node ${process.versions.node}, bwip-js ${bwipjs.BWIPJS_VERSION}; microseconds per call, median of 5`);
console.log("| Workload | ecc200 size | bwip-js size | ecc200 encode | ecc200 encode + toSVG | bwip-js toSVG | ratio, encode | ratio, with SVG |");
console.log("|---|---|---|---|---|---|---|---|");
for (const r of rows)
  console.log(`| ${r.id} ${r.what} | ${r.ours} | ${r.theirs} | ${f(r.encode)} | ${f(r.svg)} | ${f(r.bwip)} | ` +
    `${(r.bwip / r.encode).toFixed(0)}x | ${(r.bwip / r.svg).toFixed(0)}x |`);
if (larger) {
  console.log(`ecc200 made ${larger} symbols larger than bwip-js's`);
  process.exit(1);
}
