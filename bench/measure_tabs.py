#!/usr/bin/env python3
"""Memory as tabs open and close, driven through the window as a person would (accessibility bus
and keys). Next to it, in the same run, the reference program showing the same ten pages in ten
independent views of one window (one shown, nine hidden).

    xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 bench/measure_tabs.py [build-dir] [--runs N]
        [--cycles N] [--other PATH-TO-ANOTHER-KESTRUN] [--sites one|many|both] [--ends end|tab2|both]

Per run and per way of closing (from the end, from tab 2): the whole program's PSS (UI, web and
network processes, pages mapped once) with one tab, with ten tabs of ten different small pages, and
after each of the cycles that open nine more tabs and close nine of the ten again; the UI process's
own PSS beside each. --other measures a second build (for example the one before a change) the same
way in the same run. --sites: the ten pages from one site (one loopback server), from ten sites (a
server on each of 127.0.0.1 to 127.0.0.10: the engine tells sites apart by host, not by port), or
both in turn.
"""
import argparse
import atexit
import http.server
import threading
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import kst  # noqa: E402  (the journeys' helpers: process, accessibility, keys)
import measure_program as program  # noqa: E402

SETTLE = 3  # seconds for pages and caches to settle before a reading

PAGES = {f"/p{i}.html": kst.html(f"P{i}", f"<h1>Pagina {i}</h1><p>" + f"Texto de la pagina {i}. " * 20 + "</p>")
         for i in range(1, 11)}


class Sites:
    """The ten pages each from a site of its own: page N from a server on 127.0.0.N."""

    def __init__(self, pages):
        self.servers = {}
        for i in range(1, 11):
            body = pages[f"/p{i}.html"]

            class Handler(http.server.BaseHTTPRequestHandler):
                page = body

                def do_GET(self):
                    ctype, data = self.page
                    self.send_response(200)
                    self.send_header("Content-Type", ctype)
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)

                def log_message(self, *args):
                    pass

            httpd = http.server.ThreadingHTTPServer((f"127.0.0.{i}", 0), Handler)
            threading.Thread(target=httpd.serve_forever, daemon=True).start()
            self.servers[i] = httpd

    def url(self, path):
        i = int(path[2:].split(".")[0])
        return f"http://127.0.0.{i}:{self.servers[i].server_address[1]}{path}"

    def close(self):
        for httpd in self.servers.values():
            httpd.shutdown()


def serve(sites):
    return Sites(PAGES) if sites == "many" else kst.Server(PAGES)


