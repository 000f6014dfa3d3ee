#include "figurecheck.h"

#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The checker's statements planned once for any title on PostgreSQL. The
// program's session plans each run for the values it is given; the
// checker's few long statements, run after every step of a sequence, cost
// more to plan than to run, and their plan does not change what they count.
// The outermost checking call reads in a transaction of its own (a savepoint
// inside the caller's), the setting made for it alone and gone with it.
class PlannedOnce {
public:
    explicit PlannedOnce(Database& db) : db_(db)
    {
        if (db.engine() != Engine::Postgres) return;
        if (depth().value(&db) == 0) reading_.emplace(db, LocalSettings{{u"plan_cache_mode"_s, u"force_generic_plan"_s}});
        ++depth()[&db];
    }
    ~PlannedOnce()
    {
        if (db_.engine() != Engine::Postgres) return;
        if (--depth()[&db_] == 0) depth().remove(&db_);
    }
    PlannedOnce(const PlannedOnce&) = delete;
    PlannedOnce& operator=(const PlannedOnce&) = delete;

private:
    static QHash<const Database*, int>& depth()
    {
        thread_local QHash<const Database*, int> d;   // a connection is used by one thread at a time
        return d;
    }
    Database& db_;
    std::optional<Transaction> reading_;   // rolled back: it only reads
};

// A line's header and the type it was written under, for the sales
// documents that key their lines by company, year, number and series.
QString salesHeader(const QString& lines, const QString& header)
{
    return u" FROM "_s + lines + u" m JOIN "_s + header
           + u" h ON h.codutente = m.codute AND h.anno = m.bannoc AND h.numero = m.bnumer "
             "AND RTRIM(COALESCE(h.codtipdoc, '')) = RTRIM(COALESCE(m.codtipdoc, '')) "
             "LEFT JOIN tipodoc d ON RTRIM(d.coddoc) = RTRIM(h.tipodoc) "
             "WHERE RTRIM(m.articoli) = :c AND COALESCE(m.tipmov, '') <> 'NO'"_s;
}

struct Source {
    int sign;       // +1 the copies came in, -1 they went out
    QString sql;    // one row, one column: the copies of title :c
};

const QList<Source>& sources()
{
    static const QList<Source> all{
        {-1, u"SELECT COALESCE(SUM(quantita), 0) FROM venmot WHERE RTRIM(articoli) = :c"_s},
        {-1, u"SELECT COALESCE(SUM(quantita), 0) FROM venmo WHERE RTRIM(articoli) = :c"_s},
        // An invoiced line counts what it invoiced: the rest of its copies is
        // the open line the invoice left beside it.
        {-1, u"SELECT COALESCE(SUM(CASE WHEN m.bflag2 = 'F' AND COALESCE(m.colli, 0) <> 0 THEN m.colli "
             "ELSE m.quantita END), 0)"_s + salesHeader(u"bolmo"_s, u"bolte"_s) + u" AND d.maga = 'SI'"_s},
        {-1, u"SELECT COALESCE(SUM(m.quantita), 0)"_s + salesHeader(u"fatmo"_s, u"fatte"_s)
                 + u" AND (d.maga = 'SI' OR m.quantita < 0) AND COALESCE(m.numbo, 0) = 0 "
                   "AND NOT (TRIM(COALESCE(m.origve, '')) IN ('V', 'A') AND COALESCE(m.bnsve, 0) <> 0)"_s},
        {-1, u"SELECT COALESCE(SUM(m.quantita), 0)"_s + salesHeader(u"resmo"_s, u"reste"_s) + u" AND d.maga = 'SI'"_s},
        {+1, u"SELECT COALESCE(SUM(m.quanci), 0) FROM ordinif m JOIN testaof h ON h.codutente = m.codutente "
             "AND h.anno = m.bannoc AND h.numero = m.bnumer JOIN tipodoc d ON RTRIM(d.coddoc) = RTRIM(h.tipodoc) "
             "WHERE RTRIM(m.articoli) = :c AND COALESCE(m.tipmov, '') <> 'NO' AND m.bflag1 = 'E' AND d.maga = 'SI'"_s},
        {+1, u"SELECT COALESCE(SUM(CASE WHEN COALESCE(m.quanci, 0) <> 0 THEN m.quanci ELSE COALESCE(m.quantita, 0) END), 0) "
             "FROM ordini m JOIN testao h ON h.codutente = m.codutente AND h.anno = m.bannoc AND h.numero = m.bnumer "
             "WHERE RTRIM(m.articoli) = :c AND COALESCE(m.tipmov, '') <> 'NO' AND h.maga = 'SI'"_s},
        {+1, u"SELECT COALESCE(SUM(quantita), 0) FROM invmo WHERE RTRIM(articoli) = :c "
             "AND COALESCE(tipmov, '') <> 'NO' AND bflag1 = 'E'"_s},
    };
    return all;
}

