/*
 * Reads a delivery note and what surrounds it from the database into plain values, so the drawing
 * code needs no queries for them. leggiDdt takes the heading row first, then follows its codes to
 * the carrier, the customer and site (through anagr), the payment terms, the note type and perhaps
 * a distributor, and reads the lines last. A missing heading gives no note, while a missing
 * related row leaves its part empty or unset. leggiEtichettaDdt reads the same heading with the
 * same key, but takes just what the label needs.
 */
#include "printing/ddtprint.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "printing/printutils.h"
#include "tables/tipodoc.h"

using namespace Qt::StringLiterals;

namespace Printing {

std::optional<SocietaDdt> leggiSocietaDdt(Database& db, qint16 codutente)
{
    Query q(db, u"SELECT * FROM utenti WHERE codutente = :u"_s);
    q.bind(u"u"_s, codutente).exec();
    if (!q.next()) return std::nullopt;
    // The values are matched to the fields of SocietaDdt by position, so a field added or moved
    // there must be moved here too. The d-prefixed columns fill the main address, the plain ones
    // the registered address.
    return SocietaDdt{q.text(u"dscutente"_s), q.text(u"dint"_s), q.text(u"dcap"_s), q.text(u"dloc"_s),
                      q.text(u"dpr"_s),       q.text(u"tel1"_s), q.text(u"fax"_s),  q.text(u"piva"_s),
                      q.text(u"iban"_s),
                      q.text(u"indirizzo"_s), q.text(u"cap"_s),  q.text(u"località"_s), q.text(u"pr"_s),
                      q.text(u"banca"_s),     q.text(u"abi"_s),  q.text(u"cab"_s),      q.text(u"cin"_s),
                      q.text(u"conto_bancario"_s)};
}

namespace {

// Customers, sites, carriers and distributors share these address columns and differ in the name
// column, which `nome` gives. The query must already stand on a row.
IndirizzoDdt indirizzo(const Query& q, const QString& nome)
{
    return {q.text(nome), q.text(u"indirizzo"_s), q.text(u"cap"_s), q.text(u"citta"_s), q.text(u"provincia"_s)};
}

} // namespace

AnagraficaDdt anagr(Database& db, qint64 cliente, qint64 codsede)
{
    // A customer not found leaves the recipient and VAT number empty and `codpagamento` unset,
    // which leggiDdt relies on. The site is looked up either way.
    AnagraficaDdt a;
    Query c(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s);
    c.bind(u"c"_s, cliente).exec();
    if (c.next()) {
        a.destinatario = indirizzo(c, u"dsccliente"_s);
        a.piva = c.text(u"piva"_s);
        a.codpagamento = c.integer(u"codpagamento"_s);
    }
    c.raw().finish();
    Query s(db, u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s"_s);
    s.bind(u"c"_s, cliente).bind(u"s"_s, codsede).exec();
    if (s.next()) a.sede = indirizzo(s, u"desede"_s);
    return a;
}

std::optional<DdtStampa> leggiDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie)
{
    // The series goes through the same fixed width of 2 for the heading and the lines, so both
    // queries use one key.
    const QString s2 = fixedText(serie, 2);
    Query h(db, u"SELECT * FROM bolte WHERE codutente = :u AND numero = :n AND anno = :y AND codtipdoc = :s"_s);
    h.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, s2).exec();
    if (!h.next()) return std::nullopt;
    DdtStampa d;
    d.numero = qint32(h.integer(u"numero"_s));
    d.cliente = qint32(h.integer(u"cliente"_s));
    const qint64 codsede = h.integer(u"codsede"_s);
    d.dataor = h.date(u"dataor"_s);
    d.causa = h.text(u"causa"_s);
    d.aspetto = h.text(u"aspetto"_s);
    d.porto = h.text(u"porto"_s);
    d.acura = h.text(u"acura"_s);
    d.note = h.text(u"note"_s);
    // Null stays unset here and in the weight, the total and the charge, so the print can tell a
    // missing value from a stored 0.
    if (!h.isNull(u"colli"_s)) d.colli = qint32(h.integer(u"colli"_s));
    if (!h.isNull(u"peso"_s)) d.peso = h.number(u"peso"_s);
    d.dataus = h.date(u"dataus"_s);
    if (!h.isNull(u"oraus"_s)) d.oraus = h.dateTime(u"oraus"_s);
    // Kept apart from the text, because `note` alone may not show whether the column was Null or
    // empty.
    d.notaNulla = h.isNull(u"note"_s);
    d.tipodoc = h.text(u"tipodoc"_s);
    if (!h.isNull(u"totale"_s)) d.totale = h.currency(u"totale"_s);
    if (!h.isNull(u"spese"_s)) d.spese = h.currency(u"spese"_s);
    // Whether the note has its own terms must be noted before the heading query is finished; the
    // customer's terms can replace them only after anagr has run.
    const bool pagamentoDdt = !h.isNull(u"codpagamento"_s);
    qint64 pagamento = h.integer(u"codpagamento"_s);
    const std::optional<qint64> codtra =
        h.isNull(u"codtra"_s) ? std::nullopt : std::optional<qint64>(h.integer(u"codtra"_s));
    // The heading's row can't be read after this, so every column needed later is copied above.
    h.raw().finish();

