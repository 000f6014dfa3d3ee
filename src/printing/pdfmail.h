#pragma once
// PDF copies by mail: the PDF job's status lines, the sending of one PDF file
// to the company's own mail address (`sendmail2`), and the certified-mail
// sending of an electronic-invoice file to the exchange system. The files
// are written by the page layer itself, so there is no PDF server to wait for.

#include "exchange/fatturapa.h"

#include <QDate>
#include <QString>
#include <QTime>

class Database;
class SmtpClient;
struct CompanySettings;

namespace Printing {

// The status line of a PDF job: its start, the file written (with the
// whole seconds since the start), or its failure.
inline const QString kPdfPronto = QStringLiteral("Programma pronto per eseguire le operazioni desiderate");
inline const QString kPdfInizio = QStringLiteral("Start creating pdf ...");
QString pdfCreato(const QString& file, qint64 secondi);
QString pdfErrore(int numero, const QString& testo);

// What a PDF goes out as.
enum class CopiaPdf { Fattura, Ddt, Intervallo };

// The subject of a PDF mail: "Fattura " + prefix (4) + "F" + number + ".pdf"
// + company (30) for an invoice, whatever its type; "DDT vendita" or
// "DDT deposito" + number + company for a delivery note, by its type;
// "Fattura " + company for a range.
QString oggettoPdf(CopiaPdf copia, const QString& prefisso_file, qint32 numero, const QString& des_utente,
                   const QString& cod_tipo_doc = QString());

inline const QString kCorpoPdf = QStringLiteral("Questo è un messaggio creato da programmi VANDREL");

// One sending attempt of `allegato` from the company's account to its own
// address. The result is the status box's one line.
QString sendmail2(SmtpClient& client, const CompanySettings& s, bool ssl, const QString& oggetto,
                  const QString& allegato);
inline const QString kInviato = QStringLiteral("Il documento è stato inviato con successo...");

// The certified mail of an electronic invoice to the exchange system: from
// and as the company's certified account, to `pec_sdi`. Port 0 is taken as
// 25 and written back into the settings; SSL when `pec_ssl` is 1. Nothing is
// sent without an exchange-system address, nor the file of a document whose
// customer is a public administration (the status line is then the writer's
// refusal, Exchange::rifiutoPubblicaAmministrazione). The result is the
// status line.
struct DocumentoPec {
    qint32 numero = 0;
    QString cliente;      // the customer's name
    QString fileXml;      // the file to attach
    Exchange::ChiaveFatturaXml documento;   // the document the file was written for
};
QString inviaPec(SmtpClient& client, Database& db, CompanySettings& s, const QString& des_utente, const DocumentoPec& d,
                 QDate oggi, QTime ora);
QString oggettoPec(const DocumentoPec& d);
QString corpoPec(const QString& des_utente, QDate oggi, QTime ora);
inline const QString kPecNonInviata = QStringLiteral("Il file XML NON E STATO INVIATO");

} // namespace Printing
