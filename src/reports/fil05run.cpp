#include "reports/fil05run.h"

#include "common/titlecode.h"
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
    bool cliente = true;       // the header's customer written
    bool tipodoc = true;       // the header's type written
    bool buoni = false;        // voucher lines (usato "A") left out
};

struct Limiti {
    std::optional<QDate> dal, al;
    std::optional<int> anno;    // Excel: the one year of the period
    qint32 cliente = 0;
    QString nome;               // the customer's name when no code
    TitleCode titolo;
    QString tipodoc;
};

QString selectPasso(const Passo& p, const Limiti& l, QVariantMap& valori)
{
    QString sql = u"SELECT l.bns, l.articoli, l.descrizione, l.unitam, l.prezzo, l.totrig, l.quantita, l.iva, "
                  "l.bannoc, h.anno, h.numero, h.dataor, h.codutente, h.dsccliente, h.cliente, h.tipodoc"_s;
    sql += p.banco ? u", l.distribv"_s : u", l.desfor, l.desgru, l.sconto"_s;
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
    if (p.buoni) w << u"coalesce(l.usato, '') <> 'A'"_s;
    return sql + u" WHERE "_s + w.join(u" AND "_s);
}

Currency sconto(double s)
{
    return Currency::fromDouble(s);
}

// An unset text column holds an empty text, not NULL.
QString testo(const QString& s)
{
    return s.isNull() ? u""_s : s;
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

    QList<Passo> passi;
    if (v == Variante::Excel) {
        passi << Passo{u"venmot"_s, u"ventet"_s, false, true, true, false, false}
              << Passo{u"fatmo"_s, u"fatte"_s, true, false, true, true, false}
              << Passo{u"bolmo"_s, u"bolte"_s, true, false, true, true, false};
    } else {
        passi << Passo{u"venmo"_s, u"vente"_s, false, true, false, true, true}
              << Passo{u"fatmo"_s, u"fatte"_s, true, false, true, true, false};
    }

    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
    Query ins(db,
              u"INSERT INTO stati01 (postazione, codcom, bns, codart, desart, umart, przven, valven, desfor, desgru, "
              "qua, ivart, anno, numero, data, codutente, dsccliente, cliente, tipodoc, ricarica) VALUES (:p, 0, :bns, "
              ":codart, :desart, :umart, :przven, :valven, :desfor, :desgru, :qua, :ivart, :anno, :numero, :data, "
              ":codutente, :dsccliente, :cliente, :tipodoc, :ricarica)"_s);
    int contatore = 0;
    const auto passo = [&] {
        if (contatore > 45000) contatore = 0;
        contatore += 100;
        if (avanza) avanza(contatore);
    };
    for (const Passo& p : passi) {
        QVariantMap valori{{u"ute"_s, cod_utente}};
        const QString sql = selectPasso(p, l, valori);
        Query q(db, sql);
        q.bind(valori).exec();
        while (q.next()) {
            const QString articolo = q.text(u"articoli"_s);
            if (v == Variante::Excel) {
                passo();
                if (s.soloEditoria && !editoria(articolo)) continue;
            } else {
                passo();
            }
            ins.bind(u"p"_s, postazione)
                .bind(u"bns"_s, q.integer(u"bns"_s))
                .bind(u"codart"_s, TitleCode::of(articolo).trimmed)
                .bind(u"desart"_s, testo(q.text(u"descrizione"_s)))
                .bind(u"umart"_s, testo(q.text(u"unitam"_s)))
                .bind(u"przven"_s, q.currency(u"prezzo"_s))
                .bind(u"valven"_s, q.currency(u"totrig"_s))
                .bind(u"desfor"_s, testo(p.banco ? q.text(u"distribv"_s).left(35) : q.text(u"desfor"_s)))
                .bind(u"desgru"_s, testo(p.banco ? QString() : q.text(u"desgru"_s)))
                .bind(u"qua"_s, Currency::fromWhole(q.integer(u"quantita"_s)))
                .bind(u"ivart"_s, testo(q.text(u"iva"_s)))
                .bind(u"anno"_s, q.integer(u"anno"_s))
                .bind(u"numero"_s, q.integer(u"numero"_s))
                .bind(u"data"_s, q.date(u"dataor"_s))
                .bind(u"codutente"_s, q.integer(u"codutente"_s))
                .bind(u"dsccliente"_s, testo(q.text(u"dsccliente"_s)))
                .bind(u"cliente"_s, p.cliente ? q.integer(u"cliente"_s) : 0)
                .bind(u"tipodoc"_s, testo(p.tipodoc ? q.text(u"tipodoc"_s) : QString()))
                .bind(u"ricarica"_s, p.banco ? Currency() : sconto(q.number(u"sconto"_s)))
                .exec();
            ++e.righe;
        }
    }
    tx.commit();
    if (e.righe == 0) e.refusal = Refusal{QString(), kNessunMovimento, Msg::Critical};
    return e;
}

} // namespace Reports::VenditeTitolo
