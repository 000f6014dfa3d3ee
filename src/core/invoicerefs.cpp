/*
 * Decides whether an invoice has a receipt to cite and words its references.
 */
#include "core/invoicerefs.h"

using namespace Qt::StringLiterals;

bool numeroScontrino(const QString& scontrino)
{
    const QString s = scontrino.trimmed();
    if (s.isEmpty() || s == u"."_s) return false;
    bool numero = false;
    const qlonglong n = s.toLongLong(&numero);
    // Text that is no number, such as "A12", or one too large for 64 bits still names a receipt;
    // "000" does not.
    return !numero || n != 0;
}

QString riferimentoScontrino(const QString& scontrino, QDate datasco)
{
    if (!numeroScontrino(scontrino)) return QString();
    const QString data = datasco.isValid() ? datasco.toString(u"dd/MM/yyyy"_s) : QString();
    return u"Scontrino Nr.   "_s + scontrino + u"  Del  "_s + data;
}

QString riferimentoOrdine(const QString& numord)
{
    return u"Ordine Nr.   "_s + numord;
}
