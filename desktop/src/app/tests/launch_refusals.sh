#!/usr/bin/env bash
# Refused automation switches: the exact line on standard error, nothing on
# standard output, exit code 2, and no file or folder created.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME=
mkdir -p "$HOME"
unsupported="This launch asked for an agent harness mode this application does not support."
pipes="Windows QA requires inherited stdin/stdout pipes from the owned live CLI."
failures=0
total=0

check() {  # name expected-line stdin-source args...
  local name=$1 expected=$2 input=$3
  shift 3
  total=$((total + 1))
  local code
  case $input in
    file) "$program" "$@" <"$work/input" >"$work/out" 2>"$work/err"; code=$? ;;
    pipe-to-file) echo | "$program" "$@" >"$work/out" 2>"$work/err"; code=$? ;;
    tty) script -qec "$(printf '%q ' "$program" "$@") 2>$work/err >$work/out" /dev/null </dev/null >/dev/null; code=$? ;;
    pipes) echo | "$program" "$@" 2>"$work/err" | cat >"$work/out"; code=${PIPESTATUS[1]} ;;
  esac
  local err out created
  err=$(cat "$work/err")
  out=$(cat "$work/out")
  created=$(find "$HOME" -mindepth 1 | head -1)
  if [ "$code" != 2 ] || [ "$err" != "$expected" ] || [ -n "$out" ] || [ -n "$created" ]; then
    echo "FAIL $name: code=$code err=[$err] out=[$out] created=[$created]"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

: >"$work/input"
check "prefix alone" "$unsupported" file --agent-qa
check "switch with stdin from a file" "$pipes" file --agent-qa-stdio
check "switch with stdout to a file" "$pipes" pipe-to-file --agent-qa-stdio
if command -v script >/dev/null; then
  check "switch from a terminal" "$pipes" tty --agent-qa-stdio
fi
check "two automation arguments" "$unsupported" pipes --agent-qa-stdio --agent-qa-stdio
check "switch and another" "$unsupported" pipes --agent-qa-stdio --agent-qa-x

echo "$((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
