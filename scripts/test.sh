#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The same tests under the sanitizers, then the fuzz targets for a bounded time.
scripts/sanitize.sh
scripts/fuzz.sh
