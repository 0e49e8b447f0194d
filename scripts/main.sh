#!/usr/bin/env bash
# Builds the ecc200 tool and prints a symbol for the given data (default: sample data).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ecc200_install_deps
cmake -S . -B build/main -DCMAKE_BUILD_TYPE=Release -DECC200_BUILD_TESTS=OFF -DECC200_BUILD_FUZZ=OFF > /dev/null
# The library and the tool, so that `cmake --install build/main` has all it installs.
cmake --build build/main -j"$(nproc)" > /dev/null
tool=build/main/tools/ecc200/ecc200
if [ $# -gt 0 ]; then
  exec "$tool" "$@"
fi
"$tool" -v "Hello, world! ecc200 makes ECC 200 Data Matrix symbols."
"$tool" -v --gs1 "(01)09501101530003(17)251231(10)AB12" -o build/main/gs1-label.png
echo "wrote build/main/gs1-label.png"
