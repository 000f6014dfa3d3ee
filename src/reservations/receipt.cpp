/*
 * Draws the reservation receipt in two layouts that share one body. `stampa` and `stampa2` each
 * set the page scale, draw their own heading and call `body`, which takes positions, sizes and
 * wording from a `BodyLayout`. All coordinates are in units of that scale, so it has to be set
 * first. With a stored row, `body` continues from where the heading's printing left the page, so
 * the heading must be drawn before it.
 */
#include "reservations/receipt.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Reservations {

namespace {

const QString kEuro = u" €"_s;

QString money(Currency c)
{
    return c.format(u"###,##0.00");
}

QString numberLine(const ReceiptHeading& h)
{
    return u" Prenotazione Nr.  "_s + u" "_s + QString::number(h.num_documento) + u"  Del  "_s + h.dataprew;
}

// What differs between the two bodies.
struct BodyLayout {
    double conditionsSize;
    bool conditionsBold;
    double conditionsX;
    QList<double> conditionSteps;   // each line below the one before (the first below the heading)
    // `body` reads `conditionSteps` by the index of these lines, so a line added here needs its
    // step too.
    QStringList conditions;
    double titleSize;
    double captionX, valueX;
    double titleStep;               // also the totals' step
    double footnoteGap;
};

const BodyLayout& a4Body()
{
    // The values go by position, in the order of the struct's fields: the last five are title size
    // 14, captions at 10, values at 120, step 30 and footnote gap 20. Moving a field means moving
    // its value in both layouts.
    static const BodyLayout l{
        14, true, 10, {20, 20, 10, 10, 10},
        {u"Il libro prenotato rimarrà disponibile in libreria per 10 giorni a partire dall'invio dell'email"_s,
         u"di avviso dell'arrivo del testo in libreria."_s,
         u"Al momento del ritiro del testo prenotato, non è necessario rispettare la fila in atto,"_s,
         u"ma recandosi al banco con questa ricevuta in vista, avrete la priorità di servizio "_s,
         u"La restituzione dell'acconto avviene esclusivamente presentando la ricevuta."_s},
        14, 10, 120, 30, 20};
    return l;
}

const BodyLayout& sprintBody()
{
    static const BodyLayout l{
        8, false, 1, {10, 10, 10, 10, 10, 10, 10, 10},
        {u"Il libro prenotato rimarra' disponibile in libreria  "_s, u"per 10 giorni a partire dall'invio dell'email"_s,
         u"di avviso dell'arrivo del testo in libreria. "_s, u"Al momento del ritiro del testo prenotato, non è "_s,
         u"necessario rispettare la fila in atto,ma recandosi al banco "_s,
         u"con questa ricevuta in vista, avrete la priorità di servizio."_s,
         u"La restituzione dell'acconto avviene esclusivamente"_s, u"presentando la ricevuta."_s},
        8, 1, 40, 10, 10};
    return l;
}

// The value gets a position of its own, so the values line up whatever the length of their
// captions.
void pair(Page& p, const BodyLayout& l, double y, const QString& caption, const QString& value)
{
    p.moveTo(l.captionX, y);
    p.print(caption);
    p.moveTo(l.valueX, y);
    p.print(value);
}

// The conditions and the title (only with the stored row), the totals, the
// notes and the footnote. `y` is the line the totals follow when there is no row.
void body(Page& p, const BodyLayout& l, const std::optional<QVariantMap>& row, double noRowY)
{
    // Everything below is placed relative to this start. In the A4 layout the conditions take 70
    // units, the gap 30, the title's steps 180, the totals 120 and the footnote 20, so the
    // footnote stands 420 below it; in the Sprint layout it stands 220 below.
    double y = wholeUnits(p.currentY());
    if (row) {
        p.setFontSize(l.conditionsSize);
        p.setBold(l.conditionsBold);
        for (int i = 0; i < l.conditions.size(); ++i) {
            y += l.conditionSteps.at(i);
            p.moveTo(l.conditionsX, y);
            p.print(l.conditions.at(i));
        }
        p.setFontSize(l.titleSize);
        p.setBold(false);
        // The gap before the title is the same in both layouts; the first entry uses it in place
        // of `titleStep`.
        y += 30;
        const QList<std::pair<QString, QString>> title{
            {u"Codice testo:"_s, row->value(u"articoli"_s).toString()},
            {u"Titolo      :"_s, row->value(u"descrizione"_s).toString()},
            {u"Autore..............:"_s, row->value(u"autorev"_s).toString()},
            {u"Editore.............:"_s, row->value(u"editorev"_s).toString()},
            {u"Nr.copie............:"_s, QString::number(row->value(u"quantita"_s).toLongLong())},
            {u"Prezzo copertina....:"_s, money(currencyFromVariant(row->value(u"prezzo"_s))) + u" €  (*)"_s},
            {u"Prezzo scontato...:"_s, money(currencyFromVariant(row->value(u"przsco"_s))) + kEuro}};
        for (int i = 0; i < title.size(); ++i) {
            if (i > 0) y += l.titleStep;
            pair(p, l, y, title.at(i).first, title.at(i).second);
        }
    } else {
        // The position the heading left is dropped here. The first total comes one `titleStep`
        // lower: in the A4 layout at `top` + 5 + 30, just below the customer boxes that end at
        // `top` + 30.
        y = noRowY;
    }

    // Without a row the amounts aren't worked out, and the captions below print with empty values.
    const ReceiptAmounts a = row ? receiptAmounts(*row) : ReceiptAmounts{};
    p.setFontSize(10);
    p.setBold(true);
    const QList<std::pair<QString, QString>> totals{
        {u"Totale Importo...:"_s, row ? money(a.totale) + u" € "_s : QString()},
        {u"Acconto..........:"_s, row ? money(a.acconto) + u" € "_s : QString()},
        {u"Totale da saldare:"_s, row ? money(a.saldo) + kEuro : QString()},
        {u"Note............:"_s, row ? row->value(u"settorev"_s).toString() : QString()}};
    for (const auto& [caption, value] : totals) {
        y += l.titleStep;
        pair(p, l, y, caption, value);
    }
    y += l.footnoteGap;
    p.moveTo(l.captionX, y);
    p.print(u"(*) Il prezzo indicato può subire modifiche"_s);
}

} // namespace

