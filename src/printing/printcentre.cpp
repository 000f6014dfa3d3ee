/*
 * Runs a print-centre dispatch: it finds the waiting documents (`trxsta` 'S'), reads the user's
 * boxes, writes one PDF per kind and a workbook of the titles printed. `leggiRichiesta` turns the
 * boxes into a request, which `eseguiCentroStampa` carries out through `stampaTipo`, once for
 * invoices and once for notes. The bodies supplied by the caller print the pages, mark documents
 * through `segnaInviato` and feed `Riepilogo`. Its rows in `stati01` are what `exce` finally
 * reads. Marks and summary rows share the kind's transaction, so they stand or fall together with
 * the PDF.
 */
#include "printing/printcentre.h"

#include "common/titlecode.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "print/page.h"
#include "printing/pdfmail.h"
#include "sheet/sheetwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Printing {

const QString kSqlFattureInAttesa =
    u"SELECT anno AS Anno, numero AS Numero, dsccliente AS Cliente, trxsta AS Stato FROM fatte "
    "WHERE codutente = :c AND trxsta = 'S' ORDER BY anno, numero"_s;
const QString kSqlDdtInAttesa =
    u"SELECT anno AS Anno, numero AS Numero, dsccliente AS Cliente, trxsta AS Stato FROM bolte "
    "WHERE codutente = :c AND trxsta = 'S' AND codtipdoc = 'B1' ORDER BY anno, numero"_s;

namespace {

// Ordering by year before number means `da` may exceed `a`: with 90 to 95 waiting from one year
// and 3 to 7 from the next, the result is 90 and 7. The table name becomes part of the SQL because
// a name cannot be bound; `intervalliInAttesa` passes literals.
IntervalloAttesa estremi(Database& db, const QString& tabella, const QString& codtipdoc, qint16 codutente)
{
    // The first number of the oldest year and the last of the newest.
    const QString filtro = u" FROM "_s + tabella + u" WHERE codutente = :c AND trxsta = 'S'"_s +
                           (codtipdoc.isEmpty() ? QString() : u" AND codtipdoc = :t"_s);
    QVariantMap v{{u"c"_s, codutente}};
    // Bound only when the filter above contains ":t", so text and values stay matched.
    if (!codtipdoc.isEmpty()) v.insert(u"t"_s, codtipdoc);
    IntervalloAttesa r;
    Query primo = run(db, u"SELECT numero"_s + filtro + u" ORDER BY anno, numero"_s, v);
    if (!primo.next()) return r;
    r.da = qint32(primo.integer(u"numero"_s));
    Query ultimo = run(db, u"SELECT numero"_s + filtro + u" ORDER BY anno DESC, numero DESC"_s, v);
    if (ultimo.next()) r.a = qint32(ultimo.integer(u"numero"_s));
    return r;
}

// The whole number a box begins with, refused naming the box beyond `bits`.
std::optional<qint64> numeroBox(const QString& testo, int bits, const QString& box, std::optional<Refusal>& rifiuto)
{
    const qint64 n = leadingNumber(testo);
    // The largest signed value of that width: 16 bits give 32767, and the test below accepts down
    // to -32768.
    const qint64 limite = (qint64(1) << (bits - 1)) - 1;
    if (n > limite || n < -limite - 1) {
        // Only the first refusal is kept, so the message names the first bad box in the order the
        // caller reads them.
        if (!rifiuto) rifiuto = Refusal{box, fuoriLimite(box)};
        return std::nullopt;
    }
    return n;
}

// Precise to the minute only: two runs within one minute get the same stamp, and `nomeLibero` then
// keeps their files apart.
QString dataOra(const QDateTime& t)
{
    return t.toString(u"ddMMyyyy_HHmm"_s);
}

} // namespace

ProposteCentroStampa intervalliInAttesa(Database& db, qint16 codutente)
{
    return {estremi(db, u"fatte"_s, QString(), codutente), estremi(db, u"bolte"_s, u"B1"_s, codutente),
            estremi(db, u"bolte"_s, u"B4"_s, codutente)};
}

