#include "shell/controldb.h"

const QStringList& rightsFields()
{
    static const QStringList fields = {
        QStringLiteral("articoli"), QStringLiteral("vendite"),   QStringLiteral("scadenze"), QStringLiteral("clienti"),
        QStringLiteral("pnota"),    QStringLiteral("grafici"),   QStringLiteral("barcode"),  QStringLiteral("tutto"),
        QStringLiteral("fornitori"), QStringLiteral("incassi"),  QStringLiteral("utenti"),   QStringLiteral("inventari")};
    return fields;
}

Schema controlSchema()
{
    Schema s;
    Table operatori(QStringLiteral("operatori"));
    operatori.int16(QStringLiteral("codope"))
        .text(QStringLiteral("desope"), 30)
        .text(QStringLiteral("password"), 128)   // a salted hash
        .text(QStringLiteral("stato"), 1);
    for (const QString& f : rightsFields()) operatori.text(f, 10);
    operatori.primaryKey({QStringLiteral("codope")}).index(QStringLiteral("desope"), {QStringLiteral("desope")});
    s.add(std::move(operatori));

    s.add(Table(QStringLiteral("società"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("desute"), 50)
              .text(QStringLiteral("database"), 255)
              .text(QStringLiteral("stampante1"), 100)
              .text(QStringLiteral("stampante2"), 100)
              .primaryKey({QStringLiteral("codute")}));
    // A PostgreSQL address keeps its password encrypted (session/secrets.h).
    s.secret(QStringLiteral("società"), QStringLiteral("database"));
    s.add(Table(QStringLiteral("anni")).int16(QStringLiteral("anno")).primaryKey({QStringLiteral("anno")}));
    s.add(Table(QStringLiteral("inizio"))
              .int16(QStringLiteral("codope"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("operatore"), 30)
              .text(QStringLiteral("desute"), 30)
              .int16(QStringLiteral("annox"))
              .int16(QStringLiteral("annoy"))
              .primaryKey({QStringLiteral("codope"), QStringLiteral("codute")}));
    s.add(Table(QStringLiteral("stampanti")).int16(QStringLiteral("codice")).text(QStringLiteral("descrizione"), 100));
    return s;
}

Schema printerSchema()
{
    Schema s;
    s.add(Table(QStringLiteral("stampanti")).int16(QStringLiteral("codice")).text(QStringLiteral("descrizione"), 100));
    s.add(Table(QStringLiteral("società"))
              .int16(QStringLiteral("codute"))
              .text(QStringLiteral("stampante1"), 100)
              .text(QStringLiteral("stampante2"), 100)
              .primaryKey({QStringLiteral("codute")}));
    return s;
}
