#include "titles/titlesearch.h"

#include "db/query.h"
#include "db/upgrade.h"
#include "titles/schema.h"
#include "titles/titlerecord.h"
#include "ui/values.h"

#include <QDate>

using namespace Qt::StringLiterals;

bool CriteriTitoli::parziale() const
{
    for (const QString* t : {&filtro_titolo, &filtro_autore, &des_editore_filtro, &filtro_settore, &filtro_collana,
                             &filtro_settore_art})
        if (!t->isEmpty()) return true;
    for (const QString* q : {&filtro_giacenza, &filtro_giacenza2, &filtro_venduto, &filtro_acquistato, &filtro_resa})
        if (confrontoQuantita(*q)) return true;
    return flag_non_inviati == u"E" || flag_non_depositati == u"S" || anno_sel != 0;
}

RicercaTesto ricercaTesto(Database& db)
{
    if (db.engine() == Engine::Postgres) return RicercaTesto::Trigrammi;
    const QVariant found = scalar(db, u"SELECT 1 FROM sqlite_master WHERE name = :n"_s,
                                  {{u"n"_s, kTitleFullText}});
    return found.isValid() ? RicercaTesto::TestoPieno : RicercaTesto::Scansione;
}

SearchCondition titoloContiene(RicercaTesto how, const QString& column, const QString& typed, const QString& param)
{
    // The literal comparison holds on both engines; on PostgreSQL the trigram
    // index serves it as it stands.
    SearchCondition c = searchCondition(SearchRule{SearchRule::Match::Contains, column, {}}, typed, param);
    if (c.condition.isEmpty() || how != RicercaTesto::TestoPieno || typed.size() < 3) return c;
    // On SQLite the full-text table finds the candidates: a phrase of the
    // typed text (its quotes doubled) in this column, which for trigrams is
    // the text anywhere; the literal comparison then keeps the exact matches.
    {
        const QString match = param + u"_fts"_s;
        QString phrase = typed;
        phrase.replace(u'"', u"\"\""_s);
        c.condition = u"articoli.rowid IN (SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :%1) AND %2"_s.arg(
            match, c.condition);
        c.values.insert(match, u"%1 : \"%2\""_s.arg(column, phrase));
    }
    return c;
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
    if (!code.nuovo) {
        parts.append(codeCondition(u"codart"_s));
        values.insert(codeValues(code));
    }
    add(titoloContiene(how, u"desart"_s, k.filtro_titolo, u"titolo"_s));
    add(titoloContiene(how, u"autore"_s, k.filtro_autore, u"autore"_s));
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