QString tipoAssente(const QString& tipo)
{
    return u"Attenzione !!! Il tipo documento "_s + tipo + u" non è presente in archivio."_s;
}

QString fuoriLimite(const QString& box)
{
    return u"Attenzione !!! Il valore di "_s + box + u" è fuori dai limiti consentiti."_s;
}

CentreRequest leggiRichiesta(Database& db, qint16 codutente, const BoxCentroStampa& b)
{
    CentreRequest out;
    if (!scalar(db, u"SELECT codutente FROM utenti WHERE codutente = :c"_s, {{u"c"_s, codutente}}).isValid()) {
        out.refusal = Refusal{QString(), kSocietaAssente};
        return out;
    }
    // The code is looked up both plain and in its 13-character form, so a row stored either way is
    // found.
    const QVariant serie =
        scalar(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :t OR coddoc = :p"_s,
               {{u"t"_s, kTipoFattimm}, {u"p"_s, fixedText(kTipoFattimm, 13)}});
    if (!serie.isValid()) {
        out.refusal = Refusal{QString(), tipoAssente(kTipoFattimm)};
        return out;
    }

    RichiestaCentroStampa& r = out.richiesta;
    r.serie = serie.toString();
    // The five boxes are read whatever the ticks say, so a number out of range refuses the run
    // even when its kind is unticked.
    const auto anno = numeroBox(b.Annow, 16, u"Annow"_s, out.refusal);
    const auto fda = numeroBox(b.ninizw, 32, u"ninizw"_s, out.refusal);
    const auto fa = numeroBox(b.nfinew, 32, u"nfinew"_s, out.refusal);
    const auto dda = numeroBox(b.ninizbw, 32, u"ninizbw"_s, out.refusal);
    const auto da = numeroBox(b.nfinebw, 32, u"nfinebw"_s, out.refusal);
    // This return must stay ahead of the dereferences below: `numeroBox` gives no value exactly
    // when it finds a box out of range, and a refusal is then set. Past this point the narrowing
    // casts lose nothing.
    if (out.refusal) return out;
    r.anno = qint16(*anno);
    if (b.f10) r.fatture = std::pair{qint32(*fda), qint32(*fa)};
    if (b.v10) r.ddt = std::pair{qint32(*dda), qint32(*da)};
    return out;
}

QString nomePdfFattureCentro(const QString& cartella, const QString& prefisso, const QString& tipoPrimaFattura,
                             const QDateTime& inizio)
{
    // With no type given, "FATTIMM" stands in, which leads to the dated "F" name.
    const QString tipo = tipoPrimaFattura.isEmpty() ? kTipoFattimm : tipoPrimaFattura;
    const QString nome = fixedText(prefisso, 4) +
                         (tipo.startsWith(u'F') ? u"F"_s + dataOra(inizio) + u".pdf"_s : u"NXXXX.pdf"_s);
    return QDir(cartella).filePath(nome);
}

QString nomePdfDdtCentro(const QString& cartella, const QString& prefisso, const QDateTime& inizio)
{
    return QDir(cartella).filePath(fixedText(prefisso, 4) + u"D"_s + dataOra(inizio) + u".pdf"_s);
}

QString propostaPdfCentro(const QString& cartella, const QString& prefisso, const QString& cod_tipo_doc,
                          qint32 num_doc_stampa)
{
    return QDir(cartella).filePath(fixedText(prefisso, 4) + (cod_tipo_doc.startsWith(u'F') ? u"F"_s : u"N"_s) +
                                   QString::number(num_doc_stampa) + u".pdf"_s);
}

