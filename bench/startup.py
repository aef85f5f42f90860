#!/usr/bin/python3
"""Start-up time and memory of programs against a floor window, on a private Xvfb display.

Each program is started in turn, interleaved round by round with the floor (after one warm-up
round that is not counted). For each run it measures the time from just before exec to the
MapNotify of the program's first top-level window, and to its first frame (the first damage
the DAMAGE extension reports inside the window after the mapping: the content a person sees), each
with the CPU time the process had used by then (less disturbed by other load on the machine than
the elapsed time); then, once the window has settled, reads
VmHWM and RssAnon from /proc/<pid>/status and closes the window as a window manager would, with a
WM_DELETE_WINDOW client message. It prints medians and the ratios to the floor of the same run.

With --callgrind N it then starts each program N more times under callgrind and counts the
instructions the process executed from its start to its first frame (callgrind_control dumps the
counters the moment the frame is seen; the program is idle by then, waiting for events). The count
repeats to about 0.1 %, where times on a shared machine do not.

    startup.py --floor build/bin/floor_window build/bin/sulcam build/bin/planor [--runs 20] [--callgrind 2]
               [--profiles DIR]
"""
import argparse
import glob
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.ext import damage
from Xlib.protocol import event as xevent


def start_xvfb():
    """Starts Xvfb on the first free display number; returns (process, ':n')."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            proc.kill()
            sys.exit("Xvfb did not start")
        chunk = os.read(read_fd, 16)
        if not chunk:
            sys.exit("Xvfb exited at start")
        number += chunk
    os.close(read_fd)
    return proc, ":" + number.decode().strip()


def cpu_ms(pid):
    """On-CPU time of the process's live threads so far, from the scheduler's statistics."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e6


def status_kib(pid, keys):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in keys:
                values[name] = int(rest.split()[0])
    return values


