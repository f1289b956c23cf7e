#!/usr/bin/env python3
"""Ten tabs: opening ten tabs with a small page each, then closing them all from tab 2, driven
through the window as a person would; the whole program's PSS at ten tabs. Next to it, in the same
run, the reference browser showing the same page in ten windows of one view each.

    xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 bench/measure_tabs.py [build-dir]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import kst  # noqa: E402  (the journeys' helpers: process, accessibility, keys)
import measure_program as program  # noqa: E402

kst.ensure_session()
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")


def kestrun():
    pages = {f"/p{i}.html": kst.html(f"P{i}", f"<h1>Pagina {i}</h1>") for i in range(1, 11)}
    server = kst.Server(pages)
    b = kst.Browser(os.path.join(BUILD, "kestrun"), [server.url("/p1.html")])
    try:
        frame = kst.main_frame(kst.app_for(b.proc.pid))
        wid = kst.x_window(b.proc.pid)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-P1", what="first page")
        combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", max_depth=kst.CONTROLS_DEPTH)
        entry = kst.wait_find(combo, lambda n: kst.role(n) == "text")
        start = time.monotonic()
        for i in range(2, 11):
            kst.key(wid, "ctrl+n")
            kst.wait_until(lambda: len(kst.tab_names(frame)) == i, what=f"tab {i}")
            kst.click_node(entry)
            kst.select_all_text(wid)
            kst.type_text(wid, server.url(f"/p{i}.html"))
            kst.key(wid, "Return")
            kst.wait_until(lambda: frame.name == f"Kestrun Browser 3.1-P{i}", what=f"page {i}")
        opened = time.monotonic() - start
        time.sleep(2)
        pss = program.pss_mib(b.proc.pid)
        start = time.monotonic()
        for n in range(10, 1, -1):
            tabs = kst.page_tabs(frame)
            kst.click_node(tabs[1])
            kst.wait_until(lambda: kst.selected_tab(frame) == 2, what="tab 2 selected")
            kst.key(wid, "ctrl+F1")
            kst.wait_until(lambda: len(kst.tab_names(frame)) == n - 1, what=f"{n - 1} tabs")
        closed = time.monotonic() - start
        return opened, closed, pss
    finally:
        b.close()
        server.close()


def reference():
    server = kst.Server({"/p.html": kst.html("P", "<h1>Pagina</h1>")})
    root = tempfile.mkdtemp(prefix="kst-bench-")
    try:
        env = program.fresh_env(root)
        exe = os.path.join(BUILD, "bench", "minimal_browser")
        start = time.monotonic()
        subprocess.run([exe, "--exit-after-load", "--windows", "10", server.url("/p.html")], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        opened = time.monotonic() - start
        proc = subprocess.Popen([exe, "--windows", "10", "--report-load", server.url("/p.html")], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        program.wait_loaded(proc, time.monotonic())
        time.sleep(4)
        pss = program.pss_mib(proc.pid)
        program.stop(proc)
        return opened, pss
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    ref_opened, ref_pss = reference()
    opened, closed, pss = kestrun()
    print(f"ten tabs opened by hand (keys and typing included): {opened:.1f} s; closed from tab 2: {closed:.1f} s")
    print(f"reference, ten windows launched and loaded: {ref_opened:.1f} s")
    print(f"PSS at ten pages: kestrun {pss:.0f} MiB, reference (ten windows) {ref_pss:.0f} MiB, "
          f"ratio {pss / ref_pss:.2f}")
