/*
 * Reads, writes and moves the lines of the sales documents on behalf of their editors and runs. A
 * line is saved in steps that lean on each other: rigaMemorizzata fetches and holds its old state,
 * scriviRiga inserts or rewrites it, and muoviRiga turns the difference between old and new into
 * stock movements. The old state therefore has to be read before the line is rewritten. The last
 * terms granted to a customer have two writers, aggiornaUltimoPrezzo, which respects a later date,
 * and UltimiPrezzi, which overwrites. No function here opens a transaction; two of the writers
 * assert that the caller has one.
 */
#include "documents/righe.h"

#include "documents/documentkey.h"

#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Documents {

// `fields` and `names` are paired by position, and the values are read by position too, so both
// lists must follow the order of the SELECT and `names` must be at least as long as `fields`.
QList<QVariantMap> leggiVista(Database& db, const QString& sql, const QVariantMap& values, const QStringList& fields,
                              const QStringList& names)
{
    // The line fields of `bolmo` and `fatmo` by their kinds.
    static const QSet<QString> money{u"prezzo"_s, u"totrig"_s, u"costof"_s, u"cosmp"_s, u"przpro"_s};
    // A field listed in none of these sets, and not one of the two dates, comes back as text; a
    // new numeric column has to be added here or the grid gets a string.
    static const QSet<QString> numbers{u"bns"_s,    u"quantita"_s, u"colli"_s, u"bannoc"_s, u"bnumer"_s, u"codute"_s,
                                       u"commesso"_s, u"imballo"_s, u"numbo"_s, u"annobo"_s, u"bnsbo"_s, u"id"_s};
    static const QSet<QString> reals{u"sconto"_s, u"scopro"_s};
    enum class Kind { Money, Number, Real, Date, Text };
    // Each field's kind, and each row's map made from one shape: copying a
    // map of the grid's names costs a fraction of inserting them, and a
    // document may hold thousands of lines read again as each is saved.
    QList<Kind> kinds;
    QVariantMap shape;
    QHash<QString, int> fieldOf;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        kinds << (money.contains(f)     ? Kind::Money
                  : numbers.contains(f) ? Kind::Number
                  : reals.contains(f)   ? Kind::Real
                  : f == u"bdator" || f == u"databo" ? Kind::Date
                                                     : Kind::Text);
        shape.insert(names[i], QVariant());
        // A repeated name overwrites its earlier index here. With names Z, A, Z the shape holds A
        // and Z, and this holds A at 1 and Z at 2.
        fieldOf.insert(names[i], int(i));
    }
    // The field each of the shape's names takes, in the map's order (a name
    // given twice takes the later field, as inserting it again did).
    QList<int> order;
    // The map iterates in key order, not in field order: for names Z, A, Z the order becomes 1, 2,
    // and field 0 is not read at all.
    for (auto it = shape.cbegin(); it != shape.cend(); ++it) order << fieldOf.value(it.key());
    QList<QVariantMap> rows;
    Query q = run(db, sql, values);
    // By position (the fields are selected in their order): a look-up by
    // name costs a column list.
    while (q.next()) {
        // The copy has the same keys as the shape, so its iterator and `order` advance in step;
        // inserting a key in this loop would break the pairing.
        QVariantMap row = shape;
        auto at = row.begin();
        for (const int i : std::as_const(order)) {
            const QVariant raw = q.value(i);
            switch (kinds[i]) {
            case Kind::Money: *at = currencyFromVariant(raw).units(); break;
            case Kind::Number: *at = raw.toLongLong(); break;
            case Kind::Real: *at = raw.toDouble(); break;
            case Kind::Date: *at = dateFromVariant(raw); break;
            case Kind::Text: *at = raw.toString(); break;
            }
            ++at;
        }
        rows.append(row);
    }
    return rows;
}

std::optional<QVariantMap> leggiTestata(Database& db, const QString& table, const QString& where,
                                        const QVariantMap& values)
{
    // The table and the condition go into the statement as text; values belong in `values`, to be
    // bound. If several rows match, the first one delivered is taken.
    Query q = run(db, u"SELECT * FROM %1 WHERE %2"_s.arg(table, where), values);
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

bool altraTestata(Database& db, const QString& testate, const RifDocumento& rif)
{
    // With no identity known the test stops here and no query is run. Otherwise the same number
    // under a different id is what counts as another document.
    return rif.id != 0
           && scalar(db, u"SELECT 1 FROM %1 WHERE %2 AND id <> :i"_s.arg(testate, kChiaveTestata), valoriTestata(rif)).isValid();
}

QVariantMap colonne(const QVariantMap& values)
{
    // Bound names of one letter belong to the key condition; the others are columns.
    QVariantMap row;
    // For example, `u` = 1 and `prezzo` = 5 leave `prezzo` alone. A real column with a one-letter
    // name would be dropped.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().size() > 1) row.insert(it.key(), it.value());
    return row;
}

qint64 scriviRiga(Database& db, const QString& table, const QString& where, const QVariantMap& values, bool esiste)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap row = colonne(values);
    if (esiste) {
        QStringList sets;
        for (auto it = row.cbegin(); it != row.cend(); ++it) sets.append(it.key() + u" = :"_s + it.key());
        // The SET list names the columns only, but the whole of `values` is bound because `where`
        // needs its one-letter names. The 0 returned says nothing of whether a row was found, so
        // the caller must know beforehand that the line exists.
        run(db, u"UPDATE %1 SET %2 WHERE %3"_s.arg(table, sets.join(u", "_s), where), values);
        return 0;
    }
    return insertIdentified(db, table, row);
}

