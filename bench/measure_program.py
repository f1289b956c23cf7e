#!/usr/bin/env python3
"""Whole-program figures of the browser next to the minimal reference browser (one GTK window, one
WebKitWebView), measured in the same run so that the results are ratios.

    xvfb-run -a -s '-screen 0 1280x1024x24' python3 bench/measure_program.py [build-dir]

Start-up: from launch to the first document of web view 0 (the browser also reports the time from
its window's load, and the moment its splash closes: the time from there to the first page is what
the person waits for after the splash), median of several runs. Memory: PSS of the whole process tree (UI, web and
network processes) with one small page shown, after the ten slots have had their first activation.
"""
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(os.environ.get("KST_BENCH_RUNS", "5"))
PAGE = b"<!doctype html><title>Pagina</title><body><h1>Hola</h1><p>Una pagina pequena.</p></body>"


def serve():
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)

        def log_message(self, *a):
            pass

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{httpd.server_address[1]}/pagina.html"


def fresh_env(root):
    env = dict(os.environ)
    home = os.path.join(root, "home")
    os.makedirs(home, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               KST_REPORT_LOAD="1", NO_AT_BRIDGE="1")
    return env


def launch(kind, url, root):
    if kind == "kestrun":
        appdir = os.path.join(root, "app")
        os.makedirs(appdir, exist_ok=True)
        exe = os.path.join(appdir, "kestrun")
        shutil.copy2(os.path.join(BUILD, "kestrun"), exe)
        cmd = [exe, url]
    else:
        cmd = [os.path.join(BUILD, "bench", "minimal_browser"), "--report-load", url]
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=fresh_env(root), stdout=subprocess.PIPE, stderr=subprocess.PIPE if os.environ.get("KST_BENCH_DEBUG") else subprocess.DEVNULL, text=True)
    return proc, start


def wait_loaded(proc, start, timeout=60):
    """Launch to the first page, the program's own load to first page, and splash closing to first
    page (None for a program without a splash)."""
    deadline = time.monotonic() + timeout
    splash_closed = None
    while time.monotonic() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        if line.startswith("SPLASH-CLOSED"):
            splash_closed = time.monotonic()
        if line.startswith("LOADED"):
            now = time.monotonic()
            after_splash = (now - splash_closed) * 1000.0 if splash_closed is not None else None
            return (now - start) * 1000.0, float(line.split()[1]), after_splash
    raise RuntimeError("no LOADED line" + (": " + proc.stderr.read()[-2000:] if proc.stderr else ""))


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, ValueError, IndexError):
            continue
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total / 1024.0


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()


ROOTS = []


def measure(kind, url):
    print(f"measuring {kind}...", file=sys.stderr, flush=True)
    starts, inner, after_splash, memory = [], [], [], []
    for i in range(RUNS):
        # Folders stay until the end: a desktop service started by one run may keep pointing into it.
        root = tempfile.mkdtemp(prefix="kst-bench-")
        ROOTS.append(root)
        proc, start = launch(kind, url, root)
        try:
            wall, own, after = wait_loaded(proc, start)
            starts.append(wall)
            inner.append(own)
            if after is not None:
                after_splash.append(after)
            if i == 0:
                time.sleep(4)  # first activation of the other slots, caches settled
                memory.append(pss_mib(proc.pid))
        finally:
            stop(proc)
    splash = statistics.median(after_splash) if after_splash else None
    return statistics.median(starts), statistics.median(inner), splash, memory[0]


def main():
    url = serve()
    try:
        ref_start, ref_inner, _, ref_mem = measure("minimal", url)
        k_start, k_inner, k_splash, k_mem = measure("kestrun", url)
    finally:
        for root in ROOTS:
            shutil.rmtree(root, ignore_errors=True)
    print(f"start-up, launch to first page (median of {RUNS}): kestrun {k_start:.0f} ms, "
          f"reference {ref_start:.0f} ms, ratio {k_start / ref_start:.2f}")
    print(f"start-up, window load to first page: kestrun {k_inner:.0f} ms "
          f"(reference launch to load-finished {ref_inner:.0f} ms), ratio {k_inner / ref_inner:.2f}")
    if k_splash is not None:
        print(f"start-up, splash closing to first page: kestrun {k_splash:.0f} ms "
              f"(reference launch to first page {ref_start:.0f} ms)")
    print(f"memory, PSS of the process tree with one small page: kestrun {k_mem:.0f} MiB, "
          f"reference {ref_mem:.0f} MiB, ratio {k_mem / ref_mem:.2f}")


if __name__ == "__main__":
    main()
