/*
 * Turns a document kept as a sheet of title columns into an invoice, and frees it again. elabora
 * works in one transaction: it checks type, document and number, marks the document as taken, sums
 * the open lines by column, stamps them with the invoice, then writes header, lines, totals and
 * counter. One index ties a column together throughout: its title from ddctab, its quantity field
 * in ddcmov and its place on the invoice. riapri goes the other way, finding by those stamps what
 * an invoice took.
 */
#include "documents/columnsheet.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/fattura.h"

using namespace Qt::StringLiterals;

namespace Documents::DdC {

namespace {

// Makes the field name from an index that starts at 0, with two digits: 0 gives "qta01" and 11
// gives "qta12".
QString qta(int k)
{
    return u"qta%1"_s.arg(k + 1, 2, 10, QLatin1Char('0'));
}

// Binds the code both trimmed and padded, so that a lookup matches whether or not the table stores
// it with trailing blanks.
QVariantMap codice(const QString& articolo)
{
    const auto c = TitleCode::of(articolo);
    return {{u"c"_s, c.trimmed}, {u"p"_s, c.padded()}};
}

// The title's fields an invoice line copies.
struct Titolo {
    QString codart, desart, umart, ivart, desfor, desgru, eanare;
    qint32 imbart = 0;
    Currency cofart, cosmp;
};

// Answers nullopt when articoli has no such title; the caller turns that into a refusal.
std::optional<Titolo> leggiTitolo(Database& db, const QString& articolo)
{
    const QVariantMap k = codice(articolo);
    Query q = run(db,
                  u"SELECT codart, desart, umart, ivart, desfor, desgru, imbart, cofart, cosmp FROM articoli "
                  "WHERE codart = :c OR codart = :p"_s,
                  k);
    if (!q.next()) return std::nullopt;
    Titolo t;
    t.codart = q.text(u"codart"_s);
    t.desart = q.text(u"desart"_s);
    t.umart = q.text(u"umart"_s);
    t.ivart = q.text(u"ivart"_s);
    t.desfor = q.text(u"desfor"_s);
    t.desgru = q.text(u"desgru"_s);
    t.imbart = qint32(q.integer(u"imbart"_s));
    t.cofart = q.currency(u"cofart"_s);
    t.cosmp = q.currency(u"cosmp"_s);
    // A title may have several codes, and MIN settles on one. With none the result is empty text,
    // which scriviRighe takes as a reason to leave the stock alone.
    t.eanare = scalar(db, u"SELECT MIN(eanare) FROM codean WHERE codare = :c OR codare = :p"_s, k).toString();
    return t;
}

// The customer's last terms for the title, as the line just priced gives them.
void registraUltimoPrezzo(Database& db, const QVariantMap& riga, qint32 cliente)
{
    // The insert and the update belong together, so the caller must have a transaction open. The
    // assertion tests this in debug builds only.
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap k{{u"u"_s, riga.value(u"codute"_s)}, {u"c"_s, cliente}, {u"r"_s, riga.value(u"articoli"_s)}};
    // A first sale creates the row with its key alone, so that the single update below serves new
    // and existing rows alike.
    if (!scalar(db, u"SELECT 1 FROM ultprezzo WHERE codute = :u AND codcli = :c AND articoli = :r"_s, k).isValid())
        run(db, u"INSERT INTO ultprezzo (codute, codcli, articoli) VALUES (:u, :c, :r)"_s, k);
    QVariantMap v = k;
    // Each name is at once a key of the line built by scriviRighe and a parameter of the update. A
    // name absent from the line would be written as null.
    for (const QString& f : {u"bdator"_s, u"quantita"_s, u"descrizione"_s, u"sconto"_s, u"colli"_s, u"iva"_s,
                             u"eanrig"_s, u"unitam"_s, u"imballo"_s, u"costof"_s, u"prezzo"_s})
        v.insert(f, riga.value(f));
    run(db,
        u"UPDATE ultprezzo SET bdator = :bdator, quantita = :quantita, descrizione = :descrizione, sconto = :sconto, "
        "colli = :colli, iva = :iva, eanrig = :eanrig, unitam = :unitam, imballo = :imballo, costof = :costof, "
        "prezzo = :prezzo WHERE codute = :u AND codcli = :c AND articoli = :r"_s,
        v);
}

QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}

// A line no invoice has taken.
const QString kDaFatturare = u"COALESCE(numfa, 0) = 0"_s;

} // namespace

// colonna counts from 1, so callers pass their index plus one.
QString titoloMancante(const QString& codice, int colonna)
{
    return u"ATTENZIONE !!!! Il titolo %1 della colonna %2 non esiste in Archivio  ..."_s.arg(codice.trimmed())
        .arg(colonna);
}

