"""When the element tree rebuilds itself: coming to it from another of the program's windows does,
coming back to it from another program does not, so a developer's expanded tree survives a look at
another program."""
import subprocess

import kst

PAGE = "".join(f'<div id="d{i}"><p>uno</p><p>dos</p></div>' for i in range(6))

OTHER_PROGRAM = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
w = Gtk.Window(title="Otro programa")
w.set_default_size(300, 200)
w.connect("destroy", Gtk.main_quit)
w.show_all()
Gtk.main()
"""


def x_window_named(name):
    return kst.wait_until(lambda: subprocess.run(["xdotool", "search", "--name", name], capture_output=True,
                                                 text=True).stdout.split(), what=f"X window {name}")[0]


def test_coming_back_from_another_program_keeps_the_tree_expanded(kestrun, serve):
    server = serve({"/arbol.html": kst.html("Arbol", PAGE)})
    b = kestrun([server.url("/arbol.html")])
    other = subprocess.Popen(["/usr/bin/python3", "-c", OTHER_PROGRAM], env=dict(kst.os.environ, NO_AT_BRIDGE="1"))
    pa = kst.atspi()
    try:
        app = kst.app_for(b.proc.pid)
        frame = kst.main_frame(app)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Arbol", what="page loaded")
        other_wid = x_window_named("^Otro programa$")
        main_wid = kst.x_window(b.proc.pid, "^Kestrun Browser 3.1-Arbol$")

        kst.run_menu(app, "Objetos")
        tree = kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == "Objetos", what="the element tree",
                             max_depth=1)
        tree_wid = kst.x_window(b.proc.pid, "^Objetos$")
        rows = lambda: kst.find_all(tree, lambda n: kst.role(n) in ("table cell", "tree item"))
        active = lambda node: node.getState().contains(pa.STATE_ACTIVE)
        kst.wait_until(lambda: len(rows()) == 1, what="the tree, collapsed")

        # Expand every row under the page's item from the keyboard.
        kst.click_node(rows()[0])
        kst.key(tree_wid, "asterisk")
        expanded = kst.wait_until(lambda: len(rows()) if len(rows()) > 10 else 0, what="the expanded tree")

        # To another program and back: the tree window is active again, nothing is rebuilt.
        kst.focus(other_wid)
        kst.wait_until(lambda: not active(tree), what="the tree window losing the keyboard")
        kst.focus(tree_wid)
        kst.wait_until(lambda: active(tree), what="the tree window active again")
        kst.time.sleep(1.5)  # a rebuild would have emptied the tree by now
        assert len(rows()) == expanded, f"{len(rows())} rows after coming back from another program, was {expanded}"

        # From the program's own main window it is rebuilt, collapsed: the rule still holds.
        kst.focus(main_wid)
        kst.wait_until(lambda: not active(tree), what="the main window taking the keyboard")
        kst.focus(tree_wid)
        kst.wait_until(lambda: len(rows()) == 1, what="the tree rebuilt after coming from the main window")

        kst.run_menu(app, "Salir")
        assert b.wait_exit(20) == 0
    finally:
        other.terminate()
        other.wait(10)

