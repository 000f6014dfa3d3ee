#include "reports/publisherstats.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <QSet>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

namespace {

enum Colonna { kArticoli, kDescrizione, kAutorev, kEditorev, kQuantita, kPrezzo, kTotrig, kCostof, kUsato };

struct Gruppo {
    QString desgru;   // per title: the description; per publisher: the publisher
    QString desfor;   // per title: the author of the first line
    QString desart;   // per title: the publisher of the first line
    QString editore;  // the publisher whose discount the row takes
    Currency valven, valcos, valcop, qua;
};

std::optional<Refusal> controlla(Database& db, const SceltaEditori& s, EsitoEditori& e)
{
    e.des_editore_filtro = s.desforw;
    if (s.codutente == 0) return Refusal{QString(), kSocietaNonSelezionata, Msg::Information};
    // A date needs its separators: digits alone are no date here.
    if (auto r = leggiPeriodo(s.data1, s.data2, s.oggi, true, e.data_dal, e.data_al)) return r;
    // The lines are read by year: the period must lie in one.
    e.anno_sel = e.data_dal.isValid() ? qint16(e.data_dal.year()) : s.anno;
    if (e.data_al.isValid() && e.data_al.year() != e.anno_sel)
        return Refusal{u"data2w"_s, kPeriodoDueAnni, Msg::Information};
    std::optional<ParteScelta> parte;
    if (auto r = leggiParte(db, s.codice, u"SELECT dsceditore FROM editori WHERE codeditore = :c"_s,
                            kCodiceEditoreNonNumerico, kEditoreInesistente, parte))
        return r;
    if (parte) {
        e.cod_editore = parte->codice;
        e.des_editore_filtro = parte->nome;
    }
    return std::nullopt;
}

// A key as groups compare it: letter case does not count.
QString confronto(const QString& chiave)
{
    return chiave.toUpper();
}

// Each publisher's discount by compared name: the first publisher of a name.
QHash<QString, Currency> scontiEditori(Database& db)
{
    QHash<QString, Currency> sconti;
    Query q = run(db, u"SELECT dsceditore, sconto FROM editori ORDER BY codeditore"_s);
    while (q.next()) {
        const QString nome = confronto(chiaveEditore(q.text(u"dsceditore"_s)));
        if (!sconti.contains(nome)) sconti.insert(nome, Currency::fromDouble(q.number(u"sconto"_s)));
    }
    return sconti;
}

// Inserts rows into `stati01`, as many to a statement as fit a batch.
void inserisci(Database& db, const QStringList& campi, const QList<QVariantList>& righe)
{
    constexpr int kLotto = 100;
    const auto statement = [&](int rows) {
        const QString tupla = u"("_s + QStringList(campi.size(), u"?"_s).join(u", "_s) + u")"_s;
        return std::make_unique<Query>(db, u"INSERT INTO stati01 ("_s + campi.join(u", "_s) + u") VALUES "_s +
                                               QStringList(rows, tupla).join(u", "_s));
    };
    std::unique_ptr<Query> lotto;
    std::unique_ptr<Query> resto;
    for (qsizetype first = 0; first < righe.size(); first += kLotto) {
        const int n = int(std::min<qsizetype>(kLotto, righe.size() - first));
        std::unique_ptr<Query>& ins = n == kLotto ? lotto : resto;
        if (!ins) ins = statement(n);
        for (int r = 0; r < n; ++r) {
            const QVariantList& v = righe.at(first + r);
            for (int c = 0; c < v.size(); ++c) ins->raw().bindValue(r * int(v.size()) + c, v.at(c));
        }
        ins->exec();
    }
}

} // namespace

QString chiaveEditore(const QString& editorev)
{
    const QString chiave = rightTrimmed(editorev.left(45));
    if (chiave.startsWith(u"laterza"_s, Qt::CaseSensitive)) return u"LATERZA"_s;
    return chiave;
}

