"""Starting the built browser as a person would, and reading its window as a screen reader does.

Each test runs inside its own D-Bus session with the accessibility bus, a fresh HOME and a fresh
application folder (a copy of the executable), and pages served from a loopback HTTP server.
"""
import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


def forget_accessibility_bus():
    """The accessibility bus publishes its address on the display's root window and leaves it there
    when it ends; later programs on the same display would try the dead address."""
    subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ensure_session():
    """Re-runs this script inside a private D-Bus session with the accessibility bus started."""
    if os.environ.get("KST_E2E_SESSION") == "1":
        atspi()  # the accessibility bus is up before any browser starts
        return
    env = dict(os.environ, KST_E2E_SESSION="1")
    cmd = ["dbus-run-session", "--", sys.executable, *sys.argv]
    forget_accessibility_bus()
    try:
        code = subprocess.call(cmd, env=env)
    finally:
        forget_accessibility_bus()
    sys.exit(code)


class Server:
    """A loopback HTTP server for fixture pages; it records every path requested."""

    def __init__(self, pages):
        self.pages = pages  # path -> (content type, bytes)
        self.delays = {}  # path -> seconds to wait before answering
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                delay = server.delays.get(self.path.split("?")[0])
                if delay:
                    time.sleep(delay)
                page = server.pages.get(self.path.split("?")[0])
                if page is None:
                    self.send_error(404)
                    return
                ctype, body = page
                self.send_response(200)
                self.send_header("Content-Type", ctype)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def wait_for(self, path, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if any(r.split("?")[0] == path for r in self.requests):
                return True
            time.sleep(0.1)
        return False

    def close(self):
        self.httpd.shutdown()


def html(title, body=""):
    return ("text/html; charset=utf-8", f"<!doctype html><title>{title}</title><body>{body}</body>".encode())


class Browser:
    """The browser process with its own HOME and application folder."""

    def __init__(self, exe, args=(), settings=None, root=None, keep_stderr=False):
        self.keep = root is not None
        self.root = root or tempfile.mkdtemp(prefix="kst-e2e-")
        self.home = os.path.join(self.root, "home")
        self.appdir = os.path.join(self.root, "app")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.appdir, exist_ok=True)
        self.exe = os.path.join(self.appdir, "kestrun")
        if not os.path.exists(self.exe):
            shutil.copy2(exe, self.exe)
        if settings is not None:
            with open(os.path.join(self.appdir, "Opciones.Kst"), "wb") as f:
                f.write(settings)
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"), NO_AT_BRIDGE="0",
                   GTK_MODULES="gail:atk-bridge")
        # keep_stderr: what the program writes there goes to a file the test reads (stderr_text).
        self.stderr_path = os.path.join(self.root, "stderr.txt") if keep_stderr else None
        err = open(self.stderr_path, "wb") if keep_stderr else None
        try:
            self.proc = subprocess.Popen([self.exe, *args], env=env, cwd=self.root, stderr=err)
        finally:
            if err:
                err.close()

    def file(self, name):
        return os.path.join(self.appdir, name)

    def stderr_text(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_exit(self, timeout=20):
        return self.proc.wait(timeout=timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    def close(self):
        self.stop()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)


def settings_slot(key, value):
    rec = key.encode("cp1252").ljust(25, b" ") + value.encode("cp1252").ljust(1000, b" ")
    return rec.ljust(2050, b" ")


# --- accessibility -----------------------------------------------------------------------------

_atspi = None


def atspi():
    global _atspi
    if _atspi is None:
        subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            names = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                                   capture_output=True, text=True).stdout
            if "org.a11y.Bus" in names:
                break
            time.sleep(0.1)
        import pyatspi
        _atspi = pyatspi
    return _atspi


def walk(node, depth=0, max_depth=40):
    if node is None or depth > max_depth:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, max_depth)


def app_for(pid, timeout=30):
    pa = atspi()
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pa.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.3)
    raise AssertionError("the browser never appeared on the accessibility bus")


# The window's own controls lie a few levels down; the pages' content goes much deeper.
CONTROLS_DEPTH = 6


_last_snapshot = None


def snapshot(what):
    """Keeps a picture of the screen for a failure message (when ImageMagick is at hand)."""
    global _last_snapshot
    if not shutil.which("import"):
        return
    shot = os.path.join(tempfile.gettempdir(), "kst-e2e-" + "".join(c if c.isalnum() else "_" for c in what)[:60]
                        + ".png")
    subprocess.run(["import", "-window", "root", shot], check=False, stderr=subprocess.DEVNULL)
    _last_snapshot = shot


def wait_find(root, pred, timeout=20, what="element", max_depth=40):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for node in walk(root, max_depth=max_depth):
            try:
                if pred(node):
                    return node
            except Exception:
                continue
        time.sleep(0.3)
    snapshot(what)
    raise AssertionError(f"{what} not found")


