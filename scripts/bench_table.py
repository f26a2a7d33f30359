#!/usr/bin/env python3
"""Prints the benchmark results as a table of our time against the reference's time.

Benchmarks are named <Group>_Ours[/args] and <Group>_Ref<Reference>[/args]; each of ours is paired with
every reference of the same group and arguments, measured in the same run.
"""
import json
import re
import sys

NAME = re.compile(r"^(?P<group>[A-Za-z0-9]+)_(?P<kind>Ours|Ref[A-Za-z0-9]+)(?P<args>/.*)?$")


def load(paths):
    rows = {}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue  # a program whose benchmarks the filter left out writes no results
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            m = NAME.match(b["run_name"] if "run_name" in b else b["name"])
            if not m:
                continue
            key = (m.group("group"), m.group("args") or "")
            # Google Benchmark reports real_time in time_unit; normalise to nanoseconds.
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            rows.setdefault(key, {})[m.group("kind")] = b["real_time"] * scale
    return rows


def main():
    rows = load(sys.argv[1:])
    print(f"{'benchmark':<40} {'ours (ns)':>14} {'reference':<22} {'ref (ns)':>14} {'ratio':>7}")
    for (group, args), kinds in sorted(rows.items()):
        ours = kinds.get("Ours")
        for kind, ref in sorted(kinds.items()):
            if kind == "Ours":
                continue
            ratio = f"{ours / ref:7.2f}" if ours is not None and ref > 0 else "    n/a"
            ours_text = f"{ours:14.1f}" if ours is not None else f"{'n/a':>14}"
            print(f"{group + args:<40} {ours_text} {kind[3:]:<22} {ref:14.1f} {ratio}")


if __name__ == "__main__":
    main()