std::optional<RigaPrecedente> rigaMemorizzata(Database& db, const QString& table, const QVariantMap& rowKey, qint32 bns,
                                              qint64 id)
{
    // The number and the identity are bound on a copy, leaving the caller's key reusable for the
    // next line. The same `id` shapes both the condition and its bound values, so the two must be
    // kept together.
    QVariantMap v = rowKey;
    valoriRiga(v, bns, id);
    Query q = readHeld(db, u"SELECT articoli, tipmov, quantita, id FROM %1 WHERE %2%3"_s.arg(table, kChiaveRighe, chiaveRiga(id)),
                       v);
    if (!q.next()) return std::nullopt;
    return RigaPrecedente{q.text(u"articoli"_s), q.text(u"tipmov"_s), q.integer(u"quantita"_s), q.integer(u"id"_s)};
}

void campiNota(QVariantMap& v, const QString& iva, Currency prezzo)
{
    // The code is trimmed before it is cut to two characters: " 22 " gives "22", and blanks alone
    // give "0".
    v.insert(u"iva"_s, iva.trimmed().isEmpty() ? u"0"_s : iva.trimmed().left(2));
    v.insert(u"costof"_s, QVariant::fromValue(prezzo));
    v.insert(u"cosmp"_s, QVariant::fromValue(prezzo));
    v.insert(u"numbo"_s, 0);
}

void chiaveNuovaRiga(QVariantMap& v, qint16 codute, qint16 anno, qint32 numero, const QString& serie, qint32 bns)
{
    // These names are all longer than one letter, so `colonne` keeps them as columns when the line
    // is inserted.
    v.insert(u"codute"_s, codute);
    v.insert(u"bannoc"_s, anno);
    v.insert(u"bnumer"_s, numero);
    v.insert(u"codtipdoc"_s, fixedText(serie, 2));
    v.insert(u"bns"_s, bns);
}

std::optional<std::pair<Currency, double>> ultimoPrezzo(Database& db, qint16 codute, qint32 codcli,
                                                        const QString& articoli)
{
    // The code is compared as handed in, while `sovrascrivi` stores it in its trimmed form;
    // callers pass it without trailing blanks.
    Query q = run(db, u"SELECT prezzo, sconto FROM ultprezzo WHERE codute = :u AND codcli = :c AND articoli = :r"_s,
                  {{u"u"_s, codute}, {u"c"_s, codcli}, {u"r"_s, articoli}});
    if (!q.next()) return std::nullopt;
    return std::pair{q.currency(u"prezzo"_s), q.number(u"sconto"_s)};
}

void aggiornaUltimoPrezzo(Database& db, const UltimoPrezzo& u)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap k{{u"u"_s, u.codute}, {u"c"_s, u.codcli}, {u"r"_s, u.articoli}};
    Query q = run(db, u"SELECT bdator FROM ultprezzo WHERE codute = :u AND codcli = :c AND articoli = :r"_s, k);
    const bool found = q.next();
    const QDate last = found ? q.date(u"bdator"_s) : QDate();
    // Only a strictly later date stops the update. With terms of 10 March stored, a document of 5
    // March changes nothing, while one of 10 March rewrites them; a stored row without a date is
    // rewritten too.
    if (found && last.isValid() && last > u.bdator) return;
    // Another workstation may store the same customer's title at the same
    // moment: its row is then the one written below.
    if (!found)
        insertUnlessTaken(db, u"ultprezzo"_s, {{u"codute"_s, u.codute}, {u"codcli"_s, u.codcli}, {u"articoli"_s, u.articoli}});
    // The row exists by now, found or inserted with its key alone, so one UPDATE serves both
    // cases. The quantity also fills `colli` and the price also fills `costof`, each bound under a
    // second name.
    k.insert(u"d"_s, u.bdator);
    k.insert(u"q"_s, u.quantita);
    k.insert(u"q2"_s, u.quantita);
    k.insert(u"des"_s, u.descrizione);
    k.insert(u"sc"_s, u.sconto);
    k.insert(u"iva"_s, u.iva.left(2));
    k.insert(u"ean"_s, u.eanrig.left(13));
    k.insert(u"um"_s, u.unitam.left(2));
    k.insert(u"p"_s, QVariant::fromValue(u.prezzo));
    k.insert(u"p2"_s, QVariant::fromValue(u.prezzo));
    run(db,
        u"UPDATE ultprezzo SET bdator = :d, quantita = :q, descrizione = :des, sconto = :sc, colli = :q2, "
        "iva = :iva, eanrig = :ean, unitam = :um, imballo = 1, costof = :p, prezzo = :p2 "
        "WHERE codute = :u AND codcli = :c AND articoli = :r"_s,
        k);
}

