#include "exchange/schema.h"

#include "db/schema.h"

using namespace Qt::StringLiterals;

void declareExchangeTables(Schema& s)
{
    // The catalogue-service settings: one row, no key. The password is kept
    // in a protected form, longer than the 20 characters the window accepts.
    Table t(u"parametri_arianna"_s);
    for (int n = 1; n <= 10; ++n) t.text(u"partizione"_s + QString::number(n), 20);
    for (int n = 1; n <= 10; ++n) t.int16(u"part_lung"_s + QString::number(n));
    t.text(u"codice_produttore"_s, 13)
        .text(u"ean_arianna"_s, 13)
        .text(u"sito_ftp"_s, 20)
        .text(u"utenza_ftp"_s, 20)
        .text(u"password"_s, 200)
        .text(u"cartella"_s, 20)
        .text(u"cartella_l"_s, 20);
    s.add(std::move(t));
    s.secret(u"parametri_arianna"_s, u"password"_s);
}
