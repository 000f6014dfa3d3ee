/*
 * Reads box text into bounded whole numbers and valid dates.
 */
#include "ui/values.h"

#include "core/dates.h"
#include "shell/settings.h"

#include <QString>

qint64 leadingWhole(const QString& text, int bits)
{
    // At 64 bits the shift below would overflow, and a qint64 needs no clamping.
    if (bits >= 64) return leadingNumber(text);
    const qint64 limit = qint64(1) << (bits - 1);
    // With 16 bits, 40000 becomes 32767.
    return std::clamp(leadingNumber(text), -limit, limit - 1);
}

std::optional<QDate> typedDate(QStringView text, QDate today)
{
    const CtrData r = ctr_data(text, today);
    if (r.esito != CtrData::Valida) return std::nullopt;
    return parseItalianDate(r.normalizzata);
}
