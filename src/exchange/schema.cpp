#include "exchange/schema.h"

#include "db/schema.h"
#include "exchange/fatturapa.h"

using namespace Qt::StringLiterals;

namespace Exchange {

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

    // The register of the catalogue update files, one row per name ever
    // listed: "N" registered, "S" applied; the day of registration, then the
    // file's own date, and its number.
    s.add(Table(u"aggiornamenti"_s)
              .text(u"nome_file"_s, 28)
              .text(u"stato"_s, 1)
              .date(u"data"_s)
              .int32(u"numero"_s)
              .primaryKey({u"nome_file"_s}));

    // The service's publisher codes met by the imports and the house
    // publisher each one names (0: found by its name).
    s.add(Table(u"editori_arianna"_s)
              .text(u"cod_ari"_s, 30)
              .text(u"dsceditore"_s, 50)
              .text(u"codice_arianna"_s, 30)
              .int16(u"codice_kv"_s)
              .primaryKey({u"cod_ari"_s}));
    s.reference(u"editori_arianna"_s, u"codice_kv"_s, u"editori"_s, u"codeditore"_s);

    // The producers and the participants of the service's circuit, refilled
    // from its public files; the imports name publishers and distributors
    // by them.
    s.add(Table(u"produttori"_s)
              .text(u"codice"_s, 13)
              .text(u"descrizione"_s, 32)
              .text(u"ean"_s, 13)
              .text(u"editore"_s, 6)
              .text(u"nazione"_s, 2)
              .text(u"sede"_s, 32)
              .text(u"tipo"_s, 3)
              .primaryKey({u"codice"_s}));
    s.add(Table(u"partecipanti"_s)
              .text(u"codice"_s, 20)
              .text(u"tipo"_s, 10)
              .text(u"descrizione"_s, 32)
              .text(u"indirizzo"_s, 45)
              .text(u"cap"_s, 10)
              .text(u"citta"_s, 20)
              .text(u"provincia"_s, 2)
              .text(u"piva"_s, 11)
              .text(u"telefono1"_s, 20)
              .text(u"fax"_s, 20)
              .text(u"nazione"_s, 35)
              .int16(u"codpagamento"_s)
              .text(u"codfis"_s, 16)
              .text(u"telefono2"_s, 20)
              .primaryKey({u"codice"_s}));

    declareEInvoiceTables(s);
}

} // namespace Exchange
