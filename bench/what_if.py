#!/usr/bin/python3
"""The what-if's figures: its CPU time per job (what_if_bench, on the thread's CPU clock) and the
throughput of `--plan --what-if --format json` and `--plan --staircase x8 --format json` over the
varied jobs of bench/plan.py, on one core
(taskset), output to /dev/null, in jobs per second of CPU time, beside the same jobs without the flag.
With --property N, also N random jobs per program (tiny and huge values included), every answer
checked by planning the values between the job's and it (what_if_bench --property).

    what_if.py --bin build/bench/bin [--jobs 5000] [--property 2000]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plan  # noqa: E402  the job generator and the runner


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--jobs", type=int, default=5000)
    parser.add_argument("--property", type=int, default=0)
    args = parser.parse_args()
    taskset = shutil.which("taskset")
    one_core = [taskset, "-c", "0"] if taskset else []
    print(f"What-if, {args.jobs} varied jobs per program{' on one core' if taskset else ''}:")
    with tempfile.TemporaryDirectory() as work:
        for program, seed in (("sulcam", 11), ("planor", 12)):
            path = os.path.join(work, f"jobs.{program}.jsonl")
            plan.generate(path, program, args.jobs, seed, 0.5)  # half with the dialogs, as saved
            with open(path, "rb") as f:
                subprocess.run(one_core + [os.path.join(args.bin, "what_if_bench"), program], stdin=f, check=True, env={})
            exe = os.path.join(args.bin, program)
            # The staircase of akmax (x8), over ÷10 … ×10 of each job's value or linear around its default.
            for flags in ([], ["--what-if"], ["--staircase", "x8"]):
                best = None
                for _ in range(3):
                    with open(path, "rb") as f:
                        r = plan.run(one_core + [exe, "--plan", "--format", "json"] + flags + ["-"], stdin=f)
                    best = r if best is None or r[1] < best[1] else best
                elapsed, cpu, _ = best
                print(f"    --plan {' '.join(flags + ['--format json']):28s} {args.jobs / cpu:10,.0f} jobs/s CPU "
                      f"({args.jobs / elapsed:,.0f} jobs/s elapsed)")
    if args.property:
        print(f"What-if property, {args.property} random jobs per program:")
        failed = False
        for program in ("sulcam", "planor"):
            r = subprocess.run(one_core + [os.path.join(args.bin, "what_if_bench"), "--property", str(args.property), program],
                               env={})
            failed = failed or r.returncode != 0
        if failed:
            sys.exit("what-if property: some answers do not hold")


if __name__ == "__main__":
    main()
