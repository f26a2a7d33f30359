#!/usr/bin/env python3
"""The accuracy regression check of the replay: a generated one-minute walk through the standard venue in service,
replayed with `velnora replay --fast` (fixed seed, one worker thread) against its truth.

  replay_check.py accuracy VELNORA VELNORA_SYNTHETIC WORKDIR
      fails when the median or 90th-percentile error or the share of time on the right floor is worse
      than the limits below, or when two more identical runs, made at the same time (so each runs beside
      the other's load), do not give the same track byte for byte.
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
# median 3.5 m, 90th percentile 9.7 m, right floor 87 % of the time (in building 1 the estimate falls behind
# the walker, up to 11 m, and leaves the building about 8 s after the walker, who is outdoors by then).
LIMITS = {"median": 3.8, "p90": 10.5, "floor": 0.85}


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


def replay_command(velnora, work, pace, out):
    return [velnora, "replay", "--venue", f"{work}/venue", "--sensors", f"{work}/sensors.csv",
            "--radio", f"{work}/radio.csv", "--truth", f"{work}/truth.csv", "--out", out,
            "--seed", "1", "--threads", "1"] + pace


def replay(velnora, work, pace, out):
    return run(replay_command(velnora, work, pace, out))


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
        again = [subprocess.Popen(replay_command(velnora, work, ["--fast"], f"{work}/fast-again-{i}.csv"),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
                 for i in range(2)]
        for process in again:
            _, errors = process.communicate()
            if process.returncode != 0:
                sys.exit(f"a repeated --fast replay exited with {process.returncode}:\n{errors}")
        with open(f"{work}/fast.csv", "rb") as first:
            track = first.read()
        for i in range(2):
            with open(f"{work}/fast-again-{i}.csv", "rb") as other:
                if other.read() != track:
                    failures.append(f"repeated --fast run {i + 1} with the same seed gave a different track")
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
