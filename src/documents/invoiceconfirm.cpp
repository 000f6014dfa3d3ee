/*
 * Reads one `fatte` row into a Scheda for display and writes the confirmed values back to that
 * row. leggi and conferma both find it through chiaveTestata and valoriTestata. conferma keeps its
 * UPDATE, the recalculated totals and the commit in one transaction; where no open header can be
 * rewritten, it falls back to saving the print-centre mark alone. bolliProposti works between the
 * two, on the Scheda already read and the customer record.
 */
#include "documents/invoiceconfirm.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/documentkey.h"
#include "documents/invoicecreation.h"

using namespace Qt::StringLiterals;

namespace Documents::ConfermaFattura {

namespace {

// Keeps NULL apart from blank text: NULL gives nullopt, while a column holding only blanks gives
// an empty string. The trim also removes the padding testoTrasporto adds on writing.
std::optional<QString> stored(const Query& q, const QString& column)
{
    if (q.isNull(column)) return std::nullopt;
    return q.text(column).trimmed();
}

// Format 'g' with 12 significant digits drops trailing zeros, then the point becomes a comma:
// 12.50 is shown as 12,5. NULL gives an empty text, not 0.
QString number(const Query& q, const QString& column)
{
    if (q.isNull(column)) return QString();
    QString n = QString::number(q.number(column), 'g', 12);
    return n.replace(u'.', u',');
}

// An invalid date becomes a null that still carries the QDate type, so it is bound as NULL.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

Scheda leggi(Database& db, const Documents::Fatture::RifFattura& rif)
{
    Scheda s;
    Query q = run(db, u"SELECT * FROM fatte WHERE "_s + Documents::chiaveTestata(rif), Documents::valoriTestata(rif));
    // Without a row the default Scheda goes back, so callers must test trovata first.
    if (!q.next()) return s;
    s.trovata = true;
    s.id = q.integer(u"id"_s);
    s.chiusa = Documents::Fatture::chiusa(q.text(u"fl1ts"_s).trimmed(), q.text(u"gxml"_s).trimmed());
    s.cliente = qint32(q.integer(u"cliente"_s));
    s.dsccliente = q.text(u"dsccliente"_s).trimmed();
    s.codpagamento = qint32(q.integer(u"codpagamento"_s));
    s.codsede = qint16(q.integer(u"codsede"_s));
    s.dscsede = q.text(u"dscsede"_s).trimmed();
    s.dataor = q.date(u"dataor"_s);
    s.dataus = q.date(u"dataus"_s);
    s.datasco = q.date(u"datasco"_s);
    s.oraus = q.text(u"oraus"_s).trimmed();
    s.colli = q.isNull(u"colli"_s) ? QString() : QString::number(q.integer(u"colli"_s));
    s.peso = number(q, u"peso"_s);
    s.causa = stored(q, u"causa"_s);
    s.aspetto = stored(q, u"aspetto"_s);
    s.porto = stored(q, u"porto"_s);
    s.acura = stored(q, u"acura"_s);
    // NULL leaves spese at nullopt, so a missing charge stays distinct from a stored 0; bolli
    // below is 0 in both cases.
    if (!q.isNull(u"spese"_s)) s.spese = q.currency(u"spese"_s);
    if (!q.isNull(u"bolli"_s)) s.bolli = q.currency(u"bolli"_s);
    s.note = q.text(u"note"_s);
    s.notec = q.text(u"notec"_s).trimmed();
    s.scontrino = q.text(u"scontrino"_s).trimmed();
    s.numord = q.text(u"numord"_s).trimmed();
    s.cig = q.text(u"cig"_s).trimmed();
    s.cup = q.text(u"cup"_s).trimmed();
    // Only 'S' ticks the mark; other stored text clears it, and NULL keeps the default true.
    if (!q.isNull(u"trxsta"_s)) s.tras = q.text(u"trxsta"_s).trimmed() == u"S";
    return s;
}

Currency bolliProposti(const Scheda& s, const Documents::FatturaCreazione::ClienteFattura& c)
{
    if (!s.bolli.isZero()) return s.bolli;
    return c.trovato && c.bolli ? c.impbol : Currency();
}

EsitoConferma conferma(Database& db, const Conferma& conf)
{
    const Documents::FatturaCreazione::DatiFattura& c = conf.dati;
    using Documents::FatturaCreazione::testoTrasporto;
    EsitoConferma out;
    Transaction tx(db);
    const QString trxsta = c.tras ? u"S"_s : u"N"_s;
    // Shared by the two ways of ending without a header rewrite. It fills the outer out by
    // reference and does its own commit, so the callers just return its result.
    const auto soloMarca = [&] {
        if (!Documents::Fatture::leggiMarche(db, conf.rif).trovata) {
            // The invoice shown gone meanwhile: another may hold its number now.
            out.refusal = Refusal{QString(),
                                  conf.rif.id != 0 ? kModificatoAltrove : Documents::FatturaCreazione::kFatturaInesistente,
                                  Msg::Critical};
            return out;
        }
        Documents::Fatture::segnaCentroStampa(db, conf.rif, trxsta);
        tx.commit();
        out.esito = Esito::SoloCentroStampa;
        return out;
    };
    if (conf.soloCentroStampa) return soloMarca();
    // The charge to the cent, its VAT worked out here as every run works it out.
    const Currency spese = CastellettoIva::alCentesimo(c.spese);
    // The charge is already rounded here, so the stored VAT is reckoned on the stored charge.
    const Currency imspes = Documents::FatturaCreazione::ivaSpese(db, c.ivaspe, spese);
    // The map starts from the key values because the WHERE text of chiaveTestata needs them bound
    // along with the new column values.
    QVariantMap v = Documents::valoriTestata(conf.rif);
    v.insert({{u"dataor"_s, c.dataor},
              {u"datafa"_s, c.dataor},
              {u"annofa"_s, c.dataor.year()},
              {u"numfa"_s, conf.rif.numero},
              {u"dataus"_s, dateOrNull(c.dataus)},
              {u"oraus"_s, c.oraus.left(8)},
              {u"codsede"_s, c.codsede},
              {u"dscsede"_s, c.dscsede.left(25)},
              {u"codpagamento"_s, c.codpagamento},
              {u"aspetto"_s, testoTrasporto(c.aspetto)},
              {u"porto"_s, testoTrasporto(c.porto)},
              {u"peso"_s, c.peso},
              {u"colli"_s, c.colli},
              {u"causa"_s, testoTrasporto(c.causa)},
              {u"spese"_s, spese.units()},
              {u"ivaspe"_s, fixedText(c.ivaspe, 2)},
              {u"imspes"_s, imspes.units()},
              {u"acura"_s, testoTrasporto(c.acura)},
              {u"note"_s, c.note},
              {u"notec"_s, c.notec.left(100)},
              {u"scontrino"_s, c.scontrino.trimmed().isEmpty() ? u"0"_s : c.scontrino.trimmed().left(20)},
              {u"datasco"_s, dateOrNull(c.datasco)},
              {u"numord"_s, c.numord.left(20)},
              {u"cig"_s, c.cig.left(15)},
              {u"cup"_s, c.cup.left(15)},
              {u"trxsta"_s, trxsta}});
    // Written only while the invoice is open, in the same statement that tests it.
    const Query q = run(db,
                        u"UPDATE fatte SET dataor = :dataor, annofa = :annofa, datafa = :datafa, numfa = :numfa, "
                        "dataus = :dataus, oraus = :oraus, codsede = :codsede, dscsede = :dscsede, "
                        "codpagamento = :codpagamento, aspetto = :aspetto, porto = :porto, peso = :peso, colli = :colli, "
                        "causa = :causa, spese = :spese, ivaspe = :ivaspe, imspes = :imspes, "
                        "acura = :acura, note = :note, notec = :notec, "
                        "fl1ts = 'F', scontrino = :scontrino, datasco = :datasco, numord = :numord, "
                        "cig = :cig, cup = :cup, trxsta = :trxsta WHERE "_s
                            + Documents::chiaveTestata(conf.rif)
                            + u" AND (fl1ts IS NULL OR fl1ts <> 'T') AND (gxml IS NULL OR gxml <> 'S')"_s,
                        v);
    // One affected row proves the header was there and open. With none, nothing was written, and
    // soloMarca tells a closed invoice from a missing one by reading its marks again.
    if (q.rowsAffected() == 1) {
        // The totals as the editor works them out, with the charge just
        // written; they are stored with the stamp duty.
        const Documents::Fatture::EsitoTotali t =
            Documents::Fatture::caltot(db, conf.rif, CastellettoIva::alCentesimo(c.bolli), conf.iva_bolli, true);
        // Returning before the commit leaves the UPDATE above uncommitted, so no header is kept
        // with totals that could not be worked out.
        if (t.refusal) {
            // A line the VAT summary cannot take: no box of this window to correct.
            out.refusal = Refusal{QString(), t.refusal->message, Msg::Critical};
            return out;
        }
        tx.commit();
        return out;
    }
    // Not there, or closed meanwhile on another workstation.
    return soloMarca();
}

} // namespace Documents::ConfermaFattura
