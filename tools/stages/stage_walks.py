#!/usr/bin/env python3
"""Walk by walk, where the blue dot falls behind a reference: the stage that first leaves it behind.

usage: stage_walks.py TESTS_DIR STAGES_DIR REFERENCE_CSV SITE
  TESTS_DIR      one folder per walk with truth.csv and radio.csv
  STAGES_DIR     one folder per walk (same name) written by velnora-stages
  REFERENCE_CSV  per waypoint the error of a reference filter and of a 5-NN fingerprint (columns site, walk,
                 time_ms, filter_error_m, knn_error_m), as the shared real walks carry it
  SITE           the value of the reference's site column for these walks

For each walk, the median error at the waypoints (real metres) of each stage: the Wi-Fi fingerprint (most
probable floor, last scan), the particle cloud's centre, the tracked candidate, the filter's estimate and the
shown dot, with the walk's step-length ratio (summed step lengths over the walked polyline) and heading offset
(mean, degrees), beside the reference filter's and the 5-NN's medians at the same waypoints. A walk whose dot
is MARGIN_M or more worse than the reference filter gets a cause, the first of these that holds:
  fingerprint  our fingerprint MARGIN_M or more worse than the 5-NN over the same scans
  motion       a step-length ratio outside STEP_RANGE (the filter's step scale factors, 0.6 to 1.0, take in
               steps read up to 1/0.6 times too long, none read too short), or a heading offset above
               HEADING_TOLERANCE_DEG
  resampling   the cloud's centre MARGIN_M or more worse than the reference filter
  candidate    the tracked candidate (the estimate where there is none) MARGIN_M or more worse
  shown point  only the shown dot is
and the causes are counted at the end.
"""
import csv
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import stage_table as st  # noqa: E402

MARGIN_M = 2.0
STEP_RANGE = (0.9, 1.75)
HEADING_TOLERANCE_DEG = 15.0
CAUSES = ["fingerprint", "motion", "resampling", "candidate", "shown point"]


def reference(path, site):
    refs = {}
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            if r["site"] == site:
                refs[(r["walk"], round(float(r["time_ms"])))] = (float(r["filter_error_m"]), float(r["knn_error_m"]))
    return refs


def points(rows, xkey="x", ykey="y"):
    out = []
    for r in rows:
        x, y = float(r[xkey]), float(r[ykey])
        if not (math.isnan(x) or math.isnan(y)):
            out.append({"time_ms": r["time_ms"], "xy": (x, y)})
    return out


def last_xy(rows, t):
    best = None
    for r in rows:
        if float(r["time_ms"]) <= t:
            best = r["xy"]
        else:
            break
    return best


def walk_row(walk, out, refs):
    truth = st.truth_rows(walk)
    track = [r for r in st.read_csv(out / "track.csv") if r["shown"] == "1"]
    if not truth or not track:
        return None
    scale = math.cos(math.radians(float(track[0]["latitude"])))
    at = [t for t, _, _, _ in truth if st.last_before(track, t) is not None]
    if not at:
        return None

    def med_of(rows):
        errors = []
        for t in at:
            xy = last_xy(rows, t)
            if xy is None:
                continue
            tx, ty = st.truth_at(truth, t)
            errors.append(math.hypot((xy[0] - tx) * scale, (xy[1] - ty) * scale))
        return st.med(errors)

    scans = {}
    for r in st.read_csv(out / "wifi.csv"):
        if r["source"] == "wifi":
            scans.setdefault(float(r["time_ms"]), []).append(r)
    wifi = [{"time_ms": str(ts), "xy": (float(b["x"]), float(b["y"]))}
            for ts, rows in sorted(scans.items()) for b in [max(rows, key=lambda r: float(r["floor_prob"]))]]
    fused = [r for r in st.read_csv(out / "fused.csv") if int(r["floor_id"]) != -1]
    tracked = points([r for r in fused if "tracked_x" in r], "tracked_x", "tracked_y")
    row = {
        "walk": walk.name,
        "waypoints": len(at),
        "fingerprint": med_of(wifi),
        "cloud": med_of(points(st.read_csv(out / "cloud.csv"))),
        "tracked": med_of(tracked) if tracked else med_of(points(fused)),
        "estimate": med_of(points(fused)),
        "dot": med_of([{"time_ms": r["time_ms"], "xy": (float(r["x"]), float(r["y"]))} for r in track]),
    }
    ref = [refs[(walk.name, round(t))] for t in at if (walk.name, round(t)) in refs]
    row["filter"] = st.med([r[0] for r in ref])
    row["knn"] = st.med([r[1] for r in ref])
    # Motion: the summed step lengths over the walked polyline, and the mean heading offset per step.
    steps = st.read_csv(out / "steps.csv")
    t0, t1 = truth[0][0], truth[-1][0]
    inside = [s for s in steps if t0 <= float(s["time_ms"]) <= t1]
    walked = sum(math.hypot(b[1] - a[1], b[2] - a[2]) * scale for a, b in zip(truth, truth[1:]))
    row["steps"] = sum(float(s["length_m"]) for s in inside) / walked if walked > 5 else float("nan")
    diffs = st.heading_offsets(truth, steps, scale)
    row["heading"] = (math.degrees(math.atan2(sum(map(math.sin, diffs)), sum(map(math.cos, diffs))))
                      if diffs else float("nan"))
    return row


def cause_of(row):
    worse = lambda value, than: not math.isnan(value) and not math.isnan(than) and value >= than + MARGIN_M
    if worse(row["fingerprint"], row["knn"]):
        return "fingerprint"
    steps_off = not math.isnan(row["steps"]) and not STEP_RANGE[0] <= row["steps"] <= STEP_RANGE[1]
    if steps_off or abs(row["heading"]) > HEADING_TOLERANCE_DEG:
        return "motion"
    if worse(row["cloud"], row["filter"]):
        return "resampling"
    if worse(row["tracked"], row["filter"]) or worse(row["estimate"], row["filter"]):
        return "candidate"
    return "shown point"


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tests, stages, ref_path, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4]
    refs = reference(ref_path, site)
    rows = []
    for walk in sorted(p for p in tests.iterdir() if p.is_dir()):
        if (stages / walk.name).exists():
            row = walk_row(walk, stages / walk.name, refs)
            if row is not None:
                rows.append(row)
    print("| walk | waypoints | fingerprint | 5-NN | steps ratio | heading offset deg | cloud | tracked | estimate "
          "| dot | filter | cause |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    counts = {c: 0 for c in CAUSES}
    for row in rows:
        behind = not math.isnan(row["filter"]) and row["dot"] >= row["filter"] + MARGIN_M
        cause = cause_of(row) if behind else ""
        if cause:
            counts[cause] += 1
        print(f"| {row['walk']} | {row['waypoints']} | {row['fingerprint']:.2f} | {row['knn']:.2f} | {row['steps']:.2f} "
              f"| {row['heading']:+.1f} | {row['cloud']:.2f} | {row['tracked']:.2f} | {row['estimate']:.2f} "
              f"| {row['dot']:.2f} | {row['filter']:.2f} | {cause} |")
    behind = sum(counts.values())
    print()
    print(f"walks with the dot {MARGIN_M:.0f} m or more behind the filter: {behind} of {len(rows)}; causes: " +
          ", ".join(f"{c} {n}" for c, n in counts.items()))


if __name__ == "__main__":
    main()
