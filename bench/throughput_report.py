#!/usr/bin/env python3
"""Headless throughput: runs the Google Benchmark program (bench_throughput) several times and
reports the cycles per second of each flight phase, the median and the range of the
repetitions, against the target of 200,000 cycles per second."""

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
    args = parser.parse_args()

    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([args.benchmark, "--benchmark_repetitions=%d" % args.repetitions,
                        "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = json.load(open(out.name))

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
    for name, label in NAMES.items():
        values = rates.get(name, [])
        median = percentile(values, 0.5)
        ok = bool(values) and median >= TARGET
        print(check("%-24s %7.0f cycles/s (%.0f-%.0f; %d-cycle phase): %.2f x target" %
                    (label, median, min(values, default=0), max(values, default=0),
                     phase_cycles.get(name, 0), median / TARGET), ok))
        results.append("%s=%.0f" % (name[3:], median))
    print("RESULT " + " ".join(results))
    return 0


if __name__ == "__main__":
    sys.exit(main())
