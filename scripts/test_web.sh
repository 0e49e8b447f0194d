#!/usr/bin/env bash
# The web phase of the tests: builds the WebAssembly module (bindings/js/wasm) and holds it to
# its size budget, builds the native tool and host layer that the package is compared with,
# runs the package's node:test suite (the corpus, readers, drawing, refusals) and the page's
# test in headless Chromium, and checks that `npm pack` gives a package that installs offline
# and runs the README's Node example. npm ci needs the npm registry (CI reaches it).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
jobs="${ECC200_WEB_JOBS:-$(nproc)}"
mkdir -p build

echo "== build/web-native (the tool and the native host layer)"
cmake -S . -B build/web-native -DCMAKE_BUILD_TYPE=Release -DECC200_WERROR=ON -DECC200_BUILD_TESTS=ON \
  -DECC200_BUILD_FUZZ=OFF > build/web-native.configure.log 2>&1 ||
  { cat build/web-native.configure.log; exit 1; }
cmake --build build/web-native -j"$jobs" --target ecc200_tool ecc200_host_symbols \
  > build/web-native.build.log 2>&1 || { tail -50 build/web-native.build.log; exit 1; }

echo "== build/wasm (the module) and web/ecc200-web.js"
rm -f bindings/js/ecc200.wasm
(cd bindings/js && npm ci --no-audit --no-fund --ignore-scripts)
ECC200_WASM_BUILD_DIR="$PWD/build/wasm" node bindings/js/tools/build.mjs > build/wasm.build.log 2>&1 ||
  { tail -50 build/wasm.build.log; exit 1; }

echo "== bindings/js tests"
export ECC200_TOOL="$PWD/build/web-native/tools/ecc200/ecc200"
export ECC200_HOST_SYMBOLS="$PWD/build/web-native/tests/web/ecc200_host_symbols"
(cd bindings/js && node --test test/)

# Node 18, the oldest the package supports: the machine's own Node when it is 18, else Debian's
# nodejs 18 unpacked under build/node18 (nothing installed over the machine's Node).
node18=(node)
if ! node --version | grep -q '^v18\.'; then
  n18="$PWD/build/node18"
  if [ ! -x "$n18/usr/bin/node" ]; then
    version="$(apt-cache madison nodejs | awk '$3 ~ /^18\./ { print $3; exit }')"
    [ -n "$version" ] || { echo "Debian offers no nodejs 18 here"; exit 1; }
    libnode="$(apt-cache depends "nodejs=$version" | awk '$2 ~ /^libnode/ { print $2; exit }')"
    rm -rf "$n18" && mkdir -p "$n18/debs" && chmod 777 "$n18/debs"
    (cd "$n18/debs" && apt-get download -q "nodejs=$version" "$libnode=$version" > /dev/null)
    for deb in "$n18"/debs/*.deb; do dpkg -x "$deb" "$n18"; done
  fi
  node18=(env "LD_LIBRARY_PATH=$n18/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" "$n18/usr/bin/node")
fi
echo "== bindings/js tests on Node $("${node18[@]}" --version)"
(cd bindings/js && "${node18[@]}" --test test/)

echo "== npm pack, installed offline"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd bindings/js && npm pack --pack-destination "$tmp" > "$tmp/pack.log")
tarball="$(ls "$tmp"/ecc200-*.tgz)"
mkdir "$tmp/app"
(cd "$tmp/app" && npm init -y > /dev/null && npm install --offline --no-audit --no-fund "$tarball" > /dev/null)
# The README's Node example, as written there.
sed -n '/^import { writeFileSync } from "node:fs";$/,/^```$/p' README.md | sed '$d' > "$tmp/app/example.mjs"
(cd "$tmp/app" && test -s example.mjs && node example.mjs && test -s hello.svg && test -s hello.png &&
  rm hello.svg hello.png && "${node18[@]}" example.mjs && test -s hello.svg && test -s hello.png &&
  [ -z "$(ls node_modules | grep -vx ecc200)" ]) ||
  { echo "the packed ecc200 does not install or run on its own"; exit 1; }
echo "web: module, package and page passed"
