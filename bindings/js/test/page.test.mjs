// SPDX-License-Identifier: MIT
// The page (web/) in headless Chromium: it loads without a console error from a file and
// from a server, a typed text becomes a symbol whose screenshot zxing-wasm reads back, GS1
// shows the GS1 report, too much data shows its message, the downloads are the tool's
// images, and it fits a 360 px screen.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

import { decodePng, readImage, root, runTool, tool } from "./helpers.mjs";

const chromium = [process.env.CHROMIUM, "/usr/bin/chromium"].find((p) => p && existsSync(p));
const web = path.join(root, "web");
const pkg = path.join(root, "bindings", "js");
const skip = !chromium ? "no Chromium (Debian's chromium package)"
  : !existsSync(path.join(web, "ecc200-web.js")) ? "web/ecc200-web.js not made (node tools/build.mjs)"
  : false;

describe("the page in Chromium", { skip }, () => {
  let browser, server, serverUrl, downloads;
  before(async () => {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true,
      args: ["--no-sandbox", "--disable-gpu", "--no-first-run"] });
    const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
      ".wasm": "application/wasm" };
    server = createServer((req, res) => {
      // The page at /, the package at /pkg/ (for the ES module in a browser).
      const asked = path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
      const [base, rest] = asked.startsWith("/pkg/") ? [pkg, asked.slice(4)] : [web, asked];
      const name = path.join(base, rest);
      if (!name.startsWith(base) || !existsSync(name) || name === base) { res.writeHead(404).end(); return; }
      res.writeHead(200, { "content-type": types[path.extname(name)] || "application/octet-stream" });
      res.end(readFileSync(name));
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    serverUrl = `http://127.0.0.1:${server.address().port}/index.html`;
    downloads = mkdtempSync(path.join(tmpdir(), "ecc200-page-"));
  });
  after(async () => {
    await browser?.close();
    server?.close();
    if (downloads) rmSync(downloads, { recursive: true, force: true });
  });

  // A page at url, ready, with every console error and page error collected.
  async function open(url, width = 800) {
    const page = await browser.newPage();
    const errors = [];
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("requestfailed", (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
    await page.setViewport({ width, height: 900 });
    await page.goto(url, { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]", { timeout: 10000 });
    return { page, errors };
  }

  async function setData(page, text) {
    await page.evaluate((t) => {
      const data = document.getElementById("data");
      data.value = t;
      data.dispatchEvent(new Event("input", { bubbles: true }));
    }, text);
  }

  for (const [name, url] of [["a file", () => pathToFileURL(path.join(web, "index.html")).href],
    ["a server", () => serverUrl]]) {
    test(`from ${name}: loads with an example symbol and no console error`, async () => {
      const { page, errors } = await open(url());
      const svg = await page.$eval("#symbol", (e) => e.innerHTML);
      assert.match(svg, /<svg[^>]*viewBox/);
      assert.match(await page.$eval("#report", (e) => e.textContent), /^\d+x\d+, .* data codewords/);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test("a typed text becomes a symbol that a reader reads back", async () => {
    const { page, errors } = await open(serverUrl);
    await page.click("#data", { clickCount: 3 });
    await page.keyboard.press("Backspace");
    const typed = "Typed on the page, 2027 ÄÖ";
    await page.type("#data", typed);
    await page.waitForFunction(() => /^\d+x\d+/.test(document.getElementById("report").textContent));
    const shot = await (await page.$("#symbol")).screenshot({ type: "png" });
    const read = await readImage(decodePng(shot));
    assert.equal(read?.text, typed);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("GS1 element strings show the GS1 report", async () => {
    const { page } = await open(serverUrl);
    await setData(page, "[01]09501101530003[17]251231[10]AB12");
    await page.click("#gs1");
    await page.waitForFunction(() => /GS1/.test(document.getElementById("report").textContent));
    const report = await page.$eval("#report", (e) => e.textContent);
    assert.match(report, /GS1/);
    assert.equal(await page.$eval("#message", (e) => e.hidden), true);
    await page.close();
  });

  test("too much data shows its message and no symbol", async () => {
    const { page } = await open(serverUrl);
    await page.select("#size", "10x10");
    await setData(page, "ABCDEFGHIJKLMNOP");
    const message = await page.$eval("#message", (e) => (e.hidden ? "" : e.textContent));
    assert.match(message, /10x10/);
    assert.equal(await page.$eval("#symbol", (e) => e.innerHTML), "");
    assert.equal(await page.$eval("#download-png", (e) => e.disabled), true);
    await setData(page, "9".repeat(4000));
    await page.select("#size", "");
    assert.match(await page.$eval("#message", (e) => e.textContent), /3116/);
    await page.close();
  });

  test("the downloads are the tool's SVG and PNG", { skip: tool ? false : "no native ecc200 tool" },
    async () => {
      const { page } = await open(serverUrl);
      const text = "Download 42";
      await setData(page, text);
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
      const fetched = async (button, file) => {
        await page.click(button);
        const target = path.join(downloads, file);
        for (let i = 0; i < 100 && !(existsSync(target) && readdirSync(downloads).every((f) => !f.endsWith(".crdownload"))); i++)
          await new Promise((r) => setTimeout(r, 50));
        return readFileSync(target);
      };
      const svg = await fetched("#download-svg", "ecc200.svg");
      const png = await fetched("#download-png", "ecc200.png");
      const toolSvg = path.join(downloads, "tool.svg"), toolPng = path.join(downloads, "tool.png");
      runTool(["-o", toolSvg, "--", text]);
      runTool(["-o", toolPng, "--", text]);
      assert.equal(svg.toString("utf8"), readFileSync(toolSvg, "utf8"));
      const ours = decodePng(png), theirs = decodePng(readFileSync(toolPng));
      assert.deepEqual([ours.width, ours.height], [theirs.width, theirs.height]);
      assert.ok(Buffer.from(ours.rgba).equals(Buffer.from(theirs.rgba)), "the same pixels");
      await page.close();
    });

  test("the package's ES module runs in the browser: fetch, encode, toPNG by CompressionStream", async () => {
    const { page, errors } = await open(serverUrl);
    const made = await page.evaluate(async () => {
      const m = await import("/pkg/ecc200.js");
      const symbol = m.encode("ES module in Chromium", { shape: "rect" });
      let refusal = null;
      try { m.encode("x", { nope: 1 }); } catch (e) { refusal = [e instanceof Error, e.code, e.message]; }
      return { report: symbol.report, png: Array.from(await m.toPNG(symbol, { scale: 3 })), refusal };
    });
    assert.match(made.report, /^\d+x\d+/);
    assert.equal((await readImage(decodePng(Uint8Array.from(made.png))))?.text, "ES module in Chromium");
    assert.deepEqual(made.refusal, [true, 42, 'unknown option "nope"']);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("fits 360 px, with a label for every control", async () => {
    const { page } = await open(serverUrl, 360);
    const { scrollWidth, unlabelled } = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth,
      unlabelled: [...document.querySelectorAll("textarea, select, input, button")]
        .filter((e) => !(e.labels && e.labels.length) && !e.textContent.trim()).map((e) => e.id),
    }));
    assert.ok(scrollWidth <= 360, `the page is ${scrollWidth} px wide`);
    assert.deepEqual(unlabelled, []);
    await page.close();
  });
});
