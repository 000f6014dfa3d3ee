/*
 * Serves the work around a stored return: its list, its filling from proposals, its completion
 * before the print, and a paid entry in `scadenze`. A return must already be stored before
 * `creaDoc` or `completaReso` can work on it. Both lock its header row, read it again under the
 * lock, write, and leave the totals to `caltot` inside the same transaction, so a refusal on the
 * way ends without the commit. `leggiCompletamento` turns the editor's boxes into the values
 * `completaReso` stores, while `anteprima` works out the totals with a new charge from a header
 * already read, touching no table.
 */
#include "documents/resielenco.h"

#include "common/castelletto.h"
#include "documents/documentkey.h"
#include "documents/righe.h"

#include "common/stock.h"
#include "common/titlecode.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "print/boxedlist.h"

using namespace Qt::StringLiterals;

namespace Documents::Resi {

QList<RigaElencoReso> elencoResi(Database& db, const SelezioneResi& s)
{
    // Company and year are fixed conditions; dates, numbers and distributor are added to the same
    // object, which keeps the SQL text and its bound values in step. Returns of every series can
    // appear together.
    CondizioniElenco c{u" WHERE anno = :a AND codutente = :u"_s, {{u"a"_s, s.anno}, {u"u"_s, s.codutente}}};
    c.limiti(s.data_dal, s.data_al, s.numero_dal, s.numero_al);
    if (s.cod_distributore != 0) c.aggiungi(u"cliente = :c"_s, u"c"_s, s.cod_distributore);
    // Returns of one number in several series keep a fixed order among them.
    const QString sql = u"SELECT "_s + kColonneElenco + u", codtipdoc FROM reste"_s + c.sql
                        + u" ORDER BY numero, codtipdoc, tipodoc"_s;
    QList<RigaElencoReso> out;
    Query q = run(db, sql, c.valori);
    while (q.next()) {
        RigaElencoReso r;
        // `leggiRigaElenco` returns the index of the first column after the shared ones.
        // `codtipdoc` is read there, so it must stay directly behind `kColonneElenco` in the
        // SELECT.
        const int i = leggiRigaElenco(q, r, r.distributore);
        r.serie = q.value(i).toString();
        out.append(r);
    }
    return out;
}

// The three totals arrive as ready text and are printed as given; nothing is summed from `righe`
// here.
void stampaElencoResi(Page& page, const ListHeading& heading, const QList<RigaElencoReso>& righe,
                      const QString& timpw, const QString& tivaw, const QString& totaw)
{
    QList<QStringList> lines;
    lines.reserve(righe.size());
    // The site is cut and padded to exactly 25 characters: a 4-letter name gets 21 blanks. The
    // cells follow the order of the column positions passed below.
    for (const RigaElencoReso& r : righe)
        lines.append({listPlain(QString::number(r.numero)), listDate(r.data),
                      listParty(r.distributore), r.sede.left(25).leftJustified(25, u' '),
                      listAmount(r.imponibile), listAmount(r.iva), listAmount(r.totale), r.tipo});
    printDocumentList(page, u"ELENCO RESI DISTRIBUTORI"_s, heading, lines, {timpw, tivaw, totaw},
                                     u"Distributore "_s, {2, 40, 80, 190, 285, 325, 365, 405, 445});
}

// Appends one line to the stored return for each title of the distributor with a non-zero
// `qtares`, moves the stock, clears the proposal and rewrites the totals, all in one transaction.
// With no proposals it returns no refusal and `righe` at 0, so the caller must look at both.
EsitoCreaDoc creaDoc(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo, qint32 coddistrib,
                     QDate data, qint16 commesso, const QString& bolli, const QString& iva_bolli)
{
    EsitoCreaDoc out;
    // Only the refusal is set; whatever `out` already holds goes back with it. The blocked case
    // below relies on this to return the totals beside its message.
    const auto refuse = [&](const QString& message) {
        out.refusal = Refusal{QString(), message, Msg::Critical, -1};
        return out;
    };
    if (coddistrib == 0) return refuse(kInserireDistributore);
    Transaction tx(db);
    // A return never stored has no distributor yet; the one shown, gone since, is refused.
    if (!leggiTestata(db, rif)) return refuse(rif.id != 0 ? kModificatoAltrove : kInserireDistributore);
    // Titles name their distributor by description, not by code, so the code is translated first.
    // A blank description is refused because it could not tell this distributor's titles from
    // those without one.
    const QVariant nome = scalar(db, u"SELECT dscdistrib FROM distributori WHERE coddistrib = :c"_s,
                                 {{u"c"_s, coddistrib}});
    if (!nome.isValid() || nome.toString().trimmed().isEmpty()) return refuse(kInserireDistributore);

    // One proposal as first read. Quantity, price and cost are provisional until the claim
    // overwrites them; the descriptive fields stay as read here.
    struct Titolo {
        QString codart, desart, editore, ivart, umart;
        qint64 qtares = 0;
        Currency prezzo, costo;
    };
    QList<Titolo> titoli;
    {
        // The name is compared both trimmed and in its 50-character form, so either way of storing
        // it in `distrib` matches. The sort by publisher and code also decides the order of the
        // claims and of the new line numbers.
        Query q = run(db,
                      u"SELECT codart, desart, editore, ivart, umart, qtares, prezzo, costo FROM articoli "
                      "WHERE qtares <> 0 AND (distrib = :d OR distrib = :p) ORDER BY editore, codart"_s,
                      {{u"d"_s, nome.toString().trimmed()}, {u"p"_s, fixedText(nome.toString().trimmed(), 50)}});
        while (q.next())
            titoli.append({q.text(u"codart"_s), q.text(u"desart"_s), q.text(u"editore"_s), q.text(u"ivart"_s),
                           q.text(u"umart"_s), q.integer(u"qtares"_s), q.currency(u"prezzo"_s),
                           q.currency(u"costo"_s)});
    }
    // The header held, before the titles are: a return deleted at another
    // workstation meanwhile takes no line, one blocked meanwhile is read so.
    if (lockRows(db, u"reste"_s, Documents::chiaveTestata(rif), Documents::valoriTestata(rif)) == 0)
        return refuse(kModificatoAltrove);
    // The block mark is taken from this second reading; the one before the lock may be out of date
    // by now.
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (!h) return refuse(kModificatoAltrove);
    // No proposal: nothing to say. A blocked return: the message and its totals.
    if (titoli.isEmpty()) return out;
    if (h->value(u"fl1ts"_s).toString() == u"T") {
        // `false` works the totals out without writing them, since a blocked header must not
        // change.
        out.totali = caltot(db, rif, bolli, iva_bolli, false).totali;
        return refuse(kNonModificabile);
    }

    // Each title read is claimed before anything moves: it must still hold a
    // proposal, and stays locked until the commit. A proposal gone meanwhile
    // means another workstation has just made this document (or another
    // return from the same proposals): nothing is written. The quantity,
    // price and cost posted are those the claim reads back.
    {
        // Setting `qtares` to itself changes no value: the update is there to lock the row, to
        // test the conditions again and to return the current figures. If the first reading gave 5
        // and the row now holds 3, the line is posted with 3.
        Query prendi(db, u"UPDATE articoli SET qtares = qtares WHERE codart = :c AND qtares <> 0 "
                         "AND (distrib = :d OR distrib = :p) RETURNING qtares, prezzo, costo"_s);
        const QString distrib = nome.toString().trimmed();
        for (Titolo& t : titoli) {
            prendi.bind(u"c"_s, t.codart).bind(u"d"_s, distrib).bind(u"p"_s, fixedText(distrib, 50)).exec();
            // One lost title refuses the whole document instead of being skipped, so a return is
            // never built from part of the proposals read.
            if (!prendi.next()) return refuse(kPresoAltrove);
            t.qtares = prendi.integer(u"qtares"_s);
            t.prezzo = prendi.currency(u"prezzo"_s);
            t.costo = prendi.currency(u"costo"_s);
            // Releases the result set so the same prepared statement can run for the next title.
            prendi.raw().finish();
        }
    }

    QVariantMap key = Documents::chiaveDocumento(rif);
    // The lines can be stored under another series than the header ("F1" of 2005 under "FA"), so
    // the series in the key is replaced before the lines are searched.
    key.insert(u"s"_s, fixedText(serieRighe(rif), 2));
    // New lines go after the highest stored number and gaps are not filled: with 7 as the highest,
    // the first new line is 8. A return without lines gives 0 and starts at 1.
    qint32 bns = qint32(
        scalar(db, u"SELECT COALESCE(MAX(bns), 0) FROM resmo WHERE "_s + Documents::kChiaveRighe, key).toLongLong());
    AggiornaMagazzino stock(db, clock);
    const TipoMovimento mov = TipoMovimento::daTipoDoc(tipo.maga, QString());
    // Prepared once for the run: a distributor may have thousands of proposals.
    static const QStringList campi{u"codute"_s,  u"bannoc"_s,  u"bnumer"_s,   u"codtipdoc"_s, u"bns"_s,
                                   u"bdator"_s,  u"articoli"_s, u"eanrig"_s,  u"descrizione"_s, u"desfor"_s,
                                   u"quantita"_s, u"colli"_s,  u"prezzo"_s,   u"przpro"_s,    u"sconto"_s,
                                   u"totrig"_s,  u"iva"_s,     u"unitam"_s,   u"tipmov"_s,    u"bflag1"_s,
                                   u"costof"_s,  u"cosmp"_s,   u"commesso"_s, u"dsccolore"_s, u"taglia"_s};
    // Each name serves both as column and as placeholder. `campi` and `valori` are paired by
    // position, so a column added to one needs its value at the same place in the other.
    QStringList segnaposti;
    for (const QString& c : campi) segnaposti.append(u':' + c);
    Query inserisci(db, u"INSERT INTO resmo ("_s + campi.join(u", "_s) + u") VALUES ("_s + segnaposti.join(u", "_s)
                            + u')');
    Query azzera(db, u"UPDATE articoli SET qtares = 0 WHERE codart = :c"_s);
    // A missing date is bound as a null of date type, not as an invalid date value.
    const QVariant bdator = data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>());
    const QString serie = fixedText(serieRighe(rif), 2);
    for (const Titolo& t : titoli) {
        // The line and the stock movement use the trimmed code; the update that clears the
        // proposal uses `t.codart` as read, so that it matches the stored key.
        const QString codice = TitleCode::of(t.codart).trimmed;
        // The amount comes from the same price, quantity and zero discount the line stores. The
        // kind "AR" marks a title line, whose copies a later delete gives back.
        const QVariantList valori{rif.codutente,
                                  rif.anno,
                                  rif.numero,
                                  serie,
                                  ++bns,
                                  bdator,
                                  codice,
                                  codice,
                                  t.desart.left(45),
                                  t.editore,
                                  t.qtares,
                                  t.qtares,
                                  QVariant::fromValue(t.prezzo),
                                  QVariant::fromValue(Currency()),
                                  0.0,
                                  QVariant::fromValue(importoRiga(t.prezzo, t.qtares, 0)),
                                  t.ivart.left(2),
                                  t.umart.left(2),
                                  u"AR"_s,
                                  u"V"_s,
                                  QVariant::fromValue(t.costo),
                                  QVariant::fromValue(t.costo),
                                  commesso,
                                  QString(),
                                  QString()};
        for (int i = 0; i < campi.size(); ++i) inserisci.bind(campi[i], valori[i]);
        inserisci.exec();
        stock.agg_reso(mov, codice, qint32(t.qtares));
        // Cleared in the same transaction as the line, so a title is not proposed again once
        // returned; a second run finds nothing left to add.
        azzera.bind(u"c"_s, t.codart).exec();
        ++out.righe;
    }
    // Must follow the last insert, because the totals are those of the lines as stored.
    Documents::Fatture::EsitoTotali totals = caltot(db, rif, bolli, iva_bolli, true);
    if (totals.refusal) {
        out.refusal = totals.refusal;
        // The lines counted so far are not committed, so the caller must not be told they were
        // added.
        out.righe = 0;
        return out;
    }
    tx.commit();
    out.totali = totals.totali;
    return out;
}

