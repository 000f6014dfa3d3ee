/*
 * Turns a document's lines into its VAT summary and totals, and carries those figures to and from
 * the stored header fields. figureDocumento rounds each line, lets CastellettoIva group the lines
 * by VAT code into sold and free-copy slots, then computes the tax afresh on each slot's total and
 * adds the stamp duty and charges. campiFigure writes the result under the header's field names,
 * and figureMemorizzate reads such fields back without recalculating. VAT codes pass through
 * fixedText at width 2 before they are stored or compared, so slots and rate table agree on their
 * form.
 */
#include "common/castelletto.h"

#include "core/fixedtext.h"
#include "db/query.h"

#include <cmath>

using namespace Qt::StringLiterals;

AliquoteIva AliquoteIva::carica(Database& db)
{
    AliquoteIva out;
    Query q = run(db, QStringLiteral("SELECT codali, dscaliquo, perce, dscbreve, natura FROM aliquote"));
    while (q.next()) {
        // A percentage stored with decimals counts as its nearest whole number.
        const double p = q.number(QStringLiteral("perce"));
        // The nature is trimmed and upper-cased here because ImpostaBollo compares it exactly.
        out.aggiungi(Aliquota{q.text(QStringLiteral("codali")), q.text(QStringLiteral("dscaliquo")),
                              int(std::nearbyint(p)), q.text(QStringLiteral("dscbreve")),
                              q.text(QStringLiteral("natura")).trimmed().toUpper()});
    }
    return out;
}

void AliquoteIva::aggiungi(const Aliquota& a)
{
    rows_.insert(fixedText(a.codali, 2), a);
}

// Returns a pointer into the table itself, or nullptr for an unknown code; don't keep it across a
// change to the table.
const AliquoteIva::Aliquota* AliquoteIva::trova(QStringView codali) const
{
    auto it = rows_.constFind(fixedText(codali, 2));
    return it == rows_.cend() ? nullptr : &it.value();
}

CastellettoIva::CastellettoIva(const AliquoteIva& aliquote) : aliquote_(aliquote) {}

// Must run before the same object sums another document, since the slots accumulate and errore_
// keeps its first message.
void CastellettoIva::azzera()
{
    iva_ = {};
    omaggi_ = {};
    errore_.clear();
}

// Adds one line to the slot of its VAT code, in the sold summary for type V or the free-copy one
// for O. Other types are ignored without an error. On an unknown code or a full summary no amount
// is added, and the result says why.
CastellettoIva::Esito CastellettoIva::aggiungi(QStringView cod_iva, Currency importo_riga, QChar tipo,
                                               Currency importo_agg)
{
    if (tipo != u'V' && tipo != u'O') return NonSommata;
    const QString code = fixedText(cod_iva, 2);
    const AliquoteIva::Aliquota* a = aliquote_.trova(code);
    Esito esito = Sommata;
    if (!a) {
        esito = CodiceSconosciuto;
    } else {
        auto& summary = tipo == u'V' ? iva_ : omaggi_;
        SlotIva* slot = nullptr;
        for (SlotIva& s : summary)
            if (s.codice == code) { slot = &s; break; }
        // A new code takes the first free slot, so slots fill from the left with no gaps.
        // figureDocumento relies on this when it looks at a single slot to detect too many
        // free-copy codes.
        if (!slot) {
            for (SlotIva& s : summary)
                if (s.libero()) {
                    slot = &s;
                    s.codice = code;
                    s.descrizione = tipo == u'V' ? a->dscaliquo.left(15) : QStringLiteral(" Omaggio ");
                    break;
                }
        }
        if (!slot) {
            esito = TroppeAliquote;
        } else {
            des_iva_ = a->dscaliquo;
            slot->imponibile += importo_riga;
            // This tax builds up line by line; figureDocumento replaces it with the tax on the
            // slot's total, so that rounding happens once per code.
            slot->imposta += importo_riga.percent(a->perce);
            if (tipo == u'V') slot->altri += importo_agg;
        }
    }
    // Only the first failure is kept, so the message names the first line code that could not be
    // summed, whatever follows.
    if (esito != Sommata && errore_.isEmpty()) errore_ = messaggio(esito, code);
    return esito;
}

Currency CastellettoIva::alCentesimo(Currency importo)
{
    return importo.rounded(2);
}

