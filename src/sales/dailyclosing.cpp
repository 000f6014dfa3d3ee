/*
 * Closes the sales day: adds up the day tables `ventet` and `venmot`, drives the fiscal printer,
 * moves finished sales to the archive tables `vente` and `venmo`, and sends the sales report by
 * FTP. Each sale moves in a transaction of its own, so an interrupted closing leaves every sale
 * whole on one side or the other. Before the first move `archiviaGiornata` records the report as
 * not completed; `registraInvio` replaces that entry when called again for the same file, and
 * `giorniNonInviati` works from those entries. The report can also be filled again from the
 * archive by closing day.
 */
#include "sales/dailyclosing.h"

#include "common/castelletto.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "devices/fiscalprinter.h"
#include "net/ftpclient.h"
#include "sales/schema.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// Tries at one sale's archive number, the first included; a duplicate key on the fifth goes to the
// caller.
constexpr int kAttempts = 5;

// Blanks around the code are ignored, but the rest must match exactly, capitals included.
bool isVoucherCode(const QString& articoli)
{
    return articoli.trimmed() == u"ABBUONO";
}

// The columns the day tables and the archive share, from their declaration,
// so a column added to the sale tables is archived with the rest.
const QStringList& columnsOf(const QString& table)
{
    // Built once, on the first call, from the same declaration that describes the tables.
    static const Schema schema = [] {
        Schema s;
        declareSalesTables(s);
        return s;
    }();
    // Entries of a `std::map` stay where they are when others are added, so a reference returned
    // for one table remains valid after another is looked up.
    static std::map<QString, QStringList> cache;
    auto it = cache.find(table);
    if (it == cache.end()) {
        QStringList names;
        for (const Column& c : schema.table(table)->columns()) names.append(c.name);
        it = cache.emplace(table, names).first;
    }
    return it->second;
}

// "a, b, c" with the columns in `replaced` taken from the given expressions.
QString selectList(const QStringList& columns, const std::map<QString, QString>& replaced)
{
    // A replaced column keeps its position, so the list still lines up with the column names of
    // the insert it feeds.
    QStringList out;
    for (const QString& c : columns) {
        const auto r = replaced.find(c);
        out.append(r == replaced.end() ? c : r->second);
    }
    return out.join(u", "_s);
}

} // namespace

// ---- Totals ---------------------------------------------------------------------

