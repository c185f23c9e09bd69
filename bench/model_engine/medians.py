#!/usr/bin/env python3
"""Runs pv_model_engine_bench and prints, per command, the median end-to-end time, calls per
second, and the split between JSON work (parse) and the engine's own work (decode, step,
encode), with the JSON round trip of the same text measured in the same run as baseline.

    bench/model_engine/medians.py build/release/bin/pv_model_engine_bench
"""
import json
import subprocess
import sys

binary = sys.argv[1]
out = subprocess.run([binary, "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
                      "--benchmark_min_time=0.2", "--benchmark_format=json"],
                     check=True, capture_output=True, text=True).stdout
medians = {}
for b in json.loads(out)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name, part = b["run_name"].split("/")
        medians.setdefault(name, {})[part] = b["real_time"]  # ns

print(f"{'command':<24}{'end-to-end':>12}{'calls/s':>11}{'parse':>10}{'decode':>10}{'engine':>10}"
      f"{'encode':>10}{'baseline':>11}{'ratio':>7}")
for name, m in medians.items():
    encode = m["engine_encode"] - m["engine"]
    print(f"{name:<24}{m['end_to_end']/1000:>10.2f}us{1e9/m['end_to_end']:>11.0f}{m['parse']/1000:>8.2f}us"
          f"{m['decode']/1000:>8.2f}us{m['engine']/1000:>8.2f}us{encode/1000:>8.2f}us"
          f"{m['json_round_trip']/1000:>9.2f}us{m['end_to_end']/m['json_round_trip']:>7.2f}")
