// SPDX-License-Identifier: MIT
// The bench's workloads in JavaScript: W1 to W7 as bench/workloads.cpp makes them (the same
// generator, seeds and bytes), and W8, 600 realistic labels of the six kinds that the C++
// bench names (GS1 element strings with serials and crypto tails, URLs with queries, part and
// order numbers, serials, short English, ISO/IEC 15434 messages), drawn left to right here.

export function nextRandom(state) {
  let s = state.value;
  s ^= s << 13; s >>>= 0;
  s ^= s >>> 17;
  s ^= s << 5; s >>>= 0;
  state.value = s;
  return s;
}

export function fromAlphabet(length, alphabet, seed) {
  const state = { value: seed >>> 0 };
  const out = new Uint8Array(length);
  for (let i = 0; i < length; i++) out[i] = alphabet.charCodeAt(nextRandom(state) % alphabet.length);
  return out;
}

const EnglishWords = ["the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "a", "label",
  "carries", "data", "matrix", "symbol", "printed", "on", "every", "parcel", "while", "scanner",
  "reads", "it", "in", "warehouse", "and", "shop", "London", "Paris", "Monday", "small", "square",
  "code", "with", "error", "correction", "so", "that", "damaged", "labels", "still", "work", "of",
  "to", "is", "for", "from", "by", "their", "this", "which", "can", "be"];
const Punctuation = [". ", ", ", "; ", "! ", "? ", ": ", " - ", " (see note) ", "'s "];

export function englishText(length, seed) {
  const state = { value: seed >>> 0 };
  let text = "";
  let sentenceStart = true;
  while (text.length < length) {
    let word = EnglishWords[nextRandom(state) % EnglishWords.length];
    if (sentenceStart && word[0] >= "a" && word[0] <= "z") word = word[0].toUpperCase() + word.slice(1);
    text += word;
    if (nextRandom(state) % 8 === 0) {
      const mark = Punctuation[nextRandom(state) % Punctuation.length];
      text += mark;
      sentenceStart = mark[0] === "." || mark[0] === "!" || mark[0] === "?";
    } else {
      text += " ";
      sentenceStart = false;
    }
  }
  return Uint8Array.from(text.slice(0, length), (c) => c.charCodeAt(0));
}

const ascii = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));

// W1..W7: {id, what, bytes, size} (size: the C++ bench's fixed size, or null for the smallest).
export function workloads() {
  const allBytes = String.fromCharCode(...Array.from({ length: 256 }, (_, i) => i));
  return [
    { id: "W1", what: "16 digits", bytes: ascii("0104012345678901"), size: "14x14" },
    { id: "W2", what: "URL of 44 bytes", bytes: ascii("https://example.com/product/12345?lot=A1B2C3"), size: null },
    { id: "W3", what: "3116 digits", bytes: fromAlphabet(3116, "0123456789", 0x1234567), size: "144x144" },
    { id: "W4", what: "2100 of A-Z 0-9", bytes: fromAlphabet(2100, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0x2345678), size: "144x144" },
    { id: "W5", what: "1500 bytes 0-255", bytes: fromAlphabet(1500, allBytes, 0x3456789), size: "144x144" },
    { id: "W6", what: "1000 bytes of English", bytes: englishText(1000, 0x456789a), size: null },
    { id: "W7", what: "2000 capitals A..Z", bytes: Uint8Array.from({ length: 2000 }, (_, i) => 65 + (i % 26)), size: "144x144" },
  ];
}

