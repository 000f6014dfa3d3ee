#pragma once
// The title card ("Scheda libro"): a one-page presentation of a title with
// the firm's logo and name, the cover, the title's data, its adoptions, the
// abstract and a footer with the firm's address, site and order address,
// written as a PDF file that the editor shows and mails. No widgets here.

#include "titles/adoptions.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

class Database;
class Page;

namespace Titles {

// What the card prints, as the editor shows it (the title need not be saved).
struct SchedaTitolo {
    QString titolo;        // desarw
    QString autore;        // autorew
    QString codice;        // codarw, as shown (no check digit added)
    bool rivista = false;  // ISSN instead of ISBN
    bool cd = false, dvd = false;
    QString datacre;       // datacrew: its year prints; unreadable: the current year
    QString pagine;        // paginew
    QString prezzo;        // przpuw
    QString formato;       // DBCombo5
    QString collana;       // collanaw
    QString abstract;      // box1
    QString copertina;     // the cover file; missing: the shadow alone
    QString logo;          // the logo file; missing: no logo
    QList<AdozioneScheda> adozioni;
    // The footer: the firm's postal address, web site and order mailbox.
    QString indirizzo, sito, email;
    // Where the card is mailed: the staff mailbox and the catalogue service's.
    QString redazione, catalogo;
};

// The two title lines: the first blank from the 40th character on splits a
// title longer than 40 (a title with none is split after the 40th); the
// second is empty when the title fits one line.
std::pair<QString, QString> righeTitolo(const QString& titolo);
// The abstract's lines: cut at each line end, at most 30, each at most 125
// characters.
QStringList righeAbstract(const QString& text);
// "pagg.  1.234 - 2025 -  €  21,38"
QString rigaPagine(const QString& pagine, const QString& datacre, const QString& prezzo, QDate today);

// Draws the card on a page of 520 x 680 units. Nothing runs into the footer:
// adoption rows and abstract lines that would cross its rule are left out.
void disegnaScheda(Page& page, const SchedaTitolo& card, QDate today);

// The footer's data and the card's mailboxes from the company's row of
// `utenti`. Throws DbError.
void datiSocieta(Database& db, qint16 cod_utente, SchedaTitolo& card);

// Sets `tipart` of the title ("P" card made, "E" card mailed); a title not
// stored is left alone. Returns whether it was there. Throws DbError.
bool segnaTitolo(Database& db, const TitleCode& code, const QString& tipart);

} // namespace Titles
