"""Starting the built browser as a person would, and reading its window as a screen reader does.

Each test file runs inside its own D-Bus session with the accessibility bus (conftest.py sets it
up); each browser gets a fresh HOME and a fresh application folder (a copy of the executable), and
pages are served from a loopback HTTP server.
"""
import http.server
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time


def forget_accessibility_bus():
    """The accessibility bus publishes its address on the display's root window and leaves it there
    when it ends; later programs on the same display would try the dead address."""
    subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Session:
    """A private D-Bus session bus with the accessibility bus started on it, for this process and the
    browsers it starts. The accessibility library keeps its bus for the life of the process: one
    session per process."""

    def __init__(self):
        forget_accessibility_bus()
        self.saved = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                       stdout=subprocess.PIPE, text=True)
        address = self.daemon.stdout.readline().strip()
        if not address:
            self.daemon.kill()
            raise RuntimeError("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while "org.a11y.Bus" not in subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.ListNames"], capture_output=True, text=True).stdout:
            if time.time() > deadline:
                self.close()
                raise RuntimeError("the accessibility bus did not start")
            time.sleep(0.1)

    def close(self):
        for proc in (self.launcher, self.daemon):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
        self.daemon.stdout.close()
        if self.saved is None:
            os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.saved
        forget_accessibility_bus()


class Server:
    """A loopback HTTP server for fixture pages; it records every path requested."""

    def __init__(self, pages):
        self.pages = pages  # path -> (content type, bytes)
        self.delays = {}  # path -> seconds to wait before answering
        self.requests = []
        self.hangups = []  # paths whose client went away while their answer was delayed
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                delay = server.delays.get(self.path.split("?")[0])
                if delay and not self.wait_while_client_stays(delay):
                    server.hangups.append(self.path)
                    return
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

            def wait_while_client_stays(self, seconds):
                """Waits `seconds`; False as soon as the client closes its connection."""
                deadline = time.monotonic() + seconds
                while (left := deadline - time.monotonic()) > 0:
                    readable, _, _ = select.select([self.connection], [], [], min(left, 0.1))
                    if readable:
                        try:
                            if self.connection.recv(1, socket.MSG_PEEK) == b"":
                                return False
                        except OSError:
                            return False
                        time.sleep(min(left, 0.1))  # more bytes of a request: not a hang-up
                return True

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


