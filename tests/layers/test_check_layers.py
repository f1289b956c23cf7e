#!/usr/bin/env python3
"""The floor check refuses an include that runs up a floor, crosses between a feature and an adapter
(or glib) or between two adapters, lets the lawful ones through, and passes on the real tree."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check-layers")
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "layers", "src")

run = subprocess.run([sys.executable, CHECK, FIXTURE], capture_output=True, text=True)
lines = run.stdout.splitlines()
failures = []
if run.returncode != 1:
    failures.append(f"exit status {run.returncode} on the bad fixture, expected 1")
for expected in ['core/Up.h: #include "app/Browser.h": runs up a floor',
                 'gtk/Across.h: #include "tools/ObjectTree.h": between a feature and an adapter',
                 'gtk/Sideways.h: #include "webkit/WebKitViewSet.h": between two adapters',
                 'webkit/Back.h: #include "gtk/Twips.h": between two adapters',
                 'tools/IntoGlib.h: #include "glib/GlibPtr.h": from a feature into glib']:
    if not any(l.startswith(expected) for l in lines):
        failures.append(f"not refused: {expected}")
for lawful in ["tools/Fine.h", "gtk/Fine.h"]:  # a feature's own floor and below; an adapter's glib
    if any(l.startswith(lawful) for l in lines):
        failures.append("a lawful include was refused: " + "; ".join(lines))
tree = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
if tree.returncode != 0:
    failures.append("the source tree breaks the floors:\n" + tree.stdout)
for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