// Counts up from 2 until a name is free: with "x.pdf" and "x_2.pdf" present the result is
// "x_3.pdf". The number goes before the last dot only, so "a.b.pdf" becomes "a.b_2.pdf", and a
// name without extension gets no dot.
QString nomeLibero(const QString& nome)
{
    if (!QFileInfo::exists(nome)) return nome;
    const QFileInfo f(nome);
    const QString base = f.dir().filePath(f.completeBaseName());
    const QString est = f.suffix().isEmpty() ? QString() : u"."_s + f.suffix();
    for (int n = 2;; ++n) {
        const QString altro = base + u"_"_s + QString::number(n) + est;
        if (!QFileInfo::exists(altro)) return altro;
    }
}

QString pdfCentroCreato(const QString& file, qint64 secondi)
{
    return u"\""_s + file + u" was created! ("_s + QString::number(secondi) + u" seconds)"_s;
}

QString documentoPreso(const QString& tabella, qint32 numero)
{
    return (tabella == u"fatte"_s ? u"La fattura "_s : u"Il DDT "_s) + QString::number(numero) +
           u" è già stato inviato da un'altra postazione: il file non è stato creato."_s;
}

QString erroreCentro(const QString& testo)
{
    return u"Attenzione !!! Creazione del PDF non riuscita, nessun documento è stato segnato come inviato: "_s + testo;
}

// Testing for 'S' inside the UPDATE makes the check and the mark one statement, so two
// workstations cannot both count the same document as theirs.
void segnaInviato(Database& db, const QString& tabella, qint16 codutente, qint16 anno, qint32 numero,
                  const QString& codtipdoc)
{
    // Only the two document tables; the name never comes from the user.
    const QString sql = tabella == u"fatte"_s
        ? u"UPDATE fatte SET trxsta = 'T' WHERE codutente = :c AND anno = :a AND numero = :n AND codtipdoc = :t "
          "AND trxsta = 'S'"_s
        : u"UPDATE bolte SET trxsta = 'T' WHERE codutente = :c AND anno = :a AND numero = :n AND codtipdoc = :t "
          "AND trxsta = 'S'"_s;
    Query q = run(db, sql, {{u"c"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}, {u"t"_s, codtipdoc}});
    // No row changed means the state was no longer 'S' or the key matched nothing; both throw, and
    // in `stampaTipo` that ends the kind without a commit.
    if (q.rowsAffected() != 1) throw DocumentoPreso(documentoPreso(tabella, numero));
}

Riepilogo::Riepilogo(Database& db, QString postazione) : db_(db), postazione_(std::move(postazione)) {}

// Defined here because the header only forward-declares `Query`, and `unique_ptr` needs the
// complete type to delete it.
Riepilogo::~Riepilogo() = default;

// Has to run before the first `carico_exc` of a run, otherwise the new quantities are added to
// those of the previous one.
void Riepilogo::svuota()
{
    run(db_, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione_}});
}

