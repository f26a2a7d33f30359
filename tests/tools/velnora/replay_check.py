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
  replay_check.py sparse VELNORA VELNORA_SYNTHETIC WORKDIR
      a five-minute visit of a museum whose scans hear few, faint access points (`velnora-synthetic
      --sparse`), with one coarse fix at its start: fails when the blue dot is not shown up to the end of
      the walk (the last shown row more than SPARSE_END_S before the truth's last row, or a gap longer
      than that between shown rows), or when the median error is worse than SPARSE_MEDIAN_M.
"""
import csv
import os
import re
import subprocess
import sys

# A little above the figures of the engine today (median, 90th percentile in metres; floor share 0-1):
# median 3.5 m, 90th percentile 9.7 m, right floor 87 % of the time (in building 1 the estimate falls behind
# the walker, up to 11 m, and leaves the building about 8 s after the walker, who is outdoors by then).
LIMITS = {"median": 3.8, "p90": 10.5, "floor": 0.85}
# The museum visit: the dot is shown to the end (rows come every second or faster while the walker moves),
# and a little above the median error the engine reaches today (9.9 m: with an access point only every
# 35 m, heard at -75 to -95 dBm, the fingerprints tell little).
SPARSE_END_S = 10.0
SPARSE_MEDIAN_M = 11.5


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


def shown_times(track_path):
    """The times (ms) of the track's shown rows."""
    with open(track_path, newline="") as f:
        rows = list(csv.DictReader(f))
    return [float(r["time_ms"]) for r in rows if r.get("shown", "1").strip() in ("1", "true")]


def truth_end(truth_path):
    with open(truth_path) as f:
        return max(float(line.split(",")[0]) for line in f if line[:1].isdigit())


def sparse(velnora, synthetic, work):
    run([synthetic, "--out", work, "--sparse", "--seed", "7"])
    text = replay(velnora, work, ["--fast"], f"{work}/track.csv")
    print(text)
    figures = summary(text)
    times = shown_times(f"{work}/track.csv")
    failures = []
    if not times:
        failures.append("no dot was shown")
    else:
        end_gap_s = (truth_end(f"{work}/truth.csv") - times[-1]) / 1000.0
        longest_s = max((b - a for a, b in zip(times, times[1:])), default=0.0) / 1000.0
        print(f"last dot {end_gap_s:.1f} s before the walk's end, longest gap between dots {longest_s:.1f} s")
        if end_gap_s > SPARSE_END_S:
            failures.append(f"the dot stopped {end_gap_s:.1f} s before the walk's end")
        if longest_s > SPARSE_END_S:
            failures.append(f"the dot was not shown for {longest_s:.1f} s")
    if figures["median"] > SPARSE_MEDIAN_M:
        failures.append(f"median {figures['median']:.2f} m worse than {SPARSE_MEDIAN_M}")
    if failures:
        sys.exit("sparse-venue replay check failed: " + "; ".join(failures))


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("accuracy", "paces", "sparse"):
        sys.exit(__doc__)
    mode, velnora, synthetic, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    if mode == "sparse":
        sparse(velnora, synthetic, work)
        return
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