// --- Completing a return before its print ---------------------------------------------

VociTrasporto vociTrasporto(Database& db)
{
    // Each list by description (the causes as stored), with the descriptions of its codes 1 and 2.
    const auto lista = [&](const QString& table, const QString& code, const QString& desc, bool sorted) {
        // `uno` and `due` stay empty when the table has no row with code 1 or 2.
        struct Lista {
            QStringList voci;
            QString uno, due;
        } l;
        Query q = run(db, u"SELECT "_s + code + u", "_s + desc + u" FROM "_s + table + u" ORDER BY "_s
                              + (sorted ? desc : code));
        while (q.next()) {
            const QString text = q.text(desc).trimmed();
            l.voci.append(text);
            if (q.integer(code) == 1) l.uno = text;
            if (q.integer(code) == 2) l.due = text;
        }
        return l;
    };
    VociTrasporto v;
    const auto aspetto = lista(u"aspetto"_s, u"codasp"_s, u"dscaspetto"_s, true);
    const auto porto = lista(u"porto"_s, u"codpor"_s, u"dscporto"_s, true);
    const auto acura = lista(u"acura"_s, u"codcur"_s, u"dsccura"_s, true);
    const auto causa = lista(u"causave"_s, u"codcau"_s, u"dsccausale"_s, false);
    v.aspetto = aspetto.voci;
    v.aspetto1 = aspetto.uno;
    v.porto = porto.voci;
    v.porto1 = porto.uno;
    v.acura = acura.voci;
    v.acura1 = acura.uno;
    v.causa = causa.voci;
    v.causa1 = causa.uno;
    v.causa2 = causa.due;
    return v;
}

