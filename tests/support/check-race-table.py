#!/usr/bin/python3
"""Every site of src/ that opens a write transaction has a row in a race
table, or a reason why two workstations cannot meet there.

A site is a function (`file:function`, the file under src/) whose body
names `Transaction` (a guard, or an optional one); src/db/ itself is the
transaction layer and is left out, and so are the window files the
exemption list names. The race tables are the tests/*/tst_races*.cpp
files: a site is in them when a write's `sites` names it. The exemption
list (tests/support/race-exempt.txt) gives each site that has no row one
line: the site, then after " -- " the reason.

    check-race-table.py <repository root>

Exits 1 naming every site with neither, and every row or exemption that
names no site any more.
"""

import os
import re
import sys


def strip(src):
    """The source without comments and the contents of its strings, its
    lines kept where they were."""
    out = []
    i, n = 0, len(src)
    while i < n:
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * src.count("\n", i, j))
            i = j
            continue
        c = src[i]
        if c == "R" and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', src[i:i + 20])
            if m:
                end = ")" + m.group(1) + '"'
                j = src.find(end, i)
                j = n if j < 0 else j + len(end)
                out.append('""' + "\n" * src.count("\n", i, j))
                i = j
                continue
        if c in "\"'":
            j = i + 1
            while j < n and src[j] != c:
                if src[j] == "\\":
                    j += 1
                j += 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
                 "static_assert", "noexcept"}


def function_name(header):
    """The name of the function whose body a block opens, from the text
    before its brace; None for a namespace, a class or a statement."""
    h = " ".join(header.split())
    if re.match(r"^(namespace|class|struct|union|enum|extern)\b", h):
        return None
    if re.search(r"\b(namespace|class|struct|union|enum)\s+[\w:]*\s*(final\s*)?(:[^()]*)?$", h):
        return None
    k = h.find("(")
    if k < 0:
        return None
    m = re.search(r"([A-Za-z_~][\w:~]*)\s*$", h[:k])
    if not m or m.group(1).split("::")[-1] in NOT_FUNCTIONS:
        return None
    return m.group(1)


def sites_of(path):
    """The functions of a source file that name Transaction."""
    src = strip(open(path, encoding="utf-8").read())
    stack, last, found = [], 0, []
    for m in re.finditer(r"[{};]|\bTransaction\b", src):
        t, i = m.group(0), m.start()
        if t == "Transaction":
            names = [name for kind, name in stack if kind == "f"]
            # A declaration outside any function (a member) is no site.
            if names and names[0] not in found:
                found.append(names[0])
            continue
        if t == "{":
            inside = any(kind == "f" for kind, _ in stack)
            name = None if inside else function_name(src[last:i])
            stack.append(("f", name) if name else ("b" if inside else "n", None))
        elif t == "}" and stack:
            stack.pop()
        last = i + 1
    return found


def main(root):
    src = os.path.join(root, "src")
    exempt_path = os.path.join(root, "tests", "support", "race-exempt.txt")
    reasons, windows, faults = {}, {}, []
    for number, line in enumerate(open(exempt_path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, reason = line.partition(" -- ")
        if not sep or not reason.strip():
            faults.append(f"{exempt_path}:{number}: no reason given: {line}")
            continue
        name = name.strip()
        if name.startswith("window "):
            windows[name[len("window "):].strip()] = reason.strip()
        else:
            reasons[name] = reason.strip()

    sites = []
    for folder, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith(".cpp"):
                continue
            rel = os.path.relpath(os.path.join(folder, f), src).replace(os.sep, "/")
            if rel.startswith("db/") or rel in windows:
                continue
            sites += [f"{rel}:{name}" for name in sites_of(os.path.join(folder, f))]

    rows = {}
    tests = os.path.join(root, "tests")
    for folder, _, files in os.walk(tests):
        for f in sorted(files):
            if re.match(r"tst_races\w*\.cpp$", f):
                path = os.path.join(folder, f)
                for site in re.findall(r'u"([\w/]+\.cpp:[\w:~]+)"_s', open(path, encoding="utf-8").read()):
                    rows.setdefault(site, os.path.relpath(path, root))

    missing = [s for s in sites if s not in rows and s not in reasons]
    for s in missing:
        faults.append(f"{s}: opens a write transaction, and has no row in a race table nor a reason in "
                      f"tests/support/race-exempt.txt")
    for s in sorted(set(rows) - set(sites)):
        faults.append(f"{s}: named by {rows[s]}, but no such site writes")
    for s in sorted(set(reasons) - set(sites)):
        faults.append(f"{s}: exempted, but no such site writes")
    for s in sorted(set(reasons) & set(rows)):
        faults.append(f"{s}: both raced and exempted")
    for w in sorted(windows):
        if not os.path.exists(os.path.join(src, w)):
            faults.append(f"window {w}: exempted, but there is no such file")

    raced = sum(1 for s in sites if s in rows)
    print(f"{len(sites)} sites that write: {raced} raced, {len(sites) - raced - len(missing)} with a reason, "
          f"{len(missing)} with neither; {len(windows)} window files left out")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
