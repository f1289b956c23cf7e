"""The browser commands of the menus as a person uses them: opening a local file, printing to a PDF
file, the find bar, the options dialog and the about box."""
import os
import time

import kst


def showing(n):
    return n.getState().contains(kst.atspi().STATE_SHOWING)


def window_named(app, name, timeout=20):
    return kst.wait_find(app, lambda n: n.name == name and showing(n), timeout, what=f"window {name!r}", max_depth=1)


def gone(app, node):
    return not kst.find_all(app, lambda n: n == node and showing(n), max_depth=1)


def labels_of(node):
    return [kst.text_of(n) for n in kst.find_all(node, lambda n: kst.role(n) == "label")]


def test_open_local_file_twice_through_abrir(kestrun):
    b = kestrun(["about:blank"])
    folder = os.path.join(b.root, 'carpeta "con" blancos')
    os.makedirs(folder)
    path = os.path.join(folder, "página ñandú.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<!doctype html><meta charset="utf-8"><title>Local ñandú</title><body>local</body>')
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    wid = kst.x_window(b.proc.pid)
    for _ in range(2):
        # Ctrl+A is "&Abrir..." wherever the keyboard is.
        kst.key(wid, "ctrl+a")
        chooser = window_named(app, "Carga páginas")
        cwid = kst.x_window(b.proc.pid, "^Carga páginas$")
        kst.key(cwid, "ctrl+l")
        time.sleep(0.3)
        kst.type_text(cwid, path)
        # The chooser reads the typed folder as it goes; "Abrir" counts once it has.
        button = kst.wait_find(chooser, lambda n: kst.role(n) == "push button" and n.name == "Abrir",
                               what="Abrir button")
        for _ in range(5):
            time.sleep(1)
            button.queryAction().doAction(0)
            try:
                kst.wait_until(lambda: gone(app, chooser), timeout=3, what="chooser to close")
                break
            except AssertionError:
                continue
        kst.wait_until(lambda: gone(app, chooser), timeout=1, what="chooser to close")
        b.wait_caption("Local ñandú")
    # The address list, dropped down.
    combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", max_depth=kst.CONTROLS_DEPTH)
    kst.click_node(kst.wait_find(combo, lambda n: kst.role(n) == "text", what="address entry"))
    kst.key(wid, "alt+Down")
    # A row may be told as more than one cell: rows are counted by their place on the screen.
    rows = kst.wait_until(lambda: {kst.extents(n)[1] for n in kst.find_all(
        app, lambda n: kst.role(n) in ("menu item", "table cell") and showing(n) and n.name == path)},
        what="the file in the address list")
    assert len(rows) == 2, rows


def test_print_to_a_pdf_file(kestrun, serve):
    server = serve({"/imprimir.html": kst.html("Para imprimir", "<p>Texto impreso</p>")})
    b = kestrun([server.url("/imprimir.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Para imprimir")
    wid = kst.x_window(b.proc.pid)
    kst.key(wid, "ctrl+p")
    dialog = kst.wait_find(app, lambda n: kst.role(n) == "dialog" and showing(n), what="print dialog", max_depth=1)
    printer = kst.wait_find(dialog, lambda n: kst.role(n) == "table cell" and n.name in (
        "Print to File", "Imprimir en un archivo"), what="file printer")
    kst.click_node(printer)
    button = kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and n.name in ("Print", "Imprimir")
                           and n.getState().contains(kst.atspi().STATE_SENSITIVE), what="print button")
    button.queryAction().doAction(0)

    def pdfs():
        found = []
        for top, _, files in os.walk(b.root):
            found += [os.path.join(top, f) for f in files if f.endswith(".pdf")]
        return [f for f in found if os.path.getsize(f) > 0]
    written = kst.wait_until(pdfs, timeout=30, what="a PDF file")
    with open(written[0], "rb") as f:
        assert f.read(5) == b"%PDF-"


def test_find_bar_counts_matches(kestrun, serve):
    body = "<p>kestrun uno</p><p>Kestrun dos</p><p>otro KESTRUN</p><p>nada</p>"
    server = serve({"/buscar.html": kst.html("Buscar", body)})
    b = kestrun([server.url("/buscar.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Buscar")
    wid = kst.x_window(b.proc.pid)
    kst.key(wid, "ctrl+f")
    kst.type_text(wid, "kestrun")
    kst.wait_until(lambda: "3 coincidencias" in labels_of(frame), what="three matches")
    kst.key(wid, "Return")
    kst.type_text(wid, " dos")
    kst.wait_until(lambda: "1 coincidencia" in labels_of(frame), what="one match")
    kst.type_text(wid, "x")
    kst.wait_until(lambda: "No se encuentra" in labels_of(frame), what="no match")


def test_options_dialog_saves_the_start_page_the_next_start_opens(kestrun, serve):
    server = serve({"/actual.html": kst.html("Actual")})
    b = kestrun([server.url("/actual.html")])
    root = b.root
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Actual")
    # From the keyboard: F10 opens "&Archivo", then the access key of "&Opciones Kestrun Browser".
    # (An accessibility action would wait for the modal dialog to end before answering.)
    wid = kst.x_window(b.proc.pid)
    kst.key_opening_menu(b, wid, "F10")
    kst.key(wid, "o")
    dialog = window_named(app, "Opciones - Kestrun Browser")
    toggle = kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and "Popups" in n.name, what="toggle")
    assert toggle.name == "Pulsa para permitir Popups de publicidad", toggle.name
    use = kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and "Usar actual" in n.name, what="use")
    use.queryAction().doAction(0)
    entry = kst.wait_find(dialog, lambda n: kst.role(n) == "text" and showing(n), what="start page box")
    kst.wait_until(lambda: kst.text_of(entry) == server.url("/actual.html"), what="current address copied")
    accept = kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and n.name == "Aceptar", what="Aceptar")
    accept.queryAction().doAction(0)
    kst.wait_until(lambda: gone(app, dialog), what="dialog to close")
    expected = kst.settings_slot("PagInicio", server.url("/actual.html")) + kst.settings_slot("Popups", "0")
    kst.wait_until(lambda: open(b.file("Opciones.Kst"), "rb").read() == expected, what="settings written")
    b.stop()
    server.requests.clear()
    kestrun([], root=root)
    assert server.wait_for("/actual.html"), "the saved start page was not opened at the next start"


def test_about_box_texts_and_escape_closes_it(kestrun):
    b = kestrun(["about:blank"])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    kst.key(kst.x_window(b.proc.pid), "alt+question")
    box = window_named(app, "Acerca de KestrunBrowser")
    texts = labels_of(box)
    assert "KestrunBrowser" in texts and "Versión 3.1.0" in texts, texts
    assert any(t.startswith("Navegador para los programadores y usuarios avanzados. Basado en WebKit.")
               for t in texts), texts
    buttons = [n.name for n in kst.find_all(box, lambda n: kst.role(n) == "push button")]
    assert "Aceptar" in buttons and "Info. del sistema..." in buttons, buttons
    kst.key(kst.x_window(b.proc.pid, "^Acerca de KestrunBrowser$"), "Escape")
    kst.wait_until(lambda: gone(app, box), what="about box to close")
    # One click on "?" opens it too: a menu-bar entry without a menu of its own runs at once.
    question = kst.wait_find(frame, lambda n: n.name == "?" and n.parent is not None
                             and kst.role(n.parent) == "menu bar", what="the ? entry")
    kst.click_node(question)
    box = window_named(app, "Acerca de KestrunBrowser", timeout=10)
    kst.key(kst.x_window(b.proc.pid, "^Acerca de KestrunBrowser$"), "Escape")
    kst.wait_until(lambda: gone(app, box), what="about box to close after the click")

