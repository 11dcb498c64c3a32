#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a source file includes a header of a higher layer, or when headers include each other in a circle.

Layers, bottom to top: model, storage, store (the core), design, services, views, app, then main.cpp. A file may
include its own folder and the layers below it. Beside that line, cli (the commands and the MCP server, without a
display) stands on the core alone: it may include only model, storage and store, and only main.cpp includes it. Run
from anywhere; prints each offence and exits 1 if there is one.
"""
import os
import re
import sys

LAYERS = ["model", "storage", "store", "design", "services", "views", "app"]
RANK = {name: rank for rank, name in enumerate(LAYERS)}
# The core folders may include each other only upwards within the core order as well.
CORE = {"model", "storage", "store"}
# Folders beside the line of layers: what each may include besides itself, and who may include it.
BRANCHES = {"cli": {"includes": CORE, "included_by": {"main.cpp"}}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
root = os.path.normpath(root)


def resolve(including_folder, name):
    """The include as a path relative to src/, or None for headers outside src (generated, third party)."""
    for candidate in (os.path.join(including_folder, name), name):
        path = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


offences = []
graph = {}
for folder, _, files in os.walk(root):
    relative_folder = os.path.relpath(folder, root)
    layer = relative_folder.split(os.sep)[0]
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.normpath(os.path.join(relative_folder, name))
        text = open(os.path.join(folder, name), encoding="utf-8").read()
        own_rank = RANK.get(layer, len(LAYERS))  # main.cpp sits above every layer
        edges = graph.setdefault(path, set())
        for included in INCLUDE.findall(text):
            target = resolve(relative_folder, included)
            if target is None:
                continue
            edges.add(target)
            target_layer = target.split(os.sep)[0]
            if layer in BRANCHES and target_layer != layer:
                if target_layer not in BRANCHES[layer]["includes"]:
                    offences.append(f"{path}: includes {target}; '{layer}' may include only "
                                    + ", ".join(sorted(BRANCHES[layer]["includes"])))
                continue
            if target_layer in BRANCHES and target_layer != layer:
                if path not in BRANCHES[target_layer]["included_by"]:
                    offences.append(f"{path}: includes {target}; only "
                                    + ", ".join(sorted(BRANCHES[target_layer]["included_by"]))
                                    + f" includes '{target_layer}'")
                continue
            if target_layer in RANK and RANK[target_layer] > own_rank:
                offences.append(f"{path}: includes {target} from the higher layer '{target_layer}'")


def base(path):
    return os.path.splitext(path)[0]


# Circles between classes: a .cpp including its own header is not one, so edges are taken between classes
# (header and source of one name count as one node), and a class may include helpers that include it back only
# when they live in the same file pair.
class_graph = {}
for path, targets in graph.items():
    node = base(path)
    class_graph.setdefault(node, set()).update(base(t) for t in targets if base(t) != node)

index = {}
low = {}
stack = []
on_stack = set()
counter = [0]
components = []


def strongconnect(node):
    # Iterative Tarjan: the include graph can be deeper than Python's recursion limit allows comfortably.
    work = [(node, iter(sorted(class_graph.get(node, ()))))]
    index[node] = low[node] = counter[0]
    counter[0] += 1
    stack.append(node)
    on_stack.add(node)
    while work:
        current, children = work[-1]
        advanced = False
        for child in children:
            if child not in index:
                index[child] = low[child] = counter[0]
                counter[0] += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(class_graph.get(child, ())))))
                advanced = True
                break
            if child in on_stack:
                low[current] = min(low[current], index[child])
        if advanced:
            continue
        work.pop()
        if work:
            parent = work[-1][0]
            low[parent] = min(low[parent], low[current])
        if low[current] == index[current]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == current:
                    break
            if len(component) > 1:
                components.append(sorted(component))


for node in sorted(class_graph):
    if node not in index:
        strongconnect(node)

for component in components:
    offences.append("include circle: " + " -> ".join(component))

for offence in offences:
    print(offence)
sys.exit(1 if offences else 0)
