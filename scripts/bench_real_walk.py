#!/usr/bin/env python3
"""Prints the engine's cost on a real phone walk, after the benchmark table of scripts/bench.

Replays one walk of the real-walk sample (tools/real-sample/) with the release build's `velnora replay`,
pinned to one core, and prints these figures with what each is measured against:
- the engine's CPU time per second of walking with `--fast` (the engine stepped from row to row as soon
  as it is idle: its own work, without waiting);
- the same at `--speed 1`, a real-time replay on the wall clock (the work plus the engine's waits and
  timers as a phone would run them), measured within the replay over its walking stretch: the process's
  CPU time from WINDOW_START_S after its launch to WINDOW_END_S before the recording's end, per second of
  that stretch;
- the thread wake-ups per second of walking of that `--speed 1` replay: every thread's voluntary context
  switches over the whole run (each a wait, for work, for a timer or for a lock that another thread
  holds, ended by a wake-up), per second of the recording. They count the hand-offs themselves, so they
  follow the engine's design more than how fast the machine runs that day, which moves the CPU time; the
  waits for locks still make them vary by some per cent from run to run. Forced switches (preemptions)
  are left out: they follow the timing of the run;
- the same replay's wake-ups and CPU time by thread name within its CPU window (the threads of a name
  summed, the names with the most wake-ups first): where the hand-offs are;
- the `--speed 1` CPU figure again, of a replay whose core is never idle: a busy loop of the lowest
  (idle) scheduling class shares the core, and gives way to every engine thread that wakes. A thread woken
  on an idle core takes that core's wake-up with it (on a virtual machine, a costly exit and re-entry of
  the virtual processor), which varies with the machine and its host; the difference between the two
  figures is that cost, the second is the engine's own work and hand-offs;
- the replay throughput with `--fast`: seconds of recording per second of wall time, the whole replay;
- the peak resident memory of the `--fast` replay of the walk, and of an hour-long recording made by
  playing the walk over and over (each round's times shifted to follow the last), against the size of
  the recording's files.
A second of walking is a second of the recording, from its first sensor or radio row to its last. The
`--fast` CPU time is the replay process's, less that of a replay of the walk's first second alone (the
process's start, the venue's load and the engine's start, printed on a line of its own), so that it is the
cost of the walking itself. At `--speed 1` the walking stretch is read off the running replay instead: a
second wall-clock replay of the start, subtracted, carried the noise of its own start and shutdown into
the figure.

usage: bench_real_walk.py VELNORA_COMMAND WALK_DIR VENUE_DIR
"""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

FAST_RUNS = 3
# The thread names, by wake-ups, that the breakdown of the `--speed 1` replay lists one by one.
THREAD_ROWS = 12
# The start of the walk that the start-up replay keeps, seconds.
START_S = 1.0
# The length of the looped recording whose peak memory is measured, seconds.
HOUR_S = 3600.0
# The walking stretch of a `--speed 1` replay whose CPU time is measured: from this long after the
# replay's launch (its start-up is over within three seconds) to this long before the recording's end.
WINDOW_START_S = 5.0
WINDOW_END_S = 1.0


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