std::optional<Documento> leggiDocumento(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT codutente, anno, numero, dataor, cliente, dsccliente, codsede, dscsede, regis, commesso, "
                  "codlis, agente, codtra, codpagamento, flagfa FROM ddctes "
                  "WHERE codutente = :u AND numero = :n AND anno = :a"_s,
                  {{u"u"_s, codutente}, {u"n"_s, numero}, {u"a"_s, anno}});
    if (!q.next()) return std::nullopt;
    Documento d;
    d.codutente = qint16(q.integer(u"codutente"_s));
    d.anno = qint16(q.integer(u"anno"_s));
    d.numero = qint32(q.integer(u"numero"_s));
    d.dataor = q.date(u"dataor"_s);
    d.cliente = qint32(q.integer(u"cliente"_s));
    d.dsccliente = q.text(u"dsccliente"_s);
    d.codsede = qint16(q.integer(u"codsede"_s));
    d.dscsede = q.text(u"dscsede"_s);
    d.regis = q.text(u"regis"_s);
    d.commesso = qint16(q.integer(u"commesso"_s));
    d.codlis = q.text(u"codlis"_s);
    d.agente = qint32(q.integer(u"agente"_s));
    d.codtra = qint32(q.integer(u"codtra"_s));
    d.codpagamento = qint32(q.integer(u"codpagamento"_s));
    d.flagfa = q.text(u"flagfa"_s);
    return d;
}

Titoli mappaColonne(Database& db)
{
    Titoli t;
    Query q = run(db, u"SELECT articolo FROM ddctab ORDER BY colonna"_s);
    // Titles are placed by their rank in the order of colonna, not by its value, so the numbering
    // must run without gaps for a title to meet its own quantity field. Rows beyond Colonne are
    // left out.
    for (int k = 0; k < Colonne && q.next(); ++k) t[k] = fixedText(q.text(u"articolo"_s), 15);
    return t;
}

Totali totaliColonne(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Totali t{};
    QStringList sums;
    // The sums are listed in index order, so value k of the result is the total of the field
    // qta(k) names.
    for (int k = 0; k < Colonne; ++k) sums.append(u"SUM(%1)"_s.arg(qta(k)));
    // SUM leaves the empty quantities out; a document without lines sums to nothing.
    Query q = run(db,
                  u"SELECT %1 FROM ddcmov WHERE codute = :u AND bnumer = :n AND bannoc = :a AND "_s.arg(sums.join(u", "_s))
                      + kDaFatturare,
                  {{u"u"_s, codutente}, {u"n"_s, numero}, {u"a"_s, anno}});
    if (q.next())
        for (int k = 0; k < Colonne; ++k) t[k] = q.value(k).toLongLong();
    return t;
}

QString rigaRiferimento(qint32 numero, QDate data)
{
    return u"Rif. DdC N° %1  Del  %2"_s.arg(numero).arg(data.toString(u"dd/MM/yyyy"_s));
}

// The one test of which columns are invoiced, shared by the check and the writing so that they
// agree. A total of zero or less, or a blank title, leaves the column out: of totals 5, 0 and -2,
// all with titles, only the first counts.
bool colonnaFatturata(const Titoli& titoli, const Totali& totali, int k)
{
    return totali[k] > 0 && !titoli[k].trimmed().isEmpty();
}

// Takes the first price that applies: the customer's last price, then the price list, then cofart.
// A last price of zero counts as none, but a list price of zero stands if the row exists. With no
// last price, a list price of 12.50 and a cofart of 8.00, the answer is 12.50; without the list
// row it is 8.00.
Currency prezzoTitolo(Database& db, qint16 codute, qint32 codcli, const QString& codlis, const QString& articolo,
                      Currency cofart)
{
    // The trimmed code is enough here because scriviRighe gives registraUltimoPrezzo the code in
    // that form.
    const Currency ultimo = currencyFromVariant(
        scalar(db, u"SELECT prezzo FROM ultprezzo WHERE codute = :u AND codcli = :cl AND articoli = :c"_s,
               {{u"u"_s, codute}, {u"cl"_s, codcli}, {u"c"_s, TitleCode::of(articolo).trimmed}}));
    if (!ultimo.isZero()) return ultimo;
    QVariantMap k = codice(articolo);
    k.insert(u"l"_s, fixedText(codlis, 2));
    const QVariant listino =
        scalar(db, u"SELECT przart FROM listi01 WHERE codlis = :l AND (codart = :c OR codart = :p)"_s, k);
    return listino.isValid() ? currencyFromVariant(listino) : cofart;
}

