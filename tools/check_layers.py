#!/usr/bin/env python3
"""Fails when a library includes a header of a library above it, or a platform-neutral engine file
includes the Linux backend.

    python3 tools/check_layers.py [ROOT]     check the tree at ROOT (default: this repository)
    python3 tools/check_layers.py --self-test

Libraries link only downward: engine <- audio <- extensions <- scripting <- game. An include is
resolved as the compiler would find it from the including file: its own folder, then the include
roots of the libraries (engine/, audio as "audio/...", extensions/ and "extensions/...", scripting/,
game/, and the repository root for spellings that name a top folder), and judged by the file it lands
on. C/C++ sources and headers and the $#include lines of .pkg files are read.
"""

import os
import re
import sys
import tempfile

LAYERS = ["engine", "audio", "extensions", "scripting", "game"]
LINUX_BACKEND = "engine/platform/linux/"
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".pkg")
INCLUDE = re.compile(r'^\s*\$?#\s*include\s+"([^"]+)"')


def include_roots(root):
    """Folders quoted includes are searched in, in order."""
    return [os.path.join(root, d) for d in ("engine", "extensions", "scripting", "game")] + [root]


def resolve(root, including, name):
    """The file (relative to root, with /) a quoted include lands on, or None."""
    for base in [os.path.dirname(including)] + include_roots(root):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    return None


def layer_of(rel):
    top = rel.split("/", 1)[0]
    return top if top in LAYERS else None


def violations(root):
    found = []
    for layer in LAYERS:
        above = LAYERS[LAYERS.index(layer) + 1:]
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, file)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = resolve(root, path, match.group(1))
                        if target is None:
                            continue
                        where = "%s:%d: includes %s" % (rel, number, target)
                        if layer_of(target) in above:
                            found.append("%s (%s may not include %s)" % (where, layer, layer_of(target)))
                        elif (layer == "engine" and not rel.startswith(LINUX_BACKEND)
                              and target.startswith(LINUX_BACKEND)):
                            found.append("%s (a platform-neutral engine file may not include the Linux backend)"
                                         % where)
    return found


def self_test():
    files = {
        "engine/CCDirector.cpp": '#include "platform/CCFileUtils.h"\n',
        "engine/platform/CCFileUtils.h": "",
        "engine/platform/linux/CCSDLView.h": '#include "../CCFileUtils.h"\n',
        "engine/bad_linux.cpp": '#include "platform/linux/CCSDLView.h"\n',
        "engine/bad_script.cpp": '#include "CCLuaEngine.h"\n',
        "engine/bad_audio.cpp": '#include "audio/SimpleAudioEngine.h"\n',
        "audio/SimpleAudioEngine.h": '#include "platform/CCFileUtils.h"\n',
        "scripting/CCLuaEngine.h": '#include "audio/SimpleAudioEngine.h"\n',
        "scripting/bindings/bad.pkg": '$#include "net/GameNetClient.h"\n',
        "game/net/GameNetClient.h": '#include "CCLuaEngine.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = sorted(v.split(":", 1)[0] for v in violations(root))
    expected = ["engine/bad_audio.cpp", "engine/bad_linux.cpp", "engine/bad_script.cpp",
                "scripting/bindings/bad.pkg"]
    if found != expected:
        print("check_layers self-test: found %s, expected %s" % (found, expected))
        return 1
    print("check_layers self-test: ok")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = violations(root)
    for v in found:
        print(v)
    if found:
        print("%d include(s) break the library layers" % len(found))
        return 1
    print("library layers: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
