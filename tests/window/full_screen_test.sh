#!/usr/bin/env bash
# The sample game in full screen in a real window: advengine under Xvfb with a window manager (Openbox, which honours
# the full-screen request SDL sends; with no window manager the X window would stay 800x600), started from an option
# file that asks for full screen, driven by real X input (xdotool).
#  - Start-up: the window covers the whole 1920x1080 screen, marked full screen by the window manager.
#  - Ctrl+Esc: the keyboard hook swallows it; the game never sees Esc (which would open the quit prompt), the window
#    stays full screen and the page is still there.
#  - Super: the window goes back to 800x600 and is minimised (iconic); restored, it is that 800x600 window.
#
# Usage: full_screen_test.sh ADVENGINE ADVENGINE_HEADLESS BUILD_SAMPLE_GAME SAMPLE_DIR
# Exit status: 0 passed, 77 skipped (Xvfb or Openbox is not installed), 1 failed.
#
# The game runs on the wall clock: the test waits for a page wait instead of counting frames. A page waits once the
# picture (the page-wait icon's corner left out, since it animates) stays the same across captures and Space then
# hides the message window; a click shows it again, and the picture must come back as it was.
set -euo pipefail

# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"
need_tools "full-screen test" "Xvfb openbox" "xdotool xprop import compare convert"
read_programs "$@"
work="$(mktemp -d)"
start=$SECONDS
xvfb_pid=""
wm_pid=""
game_pid=""
keep=0

cleanup() {
    local pid
    # Each one is waited for before the next goes: a game still ending writes its option file into the folder.
    for pid in "$game_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [ "$keep" -eq 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
    echo "full-screen test failed after $((SECONDS - start)) s: $*" >&2
    [ -s "$work/engine.log" ] && sed 's/^/  advengine: /' "$work/engine.log" >&2
    echo "captures and logs are kept in $work" >&2
    keep=1
    exit 1
}

"$builder" "$sample" "$work/game" >/dev/null
# A short headless run writes the default option file; its full-screen switch (byte 66, stored XORed, so bit 0 is
# the switch) is then turned on.
(cd "$work/game" && "$headless" --frames 3 . 2>/dev/null) || fail "the headless run that writes the option file failed"
options="$work/game/data/System.odn"
[ -s "$options" ] || fail "no option file was written"
byte="$(od -An -tu1 -j66 -N1 "$options" | tr -d ' ')"
printf "\\$(printf '%03o' $((byte ^ 1)))" | dd of="$options" bs=1 seek=66 conv=notrunc 2>/dev/null

# No auto-repeat: on a loaded machine a held key's repeats could come after the test meant it to be up (an Esc
# repeated once Ctrl is up is a plain Esc, which rightly asks to quit).
start_xvfb -r

# A private configuration folder: Openbox with its defaults, no user's menu or autostart.
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has claimed the screen and published its supporting window.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm_pid" 2>/dev/null || fail "Openbox ended: $(cat "$work/openbox.log")"
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "Openbox did not start"

mkdir -m 700 "$work/runtime"
(cd "$work/game" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
    "$engine" >"$work/engine.log" 2>&1) &
game_pid=$!

find_game_window

alive() { kill -0 "$game_pid" 2>/dev/null || fail "advengine ended $*"; }
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry:/ { print $2 }'; }
net_state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null || true; }
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/ { print $3 }'; }
full_screen() { [ "$(geometry)" = 1920x1080 ] && net_state | grep -q _NET_WM_STATE_FULLSCREEN && [ "$(wm_state)" = Normal ]; }
# Polls CONDITION until it holds or SECONDS pass.
wait_until() { # SECONDS WHAT CONDITION...
    local deadline=$((SECONDS + $1)) what="$2"
    shift 2
    while ((SECONDS < deadline)); do
        "$@" && return 0
        alive "while the test waited for $what"
        sleep 0.05
    done
    fail "$what never came (window $(geometry), $(net_state), state $(wm_state))"
}

wait_until 30 "the full-screen window" full_screen
echo "  the window covers the screen after $((SECONDS - start)) s"

# The page-wait icon sits near the picture's bottom right however the picture is scaled; that corner is left out.
capture() { # FILE
    import -window "$window" "$1" 2>/dev/null && convert "$1" -fill black -draw "rectangle 1400 880 1919 1079" "$1"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
shot=0
# Captures until the window equals FILE (true) or the time is out (false).
shows() { # FILE SECONDS
    local deadline=$((SECONDS + $2)) now="$work/now.png"
    while ((SECONDS < deadline)); do
        alive "while the test waited for the page"
        capture "$now" && same "$now" "$1" && return 0
        sleep 0.1
    done
    return 1
}
# Captures until the window differs from FILE (true) or the time is out (false).
changes() { # FILE SECONDS
    local deadline=$((SECONDS + $2)) now="$work/now.png"
    while ((SECONDS < deadline)); do
        alive "while the test waited for a change"
        capture "$now" && ! same "$now" "$1" && return 0
        sleep 0.1
    done
    return 1
}
press() { xdotool keydown "$1" sleep 0.25 keyup "$1"; }
# Clicks in the picture's upper middle, away from the window's buttons and a prompt's answers.
click() { xdotool mousemove 960 200 click 1; }

# A page waits: the picture holds still for a second, Space hides the message window, a click shows it again.
page="$work/page.png"
deadline=$((SECONDS + 120))
while :; do
    ((SECONDS < deadline)) || fail "no page wait showed"
    alive "before its first page"
    capture "$page" || continue
    shows "$page" 1 || continue
    sleep 1
    shows "$page" 1 || continue
    press space
    if changes "$page" 5; then
        click
        shows "$page" 10 || fail "the page did not come back after Space and a click"
        break
    fi
done
echo "  a page waits after $((SECONDS - start)) s"

# Ctrl+Esc over the hidden message window, where Ctrl alone does nothing. Ctrl comes up before Esc: had the Esc
# reached the game, the game would see it alone then and open the quit prompt, and the click below would not bring
# the page back.
press space
changes "$page" 5 || fail "Space did not hide the message window"
hidden="$work/hidden.png"
capture "$hidden" && shows "$hidden" 1 || fail "the hidden message window did not hold still"
xdotool keydown ctrl keydown Escape sleep 0.25 keyup ctrl sleep 0.25 keyup Escape
full_screen || fail "Ctrl+Esc changed the window (window $(geometry), $(net_state), state $(wm_state))"
shows "$hidden" 5 || fail "Ctrl+Esc changed the picture"
click
shows "$page" 10 || fail "after Ctrl+Esc the page never came back as it was"
full_screen || fail "the window left full screen after Ctrl+Esc (window $(geometry), $(net_state), state $(wm_state))"
echo "  Ctrl+Esc left the game and its window as they were"

iconic_window() { [ "$(geometry)" = 800x600 ] && [ "$(wm_state)" = Iconic ]; }
xdotool key super
wait_until 10 "an 800x600 minimised window after Super" iconic_window
alive "after Super"
# Restored, it comes back as that window, as the headless run shows after its activation.
restored_window() { [ "$(geometry)" = 800x600 ] && [ "$(wm_state)" = Normal ] && ! net_state | grep -q _NET_WM_STATE_FULLSCREEN; }
xdotool windowactivate "$window" 2>/dev/null || true
wait_until 10 "the 800x600 window restored" restored_window
alive "when its window was restored"
echo "full-screen test passed in $((SECONDS - start)) s"
