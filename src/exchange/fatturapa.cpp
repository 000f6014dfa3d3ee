#include "exchange/fatturapa.h"
#include "exchange/fatturapa_p.h"

#include "common/bollo.h"
#include "common/castelletto.h"
#include "core/codes.h"
#include "core/currency.h"
#include "core/filetexts.h"
#include "core/invoicerefs.h"
#include "core/textconv.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QByteArrayView>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace Exchange {

namespace detail {

// A decimal of up to `massimo` decimals, at least two, with a point.
QString decimale(double v, int massimo)
{
    QString s = QString::number(v, 'f', massimo);
    while (s.endsWith(u'0') && s.size() - s.indexOf(u'.') > 3) s.chop(1);
    if (s.startsWith(u'-') && s.count(u'0') == s.size() - 2) s.remove(0, 1);   // no "-0.00"
    return s;
}

} // namespace detail

using detail::decimale;
using detail::kTipoDifferita;

namespace {

const QString kNamespace = u"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"_s;
const QString kFirme = u"http://www.w3.org/2000/09/xmldsig#"_s;
const QString kSenzaSocieta = u"ATTENZIONE!!! Errore grave: impossibile trovare i dati della società ..."_s;
const QString kCodFisErrato = u"ATTENZIONE.... Codice Fiscale errato"_s;
const QString kCodFisErrato2 = u"ATTENZIONE....Codice Fiscale errato"_s;
const QString kPivaErrata = u"ATTENZIONE.... Cliente senza partita Iva o partita Iva errata"_s;
const QString kRiepilogoNonRighe =
    u"ATTENZIONE !!!! Fattura %1: l'imponibile %3 dell'aliquota %2 non è la somma delle sue righe (%4): "
    "ricalcolare la fattura, file non creato ..."_s;

// What an element accepts, as the schema and the exchange system read it.
enum class Regola { Cap, Provincia, Nazione, Destinatario, CodiceFiscale, Email, Latino60, Latino80, Latino100, Latino200, Latino1000, Base10, Base20, Base35, Codice28 };

bool accetta(Regola regola, const QString& v)
{
    static const QRegularExpression email(u"^[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*@[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*$"_s);
    const auto latino = [&](int massimo) {
        if (v.isEmpty() || v.size() > massimo || v.trimmed().isEmpty()) return false;
        for (QChar c : v)
            if (c.unicode() < 0x20 || c.unicode() > 0xFF || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) return false;
        return true;
    };
    const auto base = [&](int massimo) {
        if (v.isEmpty() || v.size() > massimo || v.trimmed().isEmpty()) return false;
        for (QChar c : v)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        return true;
    };
    // From `minimo` to `massimo` characters of a set, as a pattern
    // "^[set]{minimo,massimo}$" reads it: its "$" lets one closing line end
    // through.
    const auto di = [&](qsizetype minimo, qsizetype massimo, auto&& ammesso) {
        QStringView t(v);
        if (t.endsWith(u'\n')) t.chop(1);
        if (t.size() < minimo || t.size() > massimo) return false;
        for (const QChar c : t)
            if (!ammesso(c.unicode())) return false;
        return true;
    };
    const auto cifra = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto lettera = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    const auto codice = [&](char16_t c) { return cifra(c) || lettera(c); };
    switch (regola) {
    case Regola::Cap: return di(5, 5, cifra);
    case Regola::Provincia:
    case Regola::Nazione: return di(2, 2, lettera);
    case Regola::Destinatario: return di(6, 7, codice);
    case Regola::CodiceFiscale: return di(11, 16, codice);
    case Regola::Email: return v.size() >= 7 && v.size() <= 256 && email.match(v).hasMatch();
    case Regola::Latino60: return latino(60);
    case Regola::Latino80: return latino(80);
    case Regola::Latino100: return latino(100);
    case Regola::Latino200: return latino(200);
    case Regola::Latino1000: return latino(1000);
    case Regola::Base10: return base(10);
    case Regola::Base20: return base(20);
    case Regola::Base35: return base(35);
    case Regola::Codice28: return base(28);
    }
    return false;
}

// A figure as the file writes it, made in place: no text is allocated for
// the figures of a line.
class Cifre {
public:
    QByteArrayView vista() const { return {b_, n_}; }
    QString testo() const { return QString::fromLatin1(b_, n_); }
    void carattere(char c) { b_[n_++] = c; }
    void intero(quint64 v)
    {
        const auto r = std::to_chars(b_ + n_, b_ + sizeof b_, v);
        n_ = qsizetype(r.ptr - b_);
    }
    // `v` on `larghezza` digits at least, zeros on the left.
    void aCifre(quint64 v, int larghezza)
    {
        char t[24];
        const auto r = std::to_chars(t, t + sizeof t, v);
        for (qsizetype i = r.ptr - t; i < larghezza; ++i) carattere('0');
        for (const char* p = t; p < r.ptr; ++p) carattere(*p);
    }
    // Trailing zeros taken off, down to two decimals.
    void dueDecimaliAlmeno()
    {
        qsizetype punto = n_;
        while (punto > 0 && b_[punto - 1] != '.') --punto;
        while (n_ - punto > 2 && b_[n_ - 1] == '0') --n_;
    }

private:
    char b_[48];
    qsizetype n_ = 0;
};

// "#####0.00" with a decimal point, to the nearest hundredth (ties to even).
Cifre importo(Currency c, int decimali = 2)
{
    const qint64 u = c.rounded(decimali).units();
    const quint64 a = u < 0 ? quint64(-u) : quint64(u);
    quint64 scala = 1;
    for (int i = decimali; i < 4; ++i) scala *= 10;
    Cifre out;
    if (u < 0) out.carattere('-');
    out.intero(a / Currency::Scale);
    out.carattere('.');
    out.aCifre((a % Currency::Scale) / scala, decimali);
    return out;
}

// A unit price keeps its decimals up to four, at least two.
Cifre prezzoUnitario(Currency c)
{
    Cifre s = importo(c, 4);
    s.dueDecimaliAlmeno();
    return s;
}

Cifre quantita(qint64 q)
{
    Cifre out;
    if (q < 0) out.carattere('-');
    out.intero(q < 0 ? quint64(-q) : quint64(q));
    for (const char c : {'.', '0', '0', '0'}) out.carattere(c);
    return out;
}

// A date as the file writes it, "yyyy-MM-dd".
Cifre dataIso(QDate d)
{
    Cifre out;
    if (d.year() < 1 || d.year() > 9999) {
        for (const QChar c : d.toString(u"yyyy-MM-dd"_s)) out.carattere(char(c.unicode()));
        return out;
    }
    out.aCifre(quint64(d.year()), 4);
    out.carattere('-');
    out.aCifre(quint64(d.month()), 2);
    out.carattere('-');
    out.aCifre(quint64(d.day()), 2);
    return out;
}

Cifre numero(qint64 n)
{
    Cifre out;
    if (n < 0) out.carattere('-');
    out.intero(n < 0 ? quint64(-n) : quint64(n));
    return out;
}

// An amount in hundred-millionths as the eight-decimal fields take it: at
// least two decimals, no trailing zeros beyond them.
Cifre ottoDecimali(qint64 v)
{
    const quint64 a = v < 0 ? quint64(-v) : quint64(v);
    Cifre out;
    if (v < 0) out.carattere('-');
    out.intero(a / 100000000);
    out.carattere('.');
    out.aCifre(a % 100000000, 8);
    out.dueDecimaliAlmeno();
    return out;
}

// A discount or a surcharge of a line as written: its type ("SC", "MG") and
// its percentage (in ten-thousandths) or its amount on the unit price (in
// hundred-millionths).
struct ScontoScritto {
    QByteArrayView tipo;
    bool percentuale = false;
    qint64 valore = 0;
};

// How a line's unit price and discount are written so that the exchange
// system's check of the line (the unit price by the quantity, less its
// discounts, is the line's total within a cent) gives its stored amount:
// its own percentage where that gives it (a percentage of two decimals at
// most), else the discount as an amount on the unit price, to eight
// decimals, that gives it exactly (a surcharge where the amount is above the
// price by the quantity). None when the price by the quantity gives it.
std::optional<ScontoScritto> scontoScritto(Currency prezzo, qint64 q, double sconto, Currency totale)
{
    if (q == 0) return std::nullopt;   // no copies: a total of 0 whatever the price
    using Wide = __int128;
    const Wide lordo = Wide(prezzo.units()) * q;   // ten-thousandths
    const Wide netto = totale.units();
    const auto entroUnCentesimo = [](Wide a, Wide b, Wide scala) { return (a > b ? a - b : b - a) <= 100 * scala; };
    const qint64 s = qint64(std::llround(sconto * 10000.0));   // the percentage in ten-thousandths
    if (s == 0 && entroUnCentesimo(lordo, netto, 1)) return std::nullopt;
    if (s > 0 && s <= 1000000 && s % 100 == 0 && entroUnCentesimo(lordo * (1000000 - s), netto * 1000000, 1000000))
        return ScontoScritto{"SC", true, s};
    // The amount per copy, in hundred-millionths, to the nearest (ties to even).
    const Wide num = (lordo - netto) * 10000;
    Wide per = num / q;
    const Wide resto = num % q;
    const Wide doppio = (resto < 0 ? -resto : resto) * 2;
    if (doppio > q || (doppio == q && (per % 2) != 0)) per += num < 0 ? -1 : 1;
    const qint64 v = qint64(per);
    return ScontoScritto{v < 0 ? "MG" : "SC", false, v < 0 ? -v : v};
}

// The value of a VAT code: its leading digits.
int valoreIva(const QString& codice)
{
    const QString c = codice.trimmed();
    int n = 0;
    int i = 0;
    for (; i < c.size() && c[i].isDigit() && i < 4; ++i) n = n * 10 + c[i].digitValue();
    return i == 0 ? 0 : n;
}

// A block of the VAT summary: its rate (or nature) and its amounts.
struct Blocco {
    int aliquota = 0;   // the percentage, 0 with a nature
    QString natura;     // from the VAT table for codes from 50, "N1" for the stamp duty
    QString riferimento;   // the VAT code's description, for a nature
    Currency imponibile;
    Currency imposta;
    Currency omaggiImponibile;   // free copies, from the lines
    Currency righe;              // the written totals of its lines and charges
    QString chiave() const { return natura.isEmpty() ? QString::number(aliquota) : natura; }
    // Two blocks are one when their keys are.
    bool stesso(const Blocco& b) const
    {
        if (natura.isEmpty() && b.natura.isEmpty()) return aliquota == b.aliquota;
        if (!natura.isEmpty() && !b.natura.isEmpty()) return natura == b.natura;
        return chiave() == b.chiave();
    }
};

// What the VAT table says of a code.
struct CodiceIva {
    QString natura;
    QString descrizione;
};

// The file's text as it is made, straight into its bytes: UTF-8, one tag or
// element a line, each line ended by CR LF.
class Scrittura {
public:
    Scrittura() { out_.reserve(16 * 1024); }
    void apri(QByteArrayView tag) { metti("<", tag, ">\r\n"); }
    void chiudi(QByteArrayView tag) { metti("</", tag, ">\r\n"); }
    void elemento(QByteArrayView tag, QStringView valore)
    {
        metti("<", tag, ">");
        testo(valore);
        metti("</", tag, ">\r\n");
    }
    // A figure or a fixed code: nothing in it to escape.
    void elemento(QByteArrayView tag, const Cifre& valore) { costante(tag, valore.vista()); }
    void costante(QByteArrayView tag, QByteArrayView valore)
    {
        metti("<", tag, ">");
        aggiungi(valore);
        metti("</", tag, ">\r\n");
    }
    // Text as given: a line of its own, or the start of one.
    void riga(QByteArrayView r) { metti(r, "\r\n"); }
    void aggiungi(QByteArrayView r) { out_.append(r.data(), size_t(r.size())); }
    // A value's text, escaped: plain ASCII as it is, anything else through
    // Qt's UTF-8 encoder; a character XML 1.0 forbids (a control character
    // a stored text holds) is left out, or no reader would take the file.
    void testo(QStringView v)
    {
        QString pulito;
        for (const QChar c : v)
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xD800) {
                pulito = xmlText(v);
                v = pulito;
                break;
            }
        bool ascii = true;
        for (const QChar c : v) ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            for (const QChar c : v) carattere(char(c.unicode()));
        } else {
            for (const char c : v.toUtf8()) carattere(c);
        }
    }
    QByteArray prendi() const { return QByteArray(out_.data(), qsizetype(out_.size())); }