TotaliGiornata totaliGiornata(Database& db, qint16 cod_utente, qint16 anno)
{
    // Company 0 totals every company of the year. Rows are sorted into the totals by three things:
    // whether a price is stored, the `usato` mark and the sign of `totrig`.
    QString sql = u"SELECT prezzo, articoli, totrig, usato, quantita, app18 FROM venmot WHERE bannoc = :anno"_s;
    QVariantMap values{{u"anno"_s, anno}};
    if (cod_utente != 0) {
        sql += u" AND codute = :codute"_s;
        values.insert(u"codute"_s, cod_utente);
    }
    sql += u" ORDER BY bnumer, bns"_s;
    Query q = run(db, sql, values);

    TotaliGiornata t;
    while (q.next()) {
        // Counted before the voucher test below, so a voucher sold counts as a row though it adds
        // to no amount.
        ++t.righe;
        const QString articoli = q.text(u"articoli"_s);
        const QString usato = q.text(u"usato"_s);
        const bool voucher = isVoucherCode(articoli);
        const Currency totrig = q.currency(u"totrig"_s);
        const qint64 quantita = q.integer(u"quantita"_s);
        if (!q.isNull(u"prezzo"_s)) {
            // A voucher bought as a sale is no takings of the day.
            if (voucher && totrig > Currency()) continue;
            // `importo` gathers this gross figure and the departments gather `totrig`; their
            // difference at the end is the discount. If a line is 20.00 gross and its `totrig`
            // 18.00, `sconto` grows by 2.00.
            const Currency lordo = importoRiga(q.currency(u"prezzo"_s), quantita, 0);
            // Set for used books too, so slot 0 prints as a formatted amount once there is a
            // priced row, even if its sum is zero.
            t.repartiScritti[0] = true;
            if (usato == u"U") {
                // Both used slots are marked together, whichever of them the row adds to.
                t.repartiScritti[2] = t.repartiScritti[3] = true;
                // The sign tells a used book sold from one bought: 8.00 goes to slot 2 and into
                // `importo`, -5.00 to slot 3 only.
                if (totrig > Currency()) {
                    t.reparti[2] += totrig;
                    t.importo += lordo;
                } else {
                    // Bought from a customer: no sale, so no cover price in the takings.
                    t.reparti[3] += totrig;
                }
                // Sales and purchases net out here: 8.00 and -5.00 leave 3.00.
                t.usato += totrig;
            } else {
                t.reparti[0] += totrig;
                t.importo += lordo;
            }
        }
        // Kept apart from the price test because a row without a price can still carry a total.
        // The voucher is tested first, so it does not count as `app18` even with that flag set.
        // Priced vouchers with a positive total have already been skipped.
        if (!q.isNull(u"totrig"_s)) {
            if (voucher)
                t.abbuoni += totrig;
            else if (!q.isNull(u"app18"_s) && q.integer(u"app18"_s) == 1)
                t.app18 += totrig;
        }
        // A row with an empty mark counts in neither quantity; a mark other than "U" counts as
        // copies.
        if (!usato.isEmpty()) {
            if (usato == u"U")
                t.quantitaUsato += quantita;
            else
                t.copie += quantita;
        }
    }
    // Slot 3 stays out because purchases added nothing to `importo`; including it would show money
    // paid for used books as discount.
    t.scontato = t.reparti[0] + t.reparti[1] + t.reparti[2];
    t.sconto = t.importo - t.scontato;
    return t;
}

std::array<QString, 4> testiReparti(const TotaliGiornata& t)
{
    // A slot no row touched gives a plain "0", while one that was touched and sums to zero gives a
    // formatted zero.
    std::array<QString, 4> out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = t.repartiScritti[i] ? t.reparti[i].format(u"###,##0.00") : u"0"_s;
    return out;
}

// ---- Fiscal printer --------------------------------------------------------------

EsitoChiusuraFiscale chiusuraFiscale(FiscalPrinter& printer, const std::optional<CompanyHeader>& company,
                                     const std::array<QString, 4>& reparti, const QString& nome_operatore)
{
    // The closing is sent only after the department totals went through. `repartiStampati` is set
    // between the two, so the caller can tell a failed closing with the totals already printed
    // from a failure before anything was closed.
    EsitoChiusuraFiscale e;
    const FiscalResult totals = printer.run(departmentTotals(company, reparti));
    if (!totals.ok) {
        e.messaggio = totals.message;
        return e;
    }
    e.repartiStampati = true;
    const FiscalResult closing = printer.run(closingCommands(nome_operatore));
    e.chiusuraInviata = closing.ok;
    e.messaggio = closing.message;
    return e;
}

// ---- Archiving -------------------------------------------------------------------

