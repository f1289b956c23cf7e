#!/usr/bin/env python3
"""CPU time of the browser's user-interface process while it sits idle on a static page, with no
tool window open, with each tool window open alone, and with all of them open, in one run.

    xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 bench/measure_idle.py [build-dir]

Each case starts the program afresh (its own HOME and application folder), waits for the page and
the end of the splash, opens the tool windows through the accessibility bus as the end-to-end
journeys do, lets them settle, then reads the process's user + system time from /proc/PID/stat
before and after KST_IDLE_SECONDS (20 by default) of idling. An idle program uses no CPU: every case
should read as "none open" within noise. It also prints the CPU the process used from launch to the
first page, the splash's two seconds included.

    xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 bench/measure_idle.py --tree [build-dir]
        [--other PATH-TO-ANOTHER-KESTRUN] [--runs N]

--tree: the CPU ticks of the whole process tree (UI, web and network processes) over
KST_IDLE_SECONDS (60 by default) with one small page shown and no input, by process, for the
program, the reference program and, where installed, Epiphany, in the same run and under the same
environment (no accessibility bridge). --other measures a second build the same way.
"""
import atexit
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import kst  # noqa: E402  (the journeys' own way to start and drive the program)
import measure_program as program  # noqa: E402

# The journeys' private session bus and accessibility bus, for as long as this script runs.
SESSION = kst.Session()
atexit.register(SESSION.close)

TREE = "--tree" in sys.argv
# The first argument that is neither an option nor the value of one.
ARGS = [a for i, a in enumerate(sys.argv[1:], 1) if not a.startswith("--") and sys.argv[i - 1] not in ("--other", "--runs")]
BUILD = os.path.abspath(ARGS[0] if ARGS else "build")
IDLE = float(os.environ.get("KST_IDLE_SECONDS", "60" if TREE else "20"))
# After the tools open: the text cursor of a box that took the keyboard blinks for ten seconds,
# then rests; KST_IDLE_SETTLE=12 leaves it out of the measured time.
SETTLE = float(os.environ.get("KST_IDLE_SETTLE", "3"))
TICKS = os.sysconf("SC_CLK_TCK")

# Menu caption and the title of the window it opens.
TOOLS = [
    ("Código Fuente", "Código Fuente"),
    ("Objetos", "Objetos"),
    ("Eventos", None),
    ("Modificar Valores objetos", "Cambio de valor de una propiedad de un objeto"),
]
PAGE = ("<!doctype html><title>Quieta</title><body><h1>Una página quieta</h1>"
        + "".join(f"<p id=\"p{i}\">Párrafo {i} <a href=\"#{i}\">enlace</a></p>" for i in range(40))
        + "</body>")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / TICKS


def open_tool(app, caption, title):
    before = len(kst.frames_of(app))
    kst.run_menu(app, caption)
    if title:
        kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == title, what=f"window {title}",
                      max_depth=1)
    else:
        kst.wait_until(lambda: len(kst.frames_of(app)) > before, what=f"window of {caption}")


def measure(server, captions):
    root = tempfile.mkdtemp(prefix="kst-bench-")
    b = kst.Browser(os.path.join(BUILD, "kestrun"), root, [server.url("/quieta.html")])
    try:
        app = kst.app_for(b.proc.pid)
        frame = kst.main_frame(app)
        kst.wait_until(lambda: frame.name.endswith("-Quieta"), what="the page")
        startup = cpu_seconds(b.proc.pid)  # the splash's two seconds and the first page
        time.sleep(3)  # the splash is over, the first-activation work done
        for caption, title in TOOLS:
            if caption in captions:
                open_tool(app, caption, title)
        time.sleep(SETTLE)
        start = cpu_seconds(b.proc.pid)
        time.sleep(IDLE)
        return startup, cpu_seconds(b.proc.pid) - start
    finally:
        b.stop()
        shutil.rmtree(root, ignore_errors=True)


