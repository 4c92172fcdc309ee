# Shared by the real-window tests (sourced): paths, the X server and the game's window. The caller defines work,
# game_pid and fail.

# The runs change folders: every path is made absolute first.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

# Skips the test (exit 77) when a tool of the first list is missing, fails when one of the second is.
need_tools() {
    local test="$1" tool
    for tool in $2; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "$test skipped: $tool is not installed (scripts/install-deps.sh installs it)"
            exit 77
        }
    done
    for tool in $3; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "$test: $tool is not installed (scripts/install-deps.sh installs it)" >&2
            exit 1
        }
    done
}

# The programs and the sample both tests run; sets engine, headless, builder and sample.
read_programs() {
    [ $# -eq 4 ] || {
        echo "usage: $0 ADVENGINE ADVENGINE_HEADLESS BUILD_SAMPLE_GAME SAMPLE_DIR" >&2
        exit 1
    }
    engine="$(absolute "$1")"
    headless="$(absolute "$2")"
    builder="$(absolute "$3")"
    sample="$(absolute "$4")"
}

# Starts Xvfb on a free display with a 1920x1080 screen and the given extra options; sets xvfb_pid and exports
# DISPLAY.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp "$@" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

# Waits for the game's visible window; sets window.
find_game_window() {
    window=""
    for _ in $(seq 200); do
        window="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "advengine ended before its window showed"
        sleep 0.05
    done
    [ -n "$window" ] || fail "no window of advengine showed"
}
