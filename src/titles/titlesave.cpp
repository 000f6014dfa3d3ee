/*
 * Checks, saves and deletes titles, and makes the house codes of new ones. The box checks work on
 * texts alone; salvaTitolo and eliminaTitolo each read and write inside one transaction, and their
 * early returns leave before the commit. A house code is only proposed at first and is settled
 * during the save, with the company's row held. Rows begun by the abstract editor count as free
 * codes throughout, which abbozzo decides.
 */
#include "titles/titlesave.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/settings.h"

using namespace Qt::StringLiterals;
using namespace Titles::TitleMessages;

namespace Titles {

namespace {

// nrfix stays text, so its leading zeros reach the code. nrvar is the counter the next number is
// taken from.
struct Blocco {
    QString nrfix;
    qint32 nrvar = 0;
};

// The company's block and counter; nullopt without its row or its block.
// `lock`: the row is held until the transaction ends.
std::optional<Blocco> bloccoCasa(Database& db, qint16 cod_utente, bool lock)
{
    const QVariantMap key{{u"c"_s, cod_utente}};
    // Writing the counter back unchanged takes the row's lock, and a NULL becomes 0. It must come
    // before the SELECT, so that the number read cannot be moved by another save, and it needs the
    // caller's open transaction to last.
    if (lock) run(db, u"UPDATE utenti SET nrvar = COALESCE(nrvar, 0) WHERE codutente = :c"_s, key);
    Query q = run(db, u"SELECT nrfix, nrvar FROM utenti WHERE codutente = :c"_s, key);
    if (!q.next()) return std::nullopt;
    Blocco b{q.text(u"nrfix"_s), qint32(q.integer(u"nrvar"_s))};
    if (leadingNumber(b.nrfix) == 0) return std::nullopt;
    return b;
}

// A row that the abstract editor started before the title was saved: it
// holds the code, the description and the abstract only. Every other writer
// of titles gives them a VAT code (the voucher pseudo-title included).
bool abbozzo(const QVariantMap& row)
{
    // A NULL counter converts to 0, so a row whose counters were never written still qualifies.
    const auto zero = [&row](const char* f) { return row.value(QString::fromLatin1(f)).toLongLong() == 0; };
    const auto empty = [&row](const char* f) { return row.value(QString::fromLatin1(f)).toString().trimmed().isEmpty(); };
    return row.value(u"datacre"_s).isNull() && empty("autore") && empty("ivart") && zero("qgia") && zero("qven") &&
           zero("qacq");
}

// A draft row does not make its code taken: the house number search may settle on it, and the save
// then completes that row.
bool esiste(Database& db, const QString& code)
{
    const std::optional<QVariantMap> row = readTitle(db, TitleCode::of(code));
    return row && !abbozzo(*row);
}

// The map's keys become column names and its values are bound: desart gives "desart = :v_desart".
// The v_ prefix keeps these names apart from those codeValues binds for the WHERE. The map must
// not be empty, or SET would have nothing to list.
void aggiorna(Database& db, const TitleCode& code, const QVariantMap& values)
{
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it) sets << u"%1 = :v_%1"_s.arg(it.key());
    Query q(db, u"UPDATE articoli SET "_s + sets.join(u", "_s) + u" WHERE "_s + codeCondition(u"codart"_s));
    for (auto it = values.cbegin(); it != values.cend(); ++it) q.bind(u"v_"_s + it.key(), it.value());
    q.bind(codeValues(code)).exec();
}

} // namespace

// Block "12345" and number 7 give "9788812345007". The zero padding sets a minimum width only, so
// callers keep numbers within kUltimoNumeroCasa.
QString codiceCasa(const QString& nrfix, qint32 numero)
{
    return u"97888"_s + nrfix + u"%1"_s.arg(numero, 3, 10, QChar(u'0'));
}

std::optional<PropostaCasa> propostaCodiceCasa(Database& db, qint16 cod_utente, bool rivista)
{
    if (rivista) return std::nullopt;
    // Read without the lock: the proposal reserves nothing, and salvaTitolo chooses the number
    // again.
    const std::optional<Blocco> b = bloccoCasa(db, cod_utente, false);
    if (!b) return std::nullopt;
    PropostaCasa p;
    p.numero = b->nrvar + 1;
    // Past 999 the code stays empty and esaurito() is true, which callers can tell from nullopt,
    // where the company makes no house codes.
    if (p.numero <= kUltimoNumeroCasa) p.codice = codiceCasa(b->nrfix, p.numero);
    return p;
}

