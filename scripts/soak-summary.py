#!/usr/bin/python3
"""Summary and verdict of a soak run: reads samples.csv, run.txt and sanitizer logs of the
output folder, writes summary.txt and exits 0 for PASS, 1 for FAIL.

Growth is judged on windows of samples, not on single ones, because start-up fills caches,
fonts and chart buffers for the first minutes:
  warm-up  W = min(5, D/6) minutes of a run of D minutes are left out;
  early    the samples of the L minutes after the warm-up, L = min(10, (D - W) / 3);
  late     the samples of the last L minutes.
For an hour that is minutes 5-15 against minutes 50-60. The run fails when
  - the program died (did not end by the Exit button with code 0),
  - a sanitizer report exists (asan.* / ubsan.* in the output folder),
  - runs stopped completing: none completed in the last max(L, 5) minutes, or more than a
    tenth of all runs failed,
  - VmRSS grew: the late mean exceeds the early mean by more than max(10 %, 16 MiB) (ASan's
    quarantine and shadow memory settle in the warm-up; an hour of a leak of a few KiB per
    run stays below this, a leak per sample does not),
  - threads grew: the late mean exceeds the early mean by more than 1,
  - open descriptors grew: the late mean exceeds the early mean by more than 3.
"""

import argparse
import csv
import glob
import os
import sys

RSS_SHARE = 0.10
RSS_FLOOR_KIB = 16 * 1024
THREAD_SLACK = 1
FD_SLACK = 3


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def windows(rows, minutes):
    warm = min(5.0, minutes / 6)
    span = min(10.0, (minutes - warm) / 3)
    early = [r for r in rows if warm <= r["minute"] <= warm + span]
    late = [r for r in rows if r["minute"] >= minutes - span]
    return warm, span, early, late


def read_run(path):
    run = {"errors": []}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key == "error":
                    run["errors"].append(value)
                else:
                    run[key] = value
    return run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--minutes", type=float, required=True)
    args = parser.parse_args()

    rows = []
    samples = os.path.join(args.out, "samples.csv")
    if os.path.exists(samples):
        with open(samples) as f:
            for r in csv.DictReader(f):
                rows.append({k: float(v) for k, v in r.items()})
    run = read_run(os.path.join(args.out, "run.txt"))
    reports = sorted(
        p
        for p in glob.glob(os.path.join(args.out, "asan.*")) + glob.glob(
            os.path.join(args.out, "ubsan.*"))
        if os.path.getsize(p) > 0
    )

    failures = []
    lines = []
    if not rows:
        failures.append("no samples: the program did not start")
    else:
        warm, span, early, late = windows(rows, args.minutes)
        mib = lambda kib: kib / 1024  # noqa: E731
        # The driver's own count covers a run that ended after the last sample.
        runs = int(run.get("runs", rows[-1]["runs"]))
        failed = int(run.get("runs_failed", rows[-1]["runs_failed"]))
        lines += [
            f"duration: {rows[-1]['minute']:.1f} min of {args.minutes:g} planned, "
            f"{len(rows)} samples",
            f"memory (VmRSS): start {mib(rows[0]['vmrss_kib']):.1f} MiB, "
            f"end {mib(rows[-1]['vmrss_kib']):.1f} MiB, "
            f"max {mib(max(r['vmrss_kib'] for r in rows)):.1f} MiB; "
            f"peak (VmHWM) {mib(rows[-1]['vmhwm_kib']):.1f} MiB",
            f"threads: start {int(rows[0]['threads'])}, end {int(rows[-1]['threads'])}, "
            f"max {int(max(r['threads'] for r in rows))}",
            f"open fds: start {int(rows[0]['fds'])}, end {int(rows[-1]['fds'])}, "
            f"max {int(max(r['fds'] for r in rows))}",
            f"runs: {runs} completed, {failed} failed",
        ]
        if early and late:
            e_rss, l_rss = mean([r["vmrss_kib"] for r in early]), mean([r["vmrss_kib"] for r in late])
            e_thr, l_thr = mean([r["threads"] for r in early]), mean([r["threads"] for r in late])
            e_fd, l_fd = mean([r["fds"] for r in early]), mean([r["fds"] for r in late])
            lines.append(
                f"windows: early = minutes {warm:.1f}-{warm + span:.1f} ({len(early)} samples), "
                f"late = last {span:.1f} min ({len(late)} samples)"
            )
            lines.append(
                f"  VmRSS mean {mib(e_rss):.1f} -> {mib(l_rss):.1f} MiB "
                f"({mib(l_rss - e_rss):+.1f}); threads {e_thr:.1f} -> {l_thr:.1f}; "
                f"fds {e_fd:.1f} -> {l_fd:.1f}"
            )
            if l_rss - e_rss > max(RSS_SHARE * e_rss, RSS_FLOOR_KIB):
                failures.append(f"memory grew by {mib(l_rss - e_rss):.1f} MiB")
            if l_thr - e_thr > THREAD_SLACK:
                failures.append(f"threads grew from {e_thr:.1f} to {l_thr:.1f}")
            if l_fd - e_fd > FD_SLACK:
                failures.append(f"open fds grew from {e_fd:.1f} to {l_fd:.1f}")
        else:
            failures.append("too few samples to compare early and late minutes")
        if rows[-1]["minute"] < args.minutes - 1.5:
            failures.append(f"sampling ended at minute {rows[-1]['minute']:.1f}")
        recent = max(span, 5.0)
        before = [r for r in rows if r["minute"] <= rows[-1]["minute"] - recent]
        if runs == 0:
            failures.append("no run completed")
        elif before and runs <= int(before[-1]["runs"]):
            failures.append(f"no run completed in the last {recent:.0f} minutes")
        if failed * 10 > runs + failed:
            failures.append(f"{failed} of {runs + failed} runs failed")
    if run.get("exit_code") != "0":
        failures.append(f"program did not end normally (exit code {run.get('exit_code')})")
    for e in run["errors"]:
        lines.append(f"driver: {e}")
    for p in reports:
        failures.append(f"sanitizer report {os.path.basename(p)}")
    verdict = "PASS" if not failures else "FAIL: " + "; ".join(failures)
    text = "\n".join(lines + [f"exit code: {run.get('exit_code')}", f"verdict: {verdict}"]) + "\n"
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write(text)
    print(text, end="")
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
