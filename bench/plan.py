#!/usr/bin/python3
"""The command line's figures: start-up of one `--plan` against a bare QtCore program, and the
throughput and memory of `--plan --format json` over a JSON Lines file of many varied jobs.

Start-up: the floor (plan_floor, reading the same job file and printing one line) and
`sulcam --plan --format json JOB` run in turn, round by round, with no environment at all (as
`env -i`), after one warm-up round; for each run the time from just before exec to the exit, and the
CPU time the process used (from wait4, less disturbed by other load on the machine). Medians and
the ratios to the floor.

Throughput: sulcam and planor each plan a generated file of varied jobs (every outcome occurs), on
one core (taskset), output to /dev/null; jobs per second of elapsed and of CPU time. Memory: VmHWM
(the peak resident size, from wait4) for the first 10 000 jobs and for all of them.

    plan.py --bin build/bench/bin [--runs 200] [--jobs 100000]
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WORKED = {"x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3"}


def comma(x, digits):
    return f"{x:.{digits}f}".replace(".", ",")


def job(rng, program):
    """One job line; roughly 85 % plans over every result screen, the rest diagnostics, messages
    and unreadable lines."""
    fields = dict(WORKED)
    r = rng.random()
    if program == "sulcam":
        fields["x23"] = str(rng.choice([200, 500, 1000, 3000, 8000]))
        fields["x21"] = comma(rng.choice([0.3, 0.5, 2, 4, 10, 15, 25]) * rng.uniform(0.8, 1.2), 2)
        fields["x22"] = comma(rng.choice([3, 3, 10, 20, 40]), 1)
    else:
        fields["x21"] = str(rng.choice([200, 500, 1000, 3000, 8000]))
        fields["x20"] = comma(rng.choice([0.3, 0.5, 2, 4, 10, 15, 25]) * rng.uniform(0.8, 1.2), 2)
    fields["x2"] = comma(rng.uniform(0.05, 0.8), 3)
    fields["x8"] = comma(rng.uniform(1, 8), 2)
    fields["x9"] = comma(rng.uniform(0.1, 0.5), 3)
    fields["x17"] = comma(rng.choice([0.4, 0.8, 1.6, 3.2]), 1)
    fields["x18"] = comma(rng.choice([0.01, 0.05, 0.1, 0.2]), 2)
    obj = {"program": program, "version": 1, "fields": fields}
    if program == "sulcam" and rng.random() < 0.3:
        obj["clamping"] = "doble"
    if r < 0.05:
        fields["x14"] = rng.choice(["abc", "0", "1.2.3", ""])           # a message
    elif r < 0.10:
        fields["x4"] = comma(rng.uniform(0.6, 2), 2)                    # ftmin over fkmax: a diagnostic
    elif r < 0.12:
        fields["x6"] = comma(rng.uniform(9, 20), 1)                     # avmin over akmax: a diagnostic
    elif r < 0.13:
        return rng.choice(['{"program": "%s", "version": 1, "fields": {"x99": "1"}}' % program,
                           '{"program": "%s", "version": 2}' % program,
                           '{"program": "%s", "fields": ' % program])  # unreadable
    return json.dumps(obj, ensure_ascii=False)


def generate(path, program, count, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as f:
        for _ in range(count):
            f.write(job(rng, program) + "\n")


def run(argv, stdin=None, stdout=subprocess.DEVNULL):
    """Runs argv with no environment; returns (elapsed s, cpu s, exit status)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env={}, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    return elapsed, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def peak_kib(argv, stdin):
    """VmHWM of argv in KiB, through GNU time: a child forked from this large Python process would
    count this process's pages until its exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env={})
        return int(report.read().split()[-1])


def startup(bin_dir, runs, work):
    job_file = os.path.join(work, "feina.sulcam")
    with open(job_file, "w", encoding="utf-8") as f:
        json.dump({"program": "sulcam", "version": 1, "fields": dict(WORKED, x23="1000")}, f)
    commands = {
        "floor": [os.path.join(bin_dir, "plan_floor"), job_file],
        "sulcam --plan": [os.path.join(bin_dir, "sulcam"), "--plan", "--format", "json", job_file],
    }
    for argv in commands.values():
        if run(argv)[2] != 0:
            sys.exit(f"{argv} failed")
    times = {k: [] for k in commands}
    cpus = {k: [] for k in commands}
    for _ in range(runs):
        for name, argv in commands.items():
            elapsed, cpu, _ = run(argv)
            times[name].append(elapsed * 1000)
            cpus[name].append(cpu * 1000)
    floor_t, floor_c = statistics.median(times["floor"]), statistics.median(cpus["floor"])
    print(f"Start-up, {runs} interleaved runs each, medians (exec to exit):")
    for name in commands:
        t, c = statistics.median(times[name]), statistics.median(cpus[name])
        print(f"  {name:14s} {t:7.2f} ms elapsed ({t / floor_t:4.2f} x floor)   {c:6.2f} ms CPU ({c / floor_c:4.2f} x floor)")


def throughput(bin_dir, jobs, work):
    taskset = shutil.which("taskset")
    print(f"Throughput, --plan --format json over JSON Lines on standard input{' on one core' if taskset else ''}:")
    for program, seed in (("sulcam", 11), ("planor", 12)):
        path = os.path.join(work, f"jobs.{program}.jsonl")
        generate(path, program, jobs, seed)
        small = os.path.join(work, f"jobs10k.{program}.jsonl")
        with open(path, encoding="utf-8") as src, open(small, "w", encoding="utf-8") as dst:
            for i, line in enumerate(src):
                if i == min(10000, jobs):
                    break
                dst.write(line)
        argv = ([taskset, "-c", "0"] if taskset else []) + [os.path.join(bin_dir, program), "--plan", "--format", "json", "-"]
        # The outcomes, to show that every one occurs.
        with open(path, "rb") as f:
            out = subprocess.run(argv, stdin=f, capture_output=True, env={}).stdout
        outcomes = {}
        for line in out.splitlines():
            o = json.loads(line)["outcome"]
            outcomes[o] = outcomes.get(o, 0) + 1
        best = None
        for _ in range(3):
            with open(path, "rb") as f:
                r = run(argv, stdin=f)
            best = r if best is None or r[0] < best[0] else best
        with open(small, "rb") as f:
            rss10k = peak_kib(argv, f)
        with open(path, "rb") as f:
            rss = peak_kib(argv, f)
        elapsed, cpu, status = best
        print(f"  {program}: {jobs} jobs in {elapsed:.3f} s elapsed ({jobs / elapsed:,.0f} jobs/s), "
              f"{cpu:.3f} s CPU ({jobs / cpu:,.0f} jobs/s); exit status {status}")
        print(f"    outcomes: {outcomes}")
        print(f"    VmHWM: {rss10k / 1024:.1f} MiB for 10 000 jobs, {rss / 1024:.1f} MiB for {jobs}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=100000)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        startup(args.bin, args.runs, work)
        throughput(args.bin, args.jobs, work)


if __name__ == "__main__":
    main()