// Looks at all the columns to be invoiced before any line is stamped or written, and refuses on
// the first title not found.
std::optional<Refusal> controllaTitoli(Database& db, const Titoli& titoli, const Totali& totali)
{
    for (int k = 0; k < Colonne; ++k) {
        if (!colonnaFatturata(titoli, totali, k)) continue;
        if (!scalar(db, u"SELECT 1 FROM articoli WHERE codart = :c OR codart = :p"_s, codice(titoli[k])).isValid())
            return Refusal{QString(), titoloMancante(titoli[k], k + 1)};
    }
    return std::nullopt;
}

// Writes the reference line and then one line for each invoiced column, collecting the amounts in
// importi for elabora to total. A refusal can come after some lines, stock and last prices have
// been written, so the caller must then abandon its transaction.
std::optional<Refusal> scriviRighe(Database& db, Documents::InvoiceRun::InvoiceWriter& writer, AggiornaMagazzino& stock,
                                   const AliquoteIva& aliquote, QList<RigaImporto>& importi, const RigheFattura& f,
                                   const Titoli& titoli,
                                   const Totali& totali)
{
    const QString serie = fixedText(f.serie, 2);
    // The fields common to the column lines: the key of the invoice, and the document it comes
    // from. Both share f.anno.
    const QVariantMap chiave{{u"codute"_s, f.codutente}, {u"bannoc"_s, f.anno},      {u"bnumer"_s, f.numero},
                             {u"codtipdoc"_s, serie},    {u"bdator"_s, f.data},       {u"annobo"_s, f.anno},
                             {u"numbo"_s, f.documento},  {u"databo"_s, f.dataDocumento},
                             // The document has no series of its own.
                             {u"codtipdocbo"_s, u"  "_s}};
    writer.line(Documents::InvoiceRun::rigaRiferimento({f.codutente, f.anno, f.numero, serie}, 1, f.data,
                                                       {f.codutente, f.anno, f.documento, u"  "_s}, f.dataDocumento,
                                                       rigaRiferimento(f.documento, f.dataDocumento)));

    for (int k = 0; k < Colonne; ++k) {
        if (!colonnaFatturata(titoli, totali, k)) continue;
        const std::optional<Titolo> t = leggiTitolo(db, titoli[k]);
        // controllaTitoli has already tested the same columns. This second test keeps an empty t
        // from being read should the title have gone since.
        if (!t) return Refusal{QString(), titoloMancante(titoli[k], k + 1)};
        const qint64 quantita = totali[k];
        const Currency prezzo = prezzoTitolo(db, f.codutente, f.cliente, f.codlis, t->codart, t->cofart);
        const Currency totrig = importoRiga(prezzo, quantita, 0);
        QVariantMap r = chiave;
        // Position 1 belongs to the reference line, so column k goes to k + 2. If only columns 0
        // and 3 are invoiced, their lines are 2 and 5: skipped columns leave gaps.
        r.insert(u"bns"_s, k + 2);
        r.insert(u"articoli"_s, TitleCode::of(t->codart).trimmed);
        r.insert(u"unitam"_s, t->umart);
        r.insert(u"imballo"_s, t->imbart);
        r.insert(u"prezzo"_s, money(prezzo));
        r.insert(u"costof"_s, money(t->cofart));
        r.insert(u"cosmp"_s, money(t->cosmp));
        r.insert(u"quantita"_s, quantita);
        r.insert(u"bflag1"_s, u"V"_s);
        r.insert(u"bflag2"_s, u"."_s);
        r.insert(u"descrizione"_s, t->desart);
        r.insert(u"iva"_s, t->ivart);
        r.insert(u"totrig"_s, money(totrig));
        r.insert(u"eanrig"_s, t->eanare);
        r.insert(u"colli"_s, quantita);
        r.insert(u"codafo"_s, u"."_s);
        r.insert(u"scopro"_s, 0.0);
        r.insert(u"przpro"_s, money(Currency()));
        r.insert(u"sconto"_s, 0.0);
        r.insert(u"commesso"_s, 1);
        r.insert(u"dsccolore"_s, u"."_s);
        r.insert(u"taglia"_s, u"."_s);
        r.insert(u"desfor"_s, t->desfor);
        r.insert(u"desgru"_s, t->desgru);
        r.insert(u"tipmov"_s, u"AR"_s);
        // This comes after prezzoTitolo has read the old price. The price used here becomes the
        // customer's last one, and unless it is zero the next invoice takes it ahead of the price
        // list.
        registraUltimoPrezzo(db, r, f.cliente);
        // Stock moves only if the document type asks for it and the title has a code in codean.
        // The quantity narrows from 64 to 32 bits here, so the column total must stay within
        // 2147483647.
        if (f.tipo.flag_magazzino && !t->eanare.trimmed().isEmpty())
            stock.agg_vendita(f.tipo, t->codart, qint32(quantita), f.data);
        if (auto refused = Documents::InvoiceRun::addToSummary(importi, aliquote,
                                                              RigaImporto::di(t->ivart, u"V"_s, totrig, prezzo, quantita)))
            return refused;
        writer.line(r);
    }
    return std::nullopt;
}