    // The carrier the note names, as the invoice prints it.
    if (codtra) {
        Query t(db, u"SELECT * FROM trasportatori WHERE codtra = :t"_s);
        t.bind(u"t"_s, *codtra).exec();
        if (t.next()) d.vettore = indirizzo(t, u"dsctraspo"_s);
    }

    const AnagraficaDdt a = anagr(db, d.cliente, codsede);
    d.destinatario = a.destinatario;
    d.piva = a.piva;
    d.sede = a.sede;
    // The note's terms, else the customer's (none when the customer is missing).
    if (!pagamentoDdt) pagamento = a.codpagamento.value_or(-1);
    // With no terms on the note and no customer the code is -1, and a code without a row leaves
    // the text empty.
    d.pagamento = scalar(db, u"SELECT tdsc FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, pagamento}}).toString();
    if (const auto tipo = Tables::leggiTipoDoc(db, d.tipodoc)) {
        d.testos = tipo->testos;
        // Set to an empty address before the lookup: a distributor that is not found still takes
        // the recipient's place, as a blank, and the customer is not shown instead.
        if (tipo->archi == u"F"_s) d.distributore = IndirizzoDdt();
    }
    if (d.distributore) {
        Query f(db, u"SELECT * FROM distributori WHERE coddistrib = :c"_s);
        f.bind(u"c"_s, d.cliente).exec();
        if (f.next()) d.distributore = indirizzo(f, u"dscdistrib"_s);
    }

    Query r(db, u"SELECT articoli, descrizione, unitam, bflag1, quantita, prezzo, sconto, totrig, iva FROM bolmo "
                "WHERE codute = :u AND "
                "bnumer = :n AND bannoc = :y AND codtipdoc = :s ORDER BY bnumer, bns"_s);
    r.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, s2).exec();
    // Filled by position in the order of RigaDdt. The last value records a Null quantity, which
    // the number alone could not tell from 0.
    while (r.next())
        d.righe << RigaDdt{r.text(u"articoli"_s), r.text(u"descrizione"_s), r.text(u"unitam"_s), r.text(u"bflag1"_s),
                           r.number(u"quantita"_s),    r.currency(u"prezzo"_s),     r.currency(u"totrig"_s),
                           r.number(u"sconto"_s),      r.text(u"iva"_s),            r.isNull(u"quantita"_s)};
    return d;
}

std::optional<EtichettaSpedizione> leggiEtichettaDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno,
                                                     const QString& serie)
{
    Query h(db, u"SELECT cliente, codsede, numord FROM bolte WHERE codutente = :u AND numero = :n AND anno = :y "
                "AND codtipdoc = :s"_s);
    h.bind(u"u"_s, codutente).bind(u"n"_s, numero).bind(u"y"_s, anno).bind(u"s"_s, fixedText(serie, 2)).exec();
    if (!h.next()) return std::nullopt;
    const qint64 cliente = h.integer(u"cliente"_s);
    const qint64 codsede = h.integer(u"codsede"_s);
    EtichettaSpedizione e;
    // A note without an order number leaves the label's field as it was constructed.
    if (!h.isNull(u"numord"_s)) e.numord = QString::number(h.integer(u"numord"_s));
    h.raw().finish();
    leggiDestinatario(db, cliente, codsede, e);
    return e;   // no amount: the unvalued print computes none
}

QString nomeFilePdfDdt(QString cartella, const QString& prefisso_file, qint32 num_da)
{
    // The prefix is cut or padded to exactly 4 characters: "AB" with number 12 gives "AB
    // D12.pdf", and "ABCDEF" gives "ABCDD12.pdf".
    return CompletePath(cartella) + prefisso_file.left(4).leftJustified(4, u' ') + u"D"_s + QString::number(num_da) +
           u".pdf"_s;
}

} // namespace Printing