CompanyBlock companyBlock(Database& db, qint16 codutente)
{
    CompanyBlock c;
    Query q = run(db, u"SELECT indirizzo, cap, località, tel1, email, sito FROM utenti WHERE codutente = :u"_s,
                  {{u"u"_s, codutente}});
    // An unknown company gives an empty block, and the headings then print their labels alone.
    if (!q.next()) return c;
    c.indirizzo = q.text(u"indirizzo"_s);
    c.cap = q.text(u"cap"_s);
    c.localita = q.text(u"località"_s);
    c.tel1 = q.text(u"tel1"_s);
    c.email = q.text(u"email"_s);
    c.sito = q.text(u"sito"_s);
    return c;
}

ReceiptAmounts receiptAmounts(const QVariantMap& row)
{
    ReceiptAmounts a;
    // Three copies at 9.50 with a deposit of 10.00 give a total of 28.50 and a balance of 18.50.
    a.totale = importoRiga(currencyFromVariant(row.value(u"przsco"_s)), row.value(u"quantita"_s).toLongLong(), 0);
    a.acconto = currencyFromVariant(row.value(u"acconto"_s));
    a.saldo = a.totale - a.acconto;
    return a;
}

void stampa(Page& p, const ReceiptHeading& h, const std::optional<QVariantMap>& row)
{
    p.setScale(450, 650);
    // testap: date and time, the number, the company, the customer.
    p.setPenWidth(3);
    p.setFontSize(10);
    p.setBold(false);
    p.moveTo(10, 20);
    p.box(10, 25, 70, 70);
    p.moveTo(15, 30);
    p.print(h.adesso.date().toString(u"dd/MM/yyyy"_s));
    p.moveTo(15, 50);
    p.print(h.adesso.time().toString(u"hh:mm"_s) + u" 1"_s);
    // Set only after date and time are printed; the rest of the page, body included, keeps this
    // font.
    p.setFontName(u"courier new"_s);
    p.box(70, 25, 280, 70);
    p.setFontSize(14);
    p.setBold(true);
    p.moveTo(72, 40);
    p.print(numberLine(h));
    p.box(280, 25, 430, 70);
    p.setFontSize(10);
    p.moveTo(285, 30);
    p.printLine(fixedText(h.des_utente, 25));
    p.moveTo(285, 40);
    p.printLine(h.company.indirizzo);
    p.moveTo(285, 50);
    p.printLine(h.company.cap + u"  "_s + h.company.localita);
    p.moveTo(285, 60);
    p.printLine(u"Tel. "_s + h.company.tel1 + u" "_s + h.company.email);
    // The customer boxes hang from the end of the company's lines and not from a fixed height, so
    // they move down with them.
    const int top = wholeUnits(p.currentY());
    p.box(10, top + 5, 280, top + 30);
    p.moveTo(15, top + 10);
    p.printLine(u"Cliente      : "_s + h.descliw);
    p.moveTo(15, top + 20);
    p.printLine(u" Tel. "_s);
    p.box(280, top + 5, 430, top + 30);
    p.moveTo(285, top + 10);
    p.printLine(u"  "_s);
    // Takes back the heading's bold type and thick pen before the body.
    p.setBold(false);
    p.setPenWidth(1);
    body(p, a4Body(), row, top + 5);
}

void stampa2(Page& p, const ReceiptHeading& h, const std::optional<QVariantMap>& row)
{
    p.setScale(kSprintWidth, kSprintHeight);
    p.setFontName(u"MS Sans Serif"_s);
    // testap2: the logo stands for the company name.
    if (!h.logo.isEmpty() && QFileInfo::exists(h.logo)) p.drawPicture(h.logo, 10, 2, 60, 50);
    // The address starts at 70 with or without a logo, so a missing picture leaves a blank space
    // and moves nothing.
    p.setFontSize(8);
    p.setBold(false);
    const QStringList address{h.company.indirizzo, h.company.cap + u"  "_s + h.company.localita,
                              u"Tel. "_s + h.company.tel1, u"Email : "_s + h.company.email,
                              u"Sito : "_s + h.company.sito};
    // Five lines at 70, 80, 90, 100 and 110, which end above the reservation number at 125; a
    // sixth would stand at 120 and crowd it.
    for (int i = 0; i < address.size(); ++i) {
        p.moveTo(10, 70 + 10 * i);
        p.printLine(address.at(i));
    }
    p.setBold(true);
    p.moveTo(10, 125);
    p.print(numberLine(h));
    p.moveTo(10, 135);
    p.printLine(u"Cliente      : "_s + h.descliw);
    p.moveTo(15, 150);
    p.printLine(u" Tel. "_s);
    p.setBold(false);
    // The 135 counts only without a row; otherwise the body goes on from the line printed last.
    body(p, sprintBody(), row, 135);
}

} // namespace Reservations