std::optional<qint32> destinatarioFatture(Database& db, qint32 cliente)
{
    const QVariant codfat = scalar(db, u"SELECT codfat FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, cliente}});
    // No value means the customer was not found, which the caller can thus tell from a codfat of
    // 0.
    if (!codfat.isValid()) return std::nullopt;
    return qint32(codfat.toLongLong());
}

QString tipoMancante(const QString& cod_tipo_doc)
{
    return u"ATTENZIONE !!!! Il tipo documento %1 non esiste in Archivio  ..."_s.arg(cod_tipo_doc.trimmed());
}

Esito elabora(Database& db, const Clock& clock, const Richiesta& r)
{
    Esito e;
    // Puts the refusal into the result and gives it back, so that "return stop(...)" leaves
    // elabora with the transaction uncommitted.
    const auto stop = [&e](const Refusal& refusal) {
        e.refusal = refusal;
        return e;
    };
    const auto refuse = [&stop](const QString& message, const QString& column = QString()) {
        return stop(Refusal{column, message});
    };
    // The reads and writes below share this transaction, and only the commit near the end makes
    // them last. An early return therefore leaves no mark, stamp or invoice line behind.
    Transaction tx(db);
    const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db, r.cod_tipo_doc);
    if (!tipo.trovato) return refuse(tipoMancante(r.cod_tipo_doc));
    const std::optional<Documento> doc = leggiDocumento(db, r.codutente, r.anno, r.documento);
    if (!doc) return refuse(kDocumentoMancante);
    // An early test for a plain message. markOnce below is what holds when two workstations take
    // the same document together.
    if (doc->fatturato()) return refuse(kGiaFatturato);

    // Numbers run separately for each company, series and year.
    const CounterKey key{r.codutente, tipo.numeratore, r.anno};
    const Documents::InvoiceRun::Numbers n = Documents::InvoiceRun::typedOrNextNumber(db, key, r.numero);
    if (n.refusal) return stop(*n.refusal);
    if (r.numero < 1) return refuse(kNumeroNonValido, u"numbow"_s);
    if (auto used = Documents::InvoiceRun::checkFree(db, key, n.first, n.last)) return stop(*used);
    // Taken once: another workstation invoicing it meanwhile rolls this run
    // back. Its lines not yet invoiced are counted once it is held, and
    // each records this invoice, so deleting it reopens just those.
    const QVariantMap documento{{u"u"_s, r.codutente}, {u"a"_s, r.anno}, {u"n"_s, r.documento}};
    if (auto taken = Documents::InvoiceRun::markOnce(db, u"ddctes"_s, u"flagfa"_s,
                                          u"codutente = :u AND anno = :a AND numero = :n"_s, documento, 1))
        return stop(*taken);
    const Titoli titoli = mappaColonne(db);
    const Totali totali = totaliColonne(db, r.codutente, r.anno, r.documento);
    if (auto missing = controllaTitoli(db, titoli, totali)) return stop(*missing);

    const QString serie = fixedText(tipo.numeratore, 2);
    QVariantMap presa = documento;
    presa.insert(u"f"_s, n.first);
    presa.insert(u"s"_s, serie);
    // This must follow totaliColonne, which counts only lines without an invoice and would find
    // none once they are stamped. The series is stored beside the number because another series
    // may use the same number, and riapri searches by both.
    run(db, u"UPDATE ddcmov SET numfa = :f, codtipdocfa = :s WHERE codute = :u AND bannoc = :a AND bnumer = :n AND "_s
                + kDaFatturare,
        presa);
    Documents::InvoiceRun::InvoiceWriter writer(db);
    // The header goes in without totals, which writer.update adds once the lines are known. anno
    // is the year of the request and the counter, while annofa follows the invoice date, so the
    // two can differ.
    writer.header({{u"numero"_s, n.first},
                   {u"anno"_s, r.anno},
                   {u"dataor"_s, r.dataor},
                   {u"annofa"_s, r.dataor.year()},
                   {u"datafa"_s, r.dataor},
                   {u"numfa"_s, n.first},
                   {u"dataus"_s, r.dataus},
                   {u"oraus"_s, r.oraus.left(8)},
                   {u"dsccliente"_s, doc->dsccliente},
                   {u"cliente"_s, doc->cliente},
                   {u"codsede"_s, doc->codsede},
                   {u"dscsede"_s, doc->dscsede.left(45)},
                   {u"codutente"_s, doc->codutente},
                   {u"regis"_s, doc->regis},
                   {u"commesso"_s, doc->commesso},
                   {u"codlis"_s, doc->codlis},
                   {u"tipodoc"_s, fixedText(r.cod_tipo_doc, 13)},
                   {u"agente"_s, doc->agente},
                   {u"codtra"_s, doc->codtra},
                   {u"codpagamento"_s, doc->codpagamento},
                   {u"aspetto"_s, fixedText(r.aspetto, 25)},
                   {u"porto"_s, fixedText(r.porto, 25)},
                   {u"peso"_s, r.peso},
                   {u"colli"_s, r.colli},
                   {u"causa"_s, fixedText(r.causa, 25)},
                   {u"acura"_s, fixedText(r.acura, 25)},
                   {u"note"_s, r.note},
                   {u"codtipdoc"_s, serie},
                   {u"codfat"_s, r.codfat}});

    const AliquoteIva aliquote = AliquoteIva::carica(db);
    QList<RigaImporto> importi;
    AggiornaMagazzino stock(db, clock);
    RigheFattura f;
    f.codutente = r.codutente;
    f.anno = r.anno;
    // numero is the number of the new invoice, while documento further down is that of the sheet
    // it comes from. Swapping them would write the lines under the wrong key.
    f.numero = n.first;
    f.serie = serie;
    f.data = r.dataor;
    f.cliente = doc->cliente;
    f.codlis = doc->codlis;
    f.documento = doc->numero;
    f.dataDocumento = doc->dataor;
    f.tipo = tipo.movimento;
    if (auto refused = scriviRighe(db, writer, stock, aliquote, importi, f, titoli, totali)) return stop(*refused);

    // Needs the amounts gathered by scriviRighe, joined here by the charges of the request. It can
    // still refuse, and the lines already written are then dropped with the transaction.
    const Documents::InvoiceRun::TotalsResult t = Documents::InvoiceRun::totals(
        importi, Documents::InvoiceRun::Charges{r.bolli, r.spese, r.iva_trasporto, r.iva_bolli}, aliquote);
    if (t.refusal) return stop(*t.refusal);
    writer.update(Documents::RifDocumento{r.codutente, r.anno, n.first, serie}, Documents::InvoiceRun::totalFields(t.totals));
    // The counter rises last and within the same transaction, so a run that is refused uses up no
    // number.
    Documents::InvoiceRun::raiseCounter(db, key, n.last);
    tx.commit();
    // Filled in after the commit, so a result carrying a number stands for an invoice that was
    // saved.
    e.numero = n.first;
    e.serie = serie;
    e.anno = r.anno;
    return e;
}