qint64 whole(const QVariant& v)
{
    return std::llround(v.toDouble());
}

// What each instalment's and each document's instalments' figures say
// against what they store, keyed so that a finding can be recognised again.
QHash<QString, QString> instalmentFindings(Database& db, std::optional<qint16> company)
{
    QHash<QString, QString> out;
    const QString only = company ? u" WHERE codutente = :u"_s : QString();
    const QVariantMap values = company ? QVariantMap{{u"u"_s, *company}} : QVariantMap();
    Query rows = run(db, u"SELECT codscadenza, nrata, importo, impsal, saldare, pagato FROM scadenze"_s + only
                             + u" ORDER BY codscadenza, nrata"_s,
                     values);
    while (rows.next()) {
        const QString name = u"instalment %1/%2"_s.arg(rows.integer(u"codscadenza"_s)).arg(rows.integer(u"nrata"_s));
        const Currency importo = rows.currency(u"importo"_s), impsal = rows.currency(u"impsal"_s);
        const Currency saldare = rows.currency(u"saldare"_s);
        if (!rows.isNull(u"saldare"_s) && saldare != importo - impsal)
            out.insert(name + u" saldare"_s, u"%1: left to settle (saldare) %2, its amount less what was settled is %3"_s
                                                 .arg(name, saldare.toPlainText(), (importo - impsal).toPlainText()));
        const bool settled = importo >= Currency() ? impsal >= importo : impsal <= importo;
        const bool marked = rows.text(u"pagato"_s).trimmed().compare(u"Si"_s, Qt::CaseInsensitive) == 0;
        // A payment registered as it is made marks its row paid with nothing
        // settled on it; what is settled says whether it is paid.
        if (!importo.isZero() && !impsal.isZero() && settled != marked)
            out.insert(name + u" pagato"_s, u"%1: marked paid (pagato) '%2' with %3 of %4 settled"_s
                                                .arg(name, rows.text(u"pagato"_s), impsal.toPlainText(), importo.toPlainText()));
    }
    Query documents = run(db, u"SELECT codutente, tipmov, annopa, numpa, tipodoc, SUM(importo) AS rate, "
                              "MIN(timporto) AS lowest, MAX(timporto) AS highest FROM scadenze "
                              "WHERE timporto IS NOT NULL AND timporto <> 0"_s
                                  + (company ? u" AND codutente = :u"_s : QString())
                                  + u" GROUP BY codutente, tipmov, annopa, numpa, tipodoc"_s,
                              values);
    while (documents.next()) {
        const QString name = u"instalments of %1 %2/%3 %4"_s.arg(documents.text(u"tipmov"_s).trimmed(),
                                                               documents.text(u"numpa"_s).trimmed())
                                 .arg(documents.integer(u"annopa"_s))
                                 .arg(documents.text(u"tipodoc"_s).trimmed())
                             + u" of company %1"_s.arg(documents.integer(u"codutente"_s));
        const Currency rate = documents.currency(u"rate"_s), lowest = documents.currency(u"lowest"_s),
                       highest = documents.currency(u"highest"_s);
        if (lowest != highest)
            out.insert(name + u" timporto"_s, u"%1: the document's amount (timporto) differs between them, %2 and %3"_s
                                                  .arg(name, lowest.toPlainText(), highest.toPlainText()));
        else if (rate != highest)
            out.insert(name + u" importo"_s, u"%1: they add up to %2, the document's amount (timporto) is %3"_s
                                                 .arg(name, rate.toPlainText(), highest.toPlainText()));
    }
    return out;
}

