#pragma once
// A shop's day in the cash account, made through the program's own logic on
// the demo's types and chart: invoices typed in the editor's logic,
// registrations saved as the journal's entry window saves them ("Salda"
// handing what the ledger hands), and read back from the outputs that count
// the drawer: the day's cash journal print and the cash account's rows. For
// the tests of the cash closing; they link the accounting, documents and app
// logic.

#include "accounting/cashclosing.h"
#include "accounting/duedateledger.h"
#include "accounting/journal.h"
#include "accounting/journalprint.h"
#include "common/counters.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/fattura.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "session/settings.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace CashDay {

using Accounting::CashClosing::Account;

// An entry line of company 1 saved as a new registration of `day`: `dare`
// and `avere` are "g/c/s" (empty: that side left blank); `numpa` typed with
// `annopa`, or an instalment handed as "Salda" hands it. The refusal (or
// question) when there is one.
inline std::optional<Refusal> save(Database& on, QDate day, const char* importo, const QString& dare,
                                   const QString& avere, const QString& tipmov, const QString& numpa = {},
                                   qint16 annopa = 0, const Accounting::Journal::HandedInstalment& handed = {})
{
    using namespace Qt::StringLiterals;
    QVariantMap typed{{u"nriga"_s, u"1"_s}, {u"importo"_s, QString::fromLatin1(importo)}, {u"causale"_s, u"12"_s}};
    for (const auto& [side, account] : {std::pair{u"d"_s, dare}, std::pair{u"a"_s, avere}}) {
        const QStringList gcs = account.split(u'/');
        if (gcs.size() != 3) continue;
        typed.insert({{u"gruppo"_s + side, gcs[0]}, {u"conto"_s + side, gcs[1]}, {u"sottoco"_s + side, gcs[2]}});
    }
    if (!numpa.isEmpty()) typed.insert({{u"numpa"_s, numpa}, {u"annopa"_s, QString::number(annopa)}});
    Accounting::Journal::Registration reg{1, day, 0};
    return Accounting::Journal::cpnota(on, reg, true, Accounting::Journal::Entry{typed, tipmov, handed}, day);
}

// "Salda" on instalment `nrata` of document `numpa`: what the ledger hands
// the entry window (the settings' cash in debit, the customer in credit),
// saved as the entry window saves it.
inline std::optional<Refusal> salda(Database& on, const CompanySettings& conti, QDate day, const QString& numpa,
                                    int nrata)
{
    using namespace Qt::StringLiterals;
    // The instalment as the ledger's grid lists it: its code and identity.
    Query listed = run(on, u"SELECT codscadenza, id FROM scadenze WHERE codutente = 1 AND tipmov = 'C' "
                           "AND RTRIM(numpa) = :p AND nrata = :n"_s,
                       {{u"p"_s, numpa}, {u"n"_s, nrata}});
    const bool found = listed.next();
    const Documents::Instalment shown{found ? qint32(listed.integer(u"codscadenza"_s)) : 0, qint16(nrata),
                                      found ? listed.integer(u"id"_s) : 0};
    const auto rata = Accounting::Receivables::rataDaSaldare(on, 1, shown);
    if (!rata || rata->saldata) qFatal("nothing to collect on %s/%d", qPrintable(numpa), nrata);
    const Accounting::Journal::Opening o = Accounting::Receivables::incasso(rata->riga, conti, day);
    const auto side = [](const Accounting::Journal::Opening::Side& s) {
        return u"%1/%2/%3"_s.arg(s.gruppo).arg(s.conto).arg(s.sottoco);
    };
    const QByteArray importo = o.importo.format(u"0.00").toLatin1();
    const QString mark = scalar(on, u"SELECT clifo FROM pconti WHERE codutente = 1 AND gruppo = :g AND conto = :c "
                                    "AND sottoco = :s AND stato = 'S'"_s,
                                {{u"g"_s, o.dare->gruppo}, {u"c"_s, o.dare->conto}, {u"s"_s, o.dare->sottoco}})
                             .toString();
    return save(on, day, importo.constData(), side(*o.dare), side(*o.avere), mark, o.numpa.trimmed(), o.annopa,
                {o.instalment, o.numpa.trimmed(), o.annopa});
}