// Looks the code up in `articoli`, then either adds to this workstation's row for it or inserts a
// new one. The trimmed code is the key in both cases.
void Riepilogo::carico_exc(const RigaStampata& riga)
{
    const TitleCode code = TitleCode::of(riga.codart);
    // A text line carries no title: blank in the first 12 characters.
    if (riga.codart.left(12).trimmed().isEmpty() || code.trimmed.isEmpty()) return;
    // The four statements are prepared together at the first title line and reused afterwards, so
    // `titolo_` alone tells whether they exist.
    if (!titolo_) {
        titolo_ = std::make_unique<Query>(
            db_, u"SELECT pagine, formato, fcol, fdvd FROM articoli WHERE "_s + codeCondition(u"codart"_s));
        riga_ = std::make_unique<Query>(db_, u"SELECT qua FROM stati01 WHERE postazione = :p AND codart = :k"_s);
        aggiungi_ = std::make_unique<Query>(
            db_, u"INSERT INTO stati01 (postazione, bns, codart, desart, umart, przven, valven, desgru, ean, tipodoc, "
                 "qua, ivart, anno, numero, codutente, codcom) VALUES (:p, 0, :k, :desart, :umart, :przven, :valven, "
                 ":desgru, :ean, :tipodoc, :qua, :ivart, :anno, :numero, :codutente, 0)"_s);
        somma_ = std::make_unique<Query>(
            db_, u"UPDATE stati01 SET qua = qua + :qua WHERE postazione = :p AND codart = :k"_s);
    }
    titolo_->bind(codeValues(code)).exec();
    if (!titolo_->next()) return;
    // A line without quantity counts as zero, yet still inserts a row if it is the title's first.
    const Currency qua = riga.quantita.value_or(Currency());
    riga_->bind(u"p"_s, postazione_).bind(u"k"_s, code.trimmed).exec();
    // Only the quantity changes here: lines of 3 and 5 copies leave 8, with the price and
    // description of the first.
    if (riga_->next()) {
        somma_->bind(u"qua"_s, qua).bind(u"p"_s, postazione_).bind(u"k"_s, code.trimmed).exec();
        return;
    }
    // Several columns hold something other than their names suggest: `valven` the pages, `desgru`
    // the format, `ean` the `fcol` text and `tipodoc` the `fdvd` text. `exce` reads them back
    // under the matching heads, so the two must change together.
    aggiungi_->bind(u"p"_s, postazione_)
        .bind(u"k"_s, code.trimmed)
        .bind(u"desart"_s, riga.descrizione)
        .bind(u"umart"_s, riga.unitam)
        .bind(u"przven"_s, riga.prezzo)
        .bind(u"valven"_s, Currency::fromWhole(titolo_->integer(u"pagine"_s)))
        .bind(u"desgru"_s, titolo_->text(u"formato"_s))
        .bind(u"ean"_s, titolo_->text(u"fcol"_s))
        .bind(u"tipodoc"_s, titolo_->text(u"fdvd"_s))
        .bind(u"qua"_s, qua)
        .bind(u"ivart"_s, riga.iva)
        .bind(u"anno"_s, riga.anno)
        .bind(u"numero"_s, riga.numero)
        .bind(u"codutente"_s, riga.codute)
        .exec();
}

EsitoResoconto exce(Database& db, const QString& postazione, const QString& file, QDate oggi)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    SheetWriter w(file, u"Foglio1"_s);
    w.text(0, 0, u"RESOCONTO STAMPE DEL  "_s + oggi.toString(u"dd/MM/yyyy"_s));
    const QStringList teste{u"CODICE"_s,   u"DESCRIZIONE"_s, u"FORMATO"_s,  u"QUANTITA"_s,        u"N.PAGINE"_s,
                            u"STAMPA"_s,   u"ALLEGATO"_s,    u"BANDELLE"_s, u"OPERTAORE STAMPA"_s};
    for (int c = 0; c < teste.size(); ++c) w.text(1, c, teste[c]);
    Query q = run(db,
                  u"SELECT codart, desart, desgru, qua, valven, ean, tipodoc, codafo FROM stati01 "
                  "WHERE postazione = :p ORDER BY codart"_s,
                  {{u"p"_s, postazione}});
    // Rows 0 and 1 hold the title and the heads, so data starts at row 2.
    for (int r = 2; q.next(); ++r) {
        w.text(r, 0, q.text(u"codart"_s));
        w.text(r, 1, q.text(u"desart"_s));
        w.text(r, 2, q.text(u"desgru"_s));
        w.number(r, 3, q.currency(u"qua"_s).toDouble());
        w.number(r, 4, q.currency(u"valven"_s).toDouble());
        w.text(r, 5, q.text(u"ean"_s));
        w.text(r, 6, q.text(u"tipodoc"_s));
        w.text(r, 7, q.text(u"codafo"_s));
    }
    EsitoResoconto e;
    // The name is set before closing and stays set on failure; callers must look at `errore` to
    // know whether the file was written.
    e.file = w.file();
    if (!w.close()) e.errore = w.error();
    return e;
}

