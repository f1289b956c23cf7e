"""A display that advertises an accessibility bus nobody answers on any more: the program starts,
loads its first page without the accessibility bridge, and says so once in its error log."""
import os
import shutil
import sys
import tempfile

import kst

kst.ensure_session()
EXE = sys.argv[1]


def test_dead_accessibility_bus_does_not_stop_the_start():
    server = kst.Server({"/hola.html": kst.html("Hola")})
    gone = tempfile.mkdtemp(prefix="kst-a11y-")
    shutil.rmtree(gone)  # the bus ended and its folder went with it
    saved = os.environ.get("AT_SPI_BUS_ADDRESS")
    os.environ["AT_SPI_BUS_ADDRESS"] = f"unix:path={gone}/bus"
    try:
        b = kst.Browser(EXE, [server.url("/hola.html")])
    finally:
        if saved is None:
            del os.environ["AT_SPI_BUS_ADDRESS"]
        else:
            os.environ["AT_SPI_BUS_ADDRESS"] = saved
    try:
        assert server.wait_for("/hola.html"), "the page was never requested"
        # The bridge is off, so the window is read from the display: its title names the page.
        kst.x_window(b.proc.pid, "Kestrun Browser 3.1-Hola")
        assert b.proc.poll() is None, "the program ended"
        with open(b.file("Errores.Log"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        assert len(lines) == 1 and "El bus de accesibilidad no responde" in lines[0] and gone in lines[0], lines
    finally:
        b.close()
        server.close()


if __name__ == "__main__":
    r = kst.Runner()
    r.run("dead accessibility bus", test_dead_accessibility_bus_does_not_stop_the_start)
    r.finish()
