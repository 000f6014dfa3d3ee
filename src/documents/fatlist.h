#pragma once
// The invoice list: the documents of one type, series and year matching the
// selection, its pages of 22 numbers, its sorts and its totals. No widgets.

#include "core/currency.h"
#include "documents/documentrows.h"
#include "print/boxedlist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Page;

namespace Documents::Fatture {

inline const QString kSelezionaFattura = QStringLiteral("Attenzione!    Devi prima selezionere una Fattura");
inline const QString kSelezionaFatturaStampa = QStringLiteral("Attenzione !!!    Devi prima selezionere una Fattura");

// What the selection hands to the list; fixed for the life of the list.
struct SelezioneElenco {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString serie, tipo;
    QDate data_dal, data_al;                 // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;    // 0: no bound
    qint32 cod_cliente = 0;                  // 0: none
    QString des_cliente;                     // with the code 0: the name must match whole
    bool raggruppa = false;                  // the code is the grouping customer `codfat`, not `cliente`
};

enum class CampoOrdine { Numero, Data, Cliente };
struct Ordine {
    CampoOrdine campo = CampoOrdine::Numero;
    bool discendente = false;
};

// A row: the head every document list reads (documentrows.h), the
// customer's name, the series (`codtipdoc`) and the e-invoice mark.
struct RigaElencoFattura : RigaElencoDocumento {
    QString cliente;
    QString num, gxml;
};

// Rows of the selection in the order given; `daNumero` not 0 keeps the
// numbers from it up (a page).
QList<RigaElencoFattura> elencoFatture(Database& db, const SelezioneElenco& s, Ordine ordine = {}, qint32 daNumero = 0);

// The number of documents of the selection.
int contaFatture(Database& db, const SelezioneElenco& s);

// The list as it opens: the whole selection, or, past 22 documents, those
// numbered from the count of the selection up (`daNumero`, 0 for the whole).
struct ElencoIniziale {
    QList<RigaElencoFattura> righe;
    qint32 daNumero = 0;
};
ElencoIniziale elencoIniziale(Database& db, const SelezioneElenco& s);

// The first number of the next and the previous page of 22, from the
// number of the current record (nullopt: past the last row).
qint32 paginaAvanti(std::optional<qint32> corrente);
qint32 paginaIndietro(std::optional<qint32> corrente);

// "Calcola": the sums of the rows, an empty amount counting as 0.
using TotaliFatture = SommeElenco;
inline TotaliFatture totaliFatture(const QList<RigaElencoFattura>& righe) { return sommeElenco(righe); }

// The printed list " ELENCO FATTURE ": the rows the list holds, 50 a page,
// then the totals band with the list's three total boxes as they stand
// (empty before "Calcola"); it computes no total itself.
void stampaElencoFatture(Page& page, const ListHeading& heading, const QList<RigaElencoFattura>& righe,
                         const QString& timpw, const QString& tivaw, const QString& totaw);

} // namespace Documents::Fatture
