#pragma once
// The small text utilities of the invoice print window: the PDF file name it
// shows, the path helpers, the status lines, repeated text.

#include <QString>
#include <QStringList>
#include <QTime>

namespace Printing {

// The older print windows' A4 question and their refusal of the continuous
// form to a company above 1.
inline const QString kDomandaA4 = QStringLiteral("Attenzione  !!  Sei sicuro di voler stampare su foglio A4 ?");
inline const QString kNoModulo =
    QStringLiteral("Attenzione !!! per questa Azienda non si può stampare sul modulo continuo.");

// `CompletePath`: the path without blanks around it, ending with a folder
// separator. The caller's text is left trimmed. An empty text gives an empty
// result; a text of blanks alone gives "\". A path written with "/" and no
// "\" is completed with "/".
QString CompletePath(QString& path);

// `SplitPath`: a full path cut into drive, folder, file name, name and
// extension. "\" and "/" both separate folders. `drive` keeps what the caller
// passed when the path names no drive.
void SplitPath(const QString& fullPath, QString& drive, QString& path, QString& filename, QString& file,
               QString& extension);

// `replica`: the text repeated `volte` times (empty for 0 or less).
QString replica(const QString& testo, int volte);

// `logstato`: the status box's text after one more line: the time, ": " and
// the text, lines separated by CR LF, none before the first.
QString logstato(const QString& status, QTime time, const QString& testo);

// The entries of the copies lists: "1" to "10".
QStringList copieStampa();

// The name of the PDF of an invoice or credit note: the completed folder, the
// company's four-character prefix (blank-filled), "F" for a type whose first
// character is "F" and "N" for any other, the number, ".pdf".
QString nomeFilePdf(QString cartella, const QString& prefisso_file, const QString& cod_tipo_doc, qint32 num_da);

} // namespace Printing
