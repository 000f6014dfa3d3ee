#pragma once
// The journal's three prints, drawn on a Page: one registration (`prt08`,
// "PRIMA NOTA NON IVA", 520 x 680), the journal of a selection (`prt09`,
// 450 x 650) and the day's cash journal (`prt09a`, 450 x 650). The rows are
// read here once and handed to the layouts, so a print job owns its lines
// and two workstations printing at the same time never mix them.
//
// Dates and amounts print in the Italian forms (dd/mm/yyyy, 1.234,50)
// whatever the machine's locale.

#include "accounting/cashclosing.h"
#include "accounting/journal.h"
#include "core/currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class Database;
class Page;

namespace Accounting::JournalPrint {

// An amount as the prints set it in its column: `campo_importo_stampa`, the
// text right-aligned in 11 characters (widened, never cut, when longer),
// and the shift of its x by the length of the whole part (taken downwards,
// minus sign counted): 2, 2, 0, -3, -4, -5, -4, then 0 from 7 characters on.
struct AmountCell {
    QString campo_importo_stampa;
    int offset = 0;
};
AmountCell amountCell(Currency amount);
// The column shift alone, by the characters of the whole part.
int columnOffset(int wholeCharacters);

// "Nr.pagine": the rows / 30, to the nearest whole number (a half to the
// even one), plus 1.
int estimatedPages(int rows);

// One printed line.
struct Riga {
    QDate datare;
    qint32 codpnota = 0;
    qint16 nriga = 0;
    QString numdocumento;
    QDate datadocumento;
    qint16 causale = 0;       // 0: none
    qint16 gruppo = 0, conto = 0;
    qint32 sottoco = 0;
    QString descrizione;
    QString note;
    Currency importod, importoa;
};

// The posting causes' descriptions by code.
using Causali = QHash<qint16, QString>;
Causali causali(Database& db);
// The description printed for a cause: blank when it is empty or unknown.
QString descrizioneCausale(const Causali& causes, qint16 causale);

// `prt08`: the registration's manual rows (not the VAT register's), by row.
QList<Riga> righeRegistrazione(Database& db, const Accounting::Journal::Registration& reg);
// `prt09`: the selection's rows as the journal list shows them.
QList<Riga> righeSelezione(Database& db, qint16 company, const Accounting::Journal::Selection& sel);

// `prt09a`: the day's lines, one per registration of the day (its first
// row) with what it put into the company's cash account `cassa` as debit
// and took out of it as credit (nothing when it did not touch the cash),
// then each customer instalment of a document of the day (number 1, account
// 10/10/customer, the customer's name, cause 1, or 51 for a delivery note),
// without amounts. Once the day's closing is registered, its float entry's
// line shows the float the closing stored (`cassab.fondoi`) as debit: the
// balance is then the closing's CASSA CONTANTI less its deposit, whatever
// is posted afterwards; before, the CASSA CONTANTI of the journal alone.
// The cash is read as the closing reads it
// (`Accounting::CashClosing::movements`).
// `registrazioni` is how many lines are registrations.
struct Cassa {
    QList<Riga> righe;
    int registrazioni = 0;
};
Cassa righeCassa(Database& db, qint16 company, QDate day, const Accounting::CashClosing::Account& cassa);

struct TestataRegistrazione {
    QDate oggi;
    QString societa;
    qint32 numero = 0;
    QDate data;
};
void stampaRegistrazione(Page& page, const TestataRegistrazione& t, const QList<Riga>& rows, const Causali& causes);

struct TestataSelezione {
    QDate oggi;
    QString societa;
    QDate dal, al;
};
void stampaSelezione(Page& page, const TestataSelezione& t, const QList<Riga>& rows, const Causali& causes);

struct TestataCassa {
    QDate oggi;
    QString societa;
    QDate giorno;
};
void stampaCassa(Page& page, const TestataCassa& t, const QList<Riga>& rows, const Causali& causes);

// The account key as the selection print shows it: "12.30.000001".
QString contoStampa(qint16 gruppo, qint16 conto, qint32 sottoco);

} // namespace Accounting::JournalPrint