AnteprimaReso anteprima(const QVariantMap& h, Currency spese, Currency iva_spese)
{
    const auto c = [&](const QString& f) { return currencyFromVariant(h.value(f)); };
    AnteprimaReso a;
    a.totimp = c(u"totimp"_s);
    a.totiva = c(u"totiva"_s) - c(u"imspes"_s) + iva_spese;
    a.totale = c(u"totale"_s) - c(u"spese"_s) - c(u"imspes"_s) + spese + iva_spese;
    return a;
}

// `c` is written only after every check has passed, so a refusal leaves it as it was.
std::optional<Refusal> leggiCompletamento(const Documents::FatturaCreazione::Caselle& caselle, const QString& oraw, QDate today,
                                          CompletamentoReso& c)
{
    const Documents::FatturaCreazione::LetturaCaselle l = Documents::FatturaCreazione::leggiCaselle(caselle, today);
    if (l.refusal) return l.refusal;
    const QString ora = oraw.trimmed();
    // The length picks the format: "09:30" has 5 characters and is read without seconds,
    // "09:30:15" with them. An empty time is accepted and stored empty.
    const QTime t = QTime::fromString(ora, ora.size() > 5 ? u"hh:mm:ss"_s : u"hh:mm"_s);
    if (!ora.isEmpty() && !t.isValid()) return Refusal{u"oraw"_s, kOraErrata, Msg::Information, -1};
    c.letti = l.letti;
    c.oraus = ora;
    return std::nullopt;
}

