/*
 * Lays out the title card and holds the database steps around it. datiSocieta fills the footer and
 * mailbox fields of the card from the company's row; disegnaScheda then draws from the card alone,
 * without the database, and segnaTitolo records the title's tipart in a transaction of its own.
 * righeTitolo, righeAbstract and rigaPagine only build text, and the drawing places what they
 * return. Positions are in the units that setScale fixes at the start of the drawing.
 */
#include "titles/titlecard.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "print/page.h"

#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

const QColor kNero(0, 0, 0);
const QColor kRosso(255, 0, 0);
const QColor kGrigioScuro(64, 64, 64);
const QColor kBlu(0, 0, 192);
const QColor kGrigio(127, 127, 127);

// The row loops stop against this value, while the rule itself is drawn with a literal 645: change
// both together.
constexpr double kRigaPiede = 645;   // the footer's rule

// Sets size, weight and colour on each call, so no text inherits them from the one before.
void testo(Page& page, double x, double y, double size, bool bold, const QColor& colour, const QString& text)
{
    page.setFontSize(size);
    page.setBold(bold);
    page.setColor(colour);
    page.moveTo(x, y);
    page.print(text);
}

} // namespace

// The filling to 100 lets a short title find its blank there: "Diritto privato" splits at index
// 39, the first part trims back to the whole title and the second is empty. A 45-character title
// whose last blank comes before the 40th also stays on one line.
std::pair<QString, QString> righeTitolo(const QString& titolo)
{
    const QString padded = fixedText(titolo, 100);
    // Positions counted from 1: the first blank at 40 .. 100.
    qsizetype split = padded.indexOf(u' ', 39);
    if (split < 0) split = 39;   // no blank at all: after the 40th character
    const QString first = rightTrimmed(padded.left(split + 1));
    const QString second = rightTrimmed(padded.mid(split + 1));
    return {first, second};
}

QStringList righeAbstract(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size() && lines.size() < 30; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            // CR LF is one line end, so its LF is skipped; otherwise each pair would add an empty
            // line.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            // What passes 125 characters is dropped, not carried to the next line. Empty lines are
            // kept and count towards the 30.
            lines.append(current.left(125));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last line may lack a line end; a text that closes with one gets no extra empty line.
    if (lines.size() < 30 && !current.isEmpty()) lines.append(current.left(125));
    return lines;
}

QString rigaPagine(const QString& pagine, const QString& datacre, const QString& prezzo, QDate today)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const std::optional<QDate> created = typedDate(datacre, today);
    const int year = created && created->isValid() ? created->year() : today.year();
    // The boxes hold figures the Italian way ("1.250", "24,5").
    const auto figure = [](const QString& box) {
        // A figure that cannot be read prints as 0 rather than stopping the card.
        const std::optional<Currency> v = typedAmount(box.trimmed());
        return v ? v->toDouble() : 0.0;
    };
    const double price = figure(prezzo);
    // The cast drops decimals from the pages; the price is given two, so "24,5" prints as 24,50.
    return u"pagg.  "_s + it.toString(qlonglong(figure(pagine))) + u" - "_s + QString::number(year)
        + u" -  €  "_s + it.toString(price, 'f', 2);
}

