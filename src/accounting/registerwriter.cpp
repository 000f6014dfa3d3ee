/*
 * Turns one document header row into journal rows of the sales register. scriviFattura() and
 * scriviBolla() build a list of Linea, customer line first; scrivi() does the writing in one
 * transaction: it finds or takes the registration number, updates or inserts a row for each line
 * kept, and deletes the rows left over from an earlier posting. The customer line must come first,
 * because it is written even at zero: row 1 therefore exists for a registration written here, and
 * that is the row scrivi() looks for when the document is posted again.
 */
#include "accounting/registerwriter.h"

#include "accounting/posting.h"
#include "accounting/rowupdate.h"
#include "common/counters.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/scadenze.h"
#include "session/settings.h"

#include <QList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Accounting::RegisterWriter {

namespace {

struct Conto {
    qint64 gruppo = 0, conto = 0, sottoco = 0;
};

// One candidate row. An amount of zero drops it in scrivi(), unless cliente is set; cliente also
// puts the amount in debit instead of credit.
struct Linea {
    Conto conto;
    Currency importo;
    QVariant iva;             // the VAT code, null on the customer line
    QString fiva;             // "I" on the VAT lines, "M" on the others
    bool cliente = false;
};

Currency amount(const QVariantMap& d, const QString& column) { return currencyFromVariant(d.value(column)); }

// Text that is no whole number, the empty string included, gives a null code: " 22 " becomes 22,
// "" becomes NULL and not 0.
QVariant vatCode(const QVariantMap& d, const QString& column)
{
    bool ok = false;
    const int code = d.value(column).toString().trimmed().toInt(&ok);
    return ok ? QVariant(code) : QVariant();
}

// The account's name cut or padded to exactly 40 characters; an account not found with stato 'S'
// gives 40 blanks.
QString descrizione(Database& db, qint16 company, const Conto& c)
{
    const QVariant v = scalar(db,
                              u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                              "AND sottoco = :s AND stato = 'S'"_s,
                              {{u"u"_s, company}, {u"g"_s, c.gruppo}, {u"c"_s, c.conto}, {u"s"_s, c.sottoco}});
    return v.toString().left(40).leftJustified(40);
}

// Sub-accounts arrive as double: rounding turns 11.9999999 into 12, where a plain cast would cut
// it to 11.
qint64 whole(double v) { return qint64(std::llround(v)); }

Esito refused(const QString& message)
{
    Esito e;
    e.refusal = Refusal{{}, message};
    return e;
}

Esito scrivi(Database& db, const Parametri& p, const QVariantMap& d, const QList<Linea>& linee)
{
    const auto rv = Accounting::Posting::registroVendite(db, p.codutente, p.annoContabile);
    if (!rv) return refused(Accounting::Posting::registroMancante(p.annoContabile));
    const QString numpa = Documents::Scadenze::numpa(d.value(u"codtipdoc"_s).toString(), d.value(u"numero"_s).toInt());
    const qint16 annopa = qint16(d.value(u"anno"_s).toInt());
    const Currency totale = amount(d, u"totale"_s);
    // A total of zero or below takes the register's caunc as causale, one above zero its cauft.
    const bool fattura = totale > Currency();
    const QVariant dataor = d.value(u"dataor"_s);
    const QString dsc = d.value(u"dsccliente"_s).toString();
    const bool conImporti = rv->tipo.trimmed() == u"C"_s;
    // A document is its type, year and number: invoice 57 and delivery note
    // 57 of one series are two registrations.
    const QVariantMap chiave{{u"u"_s, p.codutente}, {u"a"_s, annopa}, {u"n"_s, numpa},
                             {u"t"_s, d.value(u"tipodoc"_s).toString().trimmed()}};
    // The stored type is trimmed and NULL read as '', matching the trimmed :t, so padding doesn't
    // hide an earlier registration.
    const QString dove = u"codutente = :u AND annopa = :a AND numdocumento = :n AND COALESCE(TRIM(tipodoc), '') = :t "
                         "AND registro = 'RV' AND tipoiva = 'I'"_s;

    Transaction tx(db);
    // Row 1 carries the registration's number; when it is found the counter isn't touched, so
    // reposting uses up no number.
    const QVariant esistente = scalar(db, u"SELECT codpnota FROM pnota WHERE "_s + dove + u" AND nriga = 1"_s, chiave);
    qint32 numero = 0;
    const CounterKey key{p.codutente, u"RV"_s, p.annoContabile};
    NumberCounters registri = NumberCounters::registers(db);
    if (esistente.isValid()) {
        numero = esistente.toInt();
    } else if (p.ugua) {
        numero = d.value(u"numero"_s).toInt();
        // This refusal and the next return before tx.commit(), so the transaction ends
        // uncommitted.
        if (registri.raiseTo(key, numero) == NumberCounters::Outcome::NoCounter)
            return refused(registri.missingMessage(key));
    } else {
        const auto preso = registri.take(key);
        if (!preso) return refused(registri.missingMessage(key));
        numero = *preso;
    }

    Esito e;
    e.numero = numero;
    e.totale = totale;
    QString descrizioneConto;
    for (const Linea& l : linee) {
        // Skipped lines use no row number. For a register of type C with totale 122, imp01 100,
        // ims01 22 and the rest zero, rows 1 to 3 are written: customer 122 in debit, revenue 100
        // and VAT 22 in credit.
        if (!l.cliente && l.importo.isZero()) continue;
        const qint16 nriga = qint16(++e.righe);
        QVariantMap v = chiave;
        v.insert(u"r"_s, nriga);
        const bool c = scalar(db, u"SELECT COUNT(*) FROM pnota WHERE "_s + dove + u" AND nriga = :r"_s, v).toInt() > 0;
        QVariantMap campi{
            {u"descrizione"_s, l.cliente ? dsc : descrizione(db, p.codutente, l.conto)},
            {u"numpa"_s, numpa},
            {u"tipmov"_s, rv->tipo},
            {u"datare"_s, dataor},
            {u"gruppo"_s, l.conto.gruppo},
            {u"conto"_s, l.conto.conto},
            {u"sottoco"_s, l.conto.sottoco},
            {u"codpagamento"_s, d.value(u"codpagamento"_s).toInt() == 0 ? QVariant() : d.value(u"codpagamento"_s)},
            {u"nrata"_s, 0},
            {u"datadocumento"_s, dataor},
            {u"datascadenza"_s, QVariant()},
            {u"iva"_s, l.iva},
            {u"fiva"_s, l.fiva},
            {u"causale"_s, fattura ? rv->cauft : rv->caunc},
            {u"tipodoc"_s, d.value(u"tipodoc"_s)},
            {u"note"_s, l.cliente ? u" "_s : u"Ns. Fattura"_s + dsc.left(25)},
        };
        if (campi.value(u"causale"_s).toInt() == 0) campi.insert(u"causale"_s, QVariant());
        if (conImporti) {
            campi.insert(u"importod"_s, QVariant::fromValue((l.cliente ? l.importo : Currency()).units()));
            campi.insert(u"importoa"_s, QVariant::fromValue((l.cliente ? Currency() : l.importo).units()));
            campi.insert(u"da"_s, l.cliente ? u"D"_s : u"A"_s);
        }
        // An update leaves codpnota and annok alone, so a registration keeps the number and ledger
        // year it first got.
        if (c) {
            Accounting::updateWhere(db, u"pnota"_s, campi, dove + u" AND nriga = :r"_s, v);
        } else {
            campi.insert(u"annok"_s, p.annoContabile);
            campi.insert(u"codutente"_s, p.codutente);
            campi.insert(u"codpnota"_s, numero);
            campi.insert(u"nriga"_s, nriga);
            campi.insert(u"registro"_s, u"RV"_s);
            campi.insert(u"annopa"_s, annopa);
            campi.insert(u"numdocumento"_s, numpa);
            campi.insert(u"tipoiva"_s, u"I"_s);
            insertRow(db, u"pnota"_s, campi);
        }
    }
    // e.righe is the last row number written, at least 1 for the customer line: if an earlier
    // posting had 5 rows and this one has 3, rows 4 and 5 go.
    QVariantMap v = chiave;
    v.insert(u"r"_s, e.righe);
    run(db, u"DELETE FROM pnota WHERE "_s + dove + u" AND nriga > :r"_s, v);
    tx.commit();
    return e;
}

Linea cliente(const CompanySettings& conti, const QVariantMap& d)
{
    return Linea{{conti.gruppo_clienti, conti.conto_clienti, d.value(u"cliente"_s).toLongLong()},
                 amount(d, u"totale"_s), QVariant(), u"M"_s, true};
}

} // namespace

