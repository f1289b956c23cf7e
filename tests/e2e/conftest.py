"""Fixtures of the end-to-end journeys: the display and its private session (one per test file),
the browser as built, started as a person starts it, and the loopback server of fixture pages.

Run through ctest (`scripts/test -R e2e.test_tabs`) or directly, under a display:
  xvfb-run -a -s '-screen 0 1280x1024x24' /usr/bin/python3 -m pytest -x -q tests/e2e/test_tabs.py \
      --kestrun=build/kestrun
"""
import os
import shutil
import subprocess
import tempfile

import pytest

import kst


def pytest_addoption(parser):
    parser.addoption("--kestrun", default=os.environ.get("KST_EXE"),
                     help="the built kestrun executable (default: $KST_EXE)")


@pytest.fixture(scope="session")
def exe(request):
    path = request.config.getoption("--kestrun")
    if not path or not os.access(path, os.X_OK):
        pytest.exit(f"no kestrun executable to run: --kestrun {path!r}", returncode=2)
    return path


@pytest.fixture(scope="session", autouse=True)
def session():
    """The display the journeys draw on and the private D-Bus session with the accessibility bus
    through which they read the program's windows."""
    if not os.environ.get("DISPLAY"):
        pytest.exit("no display: run under xvfb-run -a -s '-screen 0 1280x1024x24'", returncode=2)
    s = kst.Session()
    yield s
    s.close()


@pytest.fixture
def new_root():
    """Makes fresh folders for a browser's HOME and application folder, removed after the test. Short
    paths under the system's temporary folder: the engine puts sockets under HOME, and a socket's
    path has room for about a hundred characters only."""
    made = []

    def make():
        made.append(tempfile.mkdtemp(prefix="kst-e2e-"))
        return made[-1]

    yield make
    for root in made:
        shutil.rmtree(root, ignore_errors=True)


@pytest.fixture
def kestrun(exe, new_root):
    """Starts the program: kestrun(args, settings=None, root=None) -> kst.Browser. Each start without
    a root gets a fresh one (HOME and application folder); a root given again starts the program on
    the files an earlier start left. Every program still running is stopped after the test."""
    started = []

    def start(args=(), settings=None, root=None, env=None):
        b = kst.Browser(exe, root or new_root(), args, settings=settings, env=env)
        started.append(b)
        return b

    yield start
    for b in reversed(started):
        b.stop()


@pytest.fixture
def serve():
    """Serves fixture pages from loopback: serve({path: (content type, bytes)}) -> kst.Server."""
    servers = []

    def start(pages):
        servers.append(kst.Server(pages))
        return servers[-1]

    yield start
    for s in servers:
        s.close()


@pytest.fixture
def spanish_keyboard():
    """The display's keyboard set to the Spanish layout for the test, and back to US after it."""
    subprocess.run(["setxkbmap", "es"], check=True)
    yield
    subprocess.run(["setxkbmap", "us"], check=False)


@pytest.fixture(autouse=True)
def no_earlier_snapshot():
    kst.forget_snapshot()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.failed and kst.last_snapshot():
        report.sections.append(("screen when it timed out", kst.last_snapshot()))