std::optional<Refusal> controllaNumeri(BoxTexts& boxes, const RegoleTitolo& regole)
{
    struct Check {
        QString box;
        bool zeroWhenEmpty;
        QString message;
        NumberKind kind = NumberKind::Price;
    };
    // The discounts' range is controllaSconti's, with its own message.
    static const QList<Check> checks{
        {u"przcow"_s, false, kPrezzoCopertina},
        {u"scontow"_s, true, kSconto, NumberKind::Amount},
        {u"przpuw"_s, false, kPrezzoPubblico},
        {u"cosfiw"_s, false, kDatiNumerici},
        {u"sco1w"_s, false, kDatiNumerici, NumberKind::Amount},
        {u"sco2w"_s, false, kDatiNumerici, NumberKind::Amount},
        {u"sco3w"_s, false, kDatiNumerici, NumberKind::Amount},
        {u"addizw"_s, true, kDatiNumerici},
        {u"qtatrew"_s, true, kDatiNumerici, NumberKind::Quantity},
        {u"qtaresw"_s, true, kDatiNumerici, NumberKind::Quantity},
        {u"paginew"_s, true, kDatiNumerici, NumberKind::Quantity},
    };
    for (const Check& c : checks) {
        // Testing first matters because operator[] below would add the missing box to the map.
        if (!boxes.contains(c.box)) continue;   // an editor without the box
        QString& text = boxes[c.box];
        // The sale discount is filled with "0" only where the rules allow it; otherwise its empty
        // text goes to readNumber as it stands.
        const bool zero = c.zeroWhenEmpty && (c.box != u"scontow" || regole.scontoVuotoZero);
        if (zero && text.isEmpty()) text = u"0"_s;
        if (!readNumber(text, {c.kind})) return Refusal{c.box, c.message, Msg::Information};
    }
    // Runs last because it takes a text without a number for 0; by now the boxes present have been
    // read as numbers.
    return controllaSconti(boxes);
}

std::optional<Refusal> controllaTitolo(const BoxTexts& boxes, const QString& cod_iva, const RegoleTitolo& regole,
                                       const QString& unita_misura)
{
    const QString code = boxes.value(u"codarw"_s);
    if (boxes.value(u"desarw"_s).isEmpty())
        return Refusal{u"desarw"_s, u"ATTENZIONE !!!.La Descrizione articolo deve essere inserito !!!"_s, Msg::Critical};
    // A code that begins with a blank is refused like an empty one.
    if (code.isEmpty() || code.front().isSpace())
        return Refusal{QString(), u"ATTENZIONE !!!. Il codice articolo non può essere nullo..."_s, Msg::Critical};
    if (leadingDecimal(cod_iva) == 0)
        return Refusal{QString(), u"ATTENZIONE !!!. L'aliquota iva  non può essere nulla..."_s, Msg::Critical};
    if (regole.autoreObbligatorio && boxes.value(u"autorew"_s).isEmpty())
        return Refusal{u"autorew"_s, u"ATTENZIONE !!!. L'Autore  deve essere inserito..."_s, Msg::Critical};
    // A finished cost that cannot be read counts as zero and is refused with the same message.
    if (typedAmount(boxes.value(u"cosfiw"_s)).value_or(Currency()).isZero())
        return Refusal{QString(), u"ATTENZIONE !!!. Il Costo Finito non può essere zero..."_s, Msg::Critical};
    if (regole.unitaObbligatoria && unita_misura.trimmed().isEmpty())
        return Refusal{QString(), kUnitaMancante, Msg::Critical};
    return std::nullopt;
}

EsitoSalvataggio salvaTitolo(Database& db, qint16 cod_utente, QDate today, const TitoloDaSalvare& t)
{
    Transaction tx(db);
    EsitoSalvataggio esito;
    TitleCode code = t.code;
    qint32 numero = t.nr_variabile_nuovo;
    // The company's row is locked before any title is read, so saves of books for one company
    // follow one another. A magazine has no block here, hence no renumbering and no counter to
    // raise.
    const std::optional<Blocco> blocco = t.rivista ? std::nullopt : bloccoCasa(db, cod_utente, true);

    // The house code proposed may have gone to another workstation meanwhile:
    // the title takes the next number no title uses.
    if (t.codiceProposto && blocco) {
        // The search starts from the counter as it is now, not from the number proposed: with the
        // counter at 41 and 42 already on a title, it settles on 43.
        numero = blocco->nrvar + 1;
        while (numero <= kUltimoNumeroCasa && esiste(db, codiceCasa(blocco->nrfix, numero))) ++numero;
        if (numero > kUltimoNumeroCasa) {
            esito.stato = EsitoSalvataggio::Stato::NumeriEsauriti;
            return esito;
        }
        code = TitleCode::of(codiceCasa(blocco->nrfix, numero));
    }
    // Set before the outcome is known, so a refusal for an existing code carries the code too.
    esito.codart = code.trimmed;

    const std::optional<QVariantMap> stored = readTitle(db, code);
    // Compared without trailing blanks, as the stored code may be padded.
    const bool stessoTitolo = !t.codiceAperto.isEmpty() && TitleCode::of(t.codiceAperto).trimmed == code.trimmed;
    // Only the title the editor was opened on is updated in place. If its row has been deleted
    // meanwhile, the other branch creates it again with counters at 0.
    if (stored && stessoTitolo && !abbozzo(*stored)) {
        aggiorna(db, code, t.campi);
    } else {
        // Never over another title: a new code must be free.
        if (stored && !abbozzo(*stored)) {
            esito.stato = EsitoSalvataggio::Stato::CodiceEsistente;
            return esito;
        }
        // Later inserts replace earlier ones: the creation values win over the common fields, and
        // the zeroed counters and creation date win over both.
        QVariantMap row = t.campi;
        for (auto it = t.allaCreazione.cbegin(); it != t.allaCreazione.cend(); ++it) row.insert(it.key(), it.value());
        for (const char* counter : {"qinv", "qacq", "qven", "qgia", "qres"}) row.insert(QString::fromLatin1(counter), 0);
        for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), 0);
        row.insert(u"datacre"_s, today);
        // A draft already has its row and keeps its stored code; inserting would add a second row
        // for the same title.
        if (stored) {
            aggiorna(db, code, row);
        } else {
            row.insert(u"codart"_s, code.trimmed);
            insertRow(db, u"articoli"_s, row);
        }
        esito.creato = true;
        // The counter only goes up: a number typed by hand never gives back
        // numbers already used.
        if (blocco && numero > 0)
            run(db, u"UPDATE utenti SET nrvar = :n WHERE codutente = :c AND COALESCE(nrvar, 0) < :m"_s,
                {{u"n"_s, numero}, {u"m"_s, numero}, {u"c"_s, cod_utente}});
    }
    // Part of the same transaction, so the choice's quantity changes only if the title is saved.
    // Without a row for the title the UPDATE changes nothing.
    if (t.qtarioScelta) {
        QVariantMap values = codeValues(code);
        values.insert(u"q"_s, *t.qtarioScelta);
        run(db, u"UPDATE scelta SET qtario = :q WHERE "_s + codeCondition(u"codart"_s), values);
    }
    tx.commit();
    return esito;
}