def write_looped(walk, span_ms, seconds, folder):
    """The walk played over and over into `folder` until its rows cover `seconds`: each round's times are
    shifted by the walk's span and a second, so that the rows stay in time order."""
    rounds = max(1, int(seconds * 1000.0 // (span_ms + 1000.0)) + 1)
    for name in ("sensors.csv", "radio.csv"):
        field, per_ms = (4, 1000000) if name == "sensors.csv" else (1, 1)
        with open(walk / name, newline="") as f:
            lines = f.readlines()
        with open(folder / name, "w", newline="") as out:
            for k in range(rounds):
                shift = round(k * (span_ms + 1000.0)) * per_ms
                for line in lines:
                    fields = line.split(",")
                    if row_time_ms(name, line) is not None:
                        fields[field] = str(int(fields[field]) + shift)
                    out.write(",".join(fields))
    return rounds


def process_cpu_s(pid):
    """The CPU seconds (user and system, all threads) that the running process `pid` has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        # The fields after the command name, which is in parentheses and may hold spaces.
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line: 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_counters(pid):
    """Per thread of the running process `pid`: its name, voluntary context switches and CPU nanoseconds
    so far. A thread that ends during the reading is left out."""
    counters = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        folder = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{folder}/comm") as f:
                name = f.read().strip()
            with open(f"{folder}/status") as f:
                status = f.read()
            with open(f"{folder}/schedstat") as f:
                cpu_ns = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue
        switches = int(status.split("\nvoluntary_ctxt_switches:", 1)[1].split()[0])
        counters[tid] = (name, switches, cpu_ns)
    return counters


def by_thread_name(before, after):
    """The wake-ups and CPU nanoseconds between two `thread_counters` readings, summed over the threads of
    each name (the kernel keeps a name's first 15 characters): {name: [threads, wake-ups, CPU ns]}. Threads
    that started in between count from 0."""
    groups = {}
    for tid, (name, switches, cpu_ns) in after.items():
        _, switches0, cpu0 = before.get(tid, (name, 0, 0))
        group = groups.setdefault(name, [0, 0, 0])
        group[0] += 1
        group[1] += switches - switches0
        group[2] += cpu_ns - cpu0
    return groups


def busy_loop_beside():
    """A busy loop on this process's cores in the idle scheduling class: the core never goes idle, and the
    loop gives way to any other thread at once. The caller kills it."""
    return subprocess.Popen([sys.executable, "-c", "while True: pass"],
                            preexec_fn=lambda: os.sched_setscheduler(0, os.SCHED_IDLE, os.sched_param(0)))


def replay(cli, walk, venue, pace, start_only=False, window=None):
    """One replay; returns its wall and CPU seconds, its peak resident memory in MB, its voluntary
    context switches (all threads, the whole run) and, with `window`, the wake-ups and CPU by thread name
    within it (`by_thread_name`; else None). With `window`
    (seconds after the launch, from and to), the CPU seconds are those the process used within it. Exits on
    a failed replay, or one that ends before its window does; the replay of the walk's start alone
    (`start_only`) may end without a position (its status then says so)."""
    args = [str(cli), "replay", "--venue", str(venue), "--sensors", str(walk / "sensors.csv"), "--radio",
            str(walk / "radio.csv"), "--seed", "1", "--threads", "1"] + pace
    with tempfile.TemporaryFile(mode="w+") as errors:
        began = time.monotonic()
        child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=errors, text=True)
        window_cpu = None
        threads = None
        if window is not None:
            readings = []
            for at in window:
                time.sleep(max(0.0, began + at - time.monotonic()))
                if child.poll() is not None:
                    sys.exit(f"bench_real_walk: {' '.join(args)} ended before {at:g} s of its run")
                readings.append((process_cpu_s(child.pid), thread_counters(child.pid)))
            window_cpu = readings[1][0] - readings[0][0]
            threads = by_thread_name(readings[0][1], readings[1][1])
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - began
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            errors.seek(0)
            text = errors.read()
            if not (start_only and child.returncode == 1 and "the engine showed no position" in text):
                sys.exit(f"bench_real_walk: {' '.join(args)} failed (exit {child.returncode}):\n{text}")
    cpu = usage.ru_utime + usage.ru_stime if window_cpu is None else window_cpu
    # ru_maxrss is in kilobytes on Linux.
    return wall, cpu, usage.ru_maxrss / 1024.0, usage.ru_nvcsw, threads


def recording_mb(walk):
    return sum((walk / name).stat().st_size for name in ("sensors.csv", "radio.csv")) / 1e6


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.rsplit("usage: ", 1)[1])
    cli, walk, venue = (pathlib.Path(a) for a in sys.argv[1:])
    # One core, as the benchmarks pin themselves: the figures are a single core's.
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})
    first_ms, last_ms = recording_span_ms(walk)
    walking_s = (last_ms - first_ms) / 1000.0 - START_S
    window = (WINDOW_START_S, (last_ms - first_ms) / 1000.0 - WINDOW_END_S)
    if window[1] <= window[0]:
        sys.exit(f"bench_real_walk: {walk} is too short for its --speed 1 window "
                 f"({WINDOW_START_S:g} s after the launch to {WINDOW_END_S:g} s before its end)")

    with tempfile.TemporaryDirectory() as folder:
        start = pathlib.Path(folder)
        write_start(walk, first_ms + START_S * 1000.0, start)
        fast = [replay(cli, walk, venue, ["--fast"]) for _ in range(FAST_RUNS)]
        fast_start = [replay(cli, start, venue, ["--fast"], start_only=True) for _ in range(FAST_RUNS)]
        _, realtime_cpu, _, realtime_wakeups, threads = replay(cli, walk, venue, ["--speed", "1"],
                                                               window=window)
        spinner = busy_loop_beside()
        try:
            _, busy_core_cpu, _, _, _ = replay(cli, walk, venue, ["--speed", "1"], window=window)
        finally:
            spinner.kill()
            spinner.wait()
        hour = pathlib.Path(folder) / "hour"
        hour.mkdir()
        rounds = write_looped(walk, last_ms - first_ms, HOUR_S, hour)
        _, _, hour_mb, _, _ = replay(cli, hour, venue, ["--fast"])
        hour_file_mb = recording_mb(hour)
    fast_wall = statistics.median(run[0] for run in fast)
    fast_cpu = statistics.median(run[1] for run in fast)
    fast_mb = statistics.median(run[2] for run in fast)
    start_cpu = statistics.median(run[1] for run in fast_start)

    def line(name, value, unit, against):
        print(f"  {name:<56} {value:8.1f} {unit:<5} {against}")

    one_core = "against 1000 ms/s, one core busy all the time"
    print()
    print(f"real walk {walk.name}: {walking_s + START_S:.1f} s of recording, one core, --fast runs "
          f"the median of {FAST_RUNS}")
    line("engine CPU per second of walking, --fast", 1000.0 * (fast_cpu - start_cpu) / walking_s, "ms/s",
         one_core)
    window_s = window[1] - window[0]
    line("engine CPU per second of walking, --speed 1", 1000.0 * realtime_cpu / window_s, "ms/s", one_core)
    line("engine CPU per second of walking, --speed 1, busy core",
         1000.0 * busy_core_cpu / window_s, "ms/s",
         "the same, its core never idle (an idle-class busy loop beside it): no cost of waking an idle core")
    line("thread wake-ups per second of walking, --speed 1", realtime_wakeups / (walking_s + START_S), "/s",
         "every thread's waits (voluntary switches), the whole run, start and end included")
    ranked = sorted(threads.items(), key=lambda item: (-item[1][1], item[0]))
    print(f"  {'by thread name, --speed 1, in the CPU window':<56} {'wake-ups/s':>10} {'CPU ms/s':>8}")
    for name, (count, wakeups, cpu_ns) in ranked[:THREAD_ROWS]:
        label = f"    {name}" + (f" ({count} threads)" if count > 1 else "")
        print(f"  {label:<56} {wakeups / window_s:10.1f} {cpu_ns / 1e6 / window_s:8.2f}")
    rest = ranked[THREAD_ROWS:]
    if rest:
        label = f"    the other {sum(group[0] for _, group in rest)} threads"
        print(f"  {label:<56} {sum(group[1] for _, group in rest) / window_s:10.1f} "
              f"{sum(group[2] for _, group in rest) / 1e6 / window_s:8.2f}")
    line("replay throughput, --fast", (walking_s + START_S) / fast_wall, "x",
         "seconds of recording per second of wall time, against 1 x (real time)")
    line(f"start-up, --fast (the walk's first {START_S:g} s alone)", 1000.0 * start_cpu, "ms",
         "CPU: process start, venue load and engine start, left out of the per-second figures")
    line("peak resident memory, --fast", fast_mb, "MB", f"the recording's files: {recording_mb(walk):.1f} MB")
    line("peak resident memory, --fast, the walk looped for an hour", hour_mb, "MB",
         f"the recording's files: {hour_file_mb:.1f} MB ({rounds} rounds of the walk)")


if __name__ == "__main__":
    main()