// For example 33,33 at 22%: 333300 x 22 / 10000 = 733,26, rounded to 733 cents, which the last
// step scales back to 7,33.
Currency CastellettoIva::impostaAlCentesimo(Currency imponibile, qint64 perce)
{
    // ten-thousandths x rate / 100 / 100: cents, rounded once
    const qint64 centesimi = imponibile.mulDiv(perce, 100 * 100).units();
    return Currency::fromUnits(centesimi * (Currency::Scale / 100));
}

QString CastellettoIva::messaggio(Esito esito, QStringView cod_iva)
{
    switch (esito) {
    case CodiceSconosciuto:
        return QStringLiteral("ATTENZIONE !!! Il codice IVA \"%1\" di una riga non esiste in archivio: "
                              "il documento non può essere totalizzato né salvato !!!")
            .arg(cod_iva.trimmed().toString());
    case TroppeAliquote:
        return QStringLiteral("ATTENZIONE !!! Il documento ha più di sette aliquote IVA diverse "
                              "(codice \"%1\"): il documento non può essere totalizzato né salvato !!!")
            .arg(cod_iva.trimmed().toString());
    // aggiungi never returns this case: its free-copy summary has as many slots as the sold one,
    // and figureDocumento applies the lower limit.
    case TroppiOmaggi:
        return QStringLiteral("ATTENZIONE !!! Gli omaggi del documento hanno più di tre aliquote IVA diverse "
                              "(codice \"%1\"): il documento non può essere totalizzato né salvato !!!")
            .arg(cod_iva.trimmed().toString());
    case Sommata:
    case NonSommata:
        break;
    }
    return QString();
}

// --- A document's figures -----------------------------------------------------------

namespace {

// Builds a numbered field name, zero-padded to the given digits: "iva", 1, 2 gives "iva01", while
// "ivam", 1, 1 gives "ivam1".
QString nomeSlot(const QString& prefisso, int n, int cifre)
{
    return prefisso + QString::number(n).rightJustified(cifre, u'0');
}

Currency importoDi(const QVariantMap& m, const QString& campo)
{
    return currencyFromVariant(m.value(campo));
}

Currency impostaDi(const AliquoteIva& aliquote, const QString& codice, Currency imponibile)
{
    // A zero amount or blank code bears no tax, and a code not in the table is taxed at 0.
    if (imponibile.isZero() || codice.trimmed().isEmpty()) return Currency();
    const AliquoteIva::Aliquota* a = aliquote.trova(codice);
    return CastellettoIva::impostaAlCentesimo(imponibile, a ? a->perce : 0);
}

} // namespace

// For example 12,5% of 10,00: 100000 x 125000 / 10^8 = 125 cents, so 1,25.
Currency quotaAlCentesimo(Currency importo, Currency percentuale)
{
    // ten-thousandths x ten-thousandths of a percent / 100 / 10^4 / 100: cents, rounded once
    const qint64 centesimi = importo.mulDiv(percentuale.units(), Currency::Scale * 100 * 100).units();
    return Currency::fromUnits(centesimi * (Currency::Scale / 100));
}

Currency importoRiga(Currency prezzo, qint64 quantita, double sconto)
{
    // The gross is rounded before the discount is taken. Three at 9,99 with 10% off: 29,97,
    // discount 2,997 rounded to 3,00, leaving 26,97.
    const Currency totale = (prezzo * quantita).rounded(2);
    if (sconto == 0) return totale;
    // The discount to the cent straight from the exact product (rounded
    // through four decimals first, 0,01495 would be 0,0150, then 0,02).
    return totale - quotaAlCentesimo(totale, Currency::fromDouble(sconto));
}

RigaImporto RigaImporto::di(const QString& iva, const QString& bflag1, Currency totrig, Currency prezzo, qint64 quantita)
{
    const QString kind = bflag1.trimmed();
    // A blank flag means a sold line; otherwise the first letter decides, in either case, so " o"
    // gives O.
    return RigaImporto{iva, kind.isEmpty() ? QChar(u'V') : kind.front().toUpper(), totrig, (prezzo * quantita).rounded(2)};
}

bool rigaImponibile(const QString& bflag1)
{
    return RigaImporto::di(QString(), bflag1, Currency()).tipo == u'V';
}

