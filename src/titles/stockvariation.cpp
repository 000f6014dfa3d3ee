/*
 * Turns the amount typed in a variation box into a numbered inventory document and a matching move
 * of the title's counters. registra settles what the texts alone can decide before it opens the
 * transaction, so those refusals cost no database work. Inside it, a number is taken, the counters
 * move, then the head and the line are written under that number. A return before the commit
 * leaves the work to be rolled back, the number included. boxDopoVariazione works on box text
 * alone.
 */
#include "titles/stockvariation.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles::Variazioni {

namespace {

QString boxOf(Tipo t)
{
    return t == Tipo::Giacenza ? u"variaw"_s : u"variauw"_s;
}

// The selected 1 comes back as a valid value only when a row matches, so validity is the answer.
bool headExists(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    return scalar(db, u"SELECT 1 FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}})
        .isValid();
}

} // namespace

// Reads blanks, one sign, then digits, and ignores what follows unless it is a decimal part: "-12
// copie" gives -12 and "3,00" gives 3. A point counts as a decimal sign, so "1.250" is refused.
std::optional<qint64> importoVariazione(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) negative = text.at(i++) == u'-';
    const qsizetype digits = i;
    while (i < text.size() && text.at(i).isDigit()) ++i;
    // No digit found (an empty box, a lone sign, a word): 0, which registra takes as nothing to
    // record, not as an error.
    if (i == digits) return 0;
    // A decimal part other than zeros: copies are whole.
    if (i + 1 < text.size() && (text.at(i) == u',' || text.at(i) == u'.') && text.at(i + 1).isDigit()) {
        for (qsizetype j = i + 1; j < text.size() && text.at(j).isDigit(); ++j)
            if (text.at(j) != u'0') return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.mid(digits, i - digits).toLongLong(&ok);
    // Checked before the sign is applied, so the limit binds both ways. A run of digits too long
    // for 64 bits clears ok and is refused too.
    if (!ok || n > 1'000'000'000) return std::nullopt;
    return negative ? -n : n;
}

QString boxDopoVariazione(const QString& box, qint64 importo)
{
    const std::optional<Currency> shown = typedAmountOrZero(box.trimmed());
    // A text that is no amount falls back on its leading number. The sum is not held at 0: "2"
    // with -5 gives "-3".
    const qint64 before = shown ? qint64(shown->toDouble()) : leadingNumber(box);
    return QString::number(before + importo);
}

Esito registra(Database& db, const Variazione& v)
{
    Esito e;
    const QString box = boxOf(v.tipo);
    const std::optional<qint64> importo = importoVariazione(v.importo);
    if (!importo) {
        e.refusal = Refusal{box, kDatiNonValidi, Msg::Information};
        return e;
    }
    // Tested before the title and the price, so an empty box raises no message even on a title not
    // yet stored.
    if (*importo == 0) {
        e.nulla = true;
        return e;
    }
    e.importo = *importo;
    if (!v.memorizzato || v.code.blank) {
        e.refusal = Refusal{box, kArticoloInesistente};
        return e;
    }
    const std::optional<Currency> prezzo = typedAmount(v.przcow.trimmed());
    if (!prezzo) {
        e.refusal = Refusal{u"przcow"_s, kDatiNonValidi, Msg::Information};
        return e;
    }

    // Opened before the number is taken, because the counter must go back too if a later step
    // fails.
    Transaction tx(db);
    const QVariant serie = scalar(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :d"_s, {{u"d"_s, kTipoVariazione}});
    const QString series = serie.isValid() ? serie.toString().trimmed() : QString();
    std::optional<qint32> numero;
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{v.codutente, series, v.anno};
    if (!series.isEmpty()) {
        // With the counter giving 7 and heads 7 to 9 stored, the loop passes over them and keeps
        // 10. It also stops when the counter yields nothing or 0, which is refused below.
        numero = counters.take(key);
        // A counter behind the stored documents: the numbers already used are passed over.
        while (numero && *numero != 0 && headExists(db, v.codutente, v.anno, *numero)) numero = counters.take(key);
    }
    if (!numero || *numero == 0) {
        e.refusal = Refusal{QString(), kNumeroZero};
        return e;
    }
    // Reached only when a number was found for year 0; without one the refusal above answers
    // first.
    if (v.anno == 0) {
        e.refusal = Refusal{QString(), kAnnoZero};
        return e;
    }

    const QString counter = v.tipo == Tipo::Giacenza ? u"qinv"_s : u"usato"_s;
    QVariantMap title = codeValues(v.code);
    title.insert(u"q"_s, *importo);
    // Copies move, costs do not: the value follows the copies at the
    // average cost, as after a sale (used copies too).
    const QString giacenza = u"COALESCE(qgia, 0) + :q"_s;
    // The value is worked out from the whole stock expression, not from the column qgia: in
    // standard SQL the right-hand sides of one UPDATE read the row as it was. With 10 copies and
    // +5, both qgia and valgia are set for 15.
    Query moved = run(db,
                      u"UPDATE articoli SET %1 = COALESCE(%1, 0) + :q, qgia = %2, valgia = %3 WHERE "_s.arg(
                          counter, giacenza, valoreGiacenzaSql(giacenza)) +
                          codeCondition(u"codart"_s),
                      title);
    if (moved.rowsAffected() < 1) {
        e.refusal = Refusal{box, kArticoloInesistente};
        return e;   // the number taken goes back with the rollback
    }

    // The document has a single line, so one total serves both the head and the line.
    const QVariant totale = QVariant::fromValue(importoRiga(*prezzo, *importo, 0));
    const QVariant price = QVariant::fromValue(*prezzo);
    insertRow(db, u"invte"_s,
              {{u"anno"_s, v.anno},
               {u"numero"_s, *numero},
               {u"codutente"_s, v.codutente},
               {u"codtra"_s, 0},
               {u"dataor"_s, v.oggi},
               {u"dsccliente"_s, u"Inventario"_s},
               {u"cliente"_s, 0},
               {u"codsede"_s, 0},
               {u"dscsede"_s, u""_s},
               {u"regis"_s, u"R"_s},
               {u"commesso"_s, 0},
               {u"codlis"_s, QVariant()},
               {u"tipodoc"_s, kTipoVariazione},
               {u"agente"_s, 0},
               {u"causa"_s, u"INVENT"_s},
               {u"bolli"_s, 0},
               {u"totale"_s, totale},
               {u"totimp"_s, totale}});
    // Company, year and number repeat the head's and tie the line to it.
    insertRow(db, u"invmo"_s,
              {{u"bns"_s, 1},
               {u"bannoc"_s, v.anno},
               {u"bnumer"_s, *numero},
               {u"bdator"_s, v.oggi},
               {u"articoli"_s, v.code.trimmed},
               {u"prezzo"_s, price},
               {u"quantita"_s, double(*importo)},
               {u"unitam"_s, u"PZ"_s},
               {u"bflag1"_s, u"E"_s},
               {u"colli"_s, double(*importo)},
               {u"tipmov"_s, u"AR"_s},
               {u"totrig"_s, totale},
               {u"descrizione"_s, v.desarw.left(50)},
               {u"iva"_s, v.cod_iva.left(2)},
               {u"codute"_s, v.codutente},
               {u"eanrig"_s, v.code.trimmed.left(13)},
               {u"costof"_s, price},
               {u"cosmp"_s, price},
               {u"commesso"_s, 0},
               {u"desfor"_s, v.distribw.left(35)},
               {u"desgru"_s, v.editorew.left(35)},
               {u"taglia"_s, u" "_s},
               {u"numbo"_s, 0}});
    tx.commit();
    // Filled only after the commit, so a number in the result stands for a document really
    // written.
    e.numero = *numero;
    return e;
}

} // namespace Titles::Variazioni