def own_pss(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def reading(pid):
    time.sleep(SETTLE)
    return program.pss_mib(pid), own_pss(pid)


def breakdown(pid):
    """PSS of each process of the tree, by name, on standard error."""
    parts = {}
    for p in program.descendants(pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        parts.setdefault(name, []).append(own_pss(p))
    print("    " + "; ".join(f"{n} x{len(v)}: {sum(v):.0f}" for n, v in sorted(parts.items())), file=sys.stderr)


class Window:
    """The browser's main window as the accessibility bus shows it."""

    def __init__(self, exe, server):
        self.server = server
        self.root = tempfile.mkdtemp(prefix="kst-bench-")
        self.b = kst.Browser(exe, self.root, [server.url("/p1.html")])
        self.frame = kst.main_frame(kst.app_for(self.b.proc.pid))
        self.wid = kst.x_window(self.b.proc.pid)
        kst.wait_until(lambda: self.frame.name == "Kestrun Browser 3.1-P1", what="first page")
        combo = kst.wait_find(self.frame, lambda n: kst.role(n) == "combo box", max_depth=kst.CONTROLS_DEPTH)
        self.entry = kst.wait_find(combo, lambda n: kst.role(n) == "text")

    def open_tabs(self):
        """Opens tabs 2 to 10, each typing the address of its own page."""
        for i in range(len(kst.tab_names(self.frame)) + 1, 11):
            kst.key(self.wid, "ctrl+n")
            kst.wait_until(lambda: len(kst.tab_names(self.frame)) == i, what=f"tab {i}")
            kst.click_node(self.entry)
            kst.select_all_text(self.wid)
            kst.type_text(self.wid, self.server.url(f"/p{i}.html"))
            kst.key(self.wid, "Return")
            kst.wait_until(lambda: self.frame.name == f"Kestrun Browser 3.1-P{i}", what=f"page {i}")

    def close_tabs(self, where):
        """Closes tabs until one is left, each time the last tab or tab 2."""
        for n in range(len(kst.tab_names(self.frame)), 1, -1):
            position = n if where == "end" else 2
            kst.click_node(kst.page_tabs(self.frame)[position - 1])
            kst.wait_until(lambda: kst.selected_tab(self.frame) == position, what=f"tab {position} selected")
            kst.key(self.wid, "ctrl+F1")
            kst.wait_until(lambda: len(kst.tab_names(self.frame)) == n - 1, what=f"{n - 1} tabs")

    def close(self):
        self.b.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def kestrun(exe, where, cycles, sites):
    server = serve(sites)
    w = Window(exe, server)
    try:
        one = reading(w.b.proc.pid)
        ten, after = None, []
        for c in range(cycles):
            w.open_tabs()
            if ten is None:
                ten = reading(w.b.proc.pid)
                print(f"  one tab {one[0]:.0f} MiB, ten tabs {ten[0]:.0f} MiB:", file=sys.stderr)
                breakdown(w.b.proc.pid)
            w.close_tabs(where)
            after.append(reading(w.b.proc.pid))
            print(f"  {where} cycle {c + 1}: {after[-1][0]:.0f} MiB (UI {after[-1][1]:.0f})", file=sys.stderr, flush=True)
        return one, ten, after
    finally:
        w.close()
        server.close()


def reference(build, accessible, sites="one"):
    """The reference program; `accessible`: with the accessibility bridge on, as the browser is
    while it is driven over the accessibility bus."""
    server = serve(sites)
    root = tempfile.mkdtemp(prefix="kst-bench-")
    try:
        exe = os.path.join(build, "bench", "minimal_browser")
        urls = [server.url(f"/p{i}.html") for i in range(1, 11)]
        env = program.fresh_env(root)
        if accessible:
            env.update(NO_AT_BRIDGE="0", GTK_MODULES="gail:atk-bridge")
        proc = subprocess.Popen([exe, "--report-load", "--views", *urls], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            program.wait_loaded(proc, time.monotonic())
            result = reading(proc.pid)
            breakdown(proc.pid)
            return result
        finally:
            program.stop(proc)
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)


def spread(values):
    return f"{statistics.median(values):.0f} MiB (runs {', '.join(f'{v:.0f}' for v in values)})"


def main():
    atexit.register(kst.Session().close)  # the journeys' private session and accessibility bus
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--cycles", type=int, default=8)
    parser.add_argument("--other", help="another kestrun executable, measured the same way")
    parser.add_argument("--sites", choices=("one", "many", "both"), default="both")
    parser.add_argument("--ends", choices=("end", "tab2", "both"), default="both")
    args = parser.parse_args()
    kinds = ("one", "many") if args.sites == "both" else (args.sites,)
    ends = ("end", "tab2") if args.ends == "both" else (args.ends,)
    build = os.path.abspath(args.build)
    programs = [("kestrun", os.path.join(build, "kestrun"))]
    if args.other:
        programs.append(("other", os.path.abspath(args.other)))

    ref, ref_plain, results = [], [], {}
    for run in range(args.runs):
        ref.append(reference(build, True))
        ref_plain.append(reference(build, False))
        for name, exe in programs:
            for sites in kinds:
                for where in ends:
                    print(f"run {run + 1}: {name}, {sites} site(s), closing from {where}", file=sys.stderr, flush=True)
                    try:
                        results.setdefault((name, sites, where), []).append(kestrun(exe, where, args.cycles, sites))
                    except AssertionError as e:  # a program that stops answering ends its own series only
                        print(f"  {name} gave up: {e}", file=sys.stderr, flush=True)

    ref_total = [r[0] for r in ref]
    print(f"reference, ten independent views in one window (one shown), accessibility bridge on as for the "
          f"browser: {spread(ref_total)}; without it {spread([r[0] for r in ref_plain])}")
    for (name, _), sites in ((p, k) for p in programs for k in kinds):
        runs = sum((results.get((name, sites, where), []) for where in ends), [])
        if not runs:
            print(f"{name}, {sites} site(s): no complete series")
            continue
        one = [r[0][0] for r in runs]
        ten = [r[1][0] for r in runs]
        per_tab = [(t - o) / 9 for o, t in zip(one, ten)]
        print(f"{name}, pages of {sites} site(s): one tab {spread(one)}; ten tabs {spread(ten)}, "
              f"ratio to the reference {statistics.median(ten) / statistics.median(ref_total):.2f}; "
              f"each extra tab {statistics.median(per_tab):.0f} MiB")
        for where in ends:
            for r in results.get((name, sites, where), []):
                base = r[0][0]
                cycle = ", ".join(f"{a[0]:.0f}" for a in r[2])
                ui = ", ".join(f"{a[1]:.0f}" for a in r[2])
                worst = max(a[0] for a in r[2]) / base
                print(f"  closing nine from {where}: one tab {base:.0f} MiB (UI {r[0][1]:.0f}); after each cycle "
                      f"{cycle} MiB (UI {ui}); worst {worst:.2f} x the one-tab figure")


if __name__ == "__main__":
    main()
