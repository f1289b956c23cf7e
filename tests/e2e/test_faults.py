"""Faults a new user met: exiting with a middle tab selected, accented letters typed with dead keys
on a Spanish keyboard, an address typed the moment a new tab appears, a blank start page."""
import os
import sqlite3
import subprocess

import pytest

import kst


def url_entry(frame):
    combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", what="address bar",
                          max_depth=kst.CONTROLS_DEPTH)
    return kst.wait_find(combo, lambda n: kst.role(n) == "text", what="address entry")


def visits(root):
    path = os.path.join(root, "home", ".local/share", "kestrun", "history.sqlite")
    con = sqlite3.connect(path)
    try:
        return [r[0] for r in con.execute("SELECT source_name FROM url_cache")]
    finally:
        con.close()


def exit_by(how, frame, b):
    if how == "ctrl+s":
        kst.press_keys("Kestrun Browser", "ctrl+s", pid=b.proc.pid)
    elif how == "button":
        button = kst.wait_find(frame, lambda n: kst.role(n) == "push button" and n.name == "Salir",
                               what="Salir button", max_depth=kst.CONTROLS_DEPTH)
        button.queryAction().doAction(0)
    else:  # the menu item
        item = kst.wait_find(frame, lambda n: kst.role(n) == "menu item" and n.name == "Salir", what="Salir item")
        item.queryAction().doAction(0)


@pytest.mark.parametrize("how", ["ctrl+s", "button", "menu"])
def test_exit_with_a_middle_tab_selected(kestrun, serve, how):
    server = serve({"/uno.html": kst.html("Uno"), "/dos.html": kst.html("Dos")})
    b = kestrun([server.url("/uno.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Uno")
    wid = kst.x_window(b.proc.pid)
    kst.key(wid, "ctrl+n")
    kst.key(wid, "ctrl+n")
    kst.wait_until(lambda: len(kst.tab_names(frame)) == 3, what="three tabs")
    kst.click_node(kst.page_tabs(frame)[1])
    kst.wait_until(lambda: kst.selected_tab(frame) == 2, what="tab 2 selected")
    kst.click_node(url_entry(frame))
    kst.select_all_text(wid)
    kst.type_text(wid, server.url("/dos.html"))
    kst.key(wid, "Return")
    b.wait_caption("Dos")
    exit_by(how, frame, b)
    status = b.wait_exit(20)
    assert status == 0, f"{how}: exit status {status}"
    assert any(v.endswith("@" + server.url("/dos.html")) for v in visits(b.root)), \
        f"{how}: last visit not in the history"


def test_dead_keys_on_a_spanish_keyboard(kestrun, serve, spanish_keyboard):
    server = serve({"/canción.html": kst.html("Canción")})
    b = kestrun(["about:blank"])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    wid = kst.x_window(b.proc.pid)
    kst.click_node(url_entry(frame))
    kst.select_all_text(wid)
    kst.type_text(wid, "canci")
    kst.key(wid, "dead_acute")
    kst.key(wid, "o")
    kst.type_text(wid, "n")
    kst.wait_until(lambda: kst.address_text(frame) == "canción", what="accented address text")
    # Compose, with the search box too: the same letters through the same input method.
    search = kst.labelled_text(frame, lambda t: t == "")
    assert search is not None
    kst.click_node(search)
    kst.type_text(wid, "ni")
    kst.key(wid, "dead_tilde")
    kst.key(wid, "n")
    kst.type_text(wid, "o")
    kst.wait_until(lambda: any(kst.text_of(n) == "niño" for n in kst.find_all(frame, lambda n: kst.role(n) == "text")),
                   what="accented search text")


def test_address_typed_as_soon_as_a_new_tab_appears(kestrun, serve):
    server = serve({f"/rapida{i}.html": kst.html("Rápida") for i in range(1, 6)})
    b = kestrun(["about:blank"])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    wid = kst.x_window(b.proc.pid)
    for attempt in range(1, 6):
        kst.key(wid, "ctrl+n")
        b.wait_tabs(attempt + 1)
        kst.click_node(url_entry(frame))
        kst.select_all_text(wid)
        address = server.url(f"/rapida{attempt}.html")
        subprocess.run(["xdotool", "type", "--delay", "5", address], check=True)
        kst.key(wid, "Return")
        assert server.wait_for(f"/rapida{attempt}.html", timeout=10), f"attempt {attempt}: never requested"


def test_blank_start_page_starts_without_messages(kestrun):
    b = kestrun([], settings=kst.settings_slot("PagInicio", "") + kst.settings_slot("Popups", "0"))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    kst.wait_until(lambda: kst.address_text(frame) == "about:blank", what="about:blank in the address bar")
    # The window shows once the start-up's load has returned, after any message it had to give.
    kst.wait_until(lambda: frame.getState().contains(kst.atspi().STATE_SHOWING), what="the window shown")
    dialogs = kst.find_all(app, lambda n: kst.role(n) in ("alert", "dialog"), max_depth=2)
    assert not dialogs, [d.name for d in dialogs]
    assert not os.path.exists(b.file("Errores.Log")) or os.path.getsize(b.file("Errores.Log")) == 0

