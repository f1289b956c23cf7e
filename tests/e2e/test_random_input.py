"""Random input over every window: for a fixed seed, random clicks, keys (with the Spanish layout),
typing and menu choices over the main window, the tool windows and the dialogs, on loopback pages
with links, forms, frames and popups. Afterwards the program still answers, has written no toolkit
critical or warning, and leaves with status 0 through "Salir".

The same journey runs longer from scripts/soak: KST_SOAK_SEED (default 25), KST_SOAK_MINUTES (a
duration instead of a count of actions), KST_SOAK_ACTIONS (default 120), KST_SOAK_LOG (where the
actions are written as they run, one line each, to replay a finding).
"""
import os
import random
import re
import subprocess
import time

import kst

SEED = int(os.environ.get("KST_SOAK_SEED", "25"))
MINUTES = float(os.environ.get("KST_SOAK_MINUTES", "0"))
ACTIONS = int(os.environ.get("KST_SOAK_ACTIONS", "120"))

# Menu items the journey chooses. Left out: what ends the program (Salir), what opens a chooser or
# a print dialog it cannot drive (Abrir, Guardar como, Configurar página, Vista preliminar,
# Imprimir), and the engine's inspector.
MENU_ITEMS = [
    "Página en blanco", "Página Actual", "Página desde portapapeles", "Página Inicio", "Cerrar",
    "Opciones Kestrun Browser", "Opciones de Internet", "Cortar", "Copiar", "Pegar", "Seleccionar todo",
    "Buscar Texto", "Agregar a Favoritos...", "Organizar Favoritos...", "Ver Favoritos", "Ver Historial",
    "Código Fuente", "Eventos", "Objetos", "Modificar Valores objetos", "Modo Diseño",
    "Código fuente original", "Duplicar", "Actualizar", "Descargas", "Restaurar sesión anterior",
    "Ventanas bloqueadas",
]

# Items that open a modal dialog, and the menu of the menu bar that holds each.
DIALOG_ITEMS = {"Agregar a Favoritos...": "Favoritos", "Organizar Favoritos...": "Favoritos",
                "Opciones Kestrun Browser": "Archivo", "Opciones de Internet": "Archivo"}

# Items of a page's or a box's own menu never chosen: the inspector, downloads (whose "Abrir" hands
# a file to the desktop), full screen, and the choosers of fonts, emoji and input methods.
DENIED_POPUP_ITEMS = {
    "Inspeccionar elemento", "Descargar archivo vinculado", "Descargar imagen", "Descargar vídeo",
    "Descargar audio", "Pantalla completa", "Insertar emoji", "Tipo de letra", "Método de entrada",
    "Insertar carácter Unicode",
}

# Keys pressed at random. Left out: the program's keys for Salir (Ctrl+S), Abrir (Ctrl+A), Guardar
# como (Ctrl+G), Imprimir (Ctrl+P) and the inspector (F12, Ctrl+Shift+I); F10, the menu key and
# Alt with a letter, which open the menu bar where a later key could reach Salir; Return, which
# would send typed words to the search engine.
KEYS = [
    "Tab", "shift+Tab", "Escape", "Up", "Down", "Left", "Right", "Home", "End", "Page_Up", "Page_Down",
    "BackSpace", "Delete", "space", "F3", "shift+F3", "F5", "F6", "ctrl+n", "ctrl+F1", "ctrl+c", "ctrl+x",
    "ctrl+v", "ctrl+f", "ctrl+w", "ctrl+l", "ctrl+u", "ctrl+z", "ctrl+plus", "ctrl+minus", "ctrl+0",
    "alt+Left", "alt+Right", "alt+Home", "alt+Down", "ctrl+Tab", "ctrl+shift+Tab", "ctrl+Page_Down",
    "ctrl+Page_Up", "shift+Down", "shift+End", "ctrl+Home", "ctrl+End",
]
DENIED_KEYS = {"ctrl+s", "ctrl+a", "ctrl+g", "ctrl+p", "F12", "ctrl+shift+i", "F10", "Menu", "shift+F10", "Return",
               "KP_Enter"}
assert not DENIED_KEYS & set(KEYS)

WORDS = ["año", "niño", "acción", "corazón", "pingüino", "¿qué?", "¡hola!", "café", "señal", "Ñandú", "<b>x</b>",
         "a&b", "\"comillas\"", "'uno'", "ÁÉÍÓÚ", "ç€", "http", "100%", "tab", " ", "x" * 40]

TOOLKIT_COMPLAINT = re.compile(r"\b(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|GdkPixbuf|Pango|Atk|atk-bridge)-(CRITICAL|WARNING)")
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")


