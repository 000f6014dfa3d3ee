#include "reports/distributorstats.h"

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

namespace {

// The table a run reads and what tells its lines apart.
struct Origine {
    QString tabella;
    QString societa;    // the company column of the lines
    QString copie;      // the column of the copies: sold, or arrived with the load
    bool soloNuovi;     // counter sales: used copies add nothing
};

const Origine kVendite{u"venmo"_s, u"codute"_s, u"quantita"_s, true};
// A load line keeps beside its arrived copies those still on order for the
// title when it was typed: the copies bought are those that came.
const Origine kAcquisti{u"ordinif"_s, u"codutente"_s, u"quanci"_s, false};

// The columns of the lines as the run selects them, read by position: a
// year's lines are many.
enum Colonna { kArticoli, kDescrizione, kDistribv, kEditorev, kQuantita, kPrezzo, kTotrig, kCostof, kUsato };

// One group of lines: a distributor, or a title and a distributor.
struct Gruppo {
    QString distributore;   // the name as the work table gets it
    QString codart;
    QString desart;
    QString editore;        // the publisher of the group's first line; empty: none
    Currency valven, valcos, valcop, qua;
};

struct Righe {
    QList<Gruppo> gruppi;   // in the order their first line was read
    qint64 letti = 0;
};

// The checks of the boxes, before anything is read or written.
std::optional<Refusal> controlla(Database& db, const SceltaDistributori& s, EsitoDistributori& e)
{
    e.des_distrib_sel = s.desforw;
    if (s.codutente == 0) return Refusal{QString(), kSocietaNonSelezionata, Msg::Information};
    if (auto r = leggiPeriodo(s.data1, s.data2, s.oggi, false, e.data_dal, e.data_al)) return r;
    std::optional<ParteScelta> parte;
    if (auto r = leggiParte(db, s.codice, u"SELECT dscdistrib FROM distributori WHERE coddistrib = :c"_s,
                            kCodiceNonNumerico, kDistributoreInesistente, parte))
        return r;
    if (parte) {
        e.cod_distributore = parte->codice;
        e.des_distrib_sel = parte->nome;
    }
    return std::nullopt;
}

// Reads the lines once, in the order that keeps a group's lines together,
// and sums them into their groups. A group is found by its own key, never by
// the line before it, so a line without a distributor joins the group with
// no name and every group keeps its own publisher.
Righe leggi(Database& db, const Origine& o, const SceltaDistributori& s, const EsitoDistributori& e,
            const Avanzamento& avanzamento)
{
    const bool perTitolo = s.livello == Livello::TitoloDistributore;
    QString sql = u"SELECT articoli, descrizione, distribv, editorev, %1, prezzo, totrig, costof%2 FROM %3 "
                  "WHERE %4 = :societa AND bannoc = :anno"_s.arg(o.copie, o.soloNuovi ? u", usato"_s : QString(),
                                                                   o.tabella, o.societa);
    QVariantMap values{{u"societa"_s, s.codutente}, {u"anno"_s, s.anno_sel}};
    if (e.data_dal.isValid()) {
        sql += u" AND bdator >= :dal"_s;
        values.insert(u"dal"_s, e.data_dal);
    }
    if (e.data_al.isValid()) {
        sql += u" AND bdator <= :al"_s;
        values.insert(u"al"_s, e.data_al);
    }
    if (e.cod_distributore != 0) {
        sql += u" AND RTRIM(distribv) = :distributore"_s;
        values.insert(u"distributore"_s, e.des_distrib_sel);
    }
    sql += perTitolo ? u" ORDER BY articoli, distribv, bannoc, bnumer, bns"_s
                     : u" ORDER BY distribv, bannoc, bnumer, bns"_s;
    Query q = run(db, sql, values);

    Righe r;
    QHash<QString, qsizetype> posto;
    int contatore = 0;
    while (q.next()) {
        contatore = passoAvanzamento(contatore);
        if (avanzamento) avanzamento(contatore);
        ++r.letti;
        const QString distribv = q.value(kDistribv).toString();
        QString chiave;
        QString nome;
        if (perTitolo) {
            nome = distribv.trimmed();
            chiave = rightTrimmed(q.value(kArticoli).toString()) + QChar(0x1f) + nome;
        } else {
            nome = rightTrimmed(distribv.left(45));
            chiave = nome;
        }
        auto at = posto.constFind(chiave);
        if (at == posto.constEnd()) {
            Gruppo g;
            if (perTitolo) {
                g.distributore = rightTrimmed(nome.left(35));
                g.codart = rightTrimmed(q.value(kArticoli).toString());
                g.desart = rightTrimmed(q.value(kDescrizione).toString().left(35));
                g.editore = rightTrimmed(q.value(kEditorev).toString());
            } else {
                g.distributore = nome;
            }
            at = posto.insert(chiave, r.gruppi.size());
            r.gruppi.append(g);
        }
        // A sale counts when it carries a used mark other than "U": a blank
        // mark is a new copy, as much as "N".
        if (o.soloNuovi && (q.value(kUsato).isNull() || q.value(kUsato).toString().trimmed() == u"U")) continue;
        Gruppo& g = r.gruppi[*at];
        const Currency quantita = Currency::fromDouble(q.value(kQuantita).toDouble());
        g.valven += currencyFromVariant(q.value(kTotrig));
        g.valcos += (currencyFromVariant(q.value(kCostof)) * quantita).rounded(2);
        g.valcop += (currencyFromVariant(q.value(kPrezzo)) * quantita).rounded(2);
        g.qua += quantita;
    }
    return r;
}

// Each publisher's discount by name, read once: the first publisher of a name.
QHash<QString, Currency> scontiEditori(Database& db)
{
    QHash<QString, Currency> sconti;
    Query q = run(db, u"SELECT dsceditore, sconto FROM editori ORDER BY codeditore"_s);
    while (q.next()) {
        const QString nome = rightTrimmed(q.text(u"dsceditore"_s));
        if (!sconti.contains(nome)) sconti.insert(nome, Currency::fromDouble(q.number(u"sconto"_s)));
    }
    return sconti;
}

EsitoDistributori calcola(Database& db, const Origine& o, const SceltaDistributori& s, const Avanzamento& avanzamento)
{
    EsitoDistributori e;
    if (auto r = controlla(db, s, e)) {
        e.refusal = r;
        return e;
    }
    const bool perTitolo = s.livello == Livello::TitoloDistributore;
    const Righe righe = leggi(db, o, s, e, avanzamento);
    e.letti = righe.letti;
    const QHash<QString, Currency> sconti = perTitolo && !righe.gruppi.isEmpty() ? scontiEditori(db)
                                                                                 : QHash<QString, Currency>();

    // The rows, as many to a statement as fit a batch: a per-title run of a
    // year writes thousands of them.
    QList<QVariantList> valori;
    const QVariant nessunTesto{QMetaType(QMetaType::QString)};
    for (const Gruppo& g : righe.gruppi) {
        if (g.valven.isZero()) continue;
        const Currency ricarica = perTitolo && !g.editore.isEmpty() ? sconti.value(g.editore) : Currency();
        valori.append({s.postazione, s.codutente, perTitolo ? QVariant(g.codart) : nessunTesto,
                       perTitolo ? QVariant(g.desart) : nessunTesto, g.distributore, g.valven.units(),
                       g.valcos.units(), g.valcop.units(), ricarica.units(), g.qua.units()});
    }
    e.righe = int(valori.size());

    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, s.postazione}});
    constexpr int kLotto = 100;
    const auto statement = [&db](int rows) {
        QStringList tuple;
        for (int r = 0; r < rows; ++r) tuple.append(u"(?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        return std::make_unique<Query>(db, u"INSERT INTO stati01 (postazione, codcom, codutente, codart, desart, "
                                           "desgru, valven, valcos, valcop, ricarica, qua) VALUES "_s +
                                               tuple.join(u", "_s));
    };
    std::unique_ptr<Query> lotto;
    std::unique_ptr<Query> resto;
    for (qsizetype first = 0; first < valori.size(); first += kLotto) {
        const int n = int(std::min<qsizetype>(kLotto, valori.size() - first));
        std::unique_ptr<Query>& q = n == kLotto ? lotto : resto;
        if (!q) q = statement(n);
        for (int r = 0; r < n; ++r) {
            const QVariantList& v = valori.at(first + r);
            for (int c = 0; c < v.size(); ++c) q->raw().bindValue(r * int(v.size()) + c, v.at(c));
        }
        q->exec();
    }
    tx.commit();
    return e;
}

} // namespace