RigheAperte righeAperte(Database& db, const TitleCode& code)
{
    const QVariantMap v = codeValues(code);
    const auto quante = [&](const QString& sql) { return scalar(db, sql, v).toInt(); };
    RigheAperte r;
    // In these tables the column articoli holds the title's code. A NULL flag counts as still
    // waiting for reservations and supplier orders, whereas a customer line counts only when
    // flagged 'O'.
    r.prenotazioni = quante(u"SELECT COUNT(*) FROM prenotazioni WHERE "_s + codeCondition(u"articoli"_s)
                            + u" AND COALESCE(bflag1, '') <> 'V'"_s);
    r.ordiniFornitori = quante(u"SELECT COUNT(*) FROM ordini WHERE "_s + codeCondition(u"articoli"_s)
                               + u" AND (bflag1 IS NULL OR bflag1 <> 'E')"_s);
    r.ordiniClienti =
        quante(u"SELECT COUNT(*) FROM movimenti WHERE "_s + codeCondition(u"articoli"_s) + u" AND bflag2 = 'O'"_s);
    return r;
}

QString domandaEliminazione(const RigheAperte& a)
{
    if (a.vuote()) return kDomandaEliminazione;
    const auto quante = [](int n, const QString& una, const QString& piu) {
        return n == 1 ? u"1 "_s + una : QString::number(n) + u' ' + piu;
    };
    QStringList parti;
    if (a.prenotazioni > 0) parti << quante(a.prenotazioni, u"prenotazione non venduta"_s, u"prenotazioni non vendute"_s);
    if (a.ordiniFornitori > 0)
        parti << quante(a.ordiniFornitori, u"riga aperta di ordini a distributori"_s,
                        u"righe aperte di ordini a distributori"_s);
    if (a.ordiniClienti > 0)
        parti << quante(a.ordiniClienti, u"riga aperta di ordini clienti"_s, u"righe aperte di ordini clienti"_s);
    // At least one part exists here, since the case of nothing waiting returned above. Two
    // reservations and one customer line read "2 prenotazioni non vendute e 1 riga aperta di
    // ordini clienti"; three parts read "a, b e c".
    const QString elenco = parti.size() == 1 ? parti.first()
                                             : parti.mid(0, parti.size() - 1).join(u", "_s) + u" e "_s + parti.last();
    return u"ATTENZIONE !!! Il Titolo ha ancora %1, che resteranno con un codice non più in archivio.\n"_s.arg(elenco)
           + kDomandaEliminazione;
}

// With the default accettate, all zeros, a title that anything waits for comes back as
// DaConfermare. The comparison is exact, so fewer waiting rows than were accepted also ask again.
EsitoEliminazione eliminaTitolo(Database& db, const TitleCode& code, const RigheAperte& accettate)
{
    Transaction tx(db);
    const std::optional<QVariantMap> row = readTitle(db, code);
    if (!row) return EsitoEliminazione::NonTrovato;
    for (const char* counter : {"qgia", "qven", "qacq"})
        if (row->value(QString::fromLatin1(counter)).toLongLong() != 0) return EsitoEliminazione::Movimentato;
    // Read inside the deletion: a reservation or an order line added since
    // the question was asked is asked about again.
    if (righeAperte(db, code) != accettate) return EsitoEliminazione::DaConfermare;
    run(db, u"DELETE FROM articoli WHERE "_s + codeCondition(u"codart"_s), codeValues(code));
    tx.commit();
    return EsitoEliminazione::Eliminato;
}

} // namespace Titles
