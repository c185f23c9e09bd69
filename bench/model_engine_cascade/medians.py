#!/usr/bin/env python3
"""Runs pv_model_engine_cascade_bench and prints the medians of the large model (the command,
its parts, and the JSON baselines of the same text measured in the same run) and the growth
per member from 10 to 10,000 columns.

    bench/model_engine_cascade/medians.py <build>/bin/pv_model_engine_cascade_bench
"""
import json
import subprocess
import sys

binary = sys.argv[1]
out = subprocess.run([binary, "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
                      "--benchmark_min_time=0.2", "--benchmark_enable_random_interleaving=true",
                      "--benchmark_format=json"],
                     check=True, capture_output=True, text=True).stdout
medians, members = {}, {}
for b in json.loads(out)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        medians[b["run_name"]] = b["real_time"]  # us
        if "members" in b:
            members[b["run_name"]] = b["members"]

large = {k.split("/")[1]: v for k, v in medians.items() if k.startswith("large/")}
print("large model (1,000 columns, 1,000 line members, 500 joists, 200 floor systems, 500 footings, 500 piles)")
for part in ["command", "decode", "steps", "encode", "parse", "json_round_trip", "end_to_end"]:
    print(f"  {part:<16}{large[part]:>10.0f} us   {large[part] / large['json_round_trip']:>5.2f} x round trip")
print("growth (median per call, per member, ratio to the previous size)")
for kind in ["command", "decode", "steps", "encode"]:
    previous = None
    for size in [10, 100, 1000, 10000]:
        name = f"growth/{kind}/{size}"
        t = medians[name]
        n = members.get(f"growth/command/{size}", 3.7 * size)
        ratio = f"{t / previous:6.1f} x" if previous else "      -"
        print(f"  {kind:<8}{size:>6} columns {int(n):>6} members {t:>10.1f} us {1000 * t / n:>8.1f} ns/member {ratio}")
        previous = t
