/*
 * Refills the tables `produttori` and `partecipanti` from files fetched over FTP. For each table
 * in turn, esegui has the chosen file downloaded whole into memory, a parser turns its bytes into
 * a RigheFile, and registra either reports why the file is refused or hands the rows to
 * sostituisci, which swaps the table's content in one transaction. The parsers touch neither the
 * network nor the database. A failed download, a refused file or a database error on the first
 * table does not stop the second. Both halves share scelto_, set by a successful download and read
 * by registra for its messages, so registra must run before the next download.
 */
#include "exchange/editoriarianna.h"

#include "core/fixedtext.h"
#include "core/outsidefields.h"
#include "core/textconv.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "exchange/arianna.h"
#include "net/ftpclient.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Exchange::EditoriArianna {

namespace {

// Puts the year first so that a plain text comparison orders by date: "310124" becomes "240131"
// and "010224" becomes "240201", which is greater. The year has two digits, with no century.
QString yymmdd(const QString& ddmmyy)
{
    return ddmmyy.mid(4, 2) + ddmmyy.mid(2, 2) + ddmmyy.mid(0, 2);
}

} // namespace

bool data_piu_recente(const QString& migliore, const QString& candidata)
{
    return yymmdd(candidata) > yymmdd(migliore);
}

// A name is read by position: "PFX" at 0, the date at 3 to 8, any character at 9, "EXP" at 10 to
// 12, hence the minimum of 13. The comparison is strict, so a later name of the same date does not
// replace the first.
QString sceltaProduttori(const QStringList& nomi)
{
    QString scelto;
    QString migliore = u"000000"_s;
    for (const QString& nome : nomi) {
        if (nome.size() < 13 || !nome.startsWith(u"PFX"_s) || nome.mid(10, 3) != u"EXP"_s) continue;
        const QString data = nome.mid(3, 6);
        if (data_piu_recente(migliore, data)) {
            migliore = data;
            scelto = nome;
        }
    }
    return scelto;
}

// Each match overwrites the one before, so the result depends on the order in which the server
// lists the folder, not on a date.
QString sceltaPartecipanti(const QStringList& nomi)
{
    QString scelto;
    for (const QString& nome : nomi)
        if (nome.startsWith(u"eanlcTab2"_s) && nome.endsWith(u"txt"_s)) scelto = nome;
    return scelto;
}

// The list has kCampi entries however short the line is, so callers may index any column below 44
// without a check. "A", TAB, "B", TAB, "C" gives "A" and "B"; "C" is dropped because no TAB closes
// it, and the other entries stay empty.
QStringList dividi_campi(const QString& riga)
{
    QStringList campi(kCampi);
    qsizetype start = 0;
    int n = 0;
    for (qsizetype i = 0; i < riga.size() && n < kCampi; ++i) {
        if (riga.at(i) != u'\t') continue;
        campi[n++] = riga.mid(start, i - start);
        start = i + 1;
    }
    return campi;
}

