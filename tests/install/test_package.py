"""The Debian package as a person gets it: built by scripts/package (lintian errors fail it),
unpacked into a throwaway root, started from there by an ordinary user until its first page loads,
and made the default web browser through xdg-settings.

Usage: test_package.py CHECKOUT APP_ID VERSION. KST_PACKAGE_DIR names a folder scripts/package already
filled, to check that package instead of building one. Needs an X display that accepts any local client (Xvfb -ac):
the program runs as the user nobody, who cannot read the display's cookie.
"""
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

CHECKOUT, APP_ID, VERSION = sys.argv[1], sys.argv[2], sys.argv[3]
PAGE_TITLE = "Paquete instalado"


def run(cmd, **kw):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)
    if r.returncode != 0:
        tail = "\n".join(r.stdout.splitlines()[-200:])
        sys.exit(f"{' '.join(cmd)} failed ({r.returncode}), last lines:\n{tail}")
    return r.stdout


def wait_until(cond, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if cond():
            return
        time.sleep(0.2)
    sys.exit(f"timed out waiting for {what}")


def build_and_unpack(work):
    out = os.environ.get("KST_PACKAGE_DIR")
    if out:
        print(f"using the package already built in {out}")
    else:
        out = os.path.join(work, "out")
        started = time.monotonic()
        # The build's own lines run to thousands; lintian's verdict and the files made come last.
        print("\n".join(run([os.path.join(CHECKOUT, "scripts/package"), out]).splitlines()[-30:]))
        print(f"package built and checked in {time.monotonic() - started:.0f} s")
    debs = glob.glob(os.path.join(out, "kestrun_*.deb"))
    if len(debs) != 1:
        sys.exit(f"expected one kestrun .deb, found {debs}")
    # debian/changelog gives the package its version, CMakeLists.txt the program: one bumped alone
    # ships a package that says one version and a program that says another.
    version = run(["dpkg-deb", "-f", debs[0], "Version"]).strip()
    if version != VERSION:
        sys.exit(f"the package is version {version}, the program {VERSION}: add an entry to debian/changelog")
    depends = run(["dpkg-deb", "-f", debs[0], "Depends"])
    # The sandbox's helpers are started by path, not linked: shlibs alone would not name them.
    for needed in ("libwebkit2gtk-4.1-0", "libgtkmm-3.0-1v5", "bubblewrap", "xdg-dbus-proxy"):
        if needed not in depends:
            sys.exit(f"Depends lacks {needed}: {depends}")
    root = os.path.join(work, "root")
    run(["dpkg", "-x", debs[0], root])
    for f in ("usr/bin/kestrun", f"usr/share/applications/{APP_ID}.desktop",
              f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
              f"usr/share/icons/hicolor/48x48/apps/{APP_ID}.png",
              f"usr/share/metainfo/{APP_ID}.metainfo.xml", "usr/share/man/man1/kestrun.1.gz"):
        if not os.path.exists(os.path.join(root, f)):
            sys.exit(f"the package lacks /{f}")
    return root


def start_from_install(work, root):
    """Runs the unpacked program as nobody, who may not write beside the executable as nobody may
    write to /usr/bin, and returns once the first page has loaded and the window shows its title."""
    nobody = pwd.getpwnam("nobody")
    home = os.path.join(work, "home")
    os.mkdir(home)
    os.chown(home, nobody.pw_uid, nobody.pw_gid)
    page = os.path.join(work, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write(f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>{PAGE_TITLE}</title></head>"
                "<body><p>Hola</p></body></html>")
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "DISPLAY": os.environ["DISPLAY"], "LANG": "C.UTF-8",
           "NO_AT_BRIDGE": "1", "KST_REPORT_LOAD": "1"}
    log = open(os.path.join(work, "program.out"), "w+", encoding="utf-8")
    proc = subprocess.Popen(["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups",
                             os.path.join(root, "usr/bin/kestrun"), "file://" + page],
                            env=env, cwd=home, stdout=log, stderr=subprocess.STDOUT, text=True)
    try:
        def output():
            log.seek(0)
            return log.read()

        def loaded():
            if proc.poll() is not None:
                sys.exit(f"the program ended ({proc.returncode}) before its page loaded:\n{output()}")
            return f" file://{page}\n" in output()

        wait_until(loaded, 90, "the first page to load")
        wait_until(lambda: subprocess.run(["xdotool", "search", "--name", PAGE_TITLE],
                                          stdout=subprocess.DEVNULL).returncode == 0, 30,
                   "the window title to show the page's title")
        if "bubblewrap" in output():
            sys.exit(f"the web process runs without its sandbox:\n{output()}")
        settings = os.path.join(home, ".config/kestrun/Opciones.Kst")
        if not os.path.exists(settings):
            sys.exit(f"no settings file in ~/.config/kestrun: {os.listdir(home)}")
        if os.listdir(os.path.join(root, "usr/bin")) != ["kestrun"]:
            sys.exit(f"the program wrote beside itself: {os.listdir(os.path.join(root, 'usr/bin'))}")
        print(output())
    finally:
        proc.terminate()
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        log.close()


def default_browser(work, root):
    """xdg-settings makes the installed entry the default browser, over another that was."""
    home = os.path.join(work, "xdg-home")
    share = os.path.join(work, "xdg-share")
    os.makedirs(os.path.join(share, "applications"))
    os.mkdir(home)
    with open(os.path.join(share, "applications/other-browser.desktop"), "w", encoding="utf-8") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Otro\nExec=true %u\n"
                "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n")
    # As a desktop session would see the package installed: its programs on PATH, its data shared.
    env = {"PATH": os.path.join(root, "usr/bin") + ":/usr/bin:/bin", "HOME": home,
           "XDG_DATA_DIRS": f"{share}:{os.path.join(root, 'usr/share')}:/usr/share"}
    for desktop in ("other-browser.desktop", f"{APP_ID}.desktop"):
        run(["xdg-settings", "set", "default-web-browser", desktop], env=env)
        got = run(["xdg-settings", "get", "default-web-browser"], env=env).strip()
        if got != desktop:
            sys.exit(f"default-web-browser is {got!r} after setting {desktop!r}")
    for scheme in ("x-scheme-handler/http", "x-scheme-handler/https"):
        got = run(["xdg-mime", "query", "default", scheme], env=env).strip()
        if got != f"{APP_ID}.desktop":
            sys.exit(f"{scheme} opens with {got!r}")


def main():
    if "DISPLAY" not in os.environ:
        sys.exit("no DISPLAY: run under xvfb-run -a -s '-ac -screen 0 1280x1024x24'")
    work = tempfile.mkdtemp(prefix="kestrun-package-test.")
    try:
        # nobody must reach the unpacked program and the page.
        os.chmod(work, 0o755)
        root = build_and_unpack(work)
        started = time.monotonic()
        start_from_install(work, root)
        print(f"installed program loaded its first page in {time.monotonic() - started:.1f} s")
        default_browser(work, root)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