class Runner:
    def __init__(self, display_name, settle):
        self.d = xdisplay.Display(display_name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        # Without a compositor every window draws on the root's pixels, so one damage object on the
        # root sees each frame of every window.
        self.d.damage_query_version()  # the server enables DAMAGE for a client that asks its version
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.damage_notify = self.d.extension_event.DamageNotify
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.net_wm_pid = self.d.intern_atom("_NET_WM_PID")
        self.settle = settle
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("QT_") and k not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        self.env.update(DISPLAY=display_name, QT_QPA_PLATFORM="xcb")

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def wait_event(self, deadline):
        while time.monotonic() < deadline:
            if self.d.pending_events():
                return self.d.next_event()
            # pending_events() reads whatever the socket holds without blocking.
            select.select([self.d.fileno()], [], [], max(0.0, deadline - time.monotonic()))
        return None

    def window_pid(self, window):
        try:
            prop = window.get_full_property(self.net_wm_pid, Xatom.CARDINAL)
        except Exception:
            return None
        return prop.value[0] if prop and len(prop.value) else None

    def run_once(self, path, wrapper=(), at_frame=None, limit=30):
        self.drain()
        t0 = time.perf_counter_ns()
        proc = subprocess.Popen([*wrapper, path], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        mapped_at, framed_at, window = None, None, None
        deadline = time.monotonic() + limit
        while framed_at is None:
            ev = self.wait_event(deadline)
            if ev is None:
                proc.kill()
                proc.wait()
                raise RuntimeError(f"{path}: no window {'painted' if window else 'mapped'} within {limit} s")
            t = time.perf_counter_ns()
            if mapped_at is None and ev.type == X.MapNotify and ev.event == self.root:
                if self.window_pid(ev.window) == proc.pid:
                    mapped_at, window, cpu_map = t, ev.window, cpu_ms(proc.pid)
                    g = window.get_geometry()
                    box = (g.x, g.y, g.x + g.width, g.y + g.height)
            elif mapped_at is not None and ev.type == self.damage_notify:
                a = ev.area
                if a.x < box[2] and a.y < box[3] and a.x + a.width > box[0] and a.y + a.height > box[1]:
                    framed_at, cpu_frame = t, cpu_ms(proc.pid)
        frame_result = at_frame(proc.pid) if at_frame else None
        time.sleep(self.settle)
        mem = status_kib(proc.pid, ("VmHWM", "RssAnon"))
        message = xevent.ClientMessage(window=window, client_type=self.wm_protocols,
                                       data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()
        closed = True
        try:
            proc.wait(timeout=10 if not wrapper else 60)
        except subprocess.TimeoutExpired:
            closed = False
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        return {"ms": (mapped_at - t0) / 1e6, "cpu": cpu_map, "frame": (framed_at - t0) / 1e6,
                "cpu_frame": cpu_frame, "hwm": mem["VmHWM"] / 1024, "anon": mem["RssAnon"] / 1024,
                "closed": closed, "at_frame": frame_result}

    def instructions_to_frame(self, path, out_dir):
        """Ir of one start under callgrind, from exec to the first frame."""
        out = os.path.join(out_dir, f"{os.path.basename(path)}.%p")

        def dump(pid):
            subprocess.run(["callgrind_control", "--dump=first-frame", str(pid)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return pid

        wrapper = ("valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--dump-instr=no")
        r = self.run_once(path, wrapper, at_frame=dump, limit=300)
        pid = r["at_frame"]
        # The first dump is the one taken at the frame; the last, at exit, is the rest of the run.
        dumps = sorted(glob.glob(os.path.join(out_dir, f"{os.path.basename(path)}.{pid}.*")))
        if not dumps:
            raise RuntimeError(f"{path}: callgrind wrote no dump at the first frame")
        with open(dumps[0]) as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
        raise RuntimeError(f"{path}: no instruction count in {dumps[0]}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--floor", required=True, help="the floor program")
    ap.add_argument("programs", nargs="+", help="programs compared with the floor")
    ap.add_argument("--runs", type=int, default=20, help="counted runs of each program (default 20)")
    ap.add_argument("--callgrind", type=int, default=0, metavar="N",
                    help="then N starts of each program under callgrind, counting instructions to the first frame")
    ap.add_argument("--profiles", metavar="DIR",
                    help="keep callgrind's profiles in DIR (callgrind_annotate reads them) instead of discarding them")
    ap.add_argument("--settle", type=float, default=0.5,
                    help="seconds between the window's mapping and the memory reading (default 0.5)")
    args = ap.parse_args()

    names = ["floor"] + [os.path.basename(p) for p in args.programs]
    paths = dict(zip(names, [args.floor] + args.programs))
    xvfb, display_name = start_xvfb()
    results = {n: [] for n in names}
    try:
        runner = Runner(display_name, args.settle)
        for round_ in range(args.runs + 1):
            # The order turns every round, so no program always follows the same one.
            shift = round_ % len(names)
            for name in names[shift:] + names[:shift]:
                r = runner.run_once(paths[name])
                if round_ > 0:
                    results[name].append(r)
            print(f"\rround {round_}/{args.runs}", end="", file=sys.stderr, flush=True)
        print(file=sys.stderr)
        counts = {n: [] for n in names}
        if args.callgrind:
            with tempfile.TemporaryDirectory() as scratch:
                out_dir = args.profiles or scratch
                os.makedirs(out_dir, exist_ok=True)
                for round_ in range(args.callgrind):
                    for name in names:
                        counts[name].append(runner.instructions_to_frame(paths[name], out_dir))
                    print(f"\rcallgrind {round_ + 1}/{args.callgrind}", end="", file=sys.stderr, flush=True)
            print(file=sys.stderr)
    finally:
        xvfb.terminate()
        xvfb.wait()

    def med(name, key):
        return statistics.median(r[key] for r in results[name])

    def quartiles(name, key):
        values = [r[key] for r in results[name]]
        return statistics.quantiles(values, n=4) if len(values) > 1 else [values[0]] * 3

    print(f"{args.runs} runs each, interleaved, after one warm-up round; medians (q1–q3), times from exec")
    print(f"{'program':<8} {'to map ms':>19} {'CPU ms':>7} {'to 1st frame ms':>19} {'CPU ms':>7} "
          f"{'VmHWM MiB':>10} {'RssAnon MiB':>12} {'closed':>7}")
    for name in names:
        m, f = quartiles(name, "ms"), quartiles(name, "frame")
        closed = sum(r["closed"] for r in results[name])
        print(f"{name:<8} {m[1]:6.1f} ({m[0]:5.1f}–{m[2]:5.1f}) {med(name, 'cpu'):7.1f} "
              f"{f[1]:6.1f} ({f[0]:5.1f}–{f[2]:5.1f}) {med(name, 'cpu_frame'):7.1f} "
              f"{med(name, 'hwm'):10.1f} {med(name, 'anon'):12.2f} {closed:>3}/{len(results[name])}")
    print("\nAgainst the floor of this run (targets: map ≤ 1.05×, first frame ≤ 1.10×, anonymous memory ≤ floor + 2 MiB)")
    for name in names[1:]:
        ratios = {k: med(name, k) / med("floor", k) for k in ("ms", "cpu", "frame", "cpu_frame")}
        delta = med(name, "anon") - med("floor", "anon")
        print(f"{name:<8} map {ratios['ms']:.2f}× (CPU {ratios['cpu']:.2f}×) "
              f"{'met' if ratios['ms'] <= 1.05 else 'MISSED'}; "
              f"first frame {ratios['frame']:.2f}× (CPU {ratios['cpu_frame']:.2f}×) "
              f"{'met' if ratios['frame'] <= 1.10 else 'MISSED'}; "
              f"RssAnon {delta:+.2f} MiB {'met' if delta <= 2 else 'MISSED'}; "
              f"VmHWM {med(name, 'hwm') - med('floor', 'hwm'):+.2f} MiB")
    # A slow spell of the machine slows every program of a round alike: each run against the floor's
    # run of the same round is steadier than the ratio of the medians on a machine shared with others.
    print("\nPaired by round (each run against the floor's run of its round): median (q1–q3)")
    for name in names[1:]:
        line = []
        for key, label in (("ms", "map"), ("frame", "first frame"), ("cpu_frame", "CPU to first frame")):
            pairs = [r[key] / f[key] for r, f in zip(results[name], results["floor"])]
            q = statistics.quantiles(pairs, n=4) if len(pairs) > 1 else [pairs[0]] * 3
            line.append(f"{label} {q[1]:.2f}× ({q[0]:.2f}–{q[2]:.2f})")
        print(f"{name:<8} " + "; ".join(line))
    if args.callgrind:
        print(f"\nInstructions to the first frame (callgrind, {args.callgrind} starts each; min–max)"
              " (target: first frame ≤ 1.08× the floor's)")
        floor_ir = statistics.median(counts["floor"])
        for name in names:
            c = counts[name]
            ratio = statistics.median(c) / floor_ir
            verdict = "" if name == "floor" else f" {ratio:.3f}× {'met' if ratio <= 1.08 else 'MISSED'}"
            print(f"{name:<8} {min(c) / 1e6:8.2f}–{max(c) / 1e6:.2f} M Ir{verdict}")


if __name__ == "__main__":
    main()