// W8: 600 labels, 100 of each kind in turn, as bytes (GS 29, RS 30, EOT 4 as a scanner gives them).
export function labels() {
  const state = { value: 0x5ea1ab1e };
  const r = () => nextRandom(state);
  const between = (low, high) => low + (r() % (high - low + 1));
  const draw = (alphabet, count) => { let s = ""; for (let i = 0; i < count; i++) s += alphabet[r() % alphabet.length]; return s; };
  const Digits = "0123456789", Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", Lower = "abcdefghijklmnopqrstuvwxyz";
  const Alphanumeric = Capitals + Digits, Hex = "0123456789ABCDEF";
  const Crypto = Capitals + Lower + Digits + "-_";
  const gs = "\x1d", rs = "\x1e", eot = "\x04";
  const gtin = () => {
    const g = "0" + draw(Digits, 12);
    let sum = 0;
    for (let i = 0; i < g.length; i++) sum += Number(g[g.length - 1 - i]) * (i % 2 === 0 ? 3 : 1);
    return g + String((10 - (sum % 10)) % 10);
  };
  const gs1 = () => {
    let s = "01" + gtin();
    if (r() % 2) s += "17" + String(260101 + (r() % 1128));
    s += "10" + draw(Alphanumeric, between(4, 10)) + gs;
    const serialAlphabet = r() % 2 ? Digits : Alphanumeric;
    s += "21" + draw(serialAlphabet, between(6, 12));
    if (r() % 3 !== 0) {
      s += gs + "91" + draw(Alphanumeric, 4) + gs + "92";
      s += draw(Crypto, r() % 2 ? 44 : 24);
    }
    return s;
  };
  const url = () => {
    let s = r() % 4 ? "https://" : "http://";
    s += ["example.com", "ex.co", "shop.example.org", "id.gs1.example"][r() % 4];
    s += "/" + ["p", "product", "item", "01", "track", "a"][r() % 6] + "/";
    s += draw(Digits, between(4, 14));
    s += "?id=" + draw(Alphanumeric, between(4, 10));
    if (r() % 2) s += "&lot=" + draw(Alphanumeric, between(3, 8));
    if (r() % 3 === 0) s += "&utm_source=" + draw(Lower, between(3, 9));
    return s;
  };
  const part = () => {
    switch (r() % 4) {
      case 0: { const a = draw(Capitals, 3); return "PN-" + a + "-" + draw(Digits, between(4, 7)); }
      case 1: { const y = String(2020 + (r() % 8)); return "order-" + y + "-" + draw(Digits, 6); }
      case 2: { const a = draw(Capitals, 2), b = draw(Digits, 4); return a + b + "/" + draw(Alphanumeric, 3); }
      default: { const a = draw(Alphanumeric, between(6, 12)); return "P/N " + a + " REV " + draw(Capitals, 1); }
    }
  };
  const serial = () => {
    switch (r() % 3) {
      case 0: return "SN" + draw(Alphanumeric, between(8, 12));
      case 1: return draw(Hex, between(12, 16));
      default: return "S/N: " + draw(Digits, between(6, 10));
    }
  };
  const iso15434 = () => {
    let s = "[)>" + rs + "06" + gs + "P" + draw(Alphanumeric, between(6, 12));
    s += gs + "S" + draw(Alphanumeric, between(6, 10));
    if (r() % 2) s += gs + "Q" + String(1 + (r() % 500));
    if (r() % 2) s += gs + "V" + draw(Digits, 6);
    if (r() % 2) s += gs + "1T" + draw(Alphanumeric, between(4, 8));
    if (r() % 5 === 0)
      for (let item = between(10, 40); item > 0; item--) {
        s += gs + "P" + draw(Alphanumeric, 8);
        s += gs + "Q" + String(1 + (r() % 99));
      }
    return s + rs + eot;
  };
  const out = [];
  for (let n = 0; n < 100; n++) {
    out.push({ kind: "GS1", bytes: ascii(gs1()) });
    out.push({ kind: "URL", bytes: ascii(url()) });
    out.push({ kind: "part/order", bytes: ascii(part()) });
    out.push({ kind: "serial", bytes: ascii(serial()) });
    const length = between(8, 60);
    out.push({ kind: "English", bytes: englishText(length, r()) });
    out.push({ kind: "ISO 15434", bytes: ascii(iso15434()) });
  }
  return out;
}
