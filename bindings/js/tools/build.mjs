// SPDX-License-Identifier: MIT
// Makes what the package and the page need from the sources: ecc200.wasm (built by CMake
// with Debian's clang, lld and wasi-libc, when it is missing or --force is given) and the
// page's classic script web/ecc200-web.js (the api part of ecc200.js with the module inlined,
// so that the page also runs from a file, where browsers load neither modules nor fetch).
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const pkg = path.resolve(here, "..");
const root = path.resolve(pkg, "../..");
const wasmFile = path.join(pkg, "ecc200.wasm");

if (process.argv.includes("--force") || !existsSync(wasmFile)) {
  const build = process.env.ECC200_WASM_BUILD_DIR || path.join(root, "build", "wasm");
  const run = (args) => execFileSync("cmake", args, { cwd: root, stdio: "inherit" });
  run(["-S", root, "-B", build, `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, "cmake", "toolchain-wasm32-wasi.cmake")}`,
    "-DECC200_WERROR=ON"]);
  run(["--build", build, "-j4"]);
}

const source = readFileSync(path.join(pkg, "ecc200.js"), "utf8");
const begin = source.indexOf("// ---- begin ecc200 api ----");
const end = source.indexOf("// ---- end ecc200 api ----");
if (begin < 0 || end < begin) throw new Error("build: the api markers of ecc200.js are missing");
const webDir = path.join(root, "web");
if (existsSync(webDir)) {
  const wasm = readFileSync(wasmFile).toString("base64");
  writeFileSync(path.join(webDir, "ecc200-web.js"),
    "// Made by bindings/js/tools/build.mjs from ecc200.js and ecc200.wasm; not to be edited.\n" +
    "// ecc200Ready: a Promise of the package's api (encode, toSVG, toPNG, drawCanvas, ...).\n" +
    "var ecc200Ready = (function () {\n" +
    source.slice(begin, end) +
    `  var bytes = Uint8Array.from(atob("${wasm}"), function (c) { return c.charCodeAt(0); });\n` +
    "  return WebAssembly.instantiate(bytes, {}).then(function (made) {\n" +
    "    return createEcc200(made.instance, deflateWithStream);\n" +
    "  });\n" +
    "})();\n");
}