int passoAvanzamento(int contatore)
{
    if (contatore > 45000) contatore = 0;
    return contatore + 100;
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
    const std::pair<const QString*, QDate*> date[] = {{&data1, &dal}, {&data2, &al}};
    const char* box[] = {"data1w", "data2w"};
    for (int i = 0; i < 2; ++i) {
        const QString typed = date[i].first->trimmed();
        if (typed.isEmpty()) continue;
        const bool soloCifre = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
        const std::optional<QDate> d = conSeparatori && soloCifre ? std::nullopt : typedDate(typed, oggi);
        if (!d) {
            dal = al = QDate();
            return Refusal{QString::fromLatin1(box[i]), kDataNonCorretta, Msg::Information};
        }
        *date[i].second = *d;
    }
    return std::nullopt;
}

std::optional<Refusal> leggiParte(Database& db, const QString& typed, const QString& sql, const QString& nonNumerico,
                                  const QString& inesistente, std::optional<ParteScelta>& parte)
{
    const QString codice = typed.trimmed();
    if (codice.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 numero = codice.toLongLong(&ok);
    if (!isWholeNumber(codice) || !ok || numero > std::numeric_limits<qint32>::max())
        return Refusal{u"codforw"_s, nonNumerico, Msg::Information};
    const QVariant nome = scalar(db, sql, {{u"c"_s, numero}});
    if (!nome.isValid()) return Refusal{u"codforw"_s, inesistente, Msg::Information};
    parte = ParteScelta{qint32(numero), rightTrimmed(nome.toString())};
    return std::nullopt;
}

} // namespace Reports::Statistiche
