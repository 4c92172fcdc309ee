#!/usr/bin/env bash
# The sample game in a real window: advengine under Xvfb (a 16:9 screen, SDL's X11 video, SDL's dummy audio), driven
# by real X input (xdotool: clicks that advance pages, Space that hides the message window), its window captured from
# the X server (ImageMagick's import) and compared pixel for pixel with advengine-headless --dump of the same scene;
# at the end the window gets the close request a window manager's close button sends, and the game quits through
# the quit prompt's Yes.
#
# Usage: real_window_test.sh ADVENGINE ADVENGINE_HEADLESS BUILD_SAMPLE_GAME SAMPLE_DIR
# Exit status: 0 passed, 77 skipped (Xvfb is not installed), 1 failed.
#
# The real game runs on the wall clock, so its frames are not numbered like the headless ones. The test waits for
# scenes instead: a page counts as waiting once the window equals the headless page (the page-wait icon, which
# animates, left out of that comparison); the whole-picture captures are taken at moments when the picture is still
# (the window hidden over a waiting page, the caption's hold), by capturing until the window equals the reference.
# "Equals" allows one level per channel: a background reached through a timed fade ends where the frame's own
# feedback left it, and in the window the render thread's wall-clock steps decide those, so the window and the
# headless run may end one level apart. Text, name plate and window parts wrong or missing are many levels off.
# A hidden window keeps a trace of the icon frame last drawn before it (the background is blended over the last
# frame at 255, which keeps one level of what was darker), so that scene has one reference for each moment of the
# key in the icon's cycle, and the window must equal one of them.
set -euo pipefail

# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"
need_tools "real-window test" "Xvfb" "xdotool import compare convert python3"
read_programs "$@"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
start=$SECONDS
xvfb_pid=""
game_pid=""
references_pid=""
keep=0

cleanup() {
    local pid
    for pid in "$references_pid" "$game_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    done
    if [ -n "$xvfb_pid" ]; then wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ "$keep" -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
    echo "real-window test failed after $((SECONDS - start)) s: $*" >&2
    [ -s "$work/engine.log" ] && sed 's/^/  advengine: /' "$work/engine.log" >&2
    echo "captures, references and logs are kept in $work" >&2
    keep=1
    exit 1
}

# The number of pixels in which two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# The number of pixels in which two pictures differ by more than one level in a channel.
apart_by_more_than_one() {
    convert "$1" "$2" -compose difference -composite -channel RGB -threshold 0.6% +channel -separate \
        -evaluate-sequence Max -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo "unreadable"
}
# The page-wait icon animates: pages are compared without it.
icon_area="rectangle 706,540 737,571"

"$builder" "$sample" "$work/game" >/dev/null
# Each run gets a folder of its own: every run writes its option files at start-up.
for copy in window-game game-3 game-6 game-9; do cp -R "$work/game" "$work/$copy"; done

# --- The references: the same scene played headless ---

# Wide gaps between the actions, so that a few statements more in the sample's scripts change nothing here.
cat >"$work/input.txt" <<'EOF'
# page 1 waits from about frame 690
1000 click 400 300
# page 2: Space hides the window, a click shows it again, the next click moves on
1300 key space down
1304 key space up
1350 click 400 300
1360 click 400 300
# page 3; then the window goes and the caption comes
1700 click 400 300
EOF

