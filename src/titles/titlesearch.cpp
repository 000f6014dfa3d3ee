#include "titles/titlesearch.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "titles/schema.h"
#include "titles/titlerecord.h"
#include "core/boxvalues.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Titles {

bool CriteriTitoli::parziale() const
{
    for (const QString* t : {&filtro_titolo, &filtro_autore, &des_editore_filtro, &filtro_settore, &filtro_collana,
                             &filtro_settore_art})
        if (!t->isEmpty()) return true;
    for (const QString* q : {&filtro_giacenza, &filtro_giacenza2, &filtro_venduto, &filtro_acquistato, &filtro_resa})
        if (confrontoQuantita(*q)) return true;
    return flag_non_inviati == u"E" || flag_non_depositati == u"S" || anno_sel != 0;
}

namespace {

// The rows a list reads at a time.
constexpr int kPagina = 200;
// Titles read to tell a common word from a rare one: blocks spread over the
// table, so that titles loaded together do not decide alone.
constexpr int kBlocchi = 10;
constexpr int kPerBlocco = 200;

// The words searched in the description and the author: column, text, name
// of its bound value.
struct Parola {
    QString column;
    const QString* typed;
    QString param;
};
QList<Parola> parole(const CriteriTitoli& k)
{
    return {{u"desart"_s, &k.filtro_titolo, u"titolo"_s}, {u"autore"_s, &k.filtro_autore, u"autore"_s}};
}

// A word the full-text table can find: one trigram at least.
bool indicizzabile(const QString& typed)
{
    return typed.size() >= 3;
}

} // namespace

RicercaTesto ricercaTesto(Database& db)
{
    if (db.engine() == Engine::Postgres) return RicercaTesto::Trigrammi;
    const QVariant found = scalar(db, u"SELECT 1 FROM sqlite_master WHERE name = :n"_s,
                                  {{u"n"_s, kTitleFullText}});
    return found.isValid() ? RicercaTesto::TestoPieno : RicercaTesto::Scansione;
}

RicercaTesto ricercaTesto(Database& db, const CriteriTitoli& k)
{
    const RicercaTesto how = ricercaTesto(db);
    if (how != RicercaTesto::TestoPieno) return how;
    bool words = false;
    for (const Parola& p : parole(k)) words = words || indicizzabile(*p.typed);
    if (!words) return how;
    // The share of titles that pass every criterion, from a sample. The
    // sample only chooses the way: one that cannot be read leaves the
    // full-text query.
    double read = 0, passed = 0, spanned = 0, last = 0;
    try {
        last = scalar(db, u"SELECT MAX(rowid) FROM articoli"_s).toDouble();
        const SearchCondition rows = condizioneTitoli(RicercaTesto::Scansione, k);
        QVariantMap values = rows.values;
        QStringList blocks;
        const qint64 step = std::max<qint64>(qint64(last) / kBlocchi, kPerBlocco);
        for (qint64 from = 1, i = 0; from <= qint64(last) && i < kBlocchi; from += step, ++i) {
            const qint64 to = std::min<qint64>(from + kPerBlocco - 1, qint64(last));
            blocks.append(u"rowid BETWEEN :da%1 AND :a%1"_s.arg(i));
            values.insert(u"da%1"_s.arg(i), from);
            values.insert(u"a%1"_s.arg(i), to);
            spanned += double(to - from + 1);
        }
        if (blocks.isEmpty()) return how;
        Query q = run(db,
                      u"SELECT COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END) FROM articoli WHERE %2"_s.arg(
                          rows.condition, blocks.join(u" OR "_s)),
                      values);
        if (q.next()) {
            read = q.value(0).toDouble();
            passed = q.value(1).toDouble();
        }
    } catch (const DbError&) {
        return how;
    }
    if (read <= 0) return how;
    // Walking the order reads about kPagina / share titles for a page; the
    // full-text query about share * titles, then sorts them: the walk wins
    // once share² > kPagina / titles (one title in seventy of a million).
    // The titles are counted from the sample too, as rowids left by deleted
    // titles hold none.
    const double share = passed / read;
    const double titles = last * read / spanned;
    return share * share * titles > kPagina ? RicercaTesto::Scansione : how;
}

