"""Navigation as a person does it: typing into the address bar, the feedback while pages load, the
history that completes addresses after a restart."""
import os
import re

import kst


def url_entry(frame):
    combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", what="address bar",
                                  max_depth=kst.CONTROLS_DEPTH)
    return kst.wait_find(combo, lambda n: kst.role(n) == "text", what="address entry")


def type_address(b, frame, text):
    wid = kst.x_window(b.proc.pid)
    kst.click_node(url_entry(frame))
    kst.select_all_text(wid)
    kst.type_text(wid, text)
    kst.key(wid, "Return")


def test_typed_address_loads_with_captions_time_and_progress(kestrun, serve):
    server = serve({"/uno.html": kst.html("Título uno")})
    b = kestrun(["about:blank"])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    type_address(b, frame, server.url("/uno.html"))
    assert server.wait_for("/uno.html"), "the typed address was never requested"
    b.wait_caption("Título uno")
    assert kst.tab_names(frame) == ["Título uno"], kst.tab_names(frame)
    times = [kst.text_of(n) for n in kst.find_all(frame, lambda n: kst.role(n) == "text")]
    assert any(re.fullmatch(r"Tiempo: \d+''", t) for t in times), times
    bar = kst.find_all(frame, lambda n: kst.role(n) == "progress bar")[0]
    kst.wait_until(lambda: bar.queryValue().currentValue >= 0.999, what="progress at 100 %")
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/uno.html"), what="address bar")


def test_page_completing_in_another_tab_changes_neither_caption_nor_selection(kestrun, serve):
    server = serve({"/lenta.html": kst.html("Lenta"), "/uno.html": kst.html("Uno")})
    server.delays["/lenta.html"] = 2.0
    b = kestrun([server.url("/uno.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Uno")
    wid = kst.x_window(b.proc.pid)
    kst.key(wid, "ctrl+n")
    b.wait_tabs(2)
    type_address(b, frame, server.url("/lenta.html"))
    kst.wait_until(lambda: any(r.startswith("/lenta.html") for r in server.requests), what="slow request")
    tabs = kst.page_tabs(frame)
    kst.click_node(tabs[0])
    kst.wait_until(lambda: kst.selected_tab(frame) == 1, what="tab 1 selected")
    # The page behind names its own tab; the window goes on naming the page on screen.
    kst.wait_until(lambda: kst.tab_names(frame) == ["Uno", "Lenta"], timeout=15, what="caption of tab 2")
    assert frame.name == "Kestrun Browser 3.1-Uno", frame.name
    assert kst.selected_tab(frame) == 1
    assert kst.address_text(frame) == server.url("/uno.html"), kst.address_text(frame)


def test_visited_address_completes_after_restart_and_corrupt_history_is_set_aside(kestrun, serve):
    server = serve({"/recordada.html": kst.html("Recordada")})
    b = kestrun([server.url("/recordada.html")])
    root = b.root
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Recordada")
    kst.press_keys("Kestrun Browser", "ctrl+s", pid=b.proc.pid)
    assert b.wait_exit(20) == 0

    b = kestrun(["about:blank"], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    wid = kst.x_window(b.proc.pid)
    kst.click_node(url_entry(frame))
    kst.select_all_text(wid)
    kst.type_text(wid, server.url("/rec"))
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/recordada.html"), what="completion")
    b.stop()

    history = os.path.join(root, "home", ".local/share", "kestrun", "history.sqlite")
    assert os.path.exists(history), "no history file"
    for extra in ("-wal", "-shm"):
        if os.path.exists(history + extra):
            os.remove(history + extra)
    with open(history, "wb") as f:
        f.write(os.urandom(64 * 1024))
    b = kestrun([server.url("/recordada.html")], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Recordada")
    folder = os.path.dirname(history)
    aside = [n for n in os.listdir(folder) if n.startswith("history.sqlite") and n not in (
        "history.sqlite", "history.sqlite-wal", "history.sqlite-shm")]
    assert aside, f"the corrupt file was not kept aside: {os.listdir(folder)}"
    b.stop()

