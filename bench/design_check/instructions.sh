#!/usr/bin/env bash
# Instructions per call of each family's check and of its export, counted by callgrind (stable
# whatever the machine's load), and the export's count over the check's.
# Usage: bench/design_check/instructions.sh <build>/bin/pv_bench_families [calls]
set -euo pipefail
bin=${1:?usage: instructions.sh <pv_bench_families> [calls]}
calls=${2:-2000}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" --dump-instr=no \
  "$bin" "$here/families_inputs.json" --instructions "$calls" >/dev/null 2>"$out/log"
# Each dump names its depth in its trigger line and holds the instructions since the one before.
for f in $(ls "$out"/cg.* | sort -V); do
  LC_ALL=C awk '/^desc: Trigger: Client Request: /{name=$NF} /^totals: /{print name, $2}' "$f"
done | awk -v n="$calls" '
  { ir[$1] = $2 / n; if ($1 ~ /Core$/) order[++k] = substr($1, 1, length($1) - 4) }
  END {
    printf "%-12s %12s %12s %8s\n", "family", "core Ir", "export Ir", "ratio"
    for (i = 1; i <= k; i++) {
      f = order[i]
      printf "%-12s %12.0f %12.0f %8.2f\n", f, ir[f "Core"], ir[f "Export"], ir[f "Export"] / ir[f "Core"]
    }
  }'