private:
    template <class... Pezzi>
    void metti(const Pezzi&... pezzi)
    {
        (aggiungi(QByteArrayView(pezzi)), ...);
    }
    void carattere(char c)
    {
        switch (c) {
        case '&': out_.append("&amp;"); break;
        case '<': out_.append("&lt;"); break;
        case '>': out_.append("&gt;"); break;
        default: out_.push_back(c);
        }
    }
    std::string out_;
};

// A text in pieces of at most `massimo` characters, each broken at a blank
// where one falls within it.
QStringList pezzi(const QString& testo, int massimo)
{
    QStringList out;
    QString resto = testo.trimmed();
    while (!resto.isEmpty()) {
        if (resto.size() <= massimo) {
            out << resto;
            break;
        }
        qsizetype taglio = resto.lastIndexOf(u' ', massimo);
        if (taglio <= 0) taglio = massimo;
        out << resto.left(taglio).trimmed();
        resto = resto.mid(taglio).trimmed();
    }
    return out;
}

// The letters of a text, each counted once ("Œ" is one letter, written "OE").
int lettere(QStringView t)
{
    int n = 0;
    for (const QChar c : t)
        if (c.isLetter()) ++n;
    return n;
}

// The header's fields the file takes, as read.
struct Testata {
    QVariant cliente, codsede;   // as stored: looked up, and named in a refusal
    QString tipodoc, ivabol, ivaspe, note, numord, scontrino;
    QDate datafa, dataor, datasco;
    Currency totale, bolli, imsbol, spese, imspes;
    struct Slot {
        Currency imp, ims;
        QString iva;
    };
    std::array<Slot, 7> slot;
};

// A line's fields the file takes, as read.
struct Riga {
    int bns = 0;
    QString articoli, descrizione, iva, unitam, bflag1, tipmov;
    qint64 quantita = 0;
    Currency prezzo, totrig;
    double sconto = 0;
    qint64 numbo = 0;
    QDate databo;
};

// The header's columns, in the order Testata reads them.
const QString& campiTestata()
{
    static const QString campi = [] {
        QStringList c{u"cliente"_s, u"codsede"_s, u"tipodoc"_s, u"ivabol"_s, u"ivaspe"_s, u"note"_s, u"numord"_s,
                      u"scontrino"_s, u"datafa"_s, u"dataor"_s, u"datasco"_s, u"totale"_s, u"bolli"_s, u"imsbol"_s,
                      u"spese"_s, u"imspes"_s};
        for (int n = 1; n <= 7; ++n)
            for (const QString& p : {u"imp"_s, u"ims"_s, u"iva"_s}) c << p + QString::number(n).rightJustified(2, u'0');
        return c.join(u", "_s);
    }();
    return campi;
}
const QString kCampiRiga = u"bns, articoli, descrizione, quantita, prezzo, sconto, totrig, iva, unitam, bflag1, tipmov, "
                           "numbo, databo"_s;

// The row of a statement that selects the header's fields from its column `da`.
Testata leggiTestata(const Query& q, int da)
{
    int c = da;
    const auto valore = [&] { return q.value(c++); };
    Testata t;
    t.cliente = valore();
    t.codsede = valore();
    for (QString* s : {&t.tipodoc, &t.ivabol, &t.ivaspe, &t.note, &t.numord, &t.scontrino}) *s = valore().toString();
    for (QDate* d : {&t.datafa, &t.dataor, &t.datasco}) *d = dateFromVariant(valore());
    for (Currency* a : {&t.totale, &t.bolli, &t.imsbol, &t.spese, &t.imspes}) *a = currencyFromVariant(valore());
    for (Testata::Slot& s : t.slot) {
        s.imp = currencyFromVariant(valore());
        s.ims = currencyFromVariant(valore());
        s.iva = valore().toString();
    }
    return t;
}

Riga leggiRiga(const Query& q, int da)
{
    int c = da;
    const auto valore = [&] { return q.value(c++); };
    Riga r;
    r.bns = valore().toInt();
    r.articoli = valore().toString();
    r.descrizione = valore().toString();
    r.quantita = valore().toLongLong();
    r.prezzo = currencyFromVariant(valore());
    r.sconto = valore().toDouble();
    r.totrig = currencyFromVariant(valore());
    for (QString* s : {&r.iva, &r.unitam, &r.bflag1, &r.tipmov}) *s = valore().toString();
    r.numbo = valore().toLongLong();
    r.databo = dateFromVariant(valore());
    return r;
}

// The documents of a range read, or marked, by one statement.
constexpr qint32 kDocumentiAIstruzione = 200;

// What the files are made from, read through statements prepared once: the
// company, each customer and the VAT table read once for all the documents
// of a run, each document's header and lines as it comes, into the fields
// the file takes; a run over a range reads the headers and the lines of a
// block of documents at a time (two statements a block instead of two a
// document).
class Letture {
public:
    explicit Letture(Database& db) : db_(db) {}
    // The range run: documents from the one asked for up to `ultimo`, a
    // block at a time.
    void aBlocchi(qint32 ultimo) { ultimo_ = ultimo; }