// Three outcomes besides success: `trovato` false when the return is not stored, `bloccato` when
// the totals are wanted on a blocked return, or a refusal. Without `conTotali` the block mark is
// not looked at and the totals are left as stored.
EsitoCompletamento completaReso(Database& db, const RifReso& rif, const CompletamentoReso& c,
                                const QString& iva_trasporto, const QString& iva_bolli, bool conTotali)
{
    EsitoCompletamento out;
    Transaction tx(db);
    // Held: the return completed is the one shown, as stored now.
    lockRows(db, u"reste"_s, Documents::chiaveTestata(rif), Documents::valoriTestata(rif));
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (!h) {
        // The return shown, gone meanwhile: another may hold its number now.
        if (rif.id != 0) out.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return out;
    }
    out.trovato = true;
    if (conTotali && h->value(u"fl1ts"_s).toString() == u"T") {
        out.bloccato = true;
        return out;
    }
    const Currency iva = conTotali ? Documents::FatturaCreazione::ivaSpese(db, iva_trasporto, c.letti.spese) : Currency();
    // One map carries both the header's key values for the WHERE and the new fields.
    QVariantMap v = Documents::valoriTestata(rif);
    v.insert({{u"dataor"_s, c.letti.dataor},
              {u"annofa"_s, rif.anno},
              {u"datafa"_s, c.letti.dataor},
              {u"numfa"_s, rif.numero},
              {u"dataus"_s, c.letti.dataus.isValid() ? QVariant(c.letti.dataus) : QVariant(QMetaType::fromType<QDate>())},
              {u"oraus"_s, c.oraus},
              {u"aspetto"_s, Documents::FatturaCreazione::testoTrasporto(c.aspetto)},
              {u"porto"_s, Documents::FatturaCreazione::testoTrasporto(c.porto)},
              {u"peso"_s, c.letti.peso},
              {u"colli"_s, c.letti.colli},
              {u"causa"_s, Documents::FatturaCreazione::testoTrasporto(c.causa)},
              {u"spese"_s, QVariant::fromValue(c.letti.spese)},
              {u"ivaspe"_s, fixedText(iva_trasporto, 2)},
              {u"imspes"_s, QVariant::fromValue(iva)},
              {u"acura"_s, Documents::FatturaCreazione::testoTrasporto(c.acura)},
              {u"note"_s, c.note}});
    // The shorter statement has no placeholders for these two, so their values must go as well;
    // the header keeps what it had.
    if (!conTotali) {
        v.remove(u"ivaspe"_s);
        v.remove(u"imspes"_s);
    }
    run(db, u"UPDATE reste SET dataor = :dataor, annofa = :annofa, datafa = :datafa, numfa = :numfa, "
            "dataus = :dataus, oraus = :oraus, aspetto = :aspetto, porto = :porto, peso = :peso, colli = :colli, "
            "causa = :causa, spese = :spese, acura = :acura, note = :note"_s
            + (conTotali ? u", ivaspe = :ivaspe, imspes = :imspes"_s : QString()) + u" WHERE "_s
            + Documents::chiaveTestata(rif),
        v);
    if (!conTotali) {
        tx.commit();
        return out;
    }
    // The totals as the editor works them out, the charge counted once.
    const QString bolli = currencyFromVariant(h->value(u"bolli"_s)).format(u"###0.00");
    // Runs after the update because it works on the stored header, which must already hold the new
    // charge and its VAT.
    const Documents::Fatture::EsitoTotali t = caltot(db, rif, bolli, iva_bolli, true);
    if (t.refusal) {
        out.refusal = t.refusal;
        return out;
    }
    tx.commit();
    return out;
}

