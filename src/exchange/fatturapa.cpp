#include "exchange/fatturapa.h"
#include "exchange/fatturapa_p.h"

#include "common/bollo.h"
#include "common/castelletto.h"
#include "core/codes.h"
#include "core/currency.h"
#include "core/textconv.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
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

// What an element accepts, as the schema and the exchange system read it.
enum class Regola { Cap, Provincia, Nazione, Destinatario, CodiceFiscale, Email, Latino60, Latino80, Latino100, Latino1000, Base10, Base20, Base35, Codice28 };

bool accetta(Regola regola, const QString& v)
{
    static const QRegularExpression cap(u"^[0-9]{5}$"_s), sigla(u"^[A-Z]{2}$"_s), dest(u"^[A-Z0-9]{6,7}$"_s),
        codfis(u"^[A-Z0-9]{11,16}$"_s), email(u"^[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*@[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*$"_s);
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
    switch (regola) {
    case Regola::Cap: return cap.match(v).hasMatch();
    case Regola::Provincia:
    case Regola::Nazione: return sigla.match(v).hasMatch();
    case Regola::Destinatario: return dest.match(v).hasMatch();
    case Regola::CodiceFiscale: return codfis.match(v).hasMatch();
    case Regola::Email: return v.size() >= 7 && v.size() <= 256 && email.match(v).hasMatch();
    case Regola::Latino60: return latino(60);
    case Regola::Latino80: return latino(80);
    case Regola::Latino100: return latino(100);
    case Regola::Latino1000: return latino(1000);
    case Regola::Base10: return base(10);
    case Regola::Base20: return base(20);
    case Regola::Base35: return base(35);
    case Regola::Codice28: return base(28);
    }
    return false;
}

QString escaped(const QString& v)
{
    QString s = v;
    s.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    return s;
}

// "#####0.00" with a decimal point, to the nearest hundredth (ties to even).
QString importo(Currency c, int decimali = 2)
{
    const qint64 u = c.rounded(decimali).units();
    const qint64 a = u < 0 ? -u : u;
    qint64 scala = 1;
    for (int i = decimali; i < 4; ++i) scala *= 10;
    const qint64 intero = a / Currency::Scale;
    const qint64 frazione = (a % Currency::Scale) / scala;
    return (u < 0 ? u"-"_s : QString()) + QString::number(intero) + u'.' +
           QString::number(frazione).rightJustified(decimali, u'0');
}

// A unit price keeps its decimals up to four, at least two.
QString prezzoUnitario(Currency c)
{
    QString s = importo(c, 4);
    while (s.endsWith(u'0') && s.size() - s.indexOf(u'.') > 3) s.chop(1);
    return s;
}

QString quantita(qint64 q)
{
    return QString::number(q) + u".000"_s;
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
    QString chiave() const { return natura.isEmpty() ? QString::number(aliquota) : natura; }
};

// What the VAT table says of a code.
struct CodiceIva {
    QString natura;
    QString descrizione;
};

