#!/usr/bin/env python3
"""The two guards of the layer order, on the borders of the layers that moved
last (desktop above the platform, first_start among the conversations, the
tools just above ui), so that a wrong line in cmake/layers.txt shows here:
scripts/check-layers, run over a scratch tree laid out by the real
cmake/layers.txt, names an include that runs up a layer with its file and line
and lets one that runs down pass; and the build's include root of the
including file's layer (BUILD/layers/<layer>/) holds the included file only
when it runs down, so that an upward include does not compile.

    tests/layers/check_layers_test.py BUILD     # exit 0, or what went wrong and exit 1
"""
import importlib.machinery
import importlib.util
import pathlib
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent.parent

# (including file, included file, refused?)
CASES = [
    ("platform/bridge.cpp", "desktop/jni_desktop.h", True),
    ("plugins/kit.cpp", "desktop/review_desktop_controls.h", True),
    ("desktop/jni_desktop.cpp", "conversation/first_start.h", True),
    ("desktop/review_desktop_controls.cpp", "launch/game_app.h", True),
    ("conversation/first_start.cpp", "ui/toast.h", True),
    ("ui/toast.cpp", "tools/usage.h", True),
    ("tools/usage.cpp", "ads/ads_manager.h", True),
    ("tools/play_session.cpp", "screens/home/sibling_app.h", True),
    ("desktop/jni_desktop.cpp", "platform/jni_runtime.h", False),
    ("desktop/review_desktop_controls.cpp", "plugins/store_review.h", False),
    ("ui/desktop_notices.cpp", "desktop/jni_desktop.h", False),
    ("tools/play_session.cpp", "conversation/first_start.h", False),
    ("tools/map_svg.cpp", "ui/fonts.h", False),
    ("screens/home/opening_scene.cpp", "conversation/first_start.h", False),
    ("launch/main.cpp", "desktop/desktop_game_app.h", False),
    ("launch/main.cpp", "tools/usage.h", False),
]


def check_layers_module():
    loader = importlib.machinery.SourceFileLoader("check_layers", str(SOURCE / "scripts" / "check-layers"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_layers", loader))
    loader.exec_module(module)
    return module


def build_failures(build):
    """The cases the build's include roots get wrong."""
    layers = check_layers_module()
    order = layers.read_layers()
    failures = []
    for including, included, refused in CASES:
        name = layers.layer_of(including, order)[1]
        visible = (build / "layers" / name / included).exists()
        if visible == refused:
            failures.append(f"the build's {name} layer " + ("sees" if visible else "does not see") + f" {included}")
    return failures


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers_test.py BUILD", file=sys.stderr)
        return 2
    failures = build_failures(pathlib.Path(sys.argv[1]))
    with tempfile.TemporaryDirectory(prefix="heartline_layers_") as scratch:
        root = pathlib.Path(scratch)
        (root / "scripts").mkdir()
        (root / "cmake").mkdir()
        shutil.copy(SOURCE / "scripts" / "check-layers", root / "scripts" / "check-layers")
        shutil.copy(SOURCE / "cmake" / "layers.txt", root / "cmake" / "layers.txt")
        lines = {}
        for including, included, _ in CASES:
            for path in (including, included):
                (root / path).parent.mkdir(parents=True, exist_ok=True)
                (root / path).touch()
            lines.setdefault(including, []).append(f'#include "{included}"')
        for including, text in lines.items():
            (root / including).write_text("\n".join(text) + "\n")
        run = subprocess.run([sys.executable, str(root / "scripts" / "check-layers")], capture_output=True, text=True)
        named = run.stdout.splitlines()
        if run.returncode != 1:
            failures.append(f"exit status {run.returncode}, not 1")
        for including, included, refused in CASES:
            line = lines[including].index(f'#include "{included}"') + 1
            found = any(n.startswith(f"{including}:{line}: ") and f'"{included}"' in n for n in named)
            if found != refused:
                failures.append(f"{including} including {included}: " + ("not refused" if refused else "refused"))
        expected = sum(refused for _, _, refused in CASES)
        if len(named) != expected:
            failures.append(f"{len(named)} offences named where {expected} were expected:\n" + run.stdout)
    for failure in failures:
        print("check_layers_test: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