struct Stored {
    bool found = false;
    qint64 qgia = 0;
    qint64 qpreno = 0;
    Currency valgia, cosmp;
};

// The copies the title's reservations hold reserved: every company's, in
// every state but sold.
qint64 reservedByReservations(Database& db, const QString& code)
{
    return whole(scalar(db, u"SELECT COALESCE(SUM(quantita), 0) FROM prenotazioni WHERE RTRIM(articoli) = :c "
                            "AND bflag1 IN ('P', 'O', 'A', 'I')"_s,
                        {{u"c"_s, code}}));
}

// A reservation (of the derived table below, `r`) sold by a counter line of
// its own that found it arrived: a line naming its identity, or its year and
// number alone when written before lines named it. A line of an earlier
// reservation of that number names another identity and is not its line.
QString soldWhileArrived()
{
    QString out = u"r.bflag1 = 'V' AND ("_s;
    for (const char* lines : {"venmot", "venmo"})
        out += (out.endsWith(u'(') ? QString() : u" OR "_s)
               + u"EXISTS (SELECT 1 FROM %1 m WHERE m.codute = r.pu AND m.annabb = r.pa AND m.numabb = r.pn "
                 "AND (m.idpren = r.pid OR m.idpren IS NULL) AND m.statopren = 'A' "
                 "AND SUBSTR(m.articoli, 1, 7) <> 'ABBUONO')"_s.arg(QLatin1StringView(lines));
    return out + u")"_s;
}

QString loadName(const FigureCheck::Load& l, const QString& code)
{
    return u"%1: load %2/%3 of company %4"_s.arg(code).arg(l.number).arg(l.year).arg(l.company);
}

// The copies in stock at the average cost; none below one copy.
Currency valueOf(const Stored& s)
{
    return s.qgia > 0 ? s.cosmp * s.qgia : Currency();
}

// The stock routines keep the value to the cent and the average cost to
// four places: a ten-thousandth a copy, and a cent, either way.
bool valueAgrees(const Stored& s)
{
    const Currency slack = Currency::fromUnits(std::max<qint64>(s.qgia, 1) + 100);
    const Currency off = s.valgia - valueOf(s);
    return off <= slack && off >= -slack;
}

Stored storedTitle(Database& db, const QString& code)
{
    Query q = run(db, u"SELECT qgia, valgia, cosmp, qpreno FROM articoli WHERE RTRIM(codart) = :c"_s, {{u"c"_s, code}});
    Stored s;
    if (!q.next()) return s;
    s.found = true;
    s.qgia = q.integer(u"qgia"_s);
    s.qpreno = q.integer(u"qpreno"_s);
    s.valgia = q.currency(u"valgia"_s);
    s.cosmp = q.currency(u"cosmp"_s);
    return s;
}

} // namespace

