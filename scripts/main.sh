#!/usr/bin/env bash
# Builds the ecc200 tool and runs it with the given arguments, or prints sample symbols.
# The tool runs in the caller's folder, so relative -o and -i paths mean what they say.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/deps.sh"
ecc200_install_deps "${ECC200_TOOL_PACKAGES[@]}"
cmake -S "$repo" -B "$repo/build/main" -DCMAKE_BUILD_TYPE=Release -DECC200_BUILD_TESTS=OFF \
  -DECC200_BUILD_FUZZ=OFF > /dev/null
# The library and the tool, so that `cmake --install build/main` has all it installs.
cmake --build "$repo/build/main" -j"$(nproc)" > /dev/null
tool="$repo/build/main/tools/ecc200/ecc200"
if [ $# -gt 0 ]; then
  exec "$tool" "$@"
fi
# Where the tool is, and how to have it by name (on stderr, so that the samples stay clean).
{
  echo "ecc200 is built at $tool"
  echo "to run it by name, put its folder on PATH:  export PATH=\"$(dirname "$tool"):\$PATH\""
  echo "or install it with the library and man page:  cmake --install $repo/build/main --prefix \"\$HOME/.local\""
  echo "(then ~/.local/bin on PATH; 'man ecc200' finds the page with MANPATH=\$HOME/.local/share/man:)"
} >&2
"$tool" -v "Hello, world! ecc200 makes ECC 200 Data Matrix symbols."
"$tool" -v --gs1 "[01]09501101530003[17]251231[10]AB12" -o "$repo/build/main/gs1-label.png"