    std::optional<QVariantMap> azienda(qint16 codutente)
    {
        auto it = aziende_.constFind(codutente);
        if (it == aziende_.cend())
            it = aziende_.insert(codutente, una(u"SELECT * FROM utenti WHERE codutente = :u"_s, {{u"u"_s, codutente}}));
        return it.value();
    }
    std::optional<QVariantMap> cliente(const QVariant& codice)
    {
        const qint64 c = codice.toLongLong();
        auto it = clienti_.constFind(c);
        if (it == clienti_.cend())
            it = clienti_.insert(c, una(u"SELECT * FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, codice}}));
        return it.value();
    }
    // A customer's delivery site, for its own office code.
    std::optional<QVariantMap> sede(const QVariant& cliente, const QVariant& codsede)
    {
        const std::pair<qint64, qint64> k{cliente.toLongLong(), codsede.toLongLong()};
        auto it = sedi_.constFind(k);
        if (it == sedi_.cend())
            it = sedi_.insert(k, una(u"SELECT cuu FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                                     {{u"c"_s, k.first}, {u"s"_s, k.second}}));
        return it.value();
    }
    // The header's fields the file takes; none when there is no such document.
    const Testata* testata(const ChiaveFatturaXml& k)
    {
        if (ultimo_ > 0) {
            blocco(k);
            const auto it = bloccoTestate_.constFind(k.numero);
            return it == bloccoTestate_.cend() ? nullptr : &it.value();
        }
        if (!stessa(testataDi_, k)) {
            testataDi_ = k;
            testata_.reset();
            Query& q = istruzione(u"SELECT %1 FROM fatte WHERE codutente = :u AND anno = :a AND numero = :n "
                                  "AND codtipdoc = :s"_s.arg(campiTestata()));
            q.bind(chiave(k)).exec();
            if (q.next()) testata_ = leggiTestata(q, 0);
            q.raw().finish();
        }
        return testata_ ? &*testata_ : nullptr;
    }
    // Its lines, in their order.
    std::span<const Riga> righe(const ChiaveFatturaXml& k)
    {
        if (ultimo_ > 0) {
            blocco(k);
            const auto it = bloccoDocumenti_.constFind(k.numero);
            if (it == bloccoDocumenti_.cend()) return {};
            return std::span<const Riga>(bloccoRighe_).subspan(it->first, it->second - it->first);
        }
        if (!stessa(righeDi_, k)) {
            righeDi_ = k;
            righe_.clear();
            Query& q = istruzione(u"SELECT %1 FROM fatmo WHERE codute = :u AND bnumer = :n AND bannoc = :a "
                                  "AND codtipdoc = :s ORDER BY bnumer, bns"_s.arg(kCampiRiga));
            q.bind(chiave(k)).exec();
            while (q.next()) righe_.push_back(leggiRiga(q, 0));
            q.raw().finish();
        }
        return righe_;
    }
    // The natures of the VAT codes that carry no VAT.
    const QMap<QString, CodiceIva>& codiciIva()
    {
        if (!codiciIva_) {
            codiciIva_.emplace();
            Query iva(db_, u"SELECT codali, dscaliquo, natura FROM aliquote"_s);
            iva.exec();
            while (iva.next())
                codiciIva_->insert(iva.text(u"codali"_s).trimmed(),
                                   CodiceIva{iva.text(u"natura"_s).trimmed().toUpper(), iva.text(u"dscaliquo"_s).trimmed()});
        }
        return *codiciIva_;
    }

private:
    static bool stessa(const std::optional<ChiaveFatturaXml>& a, const ChiaveFatturaXml& b)
    {
        return a && a->codutente == b.codutente && a->anno == b.anno && a->numero == b.numero && a->serie == b.serie;
    }
    bool inBlocco(const ChiaveFatturaXml& k) const
    {
        return blocco_ && k.codutente == blocco_->codutente && k.anno == blocco_->anno && k.serie == blocco_->serie
               && k.numero >= blocco_->numero && k.numero <= bloccoAl_;
    }
    // The block that begins with `k`, unless it holds `k` already: its
    // headers and its lines, by number.
    void blocco(const ChiaveFatturaXml& k)
    {
        if (inBlocco(k)) return;
        blocco_ = k;
        bloccoAl_ = qMax(k.numero, qint32(qMin<qint64>(qint64(k.numero) + kDocumentiAIstruzione - 1, ultimo_)));
        const QVariantMap valori{{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"s"_s, k.serie}, {u"da"_s, k.numero},
                                 {u"al"_s, bloccoAl_}};
        bloccoTestate_.clear();
        {
            Query& q = istruzione(u"SELECT numero, %1 FROM fatte WHERE codutente = :u AND anno = :a "
                                  "AND codtipdoc = :s AND numero BETWEEN :da AND :al"_s.arg(campiTestata()));
            q.bind(valori).exec();
            while (q.next()) bloccoTestate_.insert(qint32(q.value(0).toInt()), leggiTestata(q, 1));
            q.raw().finish();
        }
        bloccoRighe_.clear();
        bloccoDocumenti_.clear();
        Query& q = istruzione(u"SELECT bnumer, %1 FROM fatmo WHERE codute = :u AND bannoc = :a "
                              "AND codtipdoc = :s AND bnumer BETWEEN :da AND :al ORDER BY bnumer, bns"_s.arg(kCampiRiga));
        q.bind(valori).exec();
        while (q.next()) {
            const qint32 n = qint32(q.value(0).toInt());
            auto it = bloccoDocumenti_.find(n);
            if (it == bloccoDocumenti_.end()) it = bloccoDocumenti_.insert(n, {bloccoRighe_.size(), bloccoRighe_.size()});
            bloccoRighe_.push_back(leggiRiga(q, 1));
            it->second = bloccoRighe_.size();
        }
        q.raw().finish();
    }

    static QVariantMap chiave(const ChiaveFatturaXml& k)
    {
        return {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}, {u"s"_s, k.serie}};
    }
    Query& istruzione(const QString& sql)
    {
        std::unique_ptr<Query>& q = istruzioni_[sql];
        if (!q) q = std::make_unique<Query>(db_, sql);
        return *q;
    }
    std::optional<QVariantMap> una(const QString& sql, const QVariantMap& valori)
    {
        Query& q = istruzione(sql);
        q.bind(valori).exec();
        std::optional<QVariantMap> out;
        if (q.next()) out = q.row();
        q.raw().finish();
        return out;
    }

    Database& db_;
    std::map<QString, std::unique_ptr<Query>> istruzioni_;
    QHash<qint16, std::optional<QVariantMap>> aziende_;
    QHash<qint64, std::optional<QVariantMap>> clienti_;
    QHash<std::pair<qint64, qint64>, std::optional<QVariantMap>> sedi_;
    std::optional<QMap<QString, CodiceIva>> codiciIva_;
    // One document at a time: the last header and lines read.
    std::optional<ChiaveFatturaXml> testataDi_, righeDi_;
    std::optional<Testata> testata_;
    std::vector<Riga> righe_;
    // A range: the block read.
    qint32 ultimo_ = 0;   // the range's last document; 0: one document at a time
    std::optional<ChiaveFatturaXml> blocco_;   // the block read: its first document
    qint32 bloccoAl_ = 0;                      // and its last number
    QHash<qint32, Testata> bloccoTestate_;
    std::vector<Riga> bloccoRighe_;                                // the block's lines, by document and line
    QHash<qint32, std::pair<size_t, size_t>> bloccoDocumenti_;   // a document's lines among them
};

// The office code that makes the customer of an invoice a public
// administration: the invoice's site's own office code first, then the
// customer's, a six-character recipient code (an office's), its registry
// code (IPA); empty for any other customer.
QString ufficioPubblico(const QVariantMap& cliente, const std::optional<QVariantMap>& sede)
{
    const auto codice = [](const QVariantMap& m, const QString& c) { return m.value(c).toString().trimmed().toUpper(); };
    if (sede && !codice(*sede, u"cuu"_s).isEmpty()) return codice(*sede, u"cuu"_s);
    if (const QString cuu = codice(cliente, u"cuu"_s); !cuu.isEmpty()) return cuu;
    if (const QString sdi = codice(cliente, u"codiceae"_s); sdi.size() == 6) return sdi;
    return codice(cliente, u"ipa"_s);
}

// The refusal of an invoice to a public administration, or empty: its
// invoices follow another format (FPA12), which this program does not write.
QString rifiutoPubblico(Letture& letture, const Testata& testata, const QVariantMap& cliente)
{
    const QString ufficio = ufficioPubblico(cliente, letture.sede(testata.cliente, testata.codsede));
    if (ufficio.isEmpty()) return QString();
    return kPubblicaAmministrazione.arg(cliente.value(u"dsccliente"_s).toString().trimmed(), ufficio);
}

// The San Marino tax office, through which the exchange system delivers the
// invoices to San Marino.
const QString kUfficioSanMarino = u"2R4GTO8"_s;

// What the file of a document is made from of the document itself (its
// header's and its lines' fields, as the reads hand them to the file), as
// one fingerprint.
size_t improntaDocumento(const Testata* t, std::span<const Riga> righe)
{
    const auto variante = [](const QVariant& v) { return qHashMulti(0, v.isNull(), v.toString()); };
    size_t h = qHash(t != nullptr);
    if (t) {
        h = qHashMulti(h, variante(t->cliente), variante(t->codsede), t->tipodoc, t->ivabol, t->ivaspe, t->note,
                       t->numord, t->scontrino, t->datafa, t->dataor, t->datasco, t->totale.units(), t->bolli.units(),
                       t->imsbol.units(), t->spese.units(), t->imspes.units());
        for (const Testata::Slot& s : t->slot) h = qHashMulti(h, s.imp.units(), s.ims.units(), s.iva);
    }
    for (const Riga& r : righe)
        h = qHashMulti(h, r.bns, r.articoli, r.descrizione, r.iva, r.unitam, r.bflag1, r.tipmov, r.quantita,
                       r.prezzo.units(), r.totrig.units(), r.sconto, r.numbo, r.databo);
    return h;
}

class Compositore {
public:
    Compositore(Letture& letture, const ChiaveFatturaXml& k, const ImpostazioniFatturaXml& imp)
        : letture_(letture), k_(k), imp_(imp)
    {
    }

    TestoFatturaXml componi();

private:
    Letture& letture_;
    const ChiaveFatturaXml& k_;
    const ImpostazioniFatturaXml& imp_;
    Scrittura w_;
    bool notaCredito_ = false;
    QMap<QString, CodiceIva> codiciIva_;

    // A priced line as the summary reckons it, before it is written.
    struct Linea {
        qint64 q = 0;            // copies, positive
        Currency prezzo;         // unit price, of the sign of its amount
        Currency totale;         // the total written
        bool scontoMerce = false;
        bool senzaCopie = false;   // no copies and an amount: the amount is its price
        Blocco tipo;             // the block of its rate
    };
    // The document's summary, worked out before its text is written (the
    // stamp duty it owes is told before the lines). A refusal it meets is
    // kept with its place in the writing (`posto`: the summary's slots 0,
    // the code of line i 2i + 1, its block 2i + 2, after the lines
    // kDopoLeRighe), and told where the writing reaches it, so that a
    // document refused for several reasons gives the first the file meets.
    struct Riepilogo {
        QList<Blocco> blocchi;
        std::vector<std::optional<Linea>> linee;   // by row; none for a row of no price
        Blocco spese, bolli;                       // the blocks of the charge and of the stamp duty
        bool bolloDovuto = false;
        std::optional<Refusal> rifiuto;
        int posto = 0;
    };
    static constexpr int kDopoLeRighe = std::numeric_limits<int>::max();
    static int postoCodice(qsizetype i) { return int(2 * i + 1); }
    static int postoBlocco(qsizetype i) { return int(2 * i + 2); }
    Riepilogo riep_;
    // Tells the summary's refusal once the writing reaches its place.
    void fermaSe(int posto) const
    {
        if (riep_.rifiuto && riep_.posto <= posto) throw *riep_.rifiuto;
    }
    Blocco& blocco(const Blocco& tipo)
    {
        for (Blocco& b : riep_.blocchi)
            if (b.stesso(tipo)) return b;
        riep_.blocchi.append(tipo);
        return riep_.blocchi.last();
    }
    void riepiloga(const Testata& h, std::span<const Riga> righe);

    QString documento() const
    {
        return u"%1%2/%3"_s.arg(k_.serie.trimmed()).arg(k_.numero).arg(k_.anno);
    }
    // Checks a value against its element, then writes it.
    void scrivi(QByteArrayView tag, const QString& valore, Regola regola)
    {
        if (!accetta(regola, valore))
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per %2: \"%3\""_s.arg(
                documento(), QString::fromLatin1(tag), valore)};
        w_.elemento(tag, valore);
    }
    // A stored text as the Latin fields take it (trimmed, cut to `taglio`;
    // "ABCD" when empty); a text that would lose a letter is refused.
    QString testo(QByteArrayView tag, const QString& v, int taglio = -1) const
    {
        const QString t = (taglio >= 0 ? v.left(taglio) : v).trimmed();
        // Capitals, digits and marks of plain ASCII are taken as they are.
        bool semplice = true;
        for (const QChar c : t) semplice = semplice && c.unicode() >= 0x20 && c.unicode() < 0x7F && !(c >= u'a' && c <= u'z');
        if (semplice) return t.isEmpty() ? u"ABCD"_s : t;
        QString f = testo_fattura(t).trimmed();
        if (lettere(f) < lettere(t))
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: il testo di %2 perderebbe delle lettere: \"%3\""_s.arg(
                documento(), QString::fromLatin1(tag), t)};
        if (f.isEmpty()) f = u"ABCD"_s;
        return f;
    }
    void scriviTesto(QByteArrayView tag, const QString& v, Regola regola, int taglio = -1)
    {
        scrivi(tag, testo(tag, v, taglio), regola);
    }
    // A credit note's amounts are written with their sign turned: what gives
    // credit is positive, what reduces it negative.
    Currency segno(Currency c) const { return notaCredito_ ? -c : c; }
    void aliquota(const Blocco& b)
    {
        Cifre c = numero(b.aliquota);
        for (const char x : {'.', '0', '0'}) c.carattere(x);
        w_.elemento("AliquotaIVA", c);
    }
    void natura(const Blocco& b)
    {
        if (!b.natura.isEmpty()) w_.elemento("Natura", b.natura);
    }
    // A line's opening elements, up to its unit price.
    void dettaglio(qsizetype numeroLinea, const QString& codice, const QString& descrizione, std::optional<qint64> q,
                   const QString& unita, Currency prezzo)
    {
        w_.apri("DettaglioLinee");
        w_.elemento("NumeroLinea", numero(numeroLinea));
        if (!codice.isEmpty()) {
            w_.apri("CodiceArticolo");
            w_.costante("CodiceTipo", "AswArtFor");
            // The code and both closing tags on one line.
            w_.aggiungi("<CodiceValore>");
            w_.testo(codice);
            w_.riga("</CodiceValore></CodiceArticolo>");
            if (!accetta(Regola::Base35, codice))
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per CodiceValore: \"%2\""_s.arg(
                    documento(), codice)};
        }
        scrivi("Descrizione", descrizione, Regola::Latino1000);
        if (q) w_.elemento("Quantita", quantita(*q));
        if (!unita.isEmpty()) scrivi("UnitaMisura", unita, Regola::Base10);
        w_.elemento("PrezzoUnitario", prezzoUnitario(prezzo));
    }
    // A line's total, its rate and nature.
    void totaleRiga(const Blocco& tipo, Currency scritto)
    {
        w_.elemento("PrezzoTotale", importo(scritto));
        aliquota(tipo);
        natura(tipo);
    }
    // The block of a VAT code: below 50 the code is the rate; from 50 it
    // carries no VAT, and the VAT table says under which nature.
    Blocco bloccoDi(const QString& codice, int valore) const
    {
        Blocco b;
        if (valore < 50) {
            b.aliquota = valore;
            return b;
        }
        CodiceIva c = codiciIva_.value(codice.trimmed());
        if (c.natura.isEmpty())
            for (auto i = codiciIva_.cbegin(); i != codiciIva_.cend() && c.natura.isEmpty(); ++i)
                if (valoreIva(i.key()) == valore) c = i.value();
        if (c.natura.isEmpty())
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: il codice Iva %2 non ha la Natura nella tabella Aliquote Iva ..."_s.arg(
                documento(), codice.trimmed())};
        b.natura = c.natura;
        b.riferimento = c.descrizione;
        return b;
    }
};

