/*
 * Turns the workstation's rows of `stati01` into a workbook with a control break: the rows come
 * sorted by title and customer, quantities and values add up until the key changes, and each
 * finished subtotal joins a list in memory. The two closing lambdas share their sums with the
 * reading loop, and the customer must close before its title. The file is opened only after the
 * whole list is built and counted, so a failed query or too long a result leaves it alone.
 */
#include "reports/fil05sheet.h"

#include "common/titlecode.h"
#include "core/currency.h"
#include "db/query.h"
#include "sheet/sheetwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace Reports::VenditeTitolo {

namespace {

// One sheet row below the headings.
struct Riga {
    enum Tipo { Cliente, Titolo } tipo;
    QString codice, descrizione, autore, facolta, cliente;
    Currency qua, prezzo, sconto, valore;
};

// "Solo editoria" writes a title's row only when characters 5 to 10 of its
// code are not all blanks.
bool rigaTitolo(const QString& padded, bool soloEditoria)
{
    // Only the title's own row depends on this test; its customer rows and its share of the final
    // totals are kept either way.
    return !soloEditoria || !padded.mid(4, 6).trimmed().isEmpty();
}

} // namespace

EsitoFoglio exce(Database& db, const QString& postazione, const QString& file, const QString& data1,
                 const QString& data2, bool soloEditoria, const ApriFoglio& apri)
{
    EsitoFoglio e;
    e.file = SheetWriter::xlsxName(file);
    // Prepared once and bound again for each title that closes, so the condition's placeholders
    // and `codeValues` must keep matching.
    Query titolo(db, u"SELECT autore, facolta FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    Query q = run(db,
                  u"SELECT codart, desart, cliente, dsccliente, qua, valven, przven, ricarica FROM stati01 "
                  "WHERE postazione = :p ORDER BY codart, cliente"_s,
                  {{u"p"_s, postazione}});

    QList<Riga> righe;
    bool primo = true;
    QString chiave, codice, descrizione, nome;
    qint64 cliente = 0;
    Currency prezzo, sconto, cq, cv, tq, tv, fq, fv;
    // Ends a customer of the current title. Two rows of 2 and 3 copies worth 20 and 30 become one
    // row of 5 and 50, while price and discount are those of the last row read, not sums. The
    // final totals grow here and not in `chiudiTitolo`, so they also cover titles whose row is
    // left out.
    const auto chiudiCliente = [&] {
        righe.append(Riga{Riga::Cliente, {}, {}, {}, {}, nome, cq, prezzo, sconto, cv});
        fq += cq;
        fv += cv;
        cq = cv = Currency();
    };
    // Ends a title, with the code and description of its last row. The sums are cleared even when
    // the row is not written, or they would spill into the next title. A code not found in
    // `articoli` keeps author and faculty as empty texts.
    const auto chiudiTitolo = [&] {
        const TitleCode t = TitleCode::of(codice);
        if (rigaTitolo(t.padded(), soloEditoria)) {
            Riga r{Riga::Titolo, t.padded(), descrizione, u""_s, u""_s, {}, tq, {}, {}, tv};
            titolo.bind(codeValues(t)).exec();
            if (titolo.next()) {
                r.autore = titolo.text(u"autore"_s);
                r.facolta = titolo.text(u"facolta"_s);
            }
            righe.append(r);
        }
        tq = tv = Currency();
    };
    while (q.next()) {
        const QString code = TitleCode::of(q.text(u"codart"_s)).trimmed;
        // Titles are grouped on the first 12 characters of the padded code; codes that differ only
        // beyond them share one title row.
        const QString key = TitleCode::of(code).padded().left(12);
        // A row with no customer counts under the one before it.
        const bool senzaCliente = q.isNull(u"cliente"_s);
        const qint64 c = senzaCliente ? cliente : q.integer(u"cliente"_s);
        // Both closings must come before the assignments below, since they read the previous row's
        // code, name and price. For the rows A/1, A/2, B/2, customer 1 closes at the second row,
        // then customer 2 and title A at the third: a new title closes the customer even when its
        // number is the same.
        if (!primo && (key != chiave || c != cliente)) chiudiCliente();
        if (!primo && key != chiave) chiudiTitolo();
        primo = false;
        chiave = key;
        codice = code;
        descrizione = q.text(u"desart"_s);
        prezzo = q.currency(u"przven"_s);
        sconto = q.currency(u"ricarica"_s);
        if (!senzaCliente) {
            cliente = c;
            nome = q.text(u"dsccliente"_s).left(45).leftJustified(45, u' ');
        }
        cq += q.currency(u"qua"_s);
        cv += q.currency(u"valven"_s);
        tq += q.currency(u"qua"_s);
        tv += q.currency(u"valven"_s);
    }
    // No later row closes the last group, so it is closed here; with no rows at all the sheet has
    // just headings and zero totals.
    if (!primo) {
        chiudiCliente();
        chiudiTitolo();
    }
    // Heading, column titles, the rows and the final totals.
    e.righe = 2 + righe.size() + 1;
    // Two heading lines and the totals line are counted too, so at most 1,048,573 customer and
    // title rows pass.
    if (e.righe > kRigheFoglio) {
        e.errore = kTroppeRighe;
        e.righe = 0;
        return e;
    }

    QDir().mkpath(QFileInfo(e.file).absolutePath());
    SheetWriter w(e.file, u"Foglio1"_s);
    w.text(0, 0, u"STATISTICHE VENDITE DAL  "_s + data1 + u" AL  "_s + data2);
    const QStringList teste{u"CODICE"_s,   u"DESCRIZIONE"_s, u"AUTORE"_s,      u"FACOLTA"_s,
                            u"ADOTTATO"_s, u"QUANTITA"_s,    u"PREZZO_CO"_s,   u"SCONTO"_s,
                            u"VEN_CLIENTE"_s, u"DESCRIZIONE CLIENTE"_s, u"TOT_VEND_ART"_s};
    for (int c = 0; c < teste.size(); ++c) w.text(1, c, teste[c]);
    int r = 2;
    // Column 5 holds the quantities of both kinds of row, but values stay apart: column 8 for a
    // customer, column 10 for a title and the final total.
    for (const Riga& x : std::as_const(righe)) {
        if (x.tipo == Riga::Cliente) {
            w.number(r, 5, x.qua.toDouble());
            w.number(r, 6, x.prezzo.toDouble());
            w.number(r, 7, x.sconto.toDouble());
            w.number(r, 8, x.valore.toDouble());
            w.text(r, 9, x.cliente);
        } else {
            w.text(r, 0, x.codice);
            w.text(r, 1, x.descrizione);
            w.text(r, 2, x.autore);
            w.text(r, 3, x.facolta);
            w.text(r, 4, u""_s);
            w.number(r, 5, x.qua.toDouble());
            w.number(r, 10, x.valore.toDouble());
        }
        ++r;
    }
    w.text(r, 1, u"TOTALI FINALI ------>"_s);
    w.number(r, 5, fq.toDouble());
    w.number(r, 10, fv.toDouble());
    // A failed save reports no rows and returns before `apri`, so the user is not shown an
    // incomplete file.
    if (!w.close()) {
        e.errore = kFileNonScritto + e.file + u": "_s + w.error();
        e.righe = 0;
        return e;
    }
    if (apri) apri(e.file);
    return e;
}

} // namespace Reports::VenditeTitolo
