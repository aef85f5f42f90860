#!/usr/bin/python3
"""The command line's figures: one `--plan` against a bare QtCore program; many jobs in each format.

Start-up of one `--plan` against a bare QtCore program, and the throughput and memory of
`--plan --format json` and `--format text` over a JSON Lines file of many varied jobs.

Start-up: the floor (plan_floor, reading the same job file and printing one line) and
`sulcam --plan --format json JOB` run in turn, round by round, with no environment at all (as
`env -i`), after one warm-up round; for each run the time from just before exec to the exit, and the
CPU time the process used (from wait4, less disturbed by other load on the machine). Medians and
the ratios to the floor.

Throughput: sulcam and planor each plan a generated file of jobs in the form the windows save them
(every field of the program, sulcam's clamping, and in half of them the dialogs' own texts, each job
on one line), varied so that every outcome occurs: about half plans over every result screen, the
rest diagnostics, messages and unreadable lines. On one core (taskset), output to /dev/null, in each
format; jobs per second of elapsed and of CPU time. Memory: VmHWM (the peak resident size) for the
first 10 000 jobs and for all of them.

    plan.py --bin build/bench/bin [--runs 200] [--jobs 100000] [--text-jobs N] [--format json|text]
            [--dialogs 0.5] [--no-startup]
"""
import argparse
import json
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WORKED = {"x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3"}

# Every field of each program with its start-up text, as a window saves a job nobody touched.
SHARED_STARTUP = [""] * 13 + ["180", "0.016", "210000", "0.8", "0.1", "28"]
STARTUP = {
    "sulcam": SHARED_STARTUP + ["3", "10", "20", "", "220"],
    "planor": SHARED_STARTUP + ["", "", "220"],
}
# The restriction dialogs by the window's order: name and the fields they write.
RESTRICTIONS = [("Tecnologiques", ["x1", "x2", "x3", "x4"]), ("Maquina", ["x5", "x6", "x7"]),
                ("Eina", ["x8", "x9"]), ("Altres", ["x10", "x11", "x12", "x13"])]
# What grooving's dialogs write for a field left empty (facing's leave it empty).
NO_BOUND = {"x1": "100000", "x2": "1E-10", "x3": "100000", "x4": "1E-10", "x5": "100000", "x6": "1E-10",
            "x7": "1E-10", "x8": "100000", "x9": "100000", "x10": "100000", "x11": "1E-10",
            "x12": "100000", "x13": "1E-10"}


# The worked example of each program: what a person typed (sulcam's restriction dialogs writing
# their no-bound values into the fields left empty, planor's leaving them empty), the rest as the
# main screen starts.
WORKED_TYPED = {
    "sulcam": dict(WORKED, x23="1000"),
    "planor": {"x2": "0,2", "x4": "0,00001", "x8": "5", "x9": "0,3", "x20": "10", "x21": "1000"},
}


def worked_job(program, **changed):
    """The worked example as the windows save it: every field, sulcam's clamping; `changed` fields
    replaced."""
    fields = {f"x{i}": text for i, text in enumerate(STARTUP[program], 1)}
    fields.update(WORKED_TYPED[program], **changed)
    saved = {"program": program, "version": 1, "fields": fields}
    if program == "sulcam":
        saved["clamping"] = "simple"
    return saved


def comma(x, digits):
    return f"{x:.{digits}f}".replace(".", ",")


def written(x):
    """A computed value as the windows write it: 15 significant digits, decimal comma."""
    return f"{x:.15g}".replace(".", ",").replace("e", "E") if x else "0"


def inertia_dialog(rng):
    """The inertia dialog as a person leaves it: the chosen section's sizes, sometimes a size of
    another section typed before; returns (its texts, the inertia it writes)."""
    texts = {f"Text{i}": "" for i in range(1, 9)}
    for i in rng.sample(range(1, 9), rng.choice([0, 0, 1, 2])):
        texts[f"Text{i}"] = comma(rng.uniform(5, 20), 1)
    kind = rng.randrange(4)
    if kind == 0:
        D = round(rng.uniform(8, 20), 1)
        texts["Text1"] = comma(D, 1)
        inertia = D ** 4 * math.pi / 64
    elif kind == 1:
        D = round(rng.uniform(10, 22), 1)
        d = round(D * rng.uniform(0.3, 0.7), 1)
        texts["Text2"], texts["Text3"] = comma(D, 1), comma(d, 1)
        inertia = (D ** 4 - d ** 4) * math.pi / 64
    elif kind == 2:
        b, h = round(rng.uniform(6, 16), 1), round(rng.uniform(6, 16), 1)
        texts["Text4"], texts["Text5"] = comma(b, 1), comma(h, 1)
        inertia = h ** 3 * b / 12
    else:
        B, H, e = round(rng.uniform(10, 20), 1), round(rng.uniform(10, 20), 1), round(rng.uniform(1, 3), 1)
        texts["Text6"], texts["Text7"], texts["Text8"] = comma(B, 1), comma(H, 1), comma(e, 1)
        inertia = H ** 3 * B / 12 - (H - 2 * e) ** 3 * (B - 2 * e) / 12
    return dict({"option": f"Option{kind + 1}"}, **texts), inertia


