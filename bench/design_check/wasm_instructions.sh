#!/usr/bin/env bash
# Instructions per call of one family's export in the WebAssembly module under Node, counted by
# callgrind (the machine's load does not move them): two runs with the same warm-up, one with
# `calls` calls more, and their difference over `calls`. The JIT's own work after the warm-up and
# the collector still show: repeated runs agree within a few percent.
# Usage: bench/design_check/wasm_instructions.sh <build>/engines <family> [calls] [warmup]
#   (families as in families_inputs.json: Wood, Foundations, ...)
set -euo pipefail
engines=${1:?usage: wasm_instructions.sh <engines dir> <family> [calls] [warmup]}
family=${2:?usage: wasm_instructions.sh <engines dir> <family> [calls] [warmup]}
calls=${3:-20000}
warmup=${4:-5000}
here=$(cd "$(dirname "$0")" && pwd)
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --dump-instr=no \
    node --single-threaded "$here/wasm_calls.mjs" "$engines" "$family" "$warmup" "$1" 2>&1 |
    LC_ALL=C awk '/I *refs:/ { gsub(",", "", $NF); print $NF }'
}
before=$(count 0)
after=$(count "$calls")
[ -n "$before" ] && [ -n "$after" ] || { echo "wasm_instructions.sh: callgrind gave no count" >&2; exit 1; }
echo "$family $(( (after - before) / calls ))"
