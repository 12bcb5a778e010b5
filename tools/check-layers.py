#!/usr/bin/env python3
"""Fails when a source file or a CMake target reaches a layer above its own.

The layers, from the bottom: platform, core, model, net, script, shell, ui,
games, scenes, app. Each may use the layers below it and the platform, never
one above. Also reports a library that includes another without listing it
as a dependency, and a dependency listed that nothing includes, and a test
folder other than tests/app that links or includes the app: lower layers'
tests register just the layers they need.
"""
import pathlib
import re
import sys

LAYERS = ["platform", "core", "model", "net", "script", "shell", "ui", "games", "scenes", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
TESTS = ROOT / "tests"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/(?:([a-z_]+)/)?', re.M)
MODULE = re.compile(r"palvrenco_module\((\w+)(.*?)\)\s*$", re.S | re.M)


def target_of(layer, area=None):
    if layer == "platform":
        return f"platform_{area}"
    return "app_client" if layer == "app" else layer


def unit_of(path):
    """(layer, platform area or None) of a file under src/."""
    parts = path.relative_to(SRC).parts
    return (parts[0], parts[1]) if parts[0] == "platform" else (parts[0], None)


def main():
    problems = []
    used = {}  # target -> targets its sources include
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp") or "kx_core" in path.parts:
            continue
        layer, area = unit_of(path)
        own = target_of(layer, area)
        for match in INCLUDE.finditer(path.read_text(encoding="utf-8")):
            other, other_area = match.group(1), match.group(2)
            if other not in RANK:
                continue
            if RANK[other] > RANK[layer]:
                problems.append(f"{path.relative_to(ROOT)}: includes {other}/, a layer above {layer}/")
            dep = target_of(other, other_area)
            if dep != own:
                used.setdefault(own, set()).add(dep)
    for cmake in sorted(SRC.rglob("CMakeLists.txt")):
        text = cmake.read_text(encoding="utf-8")
        layer, _ = unit_of(cmake)
        for target, args in MODULE.findall(text):
            deps = set(re.findall(r"\b(platform_\w+|core|model|net|script|shell|ui|games|scenes)\b",
                                  args.split("DEPS", 1)[1] if "DEPS" in args else ""))
            for dep in deps:
                dep_layer = "platform" if dep.startswith("platform_") else dep
                if RANK[dep_layer] > RANK[layer]:
                    problems.append(f"{cmake.relative_to(ROOT)}: {target} depends on {dep}, a layer above {layer}/")
            for dep in sorted(used.get(target, set()) - deps):
                problems.append(f"{cmake.relative_to(ROOT)}: {target} includes {dep} without listing it")
            for dep in sorted(deps - used.get(target, set())):
                problems.append(f"{cmake.relative_to(ROOT)}: {target} lists {dep}, which none of its sources include")
        if "if(TARGET" in text:
            problems.append(f"{cmake.relative_to(ROOT)}: a dependency is listed only if its target exists")
    for path in sorted(TESTS.rglob("*")):
        if path.relative_to(TESTS).parts[0] == "app":
            continue
        if path.name == "CMakeLists.txt" and re.search(r"\bapp_client\b", path.read_text(encoding="utf-8")):
            problems.append(f"{path.relative_to(ROOT)}: links the app; register the layers the tests need instead")
        elif path.suffix in (".h", ".cpp") and re.search(r'^\s*#\s*include\s+"app/', path.read_text(encoding="utf-8"), re.M):
            problems.append(f"{path.relative_to(ROOT)}: includes app/; only the app's tests reach the composition root")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
