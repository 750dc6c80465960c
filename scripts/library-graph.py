#!/usr/bin/env python3
"""Prints the graph between the program's libraries from a configured build:
which libraries each links (directly and in its closure), which Qt modules
are in its closure, and which libraries' headers its files include; then
the includes that point up (a library's file including a header of one it
does not link) and the circles (libraries whose files include each other's
headers, directly or round a loop).

    python3 scripts/library-graph.py [build folder]
"""
import json, os, re, subprocess, sys, tempfile
from collections import defaultdict

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")

# The link graph as CMake knows it: its graphviz export of the build's targets.
with tempfile.TemporaryDirectory() as tmp:
    dot = os.path.join(tmp, "graph.dot")
    subprocess.run(["cmake", "--graphviz=" + dot, "."], cwd=build, check=True,
                   capture_output=True)
    text = open(dot).read()
names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
links = defaultdict(set)
for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
    links[names[a]].add(names[b])

libraries = sorted(n for n in names.values()
                   if n.startswith("lorvane_") and n not in ("lorvane_warnings",)
                   and not n.endswith("_tests") and "test" not in n and n != "lorvane_make_template"
                   and n != "lorvane_template" and n != "lorvane_marking_library")

def closure(name):
    seen, todo = set(), [name]
    while todo:
        for d in links.get(todo.pop(), ()):
            if d not in seen:
                seen.add(d)
                todo.append(d)
    return seen

# Which folder under src/ belongs to which library.
folder_of = {}
for dirpath, _, files in os.walk(os.path.join(root, "src")):
    if "CMakeLists.txt" not in files:
        continue
    cm = open(os.path.join(dirpath, "CMakeLists.txt")).read()
    for lib in re.findall(r"(?:lorvane_add_library\(|add_library\()\s*(lorvane_\w+)", cm):
        folder_of[os.path.relpath(dirpath, os.path.join(root, "src"))] = lib
def library_of(path):
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        key = "/".join(parts[:n])
        if key in folder_of:
            return folder_of[key]
    return None

includes = defaultdict(set)
for dirpath, _, files in os.walk(os.path.join(root, "src")):
    for f in files:
        if not f.endswith((".cpp", ".h")):
            continue
        rel = os.path.relpath(os.path.join(dirpath, f), os.path.join(root, "src"))
        own = library_of(rel)
        for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', open(os.path.join(dirpath, f)).read(), re.M):
            other = library_of(inc)
            if other and other != own:
                includes[own].add(other)

short = lambda n: n.replace("lorvane_", "")
for lib in libraries:
    direct = sorted(short(d) for d in links.get(lib, ()) if d.startswith("lorvane_") and d != "lorvane_warnings")
    qt = sorted(d.replace("Qt6::", "") for d in closure(lib)
                if d.startswith("Qt6::") and d not in ("Qt6::Platform", "Qt6::moc"))
    inc = sorted(short(d) for d in includes.get(lib, ()))
    print(f"{short(lib)}")
    print(f"  links:    {' '.join(direct) or '-'}")
    print(f"  Qt:       {' '.join(qt)}")
    print(f"  includes: {' '.join(inc) or '-'}")

# Includes up: a header of a library outside the includer's link closure.
up = sorted((short(lib), short(other)) for lib in libraries for other in includes.get(lib, ())
            if other.startswith("lorvane_") and other not in closure(lib))
print("includes up:", ", ".join(f"{a} -> {b}" for a, b in up) or "none")

# Circles: the strongly connected parts of the include graph (Tarjan).
index, low, stack, on_stack, circles = {}, {}, [], set(), []
def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on_stack.add(v)
    for w in includes.get(v, ()):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        part = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            part.append(w)
            if w == v:
                break
        if len(part) > 1:
            circles.append(sorted(short(n) for n in part))
for lib in sorted(includes):
    if lib not in index:
        visit(lib)
print("circles:", "; ".join(" <-> ".join(c) for c in sorted(circles)) or "none")
