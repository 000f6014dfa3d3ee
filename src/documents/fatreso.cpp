#include "documents/fatreso.h"

#include "common/stock.h"
#include "core/fixedtext.h"
#include "tables/tipodoc.h"

using namespace Qt::StringLiterals;

namespace Documents::Fatture {

namespace {

const QString kRigheBolla = u"codute = :u AND bannoc = :a AND bnumer = :n AND codtipdoc = :s"_s;

QVariantMap chiaveNota(qint16 codutente, const QVariantMap& r)
{
    return {{u"u"_s, codutente},
            {u"a"_s, r.value(u"annobo"_s)},
            {u"n"_s, r.value(u"numbo"_s)},
            {u"s"_s, fixedText(r.value(u"codtipdocbo"_s).toString(), 2)}};
}

std::optional<Tables::TipoDoc> tipoDellaNota(Database& db, const QVariantMap& key)
{
    const QVariant tipo =
        scalar(db, u"SELECT tipodoc FROM bolte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
               key);
    if (!tipo.isValid()) return std::nullopt;
    return Tables::leggiTipoDoc(db, tipo.toString());
}

} // namespace

std::optional<Tables::TipoDoc> tipoNota(Database& db, qint16 codutente, const QVariantMap& riga)
{
    return tipoDellaNota(db, chiaveNota(codutente, riga));
}

Restituzione::Restituzione(Database& db, AggiornaMagazzino& stock, qint16 codutente)
    : db_(db),
      stock_(stock),
      codutente_(codutente),
      cancella_(db, u"DELETE FROM bolmo WHERE "_s + kRigheBolla + u" AND bns = :b"_s),
      aggiungi_(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, articoli, eanrig, unitam, "
                    "descrizione, quantita, colli, prezzo, costof, cosmp, sconto, scopro, codafo, commesso, iva, "
                    "tipmov, bflag1, bflag2, totrig, imballo, przpro, bnsres) VALUES (:u, :a, :n, :s, :b, :bdator, :articoli, "
                    ":eanrig, :unitam, :descrizione, :quantita, 0, :prezzo, :costof, :cosmp, :sconto, :scopro, "
                    ":codafo, :commesso, :iva, :tipmov, :bflag1, 'B', :totrig, 0, 0, :bnsres)"_s),
      // The old quantity decides the parcels: SET reads the row as it was.
      riapri_(db, u"UPDATE bolmo SET bflag2 = :f, colli = CASE WHEN quantita = :q THEN colli ELSE 0 END, "
                  "quantita = :q WHERE "_s + kRigheBolla + u" AND bns = :b AND bflag2 = 'F'"_s)
{
}

Restituzione::Bolla& Restituzione::bolla(const QVariantMap& key)
{
    Q_ASSERT(db_.transactionDepth() > 0);
    const QString id = key.value(u"a"_s).toString() + u'/' + key.value(u"n"_s).toString() + u'/'
                       + key.value(u"s"_s).toString();
    auto it = bolle_.find(id);
    if (it != bolle_.end()) return *it;
    Bolla b;
    const QVariant ordine = scalar(
        db_, u"SELECT COALESCE(numord, 0) FROM bolte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
        key);
    const bool esiste = ordine.isValid();
    // Its lines once: the numbers the returned lines take follow from them.
    Query lines = run(db_, u"SELECT bns, bnsres FROM bolmo WHERE "_s + kRigheBolla, key);
    while (lines.next()) {
        const qint64 bns = lines.value(0).toLongLong();
        b.righe.insert(bns);
        // A line the order run delivered keeps its order line's number.
        if (ordine.toLongLong() != 0 && !lines.value(1).isNull()) b.daOrdine.insert(bns, lines.value(1).toLongLong());
    }
    for (const qint64 n : std::as_const(b.righe)) b.ultima = qMax(b.ultima, n);
    if (esiste) {
        b.trovata = true;
        const std::optional<Tables::TipoDoc> t = tipoDellaNota(db_, key);
        b.contoDeposito = t && t->conto_dep == u"SI";
        b.muove = t && t->movimento().flag_magazzino;
        // Again to invoice: once for all its lines.
        run(db_, u"UPDATE bolte SET flagfa = 'B' WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
            key);
    }
    return *bolle_.insert(id, b);
}

QVariantMap Restituzione::chiave(const QVariantMap& r) const
{
    return chiaveNota(codutente_, r);
}

void Restituzione::riapri(const QVariantMap& r, const QVariant& bflag2)
{
    const QVariantMap key = chiave(r);
    bolla(key);   // the note is again to invoice
    riapri_.bind(key)
        .bind(u"b"_s, r.value(u"bnsbo"_s).toLongLong())
        .bind(u"q"_s, r.value(u"Quantita"_s).toLongLong())
        .bind(u"f"_s, bflag2.isNull() ? QVariant(QMetaType::fromType<QString>()) : bflag2)
        .exec();
    if (riapri_.rowsAffected() == 0) restituisci(r, false);
}

bool Restituzione::notaMuove(const QVariantMap& r)
{
    return bolla(chiave(r)).muove;
}

void Restituzione::restituisci(const QVariantMap& r, bool deposito)
{
    const QVariantMap key = chiave(r);
    const QString codice = r.value(u"Codice"_s).toString();
    const qint64 quantita = r.value(u"Quantita"_s).toLongLong();
    Bolla& b = bolla(key);
    // A note not found still gets its line back, with no mark and no consignment.
    if (deposito && b.contoDeposito && !TitleCode::of(codice).blank)
        stock_.agg_vendita(TipoMovimento::daTipoDoc(QString(), u"SI"_s), codice, qint32(quantita), QDate());
    const qint64 invoiced = r.value(u"bnsbo"_s).toLongLong();
    cancella_.bind(key).bind(u"b"_s, invoiced).exec();
    // A line the order run delivered comes back under its own number, which
    // names its order line, with the remainder it left there: deleting the
    // note gives the order that line back. Any other after the note's last
    // line; the invoiced line itself is gone.
    const auto ordine = b.daOrdine.constFind(invoiced);
    const bool delOrdine = ordine != b.daOrdine.cend() && b.righe.contains(invoiced);
    const QVariant resto = delOrdine ? QVariant(*ordine) : QVariant(QMetaType::fromType<qlonglong>());
    qint64 bns = invoiced;
    if (delOrdine) {
        b.daOrdine.remove(invoiced);
    } else {
        if (b.righe.remove(invoiced) && invoiced == b.ultima) {
            b.ultima = 0;
            for (const qint64 n : std::as_const(b.righe)) b.ultima = qMax(b.ultima, n);
        }
        bns = ++b.ultima;
        b.righe.insert(bns);
    }
    // The price and costs as the invoice line stored them: its amount still their product.
    const auto money = [&](const QString& f) { return Currency::fromUnits(r.value(f).toLongLong()); };
    aggiungi_.bind(key)
        .bind(u"b"_s, bns)
        .bind(u"bdator"_s, r.value(u"bdator"_s))
        .bind(u"articoli"_s, codice)
        .bind(u"eanrig"_s, codice.left(13))
        .bind(u"unitam"_s, r.value(u"UM"_s))
        .bind(u"descrizione"_s, r.value(u"Descrizione"_s))
        .bind(u"quantita"_s, quantita)
        .bind(u"prezzo"_s, money(u"Prezzo"_s))
        .bind(u"costof"_s, money(u"costof"_s))
        .bind(u"cosmp"_s, money(u"cosmp"_s))
        .bind(u"sconto"_s, r.value(u"Sconto"_s))
        .bind(u"scopro"_s, r.value(u"scopro"_s))
        .bind(u"codafo"_s, r.value(u"codafo"_s))
        .bind(u"commesso"_s, r.value(u"commesso"_s))
        .bind(u"iva"_s, r.value(u"Iva"_s))
        .bind(u"tipmov"_s, r.value(u"tipmov"_s))
        .bind(u"bflag1"_s, r.value(u"Stato"_s))
        // The deferred run invoices a note's lines at their amount.
        .bind(u"totrig"_s, Currency::fromUnits(r.value(u"Totale"_s).toLongLong()))
        .bind(u"bnsres"_s, resto)
        .exec();
}

} // namespace Documents::Fatture
