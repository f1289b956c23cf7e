"""Start-up with the splash, the favorites tree and the history list as a person uses them."""
import os
import time

import kst


def favorites_dir(b):
    return os.path.join(b.home, ".local/share/kestrun/Favorites")


def showing(node):
    return node.getState().contains(kst.atspi().STATE_SHOWING)


def button(frame, name):
    return kst.wait_find(frame, lambda n: kst.role(n) == "push button" and n.name == name, what=f"button {name}",
                         max_depth=kst.CONTROLS_DEPTH + 2)


def cell(frame, pred, what):
    return kst.wait_find(frame, lambda n: kst.role(n) == "table cell" and pred(n.name) and showing(n), what=what)


def test_splash_for_two_seconds_then_the_window_with_the_start_page_requested(kestrun, serve):
    server = serve({"/inicio.html": kst.html("Inicio")})
    settings = kst.settings_slot("PagInicio", server.url("/inicio.html")) + kst.settings_slot("Popups", "0")
    start = time.time()
    b = kestrun([], settings=settings)
    app = kst.app_for(b.proc.pid)
    splash = kst.wait_find(app, lambda n: n.name == "Inicio" and showing(n), what="splash", max_depth=1)
    labels = [n.name for n in kst.find_all(splash, lambda n: kst.role(n) == "label")]
    assert "Versión 3.1.0" in labels and "Para GNU/Linux" in labels, labels
    frame = kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name.startswith("Kestrun Browser")
                          and showing(n), what="main window", max_depth=1)
    shown_after = time.time() - start
    # The load navigated web view 0 while the window was hidden: the address is there at first sight.
    first_address = kst.address_text(frame)
    assert shown_after >= 2.0, f"the main window showed {shown_after:.2f} s after the start"
    assert first_address == server.url("/inicio.html"), first_address
    assert server.wait_for("/inicio.html"), "the start page was never requested"
    assert not showing(splash), "the splash is still up"


def test_a_click_on_a_favorite_opens_it(kestrun, serve, new_root):
    server = serve({"/diario.html": kst.html("Diario")})
    # The tree is filled at start-up: the files are there before the program starts.
    root = new_root()
    folder = os.path.join(root, "home/.local/share/kestrun/Favorites")
    os.makedirs(os.path.join(folder, "Trabajo"))
    for name, path in (("Diario.url", "/diario.html"), ("Trabajo/Otro.url", "/otro.html")):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"[InternetShortcut]\r\nURL=" + server.url(path).encode() + b"\r\n")
    b = kestrun(["about:blank"], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    button(frame, "Favoritos").queryAction().doAction(0)
    leaf = cell(frame, lambda name: name == "Diario", "the leaf Diario")
    cell(frame, lambda name: name == "Trabajo", "the folder Trabajo")
    assert not server.requests, f"a favorite opened by itself: {server.requests}"
    kst.click_node(leaf)
    assert server.wait_for("/diario.html"), "the favorite was not opened"
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/diario.html"), what="address of the favorite")
    assert [r.split("?")[0] for r in server.requests] == ["/diario.html"], server.requests


def test_the_history_pane_lists_a_visited_page_and_a_double_click_opens_it(kestrun, serve):
    server = serve({"/visitada.html": kst.html("Visitada")})
    b = kestrun([server.url("/visitada.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    assert server.wait_for("/visitada.html")
    historial = button(frame, "Historial")

    def listed():
        # Each opening fills the list anew: close and open until the visit is written.
        historial.queryAction().doAction(0)
        time.sleep(0.3)
        found = [n for n in kst.find_all(frame, lambda n: kst.role(n) == "table cell" and showing(n)
                                         and n.name.endswith("@" + server.url("/visitada.html")))]
        if not found:
            historial.queryAction().doAction(0)
        return found

    row = kst.wait_until(listed, what="the visit in the history list")[0]
    headers = [n.name for n in kst.find_all(frame, lambda n: kst.role(n) == "table column header")]
    for h in ("URL", "Último acceso", "Expiración.", "Nº Consultas"):
        assert h in headers, headers
    assert row.name.startswith("Visited: "), row.name
    before = len([r for r in server.requests if r.startswith("/visitada.html")])
    x, y, w, h = kst.extents(row)
    subprocess_click_twice(x + min(w // 2, 60), y + h // 2)
    kst.wait_until(lambda: len([r for r in server.requests if r.startswith("/visitada.html")]) > before,
                   what="the page opened again from the list")


def subprocess_click_twice(x, y):
    import subprocess
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)


def test_a_favorite_added_through_the_dialog_is_in_the_tree_after_a_restart(kestrun, serve):
    server = serve({"/nueva.html": kst.html("Mi pagina")})
    b = kestrun([server.url("/nueva.html")])
    root = b.root
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    kst.wait_until(lambda: "Mi pagina" in frame.name, what="page title in the caption")
    # Chosen with the mouse, as a person does: the dialog is modal.
    kst.click_node(kst.wait_find(frame, lambda n: kst.role(n) == "menu" and n.name == "Favoritos", what="menu"))
    kst.click_node(kst.wait_find(frame, lambda n: kst.role(n) == "menu item" and n.name == "Agregar a Favoritos..."
                                 and showing(n), what="menu item"))
    dialog = kst.wait_find(app, lambda n: n.name == "Agregar a Favoritos" and showing(n), what="add dialog",
                           max_depth=1)
    name = kst.wait_find(dialog, lambda n: kst.role(n) == "text" and kst.text_of(n) == "Mi pagina",
                         what="name prefilled with the title")
    name.queryEditableText().setTextContents("Mi/pagina")
    kst.click_node(kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and n.name == "Aceptar",
                                 what="OK"))
    path = os.path.join(favorites_dir(b), "Mi-pagina.url")
    kst.wait_until(lambda: os.path.exists(path), what="the shortcut file")
    with open(path, "rb") as f:
        assert f.read() == b"[InternetShortcut]\r\nURL=" + server.url("/nueva.html").encode() + b"\r\n"
    b.stop()
    b = kestrun(["about:blank"], root=root)
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    button(frame, "Favoritos").queryAction().doAction(0)
    cell(frame, lambda n: n == "Mi-pagina", "the new favorite in the tree")

