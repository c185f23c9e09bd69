#!/usr/bin/env bash
# A right-click on the page in the real program shows no menu: the webview's own
# Back / Forward / Stop / Reload menu is gone. F1 after the right-click is the marker:
# the page's call for help reaches the program after the right-click's menu request,
# so once the help window has come, a menu would be on screen (or, had it taken the
# keyboard first, F1 would never have arrived).
#   with-display context_menu_test.sh PROGRAM
set -euo pipefail
# A step that ends the script says which, instead of leaving the run without a word.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?"' ERR
program="$1"

log=$(mktemp)
data=$(mktemp -d)  # webview storage and log of its own
XDG_DATA_HOME="$data" "$program" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$log" "$data"' EXIT
fail() { echo "FAIL: $*"; cat "$log"; exit 1; }

wait_for() { # name, tries of 0.25 s
  local ids=""
  for _ in $(seq 1 "$2"); do
    ids=$(xdotool search --name "$1" 2>/dev/null || true)
    [[ -n "$ids" ]] && break
    sleep 0.25
  done
  echo "$ids"
}
# Popup menus are override-redirect windows of the root.
menus() {
  local id
  for id in $(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*'); do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

main=$(wait_for '^Plovencade$' 480 | head -1)
[[ -n "$main" ]] || fail "the main window did not appear"
# The page's key handler comes with its scripts: F1 until the help window shows it is there.
help=""
for _ in $(seq 1 120); do
  # A press the display refuses is retried as a lost one is.
  xdotool mousemove 400 400 click 1 || true
  xdotool key F1 || true
  help=$(wait_for '^Plovencade Help$' 8)
  [[ -n "$help" ]] && break
done
[[ -n "$help" ]] || fail "the page never answered F1"
help=$(wait_for '^Plovencade Help$' 8 | tail -1)
# No window manager: move the help window off the page before clicking there.
xdotool windowmove --sync "$help" 1300 850
before=$(menus)

xdotool mousemove --sync 400 400 click 1
xdotool click 3
xdotool key F1
again=""
for _ in $(seq 1 240); do
  again=$(xdotool search --name '^Plovencade Help$' 2>/dev/null || true)
  [[ -n "$again" && "$again" != "$help" ]] && break
  sleep 0.25
done
[[ -n "$again" && "$again" != "$help" ]] || fail "F1 after the right-click did not reach the page (a menu holds the keyboard?)"
after=$(menus)
[[ "$after" == "$before" ]] || fail "a menu is shown after the right-click: $after"
kill -0 $pid || fail "the program ended"
echo "1 passed, 0 failed"
