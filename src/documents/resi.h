#pragma once
// Returns to distributors: the header `reste` and its lines `resmo`, as the
// return selection (fat05) and the return editor (fat07) read and write them.
// No widgets: each operation returns what the window shows, or a Refusal.
//
// A return is named by company, year, number and series (the `numeratore`
// of its document type). The lines of the returns of series "F1" of 2005
// are stored under "FA".
//
// Numbering: a new return only shows a proposed number; the number is taken
// by the first header save, inside its transaction. A proposal left as it
// was becomes the counter's next number at that moment; a number typed by
// the operator is kept (the counter raised when it is greater) unless
// another return of the company, year and series holds it. Without a counter
// row for the series and year nothing is saved.
//
// Block mark `fl1ts`: "T" blocks the return; a header save refuses a
// blocked return and leaves the mark, so a save never unblocks it.
//
// Stock: nothing here moves it; the line saves and deletes do.

#include "core/currency.h"
#include "core/refusal.h"
#include "documents/documentkey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

namespace Resi {

inline const QString kTipoIniziale = QStringLiteral("DDTRESFOR");

inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Documento  è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kNumeroEsiste = QStringLiteral("ATTENZIONE !!!! Numero Ordine/Bolla immesso  già esiste ...");
inline const QString kNonModificabile =
    QStringLiteral("ATTENZIONE !!!! Fattura non modificabile già trasmessa in Contabilità ...");
inline const QString kAnnoNuovoZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString kSospeso =
    QStringLiteral(" Il Distributore selezionato è SOSPESO. Selezionare un altro Distributore.");
inline const QString kDistributoreInesistente =
    QStringLiteral("ATTENZIONE !!!! Codice Distributore non esistente in Archivio ...");
inline const QString kSedeInesistente = QStringLiteral("ATTENZIONE !!!! Codice Sede non esistente in Archivio ...");
inline const QString kTrasportatore =
    QStringLiteral("ATTENZIONE !!!! Codice Agente/Trasportatore non esiste in archivio ...");

using RifReso = Documenti::RifDocumento;

// The series the return's lines are read and written under.
QString serieRighe(const RifReso& rif);

// --- Document types -----------------------------------------------------------------

struct TipoReso {
    QString coddoc, dscdoc, numeratore;
    QString maga, segno, stafi, archi, bolli;
    bool trovato = false;
};
// Every document type, by description.
QList<TipoReso> tipiDocumento(Database& db);
TipoReso leggiTipo(Database& db, const QString& coddoc);

// The last number of a series' counter; none without a counter row.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);

// --- The selection's bounds -----------------------------------------------------------

// What the selection hands to the list: the returns of one type, company and
// year, narrowed by date, number and distributor (null date or 0: no bound).
struct SelezioneResi {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString cod_tipo_reso, serie_num_reso;
    QDate data_dal, data_al;
    qint32 numero_dal = 0, numero_al = 0;
    qint32 cod_distributore = 0;
    QVariantMap values() const;
    static SelezioneResi from(const QVariantMap& values);
};

// --- Reading a return ---------------------------------------------------------------

std::optional<QVariantMap> leggiTestata(Database& db, const RifReso& rif);

// The line view's columns, in the grid's order.
const QStringList& colonneRighe();
// The return's lines under the view's names, by line number.
QList<QVariantMap> leggiRighe(Database& db, const RifReso& rif);

// The stored totals are shown as they are (Fatture::memorizzati, the same
// summary fields) when the header's `trxbloc` is "S".
bool totaliMemorizzati(const QVariantMap& testata);

// --- The distributor of a return ----------------------------------------------------

struct Anagrafica {
    bool trovato = false, sospeso = false;
    QString dscdistrib;
    qint32 codpagamento = 0;
    bool sede = false;             // the site was found among the distributor's
    QString desede, indirizzo;
    bool trasportatore = true;     // carrier 0, or found
    QString dsctraspo;
};
// `anagr`: the distributor, its site and the carrier. A suspended
// distributor gives no site.
Anagrafica anagr(Database& db, qint32 coddistrib, qint16 codsede, qint32 codtra);

// --- Header save --------------------------------------------------------------------

struct Testata {
    RifReso rif;
    bool nuovo = true;         // this editor has stored no header yet
    bool proposto = false;     // the number is the proposal, left unchanged: the counter gives it
    QString cod_tipo_reso;
    QDate dataor;
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString codlis;
    qint32 agente = 0;
    qint16 commesso = 0;
    qint32 codtra = 0;
    Currency bolli;
};

// `creot`: one transaction. Number 0 or year 0 are refused; no distributor
// writes nothing (nullopt, `nuovo` left as it was). A new header takes its
// number (see above) and is created; a stored one has its fields rewritten,
// never its key. On success `rif.numero` holds the number and `nuovo` is false.
std::optional<Refusal> creot(Database& db, Testata& t);

} // namespace Resi