def find_all(root, pred, max_depth=40):
    out = []
    for node in walk(root, max_depth=max_depth):
        try:
            if pred(node):
                out.append(node)
        except Exception:
            continue
    return out


def role(node):
    return node.getRoleName()


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, -1)
    except Exception:
        return node.name


def main_frame(app, timeout=30):
    return wait_find(app, lambda n: role(n) == "frame" and n.name.startswith("Kestrun Browser"), timeout,
                     "main window", max_depth=1)


def address_text(frame):
    combo = wait_find(frame, lambda n: role(n) == "combo box", what="address bar", max_depth=CONTROLS_DEPTH)
    entry = wait_find(combo, lambda n: role(n) == "text", what="address entry", max_depth=2)
    return text_of(entry)


def run_menu(app, caption):
    """Runs the menu item `caption` (access-key marks ignored) through its accessibility action."""
    item = wait_find(app, lambda n: role(n) == "menu item" and n.name.replace("_", "") == caption,
                     what=f"menu item {caption}")
    item.queryAction().doAction(0)


def wait_until(cond, timeout=20, what="condition"):
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        try:
            last = cond()
            if last:
                return last
        except Exception:
            pass
        time.sleep(0.2)
    snapshot(what)
    raise AssertionError(f"timed out waiting for {what} (last: {last!r})")


def x_window(pid, name="Kestrun Browser"):
    """The X window of the main browsing window of that process."""
    def find():
        out = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", name],
                             capture_output=True, text=True).stdout.split()
        return out
    return wait_until(find, what="X window")[0]


def press_keys(window_name, keys, pid=None):
    if pid is not None:
        wid = x_window(pid, window_name)
    else:
        wid = wait_until(lambda: subprocess.run(["xdotool", "search", "--name", window_name], capture_output=True,
                                                text=True).stdout.split(), what="X window")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def focus(wid):
    """Gives the window the keyboard unless it has it: focusing it again makes the page lose its
    focused field."""
    current = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    if current != str(wid):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False, stderr=subprocess.DEVNULL)


def type_text(wid, text):
    focus(wid)
    subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)


def key(wid, keys):
    focus(wid)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def select_all_text(wid):
    """Selects the whole text of the focused box from the keyboard. Ctrl+A is the program's "&Abrir..."
    (its menu shortcut wins over the box's own key, as the Edit commands do for the clipboard keys)."""
    key(wid, "End")
    key(wid, "shift+Home")


def click_at(wid, x, y, button=1):
    """Clicks at x, y in pixels from the window's top left."""
    subprocess.run(["xdotool", "mousemove", "--window", wid, str(x), str(y)], check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "click", str(button)], check=True)


def extents(node):
    """x, y, width, height on the screen."""
    e = node.queryComponent().getExtents(0)
    return e.x, e.y, e.width, e.height


def click_node(node, button=1, dx=None, dy=None):
    x, y, w, h = extents(node)
    cx = x + (dx if dx is not None else w // 2)
    cy = y + (dy if dy is not None else h // 2)
    move_and_click(cx, cy, button)


def move_and_click(x, y, button=1):
    # Not "--sync": it waits for a motion that never comes when the pointer is already there.
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.05)
    subprocess.run(["xdotool", "click", str(button)], check=True)


def page_tabs(frame):
    return find_all(frame, lambda n: role(n) == "page tab", max_depth=CONTROLS_DEPTH)


def tab_names(frame):
    return [n.name for n in page_tabs(frame)]


def selected_tab(frame):
    pa = atspi()
    tabs = page_tabs(frame)
    for i, t in enumerate(tabs):
        if t.getState().contains(pa.STATE_SELECTED):
            return i + 1
    return 0


def frames_of(app):
    pa = atspi()
    return [n for n in find_all(app, lambda n: role(n) == "frame" and n.getState().contains(pa.STATE_SHOWING),
                                max_depth=1)]


def labelled_text(frame, initial_or_pred):
    """The text of the entry whose text satisfies the predicate."""
    for n in find_all(frame, lambda n: role(n) == "text"):
        t = text_of(n)
        if initial_or_pred(t):
            return n
    return None


class Runner:
    """A tiny runner that prints one line per case and the closing 'N passed, N failed' line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, name, fn):
        try:
            fn()
            self.passed += 1
            print(f"PASS {name}", flush=True)
        except Exception as e:  # noqa: BLE001 - report every failure the same way
            self.failed += 1
            print(f"FAIL {name}: {e!r}", flush=True)
            if _last_snapshot:
                print(f"     screen when it timed out: {_last_snapshot}", flush=True)

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        sys.exit(1 if self.failed else 0)
