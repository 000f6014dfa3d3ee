#pragma once
// The web-shop product file, the cover pictures kept in step with the shop,
// and the phone-contacts file. Every file is Windows-1252 text, one record a
// line ended by CR LF, each column followed by its separator.

#include "core/currency.h"
#include "core/paths.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

class Database;

namespace Exchange::WebShop {

// What the run writes: "Solo Modificati" takes the titles marked for the shop
// whatever their stock; "Tutti" the titles registered in the range with stock.
enum class Selezione { SoloModificati, Tutti };

struct Esito {
    enum Stato { Scritto, Vuoto, NonScrivibile };
    Stato stato = Vuoto;
    qint64 righe = 0;      // lines written after the header
    qint64 cambiati = 0;   // titles written that changed meanwhile: their mark stays for the next run
    QString file;          // the file written, or the one that could not be
};

// Progress of a run: lines written so far out of the selected ones.
using Avanzamento = std::function<void(qint64 fatte, qint64 totale)>;
// The picture or code being handled, for the window's label.
using Mostra = std::function<void(const QString&)>;

// The product file's header line (63 names), CR LF included.
QByteArray intestazioneProdotti();
// One product line from a title row (columns as `articoli` names them),
// CR LF included. `oggi` is the run date; `sito` the shop's address.
QByteArray rigaProdotto(const QVariantMap& titolo, QDate oggi, const QString& sito);
// "9,5", "11,68", "10": decimal comma, no thousands separator, no trailing zeros.
QString numeroTesto(Currency valore);
// 95 % of the cover price, two decimals, an exact half to the even digit.
Currency prezzoOfferta(Currency prezzo);

// Writes kv/anag.csv. The file is complete or not replaced at all; only once
// it is complete do the written titles lose their web-shop mark, together,
// each only while it is stored as the file wrote it: a title another
// workstation changed during the run keeps its mark for the next run.
Esito creaFileProdotti(Database& db, const Paths& paths, Selezione sel, QDate dal, QDate al, QDate oggi,
                       const QString& sito, const Avanzamento& avanza = {});

QByteArray intestazioneContatti();
QByteArray rigaContatto(const QVariant& nome, const QString& telefono);
// Writes kv/clienti.csv: customers activated in the range with a first phone.
Esito creaFileContatti(Database& db, const Paths& paths, QDate dal, QDate al, const Avanzamento& avanza = {});

struct EsitoImmagini {
    enum Stato { Fatto, CartellaMancante, NonSpostata };
    Stato stato = Fatto;
    QString file;             // the folder missing or the picture not moved
    int spostate = 0;
    int titoliAggiornati = 0;
    // Pictures moved whose name is no title's code (a control character
    // in it): no title takes them.
    QStringList scartate;
};
// Takes the pictures of kv/copertine/ whose name begins with "9" over into
// kv/copertineh/; the title the picture's name (before its extension) names,
// by that whole code or else by its first 12 characters, still without a
// cover, gets it, dated today and marked for the shop.
EsitoImmagini caricaImmagini(Database& db, const Paths& paths, QDate oggi, const Mostra& mostra = {});

struct EsitoAllinea {
    enum Stato { Fatto, FileMancante, FileIlleggibile };
    Stato stato = Fatto;
    QString file;
    QString errore;   // why the file could not be read, in the program's words
    int titoliAggiornati = 0;
    // The rows passed over, each named by its number and why: a code or a
    // cover path holding a control character.
    QStringList scartate;
};
// Copies the non-blank covers of kv/datitemp.db's `articoli` into the titles
// matched by the whole code, or else by its first 12 characters.
EsitoAllinea allineaImmagini(Database& db, const Paths& paths, const Mostra& mostra = {});

QString fileProdotti(const Paths& paths);
QString fileContatti(const Paths& paths);
QString cartellaArrivo(const Paths& paths);
QString cartellaCopertine(const Paths& paths);
QString fileTrasferimento(const Paths& paths);

} // namespace Exchange::WebShop