EsitoEditori calc_editori(Database& db, const SceltaEditori& s, const Avanzamento& avanzamento)
{
    EsitoEditori e;
    if (auto r = controlla(db, s, e)) {
        e.refusal = r;
        return e;
    }
    const bool perTitolo = s.livello == LivelloEditori::TitoloEditore;

    QString sql = u"SELECT articoli, descrizione, autorev, editorev, quantita, prezzo, totrig, costof, usato "
                  "FROM venmo WHERE codute = :societa AND bannoc = :anno"_s;
    QVariantMap values{{u"societa"_s, s.codutente}, {u"anno"_s, e.anno_sel}};
    if (e.data_dal.isValid()) {
        sql += u" AND bdator >= :dal"_s;
        values.insert(u"dal"_s, e.data_dal);
    }
    if (e.data_al.isValid()) {
        sql += u" AND bdator <= :al"_s;
        values.insert(u"al"_s, e.data_al);
    }
    switch (s.testi) {
    case Testi::Nuovo: sql += u" AND usato = 'N'"_s; break;
    case Testi::Usato: sql += u" AND usato = 'U'"_s; break;
    case Testi::Abbuoni: sql += u" AND usato = 'A'"_s; break;
    case Testi::Tutti: break;
    }
    const QString filtro = e.cod_editore != 0 ? confronto(chiaveEditore(e.des_editore_filtro)) : QString();
    if (e.cod_editore != 0) {
        // The database narrows the lines; the key decides (a name cut at 45, "laterza ...").
        sql += u" AND (UPPER(RTRIM(editorev)) = :editore OR SUBSTR(editorev, 1, 7) = :laterza)"_s;
        values.insert(u"editore"_s, filtro);
        values.insert(u"laterza"_s, filtro == u"LATERZA"_s ? u"laterza"_s : u"-"_s);
    }
    sql += perTitolo ? u" ORDER BY articoli, bannoc, bnumer, bns"_s : u" ORDER BY editorev, bannoc, bnumer, bns"_s;

    QList<Gruppo> gruppi;
    QHash<QString, qsizetype> posto;
    int contatore = 0;
    const auto passo = [&] {
        contatore = passoAvanzamento(contatore);
        if (avanzamento) avanzamento(contatore);
    };
    Query q = run(db, sql, values);
    while (q.next()) {
        if (perTitolo) passo();
        const QString articoli = q.value(kArticoli).toString();
        const QString usato = q.value(kUsato).toString().trimmed();
        if (s.testi != Testi::Abbuoni && articoli.left(7) == u"ABBUONO"_s) continue;
        if (usato == u"U"_s && q.value(kQuantita).toLongLong() < 0) continue;
        const QString editore = chiaveEditore(q.value(kEditorev).toString());
        if (e.cod_editore != 0 && confronto(editore) != filtro) continue;
        if (!perTitolo) passo();
        ++e.letti;

        const QString chiave = perTitolo ? rightTrimmed(articoli) : confronto(editore);
        auto at = posto.constFind(chiave);
        if (at == posto.constEnd()) {
            Gruppo g;
            g.editore = editore;
            if (perTitolo) {
                g.desgru = rightTrimmed(q.value(kDescrizione).toString().left(50).left(35));
                g.desfor = rightTrimmed(q.value(kAutorev).toString().left(45).left(35));
                g.desart = rightTrimmed(editore.left(35));
            } else {
                g.desgru = editore;
            }
            at = posto.insert(chiave, gruppi.size());
            gruppi.append(g);
        }
        Gruppo& g = gruppi[*at];
        // A publisher written in several letter cases is named by the spelling
        // that sorts first (capitals before small letters), whatever the order read.
        if (!perTitolo && QString::compare(editore, g.desgru, Qt::CaseSensitive) < 0) g.desgru = editore;
        const Currency quantita = Currency::fromDouble(q.value(kQuantita).toDouble());
        g.valven += currencyFromVariant(q.value(kTotrig));
        g.valcos += (currencyFromVariant(q.value(kCostof)) * quantita).rounded(2);
        g.valcop += (currencyFromVariant(q.value(kPrezzo)) * quantita).rounded(2);
        g.qua += quantita;
    }

    const QHash<QString, Currency> sconti = gruppi.isEmpty() ? QHash<QString, Currency>() : scontiEditori(db);
    QList<QVariantList> valori;
    const QVariant nessunTesto{QMetaType(QMetaType::QString)};
    for (const Gruppo& g : gruppi) {
        if (g.valven.isZero()) continue;
        const Currency ricarica = sconti.value(confronto(g.editore));
        valori.append({s.postazione, 0, s.codutente, g.desgru, perTitolo ? QVariant(g.desfor) : nessunTesto,
                       perTitolo ? QVariant(g.desart) : nessunTesto, g.qua.units(), g.valcop.units(),
                       g.valven.units(), g.valcos.units(), ricarica.units()});
    }
    e.righe = int(valori.size());

    Transaction tx(db);
    run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, s.postazione}});
    inserisci(db, {u"postazione"_s, u"codcom"_s, u"codutente"_s, u"desgru"_s, u"desfor"_s, u"desart"_s, u"qua"_s,
                   u"valcop"_s, u"valven"_s, u"valcos"_s, u"ricarica"_s},
              valori);
    tx.commit();
    return e;
}