Esito scriviFattura(Database& db, const Parametri& p, const CompanySettings& conti, const QVariantMap& d)
{
    const auto rv = Accounting::Posting::registroVendite(db, p.codutente, p.annoContabile);
    if (!rv) return refused(Accounting::Posting::registroMancante(p.annoContabile));
    const Conto ricavi{conti.gruppo_ricavi, conti.conto_ricavi, whole(conti.sottoconto_ricavi)};
    const Conto iva{rv->griva, rv->coiva, whole(rv->soiva)};
    QList<Linea> linee{cliente(conti, d)};
    for (int n = 1; n <= 7; ++n) {
        // The slots' columns are numbered with two digits (imp01 to imp07), those of the free
        // copies below with one (imsm1 to imsm3).
        const QString s = u"%1"_s.arg(n, 2, 10, QChar(u'0'));
        const QVariant codice = vatCode(d, u"iva"_s + s);
        linee.append({ricavi, amount(d, u"imp"_s + s), codice, u"M"_s});
        linee.append({iva, amount(d, u"ims"_s + s), codice, u"I"_s});
    }
    // Free copies: only their VAT is charged.
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        linee.append({iva, amount(d, u"imsm"_s + s), vatCode(d, u"ivam"_s + s), u"I"_s});
    }
    // With a group of 0 neither the stamp duty nor its VAT is written, whatever bolli and imsbol
    // hold; transport charges below follow the same rule.
    if (conti.gruppo_bolli != 0) {
        linee.append({{conti.gruppo_bolli, conti.conto_bolli, whole(conti.sottoconto_bolli)}, amount(d, u"bolli"_s),
                      vatCode(d, u"ivabol"_s), u"M"_s});
        linee.append({iva, amount(d, u"imsbol"_s), vatCode(d, u"ivabol"_s), u"I"_s});
    }
    if (conti.gruppo_trasporti != 0) {
        linee.append({{conti.gruppo_trasporti, conti.conto_trasporti, whole(conti.sottoconto_trasporti)},
                      amount(d, u"spese"_s), vatCode(d, u"ivaspe"_s), u"M"_s});
        linee.append({iva, amount(d, u"imspes"_s), vatCode(d, u"ivaspe"_s), u"I"_s});
    }
    return scrivi(db, p, d, linee);
}

// ugua is cleared on a copy: on a first posting a delivery note takes its number from the
// register's counter, even when invoices use the document's own.
Esito scriviBolla(Database& db, const Parametri& p, const CompanySettings& conti, const QVariantMap& d)
{
    Parametri senzaProtocollo = p;
    senzaProtocollo.ugua = false;
    return scrivi(db, senzaProtocollo, d, {cliente(conti, d)});
}

} // namespace Accounting::RegisterWriter