// The summary: the header's slots, slot by slot, in slot order, blocks of
// one rate merged; each priced line's block and written total, its free
// copies valued in its block; the transport charge and the stamp duty as
// lines of their own; whether the duty is due.
void Compositore::riepiloga(const Testata& h, std::span<const Riga> righe)
{
    Riepilogo& r = riep_;
    r.linee.assign(righe.size(), std::nullopt);
    // A line's written total counts in its block, which the summary may not
    // hold yet: the blocks of the lines come after the charges.
    QList<std::pair<Blocco, Currency>> righeDeiBlocchi;
    const auto contaRiga = [&](const Blocco& tipo, Currency scritto) {
        for (auto& [b, somma] : righeDeiBlocchi)
            if (b.stesso(tipo)) {
                somma += scritto;
                return;
            }
        righeDeiBlocchi.append({tipo, scritto});
    };
    try {
        r.posto = 0;
        for (int n = 1; n <= 7; ++n) {
            const Testata::Slot& s = h.slot[size_t(n - 1)];
            if (s.imp.isZero()) continue;
            const int valore = valoreIva(s.iva);
            if (valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (castelletto %3)"_s
                                  .arg(documento(), s.iva).arg(n)};
            Blocco& b = blocco(bloccoDi(s.iva, valore));
            b.imponibile += s.imp;
            b.imposta += s.ims;
        }

        // Each line's total is its stored amount, the figure its invoice
        // counts; its unit price and discount are written so that they
        // give it.
        for (size_t i = 0; i < righe.size(); ++i) {
            const Riga& riga = righe[i];
            if (riga.prezzo.isZero()) continue;
            r.posto = postoCodice(qsizetype(i));
            const int valore = valoreIva(riga.iva);
            if (riga.iva.trimmed().isEmpty() || valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (riga %3)"_s.arg(
                    documento(), riga.iva.trimmed()).arg(riga.bns)};
            Linea l;
            // The quantity is written positive: a line of copies taken back
            // has its price and its total of the sign of its amount.
            l.q = riga.quantita;
            l.prezzo = riga.prezzo;
            if (l.q <= 0) {
                l.q = -l.q;
                l.prezzo = -l.prezzo;
            }
            l.prezzo = segno(l.prezzo);
            const QString tipo = riga.bflag1.trimmed();
            l.scontoMerce = tipo == u"S"_s;
            const Currency stored = CastellettoIva::alCentesimo(riga.totrig);
            // A goods discount is in no taxable amount: the whole line is discounted.
            l.totale = l.scontoMerce ? Currency() : segno(stored);
            if (tipo == u"O"_s) blocco(bloccoDi(riga.iva, valore)).omaggiImponibile += stored;
            l.senzaCopie = riga.quantita == 0 && !l.totale.isZero();
            // The line as written up to its block, which may still refuse.
            Linea& scritta = r.linee[i].emplace(std::move(l));
            r.posto = postoBlocco(qsizetype(i));
            scritta.tipo = bloccoDi(riga.iva, valore);
            contaRiga(scritta.tipo, scritta.totale);
        }

        r.posto = kDopoLeRighe;
        if (!h.spese.isZero()) {
            const int valore = valoreIva(h.ivaspe);
            if (valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (spese di trasporto)"_s
                                  .arg(documento(), h.ivaspe.trimmed())};
            r.spese = bloccoDi(h.ivaspe, valore);
            contaRiga(r.spese, segno(h.spese));
            Blocco& b = blocco(r.spese);
            b.imponibile += h.spese;
            b.imposta += h.imspes;
        }
        // The free copies valued from the lines, each in the block of its rate.
        for (Blocco& b : r.blocchi) {
            if (b.omaggiImponibile.isZero()) continue;
            b.imponibile += b.omaggiImponibile;
            b.imposta += CastellettoIva::impostaAlCentesimo(b.omaggiImponibile, b.aliquota);
        }
        // The stamp duty is due on the amounts without VAT the summary holds
        // (the stamp duty charged not among them); the customer is charged
        // it only where it is due.
        Currency soggetti;
        for (const Blocco& b : r.blocchi)
            if (ImpostaBollo::naturaSoggetta(b.natura)) soggetti += b.imponibile;
        r.bolloDovuto = ImpostaBollo::dovuta(soggetti);
        if (!h.bolli.isZero() && !r.bolloDovuto)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: addebita %2 di imposta di bollo, che non è dovuta (importi senza "
                              "Iva fino a 77,47): togliere i bolli dalla fattura, file non creato ..."_s
                              .arg(documento(), h.bolli.format(u"###0.00"))};
        if (!h.bolli.isZero()) {
            const int valore = valoreIva(h.ivabol);
            if (valore > 0) r.bolli = bloccoDi(h.ivabol, valore);
            else r.bolli.natura = u"N1"_s;
            contaRiga(r.bolli, segno(h.bolli));
            Blocco& b = blocco(r.bolli);
            b.imponibile += h.bolli;
            b.imposta += h.imsbol;
        }
        // Every rate of a line has its block, if only of zeros.
        for (const std::optional<Linea>& l : r.linee)
            if (l) blocco(l->tipo);
        if (r.blocchi.isEmpty())
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza imponibile nel castelletto Iva: file non creato ..."_s.arg(documento())};
        for (const auto& [tipo, somma] : std::as_const(righeDeiBlocchi)) blocco(tipo).righe += somma;
    } catch (const Refusal& rifiuto) {
        r.rifiuto = rifiuto;
    }
}

