#!/usr/bin/env python3
"""Where the blue dot's error comes from, stage by stage, over many replayed walks.

usage: stage_table.py TESTS_DIR STAGES_DIR
  TESTS_DIR   one folder per walk with truth.csv (time ms,x,y,floor id in map metres) and radio.csv
  STAGES_DIR  one folder per walk (same name) written by velnora-stages: track.csv, wifi.csv, steps.csv,
              fused.csv, status.csv, cloud.csv

Every figure is taken at the truth's waypoints unless it says otherwise; positions between waypoints are
interpolated. Errors are in real metres (map distance times cos(latitude) of the venue). "Along" is the
error's component along the direction of travel (positive ahead of the walker), "across" the rest.
"""
import csv
import math
import pathlib
import statistics
import sys


def read_csv(path):
    if not path.exists():
        return []
    with open(path, newline='') as f:
        return [r for r in csv.DictReader(f)]


def q(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * len(v)))] if v else float('nan')


def med(values):
    return statistics.median(values) if values else float('nan')


def truth_rows(walk):
    rows = []
    for line in open(walk / 'truth.csv'):
        if line[:1].isdigit():
            t, x, y, floor = line.split(',')[:4]
            rows.append((float(t), float(x), float(y), int(float(floor))))
    return rows


def truth_at(truth, t):
    if t <= truth[0][0]:
        return truth[0][1:3]
    for a, b in zip(truth, truth[1:]):
        if a[0] <= t <= b[0]:
            f = (t - a[0]) / (b[0] - a[0]) if b[0] > a[0] else 0.0
            return a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])
    return truth[-1][1:3]


def direction_at(truth, t):
    """Unit vector of travel of the truth segment holding t (the nearest one outside the span)."""
    segs = list(zip(truth, truth[1:]))
    for a, b in segs:
        if t <= b[0]:
            break
    dx, dy = b[1] - a[1], b[2] - a[2]
    n = math.hypot(dx, dy)
    return (dx / n, dy / n) if n > 1e-6 else None


def last_before(rows, t, key='time_ms'):
    best = None
    for r in rows:
        if float(r[key]) <= t:
            best = r
        else:
            break
    return best


class Acc:
    def __init__(self):
        self.err, self.along, self.across, self.floor_ok, self.count, self.missing = [], [], [], [], 0, 0

    def add(self, truth, t, x, y, floor, wp_floor, scale):
        tx, ty = truth_at(truth, t)
        dx, dy = (x - tx) * scale, (y - ty) * scale
        self.err.append(math.hypot(dx, dy))
        d = direction_at(truth, t)
        if d is not None:
            a = dx * d[0] + dy * d[1]
            self.along.append(a)
            self.across.append(abs(-dx * d[1] + dy * d[0]))
        self.floor_ok.append(floor == wp_floor)

    def line(self, name):
        n = len(self.err)
        if n == 0:
            return f'| {name} | - | - | - | - | - | - | 0 |'
        fl = 100.0 * sum(self.floor_ok) / n
        return (f'| {name} | {med(self.err):.2f} | {q(self.err, .9):.2f} | {med([abs(a) for a in self.along]):.2f} | '
                f'{statistics.fmean(self.along):+.2f} | {med(self.across):.2f} | {fl:.1f} | {n} |')


def angle_diff(a, b):
    return (a - b + math.pi) % (2 * math.pi) - math.pi


def heading_offsets(truth, steps, scale):
    """Each step's heading minus the bearing of the truth segment it falls in (radians), over the segments of
    4 m or more, leaving out the second after each waypoint and before the next."""
    diffs = []
    for a, b in zip(truth, truth[1:]):
        if math.hypot(b[1] - a[1], b[2] - a[2]) * scale < 4.0:
            continue
        bearing = math.atan2(b[1] - a[1], b[2] - a[2])
        for s in steps:
            ts = float(s['time_ms'])
            h = float(s['eskf_heading_rad'])
            if a[0] + 1000 <= ts <= b[0] - 1000 and not math.isnan(h):
                diffs.append(angle_diff(h, bearing))
    return diffs


