"""The developer tools as a person opens them from the menu: the source viewer with the page's
markup and the element tree with the page's elements, each in a window of its own that the exit
command closes with the program."""
import kst


def window_titled(app, title):
    return kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == title, what=f"window {title}",
                         max_depth=2)


def test_source_viewer_and_element_tree_of_a_page(kestrun, serve):
    server = serve({"/pagina.html": ("text/html; charset=utf-8",
                                          "<!doctype html><title>Página</title><body><p id=\"a\">x\ty</p></body>".encode())})
    b = kestrun([server.url("/pagina.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Página")

    kst.run_menu(app, "Código Fuente")
    viewer = window_titled(app, "Código Fuente")
    text = kst.wait_find(viewer, lambda n: kst.role(n) == "text" and "<head>" in kst.text_of(n),
                         what="the markup")
    assert kst.text_of(text) == '<head><title>Página</title></head><body><p id="a">x\ty</p></body>', \
        kst.text_of(text)

    kst.run_menu(app, "Objetos")
    tree = window_titled(app, "Objetos")
    cell = kst.wait_find(tree, lambda n: n.name == "Frame ", what="the page's item")
    assert kst.role(cell) in ("table cell", "tree item"), kst.role(cell)

    # Exiting while the tree may still be building (its events pass lets the command in) ends the
    # program cleanly with both tool windows.
    kst.run_menu(app, "Salir")
    assert b.wait_exit(20) == 0