TestoFatturaXml Compositore::componi()
{
    TestoFatturaXml out;
    try {
        // The company.
        const std::optional<QVariantMap> soc = letture_.azienda(k_.codutente);
        if (!soc) {
            out.senzaSocieta = true;
            out.refusal = Refusal{{}, kSenzaSocieta};
            return out;
        }
        const QVariantMap& azienda = *soc;
        const auto campo = [](const QVariantMap& m, const QString& c) { return m.value(c).toString(); };

        static const QRegularExpression undici(u"^[0-9]{11}$"_s);
        if (!undici.match(imp_.trasmittente.trimmed()).hasMatch())
            throw Refusal{{}, u"ATTENZIONE !!!! La partita Iva del trasmittente deve essere di 11 cifre (dati azienda) ..."_s};

        // The document.
        const Testata* letta = letture_.testata(k_);
        if (!letta) throw Refusal{{}, kFatturaInesistente};
        const Testata& h = *letta;
        out.tipodoc = QString(h.tipodoc).remove(u' ');
        notaCredito_ = out.tipodoc == u"NCREDCLI"_s;
        const bool differita = out.tipodoc == kTipoDifferita;

        // The customer.
        const std::optional<QVariantMap> c = letture_.cliente(h.cliente);
        if (!c)
            throw Refusal{{}, u"ATTENZIONE !!!! Cliente %1 della fattura %2 non presente in archivio ..."_s.arg(
                h.cliente.toString(), documento())};
        const QVariantMap& cliente = *c;
        out.cliente = campo(cliente, u"dsccliente"_s);

        QString nazione = campo(cliente, u"siglanazione"_s).trimmed().toUpper();
        if (nazione.isEmpty() || nazione.at(0) == QChar(0)) nazione = u"IT"_s;
        if (const QString pubblica = rifiutoPubblico(letture_, h, cliente); !pubblica.isEmpty())
            throw Refusal{{}, pubblica};
        // A customer abroad (by its nation or its "Cliente Estero" switch)
        // is reached by the seven-character code its record holds (San
        // Marino's through its tax office when it holds none or XXXXXXX), else outside
        // the exchange system, which XXXXXXX tells it; an Italian one by its
        // code, or by its certified mail or its tax drawer (0000000).
        const QString codiceAe = campo(cliente, u"codiceae"_s).trimmed().toUpper();
        const bool estero = nazione != u"IT"_s || campo(cliente, u"disk"_s).trimmed() == u"S"_s;
        QString destinatario = codiceAe;
        if (estero) {
            // XXXXXXX, which the records abroad made before held for every
            // customer, says no code: San Marino's goes through its office.
            const bool nessuno = destinatario.size() != 7 || destinatario == u"0000000"_s
                                 || (nazione == u"SM"_s && destinatario == u"XXXXXXX"_s);
            if (nessuno) destinatario = nazione == u"SM"_s ? kUfficioSanMarino : u"XXXXXXX"_s;
            // The exchange system refuses XXXXXXX for a customer of Italy.
            if (destinatario == u"XXXXXXX"_s && nazione == u"IT"_s)
                throw Refusal{{}, kEsteroSenzaNazione.arg(out.cliente.trimmed())};
        } else if (destinatario.size() < 7 || destinatario == u"XXXXXXX"_s) {
            destinatario = u"0000000"_s;
        }
        const QString pivaCliente = campo(cliente, u"piva"_s).trimmed();
        const QString codfisCliente = campo(cliente, u"codfis"_s).trimmed().toUpper();

        // The customer's codes, checked before anything is written.
        if (nazione == u"IT"_s) {
            if (!codfisCliente.isEmpty() && codfisCliente != pivaCliente) {
                static const QRegularExpression cifre(u"^[0-9]+$"_s);
                if (cifre.match(codfisCliente).hasMatch()) {
                    if (ctr_piva(codfisCliente) != u"OK"_s) throw Refusal{{}, kCodFisErrato};
                } else if (ctr_codfis(codfisCliente) == u"ERRATO"_s) {
                    throw Refusal{{}, kCodFisErrato2};
                }
            }
            if (!pivaCliente.isEmpty() && ctr_piva(pivaCliente) != u"OK"_s) throw Refusal{{}, kPivaErrata};
        }
        if (pivaCliente.isEmpty() && codfisCliente.isEmpty()) throw Refusal{{}, kPivaErrata};

        // The natures of the VAT codes that carry no VAT.
        codiciIva_ = letture_.codiciIva();
        // The lines, and the summary from them and the header before a word
        // is written: the file tells the stamp duty due before its lines, and
        // a deferred invoice names its delivery notes and their lines.
        const std::span<const Riga> righe = letture_.righe(k_);
        riepiloga(h, righe);

        // Transmission.
        static const QByteArray radice = R"(<ns0:FatturaElettronica versione="FPR12" xmlns:ns0=")" + kNamespace.toLatin1()
                                         + R"(" xmlns:ds=")" + kFirme.toLatin1() + R"(">)";
        w_.riga(R"(<?xml version="1.0" encoding="UTF-8"?>)");
        w_.riga(radice);
        w_.apri("FatturaElettronicaHeader");
        w_.apri("DatiTrasmissione");
        w_.apri("IdTrasmittente");
        w_.costante("IdPaese", "IT");
        w_.elemento("IdCodice", imp_.trasmittente.trimmed());
        w_.chiudi("IdTrasmittente");
        w_.elemento("ProgressivoInvio", QString::number(k_.numero).rightJustified(10, u'0'));
        w_.costante("FormatoTrasmissione", "FPR12");
        scrivi("CodiceDestinatario", destinatario, Regola::Destinatario);
        const QString pec = imp_.pec_mittente.trimmed();
        w_.apri("ContattiTrasmittente");
        if (!pec.isEmpty()) scrivi("Email", pec, Regola::Email);
        w_.chiudi("ContattiTrasmittente");
        // The exchange system takes a certified-mail address only where no
        // destination code says otherwise.
        const QString pecCliente = campo(cliente, u"pec"_s).trimmed();
        if (!pecCliente.isEmpty() && destinatario == u"0000000"_s) scrivi("PECDestinatario", pecCliente, Regola::Email);
        w_.chiudi("DatiTrasmissione");

        // The company as supplier.
        w_.apri("CedentePrestatore");
        w_.apri("DatiAnagrafici");
        w_.apri("IdFiscaleIVA");
        w_.costante("IdPaese", "IT");
        QString pivaSoc = campo(azienda, u"piva"_s).trimmed();
        static const QRegularExpression soloCifre(u"^[0-9]{1,11}$"_s);
        if (soloCifre.match(pivaSoc).hasMatch()) pivaSoc = pivaSoc.rightJustified(11, u'0');
        if (ctr_piva(pivaSoc) != u"OK"_s)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per IdCodice: \"%2\" (partita Iva della società)"_s
                              .arg(documento(), pivaSoc)};
        w_.elemento("IdCodice", pivaSoc);
        w_.chiudi("IdFiscaleIVA");
        const QString codfisSoc = campo(azienda, u"codfis"_s).remove(u' ').toUpper();
        if (!codfisSoc.isEmpty()) scrivi("CodiceFiscale", codfisSoc, Regola::CodiceFiscale);
        w_.apri("Anagrafica");
        scriviTesto("Denominazione", campo(azienda, u"dscutente"_s), Regola::Latino80, 60);
        w_.chiudi("Anagrafica");
        w_.costante("RegimeFiscale", "RF01");
        w_.chiudi("DatiAnagrafici");
        w_.apri("Sede");
        scriviTesto("Indirizzo", campo(azienda, u"indirizzo"_s), Regola::Latino60);
        scrivi("CAP", campo(azienda, u"cap"_s).trimmed(), Regola::Cap);
        scriviTesto("Comune", campo(azienda, u"località"_s), Regola::Latino60);
        const QString prSoc = campo(azienda, u"pr"_s).trimmed().toUpper();
        if (accetta(Regola::Provincia, prSoc)) w_.elemento("Provincia", prSoc);
        w_.costante("Nazione", "IT");
        w_.chiudi("Sede");
        w_.apri("Contatti");
        if (!pec.isEmpty()) w_.elemento("Email", pec);
        w_.chiudi("Contatti");
        w_.chiudi("CedentePrestatore");

        // The customer.
        w_.apri("CessionarioCommittente");
        w_.apri("DatiAnagrafici");
        if (!pivaCliente.isEmpty()) {
            w_.apri("IdFiscaleIVA");
            scrivi("IdPaese", nazione, Regola::Nazione);
            scrivi("IdCodice", nazione == u"IT"_s ? pivaCliente : pivaSenzaPrefisso(pivaCliente, nazione), Regola::Codice28);
            w_.chiudi("IdFiscaleIVA");
        }
        if (!codfisCliente.isEmpty()) scrivi("CodiceFiscale", codfisCliente, Regola::CodiceFiscale);
        // Both lines of the name, as the invoice prints them: the second after
        // the first as far as the element holds, the rest a line of the reason.
        const QStringList nome = pezzi(
            testo("Denominazione",
                  (campo(cliente, u"dsccliente"_s).trimmed() + u' ' + campo(cliente, u"descli2"_s).trimmed()).trimmed()),
            80);
        w_.apri("Anagrafica");
        scrivi("Denominazione", nome.value(0), Regola::Latino80);
        w_.chiudi("Anagrafica");
        w_.chiudi("DatiAnagrafici");
        w_.apri("Sede");
        scriviTesto("Indirizzo", campo(cliente, u"indirizzo"_s), Regola::Latino60);
        QString cap = campo(cliente, u"cap"_s).trimmed();
        if (cap == u"00000"_s) cap = u"00100"_s;
        if (nazione != u"IT"_s && !accetta(Regola::Cap, cap)) cap = u"00000"_s;
        scrivi("CAP", cap, Regola::Cap);
        scriviTesto("Comune", campo(cliente, u"citta"_s), Regola::Latino60);
        const QString prCliente = testo("Provincia", campo(cliente, u"provincia"_s));
        if (accetta(Regola::Provincia, prCliente)) w_.elemento("Provincia", prCliente);
        scrivi("Nazione", nazione, Regola::Nazione);
        w_.chiudi("Sede");
        w_.chiudi("CessionarioCommittente");
        w_.chiudi("FatturaElettronicaHeader");

        const auto conPrezzo = [&](size_t i) { return !righe[i].prezzo.isZero(); };
        const auto diTesto = [&](size_t i) { return !conPrezzo(i) && righe[i].tipmov.trimmed() == u"NO"_s; };
        // The delivery note a line came from; 0 for a line of none (one
        // added in the invoice editor).
        const auto bolla = [&](size_t i) { return qMax<qint64>(0, righe[i].numbo); };

        // Each text row is a note of the line it belongs to: the line before
        // it in its delivery note, or, for the reference row that opens a
        // note (or a text before any line), the first line after it.
        QHash<qsizetype, QList<qsizetype>> note;   // row of the line -> its text rows
        const auto n = qsizetype(righe.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (!diTesto(size_t(i))) continue;
            qsizetype linea = -1;
            for (qsizetype j = i - 1; j >= 0 && bolla(size_t(j)) == bolla(size_t(i)) && linea < 0; --j)
                if (conPrezzo(size_t(j))) linea = j;
            for (qsizetype j = i + 1; j < n && bolla(size_t(j)) == bolla(size_t(i)) && linea < 0; ++j)
                if (conPrezzo(size_t(j))) linea = j;
            for (qsizetype j = i - 1; j >= 0 && linea < 0; --j)
                if (conPrezzo(size_t(j))) linea = j;
            for (qsizetype j = i + 1; j < n && linea < 0; ++j)
                if (conPrezzo(size_t(j))) linea = j;
            if (linea >= 0) note[linea].append(i);
        }

        // The delivery notes the goods travelled with, in the order of their
        // lines: an invoice made from notes (the deferred run, the invoice
        // from one note) names each note's number and date and the lines it
        // covers (art. 21, c. 4, lett. a DPR 633/72). A line outside any note
        // is named by none.
        struct Ddt {
            qint64 numero = 0;
            QDate data;
            QList<qsizetype> linee;
        };
        QList<Ddt> ddt;
        if (!notaCredito_) {
            for (qsizetype i = 0; i < n; ++i) {
                if (!conPrezzo(size_t(i))) continue;
                const qint64 numeroDdt = bolla(size_t(i));
                const QDate data = righe[size_t(i)].databo;
                if (numeroDdt <= 0 || !data.isValid()) continue;
                Ddt* d = nullptr;
                for (Ddt& x : ddt)
                    if (x.numero == numeroDdt && x.data == data) d = &x;
                if (!d) {
                    ddt.append(Ddt{numeroDdt, data, {}});
                    d = &ddt.last();
                }
                d->linee << i + 1;
            }
        }

        // General data.
        QDate data = h.datafa;
        if (!data.isValid()) data = h.dataor;
        if (!data.isValid()) throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza data ..."_s.arg(documento())};
        out.data = data;
        w_.apri("FatturaElettronicaBody");
        w_.apri("DatiGenerali");
        w_.apri("DatiGeneraliDocumento");
        w_.costante("TipoDocumento", notaCredito_ ? "TD04" : differita || !ddt.isEmpty() ? "TD24" : "TD01");
        w_.costante("Divisa", "EUR");
        w_.elemento("Data", dataIso(data));
        scrivi("Numero", k_.serie.leftJustified(2, u' ') + QString::number(k_.numero), Regola::Base20);
        // The stamp duty the summary finds due.
        if (riep_.bolloDovuto) {
            w_.apri("DatiBollo");
            w_.costante("BolloVirtuale", "SI");
            w_.elemento("ImportoBollo", importo(ImpostaBollo::kImporto));
            w_.chiudi("DatiBollo");
        }
        w_.elemento("ImportoTotaleDocumento", importo(segno(h.totale)));
        // What the printed invoice says of the sale beside its lines, each a
        // line of the reason after "Vendita": the receipt it was made from,
        // an order number longer than its element, the name beyond its
        // element, the notes (a payment made, "NON PAGARE").
        w_.costante("Causale", "Vendita");
        QStringList causale;
        causale << riferimentoScontrino(h.scontrino, h.datasco);
        const QString ordine = h.numord.trimmed();
        const QString idOrdine = ordine.left(20).trimmed();
        const bool ordineIntero = ordine.size() <= 20 && accetta(Regola::Base20, idOrdine);
        if (!ordine.isEmpty() && !ordineIntero) causale << riferimentoOrdine(ordine);
        causale << nome.mid(1).join(u' ') << h.note;
        for (const QString& c : std::as_const(causale))
            if (!c.trimmed().isEmpty())
                for (const QString& pezzo : pezzi(testo("Causale", c), 200)) scrivi("Causale", pezzo, Regola::Latino200);
        w_.chiudi("DatiGeneraliDocumento");
        // The customer's order, by its number; its date is kept nowhere.
        if (!ordine.isEmpty() && accetta(Regola::Base20, idOrdine)) {
            w_.apri("DatiOrdineAcquisto");
            w_.elemento("IdDocumento", idOrdine);
            w_.chiudi("DatiOrdineAcquisto");
        }
        for (const Ddt& d : ddt) {
            w_.apri("DatiDDT");
            w_.elemento("NumeroDDT", numero(d.numero));
            w_.elemento("DataDDT", dataIso(d.data));
            for (const qsizetype l : d.linee) w_.elemento("RiferimentoNumeroLinea", numero(l));
            w_.chiudi("DatiDDT");
        }
        w_.chiudi("DatiGenerali");
        w_.apri("DatiBeniServizi");
        fermaSe(0);

        // Lines: each as the summary reckoned it.
        qsizetype contatore = 0;
        int scritte = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const Riga& riga = righe[size_t(i)];
            ++contatore;
            if (riga.prezzo.isZero()) continue;
            fermaSe(postoCodice(i));
            const Linea& l = *riep_.linee[size_t(i)];
            // The e-invoice is the invoice: it carries the whole description.
            dettaglio(contatore, riga.articoli.left(15).trimmed(), testo("Descrizione", riga.descrizione),
                      l.senzaCopie ? std::nullopt : std::optional<qint64>(l.q), riga.unitam.trimmed(),
                      l.senzaCopie ? l.totale : l.prezzo);
            const std::optional<ScontoScritto> sc =
                l.senzaCopie  ? std::nullopt
                : l.scontoMerce ? std::optional<ScontoScritto>(ScontoScritto{"SC", true, 1000000})
                                : scontoScritto(l.prezzo, l.q, riga.sconto, l.totale);
            if (sc) {
                w_.apri("ScontoMaggiorazione");
                w_.costante("Tipo", sc->tipo);
                if (sc->percentuale) w_.elemento("Percentuale", importo(Currency::fromUnits(sc->valore)));
                else w_.elemento("Importo", ottoDecimali(sc->valore));
                w_.chiudi("ScontoMaggiorazione");
            }
            fermaSe(postoBlocco(i));
            totaleRiga(l.tipo, l.totale);
            // Each text row whole, in as many notes of 60 characters as it takes.
            for (const qsizetype t : note.value(i))
                for (const QString& pezzo : pezzi(testo("RiferimentoTesto", righe[size_t(t)].descrizione), 60)) {
                    w_.apri("AltriDatiGestionali");
                    w_.costante("TipoDato", "Note");
                    scrivi("RiferimentoTesto", pezzo, Regola::Latino60);
                    w_.chiudi("AltriDatiGestionali");
                }
            w_.chiudi("DettaglioLinee");
            ++scritte;
        }
        if (scritte == 0)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza righe con prezzo: file non creato ..."_s.arg(documento())};
        fermaSe(kDopoLeRighe);

        // The transport charge and the stamp duty are lines of their own.
        if (!h.spese.isZero()) {
            dettaglio(++contatore, QString(), u"SPESE DI TRASPORTO"_s, 1, QString(), segno(h.spese));
            totaleRiga(riep_.spese, segno(h.spese));
            w_.chiudi("DettaglioLinee");
        }
        if (!h.bolli.isZero()) {
            dettaglio(++contatore, QString(), u"IMPOSTA DI BOLLO"_s, 1, QString(), segno(h.bolli));
            totaleRiga(riep_.bolli, segno(h.bolli));
            w_.chiudi("DettaglioLinee");
        }

        for (const Blocco& b : std::as_const(riep_.blocchi)) {
            w_.apri("DatiRiepilogo");
            aliquota(b);
            natura(b);
            // The block's taxable amount as the invoice stores it; what its
            // lines' totals leave of it (a header totalled before its lines
            // were stored to the cent) is the block's rounding, with its
            // sign. More than the exchange system's euro is no rounding:
            // the header and its lines disagree.
            const Currency imponibile = segno(CastellettoIva::alCentesimo(b.imponibile));
            const Currency arrotondamento = imponibile - b.righe;
            if (arrotondamento > Currency::fromWhole(1) || arrotondamento < Currency::fromWhole(-1))
                throw Refusal{{}, kRiepilogoNonRighe.arg(documento(), b.chiave(), importo(imponibile).testo(),
                                                         importo(b.righe).testo())};
            if (!arrotondamento.isZero()) w_.elemento("Arrotondamento", importo(arrotondamento));
            w_.elemento("ImponibileImporto", importo(imponibile));
            w_.elemento("Imposta", importo(segno(b.imposta)));
            w_.costante("EsigibilitaIVA", "I");
            if (!b.natura.isEmpty() && !b.riferimento.isEmpty())
                scriviTesto("RiferimentoNormativo", b.riferimento, Regola::Latino100);
            w_.chiudi("DatiRiepilogo");
        }
        w_.chiudi("DatiBeniServizi");
        w_.chiudi("FatturaElettronicaBody");
        w_.riga("</ns0:FatturaElettronica>");
        out.xml = w_.prendi();
    } catch (const Refusal& r) {
        // A value an element refuses stops the file.
        out.refusal = r;
        out.xml.clear();
    }
    return out;
}