def pages(other):
    """The fixture pages: links, forms, frames (one of another origin), popups, a slow title."""
    html = kst.html
    return {
        "/inicio.html": html("Inicio aleatorio", f"""
            <h1>Inicio</h1>
            <p><a href="/dos.html">Dos</a> <a href="/marcos.html">Marcos</a> <a href="/formulario.html">Formulario</a>
            <a href="/dos.html" target="_blank">Dos en ventana nueva</a> <a href="/no-existe.html">Roto</a>
            <a href="#abajo">Abajo</a> <a href="{other}/ajena.html">Ajena</a></p>
            <button onclick="window.open('/emergente.html', 'em', 'width=300,height=200')">Ventana</button>
            <script>setTimeout(function () {{ window.open('/emergente.html'); }}, 300);</script>
            <p id="abajo" style="margin-top:900px">Fin</p>"""),
        "/dos.html": html("Dos aleatoria", '<p>Dos</p><a href="/inicio.html">Inicio</a> '
                                           '<img src="/no-imagen.png" alt="rota" width="40" height="40">'),
        "/marcos.html": html("Marcos aleatorios", f"""
            <iframe src="/formulario.html" name="propio" width="400" height="200"></iframe>
            <iframe src="{other}/ajena.html" name="ajeno" width="300" height="150"></iframe>
            <a href="/dos.html" target="propio">Dos en el marco</a>"""),
        "/formulario.html": html("Formulario aleatorio", """
            <form action="/enviado.html" method="get">
              <input name="texto" value="uno"> <textarea name="area">dos</textarea>
              <select name="lista"><option>a</option><option>b</option></select>
              <label><input type="checkbox" name="caja"> caja</label>
              <label><input type="radio" name="r" value="1"> uno</label><label><input type="radio" name="r" value="2">
              dos</label>
              <button>Enviar</button>
            </form>
            <div contenteditable="true">editable</div>"""),
        "/enviado.html": html("Enviado aleatorio", "<p>Recibido</p><a href='/inicio.html'>Inicio</a>"),
        "/emergente.html": html("Emergente aleatoria", "<p>Emergente</p><a href='/dos.html'>Dos</a>"),
        "/vivo.html": html("Sigue vivo", "<p>vivo</p>"),
    }


