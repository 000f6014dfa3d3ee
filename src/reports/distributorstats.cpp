/*
 * Sums sale or load lines into groups and writes one row per group into the work table `stati01`
 * for a workstation. A run starts in calc_ven or calc_acq, which differ only in the OrigineRighe
 * they give to calcola(). That function checks the boxes, reads the lines through leggi(), looks
 * up publisher discounts for the per-title level and replaces the workstation's rows. leggiRighe()
 * is the general reader: it builds the statement and adds the figures, while hooks in LetturaRighe
 * decide which lines count, which group they join and how a new group is named. The checks must
 * run in order, because the year depends on the period already read.
 */
#include "reports/distributorstats.h"

#include "common/castelletto.h"
#include "common/venduto.h"
#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

using namespace ColonnaRiga;

namespace {

// Naming a kind column makes leggiRighe() value each line through valoreVenduto instead of taking
// totrig as it is. The `true` also switches on the voucher and used-copy tests in leggi().
const OrigineRighe kVendite{u"venmo"_s, u"codute"_s, u"distribv"_s, u"quantita"_s, true, u"bflag1"_s};
// A load line keeps beside its arrived copies those still on order for the
// title when it was typed: the copies bought are those that came.
const OrigineRighe kAcquisti{u"ordinif"_s, u"codutente"_s, u"distribv"_s, u"quanci"_s, false, QString()};

// The checks of the boxes, before anything is read or written.
std::optional<Refusal> controlla(Database& db, const SceltaDistributori& s, EsitoDistributori& e)
{
    // Set first as the default: leggiParte() overwrites it only when a typed code is found.
    e.des_distrib_sel = s.desforw;
    if (s.codutente == 0) return Refusal{QString(), kSocietaNonSelezionata, Msg::Information};
    if (auto r = leggiPeriodo(s.data1, s.data2, s.oggi, false, e.data_dal, e.data_al)) return r;
    // Needs the dates that leggiPeriodo() has just stored, since a from-date takes precedence over
    // the year chosen in the combo.
    if (auto r = leggiAnno(e.data_dal, e.data_al, s.anno_sel, e.anno_sel)) return r;
    return leggiParte(db, s.codice, u"SELECT dscdistrib FROM distributori WHERE coddistrib = :c"_s,
                      kCodiceNonNumerico, kDistributoreInesistente, e.cod_distributore, e.des_distrib_sel);
}

// The lines in the order that keeps a group's lines together, each joining
// the group of its distributor (a line without one joins the group with no
// name), or of its title and distributor, whose publisher is that of the
// group's first line.
RigheLette leggi(Database& db, const OrigineRighe& o, const SceltaDistributori& s, const EsitoDistributori& e,
                 const Avanzamento& avanzamento)
{
    const bool perTitolo = s.livello == Livello::TitoloDistributore;
    LetturaRighe l;
    l.origine = o;
    l.codutente = s.codutente;
    l.anno = e.anno_sel;
    l.dal = e.data_dal;
    l.al = e.data_al;
    // The lines are matched by the distributor's name, not its code. Both sides are right-trimmed,
    // the name by leggiParte(), so padding does not prevent a match.
    if (e.cod_distributore != 0) {
        l.condizioni = u" AND RTRIM(distribv) = :distributore"_s;
        l.valori.insert(u"distributore"_s, e.des_distrib_sel);
    }
    // Groups are found by key, so this order does not affect the sums; it sets the order in which
    // groups are created and their rows written.
    l.ordine = perTitolo ? u" ORDER BY articoli, distribv, bannoc, bnumer, bns"_s
                         : u" ORDER BY distribv, bannoc, bnumer, bns"_s;
    l.classe = [soloNuovi = o.usato, perTitolo](const Query& q) -> std::optional<ClasseRiga> {
        // A voucher sold, booked as change or spent is no title sold.
        if (soloNuovi && rigaAbbuono(q.value(kArticoli).toString())) return std::nullopt;
        const QString distribv = q.value(kParte).toString();
        ClasseRiga c;
        if (perTitolo) {
            c.nome = distribv.trimmed();
            // The separator keeps different pairs apart: without it, title "AB" with name "C" and
            // title "A" with name "BC" would share the key "ABC".
            c.chiave = rightTrimmed(q.value(kArticoli).toString()) + QChar(0x1f) + c.nome;
        } else {
            // Names that agree in their first 45 characters fall into one group at this level.
            c.nome = rightTrimmed(distribv.left(45));
            c.chiave = c.nome;
        }
        // A sale counts when it carries a used mark other than "U": a blank
        // mark is a new copy, as much as "N".
        c.somma = !(soloNuovi && (q.value(kUsato).isNull() || q.value(kUsato).toString().trimmed() == u"U"));
        return c;
    };
    l.nuovo = [perTitolo](const Query& q, const QString& nome) {
        GruppoRighe g;
        if (perTitolo) {
            // Only the stored name is cut to 35 characters. The key keeps the full name, so two
            // rows of one title can show the same desgru.
            g.desgru = rightTrimmed(nome.left(35));
            g.codart = rightTrimmed(q.value(kArticoli).toString());
            g.desart = rightTrimmed(q.value(kDescrizione).toString().left(35));
            g.editore = rightTrimmed(q.value(kEditorev).toString());
        } else {
            g.desgru = nome;
        }
        return g;
    };
    return leggiRighe(db, l, avanzamento);
}

EsitoDistributori calcola(Database& db, const OrigineRighe& o, const SceltaDistributori& s,
                          const Avanzamento& avanzamento)
{
    EsitoDistributori e;
    // A refusal returns before the work table is touched, so the workstation's earlier rows stay.
    if (auto r = controlla(db, s, e)) {
        e.refusal = r;
        return e;
    }
    const bool perTitolo = s.livello == Livello::TitoloDistributore;
    const RigheLette righe = leggi(db, o, s, e, avanzamento);
    e.letti = righe.letti;
    // Each publisher's discount by its name: the first publisher of a name.
    const QHash<QString, Currency> sconti = perTitolo && !righe.gruppi.isEmpty()
                                                ? scontiEditori(db, [](const QString& n) { return rightTrimmed(n); })
                                                : QHash<QString, Currency>();

    QList<QVariantList> valori;
    // A null that still has the string type, for the title columns that a per-distributor row does
    // not fill.
    const QVariant nessunTesto{QMetaType(QMetaType::QString)};
    for (const GruppoRighe& g : righe.gruppi) {
        // Groups are dropped on their net value: lines of 12.50 and -12.50 cancel out and leave no
        // row, although both are counted in letti. So righe can be 0 while letti is not.
        if (g.valven.isZero()) continue;
        // A publisher name not found in the table yields a default Currency, the same as a group
        // without a publisher.
        const Currency ricarica = perTitolo && !g.editore.isEmpty() ? sconti.value(g.editore) : Currency();
        // The values go in by position and must keep the order of the field list passed to
        // sostituisciRighe() below. Amounts are stored as scaled integer units.
        valori.append({s.postazione, 0, s.codutente, perTitolo ? QVariant(g.codart) : nessunTesto,
                       perTitolo ? QVariant(g.desart) : nessunTesto, g.desgru, g.valven.units(), g.valcos.units(),
                       g.valcop.units(), ricarica.units(), g.qua.units()});
    }
    e.righe = int(valori.size());
    sostituisciRighe(db, s.postazione,
                     {u"postazione"_s, u"codcom"_s, u"codutente"_s, u"codart"_s, u"desart"_s, u"desgru"_s,
                      u"valven"_s, u"valcos"_s, u"valcop"_s, u"ricarica"_s, u"qua"_s},
                     valori);
    return e;
}

} // namespace