const char* const kLettere = "BDEFGHIJKLMNOPQRSTUVWXYZ";

QChar letteraAnno(int anno)
{
    if (anno == 2020) return u'B';
    if (anno >= 2021 && anno <= 2043) return QChar::fromLatin1(kLettere[anno - 2021 + 1]);
    return u'C';
}

} // namespace

TestoFatturaXml componiFatturaXml(Database& db, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni)
{
    Letture letture(db);
    return Compositore(letture, chiave, impostazioni).componi();
}

QString rifiutoPubblicaAmministrazione(Database& db, const ChiaveFatturaXml& chiave)
{
    Letture letture(db);
    const Testata* testata = letture.testata(chiave);
    if (!testata) return QString();
    const std::optional<QVariantMap> cliente = letture.cliente(testata->cliente);
    return cliente ? rifiutoPubblico(letture, *testata, *cliente) : QString();
}

QString progressivoDocumento(const QString& tipodoc, int anno, int numero)
{
    QString p = (QString(tipodoc).remove(u' ') == u"NCREDCLI"_s ? u"N"_s : u"L"_s) + letteraAnno(anno) +
                QString::number(numero).rightJustified(3, u'0');
    return p.size() == 5 ? p : QString();
}

QString progressivoSuccessivo(const QString& ultimo)
{
    static const QString cifre = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    QString p = ultimo.isEmpty() ? u"00000"_s : ultimo.toUpper();
    for (int i = p.size() - 1; i >= 0; --i) {
        const int d = cifre.indexOf(p[i]);
        if (d < 35) {
            p[i] = cifre[d + 1];
            return p;
        }
        p[i] = u'0';
    }
    return QString();   // the sequence is used up
}