std::optional<ConfrontoQuantita> confrontoQuantita(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QChar op = text.front();
    if (op != u'>' && op != u'<' && op != u'=') return std::nullopt;
    return ConfrontoQuantita{op, qint16(leadingWhole(text.mid(1), 16))};
}

SearchCondition condizioneTitoli(RicercaTesto how, const CriteriTitoli& k)
{
    QStringList parts;
    QVariantMap values;
    const auto add = [&](const SearchCondition& c) {
        if (c.condition.isEmpty()) return;
        parts.append(c.condition);
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) values.insert(it.key(), it.value());
    };
    const TitleCode code = TitleCode::of(k.cod_articolo);
    if (!code.blank) {
        parts.append(codeCondition(u"codart"_s));
        values.insert(codeValues(code));
    }
    // The words in the description and the author. Every one is compared as
    // typed; on SQLite the full-text table first finds the titles that hold
    // them all, in one query: a phrase of each word (its quotes doubled) in
    // its column, which for trigrams is the text anywhere.
    QStringList phrases;
    for (const Parola& p : parole(k)) {
        // PostgreSQL compares the whole folding, as the trigram indexes hold it.
        add(searchCondition(SearchRule{SearchRule::Match::Contains, p.column, {}, how == RicercaTesto::Trigrammi},
                            *p.typed, p.param));
        if (how == RicercaTesto::TestoPieno && indicizzabile(*p.typed))
            phrases.append(u"%1 : \"%2\""_s.arg(p.column, QString(*p.typed).replace(u'"', u"\"\""_s)));
    }
    if (!phrases.isEmpty()) {
        parts.prepend(u"articoli.rowid IN (SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :parole)"_s);
        values.insert(u"parole"_s, phrases.join(u" AND "_s));
    }
    const QList<std::pair<QString, const QString*>> contains{
        {u"editore"_s, &k.des_editore_filtro},
        {u"distrib"_s, &k.filtro_settore},
        {u"collana"_s, &k.filtro_collana},
        {u"settore"_s, &k.filtro_settore_art},
    };
    for (const auto& [column, text] : contains)
        add(searchCondition(SearchRule{SearchRule::Match::Contains, column, {}}, *text, column));
    if (k.flag_non_inviati == u"E") parts.append(u"(tipart IS NULL OR tipart <> 'E')"_s);
    if (k.flag_non_depositati == u"S") parts.append(u"(depos IS NULL OR depos <> 'S')"_s);
    if (k.anno_sel != 0) {
        // A year without a month is the whole year.
        const QDate from(k.anno_sel, k.mese_sel >= 1 && k.mese_sel <= 12 ? k.mese_sel : 1, 1);
        const QDate to = k.mese_sel >= 1 && k.mese_sel <= 12 ? from.addMonths(1) : from.addYears(1);
        parts.append(u"datacre >= :dacre AND datacre < :acre"_s);
        values.insert(u"dacre"_s, from);
        values.insert(u"acre"_s, to);
    }
    const QList<std::pair<QString, const QString*>> quantities{
        {u"qgia"_s, &k.filtro_giacenza},   {u"usato"_s, &k.filtro_giacenza2}, {u"qven"_s, &k.filtro_venduto},
        {u"qacq"_s, &k.filtro_acquistato}, {u"qtares"_s, &k.filtro_resa},
    };
    for (const auto& [column, text] : quantities) {
        const std::optional<ConfrontoQuantita> q = confrontoQuantita(*text);
        if (!q) continue;
        // A counter never written reads as 0.
        parts.append(u"COALESCE(%1, 0) %2 :q%1"_s.arg(column, QString(q->op)));
        values.insert(u"q"_s + column, int(q->numero));
    }
    SearchCondition c;
    c.condition = parts.join(u" AND "_s);
    c.values = values;
    c.orderBy = u"desart"_s;
    return c;
}

} // namespace Titles
