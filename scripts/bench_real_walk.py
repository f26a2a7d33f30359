#!/usr/bin/env python3
"""Prints the engine's cost on a real phone walk, after the benchmark table of scripts/bench.

Replays one walk of the real-walk sample (tools/real-sample/) with the release build's `velnora replay`,
pinned to one core, and prints three figures with what each is measured against:
- the engine's CPU time per second of walking with `--fast` (the engine stepped from row to row as soon
  as it is idle: its own work, without waiting);
- the same at `--speed 1`, a real-time replay on the wall clock (the work plus the engine's waits and
  timers as a phone would run them);
- the replay throughput with `--fast`: seconds of recording per second of wall time, the whole replay.
A second of walking is a second of the recording, from its first sensor or radio row to its last. The
CPU time is the replay process's, less that of a replay of the walk's first second alone (the process's
start, the venue's load and the engine's start, printed on a line of its own), so that it is the cost of
the walking itself.

usage: bench_real_walk.py VELNORA_COMMAND WALK_DIR VENUE_DIR
"""
import os
import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile
import time

FAST_RUNS = 3
# The start of the walk that the start-up replay keeps, seconds.
START_S = 1.0


def row_time_ms(name, line):
    """The time of a recording's row in Unix milliseconds: field 4 (nanoseconds) of a sensor row, field 1
    of a radio row; None for a row without one."""
    field, scale = (4, 1e-6) if name == "sensors.csv" else (1, 1.0)
    try:
        return float(line.split(",")[field]) * scale
    except (IndexError, ValueError):
        return None


def recording_span_ms(walk):
    """The first and last row times of the walk's recordings."""
    times = []
    for name in ("sensors.csv", "radio.csv"):
        with open(walk / name, newline="") as f:
            times += [t for t in (row_time_ms(name, line) for line in f) if t is not None]
    if not times:
        sys.exit(f"bench_real_walk: no timed row in {walk}")
    return min(times), max(times)


def write_start(walk, until_ms, folder):
    """The walk's rows up to `until_ms`, written into `folder` as a walk of its own."""
    for name in ("sensors.csv", "radio.csv"):
        with open(walk / name, newline="") as f, open(folder / name, "w", newline="") as out:
            for line in f:
                t = row_time_ms(name, line)
                if t is not None and t <= until_ms:
                    out.write(line)


def children_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def replay(cli, walk, venue, pace):
    """One replay; returns its (wall, CPU) seconds. Exits on a failed replay."""
    args = [str(cli), "replay", "--venue", str(venue), "--sensors", str(walk / "sensors.csv"), "--radio",
            str(walk / "radio.csv"), "--seed", "1", "--threads", "1"] + pace
    cpu = children_cpu_seconds()
    start = time.monotonic()
    result = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    if result.returncode != 0:
        sys.exit(f"bench_real_walk: {' '.join(args)} failed (exit {result.returncode}):\n{result.stderr}")
    return wall, children_cpu_seconds() - cpu


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.rsplit("usage: ", 1)[1])
    cli, walk, venue = (pathlib.Path(a) for a in sys.argv[1:])
    # One core, as the benchmarks pin themselves: the figures are a single core's.
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    first_ms, last_ms = recording_span_ms(walk)
    walking_s = (last_ms - first_ms) / 1000.0 - START_S

    with tempfile.TemporaryDirectory() as folder:
        start = pathlib.Path(folder)
        write_start(walk, first_ms + START_S * 1000.0, start)
        fast = [replay(cli, walk, venue, ["--fast"]) for _ in range(FAST_RUNS)]
        fast_start = [replay(cli, start, venue, ["--fast"]) for _ in range(FAST_RUNS)]
        _, realtime_cpu = replay(cli, walk, venue, ["--speed", "1"])
        _, realtime_start_cpu = replay(cli, start, venue, ["--speed", "1"])
    fast_wall = statistics.median(w for w, _ in fast)
    fast_cpu = statistics.median(c for _, c in fast)
    start_cpu = statistics.median(c for _, c in fast_start)

    def line(name, value, unit, against):
        print(f"  {name:<46} {value:8.1f} {unit:<5} {against}")

    one_core = "against 1000 ms/s, one core busy all the time"
    print()
    print(f"real walk {walk.name}: {walking_s + START_S:.1f} s of recording, one core, --fast runs "
          f"the median of {FAST_RUNS}")
    line("engine CPU per second of walking, --fast", 1000.0 * (fast_cpu - start_cpu) / walking_s, "ms/s",
         one_core)
    realtime_ms = 1000.0 * (realtime_cpu - realtime_start_cpu)
    line("engine CPU per second of walking, --speed 1", realtime_ms / walking_s, "ms/s", one_core)
    line("replay throughput, --fast", (walking_s + START_S) / fast_wall, "x",
         "seconds of recording per second of wall time, against 1 x (real time)")
    line(f"start-up, --fast (the walk's first {START_S:g} s alone)", 1000.0 * start_cpu, "ms",
         "CPU: process start, venue load and engine start, left out of the per-second figures")


if __name__ == "__main__":
    main()
