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
"""
import atexit
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import kst  # noqa: E402  (the journeys' own way to start and drive the program)

# The journeys' private session bus and accessibility bus, for as long as this script runs.
SESSION = kst.Session()
atexit.register(SESSION.close)

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
IDLE = float(os.environ.get("KST_IDLE_SECONDS", "20"))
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


def main():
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
