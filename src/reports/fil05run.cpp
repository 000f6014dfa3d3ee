#include "reports/fil05run.h"

#include "common/titlecode.h"
#include "common/venduto.h"
#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QStringList>
#include <QVariantMap>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Reports::VenditeTitolo {

namespace {

// One pass: its line and header tables and how its columns are read.
struct Passo {
    QString righe, teste;
    bool serie = false;        // the header matched on the line's series too
    bool banco = false;        // a counter sale: no series, no discount, desfor from the distributor
    bool tipodoc = true;       // the header's type written
    bool nota = false;         // a delivery note
};

struct Limiti {
    std::optional<QDate> dal, al;
    std::optional<int> anno;    // Excel: the one year of the period
    qint32 cliente = 0;
    QString nome;               // the customer's name when no code
    TitleCode titolo;
    QString tipodoc;
    bool soloEditoria = false;  // Excel under "Solo editoria"
};

// The pass's lines written as rows in one statement: the text columns as
// the lines hold them (an empty one as ""), the code without its trailing
// blanks, the copies and the discount as amounts, the value the line's sold
// value (a free copy or a goods discount its copies, no value).
QString insertPasso(const Passo& p, const Limiti& l, QVariantMap& valori)
{
    QString sql = u"INSERT INTO stati01 (postazione, codcom, bns, codart, desart, umart, przven, valven, desfor, "
                  "desgru, qua, ivart, anno, numero, data, codutente, dsccliente, cliente, tipodoc, ricarica) "
                  "SELECT CAST(:p AS VARCHAR(64)), 0, COALESCE(l.bns, 0), RTRIM(SUBSTR(l.articoli, 1, 15)), "
                  "COALESCE(l.descrizione, ''), COALESCE(l.unitam, ''), COALESCE(l.prezzo, 0), "_s
                  + valoreVendutoSql(u"l.articoli"_s, u"l.bflag1"_s, u"l.totrig"_s) + u", "_s;
    sql += p.banco ? u"COALESCE(SUBSTR(l.distribv, 1, 35), ''), ''"_s : u"COALESCE(l.desfor, ''), COALESCE(l.desgru, '')"_s;
    sql += u", CAST(COALESCE(l.quantita, 0) AS BIGINT) * 10000, COALESCE(l.iva, ''), h.anno, h.numero, h.dataor, "
           "h.codutente, COALESCE(h.dsccliente, ''), COALESCE(h.cliente, 0), "_s;
    sql += p.tipodoc ? u"COALESCE(h.tipodoc, '')"_s : u"''"_s;
    sql += p.banco ? u", 0"_s : u", CAST(ROUND(COALESCE(l.sconto, 0) * 10000) AS BIGINT)"_s;
    sql += u" FROM %1 l JOIN %2 h ON h.numero = l.bnumer AND h.anno = l.bannoc"_s.arg(p.righe, p.teste);
    if (p.serie) sql += u" AND h.codtipdoc = l.codtipdoc"_s;
    QStringList w{u"h.codutente = :ute"_s, u"l.codute = :ute"_s};
    if (l.anno) {
        w << u"h.anno = :anno"_s << u"l.bannoc = :anno"_s;
        valori.insert(u"anno"_s, *l.anno);
    }
    if (l.dal) {
        w << u"h.dataor >= :dal"_s;
        valori.insert(u"dal"_s, *l.dal);
    }
    if (l.al) {
        w << u"h.dataor <= :al"_s;
        valori.insert(u"al"_s, *l.al);
    }
    if (l.cliente != 0) {
        w << u"h.cliente = :cli"_s;
        valori.insert(u"cli"_s, l.cliente);
    } else if (!l.nome.isEmpty()) {
        w << u"rtrim(h.dsccliente) = :nome"_s;
        valori.insert(u"nome"_s, l.nome);
    }
    if (!l.tipodoc.isEmpty()) {
        w << u"rtrim(h.tipodoc) = :tipodoc"_s;
        valori.insert(u"tipodoc"_s, l.tipodoc);
    }
    if (!l.titolo.blank) {
        w << codeCondition(u"l.articoli"_s);
        valori.insert(codeValues(l.titolo));
    }
    // editoria(), as the database reads the code.
    if (l.soloEditoria) w << u"NOT (LENGTH(COALESCE(l.articoli, '')) >= 7 AND TRIM(SUBSTR(l.articoli, 5, 3)) = '')"_s;
    // A voucher, sold, booked or spent, is no title sold to anyone.
    w << nonAbbuonoSql(u"l.articoli"_s);
    // Each copy once: a counter sale made into an invoice, and a note line an
    // invoice closed, are counted by that invoice (and dated by it). What is
    // left open of a line invoiced in part is a line of its own.
    if (p.banco)
        w << u"TRIM(COALESCE(h.flagfa, '')) <> 'F'"_s << u"COALESCE(h.numfa, 0) = 0"_s
          << u"TRIM(COALESCE(l.bflag2, '')) <> 'F'"_s;
    if (p.nota) w << u"TRIM(COALESCE(l.bflag2, '')) <> 'F'"_s;
    return sql + u" WHERE "_s + w.join(u" AND "_s);
}

} // namespace

