#!/usr/bin/env bash
# Installs the Debian packages that building and testing ecc200 need, when any is missing.
# Sourced by main.sh and test.sh; runs apt-get update at most once.
set -euo pipefail

# What building and running the ecc200 tool needs (main.sh).
ECC200_TOOL_PACKAGES=(
  cmake g++ make pkg-config
  libpng-dev
)

# The WebAssembly module and the JavaScript package's tests (test_web.sh): clang and lld for
# wasm32 with the C library and libc++'s headers for WASI, Node with npm, Chromium for the page.
# Debian's nodejs 18 (the oldest Node the package supports, unpacked by test_web.sh when the
# machine's Node is newer) takes three of its built-in modules from Debian's node-* packages.
ECC200_WEB_PACKAGES=(
  clang lld wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32
  nodejs chromium
  node-acorn node-cjs-module-lexer node-undici
)

# Everything: the tool, the tests, their decoders and renderers (netpbm reads BMP, GIF, TIF and
# PCX, emf2svg EMF; zint's own tool numbers its sizes), benchmarks, fuzzers (test.sh).
ECC200_PACKAGES=(
  "${ECC200_TOOL_PACKAGES[@]}"
  libgtest-dev libbenchmark-dev
  libzxing-dev libdmtx-dev libzint-dev
  librsvg2-bin ghostscript
  netpbm emf2svg zint
  clang libclang-rt-14-dev clang-format
  ccache
  dpkg-dev libx11-dev
  python3-pytest python3-zxing-cpp python3-pil
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386
  "${ECC200_WEB_PACKAGES[@]}"
)

# ecc200_install_deps [PACKAGE...]: the packages given, or all of ECC200_PACKAGES.
ecc200_install_deps() {
  local wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${ECC200_PACKAGES[@]}")
  local missing=()
  # Debian's nodejs comes without npm; a Node from elsewhere brings its own.
  if printf '%s\n' "${wanted[@]}" | grep -qx nodejs && ! command -v npm > /dev/null; then
    wanted+=(npm)
  fi
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # wine32 runs the 32-bit DLL's tests and comes from the i386 architecture.
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
       ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
  fi
}