void declareEInvoiceTables(Schema& s)
{
    // The register of the electronic-invoice files written: the exchange
    // system refuses a name it has seen, so each transmitter's progressive
    // is used once.
    s.add(Table(u"fatturexml"_s)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .text(u"codtipdoc"_s, 2)
              .int32(u"numero"_s)
              .text(u"trasmittente"_s, 11)
              .text(u"progressivo"_s, 5)
              .text(u"nomefile"_s, 255)
              .dateTime(u"dataora"_s)
              .unique(u"progressivo"_s, {u"trasmittente"_s, u"progressivo"_s})
              .index(u"documento"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s}));
}

namespace {

// Why no file can be written into the folder, or empty: a folder not set or
// not writable, or the schema to check the files against missing.
QString cartellaNonPronta(const QString& cartella)
{
    if (cartella.isEmpty()) return u"ATTENZIONE !!!! Cartella dei file XML delle fatture non impostata (dati azienda) ..."_s;
    const QFileInfo info(cartella);
    if (!info.isDir() || !info.isWritable())
        return u"ATTENZIONE !!!! Impossibile scrivere nella cartella dei file XML: %1 ..."_s.arg(cartella);
    // Without the schema no file can be checked, and none is written.
    return schemaFatturaPAMancante();
}

// The document's file composed, then checked against the schema and by the
// exchange system's content checks: the message that refuses it, or empty.
QString componiEControlla(Letture& letture, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni,
                          TestoFatturaXml& testo, const std::function<void(const QString&)>& status)
{
    testo = Compositore(letture, chiave, impostazioni).componi();
    if (testo.refusal) return testo.refusal->message;
    status(u"Elaboro fattura nr :%1 %2"_s.arg(chiave.numero).arg(testo.cliente));
    // The schema checks the structure only: the exchange system also checks
    // the content, and refuses a file that fails. Both on one reading.
    const VerificaFatturaXml verifica = verificaFatturaXml(testo.xml, testo.tipodoc);
    if (!verifica.schema.isEmpty())
        return u"ATTENZIONE !!!! Fattura %1%2/%3: il file non rispetta lo schema FatturaPA: %4"_s.arg(chiave.serie.trimmed())
            .arg(chiave.numero)
            .arg(chiave.anno)
            .arg(verifica.schema);
    const QString& contenuto = verifica.contenuto;
    if (!contenuto.isEmpty())
        return u"ATTENZIONE !!!! Fattura %1%2/%3: il file non supera i controlli del Sistema di Interscambio: %4 ..."_s
            .arg(chiave.serie.trimmed())
            .arg(chiave.numero)
            .arg(chiave.anno)
            .arg(contenuto);
    return QString();
}

} // namespace