// Frees what an invoice took, working from the number and series stamped on the lines. The caller
// must hold the transaction, since headers and lines have to change together. If no line carries
// the invoice, nothing changes.
void riapri(Database& db, const RifDocumento& fattura)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The invoice year can be compared with bannoc, the document's year, because elabora uses
    // r.anno for both.
    const QVariantMap presa{{u"u"_s, fattura.codutente}, {u"a"_s, fattura.anno}, {u"f"_s, fattura.numero},
                            {u"s"_s, fixedText(fattura.serie, 2)}};
    const QString sue = u"codute = :u AND bannoc = :a AND numfa = :f AND codtipdocfa = :s"_s;
    // The numbers are gathered before any update, because the loop below clears the very stamps
    // this query selects by.
    QList<qint32> documenti;
    for (Query q = run(db, u"SELECT DISTINCT bnumer FROM ddcmov WHERE "_s + sue + u" ORDER BY bnumer"_s, presa); q.next();)
        documenti.append(qint32(q.integer(u"bnumer"_s)));
    // Each document's header first, then its lines, as the run takes them.
    for (const qint32 numero : std::as_const(documenti)) {
        QVariantMap v = presa;
        v.insert(u"n"_s, numero);
        run(db, u"UPDATE ddctes SET flagfa = ' ' WHERE codutente = :u AND anno = :a AND numero = :n"_s, v);
        run(db, u"UPDATE ddcmov SET numfa = NULL, codtipdocfa = NULL WHERE bnumer = :n AND "_s + sue, v);
    }
}

} // namespace Documents::DdC