namespace {

// What the report and the log need of a line, kept in memory because the line has left the day
// table by the time they use it.
struct DayLine {
    QString articoli, descrizione;
    qint32 quantita = 0;
};

// The statements that move one sale, prepared once for the whole closing.
struct ArchiveStatements {
    explicit ArchiveStatements(Database& db)
        : lock(db, u"SELECT numero FROM ventet WHERE anno = :anno AND numero = :numero"_s + heldForUpdate(db)),
          last(db, u"SELECT MAX(numero) FROM vente WHERE anno = :anno"_s),
          header(db, u"INSERT INTO vente ("_s + columnsOf(u"ventet"_s).join(u", "_s) + u") SELECT "_s
                         + selectList(columnsOf(u"ventet"_s), {{u"numero"_s, u"CAST(:nuovo AS INTEGER)"_s}})
                         + u" FROM ventet WHERE anno = :anno AND numero = :numero"_s),
          closingDay(db, u"UPDATE vente SET datachiusura = :chiusura WHERE anno = :anno AND numero = :nuovo"_s),
          lines(db, u"SELECT articoli, descrizione, quantita FROM venmot WHERE bannoc = :anno AND bnumer = :numero "
                    "ORDER BY bns"_s),
          copyLines(db, u"INSERT INTO venmo ("_s + columnsOf(u"venmo"_s).join(u", "_s) + u") SELECT "_s
                            + selectList(columnsOf(u"venmot"_s),
                                         {{u"bnumer"_s, u"CAST(:nuovo AS INTEGER)"_s},
                                          {u"bns"_s, u"CAST(ROW_NUMBER() OVER (ORDER BY bns) AS INTEGER)"_s}})
                            + u" FROM venmot WHERE bannoc = :anno AND bnumer = :numero"_s),
          // The invoice lines made from the sale follow it to its archived
          // number and line numbers (the lines are numbered again in order).
          invoiceLines(db, u"UPDATE fatmo SET origve = 'A', numve = :nuovo, "
                           "bnsve = CASE WHEN EXISTS (SELECT 1 FROM venmot m WHERE m.bannoc = :anno AND m.bnumer = :numero "
                           "AND m.bns = fatmo.bnsve) THEN (SELECT COUNT(*) FROM venmot m WHERE m.bannoc = :anno "
                           "AND m.bnumer = :numero AND m.bns <= fatmo.bnsve) ELSE 0 END, "
                           "bnsres = CASE WHEN EXISTS (SELECT 1 FROM venmot m WHERE m.bannoc = :anno AND m.bnumer = :numero "
                           "AND m.bns = fatmo.bnsres) THEN (SELECT COUNT(*) FROM venmot m WHERE m.bannoc = :anno "
                           "AND m.bnumer = :numero AND m.bns <= fatmo.bnsres) ELSE 0 END "
                           "WHERE bannoc = :anno AND numve = :numero AND origve = 'V'"_s),
          deleteLines(db, u"DELETE FROM venmot WHERE bannoc = :anno AND bnumer = :numero"_s),
          deleteHeader(db, u"DELETE FROM ventet WHERE anno = :anno AND numero = :numero"_s)
    {
    }
    // Members are initialised in this order, so keep it in step with the constructor's list.
    Query lock, last, header, closingDay, lines, copyLines, invoiceLines, deleteLines, deleteHeader;
};

// Moves one day sale into the archive; nullopt when another closing took it
// first. The new number is taken under the archive's unique key.
std::optional<qint32> archiviaVendita(Database& db, ArchiveStatements& st, qint16 anno, qint32 numero, QDate chiusura,
                                      QList<DayLine>& lines)
{
    const QVariantMap day{{u"anno"_s, anno}, {u"numero"_s, numero}};
    for (int attempt = 1;; ++attempt) {
        // A new transaction for each try: after a failed statement PostgreSQL accepts nothing more
        // in the old one.
        Transaction t(db);
        try {
            // The row is locked: a closing run at the same time elsewhere
            // waits here and then finds it gone.
            // Each result is read to its end before the next statement: a
            // PostgreSQL connection carries one result at a time.
            const bool present = st.lock.bind(day).exec().next();
            st.lock.raw().finish();
            if (!present) return std::nullopt;
            st.last.bind(u"anno"_s, anno).exec();
            // An empty archive year has no maximum, which reads as 0 and makes the first number 1;
            // after 57 comes 58.
            const qint32 nuovo = qint32((st.last.next() ? st.last.value(0).toLongLong() : 0) + 1);
            st.last.raw().finish();
            // Holds the old number and the new one together, for the statements that read from the
            // day tables and write under the archive number.
            QVariantMap moved = day;
            moved.insert(u"nuovo"_s, nuovo);
            st.header.bind(moved).exec();
            // Stamps the day of the closing, which can differ from the day of the sale;
            // `reportGiornoArchiviato` selects by it.
            st.closingDay.bind(u"chiusura"_s, chiusura).bind(u"anno"_s, anno).bind(u"nuovo"_s, nuovo).exec();

            // Emptied on each try, otherwise a repeated one would report the lines twice.
            lines.clear();
            st.lines.bind(day).exec();
            while (st.lines.next())
                lines.append({st.lines.text(u"articoli"_s), st.lines.text(u"descrizione"_s),
                              qint32(st.lines.integer(u"quantita"_s))});
            st.copyLines.bind(moved).exec();
            // Has to run before the day lines are deleted, since the new line numbers are counted
            // from them.
            st.invoiceLines.bind(moved).exec();
            st.deleteLines.bind(day).exec();
            // If the header is not there to delete, the function leaves without a commit and the
            // copy is not kept.
            if (st.deleteHeader.bind(day).exec().rowsAffected() != 1) return std::nullopt;
            t.commit();
            return nuovo;
        } catch (const DbError& e) {
            // Another closing took the same archive number: take the next one.
            if (!e.isDuplicateKey() || attempt >= kAttempts) throw;
        }
    }
}

} // namespace