QHash<QString, FigureCheck::OrderLine> FigureCheck::orderLines(Database& db, const QString& code, const QString& label)
{
    QHash<QString, OrderLine> out;
    Query lines = run(db, u"SELECT m.bannoc, m.bnumer, m.bns, m.quantita, m.quanci, m.ricevute, m.bflag1, h.maga, h.ricevuta, "
                          "(SELECT COALESCE(SUM(r.copie), 0) FROM ricezioni r WHERE r.codutente = m.codutente "
                          "AND r.annord = m.bannoc AND r.numord = m.bnumer AND r.bnsord = m.bns) AS ricevuto "
                          "FROM ordini m JOIN testao h ON h.codutente = m.codutente AND h.anno = m.bannoc "
                          "AND h.numero = m.bnumer WHERE RTRIM(m.articoli) = :c"_s,
                      {{u"c"_s, code}});
    while (lines.next()) {
        OrderLine l;
        l.quantita = lines.number(u"quantita"_s);
        const double quanci = lines.number(u"quanci"_s);
        // A note that moved stock before notes recorded their receipts
        // (`ricevuta` "S") received its own delivered copies, unrecorded.
        const bool unrecorded = lines.text(u"maga"_s).trimmed() == u"SI" && lines.text(u"ricevuta"_s).trimmed() != u"S";
        const double propria = unrecorded ? (quanci != 0 ? quanci : l.quantita) : 0;
        l.ricevute = lines.number(u"ricevute"_s);
        l.receipts = lines.number(u"ricevuto"_s) + propria;
        l.open = lines.text(u"bflag1"_s).trimmed() == u"O";
        out.insert(u"%1: order line %2/%3 line %4"_s.arg(label)
                       .arg(lines.integer(u"bannoc"_s))
                       .arg(lines.integer(u"bnumer"_s))
                       .arg(lines.integer(u"bns"_s)),
                   l);
    }
    return out;
}

QHash<FigureCheck::Load, qint64> FigureCheck::freeCopiesOf(Database& db, const QString& title, std::optional<qint16> company)
{
    const PlannedOnce planned(db);
    // Every load the title's lines or its reservations name, with what its
    // lines bring and what its reservations arrived, or sold while arrived,
    // hold: one statement. A reservation names its load by the header's
    // identity (`idcarico`), or by its year and number when it was given
    // copies before reservations named the identity; one naming a load no
    // longer stored (a number given again names another) counts for none.
    const QString onlyLines = company ? u" AND codutente = :u"_s : QString();
    const QString onlyHeld = company ? u" AND p.codute = :u"_s : QString();
    const QString reservations =
        u"(SELECT COALESCE(h.codutente, p.codute) AS lu, COALESCE(h.anno, p.annor) AS la, "
        "COALESCE(h.numero, p.numor) AS ln, p.colli, p.bflag1, p.id AS pid, p.codute AS pu, p.bannoc AS pa, "
        "p.bnumer AS pn FROM prenotazioni p LEFT JOIN testaof h ON h.id = p.idcarico "
        "WHERE RTRIM(p.articoli) = :c AND p.numor IS NOT NULL AND p.numor <> 0 "
        "AND (p.idcarico IS NULL OR h.id IS NOT NULL)"_s
        + onlyHeld + u") r"_s;
    const QString held = u"SELECT r.lu AS u, r.la AS a, r.ln AS n, SUM(r.colli) AS c FROM "_s + reservations + u" WHERE "_s;
    const QString sql =
        u"SELECT k.u, k.a, k.n, COALESCE(b.q, 0) - COALESCE(h.c, 0) - COALESCE(s.c, 0) FROM ("
        "SELECT codutente AS u, bannoc AS a, bnumer AS n FROM ordinif WHERE RTRIM(articoli) = :c"_s
        + onlyLines + u" UNION SELECT r.lu, r.la, r.ln FROM "_s + reservations + u" WHERE r.bflag1 IN ('A', 'V')"_s
        + u") k LEFT JOIN (SELECT codutente AS u, bannoc AS a, bnumer AS n, SUM(quanci) AS q FROM ordinif "
          "WHERE RTRIM(articoli) = :c GROUP BY codutente, bannoc, bnumer) b ON b.u = k.u AND b.a = k.a AND b.n = k.n "
          "LEFT JOIN ("_s
        + held + u"r.bflag1 = 'A' GROUP BY r.lu, r.la, r.ln) h ON h.u = k.u AND h.a = k.a AND h.n = k.n LEFT JOIN ("_s
        + held + soldWhileArrived() + u" GROUP BY r.lu, r.la, r.ln) s ON s.u = k.u AND s.a = k.a AND s.n = k.n"_s;
    QVariantMap v{{u"c"_s, title.trimmed()}};
    if (company) v.insert(u"u"_s, *company);
    QHash<Load, qint64> out;
    for (Query q = run(db, sql, v); q.next();)
        out.insert(Load{qint16(q.value(0).toLongLong()), qint16(q.value(1).toLongLong()), qint32(q.value(2).toLongLong())},
                   whole(q.value(3)));
    return out;
}

