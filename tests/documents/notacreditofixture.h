/*
 * Seeds a company ready for credit notes and builds the reference, header and line that the
 * document logic takes. The values depend on each other: the header names list "05", which is also
 * customer 2's list, and its type NCREDCLI comes from the invoices' data. The builders only fill
 * structs, so fillCreditNoteData has to run before their results are saved.
 */
#pragma once
// The invoices' company plus what the credit-note editor reads: the price
// list "05" with both titles, a variant of the first title (red, size M),
// the counter of FA for 2026 at 11, and two delivery notes already invoiced.

#include "fatturafixture.h"
#include "documents/notacredito.h"

inline void fillCreditNoteData(Database& db)
{
    // The UPDATEs below need these rows. The two variants hold 4 and 6 copies, which add up to the
    // 10 in stock of the first title, so change them together.
    fillInvoiceData(db);
    const QStringList sql{
        QStringLiteral("UPDATE numeri SET ultnum = 11 WHERE codutente = 1 AND tipo = 'FA' AND anno = 2026"),
        QStringLiteral("UPDATE articoli SET cofart = 75000"),
        QStringLiteral("INSERT INTO listini (codlis, dsclistino) VALUES ('05', 'LISTINO SCUOLE')"),
        QStringLiteral("INSERT INTO listi01 (codart, codlis, desart, przart, ivart, umart) VALUES "
                       "('9788804668237', '05', 'I PROMESSI SPOSI SCUOLA', 200000, '04', 'PZ'), "
                       "('9788806219352', '05', 'IL GATTOPARDO SCUOLA', 150000, '04', 'PZ')"),
        QStringLiteral("INSERT INTO codean (eanare, codare, colare, tagliare, even, egia) VALUES "
                       "('2000000000015', '9788804668237', 'ROSSO', 'M', 0, 4), "
                       "('2000000000022', '9788804668237', 'BLU', 'L', 0, 6)"),
        QStringLiteral("UPDATE clienti SET codlis = '05' WHERE codcliente = 2"),
        QStringLiteral("INSERT INTO bolte (codutente, anno, numero, codtipdoc, dataor, cliente, flagfa) VALUES "
                       "(1, 2026, 41, 'B1', '2026-06-01', 2, 'F'), (1, 2026, 42, 'B1', '2026-06-02', 2, 'F')"),
    };
    for (const QString& s : sql) run(db, s);
}

inline Documents::NoteCredito::RifNota notaCredito(qint32 numero)
{
    return Documents::NoteCredito::RifNota{1, 2026, numero, QStringLiteral("FA")};
}

inline Documents::NoteCredito::Testata testataNota(qint32 numero)
{
    Documents::NoteCredito::Testata t;
    t.rif = notaCredito(numero);
    t.cod_tipo_doc = QStringLiteral("NCREDCLI");
    t.dataor = kOggi;
    t.cliente = 2;
    t.dsccliente = QStringLiteral("ROSSI MARIO");
    t.codlis = QStringLiteral("05");
    return t;
}

// The default price "20" equals the 200000 of the first title in list "05". The quantity is kept
// as given, sign included; `riga_sel` and `id` are left for the caller to set when the line
// already exists.
inline Documents::NoteCredito::Riga rigaNota(const QString& codice, const QString& q, const QString& prezzo = QStringLiteral("20"),
                                  const QString& ean = QString(), const QString& iva = QStringLiteral("04"))
{
    Documents::NoteCredito::Riga r;
    r.cod_articolo = codice;
    r.cod_ean = ean;
    r.descrizione = QStringLiteral("TITOLO");
    r.quantita = q;
    r.prezzo = prezzo;
    r.iva = iva;
    r.unitam = QStringLiteral("PZ");
    return r;
}