// The caller must check errore before storing the result, because the totals are filled in even
// when a line was left out.
FigureDocumento figureDocumento(const AliquoteIva& aliquote, const QList<RigaImporto>& righe, const OneriDocumento& oneri,
                                bool omaggiDedotti)
{
    FigureDocumento f;
    CastellettoIva c(aliquote);
    Currency scontiInteri;   // sold lines discounted whole: in no slot, their gross all discount
    for (const RigaImporto& r : righe) {
        const Currency importo = CastellettoIva::alCentesimo(r.importo);
        // A line at zero never reaches the slots, so its code takes up none and raises no error if
        // unknown. A sold one with a known code still counts in the gross: a 20,00 line discounted
        // whole adds 20,00 to both lordo and sconti.
        if (importo.isZero()) {
            if (r.tipo == u'V' && aliquote.trova(r.iva)) {
                f.lordo += r.lordo;
                scontiInteri += r.lordo;
            }
            continue;
        }
        // The discount is what the gross loses to the amount; no gross, none.
        const Currency lordo = r.lordo.isZero() ? importo : r.lordo;
        c.aggiungi(r.iva, importo, r.tipo, lordo - importo);
        if (r.tipo == u'V' && aliquote.trova(r.iva)) f.lordo += lordo;
    }
    f.errore = c.errore();
    // Free copies of a fourth code could not be stored with the rest.
    if (f.errore.isEmpty() && !c.omaggi()[CastellettoIva::SlotsOmaggi].libero())
        f.errore = CastellettoIva::messaggio(CastellettoIva::TroppiOmaggi, c.omaggi()[CastellettoIva::SlotsOmaggi].codice);
    f.vendite = c.vendite();
    f.omaggi = c.omaggi();
    for (SlotIva& s : f.vendite) {
        if (s.libero()) continue;
        // Only a sold slot with the same code is reduced. With 100,00 sold and 20,00 free under
        // one code, the sold taxable amount becomes 80,00, while the free copies keep their own
        // 20,00 and its tax.
        if (omaggiDedotti)
            for (const SlotIva& o : f.omaggi)
                if (!o.libero() && o.codice == s.codice) s.imponibile -= o.imponibile;
        s.imposta = impostaDi(aliquote, s.codice, s.imponibile);
        f.imponibile += s.imponibile;
        f.sconti += s.altri;
        f.imposta += s.imposta;
    }
    f.sconti += scontiInteri;
    for (SlotIva& o : f.omaggi) {
        if (o.libero()) continue;
        o.imposta = impostaDi(aliquote, o.codice, o.imponibile);
        // The value of free copies stays out of the total; only their tax enters it, through
        // f.imposta.
        f.omaggiTotale += o.imponibile;
        f.imposta += o.imposta;
    }
    f.bolli = CastellettoIva::alCentesimo(oneri.bolli);
    f.ivaBolli = fixedText(oneri.ivaBolli, 2);
    f.imsbol = impostaDi(aliquote, f.ivaBolli, f.bolli);
    f.spese = CastellettoIva::alCentesimo(oneri.spese);
    f.ivaSpese = fixedText(oneri.ivaSpese, 2);
    if (!f.spese.isZero())
        f.imspes = oneri.imspes ? CastellettoIva::alCentesimo(*oneri.imspes) : impostaDi(aliquote, f.ivaSpese, f.spese);
    f.imposta += f.imsbol + f.imspes;
    // f.imposta already includes imsbol and imspes by now, so they must not be added again.
    f.totale = f.imponibile + f.imposta + f.bolli + f.spese;
    return f;
}

QList<RigaRiepilogo> FigureDocumento::righe() const
{
    QList<RigaRiepilogo> out;
    for (int n = 0; n < CastellettoIva::Slots; ++n) {
        const SlotIva& s = vendite[n];
        if (!s.imponibile.isZero())
            out.append({RigaRiepilogo::Vendita, n + 1, s.codice, s.descrizione, s.imponibile, s.imposta});
    }
    for (int n = 0; n < CastellettoIva::Slots; ++n) {
        const SlotIva& o = omaggi[n];
        if (!o.imponibile.isZero())
            out.append({RigaRiepilogo::Omaggio, n + 1, o.codice, u" Omaggio "_s, o.imponibile, o.imposta});
    }
    if (!spese.isZero()) out.append({RigaRiepilogo::Spese, 0, ivaSpese, QString(), spese, imspes});
    // The stamp duty gets a row only when it bears VAT, whereas charges are listed even with zero
    // tax.
    if (!imsbol.isZero()) out.append({RigaRiepilogo::Bolli, 0, ivaBolli, QString(), bolli, imsbol});
    return out;
}