def visible_windows(pid):
    """(X id, name, x, y, width, height) of the process's windows on the screen."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""],
                         capture_output=True, text=True).stdout.split()
    out = []
    for wid in ids:
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True).stdout
        name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True).stdout.strip()
        values = dict(line.split("=", 1) for line in geo.splitlines() if "=" in line)
        try:
            x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            continue  # gone while asked about
        if w > 20 and h > 20:
            out.append((wid, name, x, y, w, h))
    return out


def showing(node):
    return node.getState().contains(kst.atspi().STATE_SHOWING)


# Windows of the program that hold nothing up: the tool windows, and windows of the fixture pages
# (named by their titles).
TOOL_WINDOWS = ("Código Fuente", "Objetos", "Eventos", "Cambio de valor de una propiedad de un objeto", "Descargas",
                "Ventanas bloqueadas")


def is_dialog(name):
    """Whether a window of the program, by its name, is a dialog (which may hold the others)."""
    return bool(name) and not (name.startswith("Kestrun Browser") or name in TOOL_WINDOWS or name.startswith(
        "Código fuente original") or "aleatori" in name or name in ("Ajena", "Sigue vivo"))


def open_dialogs(pid):
    return [w for w in visible_windows(pid) if is_dialog(w[1])]


MENU_ROLES = ("menu item", "check menu item", "radio menu item")


def popup_items(app):
    """The items of a menu that is showing outside the menu bar (a page's menu, a box's menu)."""
    items = []
    for i in range(app.childCount):
        try:
            top = app.getChildAtIndex(i)
            if top is None or kst.role(top) != "window" or not showing(top):
                continue
        except kst.node_gone_errors():
            continue
        items += [n for n in kst.find_all(top, lambda n: kst.role(n) in MENU_ROLES and showing(n), max_depth=6)
                  if n.name]
    return items


def run(command, timeout=10):
    """A command of xdotool that may wait on the display; one that hangs is cut short."""
    try:
        subprocess.run(command, check=False, timeout=timeout, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        pass


def press(wid, keys):
    current = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    if current != str(wid):
        # Not "--sync": a window that cannot take the keyboard (a modal dialog's parent) would hold it.
        run(["xdotool", "windowfocus", str(wid)], timeout=2)
        time.sleep(0.05)
    run(["xdotool", "key", "--clearmodifiers", keys])


class Journey:
    def __init__(self, browser, app, frame, server, rng, log):
        self.b = browser
        self.app = app
        self.frame = frame
        self.server = server
        self.rng = rng
        self.log = log
        self.main = kst.x_window(browser.proc.pid)
        self.count = 0
        combo = kst.wait_find(frame, lambda n: kst.role(n) == "combo box", what="address bar",
                              max_depth=kst.CONTROLS_DEPTH)
        self.entry = kst.wait_find(combo, lambda n: kst.role(n) == "text", what="address entry", max_depth=2)
        x, y, w, h = kst.extents(combo)
        self.top = y + h + 4  # the first row below the address row: menus and buttons stay above
        ex, ey, ew, eh = kst.extents(self.entry)
        self.entry_at = (ex + ew // 2, ey + eh // 2)  # the window does not move: read once
        self.started = time.time()
        # The menu bar's items, found once: walking the whole tree for each choice would cost seconds.
        self.menu_items = {}
        for n in kst.find_all(frame, lambda n: kst.role(n) in MENU_ROLES, max_depth=10):
            self.menu_items.setdefault(n.name.replace("_", ""), n)
        # The menu bar's own menus: showing, unlike the submenus and the menus' pop-up parts.
        self.menus = {n.name.replace("_", ""): n for n in kst.find_all(
            frame, lambda n: kst.role(n) == "menu" and showing(n) and kst.extents(n)[0] >= 0, max_depth=6)}
        missing = [c for c in MENU_ITEMS if c not in self.menu_items]
        assert not missing, f"menu items not found: {missing}"

    def note(self, text):
        self.count += 1
        self.log.write(f"{self.count} {time.time() - self.started:.1f}s {text}\n")
        self.log.flush()

    def alive(self):
        assert self.b.proc.poll() is None, f"the program ended with status {self.b.proc.returncode} " \
                                           f"after action {self.count}"

    # --- the actions ---------------------------------------------------------------------------

    def menu(self):
        caption = self.rng.choice(MENU_ITEMS)
        self.note(f"menu {caption}")
        if open_dialogs(self.b.proc.pid):
            return  # a dialog may hold the menu bar
        if caption in DIALOG_ITEMS and DIALOG_ITEMS[caption] in self.menus:
            # Chosen with the mouse: through the accessibility bus the choice would wait for the
            # dialog it opens, and the bus would answer nothing meanwhile.
            kst.click_node(self.menus[DIALOG_ITEMS[caption]])
            time.sleep(0.4)
            item = self.menu_items[caption]
            if showing(item) and kst.extents(item)[0] >= 0:
                kst.click_node(item)
            else:
                run(["xdotool", "key", "Escape"])  # the menu did not open: closed again, nothing chosen
        else:
            self.menu_items[caption].queryAction().doAction(0)

    def pick_window(self):
        windows = visible_windows(self.b.proc.pid)
        if not windows:
            return None
        dialogs = [w for w in windows if is_dialog(w[1])]
        return self.rng.choice(dialogs if dialogs and self.rng.random() < 0.7 else windows)

    def click(self):
        w = self.pick_window()
        if not w:
            return
        wid, name, x, y, width, height = w
        top = y
        if wid == self.main:
            top = max(y, self.top)  # never the menu bar nor the button row with Salir
        if top >= y + height - 2:
            return
        cx = self.rng.randrange(x + 1, x + width - 1)
        cy = self.rng.randrange(top, y + height - 1)
        button = self.rng.choices([1, 2, 3], weights=[8, 1, 2])[0]
        self.note(f"click {button} at {cx},{cy} in {name!r}")
        kst.move_and_click(cx, cy, button)
        if button == 3:
            self.answer_popup()

    def answer_popup(self):
        """A menu that opened under the pointer: one of its items that is allowed, or Escape."""
        deadline = time.time() + 0.8
        items = []
        while time.time() < deadline and not items:
            items = [n for n in popup_items(self.app)]
            if not items:
                time.sleep(0.1)
        allowed = [n for n in items if n.name not in DENIED_POPUP_ITEMS and n.getState().contains(
            kst.atspi().STATE_SENSITIVE)]
        if allowed and self.rng.random() < 0.7:
            item = self.rng.choice(allowed)
            self.note(f"popup item {item.name}")
            item.queryAction().doAction(0)
        elif items:
            self.note("popup Escape")
            run(["xdotool", "key", "Escape"])

    def key(self):
        w = self.pick_window()
        if not w:
            return
        k = self.rng.choice(KEYS)
        self.note(f"key {k} in {w[1]!r}")
        press(w[0], k)

    def type_words(self):
        w = self.pick_window()
        if not w:
            return
        text = " ".join(self.rng.choice(WORDS) for _ in range(self.rng.randrange(1, 4)))
        self.note(f"type {text!r} in {w[1]!r}")
        press(w[0], "shift")  # only to give the window the keyboard
        run(["xdotool", "type", "--delay", "10", text], timeout=30)

    def go(self):
        path = self.rng.choice(["/inicio.html", "/dos.html", "/marcos.html", "/formulario.html", "/no-existe.html"])
        self.note(f"address {path}")
        if open_dialogs(self.b.proc.pid):
            return
        self.type_address(self.server.url(path))

    def type_address(self, address):
        # Tool windows stay above the main window and may lie over its address bar: moved aside.
        for wid, name, *_ in visible_windows(self.b.proc.pid):
            if not name.startswith("Kestrun Browser"):
                run(["xdotool", "windowmove", wid, "500", "400"])
        time.sleep(0.2)
        kst.move_and_click(*self.entry_at)
        press(self.main, "End")
        press(self.main, "shift+Home")
        run(["xdotool", "type", "--delay", "10", address], timeout=30)
        press(self.main, "Return")

    def close_dialog(self):
        dialogs = open_dialogs(self.b.proc.pid)
        if dialogs:
            wid, name = self.rng.choice(dialogs)[:2]
            self.note(f"Escape on {name!r}")
            press(wid, "Escape")

    def step(self):
        action = self.rng.choices([self.click, self.key, self.type_words, self.menu, self.go, self.close_dialog],
                                  weights=[30, 25, 10, 18, 7, 10])[0]
        try:
            action()
        except kst.node_gone_errors():
            pass  # a window closed under the action: the next one goes on
        except (kst.NotFound, subprocess.CalledProcessError):
            pass  # a window or a point that went away under the action
        time.sleep(0.05)
        self.alive()

    def press_a_closing_button(self):
        """A dialog that Escape did not close: its Cancelar (or Cerrar, Aceptar, No) through the
        accessibility bus."""
        for i in range(self.app.childCount):
            try:
                top = self.app.getChildAtIndex(i)
                if top is None or not showing(top) or top.name.startswith("Kestrun Browser"):
                    continue
                buttons = kst.find_all(top, lambda n: kst.role(n) == "push button" and n.name in CLOSING_BUTTONS
                                       and showing(n), max_depth=12)
            except kst.node_gone_errors():
                continue
            if buttons:
                buttons.sort(key=lambda n: CLOSING_BUTTONS.index(n.name))
                self.note(f"settle: {buttons[0].name} in {top.name!r}")
                buttons[0].queryAction().doAction(0)

    def settle(self):
        """Closes the dialogs and menus, which may hold the keyboard, so the main window answers again."""
        deadline = time.time() + 60
        rounds = 0
        while time.time() < deadline:
            self.alive()
            run(["xdotool", "key", "Escape"])  # a menu that is open
            dialogs = open_dialogs(self.b.proc.pid)
            if not dialogs:
                return
            for wid, name, *_ in dialogs:
                self.note(f"settle: Escape on {name!r}")
                press(wid, "Escape")
            time.sleep(0.5)
            rounds += 1
            if rounds % 3 == 0:
                self.press_a_closing_button()
        raise AssertionError(f"dialogs still open: {[w[1] for w in open_dialogs(self.b.proc.pid)]}")


CLOSING_BUTTONS = ("Cancelar", "Cerrar", "Aceptar", "No")


def complaints(text):
    return [line for line in text.splitlines() if TOOLKIT_COMPLAINT.search(line) or SANITIZER_REPORT.search(line)]


def test_random_input_leaves_the_program_answering_and_quiet(exe, new_root, serve, spanish_keyboard):
    other = serve({"/ajena.html": kst.html("Ajena", "<p>de otro origen</p><a href='/ajena.html'>otra</a>")})
    server = serve(pages(f"http://localhost:{other.port}"))
    root = new_root()
    settings = kst.settings_slot("PagInicio", server.url("/inicio.html")) + kst.settings_slot("Popups", "0")
    b = kst.Browser(exe, root, [server.url("/inicio.html")], settings=settings, keep_stderr=True)
    log_path = os.environ.get("KST_SOAK_LOG") or os.path.join(root, "acciones.txt")
    try:
        app = kst.app_for(b.proc.pid, timeout=60)
        frame = kst.main_frame(app, timeout=60)
        kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Inicio aleatorio", timeout=60, what="first page")
        with open(log_path, "w", encoding="utf-8") as log:
            log.write(f"seed {SEED}\n")
            j = Journey(b, app, frame, server, random.Random(SEED), log)
            end = time.time() + MINUTES * 60
            while (j.count < ACTIONS) if not MINUTES else (time.time() < end):
                j.step()
            log.write(f"actions {j.count}\n")
            print(f"random input: seed {SEED}, {j.count} actions, log {log_path}")

            # Still answering: a page typed into the address bar loads and names the window.
            j.settle()
            j.type_address(server.url(f"/vivo.html?{j.count}"))
            kst.wait_until(lambda: frame.name == "Kestrun Browser 3.1-Sigue vivo", timeout=60,
                           what="the page typed after the random input")
            press(j.main, "ctrl+s")
            assert b.wait_exit(60) == 0
        bad = complaints(b.stderr_text())
        assert not bad, f"seed {SEED}:\n" + "\n".join(bad[:40])
    finally:
        b.stop()