// The file's lines, one tag or element a line.
class Righe {
public:
    void apri(const QString& tag) { righe_ << u'<' + tag + u'>'; }
    void chiudi(const QString& tag) { righe_ << u"</"_s + tag + u'>'; }
    void elemento(const QString& tag, const QString& valore) { righe_ << u'<' + tag + u'>' + escaped(valore) + u"</"_s + tag + u'>'; }
    void riga(const QString& testo) { righe_ << testo; }
    // Where the next line goes, and lines put in there afterwards.
    qsizetype posto() const { return righe_.size(); }
    void inserisci(qsizetype posto, const Righe& altre)
    {
        for (qsizetype i = 0; i < altre.righe_.size(); ++i) righe_.insert(posto + i, altre.righe_[i]);
    }
    QByteArray testo() const { return (righe_.join(u"\r\n"_s) + u"\r\n"_s).toUtf8(); }

private:
    QStringList righe_;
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

// A customer's VAT number as IdCodice holds it: without the letters of its
// country (Greece's are EL), when any number is left.
QString senzaPrefisso(const QString& piva, const QString& nazione)
{
    const QString p = piva.trimmed();
    const QString lettere = p.left(2).toUpper();
    if (p.size() > 2 && (lettere == nazione || (nazione == u"GR"_s && lettere == u"EL"_s))) return p.mid(2).trimmed();
    return p;
}

// The letters of a text, each counted once ("Œ" is one letter, written "OE").
int lettere(QStringView t)
{
    int n = 0;
    for (const QChar c : t)
        if (c.isLetter()) ++n;
    return n;
}


// The documents of a range read, or marked, by one statement.
constexpr qint32 kDocumentiAIstruzione = 200;

// What the files are made from, read through statements prepared once: the
// company, each customer and the VAT table read once for all the documents
// of a run, each document's header and lines as it comes; a run over a range
// reads the headers and the lines of a block of documents at a time (two
// statements a block instead of two a document).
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
    // The header's fields the file takes.
    std::optional<QVariantMap> testata(const ChiaveFatturaXml& k)
    {
        if (ultimo_ > 0) {
            blocco(k);
            const auto it = bloccoTestate_.constFind(k.numero);
            if (it == bloccoTestate_.cend()) return std::nullopt;
            return it.value();
        }
        return una(u"SELECT %1 FROM fatte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s.arg(
                       campiTestata()),
                   chiave(k));
    }
    // The lines' fields the file takes.
    QList<QVariantMap> righe(const ChiaveFatturaXml& k)
    {
        if (inBlocco(k)) return bloccoRighe_.value(k.numero);
        return tutte(u"SELECT %1 FROM fatmo WHERE codute = :u AND bnumer = :n AND bannoc = :a AND codtipdoc = :s "
                     "ORDER BY bnumer, bns"_s.arg(kCampiRiga),
                     chiave(k));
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
    static inline const QString kCampiRiga = QStringLiteral(
        "bns, articoli, descrizione, quantita, prezzo, sconto, totrig, iva, unitam, bflag1, tipmov, numbo, databo");
    static const QString& campiTestata()
    {
        static const QString campi = [] {
            QStringList c{u"cliente"_s, u"tipodoc"_s, u"datafa"_s, u"dataor"_s, u"totale"_s, u"bolli"_s, u"ivabol"_s,
                          u"imsbol"_s, u"spese"_s,   u"ivaspe"_s,  u"imspes"_s};
            for (int n = 1; n <= 7; ++n)
                for (const QString& p : {u"imp"_s, u"ims"_s, u"iva"_s}) c << p + QString::number(n).rightJustified(2, u'0');
            return c.join(u", "_s);
        }();
        return campi;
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
        for (QVariantMap m : tutte(u"SELECT numero AS numero_blocco, %1 FROM fatte WHERE codutente = :u AND anno = :a "
                                   "AND codtipdoc = :s AND numero BETWEEN :da AND :al"_s.arg(campiTestata()),
                                   valori))
            bloccoTestate_.insert(qint32(m.take(u"numero_blocco"_s).toInt()), m);
        bloccoRighe_.clear();
        for (QVariantMap m : tutte(u"SELECT bnumer AS numero_blocco, %1 FROM fatmo WHERE codute = :u AND bannoc = :a "
                                   "AND codtipdoc = :s AND bnumer BETWEEN :da AND :al ORDER BY bnumer, bns"_s.arg(kCampiRiga),
                                   valori))
            bloccoRighe_[qint32(m.take(u"numero_blocco"_s).toInt())].append(m);
    }

    struct Istruzione {
        std::unique_ptr<Query> q;
        QList<std::pair<QString, int>> nomi;   // the result's columns, lower case, in name order
    };
    static QVariantMap chiave(const ChiaveFatturaXml& k)
    {
        return {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}, {u"s"_s, k.serie}};
    }
    Istruzione& esegui(const QString& sql, const QVariantMap& valori)
    {
        Istruzione& i = istruzioni_[sql];
        if (!i.q) i.q = std::make_unique<Query>(db_, sql);
        i.q->bind(valori).exec();
        if (i.nomi.isEmpty()) {
            const QSqlRecord r = i.q->raw().record();
            for (int c = 0; c < r.count(); ++c) i.nomi.append({r.fieldName(c).toLower(), c});
            std::sort(i.nomi.begin(), i.nomi.end());
        }
        return i;
    }
    static QVariantMap riga(const Istruzione& i)
    {
        // In name order, each column lands at the end of the map.
        QVariantMap m;
        for (const auto& [nome, c] : i.nomi) m.insert(m.cend(), nome, i.q->value(c));
        return m;
    }
    std::optional<QVariantMap> una(const QString& sql, const QVariantMap& valori)
    {
        Istruzione& i = esegui(sql, valori);
        std::optional<QVariantMap> out;
        if (i.q->next()) out = riga(i);
        i.q->raw().finish();
        return out;
    }
    QList<QVariantMap> tutte(const QString& sql, const QVariantMap& valori)
    {
        Istruzione& i = esegui(sql, valori);
        QList<QVariantMap> out;
        while (i.q->next()) out.append(riga(i));
        i.q->raw().finish();
        return out;
    }

    Database& db_;
    std::map<QString, Istruzione> istruzioni_;
    QHash<qint16, std::optional<QVariantMap>> aziende_;
    QHash<qint64, std::optional<QVariantMap>> clienti_;
    std::optional<QMap<QString, CodiceIva>> codiciIva_;
    qint32 ultimo_ = 0;   // the range's last document; 0: one document at a time
    std::optional<ChiaveFatturaXml> blocco_;   // the block read: its first document
    qint32 bloccoAl_ = 0;                      // and its last number
    QHash<qint32, QVariantMap> bloccoTestate_;
    QHash<qint32, QList<QVariantMap>> bloccoRighe_;
};

