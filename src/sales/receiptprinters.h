#pragma once
// Where the paper receipts of sales/paperreceipts.h print: the printer
// lookup by name and the voucher receipt on the workstation's printer 1,
// ready for the voucher window to call.

#include "sales/paperreceipts.h"

class Printers;
class Session;

namespace Sales {

// The position of a printer in the system list, upper and lower case not told
// apart; 0 (the first printer) when none has that name.
int trovastampante(const Printers& printers, const QString& name);

// The shop's logo on the receipts: "kv/logo.png" of the installation.
QString logoRicevute(const Session& session);

// `ven02a.stampa2`: the voucher of company, year and number on the
// workstation's printer 1 (`nome_stampante1`) as `trovastampante` finds it,
// which stays current; with no printer installed, a PDF file.
EsitoRicevuta stampaRicevutaBuono(Session& session, qint16 codute, qint16 anno, qint32 numero, const QString& data,
                                  const QString& cliente);

} // namespace Sales