int passoAvanzamento(int contatore)
{
    // The test comes before the step, so 45000 still becomes 45100, the highest value reached, and
    // 45100 then becomes 100.
    if (contatore > 45000) contatore = 0;
    return contatore + 100;
}

RigheLette leggiRighe(Database& db, const LetturaRighe& l, const Avanzamento& avanzamento)
{
    // The SELECT list must follow the ColonnaRiga enum: o.parte, for instance, is third and is
    // read as kParte, index 2. A column added to one must be added at the same place in the other.
    const OrigineRighe& o = l.origine;
    // The used mark and the kind as NULL where the lines have none, so every
    // column keeps its place.
    QString sql = u"SELECT articoli, descrizione, %1, editorev, %2, prezzo, totrig, costof, %3, %4 FROM %5 "
                  "WHERE %6 = :societa AND bannoc = :anno"_s.arg(o.parte, o.copie, o.usato ? u"usato"_s : u"NULL"_s,
                                                                   o.tipo.isEmpty() ? u"NULL"_s : o.tipo, o.tabella,
                                                                   o.societa);
    // Starts from the run's own values; the fixed names inserted next would replace any of the
    // same name, so a run must not use societa, anno, dal or al for its own.
    QVariantMap values = l.valori;
    values.insert(u"societa"_s, l.codutente);
    values.insert(u"anno"_s, l.anno);
    // The bounds are independent, and each includes its own day.
    if (l.dal.isValid()) {
        sql += u" AND bdator >= :dal"_s;
        values.insert(u"dal"_s, l.dal);
    }
    if (l.al.isValid()) {
        sql += u" AND bdator <= :al"_s;
        values.insert(u"al"_s, l.al);
    }
    // Plain concatenation, so each piece must bring its own leading space, and the conditions must
    // come before the order.
    sql += l.condizioni + l.ordine;

    RigheLette r;
    // Maps a group's key to its index in r.gruppi. An index stays valid when the list grows, where
    // a pointer might not.
    QHash<QString, qsizetype> posto;
    int contatore = 0;
    const auto passo = [&] {
        contatore = passoAvanzamento(contatore);
        // The callback is optional, and calling an empty std::function would throw.
        if (avanzamento) avanzamento(contatore);
    };
    Query q = run(db, sql, values);
    while (q.next()) {
        // A line steps the counter once at most: here before it is classified, or below only once
        // it is known to count.
        if (l.passoOgniRiga) passo();
        const std::optional<ClasseRiga> c = l.classe(q);
        if (!c) continue;
        if (!l.passoOgniRiga) passo();
        ++r.letti;
        auto at = posto.constFind(c->chiave);
        if (at == posto.constEnd()) {
            // The index is taken before the append: with two groups present, the new one gets 2
            // and then lands there.
            at = posto.insert(c->chiave, r.gruppi.size());
            r.gruppi.append(l.nuovo(q, c->nome));
        }
        // Taken after any append, which may move the list's elements.
        GruppoRighe& g = r.gruppi[*at];
        if (l.unisci) l.unisci(g, c->nome);
        if (!c->somma) continue;
        const Currency quantita = Currency::fromDouble(q.value(kQuantita).toDouble());
        const Currency totrig = currencyFromVariant(q.value(kTotrig));
        g.valven += o.tipo.isEmpty() ? totrig
                                     : valoreVenduto(q.value(kArticoli).toString(), q.value(kTipo).toString(), totrig);
        // Copies at cost and at the cover price by the documents' line rule.
        const qint64 copie = quantita.rounded(0).units() / Currency::Scale;
        // Cost and cover price use the copies rounded to a whole number, while qua adds the
        // quantity unrounded: 2.4 copies cost as 2 but count as 2.4.
        g.valcos += importoRiga(currencyFromVariant(q.value(kCostof)), copie, 0);
        g.valcop += importoRiga(currencyFromVariant(q.value(kPrezzo)), copie, 0);
        g.qua += quantita;
    }
    return r;
}

