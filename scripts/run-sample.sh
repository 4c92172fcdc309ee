#!/usr/bin/env bash
# Builds the engine and the sample game, then plays it: in a window when there is a display,
# otherwise headless, clicking through its pages as sample/play.txt says, with the statement trace written to a file.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target advengine advengine-headless build-sample-game
build/tools/build-sample-game sample build/sample-game

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd build/sample-game && exec ../advengine
fi

trace="$PWD/build/sample-game-trace.txt"
play="$PWD/sample/play.txt"
status=0
(cd build/sample-game && ../advengine-headless --trace --input "$play" . 2>"$trace") || status=$?
echo "No display: ran the sample game headless with the clicks of $play (exit status $status)."
echo "Its statement trace is in $trace"
exit "$status"
