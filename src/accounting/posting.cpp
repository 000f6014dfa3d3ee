#include "accounting/posting.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/castelletto.h"
#include "documents/ddt.h"
#include "documents/scadenze.h"
#include "print/page.h"
#include "session/session.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace Accounting::Posting {

namespace {

const QString kBolli = u"ATTENZIONE !!! Il sottoconto Bolli non è stato inserito. Vedi gestione Società "_s;
const QString kRicavi = u"ATTENZIONE !!! Il sottoconto Rivavi per vendita non è stato inserito. Vedi gestione Società "_s;
const QString kTrasporti = u"ATTENZIONE !!! Il sottoconto Trasporti non è stato inserito. Vedi gestione Società "_s;
const QString kCodiceMancante = u"ATTENZIONE !!! Codice Pagamento non esiste in tabella. Codice = "_s;
const QString kIntestazione = u"==O== CONTROLLO TRASFERIMENTO DATI IN CONTABILITA ==O=="_s;
const QString kTuttiTrasferiti = u"*** TUTTI I DATI SONO STATI TRASFERITI CORRETTAMENTE ***"_s;
const QString kImporto = u"###,###,##0.00"_s;

// A document of a run, read whole before the first is marked: marking does
// not change the set.
struct Documento {
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;          // `codtipdoc` as stored: the key of the conditional mark
    QString tipodoc;
    QDate dataor;
    qint32 cliente = 0;
    QString dsccliente;
    std::optional<qint32> codpagamento;
    // An invoice's stored total; a note's NETTO A PAGARE, worked out from its
    // lines and its charge (RigheBolla).
    Currency totale;
    qint32 agente = 0;
    QString tipo = u"E"_s;  // VAT kind of its instalments
    // A note's: invoiced whole ("F"), the figures of the lines invoices took
    // and of those still open, the charge, and the VAT summary's refusal.
    bool fatturata = false;
    Currency fatturato, aperto, spese;
    QString fl1ts;
    QString errore;
    // A note's lines, as RigheBolla read them.
    int righe = 0;
    // What is owed on it: an invoice's total; a note's less what invoices took.
    Currency dovuto() const
    {
        if (fatturata) return Currency();
        const Currency resto = totale - fatturato;
        return totale >= Currency() ? std::max(resto, Currency()) : std::min(resto, Currency());
    }
    // A note whose every copy an invoice took: nothing of it is owed here.
    bool tuttaFatturata() const { return fatturata || (!fatturato.isZero() && aperto.isZero()); }
};

enum class Run { Fatture, Bolle };

// The control print: one line per instalment written, lines of 10 units,
// a new page before row 620.
class Controllo {
public:
    explicit Controllo(Page* page) : page_(page) {}
    void intestazione(QDate oggi)
    {
        if (!page_) return;
        page_->setScale(450, 650);
        y_ = 5;
        page_->moveTo(5, y_);
        page_->print(oggi.toString(u"dd/MM/yyyy"_s) + u"  "_s + kIntestazione);
    }
    void riga(const Documento& d, const QString& riferimento, Currency importo)
    {
        if (!page_) return;
        y_ += 10;
        if (y_ > 619) {
            page_->newPage();
            y_ = 15;
        }
        const auto at = [&](double x, const QString& text) {
            page_->moveTo(x, y_);
            page_->print(text);
        };
        at(10, QString::number(d.anno));
        at(20, riferimento);
        at(50, d.dsccliente);
        at(200, importo.format(kImporto));
        at(250, u"Saldaconto OK"_s);
    }
    void fine(bool quadra)
    {
        if (!page_) return;
        if (quadra) {
            y_ += 10;
            page_->moveTo(10, y_);
            page_->print(kTuttiTrasferiti);
        }
    }

private:
    Page* page_;
    double y_ = 5;
};

// The selections of the runs, repeated by their conditional marks. A note is
// posted when the order run made it ("S": not "T", not empty, not Null) and
// not invoiced whole; the editor's notes are billed by an invoice.
const QString kFattureDaRegistrare = u"fl1ts = 'F'"_s;
const QString kBolleDaRegistrare = u"fl1ts <> 'T' AND TRIM(fl1ts) <> '' AND COALESCE(flagfa, '') <> 'F'"_s;

// What a note's lines say: the VAT kind ("S" when one is at code "20"),
// what the note asks to be paid (its figures and its charge, as its valued
// print shows them) and what invoices took from it (the figures of its
// lines "F"; a goods discount, "S", counts for nothing in either).
class RigheBolla {
public:
    explicit RigheBolla(Database& db)
        : q_(db, u"SELECT iva, bflag1, bflag2, totrig FROM bolmo WHERE codute = :u AND bannoc = :a AND bnumer = :n "
                  "AND codtipdoc = :s ORDER BY bns"_s),
          aliquote_(AliquoteIva::carica(db))
    {
    }
    void leggi(qint16 codutente, Documento& d)
    {
        q_.bind({{u"u"_s, codutente}, {u"a"_s, d.anno}, {u"n"_s, d.numero}, {u"s"_s, d.serie}}).exec();
        QList<RigaImporto> tutte, prese, aperte;
        d.tipo = u"E"_s;
        while (q_.next()) {
            if (rightTrimmed(q_.text(u"iva"_s)) == u"20"_s) d.tipo = u"S"_s;
            const RigaImporto r = Documents::Ddt::importoNota(q_.value(u"iva"_s), q_.value(u"bflag1"_s),
                                                              q_.value(u"totrig"_s));
            tutte.append(r);
            (rightTrimmed(q_.text(u"bflag2"_s)) == u"F"_s ? prese : aperte).append(r);
        }
        q_.raw().finish();
        const FigureDocumento nota = Documents::Ddt::figureNota(aliquote_, tutte, d.spese);
        d.errore = nota.errore;
        d.totale = nota.totale;
        d.righe = int(tutte.size());
        d.fatturato = Documents::Ddt::figureNota(aliquote_, prese).totale;
        d.aperto = Documents::Ddt::figureNota(aliquote_, aperte).totale;
    }

private:
    Query q_;
    AliquoteIva aliquote_;
};

// The documents of `kind` that `where` selects (bound from `values`), in
// year, number and series order.
std::vector<Documento> documenti(Database& db, Run kind, qint16 codutente, const QString& where, const QVariantMap& values,
                                 RigheBolla* lette = nullptr)
{
    const bool fatture = kind == Run::Fatture;
    QString sql = u"SELECT anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, codpagamento, totale, agente"_s;
    if (fatture) sql += u", iva01, iva02, iva03, iva04, iva05, iva06 FROM fatte WHERE "_s;
    else sql += u", flagfa, spese, fl1ts FROM bolte WHERE "_s;
    sql += where + u" ORDER BY anno, numero, codtipdoc"_s;
    Query q = run(db, sql, values);
    std::vector<Documento> out;
    while (q.next()) {
        Documento d;
        d.anno = qint16(q.integer(u"anno"_s));
        d.numero = qint32(q.integer(u"numero"_s));
        d.serie = q.value(u"codtipdoc"_s).toString();
        d.tipodoc = q.text(u"tipodoc"_s);
        d.dataor = q.date(u"dataor"_s);
        d.cliente = qint32(q.integer(u"cliente"_s));
        d.dsccliente = q.text(u"dsccliente"_s);
        if (!q.isNull(u"codpagamento"_s)) d.codpagamento = qint32(q.integer(u"codpagamento"_s));
        d.totale = q.currency(u"totale"_s);
        d.agente = qint32(q.integer(u"agente"_s));
        if (fatture) {
            // The seventh slot does not count: the kind follows the first six.
            for (int n = 1; n <= 6; ++n)
                if (rightTrimmed(q.text(u"iva0%1"_s.arg(n))) == u"20"_s) d.tipo = u"S"_s;
        } else {
            d.fatturata = rightTrimmed(q.text(u"flagfa"_s)) == u"F"_s;
            d.spese = q.currency(u"spese"_s);
            d.fl1ts = q.value(u"fl1ts"_s).toString();
        }
        out.push_back(d);
    }
    if (!fatture) {
        std::optional<RigheBolla> proprie;
        RigheBolla& righe = lette ? *lette : proprie.emplace(db);
        for (Documento& d : out) righe.leggi(codutente, d);
    }
    return out;
}

std::vector<Documento> documenti(Database& db, Run kind, const Parametri& p, QDate data)
{
    return documenti(db, kind, p.codutente,
                     (kind == Run::Fatture ? kFattureDaRegistrare : kBolleDaRegistrare)
                         + u" AND codutente = :u AND anno = :a AND dataor <= :d"_s,
                     {{u"u"_s, p.codutente}, {u"a"_s, p.anno}, {u"d"_s, data}});
}

QString nomeDocumento(Run run, const Documento& d)
{
    return (run == Run::Fatture ? u"Fattura "_s : u"Bolla "_s) + QString::number(d.anno) + u' ' +
           rightTrimmed(Documents::Scadenze::numpa(d.serie, d.numero)) + u" (cliente "_s + QString::number(d.cliente) + u')';
}

// The instalments of one document: the plan of its terms over what it owes,
// its settled instalments kept and the rest sharing what they leave.
class Rate {
public:
    Rate(Database& db, const Parametri& p, Esito& e) : db_(db), p_(p), e_(e), scrittore_(db) { scrittore_.riserva(); }