def fixture_bytes(*parts):
    """A file of tests/fixtures (or of $KST_FIXTURES_DIR when set)."""
    folder = os.environ.get("KST_FIXTURES_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                "fixtures")
    with open(os.path.join(folder, *parts), "rb") as f:
        return f.read()


def html(title, body=""):
    return ("text/html; charset=utf-8", f"<!doctype html><title>{title}</title><body>{body}</body>".encode())


# The window caption the program gives a page's title.
CAPTION = "Kestrun Browser 3.1-"


class State:
    """What the program's event lines say now: the window caption, the tabs' captions and which one is
    selected, the windows shown, and every load finished as (tab, address), in order."""

    def __init__(self):
        self.caption = ""
        self.tabs = [""]
        self.selected = 1
        self.windows = []
        self.loads = []
        self.menus = 0
        self.active = []

    def apply(self, kind, text):
        if kind == "caption":
            self.caption = text
        elif kind == "tab-added":
            self.tabs.insert(int(text) - 1, "")
        elif kind == "tab-removed":
            del self.tabs[int(text) - 1]
        elif kind == "tab-caption":
            position, _, caption = text.partition(" ")
            self.tabs[int(position) - 1] = caption
        elif kind == "tab-selected":
            self.selected = int(text)
        elif kind == "load":
            tab, _, address = text.partition(" ")
            self.loads.append((int(tab), address))
        elif kind == "shown":
            self.windows.append(text)
        elif kind == "hidden" and text in self.windows:
            self.windows.remove(text)
        elif kind == "menu-shown":
            self.menus += 1
        elif kind == "active":
            self.active.append(text)


class Events:
    """The event file the program writes when a test names it (KESTRUN_EVENT_FILE): one "kind text" line
    per event, read as it grows. Waiting on it costs a file read, not a walk of the accessibility tree."""

    def __init__(self, path):
        self.path = path
        # An earlier start on the same folders wrote its own lines before: this program's come after.
        self.offset = os.path.getsize(path) if os.path.exists(path) else 0
        self.lines = []
        self.state = State()
        self.partial = b""

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return self.state
        self.offset += len(chunk)
        *complete, self.partial = (self.partial + chunk).split(b"\n")
        for raw in complete:
            kind, _, text = raw.decode("utf-8", errors="replace").partition(" ")
            self.lines.append((kind, text))
            self.state.apply(kind, text)
        return self.state

    def mark(self):
        """A place in the lines: wait(..., after=mark) looks only at what came after it."""
        self.read()
        return len(self.lines)

    def wait(self, cond, timeout=20, what="event", proc=None):
        """Waits until cond(state) is true and returns its value; cond sees the State as of the latest
        line. A fault inside cond goes up at once."""
        deadline = time.time() + timeout
        while True:
            last = cond(self.read())
            if last:
                return last
            if proc is not None and proc.poll() is not None:
                raise AssertionError(f"the browser ended while the test waited for {what}")
            if time.time() > deadline:
                snapshot(what)
                tail = "\n".join(f"{k} {t}" for k, t in self.lines[-15:])
                raise AssertionError(f"timed out waiting for {what}; the last events:\n{tail}")
            time.sleep(0.02)

    def wait_line(self, kind, text=None, after=0, timeout=20, what=None):
        """Waits for a line of that kind (and text, when given: the text itself or a test on it) after
        the mark `after`; returns the mark just past it."""
        def found(_):
            for i in range(after, len(self.lines)):
                k, t = self.lines[i]
                if k == kind and (text is None or (text(t) if callable(text) else t == text)):
                    return i + 1
            return None
        return self.wait(found, timeout=timeout, what=what or f"{kind} {text or ''}".strip())


class Browser:
    """The browser process with its own HOME and application folder, both under root (the folders
    an earlier start left there are used again)."""

    def __init__(self, exe, root, args=(), settings=None, keep_stderr=False, extra_env=None):
        """extra_env: variables to set or change in the program's environment, over the test's own."""
        self.root = root
        self.home = os.path.join(self.root, "home")
        self.appdir = os.path.join(self.root, "app")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.appdir, exist_ok=True)
        self.exe = os.path.join(self.appdir, "kestrun")
        if not os.path.exists(self.exe):
            shutil.copy2(exe, self.exe)
        # The build's web-process extension beside the copy, as it is beside the built program.
        extensions = os.path.join(os.path.dirname(os.path.abspath(exe)), "web-extensions")
        if os.path.isdir(extensions) and not os.path.exists(os.path.join(self.appdir, "web-extensions")):
            os.symlink(extensions, os.path.join(self.appdir, "web-extensions"))
        if settings is not None:
            with open(os.path.join(self.appdir, "Opciones.Kst"), "wb") as f:
                f.write(settings)
        environment = dict(os.environ)
        environment.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                           XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
                           XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                           XDG_STATE_HOME=os.path.join(self.home, ".local/state"), NO_AT_BRIDGE="0",
                           GTK_MODULES="gail:atk-bridge")
        self.events_path = os.path.join(self.root, "events.txt")
        environment["KESTRUN_EVENT_FILE"] = self.events_path
        environment.update(extra_env or {})
        self.events = Events(self.events_path)
        # keep_stderr: what the program writes there goes to a file the test reads (stderr_text).
        self.stderr_path = os.path.join(self.root, "stderr.txt") if keep_stderr else None
        err = open(self.stderr_path, "wb") if keep_stderr else None
        try:
            self.proc = subprocess.Popen([self.exe, *args], env=environment, cwd=self.root, stderr=err)
        finally:
            if err:
                err.close()

    def file(self, name):
        return os.path.join(self.appdir, name)

    def wait(self, cond, timeout=20, what="event"):
        """Waits on the program's events: cond(State) true (see Events.wait)."""
        return self.events.wait(cond, timeout=timeout, what=what, proc=self.proc)

    def wait_caption(self, title, timeout=20):
        """Waits until the window caption is that of a page titled `title`."""
        self.wait(lambda s: s.caption == CAPTION + title, timeout=timeout, what=f"the caption of {title!r}")

    def wait_tabs(self, count, timeout=20):
        self.wait(lambda s: len(s.tabs) == count, timeout=timeout, what=f"{count} tabs")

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


