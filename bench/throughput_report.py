#!/usr/bin/env python3
"""Headless throughput: runs the Google Benchmark program (bench_throughput) several times and
reports the cycles per second of each flight phase at pace 1 and pace 5, the median and the
range of the repetitions, against the target of 200,000 cycles per second."""

import argparse
import json
import subprocess
import sys
import tempfile

from pty_session import check, percentile

TARGET = 200_000
NAMES = {
    "BM_SkyrouteCruise": "SKYROUTE cruise",
    "BM_SkyrouteFinalApproach": "SKYROUTE final approach",
    "BM_DepartRoll": "DEPART roll",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("benchmark", help="the bench_throughput executable")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.5,
                        help="seconds each repetition runs at least (Google Benchmark's)")
    args = parser.parse_args()

    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([args.benchmark, "--benchmark_repetitions=%d" % args.repetitions,
                        "--benchmark_min_time=%g" % args.min_time,
                        "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = json.load(open(out.name))

    # Runs are named "BM_Phase/PACE".
    rates = {}
    phase_cycles = {}
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"]
        rates.setdefault(name, []).append(run["items_per_second"])
        phase_cycles[name] = int(run.get("phase_cycles", 0))

    print("4. headless throughput through the headless console with the whole screen model, "
          "%d repetitions (Google Benchmark)" % args.repetitions)
    results = []
    for pace in (1, 5):
        for name, label in NAMES.items():
            run_name = "%s/%d" % (name, pace)
            values = rates.get(run_name, [])
            median = percentile(values, 0.5)
            ok = bool(values) and median >= TARGET
            print(check("%-24s pace %d %7.0f cycles/s (%.0f-%.0f; %d-cycle phase): %.2f x "
                        "target" % (label, pace, median, min(values, default=0),
                                    max(values, default=0), phase_cycles.get(run_name, 0),
                                    median / TARGET), ok))
            results.append("%s_pace%d=%.0f" % (name[3:], pace, median))
    print("RESULT " + " ".join(results))
    return 0 if len(rates) == 2 * len(NAMES) else 1


if __name__ == "__main__":
    sys.exit(main())