qint64 FigureCheck::freeCopies(Database& db, const Load& l, const QString& title)
{
    return freeCopiesOf(db, title, l.company).value(l, 0);
}

QList<FigureCheck::Load> FigureCheck::loadsOf(Database& db, const QString& title, std::optional<qint16> company)
{
    QList<Load> out = freeCopiesOf(db, title, company).keys();
    std::sort(out.begin(), out.end(), [](const Load& a, const Load& b) {
        return std::tie(a.company, a.year, a.number) < std::tie(b.company, b.year, b.number);
    });
    return out;
}

// The tables whose rows name a title and carry an identity: rows a code
// change carries in place, so they name the title's new code.
static const QStringList& identifiedTables()
{
    static const QStringList all{u"prenotazioni"_s, u"ordini"_s, u"ordinif"_s, u"invmo"_s,
                                 u"bolmo"_s,        u"fatmo"_s, u"resmo"_s,   u"movimenti"_s};
    return all;
}

FigureCheck::Rows FigureCheck::rowsNaming(Database& db, const QString& code)
{
    static const QString sql = [] {
        QStringList parts;
        for (const QString& t : identifiedTables())
            parts << u"SELECT '%1' AS t, id FROM %1 WHERE RTRIM(articoli) = :c"_s.arg(t);
        return parts.join(u" UNION ALL "_s);
    }();
    Rows out;
    for (Query q = run(db, sql, {{u"c"_s, code.trimmed()}}); q.next();)
        out.append({q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

QString FigureCheck::codeOf(const QString& title) const
{
    return codes_.value(title.trimmed(), title.trimmed());
}

void FigureCheck::follow(const QString& from, const QString& to)
{
    for (auto it = codes_.begin(); it != codes_.end(); ++it)
        if (it.value() == from.trimmed()) it.value() = to.trimmed();
}

QString FigureCheck::currentCode(Database& db, const QString& title) const
{
    const QString code = codeOf(title);
    if (storedTitle(db, code).found) return code;
    // Renamed since: the code the rows that named it name now, when a title has it.
    QSet<QString> named;
    for (const auto& [table, id] : naming_.value(title)) {
        const QVariant now = scalar(db, u"SELECT RTRIM(articoli) FROM %1 WHERE id = :id"_s.arg(table), {{u"id"_s, id}});
        if (now.isValid() && now.toString() != code) named.insert(now.toString());
    }
    QStringList found;
    for (const QString& c : named)
        if (storedTitle(db, c).found) found << c;
    if (found.size() != 1) return code;
    codes_.insert(title, found.first());
    return found.first();
}

qint64 storedDocumentsMoved(Database& db, const QString& title)
{
    const PlannedOnce planned(db);
    // Every source in one statement, each its own scalar subquery.
    static const QString sql = [] {
        QStringList parts;
        for (int i = 0; i < sources().size(); ++i)
            parts.append(u"%1 (%2)"_s.arg(sources()[i].sign > 0 ? u"+"_s : u"-"_s,
                                          QString(sources()[i].sql).replace(u":c"_s, u":c%1"_s.arg(i))));
        return u"SELECT 0 "_s + parts.join(u' ');
    }();
    QVariantMap values;
    for (int i = 0; i < sources().size(); ++i) values.insert(u"c%1"_s.arg(i), title.trimmed());
    return whole(scalar(db, sql, values));
}

FigureCheck::FigureCheck(Database& db, const QStringList& titles, std::optional<qint16> company) : company_(company)
{
    const PlannedOnce planned(db);
    for (const QString& t : titles) {
        const QString code = t.trimmed();
        if (baseline_.contains(code)) continue;
        titles_.append(code);
        codes_.insert(code, code);
        naming_.insert(code, rowsNaming(db, code));
        const Stored now = storedTitle(db, code);
        baseline_.insert(code, Title{now.qgia, storedDocumentsMoved(db, code), valueAgrees(now), now.qpreno,
                                     reservedByReservations(db, code)});
        const QHash<Load, qint64> free = freeCopiesOf(db, code, company_);
        for (auto it = free.cbegin(); it != free.cend(); ++it)
            if (it.value() < 0) shortAtStart_.insert(loadName(it.key(), code));
        const QHash<QString, OrderLine> lines = orderLines(db, code, code);
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            linesAtStart_.insert(it.key(), it.value());
            if (it->open && it->quantita > 0 && it->ricevute >= it->quantita) openAtStart_.insert(it.key());
        }
    }
    const QHash<QString, QString> found = instalmentFindings(db, company_);
    for (auto it = found.cbegin(); it != found.cend(); ++it) wrongAtStart_.insert(it.key());
}

QStringList FigureCheck::check(Database& db) const
{
    const PlannedOnce planned(db);
    QStringList wrong;
    for (const QString& title : titles_) {
        const QString code = currentCode(db, title);
        const Stored now = storedTitle(db, code);
        if (!now.found) continue;   // a title deleted: its documents went with it
        naming_.insert(title, rowsNaming(db, code));
        // Named by its code now, and by the code it had when renamed.
        const QString name = code == title ? code : u"%1 (was %2)"_s.arg(code, title);
        const Title& was = baseline_.value(title);
        const qint64 expected = was.qgia + storedDocumentsMoved(db, code) - was.moved;
        if (now.qgia != expected)
            wrong.append(u"%1: stock (qgia) %2, its documents make it %3"_s.arg(name).arg(now.qgia).arg(expected));
        // The stock routines keep the value to the cent and the average cost
        // to four places: a ten-thousandth a copy, and a cent, either way.
        const Currency value = valueOf(now);
        if (was.valueAgreed && !valueAgrees(now))
            wrong.append(u"%1: stock value (valgia) %2, %3 copies at the average cost %4 make %5"_s.arg(
                name, now.valgia.toPlainText(), QString::number(now.qgia), now.cosmp.toPlainText(), value.toPlainText()));
        const qint64 reserved = reservedByReservations(db, code);
        if (now.qpreno - was.qpreno != reserved - was.reserved)
            wrong.append(u"%1: reserved copies (qpreno) %2, its reservations make it %3"_s.arg(name).arg(now.qpreno).arg(
                was.qpreno + reserved - was.reserved));
        const QHash<Load, qint64> free = freeCopiesOf(db, code, company_);
        for (auto it = free.cbegin(); it != free.cend(); ++it)
            if (it.value() < 0 && !shortAtStart_.contains(loadName(it.key(), title)))
                wrong.append(u"%1: free copies %2, its reservations hold more than it brought"_s.arg(loadName(it.key(), name))
                                 .arg(it.value()));
        const QHash<QString, OrderLine> now_lines = orderLines(db, code, title);
        for (auto it = now_lines.cbegin(); it != now_lines.cend(); ++it) {
            const OrderLine& l = it.value();
            const double before = linesAtStart_.value(it.key(), OrderLine{}).gap();
            if (std::abs(l.gap() - before) > 1e-6)
                wrong.append(u"%1: received (ricevute) %2, its receipts make it %3"_s.arg(it.key()).arg(l.ricevute).arg(
                    l.ricevute - l.gap() + before));
            if (l.open && l.quantita > 0 && l.ricevute >= l.quantita && !openAtStart_.contains(it.key()))
                wrong.append(u"%1: open with %2 of %3 received"_s.arg(it.key()).arg(l.ricevute).arg(l.quantita));
        }
    }
    const QHash<QString, QString> found = instalmentFindings(db, company_);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!wrongAtStart_.contains(it.key())) wrong.append(it.value());
    return wrong;
}