def settings_slot(key, value):
    rec = key.encode("cp1252").ljust(25, b" ") + value.encode("cp1252").ljust(1000, b" ")
    return rec.ljust(2050, b" ")


# --- accessibility -----------------------------------------------------------------------------

def atspi():
    """The accessibility library, read through the session's accessibility bus."""
    import pyatspi
    return pyatspi


class NotYet(Exception):
    """Raised by a waited-for condition while what it looks for is not there yet; wait_until tries
    again on it."""


class NotFound(NotYet, AssertionError):
    """An element that never showed within its wait."""


def node_gone_errors():
    """What the accessibility bus answers when a node is asked about while its widget goes away or its
    window is being built: the node is not there (yet), nothing failed."""
    from gi.repository import GLib
    return (GLib.Error,)


# Exceptions that mean "not yet" inside a waited-for condition; any other is a fault and shows at once.
def not_yet_errors():
    return (NotYet,) + node_gone_errors()


# A node skipped by a search: it went away, or it lacks the interface (text, value, ...) the
# predicate reads, so it is not the one looked for.
def not_a_match_errors():
    return node_gone_errors() + (NotImplementedError,)


def walk(node, depth=0, max_depth=40):
    if node is None or depth > max_depth:
        return
    yield node
    try:
        count = node.childCount
    except node_gone_errors():
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except node_gone_errors():
            continue
        yield from walk(child, depth + 1, max_depth)


def ended(pid):
    """Whether the process has ended (gone, or a zombie not yet waited for)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def app_for(pid, timeout=30):
    pa = atspi()
    deadline = time.time() + timeout
    while time.time() < deadline:
        if ended(pid):
            raise AssertionError(f"the browser (process {pid}) ended before it showed on the accessibility bus")
        desktop = pa.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except node_gone_errors():  # an application leaving the bus
                continue
        time.sleep(0.3)
    raise NotFound("the browser never appeared on the accessibility bus")


# The window's own controls lie a few levels down; the pages' content goes much deeper.
CONTROLS_DEPTH = 6


_last_snapshot = None


def last_snapshot():
    return _last_snapshot


def forget_snapshot():
    global _last_snapshot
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
            except not_a_match_errors():
                continue
        time.sleep(0.3)
    snapshot(what)
    raise NotFound(f"{what} not found")


def find_all(root, pred, max_depth=40):
    out = []
    for node in walk(root, max_depth=max_depth):
        try:
            if pred(node):
                out.append(node)
        except not_a_match_errors():
            continue
    return out


def role(node):
    return node.getRoleName()


def text_of(node):
    try:
        t = node.queryText()
    except NotImplementedError:  # not a text: its name is what it shows
        return node.name
    return t.getText(0, -1)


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
    """Calls cond until it returns a true value, and returns that. Only "not yet" (NotYet, or a node
    the accessibility bus says is not there) is tried again; any other exception in cond is a fault
    and goes up at once, as itself."""
    deadline = time.time() + timeout
    last = None
    not_yet = None
    while time.time() < deadline:
        try:
            last = cond()
            if last:
                return last
        except not_yet_errors() as e:
            not_yet = e
        time.sleep(0.2)
    snapshot(what)
    detail = f"last: {last!r}" if not_yet is None else f"last: {last!r}, then not yet: {not_yet}"
    raise AssertionError(f"timed out waiting for {what} ({detail})") from not_yet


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


def key_opening_menu(browser, wid, keys):
    """Presses keys that drop a menu down (F10, or Right along the menu bar) and waits until it is shown."""
    before = browser.events.mark()
    key(wid, keys)
    browser.events.wait_line("menu-shown", after=before, what=f"a menu dropped down by {keys}")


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


def status_shows(frame, start):
    """Whether the window's status box shows a text that starts with `start` ("Cargando <address>..."
    while a resource is asked for)."""
    return labelled_text(frame, lambda t: t.startswith(start)) is not None


def labelled_text(frame, initial_or_pred):
    """The text of the entry whose text satisfies the predicate."""
    for n in find_all(frame, lambda n: role(n) == "text"):
        t = text_of(n)
        if initial_or_pred(t):
            return n
    return None