// What the file of a document is made from of the document itself (its
// header's and its lines' fields, as the reads hand them to the file), as
// one fingerprint.
size_t improntaDocumento(const std::optional<QVariantMap>& testata, const QList<QVariantMap>& righe)
{
    size_t h = qHash(testata.has_value());
    const auto aggiungi = [&h](const QVariantMap& m) {
        for (auto it = m.cbegin(); it != m.cend(); ++it) h = qHashMulti(h, it.key(), it.value().isNull(), it.value().toString());
    };
    if (testata) aggiungi(*testata);
    for (const QVariantMap& r : righe) aggiungi(r);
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
    Righe r_;
    bool notaCredito_ = false;
    QMap<QString, CodiceIva> codiciIva_;

    QString documento() const
    {
        return u"%1%2/%3"_s.arg(k_.serie.trimmed()).arg(k_.numero).arg(k_.anno);
    }
    // Checks a value against its element, then writes it.
    void scrivi(const QString& tag, const QString& valore, Regola regola)
    {
        if (!accetta(regola, valore))
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per %2: \"%3\""_s.arg(documento(), tag, valore)};
        r_.elemento(tag, valore);
    }
    // A stored text as the Latin fields take it (trimmed, cut to `taglio`;
    // "ABCD" when empty); a text that would lose a letter is refused.
    QString testo(const QString& tag, const QString& v, int taglio = -1) const
    {
        const QString t = (taglio >= 0 ? v.left(taglio) : v).trimmed();
        QString f = testo_fattura(t).trimmed();
        if (lettere(f) < lettere(t))
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: il testo di %2 perderebbe delle lettere: \"%3\""_s.arg(documento(), tag, t)};
        if (f.isEmpty()) f = u"ABCD"_s;
        return f;
    }
    void scriviTesto(const QString& tag, const QString& v, Regola regola, int taglio = -1)
    {
        scrivi(tag, testo(tag, v, taglio), regola);
    }
    // A credit note's amounts are written with their sign turned: what gives
    // credit is positive, what reduces it negative.
    Currency segno(Currency c) const { return notaCredito_ ? -c : c; }
    void aliquota(const Blocco& b)
    {
        r_.elemento(u"AliquotaIVA"_s, QString::number(b.aliquota) + u".00"_s);
    }
    void natura(const Blocco& b)
    {
        if (!b.natura.isEmpty()) r_.elemento(u"Natura"_s, b.natura);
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
        const std::optional<QVariantMap> letta = letture_.testata(k_);
        if (!letta) throw Refusal{{}, kFatturaInesistente};
        const QVariantMap& testata = *letta;
        // The header's fields as its columns read.
        const struct {
            const QVariantMap& m;
            QString text(const QString& c) const { return m.value(c).toString(); }
            Currency currency(const QString& c) const { return currencyFromVariant(m.value(c)); }
            QDate date(const QString& c) const { return dateFromVariant(m.value(c)); }
        } h{testata};
        out.tipodoc = campo(testata, u"tipodoc"_s).remove(u' ');
        notaCredito_ = out.tipodoc == u"NCREDCLI"_s;
        const bool differita = out.tipodoc == kTipoDifferita;

        // The customer.
        const std::optional<QVariantMap> c = letture_.cliente(testata.value(u"cliente"_s));
        if (!c)
            throw Refusal{{}, u"ATTENZIONE !!!! Cliente %1 della fattura %2 non presente in archivio ..."_s.arg(
                campo(testata, u"cliente"_s), documento())};
        const QVariantMap& cliente = *c;
        out.cliente = campo(cliente, u"dsccliente"_s);

        QString nazione = campo(cliente, u"siglanazione"_s).trimmed().toUpper();
        if (nazione.isEmpty() || nazione.at(0) == QChar(0)) nazione = u"IT"_s;
        // A six-character code is a public administration's office: its
        // invoices follow another format, which this program does not write.
        const QString codiceAe = campo(cliente, u"codiceae"_s).trimmed().toUpper();
        if (codiceAe.size() == 6)
            throw Refusal{{}, kPubblicaAmministrazione.arg(out.cliente.trimmed(), codiceAe)};
        // A customer abroad gets its invoice outside the exchange system,
        // which XXXXXXX tells it; an Italian one is reached by its code, or
        // by its certified mail or its tax drawer (0000000). The customer's
        // "external data" switch has no say here.
        QString destinatario = codiceAe;
        if (nazione != u"IT"_s) destinatario = u"XXXXXXX"_s;
        else if (destinatario.size() < 7 || destinatario == u"XXXXXXX"_s) destinatario = u"0000000"_s;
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

        // Transmission.
        r_.riga(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
        r_.riga(u"<ns0:FatturaElettronica versione=\"FPR12\" xmlns:ns0=\"%1\" xmlns:ds=\"%2\">"_s.arg(kNamespace, kFirme));
        r_.apri(u"FatturaElettronicaHeader"_s);
        r_.apri(u"DatiTrasmissione"_s);
        r_.apri(u"IdTrasmittente"_s);
        r_.elemento(u"IdPaese"_s, u"IT"_s);
        r_.elemento(u"IdCodice"_s, imp_.trasmittente.trimmed());
        r_.chiudi(u"IdTrasmittente"_s);
        r_.elemento(u"ProgressivoInvio"_s, QString::number(k_.numero).rightJustified(10, u'0'));
        r_.elemento(u"FormatoTrasmissione"_s, u"FPR12"_s);
        scrivi(u"CodiceDestinatario"_s, destinatario, Regola::Destinatario);
        const QString pec = imp_.pec_mittente.trimmed();
        r_.apri(u"ContattiTrasmittente"_s);
        if (!pec.isEmpty()) scrivi(u"Email"_s, pec, Regola::Email);
        r_.chiudi(u"ContattiTrasmittente"_s);
        // The exchange system takes a certified-mail address only where no
        // destination code says otherwise.
        const QString pecCliente = campo(cliente, u"pec"_s).trimmed();
        if (!pecCliente.isEmpty() && destinatario == u"0000000"_s) scrivi(u"PECDestinatario"_s, pecCliente, Regola::Email);
        r_.chiudi(u"DatiTrasmissione"_s);

        // The company as supplier.
        r_.apri(u"CedentePrestatore"_s);
        r_.apri(u"DatiAnagrafici"_s);
        r_.apri(u"IdFiscaleIVA"_s);
        r_.elemento(u"IdPaese"_s, u"IT"_s);
        QString pivaSoc = campo(azienda, u"piva"_s).trimmed();
        static const QRegularExpression soloCifre(u"^[0-9]{1,11}$"_s);
        if (soloCifre.match(pivaSoc).hasMatch()) pivaSoc = pivaSoc.rightJustified(11, u'0');
        if (ctr_piva(pivaSoc) != u"OK"_s)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per IdCodice: \"%2\" (partita Iva della società)"_s
                              .arg(documento(), pivaSoc)};
        r_.elemento(u"IdCodice"_s, pivaSoc);
        r_.chiudi(u"IdFiscaleIVA"_s);
        const QString codfisSoc = campo(azienda, u"codfis"_s).remove(u' ').toUpper();
        if (!codfisSoc.isEmpty()) scrivi(u"CodiceFiscale"_s, codfisSoc, Regola::CodiceFiscale);
        r_.apri(u"Anagrafica"_s);
        scriviTesto(u"Denominazione"_s, campo(azienda, u"dscutente"_s), Regola::Latino80, 60);
        r_.chiudi(u"Anagrafica"_s);
        r_.elemento(u"RegimeFiscale"_s, u"RF01"_s);
        r_.chiudi(u"DatiAnagrafici"_s);
        r_.apri(u"Sede"_s);
        scriviTesto(u"Indirizzo"_s, campo(azienda, u"indirizzo"_s), Regola::Latino60);
        scrivi(u"CAP"_s, campo(azienda, u"cap"_s).trimmed(), Regola::Cap);
        scriviTesto(u"Comune"_s, campo(azienda, u"località"_s), Regola::Latino60);
        const QString prSoc = campo(azienda, u"pr"_s).trimmed().toUpper();
        if (accetta(Regola::Provincia, prSoc)) r_.elemento(u"Provincia"_s, prSoc);
        r_.elemento(u"Nazione"_s, u"IT"_s);
        r_.chiudi(u"Sede"_s);
        r_.apri(u"Contatti"_s);
        if (!pec.isEmpty()) r_.elemento(u"Email"_s, pec);
        r_.chiudi(u"Contatti"_s);
        r_.chiudi(u"CedentePrestatore"_s);

        // The customer.
        r_.apri(u"CessionarioCommittente"_s);
        r_.apri(u"DatiAnagrafici"_s);
        if (!pivaCliente.isEmpty()) {
            r_.apri(u"IdFiscaleIVA"_s);
            scrivi(u"IdPaese"_s, nazione, Regola::Nazione);
            scrivi(u"IdCodice"_s, nazione == u"IT"_s ? pivaCliente : senzaPrefisso(pivaCliente, nazione), Regola::Codice28);
            r_.chiudi(u"IdFiscaleIVA"_s);
        }
        if (!codfisCliente.isEmpty()) scrivi(u"CodiceFiscale"_s, codfisCliente, Regola::CodiceFiscale);
        r_.apri(u"Anagrafica"_s);
        scriviTesto(u"Denominazione"_s, campo(cliente, u"dsccliente"_s), Regola::Latino80);
        r_.chiudi(u"Anagrafica"_s);
        r_.chiudi(u"DatiAnagrafici"_s);
        r_.apri(u"Sede"_s);
        scriviTesto(u"Indirizzo"_s, campo(cliente, u"indirizzo"_s), Regola::Latino60);
        QString cap = campo(cliente, u"cap"_s).trimmed();
        if (cap == u"00000"_s) cap = u"00100"_s;
        if (nazione != u"IT"_s && !accetta(Regola::Cap, cap)) cap = u"00000"_s;
        scrivi(u"CAP"_s, cap, Regola::Cap);
        scriviTesto(u"Comune"_s, campo(cliente, u"citta"_s), Regola::Latino60);
        const QString prCliente = testo(u"Provincia"_s, campo(cliente, u"provincia"_s));
        if (accetta(Regola::Provincia, prCliente)) r_.elemento(u"Provincia"_s, prCliente);
        scrivi(u"Nazione"_s, nazione, Regola::Nazione);
        r_.chiudi(u"Sede"_s);
        r_.chiudi(u"CessionarioCommittente"_s);
        r_.chiudi(u"FatturaElettronicaHeader"_s);

        // The lines, read first: a deferred invoice names its delivery notes
        // and their lines before the lines.
        const QList<QVariantMap> righe = letture_.righe(k_);
        const auto conPrezzo = [&](int i) { return !currencyFromVariant(righe[i].value(u"prezzo"_s)).isZero(); };
        const auto diTesto = [&](int i) {
            return !conPrezzo(i) && righe[i].value(u"tipmov"_s).toString().trimmed() == u"NO"_s;
        };
        // The delivery note a line came from; 0 for a line of none (one
        // added in the invoice editor).
        const auto bolla = [&](int i) { return qMax<qint64>(0, righe[i].value(u"numbo"_s).toLongLong()); };

        // Each text row is a note of the line it belongs to: the line before
        // it in its delivery note, or, for the reference row that opens a
        // note (or a text before any line), the first line after it.
        QMap<int, QList<int>> note;   // row of the line -> its text rows
        for (int i = 0; i < righe.size(); ++i) {
            if (!diTesto(i)) continue;
            int linea = -1;
            for (int j = i - 1; j >= 0 && bolla(j) == bolla(i) && linea < 0; --j)
                if (conPrezzo(j)) linea = j;
            for (int j = i + 1; j < righe.size() && bolla(j) == bolla(i) && linea < 0; ++j)
                if (conPrezzo(j)) linea = j;
            for (int j = i - 1; j >= 0 && linea < 0; --j)
                if (conPrezzo(j)) linea = j;
            for (int j = i + 1; j < righe.size() && linea < 0; ++j)
                if (conPrezzo(j)) linea = j;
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
            QStringList linee;
        };
        QList<Ddt> ddt;
        if (!notaCredito_) {
            for (int i = 0; i < righe.size(); ++i) {
                if (!conPrezzo(i)) continue;
                const qint64 numero = bolla(i);
                const QDate data = dateFromVariant(righe[i].value(u"databo"_s));
                if (numero <= 0 || !data.isValid()) continue;
                Ddt* d = nullptr;
                for (Ddt& x : ddt)
                    if (x.numero == numero && x.data == data) d = &x;
                if (!d) {
                    ddt.append(Ddt{numero, data, {}});
                    d = &ddt.last();
                }
                d->linee << QString::number(i + 1);
            }
        }

        // General data.
        QDate data = h.date(u"datafa"_s);
        if (!data.isValid()) data = h.date(u"dataor"_s);
        if (!data.isValid()) throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza data ..."_s.arg(documento())};
        out.data = data;
        const Currency bolli = h.currency(u"bolli"_s);
        r_.apri(u"FatturaElettronicaBody"_s);
        r_.apri(u"DatiGenerali"_s);
        r_.apri(u"DatiGeneraliDocumento"_s);
        r_.elemento(u"TipoDocumento"_s, notaCredito_ ? u"TD04"_s : differita || !ddt.isEmpty() ? u"TD24"_s : u"TD01"_s);
        r_.elemento(u"Divisa"_s, u"EUR"_s);
        r_.elemento(u"Data"_s, data.toString(u"yyyy-MM-dd"_s));
        scrivi(u"Numero"_s, k_.serie.leftJustified(2, u' ') + QString::number(k_.numero), Regola::Base20);
        // The stamp duty, once the summary tells whether it is due.
        const qsizetype postoBollo = r_.posto();
        r_.elemento(u"ImportoTotaleDocumento"_s, importo(segno(h.currency(u"totale"_s))));
        r_.elemento(u"Causale"_s, u"Vendita"_s);
        r_.chiudi(u"DatiGeneraliDocumento"_s);
        for (const Ddt& d : ddt) {
            r_.apri(u"DatiDDT"_s);
            r_.elemento(u"NumeroDDT"_s, QString::number(d.numero));
            r_.elemento(u"DataDDT"_s, d.data.toString(u"yyyy-MM-dd"_s));
            for (const QString& n : d.linee) r_.elemento(u"RiferimentoNumeroLinea"_s, n);
            r_.chiudi(u"DatiDDT"_s);
        }
        r_.chiudi(u"DatiGenerali"_s);
        r_.apri(u"DatiBeniServizi"_s);

        // The summary, slot by slot, in slot order; blocks of one rate merged.
        QList<Blocco> blocchi;
        const auto blocco = [&](const Blocco& tipo) -> Blocco& {
            for (Blocco& b : blocchi)
                if (b.chiave() == tipo.chiave()) return b;
            blocchi.append(tipo);
            return blocchi.last();
        };
        QString chiavePrimo;
        for (int n = 1; n <= 7; ++n) {
            const QString suffisso = QString::number(n).rightJustified(2, u'0');
            const Currency imp = h.currency(u"imp"_s + suffisso);
            if (imp.isZero()) continue;
            const QString codice = h.text(u"iva"_s + suffisso);
            const int valore = valoreIva(codice);
            if (valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (castelletto %3)"_s
                                  .arg(documento(), codice).arg(n)};
            Blocco& b = blocco(bloccoDi(codice, valore));
            b.imponibile += imp;
            b.imposta += h.currency(u"ims"_s + suffisso);
            if (n == 1) chiavePrimo = b.chiave();
        }

        // Lines.
        Currency resto;
        int contatore = 0;
        int scritte = 0;
        QList<Blocco> tipiRighe;
        const auto dettaglio = [&](int numero, const QString& codice, const QString& descrizione, qint64 q,
                                   const QString& unita, Currency prezzo) {
            r_.apri(u"DettaglioLinee"_s);
            r_.elemento(u"NumeroLinea"_s, QString::number(numero));
            if (!codice.isEmpty()) {
                r_.apri(u"CodiceArticolo"_s);
                r_.elemento(u"CodiceTipo"_s, u"AswArtFor"_s);
                r_.riga(u"<CodiceValore>"_s + escaped(codice) + u"</CodiceValore></CodiceArticolo>"_s);
                if (!accetta(Regola::Base35, codice))
                    throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per CodiceValore: \"%2\""_s.arg(documento(), codice)};
            }
            scrivi(u"Descrizione"_s, descrizione, Regola::Latino1000);
            r_.elemento(u"Quantita"_s, quantita(q));
            if (!unita.isEmpty()) scrivi(u"UnitaMisura"_s, unita, Regola::Base10);
            r_.elemento(u"PrezzoUnitario"_s, prezzoUnitario(prezzo));
        };
        for (int i = 0; i < righe.size(); ++i) {
            const QVariantMap& riga = righe[i];
            ++contatore;
            const Currency prezzoRiga = currencyFromVariant(riga.value(u"prezzo"_s));
            if (prezzoRiga.isZero()) continue;
            const QString codiceIva = riga.value(u"iva"_s).toString();
            const int valore = valoreIva(codiceIva);
            if (codiceIva.trimmed().isEmpty() || valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (riga %3)"_s.arg(
                    documento(), codiceIva.trimmed()).arg(riga.value(u"bns"_s).toInt())};
            qint64 q = riga.value(u"quantita"_s).toLongLong();
            Currency p = prezzoRiga;
            if (q <= 0) {
                q = -q;
                p = -p;
            }
            p = segno(p);
            const QString tipo = riga.value(u"bflag1"_s).toString().trimmed();
            const double sconto = riga.value(u"sconto"_s).toDouble();
            // The e-invoice is the invoice: it carries the whole description.
            dettaglio(contatore, riga.value(u"articoli"_s).toString().left(15).trimmed(),
                      testo(u"Descrizione"_s, riga.value(u"descrizione"_s).toString()), q,
                      riga.value(u"unitam"_s).toString().trimmed(), p);
            Currency totale;
            if (tipo == u"S"_s) {
                // A goods discount: the whole line is discounted.
                r_.apri(u"ScontoMaggiorazione"_s);
                r_.elemento(u"Tipo"_s, u"SC"_s);
                r_.elemento(u"Percentuale"_s, u"100.00"_s);
                r_.chiudi(u"ScontoMaggiorazione"_s);
            } else if (tipo == u"O"_s) {
                // A free copy at the value the totals gave it: price by quantity.
                totale = p * Currency::fromWhole(q);
                Blocco& b = blocco(bloccoDi(codiceIva, valore));
                b.omaggiImponibile += prezzoRiga * Currency::fromWhole(riga.value(u"quantita"_s).toLongLong());
            } else if (sconto > 0) {
                totale = Currency::fromDouble((p.toDouble() - sconto / 100.0 * p.toDouble()) * double(q));
                r_.apri(u"ScontoMaggiorazione"_s);
                r_.elemento(u"Tipo"_s, u"SC"_s);
                // A percentage of more than two decimals cannot be written as
                // such: the discount goes as its amount on the unit price, to
                // eight decimals, so that the written figures give the total.
                if (std::abs(sconto * 100.0 - std::round(sconto * 100.0)) < 1e-6)
                    r_.elemento(u"Percentuale"_s, importo(Currency::fromDouble(sconto)));
                else
                    r_.elemento(u"Importo"_s, decimale(p.toDouble() * sconto / 100.0, 8));
                r_.chiudi(u"ScontoMaggiorazione"_s);
                resto += segno(currencyFromVariant(riga.value(u"totrig"_s))) - totale;
            } else {
                totale = p * Currency::fromWhole(q);
            }
            r_.elemento(u"PrezzoTotale"_s, importo(totale));
            const Blocco tipoBlocco = bloccoDi(codiceIva, valore);
            aliquota(tipoBlocco);
            natura(tipoBlocco);
            tipiRighe << tipoBlocco;
            // Each text row whole, in as many notes of 60 characters as it takes.
            for (int n : note.value(i))
                for (const QString& pezzo :
                     pezzi(testo(u"RiferimentoTesto"_s, righe[n].value(u"descrizione"_s).toString()), 60)) {
                    r_.apri(u"AltriDatiGestionali"_s);
                    r_.elemento(u"TipoDato"_s, u"Note"_s);
                    scrivi(u"RiferimentoTesto"_s, pezzo, Regola::Latino60);
                    r_.chiudi(u"AltriDatiGestionali"_s);
                }
            r_.chiudi(u"DettaglioLinee"_s);
            ++scritte;
        }
        if (scritte == 0)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza righe con prezzo: file non creato ..."_s.arg(documento())};

        // The transport charge and the stamp duty are lines of their own.
        const Currency spese = h.currency(u"spese"_s);
        if (!spese.isZero()) {
            const QString codice = h.text(u"ivaspe"_s);
            const int valore = valoreIva(codice);
            if (valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (spese di trasporto)"_s
                                  .arg(documento(), codice.trimmed())};
            dettaglio(++contatore, QString(), u"SPESE DI TRASPORTO"_s, 1, QString(), segno(spese));
            r_.elemento(u"PrezzoTotale"_s, importo(segno(spese)));
            const Blocco tipo = bloccoDi(codice, valore);
            aliquota(tipo);
            natura(tipo);
            r_.chiudi(u"DettaglioLinee"_s);
            Blocco& b = blocco(tipo);
            b.imponibile += spese;
            b.imposta += h.currency(u"imspes"_s);
        }
        // The free copies' rows as the header stores them (the invoice's
        // figures), each in the block of its rate; a header of before every
        // writer stored them has them valued from the lines as before.
        const FigureDocumento memorizzate = figureMemorizzate(testata);
        bool omaggiMemorizzati = false;
        for (const SlotIva& o : memorizzate.omaggi) {
            if (o.libero() || o.imponibile.isZero()) continue;
            omaggiMemorizzati = true;
            const int valore = valoreIva(o.codice);
            if (valore == 0)
                throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: valore non accettato per AliquotaIVA: \"%2\" (omaggi)"_s
                                  .arg(documento(), o.codice.trimmed())};
            Blocco& b = blocco(bloccoDi(o.codice, valore));
            b.imponibile += o.imponibile;
            b.imposta += o.imposta;
        }
        for (Blocco& b : blocchi) {
            if (omaggiMemorizzati || b.omaggiImponibile.isZero()) continue;
            const Currency imposta = CastellettoIva::alCentesimo(b.omaggiImponibile.percent(b.aliquota));
            b.imponibile += CastellettoIva::alCentesimo(b.omaggiImponibile);
            b.imposta += imposta;
        }
        // The stamp duty is due on the amounts without VAT the summary holds
        // (the stamp duty charged not among them); the customer is charged
        // it only where it is due.
        Currency soggetti;
        for (const Blocco& b : blocchi)
            if (ImpostaBollo::naturaSoggetta(b.natura)) soggetti += b.imponibile;
        const bool bolloDovuto = ImpostaBollo::dovuta(soggetti);
        if (!bolli.isZero() && !bolloDovuto)
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1: addebita %2 di imposta di bollo, che non è dovuta (importi senza "
                              "Iva fino a 77,47): togliere i bolli dalla fattura, file non creato ..."_s
                              .arg(documento(), bolli.format(u"###0.00"))};
        if (bolloDovuto) {
            Righe b;
            b.apri(u"DatiBollo"_s);
            b.elemento(u"BolloVirtuale"_s, u"SI"_s);
            b.elemento(u"ImportoBollo"_s, importo(ImpostaBollo::kImporto));
            b.chiudi(u"DatiBollo"_s);
            r_.inserisci(postoBollo, b);
        }
        if (!bolli.isZero()) {
            const QString codice = h.text(u"ivabol"_s);
            const int valore = valoreIva(codice);
            Blocco tipo;
            if (valore > 0) tipo = bloccoDi(codice, valore);
            else tipo.natura = u"N1"_s;
            dettaglio(++contatore, QString(), u"IMPOSTA DI BOLLO"_s, 1, QString(), segno(bolli));
            r_.elemento(u"PrezzoTotale"_s, importo(segno(bolli)));
            aliquota(tipo);
            natura(tipo);
            r_.chiudi(u"DettaglioLinee"_s);
            Blocco& b = blocco(tipo);
            b.imponibile += bolli;
            b.imposta += h.currency(u"imsbol"_s);
        }
        // Every rate of a line has its block, if only of zeros.
        for (const Blocco& t : tipiRighe) blocco(t);

        if (blocchi.isEmpty())
            throw Refusal{{}, u"ATTENZIONE !!!! Fattura %1 senza imponibile nel castelletto Iva: file non creato ..."_s.arg(documento())};
        for (const Blocco& b : blocchi) {
            r_.apri(u"DatiRiepilogo"_s);
            aliquota(b);
            natura(b);
            if (b.chiave() == chiavePrimo && resto > Currency::fromUnits(100))
                r_.elemento(u"SpeseAccessorie"_s, importo(resto));
            r_.elemento(u"ImponibileImporto"_s, importo(segno(b.imponibile)));
            r_.elemento(u"Imposta"_s, importo(segno(b.imposta)));
            r_.elemento(u"EsigibilitaIVA"_s, u"I"_s);
            if (!b.natura.isEmpty() && !b.riferimento.isEmpty())
                scriviTesto(u"RiferimentoNormativo"_s, b.riferimento, Regola::Latino100);
            r_.chiudi(u"DatiRiepilogo"_s);
        }
        r_.chiudi(u"DatiBeniServizi"_s);
        r_.chiudi(u"FatturaElettronicaBody"_s);
        r_.riga(u"</ns0:FatturaElettronica>"_s);
        out.xml = r_.testo();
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
        // Each document held, in number order, before it is marked (its
        // file closes it to changes): one another workstation changed since
        // its file was made is not marked with a file of what it held before.
        {
            Letture ora(db);
            for (const DaScrivere& f : file) {
                const ChiaveFatturaXml& k = f.chiave;
                lockRows(db, u"fatte"_s, u"codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
                         {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}, {u"s"_s, k.serie}});
                if (improntaDocumento(ora.testata(k), ora.righe(k)) != f.impronta) return kModificatoAltrove;
            }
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
        Query registra(db, u"INSERT INTO fatturexml (codutente, anno, codtipdoc, numero, trasmittente, progressivo, nomefile, "
                           "dataora) VALUES (:u, :a, :s, :n, :t, :p, :f, :d) ON CONFLICT DO NOTHING"_s);
        for (DaScrivere& f : file) {
            const ChiaveFatturaXml& k = f.chiave;
            // The document's own progressive, or the next of the sequence
            // when another file holds it.
            QString progressivo = progressivoDocumento(f.tipodoc, k.anno, k.numero);
            for (;;) {
                if (progressivo.isEmpty()) {
                    progressivo = progressivoSuccessivo(ultimo);
                    if (progressivo.isEmpty()) throw DbError(u"Progressivi dei file XML esauriti"_s, QString());
                }
                if (progressivo < u"A"_s && progressivo > ultimo) ultimo = progressivo;
                f.percorso = QDir(cartella).filePath(u"IT%1_%2.xml"_s.arg(trasmittente, progressivo));
                registra.bind(u"u"_s, k.codutente).bind(u"a"_s, k.anno).bind(u"s"_s, k.serie).bind(u"n"_s, k.numero)
                    .bind(u"t"_s, trasmittente).bind(u"p"_s, progressivo).bind(u"f"_s, f.percorso).bind(u"d"_s, adesso)
                    .exec();
                if (registra.rowsAffected() == 1) break;
                progressivo.clear();
            }
            f.progressivo = progressivo;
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
            QFile::remove(f.percorso);   // a stray file of a name never registered
            if (!QFile::rename(f.temporaneo->fileName(), f.percorso)) {
                togli();
                return u"ATTENZIONE !!!! Impossibile scrivere il file %1 ..."_s.arg(f.percorso);
            }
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
