#pragma once
// The control database kv/client.db, shared by every workstation of the firm:
// operators, companies with the address of their data database, years, the
// last login choice of each operator and company. And the workstation's own
// printer database kv/stampanti.db.

#include "db/schema.h"

class Database;

namespace Shell {

Schema controlSchema();
Schema printerSchema();

// The operators' rights fields, one per area of the system.
const QStringList& rightsFields();

// A text of the installation (one for every company), empty when not set.
QString impostazione(Database& client, const QString& chiave);
void salvaImpostazione(Database& client, const QString& chiave, const QString& valore);
// The telephone-and-fax line of the older A4 invoice header.
inline const QString kImpostazioneTelefonoFax = QStringLiteral("telefono_fax");
// The carriers' terminal file UPLOAD.D; empty: the base folder's kv/UPLOAD.D.
inline const QString kImpostazioneFileTerminalini = QStringLiteral("file_terminalini");

} // namespace Shell