void muoviRiga(AggiornaMagazzino& stock, const TipoMovimento& tipo, const std::optional<RigaPrecedente>& prima,
               const QString& codice, qint64 quantita, QDate data)
{
    // Both movements of a changed title carry the new document date, the copies given back
    // included.
    muoviRiga([&](const QString& c, qint64 q) { stock.agg_vendita(tipo, c, qint32(q), data); }, prima, codice, quantita);
}

void muoviRiga(const std::function<void(const QString&, qint64)>& muovi, const std::optional<RigaPrecedente>& prima,
               const QString& codice, qint64 quantita)
{
    // A previous line of type NO counts as no title: it has no copies to give back, and the new
    // title moves its whole quantity.
    const bool titoloPrima = prima && prima->tipmov != u"NO";
    // The trimmed codes are compared, so a difference in trailing blanks alone is not a change of
    // title.
    const bool stesso = titoloPrima && TitleCode::of(prima->codice).trimmed == TitleCode::of(codice).trimmed;
    if (titoloPrima && !stesso) muovi(prima->codice, -prima->quantita);
    // Going from 5 to 8 copies of the same title moves 3, from 5 to 2 moves -3, and an unchanged
    // quantity moves nothing. Replacing 5 copies of one title with 2 of another moves -5 of the
    // first and 2 of the second.
    const qint64 mossa = stesso ? quantita - prima->quantita : quantita;
    if (mossa != 0) muovi(codice, mossa);
}

} // namespace Documents

namespace Documents {

UltimiPrezzi::UltimiPrezzi(Database& db) : db_(db) {}
// Defined here, where Query is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
UltimiPrezzi::~UltimiPrezzi() = default;

void UltimiPrezzi::sovrascrivi(const UltimeCondizioni& u)
{
    Q_ASSERT(db_.transactionDepth() > 0);
    // Prepared at the first call and kept for the rest of the run. The conflict clause needs a
    // unique key on exactly these three columns, and it compares no dates: the latest call wins.
    if (!upsert_)
        upsert_ = std::make_unique<Query>(
            db_, u"INSERT INTO ultprezzo (codute, codcli, articoli, bdator, quantita, descrizione, sconto, colli, iva, "
                 "eanrig, unitam, imballo, costof, prezzo) VALUES (:u, :c, :r, :d, :q, :des, :sc, :co, :iva, :ean, :um, "
                 ":im, :cf, :p) ON CONFLICT (codute, codcli, articoli) DO UPDATE SET bdator = excluded.bdator, "
                 "quantita = excluded.quantita, descrizione = excluded.descrizione, sconto = excluded.sconto, "
                 "colli = excluded.colli, iva = excluded.iva, eanrig = excluded.eanrig, unitam = excluded.unitam, "
                 "imballo = excluded.imballo, costof = excluded.costof, prezzo = excluded.prezzo"_s);
    // A column missing from the map reads as an empty text or a zero, which then overwrites the
    // stored value; the map should hold the complete line.
    const QVariantMap& l = u.riga;
    // An invalid date is bound as a Null that still has the date type. Unlike
    // aggiornaUltimoPrezzo, packages, pack size and cost come from the line itself, not from the
    // quantity, 1 and the price.
    upsert_->bind(u"u"_s, u.codute)
        .bind(u"c"_s, u.codcli)
        .bind(u"r"_s, TitleCode::of(u.articoli).trimmed)
        .bind(u"d"_s, u.bdator.isValid() ? QVariant(u.bdator) : QVariant(QMetaType::fromType<QDate>()))
        .bind(u"q"_s, u.quantita)
        .bind(u"des"_s, l.value(u"descrizione"_s).toString())
        .bind(u"sc"_s, l.value(u"sconto"_s).toDouble())
        .bind(u"co"_s, l.value(u"colli"_s).toLongLong())
        .bind(u"iva"_s, l.value(u"iva"_s).toString())
        .bind(u"ean"_s, l.value(u"eanrig"_s).toString())
        .bind(u"um"_s, l.value(u"unitam"_s).toString())
        .bind(u"im"_s, l.value(u"imballo"_s).toLongLong())
        .bind(u"cf"_s, currencyFromVariant(l.value(u"costof"_s)))
        .bind(u"p"_s, currencyFromVariant(l.value(u"prezzo"_s)))
        .exec();
}

} // namespace Documents
