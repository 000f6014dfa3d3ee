#include "reservations/reservation.h"

#include "common/castelletto.h"
#include "common/reservedcopies.h"
#include "common/titlecode.h"
#include "core/boxvalues.h"
#include "core/messages.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace Reservations {

namespace {

const QString kKey = u"codute = :codute AND bannoc = :bannoc AND bnumer = :bnumer"_s;

QVariantMap keyValues(qint16 codute, qint16 bannoc, qint32 bnumer)
{
    return {{u"codute"_s, codute}, {u"bannoc"_s, bannoc}, {u"bnumer"_s, bnumer}};
}

std::optional<QVariantMap> firstRow(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q = run(db, sql, values);
    if (!q.next()) return std::nullopt;
    return q.row();
}

// A counter sale's line sold it (taken over, or by its title): a line that
// names the reservation by its identity, or by its number alone when it was
// written before lines named it (a line of an earlier reservation of that
// number names another).
bool vendutaAlBanco(Database& db, qint16 codute, qint16 anno, qint32 numero, qint64 id)
{
    for (const char* righe : {"venmot", "venmo"})
        if (scalar(db,
                   u"SELECT 1 FROM %1 WHERE codute = :u AND annabb = :a AND numabb = :n "
                   "AND (idpren = :id OR idpren IS NULL) AND SUBSTR(articoli, 1, 7) <> 'ABBUONO' LIMIT 1"_s
                       .arg(QLatin1StringView(righe)),
                   {{u"u"_s, codute}, {u"a"_s, anno}, {u"n"_s, numero}, {u"id"_s, id}})
                .isValid())
            return true;
    return false;
}

SaveResult numeroPreso(qint32 numero)
{
    SaveResult out;
    out.refusal = Refusal{u"bnumer"_s,
                          u"ATTENZIONE !!!! Il numero prenotazione "_s + QString::number(numero)
                              + u" è già di un'altra prenotazione ..."_s,
                          Msg::Critical, -1};
    return out;
}

SaveResult refuse(const QString& column, const QString& message, int style = Msg::Critical)
{
    SaveResult out;
    out.refusal = Refusal{column, message, style, -1};
    return out;
}

Currency amountOrZero(const QString& box)
{
    return typedAmountOrZero(box).value_or(Currency());
}

} // namespace

std::optional<QVariantMap> load(Database& db, const Key& key)
{
    return firstRow(db, u"SELECT * FROM prenotazioni WHERE "_s + kKey + u" AND bns = 1"_s,
                    keyValues(key.codute, key.bannoc, key.bnumer));
}

namespace {

// The stored row held until the end of the caller's transaction: the one
// of the key's identity, when it has one.
std::optional<QVariantMap> loadHeld(Database& db, const Key& key)
{
    QVariantMap v = keyValues(key.codute, key.bannoc, key.bnumer);
    QString where = kKey + u" AND bns = 1"_s;
    if (key.id != 0) {
        where += u" AND id = :id"_s;
        v.insert(u"id"_s, key.id);
    }
    Query q = readHeld(db, u"SELECT * FROM prenotazioni WHERE "_s + where, v);
    if (!q.next()) return std::nullopt;
    return q.row();
}

// Runs `write` in a savepoint of its own: false, with nothing written, when
// it met a key another reservation holds (another workstation may have just
// taken the number).
bool unlessNumberTaken(Database& db, const std::function<void()>& write)
{
    Transaction attempt(db);
    try {
        write();
        attempt.commit();
        return true;
    } catch (const DbError& e) {
        if (!e.isDuplicateKey()) throw;
        return false;
    }
}

} // namespace

std::optional<QVariantMap> loadTitle(Database& db, const QString& codart)
{
    return firstRow(db,
                    u"SELECT codart, desart, prezzo, sconto, przpub, dultord, costo, cosmp, editore, distrib, autore, "
                    "qpreno FROM articoli WHERE codart = :a"_s,
                    {{u"a"_s, codart}});
}

std::optional<QVariantMap> loadCustomer(Database& db, qint32 codcliente)
{
    return firstRow(db,
                    u"SELECT codcliente, dsccliente, sconto, codlis, agente, codpagamento, stato, telefono1, nazione, "
                    "indirizzo, cap, citta FROM clienti WHERE codcliente = :c"_s,
                    {{u"c"_s, codcliente}});
}