# Made while the real game plays its opening; a failure is written to references.failed.
make_references() {
    local captions=() runs=() frame delay run status=0
    for frame in $(seq 1710 5 2100); do captions+=(--dump "$frame:$work/caption-$frame.png"); done
    (cd "$work/game" && exec "$headless" --trace --frames 2101 --input "$work/input.txt" \
        --dump "990:$work/page1.png" --dump "1290:$work/page2.png" --dump "1320:$work/hidden.png" \
        --dump "1340:$work/hidden-later.png" --dump "1690:$work/page3.png" "${captions[@]}" \
        . 2>"$work/trace.txt") &
    runs+=($!)
    # The same key three, six and nine frames later: the other frames of the icon's cycle.
    for delay in 3 6 9; do
        sed "s/^1300 /$((1300 + delay)) /; s/^1304 /$((1304 + delay)) /" "$work/input.txt" >"$work/input-$delay.txt"
        (cd "$work/game-$delay" && exec "$headless" --frames 1321 --input "$work/input-$delay.txt" \
            --dump "1320:$work/hidden-$delay.png" . 2>/dev/null) &
        runs+=($!)
    done
    for run in "${runs[@]}"; do wait "$run" || status=1; done
    if [ "$status" -ne 0 ]; then
        echo "a headless run failed" >"$work/references.failed"
        return
    fi
    local waits caption_end
    mapfile -t waits < <(awk '$2 == "adv" && $3 == "MoveAll" { print $1 }' "$work/trace.txt")
    caption_end="$(awk '$2 == "adv" && $3 == "EraseTelopMessage" { print $1; exit }' "$work/trace.txt")"
    if [ "${#waits[@]}" -lt 3 ] || [ -z "$caption_end" ] ||
        ! ((waits[0] < 990 && waits[1] > 1000 && waits[1] < 1290 && waits[2] > 1360 && waits[2] < 1690 &&
            caption_end - 30 >= 1710 && caption_end <= 2100)); then
        echo "the sample's pages wait from frames ${waits[*]} and its caption ends at ${caption_end:-none}:" \
            "input.txt needs new frames" >"$work/references.failed"
        return
    fi
    # The caption's hold: the last dump before its end, and one 20 frames earlier that must equal it.
    local last=$(((caption_end - 5) / 5 * 5))
    mv "$work/caption-$last.png" "$work/caption.png"
    mv "$work/caption-$((last - 20)).png" "$work/caption-earlier.png"
    rm -f "$work"/caption-[0-9]*.png
    if [ "$(differing "$work/hidden.png" "$work/hidden-later.png")" != 0 ]; then
        echo "the headless hidden window is not still" >"$work/references.failed"
    elif [ "$(differing "$work/caption.png" "$work/caption-earlier.png")" != 0 ]; then
        echo "the headless caption is not still" >"$work/references.failed"
    fi
    for frame in page1 page2 page3; do
        convert "$work/$frame.png" -fill black -draw "$icon_area" "$work/$frame-masked.png"
    done
}

# --- The real window ---

start_xvfb

# A runtime folder of its own, so that a game running elsewhere on this machine is not taken for a second instance.
mkdir -m 700 "$work/runtime"
(cd "$work/window-game" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
    "$engine" >"$work/engine.log" 2>&1) &
game_pid=$!
make_references &
references_pid=$!

find_game_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The cursor rests over the picture, away from the window's buttons; clicks land where it was polled.
xdotool mousemove --window "$window" 400 300

references_status=0
wait "$references_pid" || references_status=$?
references_pid=""
[ -e "$work/references.failed" ] && fail "$(cat "$work/references.failed")"
[ "$references_status" -eq 0 ] || fail "making the headless references failed"
echo "  references made after $((SECONDS - start)) s"

shots=0
# Captures the window until it equals one of the references (within one level), within a time limit; "masked" leaves
# the page-wait icon out of the comparison.
wait_for_scene() { # NAME SECONDS whole|masked REFERENCE...
    local name="$1" deadline=$((SECONDS + $2)) how="$3" shot="$work/window-$1.png" reference apart=""
    shift 3
    while ((SECONDS < deadline)); do
        kill -0 "$game_pid" 2>/dev/null || fail "advengine ended while the test waited for $name"
        if import -window "$window" "$shot" 2>/dev/null; then
            shots=$((shots + 1))
            [ "$how" = masked ] && convert "$shot" -fill black -draw "$icon_area" "$shot"
            for reference in "$@"; do
                apart="$(apart_by_more_than_one "$shot" "$reference")"
                if [ "$apart" = 0 ]; then
                    echo "  $name: the window equals ${reference##*/} after $((SECONDS - start)) s"
                    return 0
                fi
            done
        fi
        sleep 0.1
    done
    fail "the window never showed the headless $name (the last capture has $apart pixels more than one level from ${reference##*/})"
}
click() { xdotool click 1; }
# Held across a few logic frames, since the keys are polled once a frame.
press() { xdotool keydown "$1" sleep 0.25 keyup "$1"; }

wait_for_scene page1 90 masked "$work/page1-masked.png" # after the opening, about 20 s
click
wait_for_scene page2 30 masked "$work/page2-masked.png"
press space
# Still scenes: the window equals a headless frame, icon and all.
wait_for_scene hidden 10 whole "$work/hidden.png" "$work"/hidden-[369].png
click # shows the window again
wait_for_scene page2-again 10 masked "$work/page2-masked.png"
click
wait_for_scene page3 30 masked "$work/page3-masked.png"
click
wait_for_scene caption 30 whole "$work/caption.png" # the caption's hold

python3 "$here/close_window.py" "$window" || fail "the close request could not be sent"
# The close asks the quit prompt; its Yes (centred at 295, 320) ends the game.
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "advengine ended at the close request without asking"
xdotool mousemove --window "$window" 295 320
sleep 0.3
click
for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$game_pid" 2>/dev/null && fail "the close request did not end the game"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "advengine ended with status $status"
echo "real-window test passed in $((SECONDS - start)) s ($shots captures)"