// Takes the amounts as stored, so a later change of rates does not alter an old document. The sold
// slots get no description or discount of their own.
FigureDocumento figureMemorizzate(const QVariantMap& h)
{
    FigureDocumento f;
    for (int n = 1; n <= CastellettoIva::Slots; ++n) {
        SlotIva& s = f.vendite[n - 1];
        const QString codice = h.value(nomeSlot(u"iva"_s, n, 2)).toString();
        s.imponibile = importoDi(h, nomeSlot(u"imp"_s, n, 2));
        s.imposta = importoDi(h, nomeSlot(u"ims"_s, n, 2));
        // An amount stored without a code still gets its slot's codice set.
        if (!codice.trimmed().isEmpty() || !s.imponibile.isZero()) s.codice = fixedText(codice, 2);
    }
    for (int n = 1; n <= CastellettoIva::SlotsOmaggi; ++n) {
        SlotIva& o = f.omaggi[n - 1];
        const QString codice = h.value(nomeSlot(u"ivam"_s, n, 1)).toString();
        o.imponibile = importoDi(h, nomeSlot(u"impom"_s, n, 1));
        o.imposta = importoDi(h, nomeSlot(u"imsm"_s, n, 1));
        if (!codice.trimmed().isEmpty() || !o.imponibile.isZero()) {
            o.codice = fixedText(codice, 2);
            o.descrizione = u" Omaggio "_s;
        }
        f.omaggiTotale += o.imponibile;
    }
    f.imponibile = importoDi(h, u"totimp"_s);
    f.imposta = importoDi(h, u"totiva"_s);
    f.totale = importoDi(h, u"totale"_s);
    f.sconti = importoDi(h, u"sconto"_s);
    // The gross is not among the fields read, so it is rebuilt as taxable amount plus discount.
    f.lordo = f.imponibile + f.sconti;
    f.bolli = importoDi(h, u"bolli"_s);
    f.ivaBolli = fixedText(h.value(u"ivabol"_s).toString(), 2);
    f.imsbol = importoDi(h, u"imsbol"_s);
    f.spese = importoDi(h, u"spese"_s);
    f.ivaSpese = fixedText(h.value(u"ivaspe"_s).toString(), 2);
    f.imspes = importoDi(h, u"imspes"_s);
    return f;
}

// Field names and digits must match those in figureMemorizzate. Only the first SlotsOmaggi
// free-copy slots are written, so a document with more must have been refused through errore.
QVariantMap campiFigure(const FigureDocumento& f, bool conSpese)
{
    QVariantMap v;
    const auto importo = [&](const QString& campo, Currency c) { v.insert(campo, QVariant::fromValue(c)); };
    for (int n = 1; n <= CastellettoIva::Slots; ++n) {
        const SlotIva& s = f.vendite[n - 1];
        importo(nomeSlot(u"imp"_s, n, 2), s.imponibile);
        importo(nomeSlot(u"ims"_s, n, 2), s.imposta);
        v.insert(nomeSlot(u"iva"_s, n, 2), s.codice);
    }
    for (int n = 1; n <= CastellettoIva::SlotsOmaggi; ++n) {
        const SlotIva& o = f.omaggi[n - 1];
        importo(nomeSlot(u"impom"_s, n, 1), o.imponibile);
        importo(nomeSlot(u"imsm"_s, n, 1), o.imposta);
        v.insert(nomeSlot(u"ivam"_s, n, 1), o.codice);
    }
    importo(u"totimp"_s, f.imponibile);
    importo(u"totiva"_s, f.imposta);
    importo(u"totale"_s, f.totale);
    importo(u"sconto"_s, f.sconti);
    importo(u"bolli"_s, f.bolli);
    v.insert(u"ivabol"_s, fixedText(f.ivaBolli, 2));
    importo(u"imsbol"_s, f.imsbol);
    // Without conSpese the three charge fields are absent from the map, not set to zero.
    if (conSpese) {
        importo(u"spese"_s, f.spese);
        v.insert(u"ivaspe"_s, fixedText(f.ivaSpese, 2));
        importo(u"imspes"_s, f.imspes);
    }
    return v;
}