// The keys are collected first and the sales moved afterwards, so the query is read to its end
// before other statements use the connection. Only sales this run moved itself reach the report
// and the counts.
EsitoArchiviazione archiviaGiornata(Database& db, SlsrptReport& report, const StatusLog& log)
{
    EsitoArchiviazione e;
    // Closed sales only: the receipt was printed, it was invoiced, or it is a
    // voucher booked as a sale (never registered). A sale still being rung up,
    // here or at another workstation, stays in the day tables.
    QList<std::pair<qint16, qint32>> sales;
    Query q = run(db, u"SELECT anno, numero FROM ventet t WHERE TRIM(COALESCE(regis, '')) <> '' "
                      "OR TRIM(COALESCE(flagfa, '')) = 'F' OR COALESCE(numfa, 0) <> 0 "
                      "OR EXISTS (SELECT 1 FROM venmot m WHERE m.bannoc = t.anno AND m.bnumer = t.numero "
                      "AND m.articoli = 'ABBUONO' AND m.bflag1 = 'A') "
                      "ORDER BY anno, numero"_s);
    while (q.next()) sales.append({qint16(q.integer(u"anno"_s)), qint32(q.integer(u"numero"_s))});

    if (!sales.isEmpty()) {
        // Written before the first sale moves, so a closing that breaks off still leaves its day
        // on record. It covers this closing only, not the whole day.
        EsitoInvio inCorso;
        inCorso.stato = EsitoInvio::Stato::Interrotta;
        inCorso.messaggio = u"Chiusura giornaliera non completata"_s;
        try {
            registraInvio(db, report.day(), report.fileName(), report.now(), inCorso, Copertura::Chiusura);
        } catch (const DbError& e) {
            // Another closing started in the same second recorded the same report.
            if (!e.isDuplicateKey()) throw;
        }
    }
    ArchiveStatements statements(db);
    QList<DayLine> lines;
    for (const auto& [anno, numero] : sales) {
        const std::optional<qint32> nuovo = archiviaVendita(db, statements, anno, numero, report.day(), lines);
        // Another closing has this sale, and its lines belong to that closing's report.
        if (!nuovo) continue;
        ++e.vendite;
        e.numeri.append(*nuovo);
        for (const DayLine& l : lines) {
            ++e.righe;
            if (log) log(u"Articolo : "_s + l.descrizione);
            report.addLine(l.articoli, l.quantita);
        }
    }
    // Counts whatever is left in the day table, for all companies and years.
    e.aperte = int(scalar(db, u"SELECT COUNT(*) FROM ventet"_s).toLongLong());
    return e;
}

// Makes the same report calls as `archiviaGiornata`, but from the archive, so several closings of
// one day come together. Sales archived without a closing day are taken by their own date.
void reportGiornoArchiviato(Database& db, QDate day, SlsrptReport& report, const StatusLog& log)
{
    Query q = run(db, u"SELECT m.articoli, m.descrizione, m.quantita FROM vente t "
                      "JOIN venmo m ON m.bannoc = t.anno AND m.bnumer = t.numero "
                      "WHERE t.datachiusura = :day OR (t.datachiusura IS NULL AND t.dataor = :day) "
                      "ORDER BY t.anno, t.numero, m.bns"_s,
                  {{u"day"_s, day}});
    while (q.next()) {
        if (log) log(u"Articolo : "_s + q.text(u"descrizione"_s));
        report.addLine(q.text(u"articoli"_s), qint32(q.integer(u"quantita"_s)));
    }
}

