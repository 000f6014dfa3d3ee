#!/usr/bin/python3
"""The completeness check of the race tables (check-race-table.py) against
the kinds of site it once passed: a new overload of a listed function, a
lambda at namespace scope that opens a Transaction, a Transaction under
another name, a write with no transaction, a site named only in a comment of
a race file; and what it passes: a site named by a row, a write asserting its
caller's transaction. Each case a small tree of its own.

    test-check-race-table.py
"""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check", os.path.join(HERE, "check-race-table.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

ROW = '''t.write({.name = u"x"_s, .sites = {%s}, .scene = u"s"_s});\n'''

SAVE = '''#include "db/transaction.h"
void save(Database& db, int code)
{
    Transaction tx(db);
    run(db, u"UPDATE t SET a = 1 WHERE code = :c"_s, {{u"c"_s, code}});
    tx.commit();
}
'''

# name, the source of area/a.cpp, the race file's text, what the check says (None: it passes)
CASES = [
    ("a site named by a row passes", SAVE, ROW % 'u"area/a.cpp:save"_s', None),
    ("a site named with its parameter types passes", SAVE, ROW % 'u"area/a.cpp:save(Database&, int)"_s', None),
    ("an overload of a listed function",
     SAVE + '''void save(Database& db, const QString& name)
{
    Transaction tx(db);
    run(db, u"DELETE FROM t WHERE name = :n"_s, {{u"n"_s, name}});
    tx.commit();
}
''', ROW % 'u"area/a.cpp:save(Database&, int)"_s',
     "area/a.cpp:save(Database&, const QString&): writes, and has no row"),
    ("a bare name once the function has an overload",
     SAVE + '''void save(Database& db, const QString& name)
{
    Transaction tx(db);
    tx.commit();
}
''', ROW % 'u"area/a.cpp:save"_s', "area/a.cpp:save: named by"),
    ("a lambda at namespace scope",
     SAVE + '''const auto writer = [](Database& db, int n) {
    Transaction tx(db);
    run(db, u"INSERT INTO t (a) VALUES (:n)"_s, {{u"n"_s, n}});
    tx.commit();
};
''', ROW % 'u"area/a.cpp:save"_s', "area/a.cpp:writer(Database&, int): writes, and has no row"),
    ("a Transaction under another name",
     SAVE + '''using Guard = Transaction;
void clear(Database& db)
{
    Guard g(db);
    g.commit();
}
''', ROW % 'u"area/a.cpp:save"_s', "area/a.cpp:clear(Database&): writes, and has no row"),
    ("a write with no transaction",
     SAVE + '''void mark(Database& db, int code)
{
    run(db, u"UPDATE t SET printed = 'S' WHERE code = :c"_s, {{u"c"_s, code}});
}
''', ROW % 'u"area/a.cpp:save"_s', "area/a.cpp:mark(Database&, int): writes, and has no row"),
    ("a write asserting its caller's transaction passes",
     SAVE + '''void mark(Database& db, int code)
{
    Q_ASSERT(db.transactionDepth() > 0);
    run(db, u"UPDATE t SET printed = 'S' WHERE code = :c"_s, {{u"c"_s, code}});
}
''', ROW % 'u"area/a.cpp:save"_s', None),
    ("a statement built for a caller is no write",
     SAVE + '''QString insertSql(const QString& table)
{
    return u"INSERT INTO "_s + table + u" DEFAULT VALUES"_s;
}
''', ROW % 'u"area/a.cpp:save"_s', None),
    ("a site named only in a comment of a race file", SAVE,
     '// u"area/a.cpp:save"_s once had a row\n' + ROW % '', "area/a.cpp:save(Database&, int): writes, and has no row"),
    ("a site named in a string outside .sites", SAVE,
     'const QString seen = u"area/a.cpp:save"_s;\n' + ROW % '', "area/a.cpp:save(Database&, int): writes, and has no row"),
    ("a row naming no site", SAVE, ROW % 'u"area/a.cpp:save"_s, u"area/a.cpp:gone"_s',
     "area/a.cpp:gone: named by"),
]


def run_check(source, race, exempt=""):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "src", "area"))
        os.makedirs(os.path.join(root, "tests", "area"))
        os.makedirs(os.path.join(root, "tests", "support"))
        with open(os.path.join(root, "src", "area", "a.cpp"), "w", encoding="utf-8") as f:
            f.write(source)
        with open(os.path.join(root, "tests", "area", "tst_races.cpp"), "w", encoding="utf-8") as f:
            f.write(race)
        with open(os.path.join(root, "tests", "support", "race-exempt.txt"), "w", encoding="utf-8") as f:
            f.write(exempt)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check.main(root)
        return code, out.getvalue()


class CheckRaceTable(unittest.TestCase):
    def test_cases(self):
        for name, source, race, says in CASES:
            with self.subTest(name):
                code, out = run_check(source, race)
                if says is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(says, out)

    def test_exemption_needs_a_reason(self):
        code, out = run_check(SAVE, ROW % '', "area/a.cpp:save --  \n")
        self.assertEqual(code, 1, out)
        self.assertIn("no reason given", out)
        code, out = run_check(SAVE, ROW % '', "area/a.cpp:save -- a whole-catalogue run, not paired here\n")
        self.assertEqual(code, 1, out)
        self.assertIn("no reason given", out)
        code, out = run_check(SAVE, ROW % '', "area/a.cpp:save -- one program at a time\n")
        self.assertEqual(code, 0, out)

    def test_parameter_types(self):
        for params, types in [
            ("Database& db, const QString& of = QString()", ["Database&", "const QString&"]),
            ("const std::function<void(qint32)>& insert", ["const std::function<void(qint32)>&"]),
            ("qint16 codutente, bool attivo", ["qint16", "bool"]),
            ("unsigned int n, long long m", ["unsigned int", "long long"]),
            ("const Stage&, int", ["const Stage&", "int"]),
            ("void", []),
        ]:
            with self.subTest(params):
                self.assertEqual(check.param_types(params), types)


if __name__ == "__main__":
    unittest.main(verbosity=2)
