"""Accented letters typed on a Spanish keyboard reach every text box of the program: the find bar,
the developer tools' search boxes, the attribute editor, the frame question and the favorites
dialog. "é" and "ü" come from dead keys through the input method, "ñ" from its own key."""
import subprocess

import kst


TYPED = "éñü"
PROMPT = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA"


def choose_with_mouse(frame, menu, caption):
    """A menu item that opens a modal box, chosen with the mouse as a person does (an accessibility
    action would wait for the box to close)."""
    showing = lambda n: n.getState().contains(kst.atspi().STATE_SHOWING)
    kst.click_node(kst.wait_find(frame, lambda n: kst.role(n) == "menu" and n.name == menu, what=f"menu {menu}"))
    kst.click_node(kst.wait_find(frame, lambda n: kst.role(n) == "menu item" and n.name == caption and showing(n),
                                 what=f"menu item {caption}"))


def window(app, title):
    return kst.wait_find(app, lambda n: kst.role(n) in ("frame", "dialog") and n.name == title,
                         what=f"window {title}", max_depth=1)


def texts(node):
    return kst.find_all(node, lambda n: kst.role(n) == "text")


def type_accents(wid, box):
    """Replaces the box's text with the three letters, typed as a person types them."""
    kst.click_node(box)
    kst.select_all_text(wid)
    kst.key(wid, "BackSpace")
    kst.key(wid, "dead_acute")
    kst.key(wid, "e")
    kst.key(wid, "ntilde")
    kst.key(wid, "dead_diaeresis")
    kst.key(wid, "u")


def go_to(frame, main, url, title):
    address = kst.wait_find(frame, lambda n: kst.role(n) == "text" and kst.text_of(n).startswith("http://"),
                            what="the address bar")
    kst.click_node(address)
    kst.select_all_text(main)
    subprocess.run(["xdotool", "type", "--delay", "5", url], check=True)
    kst.key(main, "Return")
    kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-" + title, what=f"page {title}")


def typed_into(name, box):
    kst.wait_until(lambda: kst.text_of(box) == TYPED, what=f"{TYPED} in {name}")


def test_accented_letters_in_every_text_box(kestrun, serve, spanish_keyboard):
    pages = {"/p.html": kst.html("Teclas", '<p id="caja">caja</p>'),
             "/marcos.html": kst.html("Marcos", '<iframe name="uno" src="/p.html"></iframe>')}
    server = serve(pages)
    b = kestrun([server.url("/p.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Teclas")
    main = kst.x_window(b.proc.pid)
    pid = b.proc.pid

    # The find bar over the page.
    kst.key(main, "ctrl+f")
    find = kst.wait_find(frame, lambda n: kst.role(n) == "text" and kst.text_of(n) == ""
                         and n.getState().contains(kst.atspi().STATE_FOCUSED), what="the find bar's box")
    type_accents(main, find)
    typed_into("the find bar", find)
    kst.key(main, "Escape")

    # The modal boxes first, while no tool window covers the main window's menus (the test display
    # has no window manager to raise it). The favorites dialog's name box:
    choose_with_mouse(frame, "Favoritos", "Agregar a Favoritos...")
    dialog = window(app, "Agregar a Favoritos")
    name = kst.wait_until(lambda: kst.labelled_text(dialog, lambda t: t == "Teclas"), what="the name box")
    wid = kst.x_window(pid, "Agregar a Favoritos")
    type_accents(wid, name)
    typed_into("the favorites name box", name)
    kst.key(wid, "Escape")
    kst.wait_until(lambda: not kst.find_all(app, lambda n: n.name == "Agregar a Favoritos", max_depth=1),
                   what="the favorites dialog closed")

    # The frame question of design mode, on a framed page; Cancel leaves the page as it was.
    go_to(frame, main, server.url("/marcos.html"), "Marcos")
    choose_with_mouse(frame, "Herramientas Avanzadas", "Modo Diseño")
    question = window(app, "MODO DISEÑO")
    box = kst.wait_until(lambda: (texts(question) or [None])[0], what="the input box's text box")
    wid = kst.x_window(pid, "MODO DISEÑO")
    type_accents(wid, box)
    typed_into("the frame question", box)
    kst.key(wid, "Escape")

    go_to(frame, main, server.url("/p.html"), "Teclas")

    # The search boxes of the source viewer, the element tree and the events viewer.
    for menu, title in (("Código Fuente", "Código Fuente"), ("Objetos", "Objetos"),
                        ("Eventos", "Eventos de la página")):
        kst.run_menu(app, menu)
        tool = window(app, title)
        box = kst.wait_until(lambda: kst.labelled_text(tool, lambda t: t == PROMPT), what=f"{title}: search box")
        type_accents(kst.x_window(pid, title), box)
        typed_into(f"{title}: search box", box)

    # The attribute editor's id, attribute and new-value boxes (the read value is not typed into).
    title = "Cambio de valor de una propiedad de un objeto"
    kst.run_menu(app, "Modificar Valores objetos")
    editor = window(app, title)
    wid = kst.x_window(pid, title)
    boxes = sorted(texts(editor), key=lambda n: (kst.extents(n)[1], kst.extents(n)[0]))
    for name, box in (("id", boxes[0]), ("attribute", boxes[1]), ("new value", boxes[3])):
        type_accents(wid, box)
        typed_into(f"the editor's {name} box", box)

    kst.run_menu(app, "Salir")
    assert b.wait_exit(20) == 0

