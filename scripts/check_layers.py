#!/usr/bin/env python3
"""The layer check: every project include of a source stays inside what its
library or program links, as the CMake files declare it, and every declared
dependency of a layer or a test support piece is used by an include.

Read from the CMake files: the layers (`zark_layer(<name> DEPS ...)`, and
platform's own library), the test support pieces
(`zark_test_support(<name> LAYER <layer> DEPS ... SOURCES ...)`) and the
literal `target_link_libraries` lines. A layer's test program links the
layer and the pieces at or below it (tests/CMakeLists.txt); the other
programs link what their lines name. With --system, prints the folders whose
programs may include the system libraries' headers, and nothing else.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMAND = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^()]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def cmake_commands(path):
    """(command, [arguments]) of a CMake file, comments dropped."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    return [(name, args.split()) for name, args in COMMAND.findall(text)]


def keyword_args(args, keywords):
    """The values after each keyword of a cmake_parse_arguments style call."""
    values = {k: [] for k in keywords}
    current = None
    for arg in args:
        if arg in keywords:
            current = arg
        elif current:
            values[current].append(arg)
    return values


class Project:
    def __init__(self, files):
        self.links = {}  # target -> the project targets it links
        self.layers = []  # in the order they are declared
        self.piece_layer = {}  # test support piece -> its layer or "none"
        self.owner = {}  # tests/support file -> its piece
        self.sdl_test_layers = []
        self.pattern_links = {}  # (folder, target pattern) -> what it links
        lists = [f for f in files if os.path.basename(f) == "CMakeLists.txt"]
        for path in lists:
            folder = os.path.dirname(path)
            for name, args in cmake_commands(os.path.join(ROOT, path)):
                self.read(folder, name, args)
        # test_support links every piece (tests/support/CMakeLists.txt).
        if "test_support" in self.links:
            self.links["test_support"].extend(self.piece_layer)
        known = set(self.links)
        for target in self.links:
            self.links[target] = [d for d in self.links[target] if d in known]
        for key in self.pattern_links:
            self.pattern_links[key] = [d for d in self.pattern_links[key] if d in known]

    def read(self, folder, name, args):
        if name == "zark_layer":
            values = keyword_args(args[1:], ["DEPS"])
            self.add_layer(args[0], values["DEPS"])
        elif name == "add_library" and args and args[0] == folder:
            self.add_layer(folder, [])  # platform: one library in sub-folders
        elif name == "zark_test_support":
            values = keyword_args(args[1:], ["LAYER", "DEPS", "SOURCES"])
            self.links.setdefault(args[0], []).extend(values["DEPS"])
            self.piece_layer[args[0]] = values["LAYER"][0]
            for source in values["SOURCES"]:
                self.owner[f"{folder}/{source}"] = args[0]
        elif name in ("add_library", "add_executable") and args and "$" not in args[0]:
            self.links.setdefault(args[0], [])
        elif name == "target_link_libraries" and args:
            deps = [a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            if "$" in args[0]:  # one line for every program a loop makes
                self.pattern_links.setdefault((folder, args[0]), []).extend(deps)
            else:
                self.links.setdefault(args[0], []).extend(deps)
        elif name == "set" and args and args[0] == "zark_tests_driving_sdl":
            self.sdl_test_layers = args[1:]

    def add_layer(self, layer, deps):
        if layer not in self.layers:
            self.layers.append(layer)
        self.links.setdefault(layer, []).extend(deps)

    def closure(self, targets):
        """The targets and everything they link, directly or not."""
        found = set()
        todo = list(targets)
        while todo:
            target = todo.pop()
            if target not in found:
                found.add(target)
                todo.extend(self.links.get(target, []))
        return found

    def test_program_links(self, layer):
        """What tests_<layer> links: the layer and the pieces at or below it."""
        below = self.closure([layer])
        pieces = [p for p, l in self.piece_layer.items() if l == "none" or l in below]
        return [layer] + pieces

    def target_of_source(self, path):
        """The library or program a source file is built into, and what it links."""
        parts = path.split("/")
        if parts[0] in self.layers:
            return parts[0], [parts[0]]
        if parts[0] == "tests" and parts[1] == "support":
            piece = self.owner.get(path)
            return piece, [piece] if piece else []
        if parts[0] == "tests" and parts[1] in self.layers:
            return f"tests_{parts[1]}", self.test_program_links(parts[1])
        # The other programs link what their CMake lines name.
        if parts[:2] == ["tests", "tools"]:
            return "tests_tools", self.pattern_links.get(("tests", "tests_${layer}"), [])
        if parts[:2] == ["tests", "fuzz"]:
            return "fuzz targets", self.pattern_links.get(("tests/fuzz", "${name}"), [])
        if parts[0] == "bench":
            return f"bench_{parts[1]}", self.pattern_links.get(("bench", "bench_${area}"), [])
        libraries = {"inspect": "inspect_dumpers", "make_demo_game": "demo_game"}
        if parts[0] == "tools" and parts[1] in libraries:
            return libraries[parts[1]], [libraries[parts[1]]]
        return None, []

    def target_of_include(self, include):
        """The target an included header belongs to (tests/<layer>/ headers
        stand at their layer), or None for a header outside the project's."""
        parts = include.split("/")
        if parts[0] in self.layers:
            return parts[0]
        if parts[0] == "tests" and len(parts) > 2:
            if parts[1] == "support":
                return self.owner.get(include, "an unlisted file of tests/support")
            if parts[1] in self.layers:
                return parts[1]
            if parts[1] == "fuzz":
                return "fuzz targets"
        if parts[0] == "tools" and len(parts) > 2:
            return {"inspect": "inspect_dumpers", "make_demo_game": "demo_game"}.get(parts[1])
        return None


def main():
    os.chdir(ROOT)
    files = subprocess.check_output(["git", "ls-files"], text=True).split("\n")
    project = Project([f for f in files if f])
    if sys.argv[1:] == ["--system"]:
        print("\n".join(f"tests/{layer}" for layer in project.sdl_test_layers))
        return 0

    problems = []
    used = {}  # target -> the targets its sources include
    sources = [f for f in files if f.endswith((".h", ".cpp"))]
    for path in sorted(project.owner):
        if path not in files:
            problems.append(f"tests/support/CMakeLists.txt names {path}, which does not exist")
    for path in sources:
        parts = path.split("/")
        if parts[:2] == ["tests", "support"] and path not in project.owner:
            if path != "tests/support/test_main.cpp":  # the test programs' main
                problems.append(f"{path}: in no piece of tests/support/CMakeLists.txt")
            continue
        target, links = project.target_of_source(path)
        if target is None:
            continue
        allowed = project.closure(links)
        with open(path, encoding="utf-8", errors="replace") as f:
            includes = INCLUDE.findall(f.read())
        for include in includes:
            included = project.target_of_include(include)
            if included is None:
                continue
            used.setdefault(target, set()).add(included)
            if included == target or included in allowed:
                continue
            problems.append(f"{path}: includes {include} ({included}), "
                            f"which {target} does not link")

    # A declared dependency no source includes anything of goes.
    for target in project.layers + list(project.piece_layer):
        for dep in project.links.get(target, []):
            if dep not in used.get(target, set()):
                problems.append(f"{target} declares a dependency on {dep} "
                                f"but includes nothing of it")

    if problems:
        print("Includes outside what CMake declares, or declared dependencies unused:")
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