QHash<QString, Currency> scontiEditori(Database& db, const std::function<QString(const QString&)>& chiave)
{
    QHash<QString, Currency> sconti;
    Query q = run(db, u"SELECT dsceditore, sconto FROM editori ORDER BY codeditore"_s);
    while (q.next()) {
        const QString nome = chiave(q.text(u"dsceditore"_s));
        // QHash::insert would overwrite an existing entry, so the test is what lets the lowest
        // codeditore win. The caller must look names up in the same form that `chiave` gives them;
        // calcola() right-trims both.
        if (!sconti.contains(nome)) sconti.insert(nome, Currency::fromDouble(q.number(u"sconto"_s)));
    }
    return sconti;
}

void sostituisciRighe(Database& db, const QString& postazione, const QStringList& campi,
                      const QList<QVariantList>& righe)
{
    // The delete and all the inserts share this transaction, so the old rows are given up only at
    // the commit. With no new rows the loop is skipped and the delete alone is committed.
    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
    constexpr int kLotto = 100;
    const QString tupla = u"("_s + QStringList(campi.size(), u"?"_s).join(u", "_s) + u")"_s;
    const auto statement = [&](int rows) {
        return std::make_unique<Query>(db, u"INSERT INTO stati01 ("_s + campi.join(u", "_s) + u") VALUES "_s +
                                               QStringList(rows, tupla).join(u", "_s));
    };
    // Two prepared statements are enough, because only the last batch can be short: 250 rows run
    // lotto twice with 100 rows and resto once with 50.
    std::unique_ptr<Query> lotto;
    std::unique_ptr<Query> resto;
    for (qsizetype first = 0; first < righe.size(); first += kLotto) {
        const int n = int(std::min<qsizetype>(kLotto, righe.size() - first));
        std::unique_ptr<Query>& ins = n == kLotto ? lotto : resto;
        if (!ins) ins = statement(n);
        for (int r = 0; r < n; ++r) {
            const QVariantList& v = righe.at(first + r);
            // Placeholders are numbered across the whole batch: with 11 fields, column 3 of row 2
            // is placeholder 25. Each row must therefore hold exactly as many values as there are
            // fields.
            for (int c = 0; c < v.size(); ++c) ins->raw().bindValue(r * int(v.size()) + c, v.at(c));
        }
        ins->exec();
    }
    tx.commit();
}

