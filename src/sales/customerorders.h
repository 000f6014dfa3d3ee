#pragma once
// Customer orders: the header (`testa`) with its state, its save `creot`
// (the number taken inside the saving transaction, under the table's key),
// the removal of an order with its lines, the descriptions of the header's
// codes (`anagr`), and the list of the orders a selection matches with its
// totals. No widgets.

#include "core/outcome.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Database;

namespace Sales::OrdiniClienti {

inline const QString kSospeso = QStringLiteral("ATTENZIONE !!!! Cliente momentaneamente sospeso .......");
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero ordine è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kTrasportatore =
    QStringLiteral("ATTENZIONE !!!! Codice Agente/Trasportatore non esiste in archivio ...");
inline const QString kPagamento = QStringLiteral("ATTENZIONE !!!! Codice Pagamento non esiste in archivio ...");
inline const QString kNessunCliente = QStringLiteral("ATTENZIONE !!!! Non è stato selezionato alcun Cliente ...");
inline const QString kEliminaDomanda =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
inline const QString kEliminaTitolo = QStringLiteral("Cancellazione Ordine");
inline const QString kSelezionaOrdine = QStringLiteral("Attenzione!    Devi prima selezionere un Ordine");
inline const QString kAnnoNonZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString kAnnoTroppoGrande = QStringLiteral("Attenzione!   anno contabile non valido (da 1 a 9999)");
inline const QString kNumeroTroppoGrande = QStringLiteral("Attenzione!   numero ordine non valido");

// An order: company, year, number (0: not yet numbered), and the identity
// of the header an editor shows (`id`, never handed out again; 0: not
// known, the order found by its number alone). A number a deleted order
// gives back is another order's: a write from a window on the old one finds
// no header by both and is refused (`kModificatoAltrove`).
struct OrderKey {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    qint64 id = 0;
};

// Holds the order's header until the caller's transaction ends, found by
// its number and, when the key has one, its identity; false when there is
// none (deleted, or its number another order's now).
bool tieniOrdine(Database& db, const OrderKey& key);

// The stored header.
struct OrderHeader {
    qint64 id = 0;             // its identity, which the editor keeps
    QDate dataor;
    QString dsccliente;        // as stored, padded to 45
    qint32 cliente = 0;
    qint16 codsede = 0;
    QString dscsede;
    qint16 commesso = 0;
    QString codlis;
    qint32 agente = 0;
    QString flagfa;
    qint32 codpagamento = 0;
    qint32 codtra = 0;
    QString oracreaz;
};
std::optional<OrderHeader> leggiOrdine(Database& db, const OrderKey& key);

// What the header save takes: the date box as typed, the window's state.
struct DatiTestata {
    QString dataw;             // the date box's text, checked as every date box
    QString des_cliente;
    qint32 cod_cliente = 0;
    qint16 cod_sede_sel = 0;
    QString dscsede;           // the site box
    qint16 cod_commesso = 0;
    QString cod_listino;
    qint32 cod_agente_sel = 0;
    qint32 cod_pagamento = 0;
    qint32 cod_trasp_sel = 0;
    QString stato_cliente;     // "S": suspended, the header is refused
};

// `creot`: a new order (`nuovo`) is numbered after the highest number of its
// company and year (1 when none) and stores its creation time; an existing
// one is rewritten, and one deleted meanwhile at another workstation is
// refused (`kModificatoAltrove`), not written again, nor the order that took
// its number since (the key's identity). The state goes back to "L" on a new
// order or one that still has an open line; a delivered or invoiced order
// without one keeps its state. Returns the order's number and identity, or
// why nothing was written.
struct SavedHeader : Outcome {
    qint32 numero = 0;
    qint64 id = 0;
};
SavedHeader creot(Database& db, const Clock& clock, OrderKey key, bool nuovo, const DatiTestata& d);

// The order and all its lines, whatever their state, in one transaction; an
// order the key's identity no longer finds (deleted meanwhile, its number
// another order's) is refused with `kModificatoAltrove`, nothing deleted.
std::optional<Refusal> eliminaOrdine(Database& db, const OrderKey& key);

// `anagr`: the descriptions of the header's codes, each part set only when
// its code was found. The terms looked up are `codpag`, or the customer's
// when it is 0; a missing carrier stops before them.
struct Anagrafica {
    bool cliente = false;
    QString dsccliente, codlis, stato, bofa;
    double sconto = 0;
    qint32 agente = 0, codpagamento = 0;
    bool sede = false;
    QString desede, indirizzo, citta, telefono1;
    bool trasportatore = true;   // false: a carrier code not in the table
    QString dsctraspo;
    qint32 pagamentoUsato = 0;   // the terms looked up: those handed in, else the customer's
    bool pagamento = true;       // false: a payment code not in the table
    QString tdsc, tip_doc;
};
Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, qint32 codtra, qint32 codpag);

// --- List ------------------------------------------------------------------------

// What the selection hands to the list.
struct Selezione {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString modo_elenco = QStringLiteral("L");   // "L", "B", "F"; blank: every state
    QDate data_dal, data_al;                     // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;        // 0: no bound
    qint32 cod_cliente = 0;                      // 0: any
    QString des_cliente;                         // first character blank: any name
};

struct RigaOrdine {
    qint16 anno = 0;
    QDate data;
    qint32 numero = 0;
    qint32 cliente = 0;
    QString ragsoc, sede, stato;
    qint32 agente = 0;
    QString codlis;
};
QList<RigaOrdine> elenco(Database& db, const Selezione& s);

// "Totale Colli": the copies still open (`bflag2` "O") on the lines of the
// listed orders of the selection's company and year, in one grouped query.
qint64 colliAperti(Database& db, const Selezione& s, const QList<RigaOrdine>& righe);
// The same copies order by order (by number); orders with none are left out.
QHash<qint32, qint64> colliPerOrdine(Database& db, const Selezione& s, const QList<RigaOrdine>& righe);

// The "Anno" box: its year, or refused when it does not fit one.
struct TypedYear : Outcome {
    qint16 anno = 0;
};
TypedYear annoDigitato(const QString& text);
// A number box: its number (0 when empty), or refused when it is too large.
struct TypedNumber : Outcome {
    qint32 numero = 0;
};
TypedNumber numeroDigitato(const QString& text);

} // namespace Sales::OrdiniClienti
