#!/usr/bin/python3
"""Every site of src/ that writes has a row in a race table, or a reason why
two workstations cannot meet there.

A site is a function of a file under src/ (a lambda given a name at
namespace scope counts as one) that
  - names `Transaction` (a guard, an optional one), or a name that a `using`
    or `typedef` gives it, or
  - holds a write statement (INSERT, UPDATE, DELETE, REPLACE in its text, or
    a call of insertRow, insertIdentified, insertNumbered, insertUnlessTaken,
    insertIdentifiedUnlessTaken, claim) and neither a Transaction nor an
    assertion that its caller's is open (`Q_ASSERT(db.transactionDepth() > 0)`).
src/db/ itself is the transaction layer and is left out, and so are the
window files the exemption list names.

A site is named `file:function(parameter types)`, the file under src/, so
that each overload counts apart; `file:function` alone names the one
function of that name in the file, and is refused once the file has two.

The race tables are the tests/*/tst_races*.cpp files: a site is in them when
a write's `.sites = {...}` names it (comments do not count). The exemption
list (tests/support/race-exempt.txt) gives each site that has no row one
line: the site, then after " -- " the reason.

    check-race-table.py <repository root>

Exits 1 naming every site with neither, every row or exemption that names
no site any more, and every name that fits more than one.
"""

import os
import re
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def scan(src):
    """The source with its comments and the contents of its strings made
    blanks (every character where it was, lines kept); and each string's
    text with the position of its opening quote."""
    out, literals = list(src), []
    i, n = 0, len(src)

    def blank(a, b):
        for k in range(a, min(b, n)):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
            continue
        c = src[i]
        if c == "R" and src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', src[i:i + 20])
            if m:
                end = ")" + m.group(1) + '"'
                j = src.find(end, i)
                j = n if j < 0 else j + len(end)
                literals.append((i + 1, src[i + len(m.group(0)):j - len(end)]))
                blank(i + 2, j - 1)
                i = j
                continue
        if c in "\"'":
            j = i + 1
            while j < n and src[j] != c:
                if src[j] == "\\":
                    j += 1
                j += 1
            if c == '"':
                literals.append((i, src[i + 1:j]))
            blank(i + 1, j)
            i = j + 1
            continue
        i += 1
    return "".join(out), literals


def strip(src):
    """The source without comments and the contents of its strings."""
    return scan(src)[0]


NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
                 "static_assert", "noexcept"}
NOT_NAMES = {"const", "volatile", "unsigned", "signed", "long", "short", "int", "char", "double", "float", "bool",
             "auto", "struct", "class", "enum", "typename"}
MODIFIERS = {"const", "volatile", "unsigned", "signed", "long", "short", "struct", "class", "enum", "typename"}


def top_level_split(text, sep=","):
    """The parts of `text` between the separators outside brackets."""
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch in "(<[{":
            depth += 1
        elif ch in ")>]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def canonical(t):
    t = " ".join(t.split())
    return re.sub(r" ?([&*<>,():\[\]]) ?", r"\1", t)


def param_types(params):
    """The types of a parameter list, names and default values left out."""
    out = []
    for p in top_level_split(params):
        p = top_level_split(p, "=")[0].strip()
        if not p or p == "void":
            continue
        m = re.match(r"^(.*?[\w>&*\]])\s*\b([A-Za-z_]\w*)$", p, re.S)
        if m and m.group(2) not in NOT_NAMES and m.group(1).strip() not in MODIFIERS \
                and not (m.group(1).strip().endswith("::")):
            p = m.group(1)
        out.append(canonical(p))
    return out


def matching(text, k):
    """The position of the bracket closing the one at `k`."""
    depth = 0
    for j in range(k, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return -1


def function_of(header):
    """(name, parameter types) of the function whose body a block opens, from
    the text before its brace; None for a namespace, a class or a statement."""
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
    close = matching(h, k)
    return m.group(1), param_types(h[k + 1:close] if close > k else h[k + 1:])


LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(?:\((?P<params>(?:[^()]|\([^()]*\))*)\))?\s*(?:mutable\s*)?(?:noexcept\s*)?"
                    r"(?:->\s*[^{};=]+?)?\s*$")


