"""Temporal.txt and Errores.Log on a desktop with no graphical text editor (text files open in a
terminal program, and there is no terminal to run it in): the person is told, and the text shows in
a read-only window of the program's own instead of nothing at all."""
import os
import time

import kst

NO_EDITOR_TEXT = ("No hay ningún editor de textos gráfico para abrir {}. Se mostrará en una ventana del navegador, "
                  "solo para leerlo.")


def desktop_without_graphical_editor(root):
    """The person's desktop names a terminal program for text files; PATH holds no terminal emulator."""
    home = os.path.join(root, "home")
    apps = os.path.join(home, ".local/share/applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "kst-terminal-editor.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Editor de terminal\nExec=/bin/true %f\n"
                "Terminal=true\nMimeType=text/plain;\n")
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\ntext/plain=kst-terminal-editor.desktop\n"
                "text/x-log=kst-terminal-editor.desktop\n")
    empty = os.path.join(root, "bin")
    os.makedirs(empty, exist_ok=True)
    return {"PATH": empty}


def showing(n):
    return n.getState().contains(kst.atspi().STATE_SHOWING)


def box_saying(app, text):
    """The message box showing `text`, once it is on screen."""
    return kst.wait_find(app, lambda n: showing(n) and kst.role(n) in ("alert", "dialog") and any(
        kst.text_of(label) == text for label in kst.find_all(n, lambda m: kst.role(m) == "label")),
                         what=f"the box saying {text!r}", max_depth=1)


def answer_box(pid):
    kst.key(kst.x_window(pid, "^KestrunBrowser$"), "Return")


def window_titled(app, title):
    return kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == title and showing(n),
                         what=f"window {title}", max_depth=1)


def shot(name):
    if os.environ.get("KST_SHOTS"):
        time.sleep(0.5)
        os.system(f"import -window root {os.environ['KST_SHOTS']}/shot-{name}.png")


def test_a_long_source_opens_in_the_programs_own_window(kestrun, serve, new_root):
    markup = "<p>" + "línea larga " * 6000 + "</p>"
    server = serve({"/larga.html": kst.html("Larga", markup)})
    root = new_root()
    b = kestrun([server.url("/larga.html")], root=root, extra_env=desktop_without_graphical_editor(root))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Larga")

    # From the keyboard: a modal box would keep an accessibility action from answering.
    # F10 opens "Archivo"; three to the right is "Herramientas Avanzadas", whose "&Código Fuente" follows.
    wid = kst.x_window(b.proc.pid)
    kst.key_opening_menu(b, wid, "F10")
    for _ in range(3):
        kst.key_opening_menu(b, wid, "Right")
    kst.key(wid, "c")
    box_saying(app, "El texto es demasiado grande para mostrarlo, se abrirá el editor de textos.")
    answer_box(b.proc.pid)
    box_saying(app, NO_EDITOR_TEXT.format("Temporal.txt"))
    shot("no-editor-box")
    answer_box(b.proc.pid)
    window = window_titled(app, "Temporal.txt (solo lectura)")
    text = kst.wait_find(window, lambda n: kst.role(n) == "text" and "línea larga" in kst.text_of(n),
                         what="the markup in the window")
    with open(b.file("Temporal.txt"), encoding="utf-8") as f:
        written = f.read()
    assert written.startswith('"') and "línea larga línea larga" in written, written[:200]
    # The window puts a long text in by pieces: the whole of it, once all are in.
    kst.wait_until(lambda: kst.text_of(text).replace("\r\n", "\n") == written.replace("\r\n", "\n"),
                   what="the whole of Temporal.txt in the window")
    assert not text.getState().contains(kst.atspi().STATE_EDITABLE), "the window is for reading only"
    shot("no-editor-temporal")
    assert os.stat(b.file("Temporal.txt")).st_mode & 0o777 == 0o600


def test_the_error_log_opens_in_the_programs_own_window(kestrun, new_root):
    root = new_root()
    env = desktop_without_graphical_editor(root)
    os.makedirs(os.path.join(root, "app"), exist_ok=True)
    with open(os.path.join(root, "app", "Errores.Log"), "w", encoding="utf-8") as f:
        f.write('"13/12/2026 23:59:00-Error: 5 Origen (Prueba): - Se estaba visitando la página :  - Url: "\r\n')
    b = kestrun(["about:blank"], root=root, extra_env=env)
    app = kst.app_for(b.proc.pid)
    kst.main_frame(app)
    wid = kst.x_window(b.proc.pid)
    kst.key_opening_menu(b, wid, "F10")
    kst.key(wid, "o")
    dialog = kst.wait_find(app, lambda n: n.name == "Opciones - Kestrun Browser" and showing(n), max_depth=1,
                           what="the options dialog")
    # The log is on the dialog's third page.
    tab = kst.wait_find(dialog, lambda n: kst.role(n) == "page tab" and "rror" in n.name, what="the log's page")
    kst.click_node(tab)
    view = kst.wait_find(dialog, lambda n: kst.role(n) == "push button" and n.name == "Ver Log de errores"
                         and showing(n), what="Ver Log de errores")
    kst.click_node(view)
    box_saying(app, NO_EDITOR_TEXT.format("Errores.Log"))
    answer_box(b.proc.pid)
    window = window_titled(app, "Errores.Log (solo lectura)")
    kst.wait_find(window, lambda n: kst.role(n) == "text" and "Origen (Prueba)" in kst.text_of(n),
                  what="the log in the window")
    shot("no-editor-log")
