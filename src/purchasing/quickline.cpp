#include "purchasing/quickline.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "titles/titlerecord.h"

using namespace Qt::StringLiterals;

namespace Ordini {

namespace {

Refusal refusal(const QString& message, int style = Msg::Critical)
{
    Refusal r;
    r.message = message;
    r.style = style;
    return r;
}

bool evaso(Database& db, const RifOrdine& rif)
{
    const std::optional<QVariantMap> t = leggiTestata(db, rif);
    return t && t->value(u"fl1ts"_s).toString().trimmed() == u"E";
}

QVariantMap lineKey(const RifOrdine& rif)
{
    return {{u"u"_s, rif.codutente}, {u"a"_s, rif.anno}, {u"n"_s, rif.numero}};
}

} // namespace

EsitoRiga caricaRapida(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                       const QString& quanciw)
{
    EsitoRiga e;
    const std::optional<Currency> qta = typedAmount(quanciw.trimmed());
    if (!qta) {
        e.rifiuto = refusal(kDatiNonValidi, Msg::Information);
        e.rifiuto->column = u"quanciw"_s;
        return e;
    }
    Transaction tx(db);
    if (evaso(db, rif)) {
        e.rifiuto = refusal(kOrdineEvaso);
        return e;
    }
    const TitleCode title = TitleCode::of(code);
    Query t = run(db,
                  u"SELECT codart, umart, prezzo, costo, sco1, sco2, sco3, ivart, desart, autore, editore, tipart "
                  u"FROM articoli WHERE "_s + codeCondition(u"codart"_s),
                  codeValues(title));
    if (title.nuovo || !t.next()) {
        e.rifiuto = refusal(kArticoloInesistente);
        return e;
    }
    e.bns = prossimaRiga(db, rif);
    const double quantity = qta->toDouble();
    const Currency costo = t.currency(u"costo"_s);
    const auto percent = [&t](const QString& col) { return QVariant::fromValue(Currency::fromDouble(t.number(col))); };
    insertRow(db, u"ordini"_s,
              {{u"codutente"_s, rif.codutente},
               {u"bannoc"_s, rif.anno},
               {u"bnumer"_s, rif.numero},
               {u"bns"_s, e.bns},
               {u"tipmov"_s, u"AR"_s},
               {u"articoli"_s, title.trimmed},
               {u"eanrig"_s, title.trimmed},
               {u"descrizione"_s, t.text(u"desart"_s).left(50)},
               {u"autoreo"_s, t.text(u"autore"_s).left(50)},
               {u"editoreo"_s, t.text(u"editore"_s).left(50)},
               {u"unitam"_s, t.text(u"umart"_s).left(2)},
               {u"bflag3"_s, t.text(u"tipart"_s).left(1)},
               {u"quantita"_s, quantity},
               {u"quanci"_s, quantity},
               {u"costob"_s, QVariant::fromValue(t.currency(u"prezzo"_s))},
               {u"sc1ord"_s, percent(u"sco1"_s)},
               {u"sc2ord"_s, percent(u"sco2"_s)},
               {u"sc3ord"_s, percent(u"sco3"_s)},
               {u"costof"_s, QVariant::fromValue(costo)},
               {u"iva"_s, t.text(u"ivart"_s).left(2)},
               {u"totrig"_s, QVariant::fromValue(Currency::fromDouble(roundHalfEven(costo.toDouble() * quantity, 2)))},
               {u"bflag1"_s, u"O"_s},
               {u"bdator"_s, clock.today()}});
    tx.commit();
    return e;
}

EsitoProposta propostaInOrdine(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                               qint32 qtario, const QString& testo)
{
    EsitoProposta e;
    Transaction tx(db);
    QVariantMap key = lineKey(rif);
    const TitleCode title = TitleCode::of(code);
    key.insert(codeValues(title));
    // The waiting order of this company: another company may hold the same year and number.
    const QVariant bns = scalar(db,
                                u"SELECT MIN(bns) FROM ordini WHERE codutente = :u AND bannoc = :a AND bnumer = :n AND "_s +
                                    codeCondition(u"articoli"_s),
                                key);
    if (!bns.isValid() || bns.isNull()) {
        const EsitoRiga r = caricaRapida(db, clock, rif, code, testo);
        if (r.rifiuto) {
            e.rifiuto = r.rifiuto;
            return e;
        }
        tx.commit();
        e.aggiunta = true;
        e.bns = r.bns;
        return e;
    }
    if (evaso(db, rif)) {
        e.rifiuto = refusal(kOrdineEvaso);
        return e;
    }
    e.bns = qint32(bns.toLongLong());
    QVariantMap v = lineKey(rif);
    v.insert(u"b"_s, e.bns);
    v.insert(u"q"_s, double(qtario));
    run(db, u"UPDATE ordini SET quanci = :q, quantita = :q, collic = :q "
            u"WHERE codutente = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s,
        v);
    tx.commit();
    return e;
}

} // namespace Ordini