EsitoDistributori calc_ven(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento)
{
    return calcola(db, kVendite, scelta, avanzamento);
}

EsitoDistributori calc_acq(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento)
{
    return calcola(db, kAcquisti, scelta, avanzamento);
}

EsitoDistributori elabora(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento)
{
    return scelta.dati == Dati::Acquisti ? calc_acq(db, scelta, avanzamento) : calc_ven(db, scelta, avanzamento);
}

std::pair<QDate, QDate> periodoMese(int anno, int mese)
{
    const QDate primo(anno, mese, 1);
    // An impossible month such as 13 gives two invalid dates, which the rest of the code reads as
    // no bounds.
    if (!primo.isValid()) return {};
    return {primo, QDate(anno, mese, primo.daysInMonth())};
}

QList<MasterItem> elencoMesi(Database& db)
{
    QList<MasterItem> mesi;
    Query q = run(db, u"SELECT mese, desmese FROM mesi ORDER BY mese"_s);
    while (q.next()) mesi.append(MasterItem{q.integer(u"mese"_s), rightTrimmed(q.text(u"desmese"_s))});
    return mesi;
}

std::optional<Refusal> leggiPeriodo(const QString& data1, const QString& data2, QDate oggi, bool conSeparatori,
                                    QDate& dal, QDate& al)
{
    // Pairs each box with the date it fills, so that one loop serves both and the index also picks
    // the box name for a refusal.
    const std::pair<const QString*, QDate*> date[] = {{&data1, &dal}, {&data2, &al}};
    const char* box[] = {"data1w", "data2w"};
    for (int i = 0; i < 2; ++i) {
        const QString typed = date[i].first->trimmed();
        // Leaves the caller's date untouched, so it must come in invalid to mean no bound.
        if (typed.isEmpty()) continue;
        const bool soloCifre = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
        // With conSeparatori, "010324" is refused without being parsed; otherwise it goes to
        // typedDate like any other text.
        const std::optional<QDate> d = conSeparatori && soloCifre ? std::nullopt : typedDate(typed, oggi);
        if (!d) {
            dal = al = QDate();
            return Refusal{QString::fromLatin1(box[i]), kDataNonCorretta, Msg::Information};
        }
        *date[i].second = *d;
    }
    return std::nullopt;
}

std::optional<Refusal> leggiAnno(QDate dal, QDate al, qint16 anno, qint16& anno_sel)
{
    anno_sel = dal.isValid() ? qint16(dal.year()) : anno;
    // With no from-date and 2024 chosen, a to-date in 2023 is refused. A from-date in 2023 would
    // have set the year to 2023 and let it pass.
    if (al.isValid() && al.year() != anno_sel) return Refusal{u"data2w"_s, kPeriodoDueAnni, Msg::Information};
    return std::nullopt;
}

std::optional<Refusal> leggiParte(Database& db, const QString& typed, const QString& sql, const QString& nonNumerico,
                                  const QString& inesistente, qint32& codice, QString& nome)
{
    const QString testo = typed.trimmed();
    if (testo.isEmpty()) return std::nullopt;
    const std::optional<qint64> letto = typedCode(testo);
    if (!letto) return Refusal{u"codforw"_s, nonNumerico, Msg::Information};
    const qint64 numero = *letto;
    const QVariant trovato = scalar(db, sql, {{u"c"_s, numero}});
    if (!trovato.isValid()) return Refusal{u"codforw"_s, inesistente, Msg::Information};
    // Written only after both checks have passed, so a refusal leaves the caller's code and name
    // as they were.
    codice = qint32(numero);
    nome = rightTrimmed(trovato.toString());
    return std::nullopt;
}

} // namespace Reports::Statistiche
