#!/usr/bin/env python3
"""The accuracy regression check of the replay: a generated one-minute walk through the standard venue in service,
replayed with `velnora replay --fast` (fixed seed, one worker thread) against its truth.

  replay_check.py accuracy VELNORA VELNORA_SYNTHETIC WORKDIR
      fails when the median or 90th-percentile error or the share of time on the right floor is worse
      than the limits below, or when a second identical run does not give the same track byte for byte.
  replay_check.py paces VELNORA VELNORA_SYNTHETIC WORKDIR
      replays the same walk in real time (--speed 1) and with --fast; fails when their median errors
      differ by more than 0.5 m. (The tail of the errors is not compared: on the wall clock it differs
      from run to run, as thread timing decides which samples share an engine step.)
"""
import os
import re
import subprocess
import sys

# A little above the figures of the engine today (median, 90th percentile in metres; floor share 0-1):
# median 3.0 m, 90th percentile 7.5 m, right floor 92 % (the estimate leaves building 1 about 7 s after the
# walker, who is outdoors by then).
LIMITS = {"median": 3.4, "p90": 8.5, "floor": 0.90}


def run(cmd):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {result.returncode}:\n{result.stdout}\n{result.stderr}")
    return result.stdout


def summary(text):
    error = re.search(r"median ([\d.]+) m, mean ([\d.]+) m, 90th percentile ([\d.]+) m", text)
    floor = re.search(r"right floor: ([\d.]+) %", text)
    if not error or not floor:
        sys.exit(f"no summary in the replay's output:\n{text}")
    return {"median": float(error.group(1)), "p90": float(error.group(3)), "floor": float(floor.group(1)) / 100}


def replay(velnora, work, pace, out):
    return run([velnora, "replay", "--venue", f"{work}/venue", "--sensors", f"{work}/sensors.csv",
                "--radio", f"{work}/radio.csv", "--truth", f"{work}/truth.csv", "--out", out,
                "--seed", "1", "--threads", "1"] + pace)


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("accuracy", "paces"):
        sys.exit(__doc__)
    mode, velnora, synthetic, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    run([synthetic, "--out", work, "--short", "--seed", "7"])
    fast_text = replay(velnora, work, ["--fast"], f"{work}/fast.csv")
    fast = summary(fast_text)
    print(fast_text)
    if mode == "accuracy":
        failures = [f"{key} {fast[key]:.3f} worse than {limit}"
                    for key, limit in LIMITS.items()
                    if (fast[key] < limit if key == "floor" else fast[key] > limit)]
        replay(velnora, work, ["--fast"], f"{work}/fast-again.csv")
        with open(f"{work}/fast.csv", "rb") as a, open(f"{work}/fast-again.csv", "rb") as b:
            if a.read() != b.read():
                failures.append("two --fast runs with the same seed gave different tracks")
        if failures:
            sys.exit("replay accuracy check failed: " + "; ".join(failures))
    else:
        wall_text = replay(velnora, work, ["--speed", "1"], f"{work}/wall.csv")
        wall = summary(wall_text)
        print(wall_text)
        if abs(wall["median"] - fast["median"]) > 0.5:
            sys.exit(f"--speed 1 and --fast differ by more than 0.5 m in the median error: "
                     f"{wall['median']:.2f} against {fast['median']:.2f}")


if __name__ == "__main__":
    main()
