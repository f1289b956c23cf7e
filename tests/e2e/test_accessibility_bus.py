"""An accessibility bus nobody answers on any more, advertised in the environment or on the display's
root window: the program starts, loads its first page without the accessibility bridge, and says so
once in its error log."""
import os

import kst


def started_without_the_bridge(b, server, gone):
    """The page loaded, the program runs, and its error log names the dead bus once."""
    assert server.wait_for("/hola.html"), "the page was never requested"
    # The bridge is off, so the window is read from the display: its title names the page.
    kst.x_window(b.proc.pid, "Kestrun Browser 3.1-Hola")
    assert b.proc.poll() is None, "the program ended"
    with open(b.file("Errores.Log"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    assert len(lines) == 1 and "El bus de accesibilidad no responde" in lines[0] and gone in lines[0], lines


def test_dead_accessibility_bus_does_not_stop_the_start(kestrun, serve, new_root, monkeypatch):
    server = serve({"/hola.html": kst.html("Hola")})
    gone = os.path.join(new_root(), "ended")  # the bus ended and its folder went with it
    monkeypatch.setenv("AT_SPI_BUS_ADDRESS", f"unix:path={gone}/bus")
    b = kestrun([server.url("/hola.html")])
    monkeypatch.delenv("AT_SPI_BUS_ADDRESS")
    started_without_the_bridge(b, server, gone)


def test_a_display_advertising_a_dead_bus_does_not_stop_the_start(kestrun, serve, new_root, monkeypatch):
    """The display's own notice of its bus (the root window's AT_SPI_BUS), left behind by a bus that
    ended: the engine reads it when nothing in the environment names a bus."""
    server = serve({"/hola.html": kst.html("Hola")})
    gone = os.path.join(new_root(), "ended")
    # A client that stays connected: a virtual display with none left starts afresh, its root
    # window's properties gone, where a desktop's display keeps them.
    holder = kst.subprocess.Popen(["xprop", "-root", "-spy", "AT_SPI_BUS"], stdout=kst.subprocess.DEVNULL,
                                  stderr=kst.subprocess.DEVNULL)
    try:
        kst.subprocess.run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", f"unix:path={gone}/bus"],
                           check=True)
        monkeypatch.delenv("AT_SPI_BUS_ADDRESS", raising=False)
        monkeypatch.delenv("DBUS_SESSION_BUS_ADDRESS", raising=False)
        started_without_the_bridge(kestrun([server.url("/hola.html")]), server, gone)
    finally:
        kst.forget_accessibility_bus()
        holder.kill()
        holder.wait()