namespace {

// Produces one kind's PDF and returns its name, or an empty text when no file remains. Failures
// are added to `esito.errori` instead of being thrown on, so the caller can go on to the next
// kind.
QString stampaTipo(AmbienteCentro& a, const RichiestaCentroStampa& r, const CorpoCentro& corpo, Riepilogo& riepilogo,
                   const std::function<QString(const QString& tipo, const QDateTime&)>& nome, EsitoCentro& esito)
{
    const std::optional<QString> primo = corpo.primo(a.db, r);
    if (!primo) return QString();
    // Read once, because it serves both the file name and the elapsed seconds.
    const QDateTime inizio = a.adesso();
    // The name is free at this point, so the removal further down targets this run's file and not
    // an earlier one.
    const QString file = nomeLibero(nome(*primo, inizio));
    a.stato(kPdfInizio);
    // The marks and the summary rows stand only with a complete file.
    QString errore;
    bool nessuno = false;
    // Device, page and transaction live inside this block, so they are destroyed, the device
    // before the transaction, by the time the file is removed below.
    try {
        Transaction tx(a.db);
        std::unique_ptr<PageDevice> device = a.pdf(file);
        Page page(*device);
        page.setScale(520, 680);
        page.setFontSize(15);
        const int prese = corpo.stampa(a.db, r, page, riepilogo);
        const PrintReport report = page.endDoc();
        if (report.ok && prese == 0) {
            // Every document the kind found waiting was sent meanwhile by
            // another workstation: no file, nothing marked.
            nessuno = true;
        } else if (report.ok) {
            // Commits only after `endDoc` has reported success; an exception from the commit
            // itself lands in the catch, and the file is removed.
            tx.commit();
            a.stato(pdfCentroCreato(file, inizio.secsTo(a.adesso())));
            return file;
        }
        errore = report.error;
    } catch (const std::exception& e) {
        // `DocumentoPreso` arrives here too, so its message becomes the error text shown to the
        // user.
        errore = QString::fromStdString(e.what());
    }
    QFile::remove(file);
    // Finding the documents already taken is no error: it sets a status line but adds nothing to
    // `errori`.
    if (nessuno) {
        a.stato(kNessunDocumento);
        return QString();
    }
    a.stato(pdfErrore(1, errore));
    esito.errori << erroreCentro(errore);
    return QString();
}

} // namespace

EsitoCentro eseguiCentroStampa(AmbienteCentro& a, const RichiestaCentroStampa& r, const CorpoCentro& fatture,
                               const CorpoCentro& ddt)
{
    EsitoCentro e;
    // Both kinds are asked before the summary is emptied, so a refusal for the notes also stops
    // the invoices. A kind that was not selected is not asked.
    for (const CorpoCentro* c : {&fatture, &ddt})
        if (c->rifiuta && ((c == &fatture && r.fatture) || (c == &ddt && r.ddt)))
            if (const std::optional<QString> no = c->rifiuta(a.db, r)) {
                e.refusal = Refusal{QString(), *no, Msg::Critical};
                return e;
            }
    Riepilogo riepilogo(a.db, a.postazione);
    // Runs outside the kinds' transactions: the old rows stay deleted even if both kinds fail.
    riepilogo.svuota();
    if (r.fatture)
        e.nomefile = stampaTipo(a, r, fatture, riepilogo, [&a](const QString& tipo, const QDateTime& t) {
            return nomePdfFattureCentro(a.cartella, a.prefisso, tipo, t);
        }, e);
    // Runs even when the invoices failed, since each kind has its own transaction.
    if (r.ddt)
        e.nomefile2 = stampaTipo(a, r, ddt, riepilogo, [&a](const QString&, const QDateTime& t) {
            return nomePdfDdtCentro(a.cartella, a.prefisso, t);
        }, e);
    // Written whatever happened above; a kind that failed contributes no rows, and with none at
    // all the sheet has just its title and heads.
    e.resoconto = exce(a.db, a.postazione, a.resoconto, a.adesso().date());
    return e;
}

} // namespace Printing
