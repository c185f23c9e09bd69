#!/usr/bin/env bash
# The main window has no native frame: in the real program under a window manager,
# a double-click on the page's title bar restores it from maximised, dragging its
# right edge and then its top-left corner resizes it, and a double-click maximises it
# again. Pointer and buttons go through the window system (xdotool).
#   with-display --wm window_frame_test.sh PROGRAM
set -euo pipefail
# A step that ends the script says which, instead of leaving the run without a word.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?"' ERR
program="$1"
screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
screen_h=$(xdotool getdisplaygeometry | cut -d' ' -f2)

log=$(mktemp)
data=$(mktemp -d)  # webview storage and log of its own
XDG_DATA_HOME="$data" "$program" >"$log" 2>&1 &
pid=$!
trap 'xdotool mouseup 1 2>/dev/null || true; kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$log" "$data"' EXIT
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

main=""
for _ in $(seq 1 480); do
  main=$(xdotool search --onlyvisible --name '^Plovencade$' 2>/dev/null | head -1 || true)
  [[ -n "$main" ]] && break
  sleep 0.25
done
[[ -n "$main" ]] || fail "the main window did not appear"

X=0 Y=0 W=0 H=0
geometry() {
  local WINDOW SCREEN WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$main")"
  W=$WIDTH H=$HEIGHT
}
# Polls (0.25 s apart, `tries` times) until the condition holds; false when it never does.
until_true() { # tries, condition...
  local tries=$1; shift
  for _ in $(seq 1 "$tries"); do
    geometry
    eval "$*" && return 0
    sleep 0.25
  done
  return 1
}

until_true 480 '((W == screen_w && H == screen_h))' || fail "the window did not open maximised (${W}x${H})"
# The page's title bar answers once the page's scripts run, which takes as long as the
# machine makes it take: double-click again until the window restores.
restored=0
for _ in $(seq 1 120); do
  xdotool mousemove --sync 600 16 click --repeat 2 --delay 50 1
  if until_true 8 '((W != screen_w || H != screen_h))'; then restored=1; break; fi
done
((restored)) || fail "a double-click on the title bar did not restore the window"
until_true 40 '((W == 1280 && H == 800))' || fail "restored to ${W}x${H}, not 1280x800"
echo "restored by a double-click: ${W}x${H} at $X,$Y"

# Press at (x, y), move by (dx, dy) a step at a time until the window changes, carry on
# for `more` steps and release.
drag() { # x y dx dy more
  local px=$1 py=$2 before="$X $Y $W $H"
  xdotool mousemove --sync "$px" "$py" mousedown 1
  local moved=0
  # Within the screen: a pointer move off it never completes (--sync).
  for _ in $(seq 1 300); do
    px=$((px + $3)) py=$((py + $4))
    ((px >= 0 && py >= 0 && px < screen_w && py < screen_h)) || break
    xdotool mousemove --sync "$px" "$py"
    geometry
    [[ "$X $Y $W $H" != "$before" ]] && { moved=1; break; }
  done
  for _ in $(seq 1 "$5"); do
    px=$((px + $3)) py=$((py + $4))
    ((px >= 0 && py >= 0 && px < screen_w && py < screen_h)) || break
    xdotool mousemove --sync "$px" "$py"
  done
  xdotool mouseup 1
  ((moved))
}
settle() { # waits until two readings agree
  local last=""
  for _ in $(seq 1 40); do
    geometry
    [[ "$X $Y $W $H" == "$last" ]] && return 0
    last="$X $Y $W $H"
    sleep 0.25
  done
}

x0=$X y0=$Y w0=$W h0=$H
drag $((X + W - 2)) $((Y + H / 2)) 4 0 15 || fail "dragging the right edge did not resize the window"
settle
echo "right edge: ${w0}x${h0} at $x0,$y0 -> ${W}x${H} at $X,$Y"
((W > w0)) || fail "the right edge did not widen the window"
((H == h0 && X == x0 && Y == y0)) || fail "the right edge changed more than the width"

x0=$X y0=$Y w0=$W h0=$H
drag $((X + 1)) $((Y + 1)) -3 -2 15 || fail "dragging the top-left corner did not resize the window"
settle
echo "top-left corner: ${w0}x${h0} at $x0,$y0 -> ${W}x${H} at $X,$Y"
((W > w0 && H > h0)) || fail "the corner did not enlarge the window both ways"
((X < x0 && Y < y0)) || fail "the corner did not move the window's top-left"
((X + W == x0 + w0 && Y + H == y0 + h0)) || fail "the opposite corner moved"

# The title bar lies inside the border while the window is restored.
xdotool mousemove --sync $((X + 300)) $((Y + 20)) click --repeat 2 --delay 50 1
until_true 40 '((W == screen_w && H == screen_h))' || fail "a double-click did not maximise the window (${W}x${H})"
echo "maximised by a double-click"
kill -0 $pid || fail "the program ended"
echo "1 passed, 0 failed"
