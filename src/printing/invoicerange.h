#pragma once
// A range of immediate invoices drawn into one PDF file to be mailed: the A4
// layout in its range variant, each invoice's pages numbered from 1, nothing
// marked printed. The file's name carries no number, so each run replaces
// the file of the run before it with the same letter.

#include "core/outcome.h"
#include "core/refusal.h"
#include "printing/invoicerun.h"

#include <QString>
#include <optional>

class Database;
class Printers;

namespace Printing {

inline const QString kTipoFatturaImmediata = QStringLiteral("FATTIMM");
inline const QString kFattimmMancante =
    QStringLiteral("Attenzione !!! Il tipo documento FATTIMM non è presente nella tabella dei tipi documento");
inline const QString kNessunRecord = QStringLiteral("Attenzione !!! Non ci sono record da elaborare");

// The series (`numeratore`) of the immediate-invoice type; none without the type.
std::optional<QString> serieFatturaImmediata(Database& db);

// Base folder + prefix (four characters, blanks kept) + "FXXXX.pdf", or
// "NXXXX.pdf" when the type does not begin with "F".
QString nomePdfIntervallo(QString cartella, const QString& prefisso_file, const QString& cod_tipo_doc);

struct PdfIntervallo : Outcome {
    // refused: company missing, or the first invoice is the generic customer's
    bool vuoto = false;               // no invoice in the range: no file
    QString file;                     // the file's name (also when refused: the old file is gone)
    int fatture = 0;                  // invoices drawn
    qint32 ultima = 0;                // the last invoice drawn
    QString errore;                   // the PDF could not be written
};

// The type of the first invoice of the range names the file (`tipoChiamante`
// when there is none); an existing file of that name is deleted first.
PdfIntervallo stampaIntervalloPdf(Database& db, const Printers& printers, IntervalloFatture intervallo,
                                  const QString& cartella, const QString& prefisso_file,
                                  const QString& tipoChiamante = kTipoFatturaImmediata);

} // namespace Printing