def job(rng, program, dialogs_share):
    """One job line in the form a window saves (every field, sulcam's clamping, and with
    probability dialogs_share the dialogs' own texts) on one line; about half plans over every
    result screen, the rest diagnostics, messages and unreadable lines."""
    names = [f"x{i}" for i in range(1, len(STARTUP[program]) + 1)]
    fields = dict(zip(names, STARTUP[program]))
    with_dialogs = rng.random() < dialogs_share
    dialogs = {}
    r = rng.random()

    # The part: material, finish and deflections, distance to the clamping point.
    fields["x14"] = str(rng.choice([140, 180, 180, 220, 260, 300]))
    fields["x15"] = rng.choice(["0.016", "0,01", "0,02", "0,03"])
    fields["x16"] = rng.choice(["210000", "210000", "200000", "190000", "70000"])
    fields["x17"] = comma(rng.choice([0.4, 0.8, 1.6, 3.2]), 1)
    fields["x18"] = comma(rng.choice([0.01, 0.05, 0.1, 0.2]), 2)
    fields["x19"] = str(rng.choice([20, 28, 28, 40, 60]))
    if with_dialogs:
        section, inertia = inertia_dialog(rng)
        dialogs["Inercia"] = section
        inertia_text = written(inertia)
    else:
        inertia_text = str(rng.choice([200, 500, 1000, 3000, 8000]))
    depth = comma(rng.choice([0.3, 0.5, 2, 4, 10, 15, 25]) * rng.uniform(0.8, 1.2), 2)
    if program == "sulcam":
        width = rng.choice([2, 3, 3, 4, 5])
        fields["x20"] = str(width)
        fields["x21"] = depth
        fields["x22"] = comma(max(width, rng.choice([3, 3, 10, 20, 40])), 1)
        fields["x23"] = inertia_text
        fields["x24"] = str(rng.choice([180, 220, 220, 260]))
    else:
        if with_dialogs:
            finished = round(rng.uniform(40, 200), 1)
            raw = finished + float(depth.replace(",", "."))
            dialogs["Gruix1"] = {"Text1": comma(raw, 2)}
            dialogs["Gruix2"] = {"Text1": comma(finished, 1)}
            depth = written(raw - finished)
        fields["x20"] = depth
        fields["x21"] = inertia_text
        fields["x22"] = str(rng.choice([180, 220, 220, 260]))

    # The restrictions: the technological ones and the tool's always, the machine's and the others'
    # in some jobs; every value within what still plans, unless a diagnostic is wanted below.
    bounds = dict(WORKED)
    bounds["x2"] = comma(rng.uniform(0.05, 0.8), 3)
    # Facing plans only with a lower bound for the feed; grooving's may be the no-bound value.
    bounds["x4"] = rng.choice((["1E-10"] if program == "sulcam" else []) + ["0,01", "0,02", "0,05"])
    bounds["x8"] = comma(rng.uniform(1, 8), 2)
    bounds["x9"] = comma(rng.uniform(0.1, 0.5), 3)
    if rng.random() < 0.4:
        bounds.update(x5=comma(rng.uniform(8, 12), 1), x6=rng.choice(["", "0,01"]), x7=rng.choice(["", "0,005"]))
    if rng.random() < 0.3:
        bounds.update(x10=comma(rng.uniform(8, 12), 1), x11="", x12=rng.choice(["", "1"]), x13="")
    if r < 0.05:
        fields["x14"] = rng.choice(["abc", "0", "1.2.3", ""])           # a message
    elif r < 0.10:
        bounds["x4"] = comma(rng.uniform(0.6, 2), 2)                    # ftmin over fkmax: a diagnostic
    elif r < 0.12:
        bounds["x6"] = comma(rng.uniform(9, 20), 1)                     # avmin over akmax: a diagnostic
    for name, group in RESTRICTIONS:
        if not any(bounds.get(f) for f in group):
            continue
        texts = {}
        for i, f in enumerate(group, 1):
            text = bounds.get(f, "")
            empty = text in ("", NO_BOUND[f])
            texts[f"Text{i}"] = "" if empty else text
            # For a field left empty, grooving's dialog writes the no-bound value; facing's nothing.
            fields[f] = (NO_BOUND[f] if program == "sulcam" else "") if empty else text
        if with_dialogs:
            dialogs[name] = texts
    obj = {"program": program, "version": 1, "fields": fields}
    if program == "sulcam":
        obj["clamping"] = "doble" if rng.random() < 0.3 else "simple"
    if dialogs:
        order = ["Tecnologiques", "Maquina", "Eina", "Altres", "Inercia", "Gruix1", "Gruix2"]
        obj["dialogs"] = {k: dialogs[k] for k in order if k in dialogs}
    if 0.12 <= r < 0.13:
        return rng.choice(['{"program": "%s", "version": 1, "fields": {"x99": "1"}}' % program,
                           '{"program": "%s", "version": 2}' % program,
                           '{"program": "%s", "fields": ' % program])  # unreadable
    return json.dumps(obj, ensure_ascii=False)


