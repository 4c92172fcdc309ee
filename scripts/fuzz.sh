#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs every fuzz_* program for a bounded time, seeded from
# a copy of fuzz/corpus/<target>/. Exits non-zero when one finds a crash, leak, timeout or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${FUZZ_SECONDS:-60}" # per target; 0 only replays the seeds
FUZZ_TIMEOUT="${FUZZ_TIMEOUT:-10}" # seconds one input may take before it counts as a hang
FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}" # targets fuzzed at the same time
build="build-fuzz"
runs="$PWD/$build/fuzz-runs"
start=$SECONDS
for value in "$FUZZ_SECONDS" "$FUZZ_TIMEOUT" "$FUZZ_JOBS"; do
  case "$value" in '' | *[!0-9]*)
    echo "fuzz: FUZZ_SECONDS, FUZZ_TIMEOUT and FUZZ_JOBS take a whole number of seconds or jobs" >&2
    exit 2
    ;;
  esac
done

# This toolchain's sanitizer runtimes fail on kernels with wider address randomisation; there, run without it.
norandom=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# LeakSanitizer cannot run everywhere (under ptrace, in some containers): probe it once rather than fail every target.
leaks=1
probe="$(mktemp -d)"
echo 'int main() { return 0; }' >"$probe/probe.cpp"
if ! { clang++ -fsanitize=address "$probe/probe.cpp" -o "$probe/probe" &&
  ASAN_OPTIONS=detect_leaks=1 "${norandom[@]}" "$probe/probe"; } >/dev/null 2>&1; then
  leaks=0
  echo "fuzz: LeakSanitizer does not work here; leaks are not checked"
fi
rm -rf "$probe"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DADVENGINE_BUILD_FUZZ=ON -DADVENGINE_BUILD_SDL=OFF -DADVENGINE_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target advengine_fuzz

mapfile -t programs < <(find "$build/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz_* program in $build/fuzz" >&2
  exit 1
fi

# One target in its own folder: the corpus copy it grows, its findings (artifacts/) and its log.
fuzz_one() { # PROGRAM
  local name dir
  name="$(basename "$1")"
  dir="$runs/$name"
  local args=("$dir/corpus" "-artifact_prefix=$dir/artifacts/" "-timeout=$FUZZ_TIMEOUT" "-detect_leaks=$leaks"
    -rss_limit_mb=2048 -print_final_stats=1)
  if [ -f "fuzz/$name.dict" ]; then args+=("-dict=$PWD/fuzz/$name.dict"); fi
  if [ "$FUZZ_SECONDS" -gt 0 ]; then args+=("-max_total_time=$FUZZ_SECONDS"); else args+=(-runs=0); fi
  local rc=0
  # Each target runs in its own folder: the archive targets write their input there as the game's files.
  local program
  program="$(realpath "$1")"
  (cd "$dir" && "${norandom[@]}" "$program" "${args[@]}") >"$dir/log.txt" 2>&1 || rc=$?
  echo "$rc" >"$dir/status"
}

echo "fuzz: ${#programs[@]} targets, ${FUZZ_SECONDS} s each, ${FUZZ_JOBS} at a time"
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  rm -rf "${runs:?}/$name"
  mkdir -p "$runs/$name/corpus" "$runs/$name/artifacts"
  # The committed seeds stay as they are: the fuzzer adds its inputs to the copy.
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$runs/$name/corpus/"; fi
  while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do wait -n || true; done
  fuzz_one "$program" &
done
wait

failed=0
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  dir="$runs/$name"
  rc="$(cat "$dir/status" 2>/dev/null || echo 1)"
  findings=()
  for kind in crash leak timeout oom; do
    for input in "$dir/artifacts/$kind-"*; do
      if [ -e "$input" ]; then findings+=("$input"); fi
    done
  done
  stats="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log.txt" | tail -n 1 | tr -s '[:space:]' ' ' || true)"
  if [ "$rc" -eq 0 ] && [ "${#findings[@]}" -eq 0 ]; then
    echo "fuzz: $name passed: ${stats:-no final statistics}"
    continue
  fi
  failed=1
  echo "=== fuzz: $name FAILED (exit status $rc); the end of $dir/log.txt:"
  tail -n 80 "$dir/log.txt"
  for input in "${findings[@]}"; do
    echo "fuzz: $name: the input is kept at $input"
    echo "fuzz:   replay it with: $program $input"
  done
done

echo "fuzz: done in $((SECONDS - start)) s"
exit "$failed"
