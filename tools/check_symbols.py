#!/usr/bin/env python3
"""Checks the calls between the program's object files: every call from one
subsystem's library into another's must go in the direction the build allows,
and no two source files may call each other, directly or round a circle.

    check_symbols.py [--nm NM] --rule NAME:USED,USED... LIBRARY.a ...
    check_symbols.py --self-test CXX [AR]

Each library is named libzytaxa_NAME.a, after its folder of src/. A call is a
symbol one object leaves undefined and another defines (weak symbols, which
inline functions and templates leave in every object that uses them, are
nobody's). Prints each fault and exits 1 when there is one; quiet and 0 when
all is well."""

import os
import re
import subprocess
import sys
import tempfile

STRONG = set("TDBRG")  # code, data, bss, read-only data, small data


def members(nm, library):
    """{object: (defined strong symbols, undefined symbols)} of a library."""
    out = subprocess.run([nm, "-A", library], check=True, capture_output=True, text=True).stdout
    objects = {}
    for line in out.splitlines():
        # "lib.a:file.cc.o: 0000000000000000 T symbol" or "lib.a:file.cc.o:                  U symbol"
        match = re.match(r"^[^:]+:([^:]+):\s*(?:[0-9a-fA-F]+\s+)?([A-Za-z])\s+(\S+)$", line)
        if not match:
            continue
        obj, kind, symbol = match.groups()
        defined, undefined = objects.setdefault(obj, (set(), set()))
        if kind == "U":
            undefined.add(symbol)
        elif kind in STRONG:
            defined.add(symbol)
    return objects


def demangle(symbol):
    try:
        return subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip() or symbol
    except OSError:
        return symbol


def source_name(folder, obj):
    return folder + "/" + re.sub(r"\.o$", "", obj)


def check(nm, rules, libraries):
    faults = []
    owner = {}  # symbol -> file
    calls = {}  # file -> {file: a symbol it calls there}
    folder_of = {}
    for library in libraries:
        folder = re.sub(r"^libzytaxa_|\.a$", "", os.path.basename(library))
        for obj, (defined, undefined) in members(nm, library).items():
            name = source_name(folder, obj)
            folder_of[name] = folder
            calls[name] = undefined
            for symbol in defined:
                owner[symbol] = name
    graph = {}
    for name, undefined in calls.items():
        edges = graph.setdefault(name, {})
        for symbol in sorted(undefined):
            target = owner.get(symbol)
            if target is None or target == name:
                continue
            edges.setdefault(target, symbol)
    for name in sorted(graph):
        for target, symbol in sorted(graph[name].items()):
            source_folder, target_folder = folder_of[name], folder_of[target]
            if source_folder != target_folder and target_folder not in rules.get(source_folder, ()):
                faults.append(f"{name} calls {demangle(symbol)} of {target}: {source_folder} may not use {target_folder}")
    # Circles between files: Tarjan's strongly connected components.
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]
    sys.setrecursionlimit(10000)

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in graph.get(node, {}):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                component.sort()
                detail = "; ".join(f"{a} calls {demangle(s)} of {b}" for a in component
                                   for b, s in sorted(graph[a].items()) if b in component)
                faults.append("calls run in a circle between " + ", ".join(component) + ": " + detail)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def parse_rules(specs):
    rules = {}
    for spec in specs:
        name, _, used = spec.partition(":")
        rules[name] = set(filter(None, re.split(r"[,;]", used)))
    return rules


def self_test(cxx, ar):
    """Builds small trees and checks that a sound one passes and each fault is found."""
    cases = [
        ("sound", {"low/a.cc": "int low() { return 1; }",
                   "high/b.cc": "int low(); int high() { return low(); }"}, 0, ""),
        ("upward call", {"low/a.cc": "int high(); int low() { return high(); }",
                         "high/b.cc": "int high() { return 2; }"}, 1, "low may not use high"),
        ("circle", {"low/a.cc": "int b(); int a() { return b(); }",
                    "low/b.cc": "int c(); int b() { return c(); }",
                    "low/c.cc": "int a(); int c() { return a(); }"}, 1, "calls run in a circle"),
        ("inline functions are nobody's", {"low/a.cc": "inline int f() { return 1; } int a() { return f(); }",
                                           "low/b.cc": "inline int f() { return 1; } int a(); int b() { return f() + a(); }"},
         0, ""),
    ]
    failures = 0
    for name, files, status, expected in cases:
        with tempfile.TemporaryDirectory() as work:
            libraries = {}
            for path, text in files.items():
                folder, base = path.split("/")
                source = os.path.join(work, folder + "_" + base)
                with open(source, "w") as f:
                    f.write(text + "\n")
                obj = os.path.join(work, folder, base + ".o")
                os.makedirs(os.path.dirname(obj), exist_ok=True)
                subprocess.run([cxx, "-c", source, "-o", obj], check=True)
                libraries.setdefault(folder, []).append(obj)
            archives = []
            for folder, objects in libraries.items():
                archive = os.path.join(work, f"libzytaxa_{folder}.a")
                subprocess.run([ar, "rcs", archive] + objects, check=True)
                archives.append(archive)
            result = subprocess.run([sys.executable, __file__, "--rule", "low:", "--rule", "high:low"] + archives,
                                    capture_output=True, text=True)
            if result.returncode != status or expected not in result.stdout:
                print(f"self-test {name}: status {result.returncode}, expected {status}; output:\n{result.stdout}{result.stderr}")
                failures += 1
    return 1 if failures else 0


def main(argv):
    nm, rules, libraries = "nm", [], []
    i = 0
    while i < len(argv):
        if argv[i] == "--self-test":
            return self_test(argv[i + 1], argv[i + 2] if i + 2 < len(argv) else "ar")
        if argv[i] == "--nm":
            nm = argv[i + 1]
            i += 2
        elif argv[i] == "--rule":
            rules.append(argv[i + 1])
            i += 2
        else:
            libraries.append(argv[i])
            i += 1
    return check(nm, parse_rules(rules), libraries)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