def tree_ticks(pid):
    """Ticks of user + system time of each process of the tree, with its name."""
    out = {}
    for p in program.descendants(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                head, rest = f.read().rsplit(")", 1)
            fields = rest.split()
            out[p] = (head.split("(", 1)[1], int(fields[11]) + int(fields[12]))
        except (OSError, IndexError, ValueError):
            continue
    return out


def idle_tree(cmd, env, server, results, name):
    """Starts cmd, waits for its page and a settling moment, then counts the ticks of the whole tree
    over IDLE seconds; returns the total and the ticks by process name."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not server.wait_for("/quieta.html", 60):
            raise RuntimeError(f"{cmd[0]} never asked for the page")
        time.sleep(8)  # the page drawn, the splash gone, the first-activation work done
        start = tree_ticks(proc.pid)
        time.sleep(IDLE)
        end = tree_ticks(proc.pid)
        by_name = {}
        for p, (comm, ticks) in end.items():
            by_name[comm] = by_name.get(comm, 0) + ticks - start.get(p, (comm, 0))[1]
        results.setdefault(name, []).append((sum(by_name.values()), by_name))
    except RuntimeError as e:  # one program that fails ends its own figure only
        print(f"  {name}: {e}", file=sys.stderr, flush=True)
    finally:
        program.stop(proc)
        server.requests.clear()


def main_tree():
    other = sys.argv[sys.argv.index("--other") + 1] if "--other" in sys.argv else None
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 1
    programs = [("kestrun", os.path.join(BUILD, "kestrun"))]
    if other:
        programs.append(("other", os.path.abspath(other)))
    epiphany = shutil.which("epiphany") or shutil.which("epiphany-browser")
    server = kst.Server({"/quieta.html": ("text/html; charset=utf-8", PAGE.encode())})
    url = server.url("/quieta.html")
    results = {}
    try:
        for run in range(runs):
            for name, exe in programs:
                root = tempfile.mkdtemp(prefix="kst-bench-")
                try:
                    appdir = os.path.join(root, "app")
                    os.makedirs(appdir)
                    shutil.copy2(exe, os.path.join(appdir, "kestrun"))
                    # The web-process extension beside the copy, as it is beside the built program.
                    extensions = os.path.join(os.path.dirname(os.path.abspath(exe)), "web-extensions")
                    if os.path.isdir(extensions):
                        os.symlink(extensions, os.path.join(appdir, "web-extensions"))
                    print(f"run {run + 1}: {name}...", file=sys.stderr, flush=True)
                    idle_tree([os.path.join(appdir, "kestrun"), url], program.fresh_env(root), server, results, name)
                finally:
                    shutil.rmtree(root, ignore_errors=True)
            others = [("reference", [os.path.join(BUILD, "bench", "minimal_browser"), url], {})]
            if epiphany:
                # Debian's Epiphany loses its web process in the engine's sandbox when run as root
                # (its extension's D-Bus connection); without the sandbox it shows the page.
                sandbox = {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"} if os.getuid() == 0 else {}
                others.append(("Epiphany", [epiphany, "--private-instance", url], sandbox))
            for name, cmd, extra in others:
                root = tempfile.mkdtemp(prefix="kst-bench-")
                try:
                    print(f"run {run + 1}: {name}...", file=sys.stderr, flush=True)
                    env = program.fresh_env(root)
                    env.update(extra)
                    idle_tree(cmd, env, server, results, name)
                finally:
                    shutil.rmtree(root, ignore_errors=True)
    finally:
        server.close()
    print(f"CPU ticks ({TICKS} a second) of the whole process tree over {IDLE:.0f} s, one page shown, no input:")
    for name, series in results.items():
        totals = [t for t, _ in series]
        parts = {}
        for _, by_name in series:
            for n, v in by_name.items():
                parts.setdefault(n, []).append(v)
        detail = "; ".join(f"{n} {statistics.median(v):.0f}" for n, v in sorted(parts.items()) if max(v) > 0)
        print(f"  {name:<10} {statistics.median(totals):5.0f} (runs {', '.join(str(t) for t in totals)})  [{detail}]")


def main():
    if TREE:
        main_tree()
        return
    server = kst.Server({"/quieta.html": ("text/html; charset=utf-8", PAGE.encode())})
    cases = [("ninguna abierta", [])] + [(c, [c]) for c, _ in TOOLS] + [("todas abiertas", [c for c, _ in TOOLS])]
    results = []
    try:
        for name, captions in cases:
            print(f"measuring {name}...", file=sys.stderr, flush=True)
            results.append((name, measure(server, captions)))
    finally:
        server.close()
    reference = results[0][1][1]
    startups = sorted(s for _, (s, _) in results)
    print(f"UI-process CPU from launch to the first page (splash included), median of {len(startups)}: "
          f"{startups[len(startups) // 2]:.2f} s")
    print(f"UI-process CPU over {IDLE:.0f} s idle on a static page:")
    for name, (_, seconds) in results:
        extra = "" if name == results[0][0] else f"  ({seconds - reference:+.2f} s against none open)"
        print(f"  {name:<28} {seconds:6.2f} s{extra}")


if __name__ == "__main__":
    main()
