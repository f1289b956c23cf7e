"""Start-up as a person sees it: first address, the window's controls, settings and exit."""
import os

import kst


def test_command_line_address_opens_in_tab_one_and_ctrl_s_exits(kestrun, serve):
    server = serve({"/hola.html": kst.html("Hola")})
    b = kestrun([server.url("/hola.html")])
    assert server.wait_for("/hola.html"), "the page was never requested"
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/hola.html"), what="address bar text")
    tabs = kst.find_all(frame, lambda n: kst.role(n) == "page tab")
    assert len(tabs) == 1, f"expected one tab, found {len(tabs)}"
    # "&?" runs the about box itself: a menu-bar item without a menu.
    menus = [n.name for n in kst.find_all(frame, lambda n: kst.role(n) in ("menu", "menu item")
                                          and n.parent is not None and kst.role(n.parent) == "menu bar")]
    assert menus == ["Archivo", "Editar", "Favoritos", "Herramientas Avanzadas", "Ventana", "?"], menus
    labels = {n.name for n in kst.find_all(frame, lambda n: kst.role(n) in ("push button", "radio button"))}
    for expected in ("Atras", "Adelante", "Detener", "Actualizar", "Favoritos", "Historial", "Salir",
                     "Español", "Ingles"):
        assert expected in labels, f"{expected} missing from {sorted(labels)}"
    progress = kst.find_all(frame, lambda n: kst.role(n) == "progress bar")
    assert progress, "no progress bar"
    # An empty settings file exists after the first start.
    assert os.path.getsize(b.file("Opciones.Kst")) == 0
    kst.press_keys("Kestrun Browser", "ctrl+s")
    assert b.wait_exit(20) == 0


def test_stored_start_page_opens_without_command_line(kestrun, serve):
    server = serve({"/inicio.html": kst.html("Inicio")})
    settings = kst.settings_slot("PagInicio", server.url("/inicio.html")) + kst.settings_slot("Popups", "0")
    b = kestrun([], settings=settings)
    assert server.wait_for("/inicio.html"), "the start page was never requested"
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/inicio.html"), what="address bar text")


def test_bad_popups_value_shows_two_messages_and_the_window_opens(kestrun):
    settings = kst.settings_slot("PagInicio", "about:blank") + kst.settings_slot("Popups", "abc")
    b = kestrun([], settings=settings)
    app = kst.app_for(b.proc.pid)
    texts = []
    for _ in range(2):
        alert = kst.wait_find(app, lambda n: kst.role(n) == "alert" and n.getState().contains(
            kst.atspi().STATE_SHOWING), what="message box")
        # Message boxes carry the program's title.
        kst.x_window(b.proc.pid, "^KestrunBrowser$")
        labels = [kst.text_of(n) for n in kst.find_all(alert, lambda n: kst.role(n) == "label")]
        texts.append(" ".join(labels))
        ok = kst.wait_find(alert, lambda n: kst.role(n) == "push button", what="OK button")
        ok.queryAction().doAction(0)
        kst.wait_until(lambda: not kst.find_all(app, lambda n: n == alert and n.getState().contains(
            kst.atspi().STATE_SHOWING)), what="message box to close")
    assert "Se ha producido el error :No coinciden los tipos al cargar Kestrun Browser." in texts[0], texts
    assert "consulte el error con el proveedor -> errores@kestrun.example" in texts[1], texts
    kst.main_frame(app)



NO_SANDBOX = "Las páginas se ejecutan sin aislamiento: instale bubblewrap"


def sandbox_notice(frame):
    return kst.find_all(frame, lambda n: kst.role(n) == "label" and n.name == NO_SANDBOX
                        and n.getState().contains(kst.atspi().STATE_SHOWING))


def test_a_start_without_bubblewrap_says_so_in_the_window(kestrun, serve, new_root):
    server = serve({"/hola.html": kst.html("Hola")})
    # Every program of the search path but bubblewrap.
    bin_dir = os.path.join(new_root(), "bin")
    os.makedirs(bin_dir)
    for folder in os.environ.get("PATH", "/usr/bin").split(os.pathsep):
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            target = os.path.join(bin_dir, name)
            if name != "bwrap" and not os.path.lexists(target):
                os.symlink(os.path.join(folder, name), target)
    b = kestrun([server.url("/hola.html")], extra_env={"PATH": bin_dir})
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Hola")
    kst.wait_until(lambda: sandbox_notice(frame), what="the notice over the page")

    # With bubblewrap at hand the pages run contained and nothing is said.
    b = kestrun([server.url("/hola.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Hola")
    assert not sandbox_notice(frame)