namespace {

// Plain ASCII only, unlike QChar::isLetterOrNumber, which would also take accented letters and the
// digits of other scripts.
bool letteraOCifra(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

// Records are cut by offset alone. Windows-1252 has one byte per character, so the layout's
// columns still hold on the decoded text. Rows read before a bad record stay in `righe`: callers
// must look at `rifiuto` first. An empty file gives neither rows nor a refusal, and registra turns
// it away for having no rows.
RigheFile righeProduttori(const QByteArray& file)
{
    RigheFile out;
    QSet<QString> codici;
    const qsizetype count = file.size() / kRecordProduttore;
    out.righe.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        const QString rec = fromWindows1252(QByteArrayView(file.constData() + r * kRecordProduttore, kRecordProduttore));
        // The layout counts columns from 1 and mid() from 0, hence `at - 1`. The static reference
        // makes the lookup happen once, not for each record.
        static const OutsideField& campoCodice = outsideField(u"produttori", u"codice");
        const QString codice = rec.mid(campoCodice.at - 1, campoCodice.text.length);
        const QString numero = QString::number(r + 1);
        // Only trailing blanks are set aside. A blank at the start or in the middle stays in the
        // view and fails the letter and digit check below.
        const QStringView significativo = QStringView(codice).left(rightTrimmed(codice).size());
        if (significativo.isEmpty()) {
            out.rifiuto = u"record "_s + numero + u" senza codice produttore"_s;
            return out;
        }
        if (!std::all_of(significativo.begin(), significativo.end(), letteraOCifra)) {
            out.rifiuto = u"record "_s + numero + u" con un codice produttore non valido"_s;
            return out;
        }
        // Codes are compared at full width, trailing blanks included. A repeated record is skipped
        // before its EAN is read, so a bad EAN there does not refuse the file.
        if (codici.contains(codice)) {
            out.avvisi << u"Produttore "_s + codice + u" ripetuto: record "_s + numero + u" non registrato."_s;
            continue;
        }
        codici.insert(codice);
        // The texts at their columns, without control characters; the EAN a code.
        const auto campo = [&](QStringView nome) -> FieldText {
            const OutsideField& f = outsideField(u"produttori", nome);
            const FieldText t = readText(QStringView(rec).mid(f.at - 1, f.text.length), f);
            return {f.text.kind == TextKind::Text ? fixedText(t.text, f.text.length) : t.text, t.why};
        };
        const FieldText ean = campo(u"ean");
        if (ean.refused()) {
            out.rifiuto = u"record "_s + numero + u" con un EAN non valido ("_s + ean.why + u')';
            return out;
        }
        // Three values are slices of others: with the code "ABCIT00123456", `nazione` is "IT"
        // (characters 4 and 5) and `editore` is "123456" (characters 8 to 13), while `tipo` is the
        // first three characters of the EAN. A shorter code gives shorter or empty slices.
        out.righe.append(QVariantMap{{u"codice"_s, codice},
                                     {u"descrizione"_s, campo(u"descrizione").text},
                                     {u"ean"_s, ean.text},
                                     {u"editore"_s, codice.mid(7, 6)},
                                     {u"nazione"_s, codice.mid(3, 2)},
                                     {u"sede"_s, campo(u"sede").text},
                                     {u"tipo"_s, ean.text.left(3)}});
    }
    // Checked after the whole records: 1000 bytes make two records and a tail of 20, reported as
    // record 3 with 20 characters out of 490.
    if (const qsizetype tail = file.size() % kRecordProduttore; tail > 0)
        out.rifiuto = u"record "_s + QString::number(count + 1) + u" incompleto ("_s + QString::number(tail) +
                      u" caratteri su "_s + QString::number(kRecordProduttore) + u')';
    return out;
}

// The order of the checks decides what refuses the file: a short line does so even if marked
// deleted, while damaged codes count only on lines that are kept. As with the producers, rows
// gathered before a refusal remain in `righe`.
RigheFile righePartecipanti(const QByteArray& file)
{
    RigheFile out;
    QSet<QString> codici;
    QList<QByteArray> lines = file.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();   // the file's final line end
    qint64 numero = 0;
    for (QByteArray& line : lines) {
        // Skipped lines are counted too, so the number in a message is the line's place in the
        // file.
        ++numero;
        if (line.endsWith('\r')) line.chop(1);
        // all_of is true on an empty range, so an empty line is skipped as well. A line of TABs
        // alone is not blank and goes on to the checks.
        if (std::all_of(line.cbegin(), line.cend(), [](char c) { return c == ' '; })) continue;
        const QString riga = u"riga "_s + QString::number(numero);
        // The line reaches the layout's last column (which a TAB need not follow).
        if (const qsizetype colonne = line.count('\t') + 1; colonne < kColonnePartecipante) {
            out.rifiuto = riga + u" con "_s + QString::number(colonne) + u" colonne su "_s +
                          QString::number(kColonnePartecipante);
            return out;
        }
        const QStringList c = dividi_campi(fromWindows1252(line));
        if (c[0].toUpper() == u"DELETED"_s) continue;
        if (const QString k = c[1].toUpper(); k == u"DI"_s || k == u"ES"_s) continue;
        // Each column by its rule (core/outsidefields.h): a code with a
        // control character is damage, and refuses the file.
        QVariantMap valori;
        QString danno;
        // Once `danno` is set the remaining fields are passed over, so the message names the first
        // damaged one. `valori` is keyed by the layout's own field names.
        for (const OutsideField& f : outsideFields()) {
            if (f.file != u"partecipanti" || !danno.isEmpty()) continue;
            const FieldText t = readText(c[f.at - 1], f);
            if (t.refused()) danno = riga + u": "_s + refusedText(f.field, c[f.at - 1], t);
            valori.insert(f.field, t.text);
        }
        if (!danno.isEmpty()) {
            out.rifiuto = danno;
            return out;
        }
        const QString codice = valori.value(u"codice"_s).toString();
        // Must precede the digit check: a blank code has no digit either and would be reported as
        // a header line.
        if (codice.trimmed().isEmpty()) {
            out.rifiuto = riga + u" senza codice partecipante"_s;
            return out;
        }
        if (std::none_of(codice.cbegin(), codice.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
            out.rifiuto = riga + u" di intestazione"_s;
            return out;
        }
        // Tests the raw twelfth column, blanks included, and only warns: the row is still kept. It
        // runs before the duplicate check, so a repeated line can give both warnings.
        if (c[11].size() != 11)
            out.avvisi << u"EDITORE: "_s + valori.value(u"descrizione"_s).toString() + u'\t' + u"CON CODICE IVA "_s + c[11]
                              + u" NON REGOLARE\""_s;
        if (codici.contains(codice)) {
            out.avvisi << u"Partecipante "_s + codice + u" ripetuto: riga "_s + QString::number(numero) +
                              u" non registrata."_s;
            continue;
        }
        codici.insert(codice);
        // A name that is not among the layout's fields gives an empty text and no error, so the
        // names below must match the layout exactly, accents included.
        const auto v = [&](const QString& f) { return valori.value(f).toString(); };
        // Every row needs the same keys, because sostituisci takes its column list from the first
        // one. The last three values are fixed and do not come from the file.
        out.righe.append(QVariantMap{{u"codice"_s, codice},
                                     {u"tipo"_s, v(u"tipo"_s)},
                                     {u"descrizione"_s, v(u"descrizione"_s)},
                                     {u"indirizzo"_s, v(u"indirizzo"_s)},
                                     {u"cap"_s, v(u"cap"_s)},
                                     {u"citta"_s, v(u"città"_s)},
                                     {u"provincia"_s, v(u"provincia"_s)},
                                     {u"piva"_s, v(u"partita iva"_s)},
                                     {u"telefono1"_s, v(u"telefono"_s)},
                                     {u"fax"_s, v(u"fax"_s)},
                                     {u"nazione"_s, v(u"nazione"_s)},
                                     {u"codpagamento"_s, 6},
                                     {u"codfis"_s, u" "_s},
                                     {u"telefono2"_s, u" "_s}});
    }
    return out;
}

// Empty `rows` would leave the table empty and commit it; registra keeps such a call from
// happening. The commit is the last step, so an exception from any statement leaves before it.
void sostituisci(Database& db, const QString& table, const QList<QVariantMap>& rows, Exchange::EditoriSink& sink)
{
    // Many rows to a statement: one round trip for each batch, not for each row.
    constexpr qsizetype kBatch = 500;
    Transaction t(db);
    // One replacement of the table at a time: another workstation's waits,
    // then replaces what this one wrote.
    lockNumbering(db, table, 0);
    // `table` is one of the two names of this file, never typed.
    run(db, u"DELETE FROM "_s + table);
    qint64 contatore = 0;
    sink.contatore(contatore);
    if (!rows.isEmpty()) {
        // QVariantMap keeps its keys sorted, so this order is stable; it serves both the column
        // list and the binding.
        const QStringList columns = rows.first().keys();
        const QString one = u'(' + QStringList(columns.size(), u"?"_s).join(u',') + u')';
        // With three columns and a count of 2 the text ends in VALUES (?,?,?),(?,?,?).
        // Placeholders are rows times columns, 7000 for a full batch of participants, and
        // databases cap their number: mind this before raising kBatch or adding columns.
        auto statement = [&](qsizetype count) {
            return Query(db, u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES "_s +
                                 QStringList(count, one).join(u','));
        };
        std::optional<Query> full;
        for (qsizetype first = 0; first < rows.size(); first += kBatch) {
            const qsizetype count = std::min(kBatch, rows.size() - first);
            std::optional<Query> last;
            // Full batches share one prepared statement and only a shorter remainder gets its own:
            // 1200 rows run `full` twice, then `last` with 200. `last` is declared outside the
            // expression so that the reference outlives it.
            Query& insert = count == kBatch ? (full ? *full : full.emplace(statement(kBatch)))
                                            : last.emplace(statement(count));
            int at = 0;
            for (qsizetype r = first; r < first + count; ++r)
                for (const QString& c : columns) insert.raw().bindValue(at++, rows[r].value(c));
            insert.exec();
            // Moves only after the batch has been executed, so the count never includes rows of a
            // statement that failed. They are not committed yet.
            for (qsizetype r = 0; r < count; ++r) sink.contatore(++contatore);
        }
    }
    t.commit();
}

} // namespace Exchange::EditoriArianna

using namespace Exchange::EditoriArianna;

namespace Exchange {

// The database, the client and the sink are held by reference and must outlive this object.
AggiornamentoEditori::AggiornamentoEditori(Database& db, FtpClient& ftp, EditoriSink& sink, QString host)
    : db_(db), ftp_(ftp), sink_(sink), host_(std::move(host))
{
}

QByteArray AggiornamentoEditori::scarico_produttori(bool& ok)
{
    return scarica(true, ok);
}

QByteArray AggiornamentoEditori::scarico_partecipanti(bool& ok)
{
    return scarica(false, ok);
}

// `ok` turns true only at the very end, so every early return reports failure with empty data.
// Once connected, each path disconnects before it returns.
QByteArray AggiornamentoEditori::scarica(bool produttori, bool& ok)
{
    ok = false;
    ParametriArianna sito;
    sito.sito_ftp = host_;
    if (!ftp_.connectToHost(sito.ftpHost(), sito.ftpPort(), u"anonymous"_s, u"anonymous"_s)) {
        if (produttori) sink_.append(u"Connessione al server non riuscita.Riprovare più tardi...."_s);
        else sink_.append(u"Connessione al server non riuscita. Riprovare più tardi...."_s, true);
        return {};
    }
    sink_.append(u"Server Connesso...."_s);
    const QString cartella = produttori ? kCartellaProduttori : kCartellaPartecipanti;
    if (!ftp_.changeFolder(cartella)) {
        sink_.append(produttori ? u"Accesso a cartella non riuscito."_s
                                : u"Accesso a cartella"_s + cartella + u" non riuscito."_s);
        ftp_.disconnectFromHost();
        return {};
    }
    // Every entry of the folder, the first one included.
    const QStringList nomi = ftp_.listFiles().value_or(QStringList());
    // A listing that failed counts as an empty folder: `scelto` stays empty and the run ends in
    // the download message below.
    const QString scelto = produttori ? sceltaProduttori(nomi) : sceltaPartecipanti(nomi);
    sink_.append(u"In corso il download dell'archivio "_s + scelto);

    // A private folder and a fixed name: the server's name never becomes a path.
    QTemporaryDir dir;
    const QString locale = dir.filePath(produttori ? u"produttori.dat"_s : u"partecipanti.txt"_s);
    QByteArray data;
    // The conditions run left to right, so nothing is requested from the server without a valid
    // local folder and a plain file name.
    bool scaricato = dir.isValid() && !scelto.isEmpty() && FtpPath::isSafe(scelto) && !scelto.contains(u'/') &&
                     ftp_.download(scelto, locale);
    if (scaricato) {
        // Read whole or not at all: a part of the file would refill the table with a part of it.
        QFile f(locale);
        scaricato = f.open(QIODevice::ReadOnly);
        if (scaricato) {
            data = f.readAll();
            scaricato = f.error() == QFileDevice::NoError && data.size() == f.size();
        }
    }
    ftp_.disconnectFromHost();
    if (!scaricato) {
        sink_.append(u"Download del file"_s + scelto + u" interrotto."_s);
        return {};
    }
    // The content is already in memory, so a file that cannot be deleted is reported but does not
    // fail the download.
    if (!QFile::remove(locale)) sink_.message(u"Errore nella cancellazione del file "_s + locale);
    scelto_ = scelto;
    ok = true;
    return data;
}

// Warnings are logged even when the file is then refused. `rifiuto` is tested along with the rows
// because a refused file may still carry some.
void AggiornamentoEditori::registra(const QString& tabella, const RigheFile& file)
{
    for (const QString& l : file.avvisi) sink_.append(l, true);
    if (!file.rifiuto.isEmpty() || file.righe.isEmpty()) {
        const QString perche = file.rifiuto.isEmpty() ? u" non contiene anagrafiche"_s
                                                      : u" non è valido: "_s + file.rifiuto;
        const QString testo = u"Il file dei "_s + tabella + u' ' + scelto_ + perche + u": archivio "_s + tabella +
                              u" non modificato."_s;
        sink_.append(testo, true);
        sink_.message(testo);
        return;
    }
    // DbError stops here, which lets esegui go on to the participants after the producers failed.
    // The log gets the user text, the sink's detail the full one.
    try {
        sostituisci(db_, tabella, file.righe, sink_);
        sink_.append(u"Aggiornate N. "_s + QString::number(file.righe.size()) + u" anagrafiche"_s, true);
    } catch (const DbError& e) {
        sink_.append(u"Errore del database: "_s + e.userText() + u" - archivio "_s + tabella + u" non modificato."_s, true);
        sink_.detail(e.fullText());
    }
}

// `ok` is reused because scarica resets it on entry. A failed producers download has already been
// logged there, so the run simply moves on.
void AggiornamentoEditori::esegui()
{
    sink_.append(u"Aggiornamento archivio editori"_s);
    bool ok = false;
    const QByteArray produttori = scarico_produttori(ok);
    if (ok) registra(u"produttori"_s, righeProduttori(produttori));
    sink_.append(u"Aggiorna l'archivio partecipanti"_s);
    const QByteArray partecipanti = scarico_partecipanti(ok);
    if (!ok) {
        sink_.append(u"File partecipanti non disponibile. Riprovare più tardi."_s);
        return;
    }
    registra(u"partecipanti"_s, righePartecipanti(partecipanti));
}

} // namespace Exchange