// Records an entry that is already paid, with today as its document, due and payment date, and
// returns its code.
qint32 creocli(Database& db, const Clock& clock, const ScadenzaReso& s)
{
    Transaction tx(db);
    // The code is the table's key: the next over every company.
    lockNumbering(db, u"scadenze", 0);
    // Read only once the numbering is locked; otherwise two workstations could take the same code.
    // An empty table gives 1.
    const qint32 code =
        qint32(scalar(db, u"SELECT COALESCE(MAX(codscadenza), 0) + 1 FROM scadenze"_s).toLongLong());
    // The clock is read once, so all the dates of the entry agree even around midnight.
    const QDate today = clock.today();
    insertRow(db, u"scadenze"_s,
              {{u"codscadenza"_s, code},
               {u"codutente"_s, s.codutente},
               {u"codclifor"_s, s.coddistrib},
               {u"commesso"_s, s.commesso},
               {u"codpagamento"_s, s.codpagamento},
               {u"codcategoria"_s, s.codcategoria},
               {u"tipopagamento"_s, s.tipopagamento},
               {u"datadocumento"_s, today},
               {u"numdocumento"_s, QString::number(code)},
               {u"datascadenza"_s, today},
               {u"finescadenza"_s, today},
               {u"datapagamento"_s, today},
               {u"dtscpa"_s, today},
               {u"pagato"_s, u"Si"_s},
               {u"tipo"_s, u"F"_s},
               {u"tipmov"_s, u"C"_s},
               {u"nrata"_s, 1},
               {u"riferimento"_s, QString()},
               {u"note"_s, fixedText(s.note, 30)}});
    tx.commit();
    return code;
}

} // namespace Documents::Resi
