#include "reports/ricerche.h"

#include "common/titlecode.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace Reports::Ricerche {

QString numeroErrato(const QString& etichetta)
{
    return u"ATTENZIONE !!! \"%1\" deve contenere un numero intero ..."_s.arg(etichetta);
}

std::optional<qint32> intero(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    const std::optional<qint64> n = typedCode(t);
    if (!n) return std::nullopt;
    return qint32(*n);
}

// --- Sales document search ---------------------------------------------------

std::optional<QDate> dataVendite(const QString& text)
{
    if (text.trimmed().isEmpty()) return QDate();
    if (!text.contains(u'/')) return std::nullopt;
    return parseItalianDate(text);
}

namespace {

// The conditions of both document tables, in the order the search sets them.
QString condizioniVendite(const SelezioneVendite& s, QVariantMap& v)
{
    QString w = u" WHERE codutente = :u"_s;
    v.insert(u"u"_s, s.codutente);
    if (s.dal.isValid()) {
        w += u" AND dataor >= :dal"_s;
        v.insert(u"dal"_s, s.dal);
    }
    if (s.al.isValid()) {
        w += u" AND dataor <= :al"_s;
        v.insert(u"al"_s, s.al);
    }
    if (s.cliente != 0) {
        w += u" AND cliente = :cli"_s;
        v.insert(u"cli"_s, s.cliente);
    } else {
        const QString nome = s.nome.left(45);
        if (!nome.isEmpty() && !nome.front().isSpace()) {
            // The name as stored, whatever blanks its writer padded it with.
            w += u" AND RTRIM(dsccliente) = :nome"_s;
            QString t = nome;
            while (t.endsWith(u' ')) t.chop(1);
            v.insert(u"nome"_s, t);
        }
    }
    if (!s.tipo.trimmed().isEmpty()) {
        w += u" AND RTRIM(tipodoc) = :tipo"_s;
        v.insert(u"tipo"_s, s.tipo.trimmed());
    }
    if (s.numDa != 0) {
        w += u" AND numero >= :nda"_s;
        v.insert(u"nda"_s, s.numDa);
    }
    if (s.numA != 0) {
        w += u" AND numero <= :na"_s;
        v.insert(u"na"_s, s.numA);
    }
    return w;
}

} // namespace

qint64 cercaVendite(Database& db, const QString& postazione, const SelezioneVendite& s)
{
    QVariantMap v;
    const QString where = condizioniVendite(s, v);
    v.insert(u"p"_s, postazione);
    const QString into =
        u"INSERT INTO stati02 (postazione, codutente, anno, numero, dataor, tipodoc, codtipdoc, origine, cliente, "
        "dsccliente, dscsede, totale, totimp, totiva, codlis) "_s;
    Transaction t(db);
    run(db, u"DELETE FROM stati02 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
    qint64 rows = 0;
    rows += run(db, into + u"SELECT CAST(:p AS VARCHAR(64)), codutente, anno, numero, dataor, tipodoc, codtipdoc, 'B', "
                           "cliente, dsccliente, dscsede, 0, 0, 0, '' FROM bolte"_s + where, v)
                .rowsAffected();
    rows += run(db, into + u"SELECT CAST(:p AS VARCHAR(64)), codutente, anno, numero, dataor, tipodoc, codtipdoc, 'F', "
                           "cliente, dsccliente, dscsede, COALESCE(totale, 0), COALESCE(totimp, 0), "
                           "COALESCE(totiva, 0), COALESCE(codlis, '') FROM fatte"_s + where, v)
                .rowsAffected();
    t.commit();
    return rows;
}

// --- Purchase document search ------------------------------------------------

PurchaseYear annoAcquisti(QDate dal, QDate al, QDate oggi)
{
    PurchaseYear year;
    if (dal.isValid() && al.isValid() && dal.year() != al.year())
        year.refusal = Refusal{QString(), kAnniDiversi, Msg::Ok};
    else
        year.anno = qint16(dal.isValid() ? dal.year() : al.isValid() ? al.year() : oggi.year());
    return year;
}

namespace {

struct Passo {
    QString righe, testate, fornitore, numfa, datafa, annofa, periodo, copie, valore;
};

// An amount in ten-thousandths, an integer expression, rounded to cents with
// a half going to the even cent, as every amount of a document is.
QString alCentesimo(const QString& x)
{
    const QString q = u"((%1) / 100)"_s.arg(x);
    const QString r = u"((%1) - %2 * 100)"_s.arg(x, q);
    return u"(CASE WHEN (%1) >= 0 THEN (%2 + CASE WHEN %3 > 50 OR (%3 = 50 AND %2 %% 2 <> 0) THEN 1 ELSE 0 END) "
           "ELSE (%2 - CASE WHEN %3 < -50 OR (%3 = -50 AND %2 %% 2 <> 0) THEN 1 ELSE 0 END) END) * 100"_s
        .arg(x, q, r)
        .replace(u"%%"_s, u"%"_s);
}

// The supplier's delivery-note number as a whole number, when it reads as one.
std::optional<qint64> numeroBolla(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !isWholeNumber(t)) return std::nullopt;
    return t.toLongLong();
}

} // namespace