QDate orderDate(Database& db, qint16 codutente, const QString& codart)
{
    const QVariant d = scalar(db,
                              u"SELECT MIN(bdator) FROM ordini WHERE codutente = :u AND articoli = :a AND bflag1 = 'O'"_s,
                              {{u"u"_s, codutente}, {u"a"_s, codart}});
    return dateFromVariant(d);
}

qint64 reservedCopies(Database& db, const QString& codart)
{
    return scalar(db, u"SELECT qpreno FROM articoli WHERE codart = :a"_s, {{u"a"_s, codart}}).toLongLong();
}

SaveResult save(Database& db, const Context& ctx, const Opened& opened, Entry& e)
{
    const qint32 typedNumber = qint32(leadingWhole(e.numerw));

    if (e.stato_cliente == u"S") return refuse(u"cliente"_s, u"ATTENZIONE !!!! Cliente momentaneamente sospeso ......."_s);

    if (e.prezzow.trimmed().isEmpty()) e.prezzow = u"0"_s;
    if (e.copiew.trimmed().isEmpty() || readsZero(e.copiew))
        return refuse(u"quantita"_s, u"ATTENZIONE !!!! Quantità immessa è zero ..."_s);
    // Whole copies the column holds: "2,5" or 2147483648 are no copies.
    const std::optional<qint64> copieLette = readWhole(e.copiew, {.kind = NumberKind::Quantity, .negative = false});
    if (!copieLette)
        return refuse(u"quantita"_s, u"ATTENZIONE !!!! Le copie devono essere un numero intero ..."_s);
    const qint32 copie = qint32(*copieLette);

    // The deposit is the whole amount typed: "0,50" is a deposit. The state
    // is read as typed, so a lower-case "i" still needs one.
    const std::optional<Currency> acconto = typedAmountOrZero(e.accontow);
    if (!acconto) return refuse(u"acconto"_s, u"ATTENZIONE !!!! L'acconto inserito non è un importo ..."_s);
    if (*acconto == Currency() && e.statow != u"I")
        return refuse(u"acconto"_s, u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s);

    const QString stato = e.statow.trimmed().toUpper();
    if (stato.size() == 1 && QStringLiteral("IPOVA").contains(stato)) e.statow = stato;
    if (!(e.statow == u"I" || e.statow == u"A" || e.statow == u"V" || e.statow == u"O" || e.statow == u"P"))
        return refuse(u"bflag1"_s, u"ATTENZIONE !!!! La lettera inserita non è corretta ..."_s);

    if (e.codcliw.trimmed().isEmpty()) e.codcliw = u"0"_s;
    if (!isWholeNumber(e.codcliw))
        return refuse(u"cliente"_s, u"ATTENZIONE !!!! Il codice cliente deve essere un numero ..."_s);
    const qint32 cliente = qint32(leadingWhole(e.codcliw));
    if (cliente == 0) return refuse(u"cliente"_s, u"ATTENZIONE !!!! Il Cliente non è stato inserito ..."_s);

    // Refused before anything is written: an empty date, a title that is
    // not in the catalogue (its cost and names are copied), a number that
    // another reservation of the company and year holds.
    if (e.dataprew.trimmed().isEmpty())
        return refuse(u"bdator"_s, u"ATTENZIONE !!!! La data della prenotazione non è stata inserita ..."_s);
    const QString codart = e.codarw.trimmed();
    const std::optional<QVariantMap> title = loadTitle(db, codart);
    if (codart.isEmpty() || !title)
        return refuse(u"articoli"_s, u"ATTENZIONE !!!! Il codice testo non esiste in archivio ..."_s);
    if (typedNumber != 0 && typedNumber != opened.numero && load(db, {ctx.cod_utente, ctx.anno, typedNumber}))
        return numeroPreso(typedNumber);

    // The customer's telephone and e-mail go back to the customer at once,
    // whatever the checks below decide.
    run(db, u"UPDATE clienti SET nazione = :e, telefono1 = :t WHERE codcliente = :c"_s,
        {{u"e"_s, e.emailw.left(35)}, {u"t"_s, e.telcliw.left(20)}, {u"c"_s, cliente}});

    if (ctx.anno == 0) return refuse(QString(), kNumeroNonAssegnato);
    const std::optional<QDate> data = typedDate(e.dataprew, ctx.oggi);
    if (!data) return refuse(u"bdator"_s, u"La data inserita non è corretta !!!"_s, Msg::Information);

    const Currency prezzo = amountOrZero(e.prezzow);
    const Currency przsco = amountOrZero(e.przscow);
    const double sconto = amountOrZero(e.scontow).toDouble();
    for (QString* box : {&e.przscow, &e.copiew, &e.accontow, &e.scontow})
        if (box->trimmed().isEmpty()) *box = u"0"_s;

    QVariantMap fields{{u"bdator"_s, *data},
                       {u"articoli"_s, codart},
                       {u"descrizione"_s, e.desarw.left(100)},
                       {u"prezzo"_s, QVariant::fromValue(prezzo.units())},
                       {u"sconto"_s, sconto},
                       {u"przsco"_s, QVariant::fromValue(przsco.units())},
                       {u"quantita"_s, copie},
                       {u"colli"_s, copie},
                       {u"totrig"_s, QVariant::fromValue(importoRiga(prezzo, copie, 0).units())},
                       {u"unitam"_s, u"PZ"_s},
                       {u"iva"_s, QString()},
                       {u"costof"_s, currencyFromVariant(title->value(u"costo"_s)).units()},
                       {u"cosmp"_s, currencyFromVariant(title->value(u"cosmp"_s)).units()},
                       {u"commesso"_s, 1},
                       {u"tipmov"_s, u"AR"_s},
                       {u"cliente"_s, cliente},
                       {u"dsccliente"_s, e.descliw.left(45)},
                       {u"bflag1"_s, e.statow},
                       {u"editorev"_s, title->value(u"editore"_s).toString()},
                       {u"distribv"_s, title->value(u"distrib"_s).toString()},
                       {u"autorev"_s, title->value(u"autore"_s).toString()},
                       {u"settorev"_s, e.notew.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(e.notew.left(255))},
                       {u"acconto"_s, QVariant::fromValue(acconto->units())}};

    Transaction tx(db);
    // The stored row, read again held inside the transaction: what it counts
    // now is what comes off, whoever saved or sold it since it was opened. A
    // reservation deleted meanwhile is not written again.
    std::optional<QVariantMap> stored =
        opened.numero != 0 ? loadHeld(db, {ctx.cod_utente, ctx.anno, opened.numero, opened.id}) : std::nullopt;
    if (opened.numero != 0 && !stored) return refuse(QString(), kModificatoAltrove);
    const QString statoPrima = stored ? stored->value(u"bflag1"_s).toString().trimmed() : QString();
    const QString titoloPrima = stored ? TitleCode::of(stored->value(u"articoli"_s).toString()).trimmed : QString();
    const qint32 numero = typedNumber != 0 ? typedNumber : opened.numero;
    // Sold or given its copies since it was opened: a save of what the window
    // showed would put it back on sale while its sale line holds it, or take
    // the copies a load gave it.
    if ((statoPrima == u"V" || statoPrima == u"A") && opened.stato_scheda.trimmed() != statoPrima)
        return refuse(QString(), kModificatoAltrove);
    // The window keeps the state of an arrived reservation (its box is
    // disabled): it holds a load's copies of its title.
    if (statoPrima == u"A" && (e.statow != u"A" || titoloPrima != TitleCode::of(codart).trimmed))
        return refuse(u"bflag1"_s, kArrivata);
    // One a counter sale's line sold is that line's: removing the line puts
    // it back, so it keeps its state, title and number.
    if (statoPrima == u"V" && (e.statow != u"V" || titoloPrima != TitleCode::of(codart).trimmed || numero != opened.numero)
        && vendutaAlBanco(db, ctx.cod_utente, ctx.anno, opened.numero, stored->value(u"id"_s).toLongLong()))
        return refuse(u"bflag1"_s, kVendutaAlBanco);

    // What the stored reservation counted comes off the title it counted it
    // on, what it counts now goes on its title: the difference when both
    // are the same.
    const bool contavaPrima = stored && contaTraLePrenotate(statoPrima);
    const bool contaOra = contaTraLePrenotate(e.statow);
    const qint64 copiePrima = stored ? stored->value(u"quantita"_s).toLongLong() : 0;
    if (contavaPrima && contaOra && titoloPrima == TitleCode::of(codart).trimmed) {
        if (copie != copiePrima) muoviPrenotate(db, codart, qint64(copie) - copiePrima);
    } else {
        if (contavaPrima) muoviPrenotate(db, stored->value(u"articoli"_s).toString(), -qint64(copiePrima));
        if (contaOra) muoviPrenotate(db, codart, copie);
    }
    // The copies a load gave an arrived reservation, or a sold one had, stay
    // its own; one made arrived here was given none by any load.
    if (stored && statoPrima == e.statow && (statoPrima == u"A" || statoPrima == u"V"))
        fields.insert(u"colli"_s, stored->value(u"colli"_s));
    if (e.statow == u"A" && statoPrima != u"A") {
        fields.insert(u"numor"_s, 0);
        fields.insert(u"annor"_s, 0);
        fields.insert(u"idcarico"_s, QVariant(QMetaType::fromType<qlonglong>()));
    }

    SaveResult out;
    Saved& saved = out.saved;
    if (stored) {
        saved.numero = numero;
        saved.id = stored->value(u"id"_s).toLongLong();
        QString set = u"bnumer = :numero"_s;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) set += u", "_s + it.key() + u" = :"_s + it.key();
        QVariantMap values = fields;
        values.insert(keyValues(ctx.cod_utente, ctx.anno, opened.numero));
        values.insert(u"numero"_s, saved.numero);
        values.insert(u"id"_s, saved.id);
        // Held since it was read; a number typed anew that another
        // workstation took meanwhile is refused, nothing written.
        if (!unlessNumberTaken(db, [&] {
                run(db, u"UPDATE prenotazioni SET "_s + set + u" WHERE "_s + kKey + u" AND bns = 1 AND id = :id"_s, values);
            }))
            return numeroPreso(saved.numero);
    } else {
        auto insert = [&](qint32 numero) {
            QVariantMap row = fields;
            row.insert(keyValues(ctx.cod_utente, ctx.anno, numero));
            row.insert(u"bns"_s, 1);
            saved.id = insertIdentified(db, u"prenotazioni"_s, row);
        };
        if (typedNumber != 0) {
            // Two workstations typing the same new number: the second is told
            // it is another reservation's, as when it was stored before.
            if (!unlessNumberTaken(db, [&] { insert(typedNumber); })) return numeroPreso(typedNumber);
            saved.numero = typedNumber;
        } else {
            saved.numero = insertNumbered(db,
                                          u"SELECT MAX(bnumer) FROM prenotazioni WHERE codute = :codute AND bannoc = :bannoc"_s,
                                          {{u"codute"_s, ctx.cod_utente}, {u"bannoc"_s, ctx.anno}}, insert);
        }
    }
    tx.commit();
    saved.qpreno = reservedCopies(db, codart);
    return out;
}

Deleted remove(Database& db, const Key& key)
{
    Deleted out;
    Transaction tx(db);
    // Held: a second workstation deleting it at the same moment finds it gone,
    // and one that took its number since is not it.
    const std::optional<QVariantMap> stored = loadHeld(db, key);
    if (!stored) return out;
    out.found = true;
    out.articoli = stored->value(u"articoli"_s).toString().trimmed();
    if (contaTraLePrenotate(stored->value(u"bflag1"_s).toString()))
        muoviPrenotate(db, out.articoli, -stored->value(u"quantita"_s).toLongLong());
    QVariantMap v = keyValues(key.codute, key.bannoc, key.bnumer);
    v.insert(u"id"_s, stored->value(u"id"_s));
    run(db, u"DELETE FROM prenotazioni WHERE "_s + kKey + u" AND bns = 1 AND id = :id"_s, v);
    tx.commit();
    out.qpreno = reservedCopies(db, out.articoli);
    return out;
}

} // namespace Reservations