def lambda_of(header, statement):
    """(name, parameter types) of a lambda whose body a block at namespace
    scope opens: the name its declaration gives it."""
    m = LAMBDA.search(" ".join(header.split()))
    if not m:
        return None
    at = LAMBDA.search(statement)
    before = statement[:at.start()] if at else statement
    names = re.findall(r"([A-Za-z_]\w*)\s*(?:=|\{)", before)
    return (names[-1] if names else "lambda"), param_types(m.group("params") or "")


WRITE_CALLS = ("insertRow", "insertIdentified", "insertNumbered", "insertUnlessTaken", "insertIdentifiedUnlessTaken",
               "claim")
RUNS = re.compile(r"\b(run|execute|exec|scalar|exists|prepare|Query|QSqlQuery|emplace|runBatch|perBolle)\s*[({]")
# What says only that a site is not in a table is no reason two workstations
# cannot meet there.
NO_REASON = re.compile(r"\bnot (?:paired|raced)( pairwise)?( here)?\b", re.IGNORECASE)
ASSERTED = re.compile(r"Q_ASSERT\s*\(\s*[\w.>\-]*transactionDepth\s*\(\s*\)\s*(?:>\s*0|!=\s*0|>=\s*1)\s*\)")


def is_write(text):
    t = re.sub(r"\bFOR\s+(NO\s+KEY\s+)?UPDATE\b|\bDO\s+UPDATE\b", " ", text, flags=re.I)
    return re.search(r"\b(INSERT\s+INTO|DELETE\s+FROM|REPLACE\s+INTO|UPDATE)\b", t) is not None \
        or re.match(r"^\s*(INSERT|DELETE|REPLACE)\s*$", t) is not None


def aliases_of(files):
    """The names `using` and `typedef` give Transaction (or a type that holds one), over every file."""
    names = {"Transaction"}
    texts = [strip(read(f)) for f in files]
    while True:
        found = set()
        word = "|".join(sorted(names))
        for t in texts:
            found.update(re.findall(r"\busing\s+(\w+)\s*=[^;]*\b(?:%s)\b[^;]*;" % word, t))
            found.update(re.findall(r"\btypedef\b[^;]*\b(?:%s)\b[^;]*?\b(\w+)\s*;" % word, t))
        if found <= names:
            return names
        names |= found


def sites_of(path, aliases=("Transaction",)):
    """Each site of a source file: (name, parameter types)."""
    code, literals = scan(read(path))
    words = "|".join(sorted(set(aliases) | set(WRITE_CALLS)))
    stack, last, statement = [], 0, 0
    functions = []   # [name, types, start, end, guarded]
    for m in re.finditer(r"[{};]|\b(?:%s)\b" % words, code):
        t, i = m.group(0), m.start()
        if t not in "{};":
            inner = [f for kind, f in stack if kind == "f"]
            if inner:
                outer = inner[0]
                if t in aliases:
                    outer[4] = True
                elif re.match(r"\s*\(", code[m.end():m.end() + 40]) and not re.search(r"(\.|->)\s*$", code[max(0, i - 3):i]):
                    # The helper, not a member of that name (a model's insertRow).
                    outer[5] = True
            continue
        inside = any(kind == "f" for kind, _ in stack)
        if t == "{":
            found = None
            if not inside:
                found = lambda_of(code[last:i], code[statement:i]) or function_of(code[last:i])
            if found:
                f = [found[0], found[1], i, None, False, False]
                functions.append(f)
                stack.append(("f", f))
            elif inside:
                stack.append(("b", None))
            else:
                header = " ".join(code[last:i].split())
                opens = not header or re.search(r"\b(namespace|class|struct|union|enum|extern)\b", header)
                stack.append(("n" if opens else "i", None))
                if opens:
                    statement = i + 1
        elif t == "}" and stack:
            kind, f = stack.pop()
            if kind == "f":
                f[3] = i
            if not any(k == "f" for k, _ in stack) and kind != "i":
                statement = i + 1
        elif t == ";" and not inside:
            statement = i + 1
        last = i + 1
    found = []
    for name, types, start, end, guarded, calls in functions:
        if end is None:
            continue
        # A statement written only to be handed back (a text built for a caller) is no write.
        runs = RUNS.search(code[start:end]) is not None
        writes = calls or (runs and any(start <= pos < end and is_write(text) for pos, text in literals))
        asserted = ASSERTED.search(code[start:end]) is not None
        if guarded or (writes and not asserted):
            site = (name, tuple(types))
            if site not in found:
                found.append(site)
    return found


