/*
 * Works out what a delivery note's lines add up to: taxable amounts and VAT by code, and the sum
 * to pay. righeTotaliDdt reads the lines; riepilogoStampato sums their stored amounts, while
 * caltoti values them again from price, quantity and discount. caltot fills the caller's summary
 * but takes its totals from riepilogoStampato.
 */
#include "printing/ddtprint.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "documents/ddt.h"

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

QString codiceRiga(const RigaTotaliDdt& r)
{
    return r.iva.isEmpty() ? u"  "_s : r.iva;
}

// The line as the note's figures take it.
RigaImporto importo(const RigaTotaliDdt& r)
{
    return Documents::Ddt::importoNota(codiceRiga(r), r.bflag1, r.totrig);
}

} // namespace

void caltot(CastellettoIva& castelletto, const QList<RigaTotaliDdt>& righe, TotaliDdt& totali, bool zeroSenzaRighe,
            Currency spese)
{
    // Cleared before the check for lines, so a note without lines leaves an empty summary even
    // when the totals keep their old values.
    castelletto.azzera();
    if (righe.isEmpty()) {
        if (zeroSenzaRighe) totali = TotaliDdt{Currency(), Currency(), spese, spese};
        return;
    }
    for (const RigaTotaliDdt& r : righe) {
        const Currency totale = r.totrig.value_or(Currency());
        if (totale == Currency()) continue;
        // The type comes from the same conversion the figures use, so a line is classed alike in
        // the summary and in the totals.
        castelletto.aggiungi(codiceRiga(r), totale, importo(r).tipo);
    }
    const RiepilogoDdt f = riepilogoStampato(castelletto.aliquote(), righe);
    totali.totale_calc2 = f.imponibile();
    totali.iva_spese = f.imposta();
    totali.spese = spese;
    totali.totale_calc3 = f.daPagare(spese);
}

Currency RiepilogoDdt::imponibile() const
{
    Currency t;
    for (const SlotIva& v : vendite) t += v.imponibile;
    return t;
}

Currency RiepilogoDdt::imposta() const
{
    Currency t;
    for (const SlotIva& v : vendite) t += v.imposta;
    // Free copies add their VAT but not their value: sales of 100.00 with VAT 22.00 and free
    // copies with VAT 2.20 give 100.00 taxable and 24.20 VAT.
    for (const SlotIva& o : omaggi) t += o.imposta;
    return t;
}

RiepilogoDdt caltoti(CastellettoIva& castelletto, const QList<RigaTotaliDdt>& righe, bool testata)
{
    castelletto.azzera();
    for (const RigaTotaliDdt& r : righe) {
        // The stored total decides whether a line counts, even if its price times quantity is not
        // zero.
        if (r.totrig.value_or(Currency()) == Currency()) continue;
        const Currency prezzo = r.przpro != Currency() ? r.przpro : r.prezzo;
        const double lordo = prezzo.toDouble() * r.quantita;
        // Price 12.50, quantity 3 and discount 10 give 37.50 gross, 3.75 off and 33.75 net.
        const Currency sconto = Currency::fromDouble(lordo * r.sconto / 100);
        const Currency importo = Currency::fromDouble(lordo) - sconto;
        const QString codice = r.iva.isEmpty() ? u"  "_s : r.iva;
        // An unset type is a sale, 'V', but an empty one becomes a blank; otherwise the first
        // character decides.
        const QChar tipo = !r.bflag1 ? QChar(u'V') : r.bflag1->isEmpty() ? QChar(u' ') : r.bflag1->at(0);
        castelletto.aggiungi(codice, importo, tipo);
    }
    RiepilogoDdt out{castelletto.vendite(), castelletto.omaggi()};
    // The rounding touches the copy in `out`, not the slots held by `castelletto`.
    if (!righe.isEmpty() && testata)
        for (SlotIva& v : out.vendite) {
            v.imponibile = CastellettoIva::alCentesimo(v.imponibile);
            v.imposta = CastellettoIva::alCentesimo(v.imposta);
        }
    return out;
}

RiepilogoDdt riepilogoStampato(const AliquoteIva& aliquote, const QList<RigaTotaliDdt>& righe)
{
    QList<RigaImporto> importi;
    for (const RigaTotaliDdt& r : righe) importi.append(importo(r));
    const FigureDocumento f = Documents::Ddt::figureNota(aliquote, importi);
    RiepilogoDdt out{f.vendite, f.omaggi};
    // Only used sold slots get a description, and a code missing from the rates keeps the one it
    // has.
    for (SlotIva& v : out.vendite)
        if (const AliquoteIva::Aliquota* a = v.libero() ? nullptr : aliquote.trova(v.codice)) v.descrizione = a->dscbreve;
    return out;
}

QList<RigaTotaliDdt> righeTotaliDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie)
{
    Query q(db, u"SELECT totrig, iva, bflag1, prezzo, przpro, quantita, sconto FROM bolmo WHERE codute = :u AND bnumer = :n AND bannoc = :y "
                "AND codtipdoc = :s ORDER BY bnumer, bns"_s);
    q.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, fixedText(serie, 2)).exec();
    QList<RigaTotaliDdt> out;
    while (q.next()) {
        RigaTotaliDdt r;
        // Null is kept as unset here and in `bflag1`, since caltoti treats an unset type
        // differently from an empty one.
        if (!q.isNull(u"totrig"_s)) r.totrig = q.currency(u"totrig"_s);
        r.iva = q.text(u"iva"_s);
        if (!q.isNull(u"bflag1"_s)) r.bflag1 = q.text(u"bflag1"_s);
        r.prezzo = q.currency(u"prezzo"_s);
        r.przpro = q.currency(u"przpro"_s);
        r.quantita = q.number(u"quantita"_s);
        r.sconto = q.number(u"sconto"_s);
        out << r;
    }
    return out;
}

} // namespace Printing
