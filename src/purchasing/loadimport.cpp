#include "purchasing/loadimport.h"

#include "common/counters.h"
#include "common/stock.h"
#include "common/titlecode.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/loaddoc.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/supplierddt.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Carichi {

namespace {

QVariantMap loadKey(const Carico& c)
{
    return {{u"codutente"_s, c.codutente}, {u"anno"_s, c.anno}, {u"numero"_s, c.numero}};
}

// The load the window shows: its header by the key, and by its identity too
// when the window holds one (over shownKey).
QString shownHead(const Carico& c)
{
    return c.id != 0 ? u"codutente = :codutente AND anno = :anno AND numero = :numero AND id = :id"_s
                     : u"codutente = :codutente AND anno = :anno AND numero = :numero"_s;
}

QVariantMap shownKey(const Carico& c)
{
    QVariantMap v = loadKey(c);
    if (c.id != 0) v.insert(u"id"_s, c.id);
    return v;
}

// The type is stored padded to its width; a row written unpadded is the same type.
QVariantMap tipoBolla()
{
    return {{u"tp"_s, fixedText(Purchasing::Ordini::kTipoBolla, 13)}, {u"tt"_s, Purchasing::Ordini::kTipoBolla}};
}

const QString kOffered = u" AND tipodoc IN (:tp, :tt) AND fl2ts = 'B'"_s;

bool dataBolla(QDate d)
{
    // A date of day number 0 stands for none, as an empty one.
    return d.isValid() && d > QDate(1899, 12, 30);
}

QVariant dateOrNull(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

QList<BollaDaCaricare> bolleDaCaricare(Database& db, qint16 codutente, qint32 cod_distributore)
{
    QString sql = u"SELECT selezione, numbol, datbol, dscfornitore, numero, dataor, tipodoc, anno, codutente "
                  "FROM testao WHERE codutente = :codutente"_s + kOffered;
    QVariantMap v = tipoBolla();
    v.insert(u"codutente"_s, codutente);
    if (cod_distributore != 0) {
        sql += u" AND codfor = :codfor"_s;
        v.insert(u"codfor"_s, cod_distributore);
    }
    // Notes without a date or number first, on both engines.
    Query q = run(db,
                  sql + u" ORDER BY CASE WHEN datbol IS NULL THEN 0 ELSE 1 END, datbol, "
                        "CASE WHEN numbol IS NULL THEN 0 ELSE 1 END, numbol, anno, numero"_s,
                  v);
    QList<BollaDaCaricare> out;
    while (q.next()) {
        BollaDaCaricare b;
        b.selezione = q.text(u"selezione"_s);
        b.numbol = q.text(u"numbol"_s);
        b.datbol = q.date(u"datbol"_s);
        b.dscfornitore = q.text(u"dscfornitore"_s);
        b.numero = qint32(q.integer(u"numero"_s));
        b.dataor = q.date(u"dataor"_s);
        b.tipodoc = q.text(u"tipodoc"_s);
        b.anno = qint16(q.integer(u"anno"_s));
        b.codutente = qint16(q.integer(u"codutente"_s));
        out.append(b);
    }
    return out;
}

std::optional<QString> segnaBolla(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Transaction tx(db);
    QVariantMap v = tipoBolla();
    v.insert(u"codutente"_s, codutente);
    v.insert(u"anno"_s, anno);
    v.insert(u"numero"_s, numero);
    const QVariant sel = scalar(
        db, u"SELECT COALESCE(selezione, '') FROM testao WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s + kOffered,
        v);
    if (!sel.isValid()) return std::nullopt;
    const QString nuovo = sel.toString().trimmed() == u"X" ? u" "_s : u"X"_s;
    v.insert(u"sel"_s, nuovo);
    run(db, u"UPDATE testao SET selezione = :sel WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s +
                kOffered,
        v);
    tx.commit();
    return nuovo;
}

QString rigaRiferimento(const QString& numbol, QDate datbol, qint32 numero, QDate dataor)
{
    if (dataBolla(datbol))
        return u"Rif.Bolla nr. "_s + numbol.trimmed() + u" Del "_s + datbol.toString(u"dd/MM/yyyy"_s);
    return u"Rif.Ordine nr. "_s + QString::number(numero) + u" Del "_s + dataor.toString(u"dd/MM/yyyy"_s);
}

EsitoImporto importaBolle(Database& db, const Carico& c, const std::function<void(int)>& dopoBolla)
{
    EsitoImporto e;
    if (c.numero == 0) {
        e.refusal = Refusal{QString(), kNumeroZero, Msg::Critical, -1};
        return e;
    }
    Transaction tx(db);
    // The load the window shows: another under its number takes none of its notes.
    if (c.id != 0 && !scalar(db, u"SELECT 1 FROM testaof WHERE "_s + shownHead(c), shownKey(c)).isValid()) {
        e.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return e;
    }
    const std::optional<Testata> testata = leggiTestata(db, c.codutente, c.anno, c.numero);
    bool caricoMuove = c.flag_magazzino;
    if (testata)
        if (const std::optional<TipoCarico> t = tipoCarico(db, testata->tipodoc)) caricoMuove = t->magazzino;

    const QList<BollaDaCaricare> tutte = bolleDaCaricare(db, c.codutente, c.cod_distributore);
    QList<BollaDaCaricare> bolle;
    for (const BollaDaCaricare& b : tutte)
        if (b.marcata()) bolle.append(b);
    if (bolle.isEmpty()) return e;

    // The copies of a note whose making moved stock are in stock already,
    // whatever its type says now.
    if (caricoMuove)
        for (const BollaDaCaricare& b : bolle)
            if (Purchasing::Ordini::bollaHaMossoMagazzino(db, Purchasing::Ordini::RifOrdine{c.codutente, b.anno, b.numero})) {
                e.refusal = Refusal{QString(), kBolleGiaCaricate, Msg::Critical, -1};
                return e;
            }

    // The load's header held before its lines are numbered: two imports into
    // it wait for each other, and a load deleted meanwhile, or another under
    // its number, takes no note.
    if (lockRows(db, u"testaof"_s, shownHead(c), shownKey(c)) == 0 && c.id != 0) {
        e.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return e;
    }
    qint32 bns = qint32(scalar(db,
                               u"SELECT COALESCE(MAX(bns), 0) FROM ordinif WHERE codutente = :codutente "
                               "AND bannoc = :anno AND bnumer = :numero"_s,
                               loadKey(c))
                            .toLongLong());
    const QDate datafa = testata ? testata->dataor : QDate();

    Query prendi(db, u"UPDATE testao SET annofa = :annofa, numfa = :numfa, datafa = :datafa, fl2ts = 'F', "
                     "fl3ts = 'F', selezione = ' ' WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s +
                         kOffered);
    Query righeNota(db, u"SELECT * FROM ordini WHERE codutente = :codutente AND bnumer = :numero AND bannoc = :anno "
                        "ORDER BY bannoc, bnumer, bns"_s);
    Query consegna(db, u"UPDATE ordini SET collic = colli, quanci = :quanci WHERE codutente = :codutente "
                       "AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s);
    const QString campi = u"codutente, bannoc, bnumer, bns, tipmov, articoli, eanrig, descrizione, unitam, quantita, "
                          "quanci, imballo, collic, costob, sc1ord, sc2ord, sc3ord, costof, bflag2, conai, totrig, iva, "
                          "codafo, bflag1, bflag3, desgru, numbol, annobo, bdator, distribv, codfor, prezzo, editorev, annord, numord, "
                          "bnsord"_s;
    QString segnaposti = campi;
    segnaposti.replace(u", "_s, u", :"_s).prepend(u':');
    Query scrivi(db, u"INSERT INTO ordinif ("_s + campi + u") VALUES ("_s + segnaposti + u")"_s);
    // Who sent the note, by the distributors' own name, as a typed load line
    // names its distributor; and the title's cover price and publisher.
    Query mittente(db, u"SELECT h.codfor, COALESCE(d.dscdistrib, h.dscdistrib, h.dscfornitore) AS nome FROM testao h "
                       "LEFT JOIN distributori d ON d.coddistrib = h.codfor "
                       "WHERE h.codutente = :codutente AND h.anno = :anno AND h.numero = :numero"_s);
    Query titolo(db, u"SELECT prezzo, editore FROM articoli WHERE codart IN (:padded, :trimmed)"_s);
    QVariantMap vuota{{u"codutente"_s, c.codutente}, {u"bannoc"_s, c.anno}, {u"bnumer"_s, c.numero}};
    for (const QString& f : campi.split(u", "_s))
        if (!vuota.contains(f)) vuota.insert(f, QVariant());

    qint32 ultimaRiferita = -1;
    bool primaRiferita = false;
    for (int i = 0; i < bolle.size(); ++i) {
        const BollaDaCaricare& b = bolle[i];
        QVariantMap nota = tipoBolla();
        nota.insert(u"codutente"_s, c.codutente);
        nota.insert(u"anno"_s, b.anno);
        nota.insert(u"numero"_s, b.numero);
        nota.insert(u"annofa"_s, c.anno);
        nota.insert(u"numfa"_s, c.numero);
        nota.insert(u"datafa"_s, dateOrNull(datafa));
        // Taken once: another workstation's import of the same note wins.
        if (prendi.bind(nota).exec().rowsAffected() < 1) {
            e = EsitoImporto{};
            e.refusal = Refusal{QString(), kBollaGiaImportata, Msg::Critical, -1};
            return e;
        }
        ++e.bolle;
        const QVariantMap chiaveNota{{u"codutente"_s, c.codutente}, {u"anno"_s, b.anno}, {u"numero"_s, b.numero}};
        // Every line the note brings is of its date and its distributor, so
        // the purchase statistics of a period or a distributor count it.
        QVariantMap daNota{{u"bdator"_s, dateOrNull(dataBolla(b.datbol) ? b.datbol : b.dataor)}};
        mittente.bind(chiaveNota).exec();
        if (mittente.next()) {
            daNota.insert(u"codfor"_s, mittente.value(u"codfor"_s));
            daNota.insert(u"distribv"_s, mittente.isNull(u"nome"_s) ? QVariant(QMetaType(QMetaType::QString))
                                                                     : QVariant(mittente.text(u"nome"_s).left(45)));
        }
        righeNota.bind(chiaveNota).exec();
        QList<QVariantMap> righe;
        while (righeNota.next()) righe.append(righeNota.row());
        for (const QVariantMap& r : righe) {
            // The copies that came, as the note's making counted them: a
            // short delivery stays short on the note and on the load.
            const double quantita = r.value(u"quantita"_s).toDouble();
            const double consegnate = Purchasing::Ordini::copieConsegnate(r.value(u"quanci"_s).toDouble(), quantita);
            QVariantMap riga = chiaveNota;
            riga.insert(u"bns"_s, r.value(u"bns"_s));
            riga.insert(u"quanci"_s, consegnate);
            consegna.bind(riga).exec();
            if (!primaRiferita || b.numero != ultimaRiferita) {
                QVariantMap rif = vuota;
                rif.insert(daNota);
                rif[u"bns"_s] = ++bns;
                rif[u"articoli"_s] = u" "_s;
                rif[u"tipmov"_s] = u"NO"_s;
                rif[u"descrizione"_s] = rigaRiferimento(b.numbol, b.datbol, b.numero, b.dataor).left(50);
                // Both kinds carry the note's key: deleting the load gives every note back.
                rif[u"numbol"_s] = b.numero;
                rif[u"annobo"_s] = b.anno;
                scrivi.bind(rif).exec();
                ++e.righe;
                ultimaRiferita = b.numero;
                primaRiferita = true;
            }
            QVariantMap l = vuota;
            l.insert(daNota);
            l[u"bns"_s] = ++bns;
            l[u"tipmov"_s] = u"AR"_s;
            for (const QString& f : {u"articoli"_s, u"unitam"_s, u"descrizione"_s, u"iva"_s, u"codafo"_s, u"bflag2"_s,
                                     u"bflag3"_s, u"desgru"_s, u"quantita"_s, u"imballo"_s, u"costob"_s, u"costof"_s,
                                     u"totrig"_s})
                l[f] = r.value(f);
            const QVariant ean = r.value(u"eanrig"_s);
            l[u"eanrig"_s] = ean.isNull() ? QVariant() : QVariant(ean.toString().left(13));
            l[u"quanci"_s] = consegnate;
            // The note's line it comes from: what its copies are received against first.
            l[u"annord"_s] = b.anno;
            l[u"numord"_s] = b.numero;
            l[u"bnsord"_s] = r.value(u"bns"_s);
            // The cover price the note was priced from, else the title's.
            const TitleCode codice = TitleCode::of(r.value(u"articoli"_s).toString());
            QVariant prezzo;
            QVariant editore = r.value(u"editoreo"_s);
            if (!codice.blank) {
                titolo.bind({{u"padded"_s, codice.padded()}, {u"trimmed"_s, codice.trimmed}}).exec();
                if (titolo.next()) {
                    prezzo = titolo.value(u"prezzo"_s);
                    if (!titolo.isNull(u"editore"_s)) editore = titolo.text(u"editore"_s);
                }
            }
            if (!r.value(u"costob"_s).isNull() && !currencyFromVariant(r.value(u"costob"_s)).isZero())
                prezzo = r.value(u"costob"_s);
            l[u"prezzo"_s] = prezzo.isNull() ? QVariant(QMetaType::fromType<qlonglong>())
                                             : QVariant(qlonglong(currencyFromVariant(prezzo).units()));
            l[u"editorev"_s] = editore.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                : QVariant(editore.toString().left(50));
            l[u"collic"_s] = r.value(u"colli"_s);
            // The note's amount is for the copies ordered; a short delivery
            // is worth its delivered copies at the final cost, as a load line
            // typed by hand.
            if (consegnate != quantita && !r.value(u"costof"_s).isNull())
                l[u"totrig"_s] = QVariant::fromValue(
                    (currencyFromVariant(r.value(u"costof"_s)) * Currency::fromDouble(consegnate)).rounded(2));
            // Discounts and the packaging charge are amounts on the note, plain numbers on the load.
            for (const QString& f : {u"sc1ord"_s, u"sc2ord"_s, u"sc3ord"_s, u"conai"_s})
                l[f] = r.value(f).isNull() ? QVariant() : QVariant(currencyFromVariant(r.value(f)).toDouble());
            // `bflag1` stays empty whatever the note's line says: the confirmation posts the copy.
            scrivi.bind(l).exec();
            ++e.righe;
        }
        if (dopoBolla) dopoBolla(i);
    }
    tx.commit();
    return e;
}

EsitoEliminazione eliminaCarico(Database& db, const Clock& clock, const Carico& c)
{
    EsitoEliminazione e;
    if (c.numero == 0) return e;
    Transaction tx(db);
    const QVariantMap key = loadKey(c);
    // Held until the end: a second workstation deleting the same load waits
    // here, then reads no line left to take back.
    const qint64 testate = lockRows(db, u"testaof"_s, shownHead(c), shownKey(c));
    // Another load under its number is not the one shown: its lines are not this load's.
    if ((testate == 0 && c.id != 0)
        || (lockRows(db, u"ordinif"_s, u"codutente = :codutente AND bannoc = :anno AND bnumer = :numero"_s, key) == 0
            && testate == 0)) {
        e.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return e;
    }
    struct Riga {
        QString articoli, tipmov, bflag1;
        double quanci = 0;
        Currency costof;
        qint32 numbol = 0;
        qint16 annobo = 0;
    };
    QList<Riga> righe;
    Query q = run(db,
                  u"SELECT articoli, tipmov, bflag1, quanci, costof, numbol, annobo FROM ordinif WHERE codutente = "
                  ":codutente AND bannoc = :anno AND bnumer = :numero ORDER BY bns"_s,
                  key);
    while (q.next())
        righe.append({q.text(u"articoli"_s), q.text(u"tipmov"_s).trimmed(), q.text(u"bflag1"_s).trimmed(),
                      q.number(u"quanci"_s), q.currency(u"costof"_s), qint32(q.integer(u"numbol"_s)),
                      qint16(q.integer(u"annobo"_s))});

    // Copies the load gave to reservations since sold at the counter left the
    // shop with them: a load that gave any is not deleted. The others it
    // filled go back to ordered first, the reservations before the titles.
    if (std::optional<Refusal> no = copieVendute(db, c)) {
        e.refusal = no;
        return e;
    }
    e.prenotazioni = run(db,
                         u"UPDATE prenotazioni SET colli = quantita, bflag1 = 'O', idcarico = NULL WHERE codute = :codutente "
                         "AND numor = :numero AND annor = :anno AND bflag1 = 'A'"_s,
                         key)
                         .rowsAffected();
    // What its posted lines received on the order lines is given back, before the stock.
    Purchasing::Ordini::restituisci(db, c.codutente, Purchasing::Ordini::Fonte::Carico, {c.anno, c.numero, 0});
    AggiornaMagazzino stock(db, clock);
    TipoMovimento tipo;
    tipo.flag_magazzino = c.flag_magazzino;
    Query rilascia(db, u"UPDATE testao SET fl2ts = 'B', fl3ts = ' ' WHERE codutente = :codutente AND anno = :anno "
                       "AND numero = :numero"_s);
    for (const Riga& r : righe) {
        if (r.tipmov == u"NO") {
            if (r.numbol == 0) continue;
            rilascia.bind({{u"codutente"_s, c.codutente}, {u"anno"_s, r.annobo}, {u"numero"_s, r.numbol}}).exec();
            e.bolle += rilascia.rowsAffected() > 0 ? 1 : 0;
        } else if (c.flag_magazzino && r.bflag1 == u"E") {
            const qint32 copie = qint32(std::llround(r.quanci));
            if (copie != 0 && stock.agg_carico(tipo, r.articoli, -copie, r.costof)) ++e.stornate;
        }
    }
    run(db, u"DELETE FROM ordinif WHERE codutente = :codutente AND bannoc = :anno AND bnumer = :numero"_s, key);
    e.testata = run(db, u"DELETE FROM testaof WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s, key)
                    .rowsAffected() > 0;
    if (e.testata)
        NumberCounters::documents(db).release(CounterKey{c.codutente, c.serie_num_doc, c.anno}, c.numero);
    tx.commit();
    return e;
}

} // namespace Purchasing::Carichi