def main():
    tests, stages = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    wifi_best, wifi_truthfloor, wifi_scan, ble_scan, cloud, fused, peak, dot = Acc(), Acc(), Acc(), Acc(), Acc(), Acc(), Acc(), Acc()
    tracked = Acc()
    dot_lag = {}
    step_ratio, step_len, cadence = [], [], []
    heading_err, heading_bias_per_walk = [], []
    first_dot_delay, first_fused_delay, waypoints, with_dot = [], [], 0, 0
    for walk in sorted(p for p in tests.iterdir() if p.is_dir()):
        out = stages / walk.name
        truth = truth_rows(walk)
        if not truth or not out.exists():
            continue
        lat = None
        track = [r for r in read_csv(out / 'track.csv') if r['shown'] == '1']
        allTrack = read_csv(out / 'track.csv')
        for r in allTrack:
            lat = float(r['latitude'])
            break
        scale = math.cos(math.radians(lat if lat is not None else 30.0))
        fingerprints = read_csv(out / 'wifi.csv')
        wifi = [r for r in fingerprints if r['source'] == 'wifi']
        ble = [r for r in fingerprints if r['source'] == 'ble']
        ble_scans = {}
        for r in ble:
            ble_scans.setdefault(float(r['time_ms']), []).append(r)
        steps = read_csv(out / 'steps.csv')
        fusedRows = read_csv(out / 'fused.csv')
        fusedRows = [r for r in fusedRows if int(r['floor_id']) != -1]
        cloudRows = read_csv(out / 'cloud.csv')
        # Wi-Fi per scan: the most probable floor's position, and the truth floor's.
        scans = {}
        for r in wifi:
            scans.setdefault(float(r['time_ms']), []).append(r)
        scan_list = sorted(scans.items())
        first_radio = None
        for line in open(walk / 'radio.csv'):
            parts = line.split(',')
            if parts[0] in ('WIFI', 'BLE'):
                first_radio = float(parts[1])
                break
        for t, x, y, floor in truth:
            waypoints += 1
            s = None
            for ts, rows in scan_list:
                if ts <= t:
                    s = rows
            if s is not None:
                best = max(s, key=lambda r: float(r['floor_prob']))
                wifi_best.add(truth, t, float(best['x']), float(best['y']), int(best['floor_id']), floor, scale)
                same = [r for r in s if int(r['floor_id']) == floor]
                if same:
                    wifi_truthfloor.add(truth, t, float(same[0]['x']), float(same[0]['y']), floor, floor, scale)
            c = last_before(cloudRows, t)
            if c is not None:
                cloud.add(truth, t, float(c['x']), float(c['y']), int(c['floor_id']), floor, scale)
            f = last_before(fusedRows, t)
            if f is not None:
                fused.add(truth, t, float(f['x']), float(f['y']), int(f['floor_id']), floor, scale)
                if not math.isnan(float(f['max_peak_x'])):
                    peak.add(truth, t, float(f['max_peak_x']), float(f['max_peak_y']), int(f['floor_id']), floor, scale)
                # The tracked candidate where the estimate has one (older stage outputs have no column).
                if not math.isnan(float(f.get('tracked_x', 'nan'))):
                    tracked.add(truth, t, float(f['tracked_x']), float(f['tracked_y']), int(f['floor_id']), floor, scale)
            d = last_before(track, t)
            if d is not None:
                with_dot += 1
                dot.add(truth, t, float(d['x']), float(d['y']), int(d['floor_id']), floor, scale)
                for lag in range(0, 6001, 500):
                    tx, ty = truth_at(truth, t - lag)
                    dot_lag.setdefault(lag, []).append(
                        math.hypot((float(d['x']) - tx) * scale, (float(d['y']) - ty) * scale))
        for ts, rows in sorted(ble_scans.items()):
            if truth[0][0] <= ts <= truth[-1][0]:
                best = max(rows, key=lambda r: float(r['floor_prob']))
                ble_scan.add(truth, ts, float(best['x']), float(best['y']), int(best['floor_id']), truth[0][3], scale)
        # Wi-Fi at every scan inside the truth's span.
        for ts, rows in scan_list:
            if truth[0][0] <= ts <= truth[-1][0]:
                best = max(rows, key=lambda r: float(r['floor_prob']))
                wifi_scan.add(truth, ts, float(best['x']), float(best['y']), int(best['floor_id']), truth[0][3], scale)
        # Steps inside the truth's span against the walked polyline.
        t0, t1 = truth[0][0], truth[-1][0]
        inside = [s for s in steps if t0 <= float(s['time_ms']) <= t1]
        walked = sum(math.hypot(b[1] - a[1], b[2] - a[2]) * scale for a, b in zip(truth, truth[1:]))
        if walked > 5:
            step_ratio.append(sum(float(s['length_m']) for s in inside) / walked)
        step_len += [float(s['length_m']) for s in inside]
        if len(inside) > 1:
            cadence.append((len(inside) - 1) / ((float(inside[-1]['time_ms']) - float(inside[0]['time_ms'])) / 1000.0))
        diffs = heading_offsets(truth, steps, scale)
        if diffs:
            bias = math.atan2(sum(math.sin(v) for v in diffs), sum(math.cos(v) for v in diffs))
            heading_bias_per_walk.append(math.degrees(bias))
            heading_err += [abs(math.degrees(v)) for v in diffs]
        if first_radio is not None:
            if track:
                first_dot_delay.append((float(track[0]['time_ms']) - first_radio) / 1000.0)
            if fusedRows:
                first_fused_delay.append((float(fusedRows[0]['time_ms']) - first_radio) / 1000.0)

    print('| stage (at the waypoints) | median m | p90 m | median abs along m | mean along m | median across m | right floor % | n |')
    print('|---|---|---|---|---|---|---|---|')
    print(wifi_best.line('Wi-Fi fingerprint, most probable floor, last scan'))
    print(wifi_truthfloor.line('Wi-Fi fingerprint on the true floor, last scan'))
    print(wifi_scan.line('Wi-Fi fingerprint at the scan time (every scan)'))
    print(ble_scan.line('BLE fingerprint at the scan time (every scan)'))
    print(cloud.line('particle cloud, plain centre (last before)'))
    print(peak.line('particle filter, densest candidate (last before)'))
    print(tracked.line('particle filter, tracked candidate (last before, where there is one)'))
    print(fused.line('particle filter estimate (last before)'))
    print(dot.line('blue dot shown (last before)'))
    print()
    best_lag = min(dot_lag, key=lambda k: med(dot_lag[k])) if dot_lag else 0
    print(f'blue dot against the truth delayed: ' + ', '.join(
        f'{lag / 1000:.1f} s {med(v):.2f}' for lag, v in sorted(dot_lag.items()) if lag % 1000 == 0) +
        f'; best {best_lag / 1000:.1f} s')
    print(f'steps: summed length / walked polyline: median {med(step_ratio):.2f} (p10 {q(step_ratio, .1):.2f}, '
          f'p90 {q(step_ratio, .9):.2f}); step length median {med(step_len):.2f} m; cadence median {med(cadence):.2f} /s')
    print(f'heading (attitude, per step) against the waypoint segments: median abs {med(heading_err):.1f} deg, '
          f'p90 {q(heading_err, .9):.1f} deg; per-walk mean offset median {med([abs(b) for b in heading_bias_per_walk]):.1f} deg '
          f'(p90 {q([abs(b) for b in heading_bias_per_walk], .9):.1f})')
    print(f'first estimate after the first radio row: median {med(first_fused_delay):.1f} s; first shown dot: median '
          f'{med(first_dot_delay):.1f} s, p90 {q(first_dot_delay, .9):.1f} s')
    print(f'waypoints with a shown dot: {with_dot}/{waypoints}')


if __name__ == '__main__':
    main()
