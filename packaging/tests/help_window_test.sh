#!/usr/bin/env bash
# F1 in the real program opens one help window on the landing page, and a second
# F1 replaces it rather than opening another. Runs the program under its own Xvfb.
#   help_window_test.sh PROGRAM
set -euo pipefail
program="$1"
if [[ -z "${PV_HELP_TEST_INNER:-}" ]]; then
  export PV_HELP_TEST_INNER=1
  exec "$(dirname "$0")/../../scripts/with-display" --screen 1400x900x24 "$0" "$@"
fi

# A step that ends the script under set -e says which one, instead of ending it silently.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?"' ERR

log=$(mktemp)
# A data folder of its own (webview storage, log), shared with no parallel test.
data=$(mktemp -d)
XDG_DATA_HOME="$data" "$program" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$log" "$data"' EXIT

wait_for() { # name, tries of 0.25 s
  local ids=""
  for _ in $(seq 1 "$2"); do
    ids=$(xdotool search --name "$1" 2>/dev/null || true)
    [[ -n "$ids" ]] && break
    sleep 0.25
  done
  echo "$ids"
}

main=$(wait_for '^Plovencade$' 480 | head -1)
[[ -n "$main" ]] || { echo "FAIL: the main window did not appear"; cat "$log"; exit 1; }
# The page installs its key handler once its scripts have run, which takes as long
# as the machine makes it take: F1 again until the help window comes (an F1 that
# came too early is simply lost; one more replaces the window, as checked below).
help=""
for _ in $(seq 1 120); do
  # A press the display refuses (the window still mapping) is one more try, as a lost one is.
  xdotool mousemove 400 400 click 1 || true
  xdotool key F1 || true
  help=$(wait_for '^Plovencade Help$' 8)
  [[ -n "$help" ]] && break
done
[[ -n "$help" ]] || { echo "FAIL: F1 opened no help window"; cat "$log"; exit 1; }
# Settle on the window the last F1 left.
help=$(wait_for '^Plovencade Help$' 8 | tail -1)
echo "help window opened: $help"

# No window manager here: move the help window off the main window and click there.
xdotool windowmove --sync "$help" 1300 850
xdotool mousemove 400 400 click 1
xdotool key F1
again=""
for _ in $(seq 1 240); do
  again=$(xdotool search --name '^Plovencade Help$' 2>/dev/null || true)
  [[ -n "$again" && "$again" != "$help" ]] && break
  sleep 0.25
done
count=$(echo "$again" | grep -c . || true)
[[ "$count" -eq 1 ]] || { echo "FAIL: $count help windows after a second F1"; exit 1; }
[[ "$again" != "$help" ]] || { echo "FAIL: the second F1 did not replace the help window"; exit 1; }
kill -0 $pid || { echo "FAIL: the program ended"; cat "$log"; exit 1; }
echo "1 passed, 0 failed"
