#!/usr/bin/env python3
"""Memory while one tab loads 200 real pages one after another, next to the reference program
loading the same 200 addresses in its one view, in the same run. Neither uses the accessibility bus.

    xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 bench/measure_pages.py [build-dir] [--pages N]

The pages are Debian's documentation (see bench/README.md for the packages), served over loopback.
Each page goes on to the next address by itself after a fixed time on screen (a timer the server
adds at the start of each page), so both programs see the same sequence without any input.
Readings: PSS of the whole process tree and of the web processes after every 25 pages.
"""
import argparse
import glob
import http.server
import mimetypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_program as program  # noqa: E402

TREES = {
    "py": "/usr/share/doc/python3-doc/html",
    "java": "/usr/share/doc/libcommons-lang3-java/api",
    "cpp": "/usr/share/cppreference/doc/html",
    "bash": "/usr/share/doc/bash-doc",
}
PATTERNS = {
    "py": ["library/*.html", "reference/*.html", "tutorial/*.html"],
    "java": ["org/apache/commons/lang3/*.html", "org/apache/commons/lang3/*/*.html"],
    "cpp": ["en/cpp/*/*.html", "en/cpp/*.html"],
    "bash": ["*.html"],
}
DWELL_MS = 1500  # each page's time on screen, from the start of its parsing
EVERY = 25


def addresses(count):
    lists = {}
    for key, root in TREES.items():
        files = []
        for pattern in PATTERNS[key]:
            files += sorted(glob.glob(os.path.join(root, pattern)))
        if not files:
            sys.exit(f"no pages under {root}: install the packages listed in bench/README.md")
        lists[key] = [f"/{key}/" + os.path.relpath(f, root) for f in files]
    out, i = [], 0
    while len(out) < count:
        for key in ("py", "java", "cpp", "bash"):
            pages = lists[key]
            if key == "bash" and i >= len(pages):
                continue
            out.append(pages[i % len(pages)])
            if len(out) == count:
                break
        i += 1
    return out


class Chain:
    """Serves the trees; each page of the list gets a script that loads the next one."""

    def __init__(self, paths):
        self.paths = paths
        self.served = 0  # pages of the list served so far
        chain = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path, _, query = self.path.partition("?")
                key, _, rest = path.lstrip("/").partition("/")
                root = TREES.get(key)
                file = os.path.realpath(os.path.join(root, rest)) if root else ""
                # The packages link some files to shared copies elsewhere under /usr/share.
                if not root or not file.startswith("/usr/share/") or not os.path.isfile(file):
                    self.send_error(404)
                    return
                with open(file, "rb") as f:
                    body = f.read()
                ctype = mimetypes.guess_type(file)[0] or "application/octet-stream"
                if query.startswith("n="):
                    n = int(query[2:])
                    chain.served = max(chain.served, n + 1)
                    if os.environ.get("KST_BENCH_DEBUG"):
                        print(f"    page {n}: {path}", file=sys.stderr, flush=True)
                    if n + 1 < len(chain.paths):
                        nxt = f"{chain.paths[n + 1]}?n={n + 1}"
                        timer = (f"<script>setTimeout(function () {{ location.href = '{nxt}'; }}, {DWELL_MS});"
                                 f"</script>").encode()
                        # Early in the page, so that nothing the page does can hold the chain up.
                        head = re.search(rb"<head[^>]*>", body, re.I) or re.search(rb"<html[^>]*>", body, re.I)
                        at = head.end() if head else 0
                        body = body[:at] + timer + body[at:]
                    ctype = "text/html; charset=utf-8"
                self.send_response(200)
                self.send_header("Content-Type", ctype)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *a):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def first(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}{self.paths[0]}?n=0"


def web_pss(pid):
    total = 0.0
    for p in program.descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                if not f.read().startswith("WebKitWebProces"):
                    continue
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) / 1024.0
        except OSError:
            continue
    return total


def run(kind, build, paths):
    chain = Chain(paths)
    root = tempfile.mkdtemp(prefix="kst-bench-")
    env = program.fresh_env(root)
    env.pop("GTK_MODULES", None)
    env["NO_AT_BRIDGE"] = "1"
    if kind == "kestrun":
        appdir = os.path.join(root, "app")
        os.makedirs(appdir)
        exe = os.path.join(appdir, "kestrun")
        shutil.copy2(os.path.join(build, "kestrun"), exe)
        cmd = [exe, chain.first()]
    else:
        cmd = [os.path.join(build, "bench", "minimal_browser"), chain.first()]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    readings = []
    try:
        mark, deadline = EVERY, time.monotonic() + 60 + 10 * len(paths)
        while mark <= len(paths) and time.monotonic() < deadline:
            if chain.served >= mark:
                if mark == len(paths):
                    time.sleep(DWELL_MS / 1000 + 2)  # the last page settles
                readings.append((mark, program.pss_mib(proc.pid), web_pss(proc.pid)))
                print(f"  {kind} {mark}: {readings[-1][1]:.0f} MiB, web {readings[-1][2]:.0f}", file=sys.stderr,
                      flush=True)
                mark += EVERY
            time.sleep(0.05)
    finally:
        program.stop(proc)
        chain.httpd.shutdown()
        shutil.rmtree(root, ignore_errors=True)
    return readings


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--only", choices=["kestrun", "reference"], help="measure one program alone")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    paths = addresses(max(args.pages, EVERY))
    ref = run("reference", build, paths) if args.only != "kestrun" else []
    own = run("kestrun", build, paths) if args.only != "reference" else []
    print("pages  kestrun total/web (MiB)  reference total/web (MiB)  ratio of web")
    for (n, t, w), (_, rt, rw) in zip(own, ref):
        print(f"{n:5d}  {t:7.0f} / {w:5.0f}          {rt:7.0f} / {rw:5.0f}            {w / rw:.2f}")


if __name__ == "__main__":
    main()