// ---- Upload ------------------------------------------------------------------------

EsitoInvio via_ftp(FtpClient& ftp, const std::optional<Exchange::ParametriArianna>& parametri, const QString& localPath,
                   const StatusLog& log)
{
    EsitoInvio e;
    // Every way out passes through here. The error text is read before the disconnection, so it is
    // still that of the step that failed, and the connection is closed on success and failure
    // alike.
    const auto done = [&](EsitoInvio::Stato stato, const QString& messaggio, bool detail) {
        e.stato = stato;
        e.messaggio = messaggio;
        if (detail) e.dettaglio = ftp.errorString();
        if (log) log(messaggio);
        ftp.disconnectFromHost();
        return e;
    };
    if (!parametri || parametri->sito_ftp.trimmed().isEmpty())
        return done(EsitoInvio::Stato::SenzaParametri,
                    u"Parametri Arianna non impostati: il file non è stato trasmesso "_s, false);
    // The user name is trimmed but the password goes as stored, so blanks in it count.
    if (!ftp.connectToHost(parametri->ftpHost(), parametri->ftpPort(), parametri->utenza_ftp.trimmed(),
                           parametri->password))
        return done(EsitoInvio::Stato::Collegamento, u"Collegamento non riuscito,riprovare .... "_s, true);
    if (log) log(u"Server pronto per la trasmissione  "_s);
    if (!ftp.changeFolder(u"inbox"_s))
        return done(EsitoInvio::Stato::Cartella, u"La Directory INBOX non esiste sul server "_s, true);
    // The remote name is the bare file name, without the local folders.
    if (!ftp.upload(localPath, QFileInfo(localPath).fileName()))
        return done(EsitoInvio::Stato::Trasmissione, u"Trasmissione non riuscita,riprovare .... "_s, true);
    return done(EsitoInvio::Stato::Inviato, u"Il File è stato  trasmesso con successo "_s, false);
}

void registraInvio(Database& db, QDate giorno, const QString& file, const QDateTime& momento, const EsitoInvio& esito,
                   Copertura copertura)
{
    // Deletion and insertion share one transaction, so a file has its old entry or its new one; if
    // the insert fails, the old one stays.
    Transaction t(db);
    run(db, u"DELETE FROM invii_arianna WHERE file = :file"_s, {{u"file"_s, file}});
    // `giornata` is 1 only for a report of the whole day, which is what lets it settle earlier
    // failures of that day. The message is trimmed and cut to 100 characters.
    insertRow(db, u"invii_arianna"_s,
              {{u"file"_s, file},
               {u"giorno"_s, giorno},
               {u"momento"_s, momento},
               {u"inviato"_s, esito.inviato() ? 1 : 0},
               {u"giornata"_s, copertura == Copertura::Giornata ? 1 : 0},
               {u"esito"_s, esito.messaggio.trimmed().left(100)}});
    t.commit();
}

QList<QDate> giorniNonInviati(Database& db)
{
    // A day is listed while one of its unsent files has no whole-day report sent at the same time
    // or later. A file that failed at 10:00 is settled by a whole-day report sent at 18:00, but
    // not by another closing's file, and a failure after that report lists the day again.
    QList<QDate> days;
    // Rows of older installations have no coverage: each counted for its whole day.
    Query q = run(db, u"SELECT DISTINCT f.giorno FROM invii_arianna f WHERE f.inviato = 0 AND NOT EXISTS "
                      "(SELECT 1 FROM invii_arianna g WHERE g.giorno = f.giorno AND g.inviato = 1 "
                      "AND COALESCE(g.giornata, 1) = 1 AND g.momento >= f.momento) ORDER BY f.giorno"_s);
    while (q.next()) days.append(q.date(u"giorno"_s));
    return days;
}

} // namespace Sales
