#pragma once
// The delivery note made from the open lines of a customer order (bol01 and
// its run `elabora`) and the transport data of a stored note (bol01a): the
// defaults of a document type, the goods totals with their VAT summary, the
// run, and the transport data read and written. No widgets.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/ddt.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class Clock;
class Database;

namespace Documents::Ddt {

inline const QString kNonSequenziale = QStringLiteral("ATTENZIONE !!! Numero bolla non sequenziale. Continuare ? ");
inline const QString kDateNonCongruenti =
    QStringLiteral("ATTENZIONE !!! Data Documento - Data uscita non congruenti. Continuare ? ");
inline const QString kDocumentoEsiste = QStringLiteral("ATTENZIONE !!!! Il Documento esiste già e non può essere creato ...");
inline const QString kNotaVendita =
    QStringLiteral("Vendita a privato senza emissione di fattura.Obblighi fiscali assolti mediante scontrino");
inline const QString kNotaDeposito = QStringLiteral("Richiamo deposito a 6 mesi dalla consegna");
inline const QString kColliErrati = QStringLiteral("Il numero dei colli non è valido !!!");
inline const QString kPesoErrato = QStringLiteral("Il peso non è valido !!!");
inline const QString kSpeseErrate = QStringLiteral("Le spese di trasporto non sono valide !!!");
inline const QString kOraErrata = QStringLiteral("L'ora di uscita non è valida !!!");

// The two kinds of note made from an order; "CD" terms choose consignment.
// Any other code handed in (a load note "DDTVEN4") becomes one of them.
QString tipoDaPagamento(const QString& tipo_ddt_pagamento);

// What a document type proposes (`leggo_tab`).
struct ProposteTipo {
    TipoBolla tipo;
    QString causale;           // description of the type's cause, 25 characters used
    QString gestione;          // its `gestio` flag
    QString porto, acura, aspetto;
    std::optional<qint32> numero;   // the counter + 1; none without a counter row
    qint32 ultimo = 0;              // highest note number of the series and year
};
ProposteTipo leggoTab(Database& db, qint16 codutente, qint16 anno, const QString& cod_tipo_doc);
// A cause of transport by its code: description and flag; nullopt when missing.
std::optional<std::pair<QString, QString>> causale(Database& db, qint32 codcau);
// The descriptions of a code table (causave, porto, acura, aspetto) with their codes.
QList<std::pair<qint32, QString>> descrizioni(Database& db, const QString& table);

// The goods totals, the note's figures (figureDocumento): the sold lines'
// taxable amount, every VAT (free copies' included), their sum. A line the
// VAT summary refuses stops the totals with its message.
struct TotaliMerce {
    Currency imponibile, iva, totale;
    bool righe = false;        // at least one line
    QString errore;            // the VAT summary's refusal
};
TotaliMerce totaliOrdine(Database& db, qint16 codutente, qint16 anno, qint32 ordine);
TotaliMerce totaliBolla(Database& db, const RifBolla& rif);

// The transport data as typed, read and checked.
struct TestiTrasporto {
    QString data_doc, data_uscita, ora, colli, peso, spese, note;
    QString aspetto, porto, acura;   // the descriptions shown
};
struct Trasporto {
    QDate data_doc, data_uscita;     // invalid: left empty
    QTime ora;
    qint32 colli = 0;
    double peso = 0;
    Currency spese;
    QString aspetto, porto, acura, note;   // descriptions as stored: 25 characters
};
// Dates refused with "La data inserita non è corretta !!!"; packages,
// weight, charge and time with a message of their own.
std::optional<Refusal> leggiTrasporto(const TestiTrasporto& t, Trasporto& out);
// The whole number of copies typed; 0, nothing or no number give 1.
int copie(const QString& text);

// The run: a new numbered note from the order's open lines.
struct Elabora {
    qint16 codutente = 0;
    qint16 anno = 0;           // of the order and of the note
    qint32 ordine = 0;         // num_doc_nuovo
    qint64 idOrdine = 0;       // the identity (`testa.id`) of the order the window shows; 0: none known
    qint32 numbow = 0;         // the number shown, used without a counter row
    QString cod_tipo_doc;
    TipoBolla tipo;            // series and stock switches of the chosen kind
    QString causa;             // the cause in force
    Trasporto trasporto;
};
struct EsitoElabora : Outcome {
    bool nienteDaFare = false; // the order has no line: nothing written, no message
    qint32 numero = 0;
    qint64 id = 0;             // the identity of the note made
    qint32 cliente = 0;
};
// Header, counter, rows, last prices, stock, remainder lines, order lines
// taken and the order closed: all or nothing. The order and its open lines
// are held first: when another workstation has delivered them meanwhile,
// nothing is left open and the run is refused (kPresoAltrove); another
// order stored since under the number of the one of `idOrdine` is not
// delivered for it (kModificatoAltrove).
EsitoElabora elabora(Database& db, const Clock& clock, const Elabora& e);

// bol01a: the stored transport data with the proposals for what is empty.
struct Proposte {
    qint32 causale = 0, porto = 0;   // the type's default codes
};
struct SchedaTrasporto {
    bool trovata = false;
    qint64 id = 0;                   // the identity of the note read
    QDate data_doc, data_uscita;
    QTime ora;
    QString aspetto, porto, acura, causa, gestione, note;
    qint32 colli = 0;
    double peso = 0;
    Currency spese;
};
// The note of `rif.id` when one is given.
SchedaTrasporto caricaTrasporto(Database& db, const Clock& clock, const RifBolla& rif, const Proposte& p);
// The confirmation: the transport data, the cause and the state it gives
// (`flagfa` from the cause's flag; an invoiced note stays "F"; no flag keeps
// the state). Nothing written when the note is not there (nor, `rif.id`
// given, when another note holds its number); returns whether it was.
bool salvaTrasporto(Database& db, const RifBolla& rif, const Trasporto& t, const QString& causa, const QString& gestione);
// The flag of a stored cause, found by its description.
QString gestioneDi(Database& db, const QString& descrizione);

} // namespace Documents::Ddt
