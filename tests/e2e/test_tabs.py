"""Tabs and new-window requests as a person meets them: links that open new windows, popups
blocked with the banner, platform windows, and closing a tab without losing a page's state."""
import time

import pytest

import kst


# A link that covers the whole page, so a click anywhere on the page follows it.
LINK = ('<a id="l" href="{href}" target="_blank" style="display:block;position:fixed;left:0;top:0;'
        'width:100%;height:100%;font-size:40px">enlace</a>')
BUTTON = ('<button style="position:fixed;left:0;top:0;width:100%;height:100%" '
          'onclick="window.open(\'{href}\')">abrir</button>')


def page_area_point(frame):
    """A point well inside the page area of the window (screen coordinates)."""
    x, y, w, h = kst.extents(frame)
    return x + w // 2, y + h // 2 + 60


def click_page(frame, button=1):
    x, y = page_area_point(frame)
    kst.move_and_click(x, y, button)


def settings(policy):
    return kst.settings_slot("PagInicio", "about:blank") + kst.settings_slot("Popups", str(policy))


def test_link_with_target_opens_a_selected_tab(kestrun, serve):
    server = serve({"/enlaces.html": kst.html("Enlaces", LINK.format(href="/destino.html")),
                         "/destino.html": kst.html("Destino")})
    server.delays["/destino.html"] = 1.5
    b = kestrun([server.url("/enlaces.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Enlaces")
    click_page(frame)
    kst.wait_until(lambda: len(kst.tab_names(frame)) == 2, what="a second tab")
    assert kst.tab_names(frame)[1] == "Cargando....", kst.tab_names(frame)
    assert kst.selected_tab(frame) == 2
    assert frame.name == "Kestrun Browser 3.1-" + server.url("/destino.html"), frame.name
    kst.wait_until(lambda: kst.tab_names(frame) == ["Enlaces", "Destino"], what="title of the new tab")


@pytest.mark.parametrize("policy", [0, 1])
def test_popup_during_load_blocked_with_banner_or_opened_by_policy(kestrun, serve, policy):
    opener = kst.html("Abre", "<script>window.open('/popup.html')</script>")
    server = serve({"/abre.html": opener, "/popup.html": kst.html("Popup")})
    b = kestrun([server.url("/abre.html")], settings=settings(policy))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    if policy == 0:
        banner = kst.wait_find(frame, lambda n: kst.role(n) == "text" and kst.text_of(n) ==
                               "¡ Publicidad bloqueada !" and n.getState().contains(
                                   kst.atspi().STATE_SHOWING), what="banner")
        shown = time.monotonic()
        kst.wait_until(lambda: not banner.getState().contains(kst.atspi().STATE_SHOWING), timeout=10,
                       what="banner hidden")
        gone = time.monotonic() - shown
        assert 1.0 < gone < 4.0, f"banner shown for {gone:.1f} s"
        assert "/popup.html" not in server.requests
    else:
        assert server.wait_for("/popup.html"), "the allowed popup never loaded"
        kst.wait_until(lambda: len(kst.frames_of(app)) == 2, what="a window of its own")
    assert len(kst.tab_names(frame)) == 1, kst.tab_names(frame)


def test_window_open_from_a_click_opens_a_platform_window(kestrun, serve):
    server = serve({"/boton.html": kst.html("Boton", BUTTON.format(href="/popup.html")),
                         "/popup.html": kst.html("Popup")})
    b = kestrun([server.url("/boton.html")], settings=settings(0))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Boton")
    click_page(frame)
    assert server.wait_for("/popup.html"), "the popup never loaded"
    kst.wait_until(lambda: len(kst.frames_of(app)) == 2, what="a window of its own")
    assert len(kst.tab_names(frame)) == 1


def test_closing_tab_two_of_four_keeps_typed_text_of_the_page_moved_left(kestrun, serve):
    form = kst.html("Formulario", '<input id="campo" autofocus style="position:fixed;left:0;top:0;width:100%;'
                    'height:100%;font-size:30px">'
                    '<script>setInterval(function(){fetch("/valor?v="+encodeURIComponent('
                    'document.getElementById("campo").value))},300)</script>')
    server = serve({"/a.html": kst.html("A"), "/b.html": kst.html("B"), "/form.html": form,
                         "/d.html": kst.html("D"), "/valor": ("text/plain", b"ok")})
    b = kestrun([server.url("/a.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    wid = kst.x_window(b.proc.pid)
    b.wait_caption("A")
    for path, title in (("/b.html", "B"), ("/form.html", "Formulario"), ("/d.html", "D")):
        kst.key(wid, "ctrl+n")
        combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", what="address bar",
                              max_depth=kst.CONTROLS_DEPTH)
        entry = kst.wait_find(combo, lambda n: kst.role(n) == "text")
        kst.click_node(entry)
        kst.select_all_text(wid)
        kst.type_text(wid, server.url(path))
        kst.key(wid, "Return")
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-" + title, what=title)
    tabs = kst.page_tabs(frame)
    kst.click_node(tabs[2])
    kst.wait_until(lambda: kst.selected_tab(frame) == 3, what="tab 3")
    click_page(frame)
    kst.type_text(wid, "escrito")
    kst.wait_until(lambda: any(r == "/valor?v=escrito" for r in server.requests), what="typed text")
    form_loads = server.requests.count("/form.html")
    tabs = kst.page_tabs(frame)
    kst.click_node(tabs[1])
    kst.wait_until(lambda: kst.selected_tab(frame) == 2, what="tab 2")
    kst.key(wid, "ctrl+F1")
    kst.wait_until(lambda: kst.tab_names(frame) == ["A", "Formulario", "D"], what="tabs after the close")
    assert kst.selected_tab(frame) == 3
    n = len(server.requests)
    kst.wait_until(lambda: len(server.requests) > n + 2, what="page still reporting")
    assert server.requests[-1] == "/valor?v=escrito", server.requests[-3:]
    assert server.requests.count("/form.html") == form_loads, "the page was loaded again"


def open_link_in_new_window_from_context_menu(app, frame):
    click_page(frame, button=3)
    item = kst.wait_find(app, lambda n: kst.role(n) == "menu item" and n.name == "Abrir vínculo en una ventana nueva"
                         and n.getState().contains(kst.atspi().STATE_SHOWING), what="context-menu item")
    item.queryAction().doAction(0)


def test_context_menu_link_at_nine_and_ten_tabs(kestrun, serve):
    server = serve({"/enlaces.html": kst.html("Enlaces", LINK.format(href="/destino.html")),
                         "/destino.html": kst.html("Destino")})
    b = kestrun([server.url("/enlaces.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    wid = kst.x_window(b.proc.pid)
    b.wait_caption("Enlaces")
    for n in range(2, 10):
        kst.key(wid, "ctrl+n")
        kst.wait_until(lambda: len(kst.tab_names(frame)) == n, what=f"tab {n}")
    kst.click_node(kst.page_tabs(frame)[0])
    kst.wait_until(lambda: kst.selected_tab(frame) == 1, what="tab 1")
    open_link_in_new_window_from_context_menu(app, frame)
    kst.wait_until(lambda: len(kst.tab_names(frame)) == 10, what="a tenth tab")
    assert kst.selected_tab(frame) == 10
    kst.wait_until(lambda: kst.tab_names(frame)[9:] == ["Destino"], what="the link's page in tab 10")

    kst.click_node(kst.page_tabs(frame)[0])
    kst.wait_until(lambda: kst.selected_tab(frame) == 1, what="tab 1 again")
    open_link_in_new_window_from_context_menu(app, frame)
    kst.wait_until(lambda: kst.tab_names(frame)[:1] == ["Destino"], what="the link's page in place of tab 1")
    assert len(kst.tab_names(frame)) == 10
    assert len(kst.frames_of(app)) == 1, "no window of its own"


def test_thousand_popups_during_load_give_one_banner_and_nothing_else(kestrun, serve):
    flood = kst.html("Muchas", "<script>for (var i = 0; i < 1000; i++) window.open('/popup.html?' + i)</script>")
    server = serve({"/muchas.html": flood, "/popup.html": kst.html("Popup")})
    b = kestrun([server.url("/muchas.html")], settings=settings(0))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    kst.wait_find(frame, lambda n: kst.role(n) == "text" and kst.text_of(n) == "¡ Publicidad bloqueada !"
                  and n.getState().contains(kst.atspi().STATE_SHOWING), what="banner",
                  max_depth=kst.CONTROLS_DEPTH)
    b.wait_caption("Muchas")
    # Still answering: a new tab opens at once.
    kst.key(kst.x_window(b.proc.pid), "ctrl+n")
    kst.wait_until(lambda: len(kst.tab_names(frame)) == 2, timeout=5, what="a new tab")
    assert len(kst.frames_of(app)) == 1
    assert not any(r.startswith("/popup.html") for r in server.requests)



def test_blocked_popups_are_listed_until_the_page_is_left_and_one_opens_in_a_window_of_its_own(kestrun, serve):
    opener = kst.html("Abre tres", "<script>for (var i = 1; i <= 3; i++) window.open('/popup.html?' + i)</script>")
    server = serve({"/abre.html": opener, "/popup.html": kst.html("Popup"), "/otra.html": kst.html("Otra")})
    b = kestrun([server.url("/abre.html")], settings=settings(0))
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    pa = kst.atspi()
    item = kst.wait_find(app, lambda n: kst.role(n) == "menu item" and n.name.replace("_", "") == "Ventanas bloqueadas",
                         what="menu item")
    kst.wait_until(lambda: item.getState().contains(pa.STATE_SENSITIVE), what="the item enabled by the refusals")
    item.queryAction().doAction(0)
    window = kst.wait_until(lambda: [f for f in kst.frames_of(app) if f.name == "Ventanas bloqueadas"],
                            what="the list window")[0]
    rows = lambda: [kst.text_of(n) for n in kst.find_all(window, lambda n: kst.role(n) == "table cell")]
    expected = [server.url("/popup.html?%d" % i) for i in (3, 2, 1)]
    kst.wait_until(lambda: rows() == expected, what="the three refused addresses, the latest first")
    assert not any(r.startswith("/popup.html") for r in server.requests)

    cell = kst.find_all(window, lambda n: kst.role(n) == "table cell" and kst.text_of(n) == expected[1])[0]
    kst.click_node(cell)
    button = kst.wait_find(window, lambda n: kst.role(n) == "push button" and n.name == "Abrir", what="Abrir")
    button.queryAction().doAction(0)
    kst.wait_until(lambda: "/popup.html?2" in server.requests, what="the chosen window loading")
    kst.wait_until(lambda: len([f for f in kst.frames_of(app) if f.name == "Popup"]) == 1, what="a window of its own")
    assert len(kst.tab_names(frame)) == 1
    assert "/popup.html?1" not in server.requests and "/popup.html?3" not in server.requests

    # Another page in the tab (typed from the keyboard: the two new windows cover the address bar):
    # the list is forgotten.
    wid = kst.x_window(b.proc.pid, "Kestrun Browser 3.1-")
    kst.key(wid, "ctrl+l")
    kst.select_all_text(wid)
    kst.type_text(wid, server.url("/otra.html"))
    kst.key(wid, "Return")
    b.wait_caption("Otra")
    kst.wait_until(lambda: rows() == [] and not item.getState().contains(pa.STATE_SENSITIVE), what="the list emptied")


def test_a_page_loading_behind_leaves_the_address_bar_to_the_tab_shown(kestrun, serve):
    # A link of the page itself (no target): the middle click opens it behind.
    link = LINK.format(href="/page2.html").replace(' target="_blank"', "")
    server = serve({"/inicio.html": kst.html("Inicio de prueba", link),
                    "/page2.html": kst.html("Banco")})
    server.delays["/page2.html"] = 1.0  # still loading well after the click
    b = kestrun([server.url("/inicio.html")])
    frame = kst.main_frame(kst.app_for(b.proc.pid))
    b.wait_caption("Inicio de prueba")
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/inicio.html"), what="its address")
    click_page(frame, button=2)
    kst.wait_until(lambda: kst.tab_names(frame) == ["Inicio de prueba", "Banco"], what="the page behind, loaded")
    assert kst.selected_tab(frame) == 1
    assert kst.address_text(frame) == server.url("/inicio.html")
    assert frame.name == "Kestrun Browser 3.1-Inicio de prueba", frame.name

    # The list has its address: typing the start of it completes the rest.
    wid = kst.x_window(b.proc.pid)
    kst.key(wid, "ctrl+l")
    kst.select_all_text(wid)
    kst.type_text(wid, server.url("/pa"))
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/page2.html"), what="the address completed")
    kst.key(wid, "Escape")

    kst.click_node(kst.page_tabs(frame)[1])
    kst.wait_until(lambda: kst.address_text(frame) == server.url("/page2.html"), what="the chosen tab's address")
    assert frame.name == "Kestrun Browser 3.1-Banco", frame.name
