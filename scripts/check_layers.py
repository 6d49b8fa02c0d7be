#!/usr/bin/python3
"""Checks every #include of the C++ sources against cmake/layers.txt.

The sources are git's tracked files and the new ones not yet added (untracked
but not ignored), so a file is checked before its first commit. A project
header is found by its path from the top (quoted or in angle brackets, such as
<translation/conversion.h>) or, quoted, beside the including file.

Prints each offending `file:line: include` with the rule it breaks and exits
with 1; exits with 0 when the tree keeps its layers. Usage: check_layers.py [TOP]
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Rules:
    def __init__(self, path):
        self.layer = {}  # folder -> index, lowest first
        self.layer_lines = []
        self.edges = set()
        self.denied = {}  # (folder, other) -> why
        self.free = set()
        self.private = []  # (prefix, folders that may include it)
        self.core = set()
        self.toolkit = []
        self.allow = []  # [file, header, used]
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line, _, why = line.split("#", 1)[0].partition(":")
                words = line.split()
                if not words:
                    continue
                kind, args = words[0], words[1:]
                if kind == "deny" and len(args) == 2 and why.strip():
                    self.denied[tuple(args)] = why.strip()
                elif kind == "layer" and args:
                    for folder in args:
                        self.layer[folder] = len(self.layer_lines)
                    self.layer_lines.append(args)
                elif kind == "edge" and len(args) == 2:
                    self.edges.add(tuple(args))
                elif kind == "free":
                    self.free.update(args)
                elif kind == "private" and args:
                    self.private.append((args[0].rstrip("/") + "/", set(args[1:])))
                elif kind == "core":
                    self.core.update(args)
                elif kind == "toolkit":
                    self.toolkit.extend(args)
                elif kind == "allow" and len(args) == 2:
                    self.allow.append([args[0], args[1], False])
                else:
                    sys.exit(f"{path}:{number}: cannot read this line")

    def known(self, folder):
        return folder in self.layer or folder in self.free

    def order(self):
        return " <- ".join(", ".join(line) for line in self.layer_lines)

    def toolkit_name(self):
        return "/".join(self.toolkit)

    def is_toolkit(self, header):
        first = header.split("/", 1)[0]
        if first.endswith(".h"):
            first = first[:-2]
        return any(first == word or first.startswith(word + "-") for word in self.toolkit)


def gui_files_of_platform(top):
    """platform/'s files that need the toolkit: kelvaro_platform_gui's sources."""
    with open(os.path.join(top, "platform", "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"add_library\(\s*kelvaro_platform_gui\b([^)]*)\)", text)
    stems = re.findall(r"([\w/]+)\.cpp", block.group(1)) if block else []
    if not stems:
        sys.exit("check_layers: no kelvaro_platform_gui sources found in platform/CMakeLists.txt")
    return {f"platform/{stem}{ext}" for stem in stems for ext in (".cpp", ".h")}


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    rules = Rules(os.path.join(top, "cmake", "layers.txt"))
    gui = gui_files_of_platform(top)
    patterns = ["*.cpp", "*.h", "*.hpp", "*.cc"]
    listed = []
    for extra in ([], ["--others", "--exclude-standard"]):
        listed += subprocess.run(["git", "-C", top, "ls-files", *extra, "--", *patterns],
                                 check=True, capture_output=True, text=True).stdout.splitlines()
    # A tracked file deleted but not yet committed is gone from the tree.
    files = sorted({path for path in listed if os.path.isfile(os.path.join(top, path))})
    tracked = set(files)
    project = {path.split("/", 1)[0] for path in files if "/" in path} | set(rules.layer) | rules.free
    problems = []
    allowed = []

    def report(where, include, rule):
        for entry in rules.allow:
            if where.split(":")[0] == entry[0] and include.split(None, 1)[1].strip('<>"') == entry[1]:
                entry[2] = True
                allowed.append(f"{where}: {include}: {rule} (allowed for now in cmake/layers.txt)")
                return
        problems.append(f"{where}: {include}: {rule}")

    for path in files:
        folder = path.split("/", 1)[0] if "/" in path else ""
        if not rules.known(folder):
            problems.append(f"{path}: its folder is in no line of cmake/layers.txt")
            continue
        is_core = folder in rules.core and path not in gui
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, header = m.groups()
            include = f"#include {quote}{header}{'>' if quote == '<' else quote}"
            where = f"{path}:{number}"
            if is_core and rules.is_toolkit(header):
                report(where, include, f"the core ({', '.join(sorted(rules.core))}) never includes {rules.toolkit_name()}")
                continue
            # A project header by its path from the top, or beside the file.
            target = os.path.normpath(header)
            if quote == "<":
                if target.split("/", 1)[0] not in project:
                    continue  # a system or library header
            elif target not in tracked:
                beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                if beside not in tracked:
                    continue  # generated (kelvaro_version.h) or a system header
                target = beside
            if is_core and target in gui:
                report(where, include, "the core never includes platform's toolkit files (kelvaro_platform_gui)")
            for prefix, users in rules.private:
                if target.startswith(prefix) and folder not in users:
                    report(where, include, f"{prefix} is included only from {', '.join(sorted(users))}")
            other = target.split("/", 1)[0]
            if other == folder or folder in rules.free or not rules.known(other):
                continue
            if (folder, other) in rules.denied:
                report(where, include, f"{folder}/ may not include {other}/: {rules.denied[(folder, other)]}")
            elif other in rules.free:
                report(where, include, f"the program never includes {other}/")
            elif (folder, other) not in rules.edges and not rules.layer[other] < rules.layer[folder]:
                report(where, include, f"{folder}/ may not include {other}/ (layers, lowest first: {rules.order()})")

    for entry in rules.allow:
        if not entry[2]:
            problems.append(f"cmake/layers.txt: `allow {entry[0]} {entry[1]}` matches no include; remove it")
    for line in allowed:
        print(f"check_layers: note: {line}")
    for line in problems:
        print(line)
    if problems:
        print(f"check_layers: {len(problems)} problem(s) with the layers of cmake/layers.txt")
        return 1
    print(f"check_layers: layers kept ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