    Documents::Scadenze::Rata rata(const Documento& d, qint32 codice, Currency dovuto) const
    {
        Documents::Scadenze::Rata r;
        r.codutente = p_.codutente;
        r.tipodoc = d.tipodoc;
        r.serie = d.serie;
        r.anno = d.anno;
        r.numero = d.numero;
        r.cliente = d.cliente;
        r.dsccliente = d.dsccliente;
        r.agente = d.agente;
        r.codpagamento = codice;
        r.dataor = d.dataor;
        r.timporto = dovuto;
        r.tipo = d.tipo;
        return r;
    }
    bool giaScritte(const Documento& d) { return !scrittore_.esistenti(rata(d, 0, Currency())).isEmpty(); }

    // Writes the six instalments of `d` for `dovuto`; each one written goes to
    // `scritta` (the settled ones are not written).
    void scrivi(const Documento& d, qint32 codice, Currency dovuto,
                const std::function<void(Currency)>& scritta = {})
    {
        Piano pn = rataUnica(d.dataor, dovuto);
        if (codice != 0) {
            if (!termini_.contains(codice)) termini_.insert(codice, terminiPagamento(db_, codice));
            if (const auto& t = termini_.value(codice)) pn = piano(*t, d.dataor, dovuto);
            else e_.messaggi.append(kCodiceMancante + QString::number(codice));
        }
        Documents::Scadenze::Rata r = rata(d, codice, dovuto);
        const QMap<int, Currency> saldate = scrittore_.saldate(r);
        pn = ripartisci(pn, saldate, dovuto);
        for (int k = 0; k < 6; ++k) {
            r.nrata = qint16(k + 1);
            r.scadenza = pn.date[k];
            r.importo = pn.importo[k];
            const bool written = scrittore_.scrivi(r) != 0 && r.scadenza.isValid() && !saldate.contains(k + 1);
            if (written && scritta) scritta(r.importo);
        }
    }

private:
    Database& db_;
    const Parametri& p_;
    Esito& e_;
    Documents::Scadenze::ScrittoreRate scrittore_;
    QHash<qint32, std::optional<Termini>> termini_;
};

// The notes an invoice took lines from: company, year, number, series.
struct ChiaveBolla {
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;
    bool operator==(const ChiaveBolla& o) const { return anno == o.anno && numero == o.numero && serie == o.serie; }
};
size_t qHash(const ChiaveBolla& k, size_t seed = 0)
{
    return qHashMulti(seed, k.anno, k.numero, k.serie);
}

void eseguiRun(Database& db, Run run, const Parametri& p, Esito& e, Controllo& stampa)
{
    const std::vector<Documento> docs = documenti(db, run, p, e.data);
    Transaction tx(db);
    Rate rate(db, p, e);
    const QString tabella = run == Run::Fatture ? u"fatte"_s : u"bolte"_s;
    // Marked only while still pending: a document another workstation has
    // posted meanwhile is left to it.
    Query marca(db, u"UPDATE "_s + tabella +
                        u" SET codpagamento = :p, fl1ts = 'T' WHERE codutente = :u AND anno = :a AND numero = :n "
                        "AND codtipdoc = :s AND "_s +
                        (run == Run::Fatture ? kFattureDaRegistrare : kBolleDaRegistrare));
    Query cliente(db, u"SELECT codpagamento FROM clienti WHERE codcliente = :c"_s);
    // The notes each invoice took lines from.
    Query prese(db, u"SELECT DISTINCT annobo, numbo, codtipdocbo FROM fatmo WHERE codute = :u AND bannoc = :a "
                    "AND bnumer = :n AND codtipdoc = :s AND numbo IS NOT NULL AND numbo <> 0"_s);
    // An invoice of 0,00: whether it has a line at all.
    Query righeFattura(db, u"SELECT COUNT(*) FROM fatmo WHERE codute = :u AND bannoc = :a AND bnumer = :n "
                           "AND codtipdoc = :s"_s);
    QSet<ChiaveBolla> bolleFatturate;
    RigheBolla righe(db);
    // Customer on file, with its own payment code when it has one.
    QHash<qint32, std::optional<std::optional<qint32>>> clienti;
    int fatti = 0;
    for (Documento d : docs) {
        if (p.avanzamento) p.avanzamento(run == Run::Fatture ? 0 : 1, fatti, int(docs.size()));
        ++fatti;
        // A note all of whose copies an invoice took is owed on the invoice;
        // one whose figures cannot be worked out is left for later, named.
        if (run == Run::Bolle && d.tuttaFatturata()) continue;
        if (run == Run::Bolle && !d.errore.isEmpty()) {
            e.senzaTotali.append(nomeDocumento(run, d) + u": "_s + d.errore);
            continue;
        }
        // A numbered document left without a single line (its editor closed
        // by a failure) owes nothing: no instalment of 0,00, left as it is.
        if (d.totale.isZero()) {
            qint64 n = d.righe;
            if (run == Run::Fatture) {
                righeFattura.bind({{u"u"_s, p.codutente}, {u"a"_s, d.anno}, {u"n"_s, d.numero}, {u"s"_s, d.serie}}).exec();
                n = righeFattura.next() ? righeFattura.value(0).toLongLong() : 0;
                righeFattura.raw().finish();
            }
            if (n == 0) {
                e.senzaRighe.append(nomeDocumento(run, d));
                continue;
            }
        }
        if (!clienti.contains(d.cliente)) {
            cliente.bind(u"c"_s, d.cliente).exec();
            std::optional<std::optional<qint32>> found;
            if (cliente.next())
                found = cliente.isNull(u"codpagamento"_s) ? std::optional<qint32>()
                                                          : std::optional<qint32>(qint32(cliente.integer(u"codpagamento"_s)));
            cliente.raw().finish();
            clienti.insert(d.cliente, found);
        }
        const auto& trovato = clienti[d.cliente];
        if (!trovato) {
            e.senzaCliente.append(nomeDocumento(run, d));
            continue;
        }
        qint32 codice = d.codpagamento.value_or(1);
        if (p.pag && *trovato) codice = **trovato;
        const QVariantMap chiave{{u"u"_s, p.codutente}, {u"a"_s, d.anno}, {u"n"_s, d.numero}, {u"s"_s, d.serie}};
        QVariantMap segno = chiave;
        segno.insert(u"p"_s, codice);
        marca.bind(segno).exec();
        if (marca.rowsAffected() != 1) {
            ++e.altrove;
            continue;
        }
        // Marked: the invoice as stored now (a line another workstation was
        // saving meanwhile was waited for), what the note asks and what an
        // invoice took from it, read again.
        if (run == Run::Fatture) {
            const std::vector<Documento> ora = documenti(
                db, run, p.codutente, u"codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s, chiave);
            if (!ora.empty()) d = ora.front();
        }
        if (run == Run::Bolle) {
            righe.leggi(p.codutente, d);
            if (!d.errore.isEmpty()) {
                // Changed meanwhile into lines the summary refuses: left as it
                // was, its mark and the payment code the mark wrote.
                QVariantMap prima = chiave;
                prima.insert(u"f"_s, d.fl1ts);
                prima.insert(u"p"_s, d.codpagamento ? QVariant(*d.codpagamento) : QVariant());
                ::run(db, u"UPDATE bolte SET fl1ts = :f, codpagamento = :p WHERE codutente = :u AND anno = :a "
                          "AND numero = :n AND codtipdoc = :s"_s, prima);
                e.senzaTotali.append(nomeDocumento(run, d) + u": "_s + d.errore);
                continue;
            }
            if (d.tuttaFatturata()) {
                ++e.bolle;
                continue;
            }
        }
        const QString riferimento = Documents::Scadenze::numpa(d.serie, d.numero);
        rate.scrivi(d, codice, run == Run::Fatture ? d.totale : d.dovuto(), [&](Currency importo) {
            e.trasferito += importo;
            stampa.riga(d, riferimento, importo);
        });
        if (run == Run::Fatture) {
            ++e.fatture;
            prese.bind(chiave).exec();
            while (prese.next())
                bolleFatturate.insert(ChiaveBolla{qint16(prese.integer(u"annobo"_s)), qint32(prese.integer(u"numbo"_s)),
                                                  prese.value(u"codtipdocbo"_s).toString()});
            prese.raw().finish();
        } else {
            ++e.bolle;
        }
    }
    // The notes posted before these invoices took from them: their open
    // instalments share again what is left of them.
    for (const ChiaveBolla& k : bolleFatturate) {
        for (Documento& d : documenti(db, Run::Bolle, p.codutente,
                                      u"codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s AND fl1ts = 'T'"_s,
                                      {{u"u"_s, p.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}, {u"s"_s, k.serie}},
                                      &righe)) {
            if (!d.errore.isEmpty() || !rate.giaScritte(d)) continue;
            rate.scrivi(d, d.codpagamento.value_or(1), d.dovuto());
            ++e.bolleRiviste;
        }
    }
    tx.commit();
}

} // namespace

int Piano::rate() const
{
    int n = 0;
    for (const QDate& d : date) n += d.isValid() ? 1 : 0;
    return n;
}

std::optional<Termini> terminiPagamento(Database& db, qint32 tcod)
{
    Query q = run(db,
                  u"SELECT tnrate, tprima, tseconda, tterza, tquarta, tquinta, tsesta, finemese FROM tabsca "
                  "WHERE tcod = :c"_s,
                  {{u"c"_s, tcod}});
    if (!q.next()) return std::nullopt;
    Termini t;
    t.nrate = int(q.integer(u"tnrate"_s));
    const char* offsets[] = {"tprima", "tseconda", "tterza", "tquarta", "tquinta", "tsesta"};
    for (int k = 0; k < 6; ++k) t.giorni[k] = int(q.integer(QString::fromLatin1(offsets[k])));
    t.fineMese = rightTrimmed(q.text(u"finemese"_s)) == u"Si"_s;
    return t;
}

QDate fineMese(QDate dataor, int giorni)
{
    const QDate primo(dataor.year(), dataor.month(), 1);
    const QDate mese = primo.addMonths(giorni / 30);
    return QDate(mese.year(), mese.month(), mese.daysInMonth());
}

Piano rataUnica(QDate dataor, Currency totale)
{
    Piano p;
    p.date[0] = dataor;
    p.importo[0] = totale;
    return p;
}

Piano piano(const Termini& t, QDate dataor, Currency totale)
{
    Piano p;
    // Fewer than two instalments: the first alone, whatever the other offsets.
    const int posti = t.nrate < 2 ? 1 : 6;
    for (int k = 0; k < posti; ++k) {
        if (k > 0 && t.giorni[k] == 0) continue;
        if (t.fineMese && t.giorni[k] != 0) p.date[k] = fineMese(dataor, t.giorni[k]);
        else p.date[k] = dataor.addDays(t.giorni[k]);
    }
    const int n = p.rate();
    const Currency quota = totale.mulDiv(1, n).rounded(2);
    Currency resto = totale;
    int dated = 0;
    for (int k = 0; k < 6; ++k) {
        if (!p.date[k].isValid()) continue;
        ++dated;
        p.importo[k] = dated == n ? resto : quota;
        resto -= quota;
    }
    return p;
}

Piano ripartisci(Piano p, const QMap<int, Currency>& saldate, Currency totale)
{
    if (saldate.isEmpty()) return p;
    Currency resto = totale;
    for (const Currency& c : saldate) resto -= c;
    std::vector<int> aperte;
    QDate ultima;
    for (int k = 0; k < 6; ++k) {
        if (!p.date[k].isValid()) continue;
        ultima = p.date[k];
        if (!saldate.contains(k + 1)) aperte.push_back(k);
    }
    if (aperte.empty() && !resto.isZero()) {
        for (int k = 0; k < 6; ++k)
            if (!saldate.contains(k + 1)) {
                p.date[k] = ultima.isValid() ? ultima : p.date[0];
                aperte.push_back(k);
                break;
            }
    }
    for (int k = 0; k < 6; ++k)
        if (saldate.contains(k + 1)) p.importo[k] = saldate.value(k + 1);
    if (resto.isZero()) {
        // Nothing left to owe: the open instalments go.
        for (int k : aperte) {
            p.date[k] = QDate();
            p.importo[k] = Currency();
        }
        return p;
    }
    const Currency quota = resto.mulDiv(1, qint64(aperte.size())).rounded(2);
    for (size_t i = 0; i < aperte.size(); ++i) {
        p.importo[aperte[i]] = i + 1 == aperte.size() ? resto : quota;
        resto -= quota;
    }
    return p;
}

QDate dataRegistrazione(QDate oggi, qint16 annoContabile)
{
    return oggi.year() == annoContabile ? oggi : QDate(annoContabile, 12, 31);
}

std::optional<RegistroIva> registroVendite(Database& db, qint16 codutente, qint16 anno)
{
    Query q = run(db,
                  u"SELECT ultnum, tipo, cauft, caunc, griva, coiva, soiva FROM pregistri "
                  "WHERE codutente = :u AND anno = :a AND codice = 'RV'"_s,
                  {{u"u"_s, codutente}, {u"a"_s, anno}});
    if (!q.next()) return std::nullopt;
    RegistroIva r;
    r.ultnum = qint32(q.integer(u"ultnum"_s));
    r.protocollo = r.ultnum + 1;
    r.tipo = q.text(u"tipo"_s);
    r.cauft = qint16(q.integer(u"cauft"_s));
    r.caunc = qint16(q.integer(u"caunc"_s));
    r.griva = qint16(q.integer(u"griva"_s));
    r.coiva = qint16(q.integer(u"coiva"_s));
    r.soiva = q.number(u"soiva"_s);
    return r;
}

QString registroMancante(qint16 anno)
{
    return u"ATTENZIONE !!! Dati registro iva non presenti (registro RV, anno %1)"_s.arg(anno);
}

Parametri parametri(const Session& s)
{
    Parametri p;
    p.codutente = s.cod_utente;
    p.anno = s.anno_contabile2;
    p.oggi = s.clock.today();
    p.gruppo_bolli = s.settings.gruppo_bolli;
    p.gruppo_ricavi = s.settings.gruppo_ricavi;
    p.gruppo_trasporti = s.settings.gruppo_trasporti;
    return p;
}

QString registratiAltrove(int documenti)
{
    if (documenti <= 0) return QString();
    if (documenti == 1) return u"ATTENZIONE !!! Un documento era già stato registrato da un'altra postazione"_s;
    return u"ATTENZIONE !!! %1 documenti erano già stati registrati da un'altra postazione"_s.arg(documenti);
}

Esito registra(Database& db, const Parametri& p)
{
    Esito e;
    e.data = dataRegistrazione(p.oggi, p.anno);
    e.registro = registroVendite(db, p.codutente, p.anno);
    if (!e.registro) {
        e.messaggi.append(registroMancante(p.anno));
        return e;
    }
    Controllo stampa(p.controllo);
    const auto fine = [&] { stampa.fine(e.trasferito.isZero()); };
    stampa.intestazione(p.oggi);
    std::optional<QString> conti;
    if (p.gruppo_bolli == 0) conti = kBolli;
    else if (p.gruppo_ricavi == 0) conti = kRicavi;
    else if (p.gruppo_trasporti == 0) conti = kTrasporti;
    if (conti) e.messaggi.append(*conti);
    else eseguiRun(db, Run::Fatture, p, e, stampa);
    eseguiRun(db, Run::Bolle, p, e, stampa);
    fine();
    if (!e.senzaCliente.isEmpty())
        e.messaggi.append(u"ATTENZIONE !!! Cliente non presente in archivio: documenti non trasferiti.\n"_s +
                          e.senzaCliente.join(u'\n'));
    if (!e.senzaTotali.isEmpty())
        e.messaggi.append(u"ATTENZIONE !!! Totali non calcolabili: documenti non trasferiti.\n"_s +
                          e.senzaTotali.join(u'\n'));
    if (!e.senzaRighe.isEmpty())
        e.messaggi.append(u"ATTENZIONE !!! Documenti senza righe, di importo 0,00: non trasferiti.\n"_s +
                          e.senzaRighe.join(u'\n'));
    return e;
}

} // namespace Accounting::Posting
