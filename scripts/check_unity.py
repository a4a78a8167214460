#!/usr/bin/env python3
"""Checks the build's source batches for file-local names that meet.

The build compiles each target's sources several to a translation unit. Two files of one batch
that define a type, a constant or a function of the same signature under one name fail to
compile; two that define functions of one name but different parameters compile, and a call
may then silently reach the neighbour's overload. This script lists, for every batch, the free
functions (defined at namespace scope, in the column-0 style of our sources) and the macros of
each file, and fails where a name is defined by two files of a batch, or a macro defined in one
file is named in a later one. The fix: rename the helper, or compile the file alone
(tn_compile_alone in cmake/Tarnovalis.cmake).

Usage: scripts/check_unity.py <build folder>
"""
import pathlib
import re
import sys

# A definition at namespace scope: a return type, the name, its parameters, then a body before
# any semicolon. Member definitions (Class::Name) and macro calls without a type do not match.
FUNC = re.compile(r"^(?!(?:return|else|case|using|typedef|namespace|class|struct|enum)\b)"
                  r"(?:template\s*<[^;{]*?>\s*)?[A-Za-z_][\w:<>,*& ]*?[\s*&>]([A-Za-z_]\w*)\s*\(",
                  re.M)
MACRO = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)", re.M)
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_]\w*)", re.M)
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "operator", "main"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def definitions(text):
    names = set()
    for m in FUNC.finditer(text):
        name = m.group(1)
        if name in KEYWORDS:
            continue
        rest = text[m.end():m.end() + 4000]
        brace, semi = rest.find("{"), rest.find(";")
        if brace >= 0 and (semi < 0 or brace < semi):
            names.add(name)
    return names


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = pathlib.Path(sys.argv[1])
    batches = sorted(build.rglob("Unity/unity_*.cxx"))
    problems = []
    cache = {}
    for batch in batches:
        files = INCLUDE.findall(batch.read_text())
        if len(files) < 2:
            continue
        seen = {}
        macros = []
        for f in files:
            if f not in cache:
                text = strip_comments(pathlib.Path(f).read_text(errors="replace"))
                kept = set(MACRO.findall(text)) - set(UNDEF.findall(text))
                cache[f] = (definitions(text), kept, text)
            funcs, defined, text = cache[f]
            for name in funcs:
                if name in seen:
                    problems.append("%s: %s and %s both define %s" % (batch, seen[name], f, name))
                else:
                    seen[name] = f
            for owner, name in macros:
                if re.search(r"\b%s\b" % re.escape(name), text):
                    problems.append("%s: %s names %s, a macro of %s" % (batch, f, name, owner))
            macros.extend((f, name) for name in defined)
    for p in problems:
        print(p)
    print("check_unity: %d batches, %d problems" % (len(batches), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
