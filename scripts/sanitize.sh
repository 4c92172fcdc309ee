#!/usr/bin/env bash
# Builds and runs the whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
# then the tests TSAN_TESTS names under ThreadSanitizer (build-tsan/). Exits non-zero on a failed test or any report.
set -euo pipefail
cd "$(dirname "$0")/.."

# ctest regex of the tests worth running under ThreadSanitizer (threads inside one process; the Startup tests run
# subprocesses). While no test matches, the step is skipped.
TSAN_TESTS="${TSAN_TESTS:-RenderThread|SoundThreads|TextureMovieTest.ARelease}"
SANITIZE_CC="${SANITIZE_CC:-clang}"
SANITIZE_CXX="${SANITIZE_CXX:-clang++}"
jobs="$(nproc)"
start=$SECONDS

# This toolchain's sanitizer runtimes fail on kernels with wider address randomisation; there, run without it.
norandom=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi

# LeakSanitizer cannot run everywhere (under ptrace, in some containers): probe it once rather than fail every test.
leaks=1
probe="$(mktemp -d)"
echo 'int main() { return 0; }' >"$probe/probe.cpp"
if ! { "$SANITIZE_CXX" -fsanitize=address "$probe/probe.cpp" -o "$probe/probe" &&
  ASAN_OPTIONS=detect_leaks=1 "${norandom[@]}" "$probe/probe"; } >/dev/null 2>&1; then
  leaks=0
  echo "sanitize: LeakSanitizer does not work here; leaks are not checked"
fi
rm -rf "$probe"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

configure() { # FOLDER SANITIZERS
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$SANITIZE_CC" \
    -DCMAKE_CXX_COMPILER="$SANITIZE_CXX" -DADVENGINE_SANITIZE="$2" -DADVENGINE_BUILD_SDL=OFF -DADVENGINE_BUILD_BENCH=OFF
}

# ctest with every report written to a file, so that a report from a subprocess whose exit status a test does not
# look at still fails the step.
run_ctest() { # FOLDER [CTEST ARGS]
  local folder="$1"
  shift
  local reports="$PWD/$folder/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  local rc=0
  ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/report" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/report" \
    TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$reports/report" \
    "${norandom[@]}" ctest --test-dir "$folder" --output-on-failure -j "$jobs" "$@" || rc=$?
  local found=0
  for report in "$reports"/*; do
    [ -e "$report" ] || continue
    found=1
    echo "=== sanitizer report $report"
    cat "$report"
  done
  if [ "$found" -ne 0 ]; then
    echo "sanitize: sanitizer reports in $reports" >&2
    rc=1
  fi
  return "$rc"
}

configure build-asan address,undefined
"${norandom[@]}" cmake --build build-asan -j "$jobs"
run_ctest build-asan

# The test names are the same in every build folder, so the ASan build answers whether any test matches.
matches="$(ctest --test-dir build-asan -N -R "$TSAN_TESTS" | sed -n 's/^Total Tests: *\([0-9]*\).*/\1/p')"
if [ "${matches:-0}" -eq 0 ]; then
  echo "sanitize: no test matches TSAN_TESTS='$TSAN_TESTS'; ThreadSanitizer step skipped"
else
  configure build-tsan thread
  "${norandom[@]}" cmake --build build-tsan -j "$jobs" --target advengine_tests
  run_ctest build-tsan -R "$TSAN_TESTS"
fi

echo "sanitize: passed in $((SECONDS - start)) s"
