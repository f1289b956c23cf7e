"""The keys every browser has, pressed as a person presses them, one after the other on the same
window: each key of the table and what it does; one of them typed while the keyboard is in a text
box of the page; and the program's own Ctrl keys, which keep the meaning its menus give them."""
import re
import time

import kst


FIELD = ('<input id="campo" autofocus style="position:fixed;left:0;top:0;width:100%;height:40%;font-size:30px">'
         '<a id="l" href="/destino.html" style="position:fixed;left:0;top:50%;width:100%;height:50%;'
         'display:block;font-size:40px">enlace</a>'
         '<script>setInterval(function(){fetch("/valor?v="+encodeURIComponent('
         'document.getElementById("campo").value))},300)</script>')


def showing(n):
    return n.getState().contains(kst.atspi().STATE_SHOWING)


def requests_of(server, path):
    return sum(1 for r in server.requests if r.split("?")[0] == path)


def zoom_label(frame):
    """The zoom level shown (the progress box's own text reads 100 % once a page is in)."""
    return [n.name for n in kst.find_all(frame, lambda n: kst.role(n) == "label" and showing(n)
                                         and re.fullmatch(r"\d+ %", n.name or "") and n.name != "100 %",
                                         max_depth=kst.CONTROLS_DEPTH)]


def test_keys_of_every_browser(exe, new_root):
    server = kst.Server({"/uno.html": kst.html("Uno", FIELD), "/dos.html": kst.html("Dos"),
                         "/destino.html": kst.html("Destino"), "/valor": ("text/plain", b"ok")})
    b = kst.Browser(exe, new_root(), [server.url("/uno.html")])
    try:
        app = kst.app_for(b.proc.pid)
        frame = kst.main_frame(app)
        wid = kst.x_window(b.proc.pid)
        caption = lambda title: frame.name == "Kestrun Browser 3.1-" + title  # noqa: E731
        kst.wait_until(lambda: caption("Uno"), what="first page")
        x, y, w, h = kst.extents(frame)

        # In the page's text box: typing stays there, Ctrl+T still opens a tab.
        kst.move_and_click(x + w // 2, y + 170)
        kst.type_text(wid, "hola")
        kst.wait_until(lambda: "/valor?v=hola" in server.requests, what="typed text in the page's box")
        kst.key(wid, "ctrl+t")
        kst.wait_until(lambda: len(kst.tab_names(frame)) == 2 and kst.selected_tab(frame) == 2, what="Ctrl+T")
        assert not any(r.startswith("/valor?v=hola") and r != "/valor?v=hola" for r in server.requests), \
            "the page's box got the key"

        def tab(n):
            return lambda: kst.selected_tab(frame) == n

        for keys, check, what in (
                ("ctrl+Tab", tab(1), "Ctrl+Tab wraps to the first tab"),
                ("ctrl+shift+Tab", tab(2), "Ctrl+Shift+Tab wraps to the last tab"),
                ("ctrl+Prior", tab(1), "Ctrl+PgUp"),
                ("ctrl+Next", tab(2), "Ctrl+PgDn"),
                ("alt+1", tab(1), "Alt+1"),
                ("alt+9", tab(2), "Alt+9: the last tab"),
                ("ctrl+w", lambda: len(kst.tab_names(frame)) == 1, "Ctrl+W closes the selected tab")):
            kst.key(wid, keys)
            kst.wait_until(check, what=what)

        # The address bar, its text selected: what is typed replaces it.
        for keys in ("ctrl+l", "F6"):
            kst.key(wid, keys)
            kst.type_text(wid, server.url("/dos.html"))
            kst.wait_until(lambda: kst.address_text(frame) == server.url("/dos.html"), what=keys + " selects the address")
        kst.key(wid, "Return")
        kst.wait_until(lambda: caption("Dos"), what="typed address")

        for keys, check, what in (
                ("alt+Left", lambda: caption("Uno"), "Alt+Left goes back"),
                ("alt+Right", lambda: caption("Dos"), "Alt+Right goes forward")):
            kst.key(wid, keys)
            kst.wait_until(check, what=what)

        for keys in ("F5", "ctrl+r", "ctrl+F5", "ctrl+shift+r"):
            before = requests_of(server, "/dos.html")
            kst.key(wid, keys)
            kst.wait_until(lambda: requests_of(server, "/dos.html") > before, what=keys + " reloads")
        kst.wait_until(lambda: caption("Dos"), what="page after the reloads")

        # Zoom: the level beside the progress box while it is not 100 %.
        for keys, shown in (("ctrl+plus", ["110 %"]), ("ctrl+plus", ["120 %"]), ("ctrl+minus", ["110 %"]),
                            ("ctrl+0", [])):
            kst.key(wid, keys)
            kst.wait_until(lambda: zoom_label(frame) == shown, what=f"{keys}: zoom {shown}")
        # The level belongs to the site: another host's page shows at 100 %, and back here it is zoomed again.
        kst.key(wid, "ctrl+plus")
        kst.wait_until(lambda: zoom_label(frame) == ["110 %"], what="zoomed before leaving the site")
        other = server.url("/uno.html").replace("127.0.0.1", "localhost")
        kst.key(wid, "ctrl+l")
        kst.type_text(wid, other)
        kst.key(wid, "Return")
        kst.wait_until(lambda: caption("Uno") and zoom_label(frame) == [], what="another site at 100 %")
        kst.key(wid, "alt+Left")
        kst.wait_until(lambda: caption("Dos") and zoom_label(frame) == ["110 %"], what="the zoomed site again")
        kst.key(wid, "ctrl+0")
        kst.wait_until(lambda: zoom_label(frame) == [], what="zoom back to 100 %")

        # Full screen: no menu bar until F11 again.
        menubar = kst.wait_find(frame, lambda n: kst.role(n) == "menu bar", what="menu bar")
        kst.key(wid, "F11")
        kst.wait_until(lambda: not showing(menubar), what="menu bar hidden in full screen")
        kst.key(wid, "F11")
        kst.wait_until(lambda: showing(menubar), what="menu bar back")

        # The mouse's back button.
        kst.move_and_click(x + w // 2, y + h // 2, 8)
        kst.wait_until(lambda: caption("Uno"), what="mouse back button")
        kst.move_and_click(x + w // 2, y + h // 2, 9)
        kst.wait_until(lambda: caption("Dos"), what="mouse forward button")

        # The original source and the engine's inspector open windows of their own, the inspector's
        # key pressed with the keyboard in the page's text box.
        def windows():
            return sum(1 for i in range(app.childCount) if app.getChildAtIndex(i) and showing(app.getChildAtIndex(i)))

        kst.key(wid, "ctrl+l")
        kst.type_text(wid, server.url("/uno.html"))
        kst.key(wid, "Return")
        kst.wait_until(lambda: caption("Uno"), what="the page with the text box")
        kst.move_and_click(x + w // 2, y + 170)
        shown = windows()
        kst.key(wid, "ctrl+shift+i")
        kst.wait_until(lambda: windows() == shown + 1, what="Ctrl+Shift+I: the inspector's window")
        kst.key(wid, "ctrl+u")
        kst.wait_find(app, lambda n: n.name.startswith("Código fuente original") and showing(n),
                      what="original source window", max_depth=1)
    finally:
        b.stop()
        server.close()


def test_middle_click_and_ctrl_click_open_behind_and_escape_stops(exe, new_root):
    server = kst.Server({"/uno.html": kst.html("Uno", FIELD), "/destino.html": kst.html("Destino"),
                         "/valor": ("text/plain", b"ok"), "/lenta.html": kst.html("Lenta")})
    server.delays["/lenta.html"] = 4.0
    b = kst.Browser(exe, new_root(), [server.url("/uno.html")])
    try:
        frame = kst.main_frame(kst.app_for(b.proc.pid))
        wid = kst.x_window(b.proc.pid)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Uno", what="first page")
        x, y, w, h = kst.extents(frame)
        link = (x + w // 2, y + h - 80)
        for n, click in ((2, lambda: kst.move_and_click(*link, 2)),
                         (3, lambda: (kst.subprocess.run(["xdotool", "mousemove", str(link[0]), str(link[1])]),
                                      kst.subprocess.run(["xdotool", "keydown", "ctrl", "click", "1", "keyup",
                                                          "ctrl"])))):
            before = sum(1 for r in server.requests if r == "/destino.html")
            click()
            kst.wait_until(lambda: len(kst.tab_names(frame)) == n, what=f"tab {n} behind")
            kst.wait_until(lambda: kst.tab_names(frame)[n - 1] == "Destino", what="its page")
            assert sum(1 for r in server.requests if r == "/destino.html") == before + 1
            assert kst.selected_tab(frame) == 1
            # The first tab still shows its page, and the caption still names it.
            assert kst.tab_names(frame)[0] == "Uno", kst.tab_names(frame)
            assert frame.name == "Kestrun Browser 3.1-Uno", frame.name

        # Escape with the keyboard in the page stops a slow load.
        kst.move_and_click(x + w // 2, y + 170)
        kst.key(wid, "ctrl+l")
        kst.type_text(wid, server.url("/lenta.html"))
        kst.key(wid, "Return")
        kst.wait_until(lambda: "/lenta.html" in server.requests, what="slow request")
        kst.move_and_click(x + w // 2, y + h // 2)
        asked = time.monotonic()
        kst.key(wid, "Escape")
        # Stopped: the engine hangs up on the server before the answer comes, and the page never shows.
        kst.wait_until(lambda: "/lenta.html" in server.hangups, what="the slow load cancelled")
        assert time.monotonic() - asked < 4.0, "hung up only when the answer came"
        assert "Lenta" not in kst.tab_names(frame), kst.tab_names(frame)
    finally:
        b.stop()
        server.close()


def test_the_programs_own_ctrl_keys_keep_their_meaning(exe, new_root):
    server = kst.Server({"/uno.html": kst.html("Uno")})
    b = kst.Browser(exe, new_root(), [server.url("/uno.html")])
    try:
        app = kst.app_for(b.proc.pid)
        frame = kst.main_frame(app)
        wid = kst.x_window(b.proc.pid)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Uno", what="first page")
        kst.key(wid, "ctrl+n")
        kst.wait_until(lambda: len(kst.tab_names(frame)) == 2, what="Ctrl+N: a blank page")
        kst.key(wid, "ctrl+F1")
        kst.wait_until(lambda: len(kst.tab_names(frame)) == 1, what="Ctrl+F1: closed")
        kst.key(wid, "ctrl+a")
        chooser = kst.wait_find(app, lambda n: n.name == "Carga páginas" and showing(n), what="Ctrl+A: Abrir",
                                max_depth=1)
        kst.key(kst.x_window(b.proc.pid, "^Carga páginas$"), "Escape")
        kst.wait_until(lambda: not showing(chooser), what="chooser closed")
        kst.key(wid, "ctrl+s")
        assert b.wait_exit(20) is not None, "Ctrl+S did not end the program"
    finally:
        b.stop()
        server.close()

