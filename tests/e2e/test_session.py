"""The open tabs survive a run that did not end by the program's exit: killed with four tabs, the
next start brings them back with the same one selected; a damaged session file is set aside."""
import os
import signal

import kst

PAGES = ("Uno", "Dos", "Tres", "Cuatro")


def url_entry(frame):
    combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", what="address bar",
                          max_depth=kst.CONTROLS_DEPTH)
    return kst.wait_find(combo, lambda n: kst.role(n) == "text", what="address entry")


def session_file(root):
    return os.path.join(root, "home", ".local/state", "kestrun", "sesion")


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def showing(n):
    return n.getState().contains(kst.atspi().STATE_SHOWING)


def session_notice(frame):
    """The bar over the page that says the tabs came back, while it shows."""
    found = kst.find_all(frame, lambda n: kst.role(n) == "label" and showing(n)
                         and n.name.startswith("La sesión anterior no terminó con normalidad"))
    return found[0] if found else None


def test_killed_with_four_tabs_the_next_start_brings_them_back(kestrun, new_root, serve):
    server = serve({f"/{p.lower()}.html": kst.html(p) for p in PAGES})
    root = new_root()
    b = kestrun([server.url("/uno.html")], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Uno")
    wid = kst.x_window(b.proc.pid)
    for n, page in enumerate(PAGES[1:], start=2):
        kst.key(wid, "ctrl+n")
        b.wait_tabs(n)
        kst.click_node(url_entry(frame))
        kst.select_all_text(wid)
        kst.type_text(wid, server.url(f"/{page.lower()}.html"))
        kst.key(wid, "Return")
        kst.wait_until(lambda: frame.name == f"Kestrun Browser 3.1-{page}", what=f"page {page}")
    kst.click_node(kst.page_tabs(frame)[2])
    kst.wait_until(lambda: kst.selected_tab(frame) == 3, what="tab 3 selected")
    kst.wait_until(lambda: "selected 2\n" in read(session_file(root)) and all(
        server.url(f"/{p.lower()}.html") in read(session_file(root)) for p in PAGES), what="session saved")
    b.proc.send_signal(signal.SIGKILL)
    b.proc.wait(10)

    b = kestrun([server.url("/uno.html")], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    try:
        kst.wait_until(lambda: kst.tab_names(frame) == list(PAGES), timeout=30, what="the four tabs back")
    except AssertionError:
        raise AssertionError(f"tabs {kst.tab_names(frame)}; session {read(session_file(root))!r}")
    kst.wait_until(lambda: kst.selected_tab(frame) == 3, what="tab 3 selected again")
    # Every reopened page has loaded and put its own status over the words: the bar still says it.
    kst.wait_until(lambda: kst.status_shows(frame, "Listo"), what="the pages' own status")
    notice = session_notice(frame)
    assert notice is not None, "the notice went with the pages' status"
    bar = notice.parent
    while kst.role(bar) not in ("info bar", "alert", "notification") and bar.parent is not None:
        bar = bar.parent
    close = kst.wait_find(bar, lambda n: kst.role(n) == "push button" and n.name == "Cerrar", what="Cerrar")
    close.queryAction().doAction(0)
    kst.wait_until(lambda: session_notice(frame) is None, what="the notice closed")

    # The program's own exit: the next start is as usual, and the menu brings the tabs back.
    kst.press_keys("Kestrun Browser", "ctrl+s", pid=b.proc.pid)
    assert b.wait_exit(20) == 0
    b = kestrun([server.url("/uno.html")], root=root)
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Uno")
    assert kst.tab_names(frame) == ["Uno"], kst.tab_names(frame)
    kst.run_menu(app, "Restaurar sesión anterior")
    kst.wait_until(lambda: kst.tab_names(frame) == list(PAGES), timeout=30, what="tabs from the menu")


def test_a_damaged_session_file_is_set_aside_and_the_start_goes_on(kestrun, new_root, serve):
    server = serve({"/uno.html": kst.html("Uno")})
    root = new_root()
    folder = os.path.dirname(session_file(root))
    os.makedirs(folder)
    with open(session_file(root), "w", encoding="utf-8") as f:
        f.write("kestrun-session 1\nselected 1\ntab " + server.url("/uno.html") + "\ntab http://dos")
    open(os.path.join(folder, "en-marcha"), "w").close()  # as a killed run leaves it
    b = kestrun([server.url("/uno.html")], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Uno")
    assert os.path.exists(session_file(root) + ".danado"), os.listdir(folder)
    kst.wait_until(lambda: "tab " + server.url("/uno.html") in read(session_file(root)), what="new session")
    assert kst.tab_names(frame) == ["Uno"], kst.tab_names(frame)