QueryRisultato queryRisultato(const QString& postazione, const QString& ordine, bool discendente)
{
    const QString campo =
        QStringList{u"desgru"_s, u"desart"_s, u"qua"_s}.contains(ordine) ? ordine : u"valcop"_s;
    const QString verso = discendente ? u" DESC"_s : u" ASC"_s;
    return {u"SELECT desgru, desart, desfor, qua, valcop, ricarica, valven, cosmp, valcos, przpro FROM stati01 "
            "WHERE postazione = :p ORDER BY "_s +
                campo + verso + u", desgru"_s + verso + u", desart"_s + verso,
            {{u"p"_s, postazione}}};
}

TotaliRisultato caricaRisultato(Database& db, const QString& postazione)
{
    // The columns the statistics runs write; the rows are written back whole,
    // a statement for many rows, since a per-title run leaves tens of thousands.
    static const QStringList kCampi{u"postazione"_s, u"codcom"_s, u"codutente"_s, u"codart"_s, u"desart"_s,
                                    u"desgru"_s,     u"desfor"_s, u"qua"_s,       u"valven"_s, u"valcos"_s,
                                    u"valcop"_s,     u"ricarica"_s, u"cosmp"_s,   u"przpro"_s};
    enum { kQua = 7, kValven = 8, kValcos = 9, kValcop = 10, kCosmp = 12, kPrzpro = 13 };
    TotaliRisultato t;
    Currency t1, t2, t3, t5;
    const auto percento = [](Currency parte, Currency intero) {
        return parte.mulDiv(100 * Currency::Scale, intero.units()).rounded(2);
    };
    QList<QVariantList> righe;
    bool cambiate = false;
    {
        Query q = run(db, u"SELECT "_s + kCampi.join(u", "_s) + u" FROM stati01 WHERE postazione = :p"_s,
                      {{u"p"_s, postazione}});
        while (q.next()) {
            t.righe = true;
            QVariantList r;
            for (int c = 0; c < kCampi.size(); ++c) r.append(q.value(c));
            if (!r[kValcop].isNull()) {
                const Currency valcop = currencyFromVariant(r[kValcop]);
                const Currency valven = currencyFromVariant(r[kValven]);
                const Currency valcos = currencyFromVariant(r[kValcos]);
                t1 += valcop;
                t2 += currencyFromVariant(r[kQua]);
                t3 += valven;
                t5 += valcos;
                const auto scrivi = [&](int campo, Currency valore) {
                    if (!r[campo].isNull() && currencyFromVariant(r[campo]) == valore) return;
                    r[campo] = valore.units();
                    cambiate = true;
                };
                if (!valcop.isZero() && !r[kValven].isNull()) scrivi(kCosmp, percento(valcop - valven, valcop));
                if (!valven.isZero() && !r[kValcos].isNull()) scrivi(kPrzpro, percento(valven - valcos, valven));
            }
            righe.append(r);
        }
    }
    if (cambiate) {
        Transaction tx(db);
        run(db, u"DELETE FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
        inserisci(db, kCampi, righe);
        tx.commit();
    }
    t.totali = {t1, t2, t3, t1.isZero() ? Currency() : percento(t1 - t3, t1), t5,
                t5.isZero() || t3.isZero() ? Currency() : percento(t3 - t5, t3)};
    return t;
}

QString editoreDettaglio(const QString& testo)
{
    const QString nome = testo.trimmed();
    return nome == kTutti ? QString() : rightTrimmed(testo);
}

} // namespace Reports::Statistiche