void disegnaScheda(Page& page, const SchedaTitolo& card, QDate today)
{
    page.setScale(520, 680);
    page.setCopies(1);
    // Drawn before the cover, which lies over it and leaves a 5-unit shadow: the picture ends at
    // 20 + 135 = 155 and 90 + 210 = 300, the box at 160 and 305.
    page.fillBox(25, 95, 160, 305, kGrigio);
    if (!card.logo.isEmpty() && QFileInfo::exists(card.logo)) page.drawPicture(card.logo, 40, 10, 100, 50);
    if (!card.copertina.isEmpty() && QFileInfo::exists(card.copertina))
        page.drawPicture(card.copertina, 20, 90, 135, 210);
    testo(page, 170, 40, 20, true, kNero, u"EDIZIONI MORVELLA"_s);
    page.line(20, 65, 500, 65, kNero);

    const auto [first, second] = righeTitolo(card.titolo);
    testo(page, 170, 90, 14, true, kRosso, first);
    if (!second.isEmpty()) testo(page, 170, 105, 14, true, kRosso, second);
    // A second title line pushes the data below it down by the same 15 units that part the two
    // title lines.
    const double h = second.isEmpty() ? 0 : 15;
    testo(page, 170, 170 + h, 11, true, kGrigioScuro, card.autore);
    testo(page, 170, 200 + h, 11, true, kGrigioScuro, (card.rivista ? u"ISSN  "_s : u"ISBN  "_s) + card.codice);
    testo(page, 170, 212 + h, 11, true, kGrigioScuro, rigaPagine(card.pagine, card.datacre, card.prezzo, today));
    QString formato = u"f.to  "_s + card.formato;
    if (card.cd) formato += u",  allegato  "_s + u" CD "_s;
    if (card.dvd) formato += u",  allegato  "_s + u" DVD "_s;
    testo(page, 170, 224 + h, 11, true, kGrigioScuro, formato);
    if (!card.collana.isEmpty()) testo(page, 170, 239 + h, 11, true, kGrigioScuro, u"Collana  <<"_s + card.collana + u">>"_s);

    // The height the abstract hangs from; its first line falls 8 units lower.
    double a = 300;
    if (!card.adozioni.isEmpty()) {
        testo(page, 20, 310, 11, true, kBlu, u"ADOZIONI"_s);
        testo(page, 20, 335, 11, true, kBlu, u"Docente"_s);
        testo(page, 170, 335, 11, true, kBlu, u"Insegnamento"_s);
        testo(page, 390, 335, 11, true, kBlu, u"Università"_s);
        for (qsizetype n = 1; n <= card.adozioni.size(); ++n) {
            const double y = 335 + 12 * double(n);
            // The last row that fits is the 24th, at 335 + 288 = 623.
            if (y + 12 > kRigaPiede) break;
            const AdozioneScheda& row = card.adozioni.at(n - 1);
            testo(page, 20, y, 11, true, kBlu, row.docente.left(40));
            testo(page, 170, y, 11, true, kBlu, row.insegna.left(40));
            testo(page, 390, y, 11, true, kBlu, row.universita.left(40));
        }
        // Three adoptions end at 371 and put the abstract's first line at 389. With 24, that line
        // would fall at 641 and cross the rule, so no abstract prints.
        a = 345 + 12 * double(card.adozioni.size());
    }
    const QStringList lines = righeAbstract(card.abstract);
    for (qsizetype k = 1; k <= lines.size(); ++k) {
        const double y = a + 8 * double(k);
        if (y + 8 > kRigaPiede) break;
        testo(page, 20, y, 9, true, kGrigioScuro, lines.at(k - 1));
    }

    page.line(50, 645, 500, 645, kGrigioScuro);
    testo(page, 50, 650, 8, false, kGrigioScuro,
          u"EDIZIONI MORVELLA - "_s + card.indirizzo + u" - Per info visitare il sito:"_s);
    testo(page, 325, 650, 8, false, kBlu, card.sito);
    testo(page, 50, 660, 8, false, kGrigioScuro, u"Per ordinare il testo invia una e-mail all'indirizzo: "_s);
    testo(page, 202, 660, 8, false, kBlu, card.email);
}

void datiSocieta(Database& db, qint16 cod_utente, SchedaTitolo& card)
{
    // The reads below go by position, so the column order must stay in step with t(0) to t(7).
    Query q = run(db, u"SELECT indirizzo, cap, località, pr, sito, email, postared, postacat FROM utenti "
                      "WHERE codutente = :c"_s,
                  {{u"c"_s, cod_utente}});
    // Without a row for the company the card keeps what it held.
    if (!q.next()) return;
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    QString address = t(0);
    // Trimmed after joining, so a missing part leaves no stray blank.
    const QString place = QStringList{t(1), t(2)}.join(u' ').trimmed();
    if (!place.isEmpty()) address += (address.isEmpty() ? u""_s : u" - "_s) + place;
    if (!t(3).isEmpty()) address += u" ("_s + t(3) + u')';
    card.indirizzo = address;
    card.sito = t(4);
    card.email = t(5);
    card.redazione = t(6);
    card.catalogo = t(7);
}

bool segnaTitolo(Database& db, const TitleCode& code, const QString& tipart)
{
    if (code.blank) return false;
    QVariantMap values = codeValues(code);
    values.insert(u"tipart"_s, tipart);
    Transaction tx(db);
    // The title counts as there when the update touched a row; with none the commit has nothing to
    // keep.
    const bool found =
        run(db, u"UPDATE articoli SET tipart = :tipart WHERE "_s + codeCondition(u"codart"_s), values).rowsAffected() > 0;
    tx.commit();
    return found;
}

} // namespace Titles