qint64 cercaAcquisti(Database& db, const QString& postazione, const SelezioneAcquisti& s)
{
    const bool bolle = s.tipo.trimmed().startsWith(u'D');
    const bool numeri = s.numDa != 0 || s.numA != 0;
    const TitleCode da = TitleCode::of(s.articoloDa);
    const TitleCode a = TitleCode::of(s.articoloA);

    // Pass 1 takes the period on the supplier's delivery-note date, pass 2
    // on the load's invoice date, or on the load's own date while it has
    // none (a load not confirmed yet); pass 1 hands the delivery-note number
    // and date on as the document's. A load line counts the copies that
    // arrived, not those still on order when it was typed.
    // A supplier note counts the copies it delivered and their amount at
    // the line's cost; an order not yet a note, the copies ordered.
    const QString consegnate = u"COALESCE(h.fl2ts, '') IN ('B', 'F') AND COALESCE(l.quanci, 0) <> 0"_s;
    const QList<Passo> passi{
        {u"ordini"_s, u"testao"_s, u"h.dscdistrib"_s, u"h.numbol"_s, u"h.datbol"_s, QString(), u"h.datbol"_s,
         u"CASE WHEN "_s + consegnate + u" THEN l.quanci ELSE l.quantita END"_s,
         u"CASE WHEN "_s + consegnate + u" AND l.quanci <> COALESCE(l.quantita, 0) THEN "_s
             + alCentesimo(u"CAST(ROUND(COALESCE(l.costof, 0) * l.quanci) AS BIGINT)"_s) + u" ELSE l.totrig END"_s},
        {u"ordinif"_s, u"testaof"_s, u"h.dscfornitore"_s, u"h.numfa"_s, u"h.datafa"_s, u"h.annofa"_s,
         u"COALESCE(h.datafa, h.dataor)"_s, u"l.quanci"_s, u"l.totrig"_s}};

    Transaction t(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
    qint64 rows = 0;
    for (const Passo& p : passi) {
        QVariantMap v{{u"u"_s, s.codutente}, {u"y"_s, s.anno}, {u"p"_s, postazione}, {u"c"_s, s.codcom}};
        // The header's company and year follow from the join.
        QString w = u" WHERE l.codutente = :u AND l.bannoc = :y AND l.totrig <> 0"_s;
        if (s.fornitore != 0) {
            w += u" AND h.codfor = :f"_s;
            v.insert(u"f"_s, s.fornitore);
        }
        if (!s.tipo.trimmed().isEmpty()) {
            w += u" AND RTRIM(h.tipodoc) = :t"_s;
            v.insert(u"t"_s, s.tipo.trimmed());
        }
        if (s.numDa != 0) {
            w += u" AND h.numfa >= :nda"_s;
            v.insert(u"nda"_s, s.numDa);
        }
        if (s.numA != 0) {
            w += u" AND h.numfa <= :na"_s;
            v.insert(u"na"_s, s.numA);
        }
        if (s.dal.isValid()) {
            w += u" AND "_s + p.periodo + u" >= :dal"_s;
            v.insert(u"dal"_s, s.dal);
        }
        if (s.al.isValid()) {
            w += u" AND "_s + p.periodo + u" <= :al"_s;
            v.insert(u"al"_s, s.al);
        }
        if (!da.blank) {
            w += u" AND l.articoli >= :ada"_s;
            v.insert(u"ada"_s, da.trimmed);
        }
        if (!a.blank) {
            // Padded, so that a code stored with its trailing blanks is still in range.
            w += u" AND l.articoli <= :aa"_s;
            v.insert(u"aa"_s, a.padded());
        }
        // One joined statement a pass: the header found by the line's year
        // and number, the quantity kept as ten-thousandths like every amount.
        rows += run(db, u"INSERT INTO stati01 (postazione, codcom, codutente, anno, numero, data, tipodoc, bns, codart, "
                        "desart, umart, ivart, qua, przven, valven, desgru, dsccliente, numfa, datafa, annofa) "
                        "SELECT CAST(:p AS VARCHAR(64)), CAST(:c AS INTEGER), h.codutente, h.anno, h.numero, h.dataor, "
                        "h.tipodoc, l.bns, l.articoli, l.descrizione, l.unitam, l.iva, "
                        "CAST(ROUND(COALESCE("_s + p.copie + u", 0) * 10000) AS BIGINT), l.costof, "_s + p.valore + u", l.desgru, "_s
                            + p.fornitore + u", CAST("_s + p.numfa + u" AS VARCHAR(10)), "_s + p.datafa + u", "_s
                            + (p.annofa.isEmpty() ? u"0"_s : p.annofa) + u" FROM "_s + p.righe + u" l JOIN "_s
                            + p.testate + u" h ON h.numero = l.bnumer AND h.anno = l.bannoc AND h.codutente = l.codutente"_s
                            + w,
                    v)
                    .rowsAffected();
        // A delivery-note type: the supplier's delivery-note number, a text
        // on pass 1's headers (handed on as `numfa`), is in range only when
        // it reads as a whole number within it. Load headers keep none, and
        // a delivery-note type finds no load anyway.
        if (bolle && numeri && p.testate == u"testao"_s) {
            QStringList fuori;
            Query q = run(db, u"SELECT DISTINCT numfa FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
            while (q.next()) {
                const std::optional<qint64> n = numeroBolla(q.text(u"numfa"_s));
                if (!n || (s.numDa != 0 && *n < s.numDa) || (s.numA != 0 && *n > s.numA)) fuori << q.text(u"numfa"_s);
            }
            for (const QString& n : fuori)
                rows -= run(db, u"DELETE FROM stati01 WHERE postazione = :p AND "_s
                                    + (n.isEmpty() ? u"(numfa IS NULL OR numfa = '')"_s : u"numfa = :n"_s),
                            n.isEmpty() ? QVariantMap{{u"p"_s, postazione}} : QVariantMap{{u"p"_s, postazione}, {u"n"_s, n}})
                            .rowsAffected();
        }
    }
    t.commit();
    return rows;
}

std::optional<QString> descrizioneTitolo(Database& db, const QString& codart)
{
    const TitleCode code = TitleCode::of(codart);
    Query q(db, u"SELECT desart FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    q.bind(codeValues(code)).exec();
    if (!q.next()) return std::nullopt;
    return q.text(u"desart"_s).left(35);
}

QList<Tipo> tipi(Database& db, const QString& posi)
{
    QList<Tipo> out;
    Query q = posi.isEmpty() ? run(db, u"SELECT coddoc, dscdoc FROM tipodoc ORDER BY dscdoc"_s)
                             : run(db, u"SELECT coddoc, dscdoc FROM tipodoc WHERE posi = :posi ORDER BY dscdoc"_s,
                                   {{u"posi"_s, posi}});
    while (q.next()) out.append({q.text(u"coddoc"_s), q.text(u"dscdoc"_s)});
    return out;
}

namespace {

std::optional<QVariantMap> anagrafica(Database& db, const QString& sql, qint32 codice)
{
    Query q = run(db, sql, {{u"c"_s, codice}});
    if (!q.next()) return std::nullopt;
    QVariantMap m;
    for (const QString& f : {u"nome"_s, u"indirizzo"_s, u"cap"_s, u"citta"_s, u"provincia"_s}) m.insert(f, q.text(f));
    return m;
}

} // namespace

std::optional<QVariantMap> cliente(Database& db, qint32 codice)
{
    return anagrafica(db, u"SELECT dsccliente AS nome, indirizzo, cap, citta, provincia FROM clienti "
                          "WHERE codcliente = :c"_s, codice);
}

std::optional<QVariantMap> fornitore(Database& db, qint32 codice)
{
    return anagrafica(db, u"SELECT dscdistrib AS nome, indirizzo, cap, citta, provincia FROM distributori "
                          "WHERE coddistrib = :c ORDER BY dscdistrib"_s, codice);
}

} // namespace Reports::Ricerche