namespace {

// A document's file, composed, checked and written aside in the folder
// under a temporary name, waiting for its own.
struct DaScrivere {
    ChiaveFatturaXml chiave;
    QString tipodoc;
    std::unique_ptr<QTemporaryFile> temporaneo;
    QString progressivo;
    QString percorso;
    size_t impronta = 0;   // the document as its file took it (improntaDocumento)
};

// Composes and checks the document's file and writes it aside: the message
// that refuses it, or empty. The exchange system refuses a file dated after
// the day it receives it: a document dated after `oggi` waits for its day.
QString scriviAParte(Letture& letture, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni,
                     const QString& cartella, QDate oggi, const std::function<void(const QString&)>& status,
                     std::vector<DaScrivere>& file, bool& senzaSocieta)
{
    // Taken before the file is made from the same reads: a change another
    // workstation saves meanwhile shows when the file is marked.
    const size_t impronta = improntaDocumento(letture.testata(chiave), letture.righe(chiave));
    TestoFatturaXml testo;
    if (const QString errore = componiEControlla(letture, chiave, impostazioni, testo, status); !errore.isEmpty()) {
        senzaSocieta = testo.senzaSocieta;
        return errore;
    }
    if (testo.data > oggi)
        return kDataFutura.arg(chiave.serie.trimmed() + QString::number(chiave.numero) + u'/' + QString::number(chiave.anno),
                               testo.data.toString(u"dd/MM/yyyy"_s));
    auto temporaneo = std::make_unique<QTemporaryFile>(QDir(cartella).filePath(u"fatturaXXXXXX.tmp"_s));
    temporaneo->setAutoRemove(true);
    if (!temporaneo->open() || temporaneo->write(testo.xml) != testo.xml.size() || !temporaneo->flush())
        return u"ATTENZIONE !!!! Impossibile scrivere nella cartella dei file XML: %1 ..."_s.arg(cartella);
    temporaneo->close();
    file.push_back(DaScrivere{chiave, testo.tipodoc, std::move(temporaneo), QString(), QString(), impronta});
    return QString();
}

// One transaction names, registers and marks the files written aside (all
// of one company, year and series, in number order), and puts them in place
// as it commits; the files they supersede go after. The progressives of the
// transmitter are taken by one workstation at a time; one that another
// workstation's file took meanwhile is passed over. The message that stops
// it, or empty; a failure leaves no file in place and no document marked.
QString mettiAPosto(Database& db, const QString& cartella, const QString& trasmittente, std::vector<DaScrivere>& file,
                    const QDateTime& adesso)
{
    const ChiaveFatturaXml& primo = file.front().chiave;
    const QVariantMap documenti{{u"u"_s, primo.codutente}, {u"a"_s, primo.anno}, {u"s"_s, primo.serie},
                                {u"da"_s, primo.numero}, {u"al"_s, file.back().chiave.numero}};
    QStringList superati;
    QStringList messi;   // the files put in place, removed again if the run fails
    const auto togli = [&] {
        for (const QString& p : std::as_const(messi)) QFile::remove(p);
        messi.clear();
    };
    try {
        Transaction t(db);
        // The documents held, in number order, before they are marked (a
        // file closes its document to changes), then read again a block at
        // a time: one another workstation changed since its file was made is
        // not marked with a file of what it held before.
        {
            readHeld(db,
                     u"SELECT numero FROM fatte WHERE codutente = :u AND anno = :a AND codtipdoc = :s "
                     "AND numero BETWEEN :da AND :al ORDER BY numero"_s,
                     documenti);
            Letture ora(db);
            ora.aBlocchi(file.back().chiave.numero);
            for (const DaScrivere& f : file)
                if (improntaDocumento(ora.testata(f.chiave), ora.righe(f.chiave)) != f.impronta) return kModificatoAltrove;
        }
        lockNumbering(db, u"fatturexml:"_s + trasmittente, 0);
        {
            Query q = run(db,
                          u"SELECT nomefile FROM fatturexml WHERE codutente = :u AND anno = :a AND codtipdoc = :s "
                          "AND numero BETWEEN :da AND :al"_s,
                          documenti);
            while (q.next()) superati << q.text(u"nomefile"_s);
        }
        // The highest progressive of the sequence that begins with a digit.
        QString ultimo = scalar(db, u"SELECT MAX(progressivo) FROM fatturexml WHERE trasmittente = :t AND progressivo < 'A'"_s,
                                {{u"t"_s, trasmittente}})
                             .toString();
        // Registers the files of `gruppo` under their progressives, many to
        // a statement; one whose progressive another file holds is left with
        // none.
        const QDir dove(cartella);
        const auto nome = [&](const QString& progressivo) {
            return dove.filePath(u"IT%1_%2.xml"_s.arg(trasmittente, progressivo));
        };
        const auto registra = [&](const std::vector<DaScrivere*>& gruppo) {
            for (size_t da = 0; da < gruppo.size(); da += kDocumentiAIstruzione) {
                const size_t n = std::min<size_t>(kDocumentiAIstruzione, gruppo.size() - da);
                QStringList righe;
                for (size_t i = 0; i < n; ++i) righe << u"(:u, :a, :s, :n%1, :t, :p%1, :f%1, :d)"_s.arg(i);
                Query q(db, u"INSERT INTO fatturexml (codutente, anno, codtipdoc, numero, trasmittente, progressivo, "
                            "nomefile, dataora) VALUES %1 ON CONFLICT DO NOTHING RETURNING numero"_s.arg(righe.join(u", "_s)));
                q.bind(u"u"_s, primo.codutente).bind(u"a"_s, primo.anno).bind(u"s"_s, primo.serie)
                    .bind(u"t"_s, trasmittente).bind(u"d"_s, adesso);
                for (size_t i = 0; i < n; ++i) {
                    DaScrivere& f = *gruppo[da + i];
                    f.percorso = nome(f.progressivo);
                    q.bind(u"n%1"_s.arg(i), f.chiave.numero).bind(u"p%1"_s.arg(i), f.progressivo)
                        .bind(u"f%1"_s.arg(i), f.percorso);
                }
                q.exec();
                QSet<qint32> registrati;
                while (q.next()) registrati.insert(qint32(q.value(0).toInt()));
                for (size_t i = 0; i < n; ++i)
                    if (DaScrivere& f = *gruppo[da + i]; !registrati.contains(f.chiave.numero)) f.progressivo.clear();
            }
        };
        // Each file under its document's own progressive; one whose own
        // another file holds (a file of these documents written before, as
        // the register tells), or that has none, under the next of the
        // sequence, in number order.
        const QSet<QString> scrittiPrima(superati.cbegin(), superati.cend());
        std::vector<DaScrivere*> gruppo;
        for (DaScrivere& f : file) {
            f.progressivo = progressivoDocumento(f.tipodoc, f.chiave.anno, f.chiave.numero);
            if (!f.progressivo.isEmpty() && scrittiPrima.contains(nome(f.progressivo))) f.progressivo.clear();
            if (!f.progressivo.isEmpty()) gruppo.push_back(&f);
        }
        registra(gruppo);
        for (;;) {
            gruppo.clear();
            for (DaScrivere& f : file) {
                if (!f.progressivo.isEmpty()) continue;
                f.progressivo = progressivoSuccessivo(ultimo);
                if (f.progressivo.isEmpty()) throw DbError(u"Progressivi dei file XML esauriti"_s, QString());
                ultimo = f.progressivo;
                gruppo.push_back(&f);
            }
            if (gruppo.empty()) break;
            registra(gruppo);
        }
        // The documents marked, many to a statement.
        for (qsizetype da = 0; da < qsizetype(file.size()); da += kDocumentiAIstruzione) {
            const qsizetype n = qMin<qsizetype>(kDocumentiAIstruzione, qsizetype(file.size()) - da);
            QStringList nomi;
            for (qsizetype i = 0; i < n; ++i) nomi << u":n%1"_s.arg(i);
            Query segna(db, u"UPDATE fatte SET gxml = 'S' WHERE codutente = :u AND anno = :a AND codtipdoc = :s "
                            "AND numero IN (%1)"_s.arg(nomi.join(u", "_s)));
            segna.bind(u"u"_s, primo.codutente).bind(u"a"_s, primo.anno).bind(u"s"_s, primo.serie);
            for (qsizetype i = 0; i < n; ++i) segna.bind(u"n%1"_s.arg(i), file[size_t(da + i)].chiave.numero);
            segna.exec();
        }
        for (DaScrivere& f : file) {
            // A stray file of a name never registered goes first: the file
            // aside takes its name at once and would not replace it.
            if (QFile::exists(f.percorso)) QFile::remove(f.percorso);
            if (!f.temporaneo->rename(f.percorso)) {
                togli();
                return u"ATTENZIONE !!!! Impossibile scrivere il file %1 ..."_s.arg(f.percorso);
            }
            f.temporaneo->setAutoRemove(false);
            messi << f.percorso;
        }
        t.commit();
    } catch (...) {
        togli();
        throw;
    }
    // Only the last file written stands for each document.
    QSet<QString> scritti;
    for (const DaScrivere& f : file) scritti.insert(f.percorso);
    for (const QString& vecchio : std::as_const(superati))
        if (!scritti.contains(vecchio)) QFile::remove(vecchio);
    return QString();
}

} // namespace

EsitoFatturaXml creaxml(Database& db, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni,
                        const QDateTime& adesso, const std::function<void(const QString&)>& stato)
{
    const auto status = [&](const QString& riga) {
        if (stato) stato(riga);
    };
    EsitoFatturaXml esito;
    const auto fine = [&](const QString& messaggio) {
        if (!messaggio.isEmpty()) esito.refusal = Refusal{{}, messaggio};
        status(u" "_s);
        status(u"ELABORAZIONE TERMINATA "_s);
        return esito;
    };
    const QString cartella = impostazioni.cartella.trimmed();
    if (const QString errore = cartellaNonPronta(cartella); !errore.isEmpty()) return fine(errore);

    status(u"Inizio elaborazione... Attendere"_s);
    Letture letture(db);
    std::vector<DaScrivere> file;
    if (const QString errore =
            scriviAParte(letture, chiave, impostazioni, cartella, adesso.date(), status, file, esito.senzaSocieta);
        !errore.isEmpty())
        return fine(errore);
    if (const QString errore = mettiAPosto(db, cartella, impostazioni.trasmittente.trimmed(), file, adesso);
        !errore.isEmpty())
        return fine(errore);
    esito.percorso = file.front().percorso;
    esito.progressivo = file.front().progressivo;
    return fine(QString());
}

EsitoFattureXml creaxmlIntervallo(Database& db, qint16 codutente, qint16 anno, const QString& serie, qint32 dal,
                                  qint32 al, const ImpostazioniFatturaXml& impostazioni, const QDateTime& adesso,
                                  const std::function<void(const QString&)>& stato)
{
    const auto status = [&](const QString& riga) {
        if (stato) stato(riga);
    };
    EsitoFattureXml esito;
    const auto fine = [&](const QString& messaggio) {
        if (!messaggio.isEmpty()) esito.refusal = Refusal{{}, messaggio};
        status(u" "_s);
        status(u"ELABORAZIONE TERMINATA "_s);
        return esito;
    };
    const QString cartella = impostazioni.cartella.trimmed();
    if (const QString errore = cartellaNonPronta(cartella); !errore.isEmpty()) return fine(errore);
    QList<qint32> numeri;
    {
        Query q = run(db,
                      u"SELECT numero FROM fatte WHERE codutente = :u AND anno = :a AND codtipdoc = :s "
                      "AND numero BETWEEN :da AND :al ORDER BY numero"_s,
                      {{u"u"_s, codutente}, {u"a"_s, anno}, {u"s"_s, serie}, {u"da"_s, dal}, {u"al"_s, al}});
        while (q.next()) numeri << qint32(q.value(0).toInt());
    }
    if (numeri.isEmpty()) return fine(kFatturaInesistente);

    // Each file composed, checked and written aside; the first document
    // refused ends the run, and the files aside go with it.
    status(u"Inizio elaborazione... Attendere"_s);
    std::vector<DaScrivere> file;
    file.reserve(numeri.size());
    Letture letture(db);
    letture.aBlocchi(numeri.back());
    for (const qint32 numero : std::as_const(numeri))
        if (const QString errore = scriviAParte(letture, {codutente, anno, numero, serie}, impostazioni, cartella,
                                                adesso.date(), status, file, esito.senzaSocieta);
            !errore.isEmpty())
            return fine(errore);
    if (const QString errore = mettiAPosto(db, cartella, impostazioni.trasmittente.trimmed(), file, adesso);
        !errore.isEmpty())
        return fine(errore);
    for (const DaScrivere& f : file) esito.percorsi << f.percorso;
    return fine(QString());
}

} // namespace Exchange