def generate(path, program, count, seed, dialogs_share):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8") as f:
        for _ in range(count):
            f.write(job(rng, program, dialogs_share) + "\n")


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


def first_lines(src, dst, count):
    with open(src, encoding="utf-8") as f, open(dst, "w", encoding="utf-8") as g:
        for i, line in enumerate(f):
            if i == count:
                break
            g.write(line)


TARGETS = {"json": 100000, "text": 25000}  # jobs per second of CPU time, on one core


def throughput(bin_dir, jobs, text_jobs, formats, dialogs_share, work):
    taskset = shutil.which("taskset")
    print(f"Throughput, --plan over JSON Lines on standard input{', on one core (taskset -c 0)' if taskset else ''}, "
          f"output to /dev/null; jobs as the windows save them (every field, {dialogs_share:.0%} with \"dialogs\"), "
          "written on one line each; best of 3 runs; VmHWM for the first 10 000 jobs and for all:")
    print(f"  {'program':8s}{'format':8s}{'jobs':>8s}{'elapsed s':>11s}{'jobs/s':>10s}{'CPU s':>9s}{'jobs/s CPU':>12s}"
          f"{'VmHWM 10k':>12s}{'VmHWM all':>12s}   target (CPU)")
    outcomes = {}
    for program, seed in (("sulcam", 11), ("planor", 12)):
        path = os.path.join(work, f"jobs.{program}.jsonl")
        generate(path, program, max(jobs, text_jobs), seed, dialogs_share)
        for fmt in formats:
            count = jobs if fmt == "json" else text_jobs
            mine = os.path.join(work, f"jobs{count}.{program}.jsonl")
            small = os.path.join(work, f"jobs10k.{program}.jsonl")
            first_lines(path, mine, count)
            first_lines(path, small, min(10000, count))
            argv = ([taskset, "-c", "0"] if taskset else []) + [os.path.join(bin_dir, program), "--plan", "--format", fmt, "-"]
            if fmt == "json" and program not in outcomes:
                # The outcomes, to show that every one occurs.
                with open(mine, "rb") as f:
                    out = subprocess.run(argv, stdin=f, capture_output=True, env={}).stdout
                seen = {}
                for line in out.splitlines():
                    o = json.loads(line)["outcome"]
                    seen[o] = seen.get(o, 0) + 1
                outcomes[program] = seen
            best = None
            for _ in range(3):
                with open(mine, "rb") as f:
                    r = run(argv, stdin=f)
                best = r if best is None or r[0] < best[0] else best
            with open(small, "rb") as f:
                rss10k = peak_kib(argv, f)
            with open(mine, "rb") as f:
                rss = peak_kib(argv, f)
            elapsed, cpu, status = best
            # 1 or 2: the batch holds diagnostics and unreadable lines on purpose; a crash shows.
            met = "met" if count / cpu >= TARGETS[fmt] else "MISSED"
            print(f"  {program:8s}{fmt:8s}{count:8d}{elapsed:11.3f}{count / elapsed:10,.0f}{cpu:9.3f}{count / cpu:12,.0f}"
                  f"{rss10k / 1024:8.1f} MiB{rss / 1024:8.1f} MiB   >= {TARGETS[fmt]:,} {met}"
                  + ("" if status in (0, 1, 2) else f"  (exit status {status})"))
    for program, seen in outcomes.items():
        print(f"  outcomes of {program}'s jobs: {seen}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--runs", type=int, default=200, help="start-up runs of each command")
    parser.add_argument("--jobs", type=int, default=100000, help="jobs for --format json")
    parser.add_argument("--text-jobs", type=int, default=None,
                        help="jobs for --format text (default: as many as --jobs)")
    parser.add_argument("--format", action="append", choices=["json", "text"],
                        help="measure only this format's throughput (repeatable; default both)")
    parser.add_argument("--dialogs", type=float, default=0.5, help="share of jobs with \"dialogs\" (0 to 1)")
    parser.add_argument("--no-startup", action="store_true", help="skip the start-up comparison")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        if not args.no_startup:
            startup(args.bin, args.runs, work)
        throughput(args.bin, args.jobs, args.jobs if args.text_jobs is None else args.text_jobs,
                   args.format or ["json", "text"], args.dialogs, work)


if __name__ == "__main__":
    main()
