"""The events viewer and the attribute editor as a person uses them: opened from the menu, typed
into, answered, and closed with the browser."""
import kst


PAGE = ('<div id="caja" color="azul">caja</div><div id="ÁRBOL" title="acentos">árbol</div>'
        '<img src="/a.png"><script>onload = () => setTimeout(() => {'
        ' const i = new Image(); i.src = "/b.png"; document.body.append(i); }, 300);</script>')


# The colour of the outline the tools draw around the element they point at.
OUTLINE = bytes((224, 33, 138))


def outline_on_screen():
    """Whether any pixel of the screen has the outline's colour."""
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    root = Gdk.get_default_root_window()
    shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
    data, step, width = shot.get_pixels(), shot.get_n_channels(), shot.get_width()
    at = data.find(OUTLINE)
    while at >= 0:
        if (at % shot.get_rowstride()) % step == 0 and (at % shot.get_rowstride()) // step < width:
            return True
        at = data.find(OUTLINE, at + 1)
    return False


def pixels(x, y, w, h):
    """The screen's pixels in a rectangle, as (r, g, b) tuples."""
    import gi
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk
    shot = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
    data, step, stride = shot.get_pixels(), shot.get_n_channels(), shot.get_rowstride()
    return [tuple(data[r * stride + c * step:r * stride + c * step + 3]) for r in range(h) for c in range(w)]


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = sorted((luminance(a), luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def window(app, title):
    return kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == title, what=f"window {title}",
                         max_depth=1)


def test_events_viewer_and_attribute_editor(kestrun, serve):
    png = ("image/png", kst.fixture_bytes("webkit", "pixel.png"))
    server = serve({"/p.html": kst.html("Herramientas", PAGE), "/a.png": png, "/b.png": png})
    b = kestrun([server.url("/p.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Herramientas")
    # An image the page asks for after its title: its line stays in the log.
    assert server.wait_for("/b.png"), "the late image was never requested"
    kst.time.sleep(0.5)

    kst.run_menu(app, "Eventos")
    events = window(app, "Eventos de la página")
    rows = lambda: [kst.text_of(n) for n in kst.find_all(events, lambda n: kst.role(n) == "table cell")]
    kst.wait_until(lambda: any("b.png" in r for r in rows()), what="the resource lines listed")

    kst.run_menu(app, "Modificar Valores objetos")
    editor = window(app, "Cambio de valor de una propiedad de un objeto")
    entries = kst.find_all(editor, lambda n: kst.role(n) == "text")
    wid = kst.x_window(b.proc.pid, "Cambio de valor de una propiedad de un objeto")
    assert not outline_on_screen(), "an outline before anything was found"
    kst.click_node(entries[0])
    kst.type_text(wid, "árbol")  # accented letters through the entry's input method
    kst.click_node(entries[1])
    kst.type_text(wid, "title")
    kst.key(wid, "Return")
    kst.wait_until(lambda: any(kst.text_of(n) == "acentos" for n in kst.find_all(editor, lambda n: kst.role(n) == "text")),
                   what="the value read into Valor en Web")
    # The element found is outlined in the page.
    kst.wait_until(outline_on_screen, what="the found element outlined on the screen")

    # "Buscar Objeto" lists the element's attributes, and its rows are drawn on the screen: dark text on
    # the list's white, not hidden under the frame around them.
    list_id = max(entries, key=lambda n: kst.extents(n)[1])
    kst.click_node(list_id)
    kst.type_text(wid, "caja")
    kst.key(wid, "Return")
    cells = lambda: [n for n in kst.find_all(editor, lambda n: kst.role(n) == "table cell") if kst.text_of(n)]
    kst.wait_until(lambda: len(cells()) >= 2, what="the attributes listed")
    kst.time.sleep(0.5)
    for cell in cells():
        x, y, w, h = kst.extents(cell)
        seen = pixels(x, y, min(w, 200), h)
        white = sum(1 for p in seen if min(p) > 240)
        dark = sum(1 for p in seen if max(p) < 100)
        assert white > len(seen) // 2 and dark > 10, f"row {kst.text_of(cell)!r} not drawn: {white} white, {dark} dark"

    # A read that finds nothing says so in a label a person can read.
    kst.click_node(entries[0])
    kst.select_all_text(wid)
    kst.type_text(wid, "nada")
    kst.key(wid, "Return")
    label = kst.wait_find(editor, lambda n: kst.role(n) == "label" and n.name == "Dato no encontrado",
                          what="the working label")
    kst.time.sleep(0.5)
    seen = pixels(*kst.extents(label))
    background = max(set(seen), key=seen.count)
    darkest = min(seen, key=luminance)
    assert contrast(background, darkest) >= 4.5, f"label {darkest} on {background}"

    # The exit command closes the tool windows and then the browser.
    kst.run_menu(app, "Salir")
    assert b.wait_exit(20) == 0

