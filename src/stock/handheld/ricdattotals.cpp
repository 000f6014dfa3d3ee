// Totals of the imported invoices: each invoice's VAT summary recomputed
// from its lines into its header. No widgets.
#include "stock/handheld/ricdat.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Stock::Ricdat {

namespace {

// One invoice's VAT summary: up to seven sales codes and seven free-copy codes.
struct Riepilogo {
    struct Slot {
        QString codice;
        Currency vendite, sconti, imposta;
    };
    QList<Slot> vendite, omaggi;
    static Slot* slotDi(QList<Slot>& elenco, const QString& codice)
    {
        for (Slot& s : elenco)
            if (s.codice == codice) return &s;
        if (elenco.size() >= 7) return nullptr;
        elenco.append(Slot{codice, {}, {}, {}});
        return &elenco.last();
    }
};

} // namespace

int caltot(Database& db, qint16 codutente, qint16 anno, const QString& serie, QDate data)
{
    QHash<QString, std::optional<double>> aliquote;
    auto aliquota = [&](const QString& codice) -> std::optional<double> {
        if (!aliquote.contains(codice)) {
            const QVariant v = scalar(db, u"SELECT perce FROM aliquote WHERE codali = :c"_s, {{u"c"_s, codice}});
            aliquote.insert(codice, v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt);
        }
        return aliquote.value(codice);
    };
    QList<qint32> numeri;
    {
        Query q = run(db,
                      u"SELECT numero FROM fatte WHERE anno = :a AND codutente = :u AND codtipdoc = :s AND dataor = :d "
                      "ORDER BY numero"_s,
                      {{u"a"_s, anno}, {u"u"_s, codutente}, {u"s"_s, fixedText(serie, 2)}, {u"d"_s, data}});
        while (q.next()) numeri.append(qint32(q.integer(u"numero"_s)));
    }
    Transaction tx(db);
    for (qint32 numero : numeri) {
        // Each invoice starts from an empty summary.
        Riepilogo r;
        Query l = run(db,
                      u"SELECT prezzo, quantita, totrig, sconto, iva, bflag1 FROM fatmo WHERE bannoc = :a AND codute = :u "
                      "AND codtipdoc = :s AND bnumer = :n ORDER BY bns"_s,
                      {{u"a"_s, anno}, {u"u"_s, codutente}, {u"s"_s, fixedText(serie, 2)}, {u"n"_s, numero}});
        // Rows read first: no other statement may run while a result is open.
        QList<QVariantMap> righe;
        while (l.next()) righe.append(l.row());
        for (const QVariantMap& riga : righe) {
            const QString codice = riga.value(u"iva"_s).toString();
            const QString tipo = riga.value(u"bflag1"_s).isNull() ? u"V"_s : riga.value(u"bflag1"_s).toString();
            Currency importo, sconto;
            if (!currencyFromVariant(riga.value(u"totrig"_s)).isZero()) {
                importo = currencyFromVariant(riga.value(u"prezzo"_s)) * riga.value(u"quantita"_s).toLongLong();
                sconto = Currency::fromDouble(riga.value(u"sconto"_s).toDouble() * importo.toDouble() / 100);
            }
            const std::optional<double> perc = aliquota(codice);
            if (!perc) continue;
            if (tipo == u"V") {
                if (Riepilogo::Slot* s = Riepilogo::slotDi(r.vendite, codice)) {
                    s->vendite += importo;
                    s->sconti += sconto;
                }
            } else if (tipo == u"O") {
                if (Riepilogo::Slot* s = Riepilogo::slotDi(r.omaggi, codice)) {
                    s->vendite += importo;
                    s->imposta += importo.mulDiv(qint64(std::llround(*perc)), 100);
                }
            }
        }
        QVariantMap v{{u"a"_s, anno}, {u"u"_s, codutente}, {u"s"_s, fixedText(serie, 2)}, {u"n"_s, numero}};
        Currency totimp, totiva;
        for (int i = 0; i < 7; ++i) {
            const QString n = (i < 9 ? u"0"_s : QString()) + QString::number(i + 1);
            Currency imponibile, imposta;
            QVariant codice;
            if (i < r.vendite.size()) {
                const Riepilogo::Slot& s = r.vendite[i];
                imponibile = s.vendite - s.sconti;
                // Free copies lower the sales of their own VAT code.
                for (const Riepilogo::Slot& o : r.omaggi)
                    if (o.codice == s.codice) imponibile -= o.vendite;
                imposta = Currency::fromDouble(imponibile.toDouble() * aliquota(s.codice).value_or(0) / 100);
                codice = s.codice;
            }
            v.insert(u"imp"_s + n, QVariant::fromValue(imponibile));
            v.insert(u"ims"_s + n, QVariant::fromValue(imposta));
            v.insert(u"iva"_s + n, codice);
            totimp += imponibile;
            totiva += imposta;
        }
        for (int i = 0; i < r.omaggi.size(); ++i) {
            const Riepilogo::Slot& o = r.omaggi[i];
            totiva += o.imposta;
            if (i >= 3) continue;
            const QString n = QString::number(i + 1);
            v.insert(u"impom"_s + n, QVariant::fromValue(o.vendite));
            v.insert(u"imsm"_s + n, QVariant::fromValue(o.imposta));
            v.insert(u"ivam"_s + n, o.codice);
        }
        for (int i = r.omaggi.size(); i < 3; ++i) {
            const QString n = QString::number(i + 1);
            v.insert(u"impom"_s + n, QVariant::fromValue(Currency()));
            v.insert(u"imsm"_s + n, QVariant::fromValue(Currency()));
            v.insert(u"ivam"_s + n, QVariant());
        }
        v.insert(u"totimp"_s, QVariant::fromValue(totimp));
        v.insert(u"totiva"_s, QVariant::fromValue(totiva));
        v.insert(u"totale"_s, QVariant::fromValue(totimp + totiva));
        QStringList set;
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            if (it.key().size() > 1) set << it.key() + u" = :"_s + it.key();
        run(db,
            u"UPDATE fatte SET "_s + set.join(u", "_s)
                + u", bolli = 0, ivabol = NULL, imsbol = 0 WHERE anno = :a AND codutente = :u AND codtipdoc = :s "
                  "AND numero = :n"_s,
            v);
    }
    tx.commit();
    return int(numeri.size());
}

} // namespace Stock::Ricdat