def site_text(rel, name, types):
    return f"{rel}:{name}({', '.join(types)})"


def parse_name(text):
    """(file, function, parameter types or None) of a row's or exemption's name."""
    text = text.strip()
    file, _, rest = text.partition(":")
    k = rest.find("(")
    if k < 0:
        return file, rest.strip(), None
    close = matching(rest, k)
    return file, rest[:k].strip(), tuple(param_types(rest[k + 1:close if close > k else len(rest)]))


def race_rows(path):
    """The sites a race file's writes name in their `.sites = {...}`."""
    code, literals = scan(read(path))
    out = []
    for m in re.finditer(r"\.sites\s*=\s*\{", code):
        depth, j = 1, m.end()
        while j < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[j], 0)
            j += 1
        out += [text for pos, text in literals if m.end() <= pos < j]
    return out


def main(root):
    src = os.path.join(root, "src")
    exempt_path = os.path.join(root, "tests", "support", "race-exempt.txt")
    reasons, windows, faults = {}, {}, []
    for number, line in enumerate(read(exempt_path).split("\n"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, reason = line.partition(" -- ")
        if not sep or not reason.strip() or NO_REASON.search(reason):
            faults.append(f"{exempt_path}:{number}: no reason given: {line}")
            continue
        name = name.strip()
        if name.startswith("window "):
            windows[name[len("window "):].strip()] = reason.strip()
        else:
            reasons[name] = reason.strip()

    files = []
    for folder, _, names in os.walk(src):
        for f in sorted(names):
            if f.endswith((".cpp", ".h")):
                rel = os.path.relpath(os.path.join(folder, f), src).replace(os.sep, "/")
                files.append((rel, os.path.join(folder, f)))
    aliases = aliases_of([p for rel, p in files if not rel.startswith("db/")])
    sites = {}   # (file, function, types) -> text
    for rel, path in files:
        if not rel.endswith(".cpp") or rel.startswith("db/") or rel in windows:
            continue
        for name, types in sites_of(path, aliases):
            sites[(rel, name, types)] = site_text(rel, name, types)

    def resolve(text):
        """The sites a name names: every overload when it gives no types."""
        file, function, types = parse_name(text)
        if types is not None:
            return [k for k in sites if k == (file, function, types)]
        return [k for k in sites if k[0] == file and k[1] == function]

    rows = {}
    tests = os.path.join(root, "tests")
    for folder, _, names in os.walk(tests):
        for f in sorted(names):
            if re.match(r"tst_races\w*\.cpp$", f):
                path = os.path.join(folder, f)
                for text in race_rows(path):
                    rows.setdefault(text, os.path.relpath(path, root))

    raced, exempted = set(), set()
    for named, where, into in [(rows, "named by {}", raced), (reasons, "exempted ({})", exempted)]:
        for text, about in named.items():
            found = resolve(text)
            said = where.format(about if named is rows else "race-exempt.txt")
            if not found:
                faults.append(f"{text}: {said}, but no such site writes")
            elif len(found) > 1:
                faults.append(f"{text}: {said}, names {len(found)} overloads: name each with its parameter types ("
                              + "; ".join(sites[k] for k in found) + ")")
            else:
                into.update(found)
    missing = [k for k in sites if k not in raced and k not in exempted]
    for k in missing:
        faults.append(f"{sites[k]}: writes, and has no row in a race table nor a reason in tests/support/race-exempt.txt")
    for k in sorted(raced & exempted):
        faults.append(f"{sites[k]}: both raced and exempted")
    for w in sorted(windows):
        if not os.path.exists(os.path.join(src, w)):
            faults.append(f"window {w}: exempted, but there is no such file")

    print(f"{len(sites)} sites that write: {len(raced)} raced, {len(exempted - raced)} with a reason, "
          f"{len(missing)} with neither; {len(windows)} window files left out")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