// One row of a registration as the entry window saves it one side at a
// time: "D" or "A", the account "g/c/s", the amount, and the document the
// row settles (a credit row naming its Nr.Partita; "" none).
struct Row {
    const char* side;
    const char* account;
    const char* importo;
    QString numpa = {};
};
// A registration of company 1 on `day` of several rows, each saved on its
// own (the first taking the number); the document links are of `annopa`.
inline void registration(Database& on, QDate day, const QList<Row>& rows, qint16 annopa)
{
    using namespace Qt::StringLiterals;
    Accounting::Journal::Registration reg{1, day, 0};
    int nriga = 0;
    for (const Row& r : rows) {
        const QString side = QString::fromLatin1(r.side) == u"D" ? u"d"_s : u"a"_s;
        const QStringList gcs = QString::fromLatin1(r.account).split(u'/');
        QVariantMap typed{{u"nriga"_s, QString::number(++nriga)},
                          {u"importo"_s, QString::fromLatin1(r.importo)},
                          {u"causale"_s, u"12"_s},
                          {u"gruppo"_s + side, gcs.value(0)},
                          {u"conto"_s + side, gcs.value(1)},
                          {u"sottoco"_s + side, gcs.value(2)}};
        if (!r.numpa.isEmpty()) typed.insert({{u"numpa"_s, r.numpa}, {u"annopa"_s, QString::number(annopa)}});
        const std::optional<Refusal> refused = Accounting::Journal::cpnota(
            on, reg, reg.number == 0, Accounting::Journal::Entry{typed, u"E"_s, {}}, day);
        if (refused) qFatal("row %d refused: %s %s", nriga, qPrintable(refused->column), qPrintable(refused->message));
    }
}

// A document typed in the invoice editor's logic (`tipo` "FATTIMM" an
// immediate invoice, "NCREDCLI" a credit note, quantities typed negative),
// printed, on payment terms `terms`, numbered on the type's counter: each
// line a title and its copies, at the customer's price and discount, at the
// title's VAT code unless one is given. Its number.
struct Line {
    const char* code;
    const char* quantity;
    const char* iva = "";
};
inline qint32 invoice(Database& on, QDate day, qint32 customer, qint32 terms, const QList<Line>& lines,
                      const QString& tipo = QStringLiteral("FATTIMM"))
{
    using namespace Qt::StringLiterals;
    const FixedClock clock(day);
    const Documents::Fatture::TipoFattura t = Documents::Fatture::leggiTipo(on, tipo);
    Documents::Fatture::Testata h;
    const qint16 year = qint16(day.year());
    const std::optional<qint32> last = NumberCounters::documents(on).last(CounterKey{1, t.numeratore, year});
    h.rif = Documents::Fatture::RifFattura{1, year, last.value_or(0) + 1, t.numeratore};
    h.cod_tipo_doc = tipo;
    h.dataor = day;
    h.cliente = customer;
    h.dsccliente = scalar(on, u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, customer}}).toString();
    h.codpagamento = terms;
    // The customer's discount, as the editor's customer box hands it to the line.
    const double sconto = Documents::Fatture::anagr(on, h.cliente, 0, 0, 0).sconto;
    for (const Line& l : lines) {
        Documents::Fatture::Riga r;
        r.cod_articolo = r.cod_ean = QString::fromLatin1(l.code);
        const Documents::Fatture::Predefiniti p =
            Documents::Fatture::dear(on, 1, h.cliente, r.cod_articolo, QString(), QString(), sconto);
        r.descrizione = p.descrizione;
        r.prezzo = p.prezzo;
        r.sconto = p.sconto;
        r.iva = *l.iva ? QString::fromLatin1(l.iva) : p.iva;
        r.unitam = p.unitam;
        r.quantita = QString::fromLatin1(l.quantity);
        r.stato = u"V"_s;
        const auto e = Documents::Fatture::salvaRiga(on, clock, h, t, r, QString());
        if (e.refusal) qFatal("invoice line refused: %s", qPrintable(e.refusal->message));
    }
    return h.rif.numero;
}

// "Saldo Cassa Finale" of the day's cash journal print, as recorded.
inline Currency printedBalance(Database& on, QDate day, const Account& cassa)
{
    using namespace Qt::StringLiterals;
    RecordingDevice rec;
    Page page(rec);
    Accounting::JournalPrint::stampaCassa(page, {day, u"DEMO"_s, day},
                                          Accounting::JournalPrint::righeCassa(on, 1, day, cassa).righe, {});
    page.endDoc();
    const QString text = rec.text();
    const qsizetype at = text.indexOf(u"Saldo Cassa Finale = "_s);
    if (at < 0) qFatal("no balance printed");
    return *Currency::parse(text.mid(at + 21, 14).trimmed());
}

// What the rows of days `from` to `to` moved on the cash account: debits
// less credits, of every kind of row.
inline Currency cashMoved(Database& on, QDate from, QDate to, const Account& cassa)
{
    using namespace Qt::StringLiterals;
    return currencyFromVariant(scalar(on,
                                      u"SELECT SUM(COALESCE(importod, 0) - COALESCE(importoa, 0)) FROM pnota "
                                      "WHERE codutente = 1 AND datare >= :f AND datare <= :t AND gruppo = :g "
                                      "AND conto = :c AND sottoco = :s"_s,
                                      {{u"f"_s, from}, {u"t"_s, to}, {u"g"_s, cassa.gruppo}, {u"c"_s, cassa.conto},
                                       {u"s"_s, cassa.sottoco}}));
}

} // namespace CashDay