bool editoria(const QString& codice)
{
    return codice.size() < 5 || !codice.mid(4, 3).trimmed().isEmpty() || codice.mid(4, 3).size() < 3;
}

Esito esegui(Database& db, Variante v, const Selezione& s, qint16 cod_utente, const QString& postazione, QDate oggi,
             const Avanzamento& avanza)
{
    Esito e;
    if (cod_utente == 0) {
        e.refusal = Refusal{QString(), kSocietaMancante, Msg::Critical};
        return e;
    }
    Limiti l;
    const auto data = [&](const QString& testo, const QString& casella, std::optional<QDate>& d) {
        if (testo.trimmed().isEmpty()) return true;
        d = typedDate(testo, oggi);
        if (d) return true;
        e.refusal = Refusal{casella, kDataErrata, Msg::Information};
        return false;
    };
    if (!data(s.data1, u"data1w"_s, l.dal) || !data(s.data2, u"data2w"_s, l.al)) return e;
    if (!s.codcli.trimmed().isEmpty()) {
        if (!isWholeNumber(s.codcli)) {
            e.refusal = Refusal{u"codcliw"_s, kClienteErrato, Msg::Information};
            return e;
        }
        l.cliente = qint32(leadingWhole(s.codcli));
    }
    if (l.cliente == 0 && !s.descli.startsWith(u' ')) l.nome = s.descli.left(45).trimmed();
    l.titolo = TitleCode::of(s.codart);
    l.tipodoc = s.tipodoc.trimmed();
    if (v == Variante::Excel) {
        // The Excel run works within one year.
        if (l.dal && l.al && l.dal->year() != l.al->year()) {
            e.refusal = Refusal{u"data2w"_s, kDueAnni, Msg::Information};
            return e;
        }
        l.anno = l.dal ? l.dal->year() : l.al ? l.al->year() : oggi.year();
    }

    l.soloEditoria = v == Variante::Excel && s.soloEditoria;

    QList<Passo> passi;
    if (v == Variante::Excel) {
        passi << Passo{u"venmot"_s, u"ventet"_s, false, true, false, false}
              << Passo{u"fatmo"_s, u"fatte"_s, true, false, true, false}
              << Passo{u"bolmo"_s, u"bolte"_s, true, false, true, true};
    } else {
        passi << Passo{u"venmo"_s, u"vente"_s, false, true, true, false}
              << Passo{u"fatmo"_s, u"fatte"_s, true, false, true, false};
    }

    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
    int contatore = 0;
    for (const Passo& p : passi) {
        QVariantMap valori{{u"ute"_s, cod_utente}, {u"p"_s, postazione}};
        const qint64 scritte = run(db, insertPasso(p, l, valori), valori).rowsAffected();
        e.righe += scritte;
        // The bar as a pass a line at a time moved it: 100 a row, again from 100 past 45,000.
        for (qint64 i = 0; i < scritte && avanza; ++i) {
            if (contatore > 45000) contatore = 0;
            contatore += 100;
            avanza(contatore);
        }
    }
    tx.commit();
    if (e.righe == 0) e.refusal = Refusal{QString(), kNessunMovimento, Msg::Critical};
    return e;
}

} // namespace Reports::VenditeTitolo
