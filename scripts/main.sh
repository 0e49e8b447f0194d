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
"$tool" -v "Hello, world! ecc200 makes ECC 200 Data Matrix symbols."
"$tool" -v --gs1 "[01]09501101530003[17]251231[10]AB12" -o "$repo/build/main/gs1-label.png"
echo "wrote $repo/build/main/gs1-label.png"
