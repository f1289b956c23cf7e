"""A journey a screen reader follows leaves nothing on standard error: the program starts, a menu
item runs through the accessibility bus, and a tab closes while the tab strip is being read."""
import kst


def test_no_toolkit_warning_or_critical_through_a_journey(exe, new_root, serve):
    server = serve({"/uno.html": kst.html("Uno"), "/dos.html": kst.html("Dos")})
    b = kst.Browser(exe, new_root(), [server.url("/uno.html")], keep_stderr=True)
    try:
        app = kst.app_for(b.proc.pid)
        frame = kst.main_frame(app)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Uno", what="the first page")

        # A second and a third tab, read by the screen reader as they come.
        for expected in (2, 3):
            kst.run_menu(app, "Página en blanco")
            kst.wait_until(lambda: len(kst.tab_names(frame)) == expected, what=f"{expected} tabs")
        # A tool window opened from the menu.
        kst.run_menu(app, "Código Fuente")
        kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == "Código Fuente", what="the source viewer",
                      max_depth=1)
        # Closing tabs while the strip's tabs are known to the reader.
        for expected in (2, 1):
            names = kst.tab_names(frame)
            assert len(names) == expected + 1, names
            kst.run_menu(app, "Cerrar")
            kst.wait_until(lambda: len(kst.tab_names(frame)) == expected, what=f"{expected} tabs after closing")
            kst.tab_names(frame)

        kst.run_menu(app, "Salir")
        assert b.wait_exit(20) == 0
        err = b.stderr_text()
        bad = [line for line in err.splitlines() if "Gtk-WARNING" in line or "CRITICAL" in line]
        assert not bad, "\n".join(bad)
    finally:
        b.stop()



def test_an_address_typed_into_the_file_chooser_prints_nothing(exe, new_root):
    """The chooser of Archivo > Abrir… lists local files only; an http:// address typed into its
    name box leaves it without a list of names to complete from."""
    b = kst.Browser(exe, new_root(), ["about:blank"], keep_stderr=True)
    try:
        app = kst.app_for(b.proc.pid)
        kst.main_frame(app)
        kst.key(kst.x_window(b.proc.pid), "ctrl+a")
        chooser = kst.wait_find(app, lambda n: n.name == "Carga páginas" and n.getState().contains(
            kst.atspi().STATE_SHOWING), what="the chooser", max_depth=1)
        cwid = kst.x_window(b.proc.pid, "^Carga páginas$")
        address = "http://127.0.0.1:9/carpeta/pagina.html"
        kst.key(cwid, "ctrl+l")
        kst.type_text(cwid, address)
        kst.wait_find(chooser, lambda n: kst.role(n) == "text" and kst.text_of(n) == address,
                      what="the typed address in the name box")
        cancel = kst.wait_find(chooser, lambda n: kst.role(n) == "push button" and n.name == "Cancelar",
                               what="Cancelar")
        cancel.queryAction().doAction(0)
        kst.wait_until(lambda: not kst.find_all(app, lambda n: n.name == "Carga páginas" and n.getState().contains(
            kst.atspi().STATE_SHOWING), max_depth=1), what="the chooser to close")
        kst.run_menu(app, "Salir")
        assert b.wait_exit(20) == 0
        bad = [line for line in b.stderr_text().splitlines() if "CRITICAL" in line or "Gtk-WARNING" in line]
        assert not bad, "\n".join(bad)
    finally:
        b.stop()
