#pragma once
// A distributor's load as its line window fills it from the title: the
// line's boxes (cover price, the distributor's discounts, the finished cost
// `calcos` makes of them), each saved by the load-line save, then the load
// confirmed. Header only: a test that includes it links the purchasing logic.

#include "core/clock.h"
#include "core/currency.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loadline.h"

#include <QList>
#include <optional>
#include <utility>

// The boxes of a line of `copie` copies of `code`, as the window fills them
// when the code is typed; none when the title is not there or its cost cannot be made.
inline std::optional<Purchasing::Carichi::BoxRiga> loadLineBox(Database& db, const Purchasing::Carichi::Carico& carico,
                                                             const QString& code, qint32 copie)
{
    const std::optional<Purchasing::Carichi::TitoloCarico> t = Purchasing::Carichi::artico(db, carico, code);
    if (!t) return std::nullopt;
    const auto testo = [](const QVariant& v) {
        return v.isNull() ? QString() : QString::number(v.toDouble()).replace(u'.', u',');
    };
    Purchasing::Carichi::BoxRiga b;
    b.codarw = code;
    b.desarw = t->desart;
    b.editorew = t->editore;
    b.fisw = t->codlif;
    b.costobw = currencyFromVariant(t->prezzo).toPlainText().replace(u'.', u',');
    b.sco1w = testo(t->sco1);
    b.sco2w = testo(t->sco2);
    b.sco3w = testo(t->sco3);
    b.smw = t->scomag;
    const Purchasing::Carichi::EsitoCosto c =
        Purchasing::Carichi::calcos({b.costobw, b.sco1w, b.sco2w, b.sco3w, b.smw, b.fisw});
    if (!c.ok()) return std::nullopt;
    b.costofw = c.costofw;
    b.colliw = b.quanciw = QString::number(copie);
    b.ivaw = t->ivart;
    b.umw = t->umart;
    return b;
}

// The confirmation of `carico` as its window hands it on `oggi`: the
// distributor's document of the day before, two packages, no charge.
inline Purchasing::Carichi::RichiestaConferma loadConfirmation(const Purchasing::Carichi::Carico& carico, QDate oggi)
{
    Purchasing::Carichi::RichiestaConferma conferma;
    conferma.carico = carico;
    conferma.des_causale_trasp = QStringLiteral("ACQUISTO");
    conferma.iva_trasporto = QStringLiteral("22");
    const QString data = oggi.toString(QStringLiteral("dd/MM/yyyy"));
    conferma.box = {data,
                    QStringLiteral("123"),
                    QString::number(oggi.year()),
                    oggi.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                    QStringLiteral("2"),
                    QStringLiteral("0"),
                    QString(),
                    QStringLiteral("0"),
                    QString(),
                    QStringLiteral("0"),
                    QStringLiteral("0"),
                    QStringLiteral("0")};
    return conferma;
}

// A purchase invoice ("FATTACQIMM", series CF) of the distributor for the
// titles and copies, each line entered, then confirmed on `oggi`.
inline Purchasing::Carichi::EsitoConferma demoLoad(Database& db, const Clock& clock, QDate oggi, qint32 distributore,
                                                   const QString& nome, const QList<std::pair<QString, qint32>>& righe)
{
    Purchasing::Carichi::Carico carico;
    carico.codutente = 1;
    carico.anno = qint16(oggi.year());
    carico.serie_num_doc = QStringLiteral("CF");
    carico.cod_tipo_doc = QStringLiteral("FATTACQIMM");
    carico.cod_distributore = distributore;
    carico.des_distributore = nome;
    for (const auto& [code, copie] : righe) {
        const std::optional<Purchasing::Carichi::BoxRiga> b = loadLineBox(db, carico, code, copie);
        if (!b) return {};
        const Purchasing::Carichi::EsitoRiga riga =
            Purchasing::Carichi::salvaRiga(db, clock, {carico, 0, QStringLiteral("AR"), *b, oggi});
        if (!riga.ok()) return {};
        carico = riga.carico;
    }
    return Purchasing::Carichi::elabora(db, clock, loadConfirmation(carico, oggi));
}
