// Totals of the imported invoices: each invoice's figures recomputed from
// its lines into its header, by the documents' one arithmetic. No widgets.
#include "stock/handheld/ricdat.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"


using namespace Qt::StringLiterals;

namespace Stock::Ricdat {

int caltot(Database& db, qint16 codutente, qint16 anno, const QString& serie, QDate data)
{
    const AliquoteIva aliquote = AliquoteIva::carica(db);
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
        // Each invoice's lines at their stored amounts, the file's, as
        // every document's figures take them; a line of no amount is not summed.
        QList<RigaImporto> importi;
        Query l = run(db,
                      u"SELECT prezzo, quantita, totrig, sconto, iva, bflag1 FROM fatmo WHERE bannoc = :a AND codute = :u "
                      "AND codtipdoc = :s AND bnumer = :n ORDER BY bns"_s,
                      {{u"a"_s, anno}, {u"u"_s, codutente}, {u"s"_s, fixedText(serie, 2)}, {u"n"_s, numero}});
        while (l.next()) {
            if (l.currency(u"totrig"_s).isZero()) continue;
            const Currency prezzo = l.currency(u"prezzo"_s);
            const qint64 quantita = l.integer(u"quantita"_s);
            importi.append(RigaImporto::di(l.text(u"iva"_s), l.text(u"bflag1"_s), l.currency(u"totrig"_s), prezzo, quantita));
        }
        // Free copies lower the sales of their own VAT code; a line whose
        // code is not in the table is left out.
        QList<RigaImporto> note;
        for (const RigaImporto& r : std::as_const(importi))
            if (aliquote.trova(r.iva)) note.append(r);
        const FigureDocumento f = figureDocumento(aliquote, note, OneriDocumento(), true);
        QVariantMap v = campiFigure(f, false);
        v.insert({{u"a"_s, anno}, {u"u"_s, codutente}, {u"s"_s, fixedText(serie, 2)}, {u"n"_s, numero}});
        QStringList set;
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            if (it.key().size() > 1) set << it.key() + u" = :"_s + it.key();
        run(db,
            u"UPDATE fatte SET "_s + set.join(u", "_s)
                + u" WHERE anno = :a AND codutente = :u AND codtipdoc = :s AND numero = :n"_s,
            v);
    }
    tx.commit();
    return int(numeri.size());
}

} // namespace Stock::Ricdat
