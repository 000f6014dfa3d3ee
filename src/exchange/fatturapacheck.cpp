#include "exchange/fatturapa.h"
#include "exchange/fatturapa_p.h"

#include <QMap>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace Exchange {

using detail::decimale;
using detail::kTipoDifferita;

namespace {

// The leaves of a block the checks compare.
enum Campo {
    AliquotaIVA, Natura, NumeroLinea, PrezzoUnitario, Quantita, PrezzoTotale, ImponibileImporto, Imposta,
    SpeseAccessorie, Arrotondamento, NumeroDDT, DataDDT, RiferimentoNumeroLinea, kNumeroCampi
};
constexpr const char* kCampi[kNumeroCampi] = {"AliquotaIVA",       "Natura",        "NumeroLinea",     "PrezzoUnitario",
                                              "Quantita",          "PrezzoTotale",  "ImponibileImporto", "Imposta",
                                              "SpeseAccessorie",   "Arrotondamento", "NumeroDDT",       "DataDDT",
                                              "RiferimentoNumeroLinea"};

// A leaf's one piece of text, or none when it has no text or several.
const xmlNode* soloTesto(const xmlNode* n)
{
    const xmlNode* solo = nullptr;
    int pezzi = 0;
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            solo = c;
            ++pezzi;
        }
    return pezzi == 1 ? solo : nullptr;
}

// The text of a leaf (an element with no element inside).
QString testo(const xmlNode* n)
{
    if (const xmlNode* solo = soloTesto(n)) return QString::fromUtf8(reinterpret_cast<const char*>(solo->content));
    QString out;
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out += QString::fromUtf8(reinterpret_cast<const char*>(c->content));
    return out;
}

// A written decimal as a number: a plain decimal read at once, anything
// else as Qt reads it.
double cifra(const QString& s)
{
    const QString t = s.trimmed();
    char b[48];
    qsizetype n = 0;
    bool semplice = t.size() < qsizetype(sizeof b);
    for (qsizetype i = 0; i < t.size() && semplice; ++i) {
        const char16_t u = t[i].unicode();
        semplice = (u >= u'0' && u <= u'9') || u == u'.' || (u == u'-' && i == 0);
        b[n++] = char(u);
    }
    if (semplice && n > 0) {
        double v = 0;
        const auto r = std::from_chars(b, b + n, v);
        if (r.ec == std::errc() && r.ptr == b + n) return v;
    }
    return t.toDouble();
}

// The decimal a leaf holds, read from the file's own bytes where it is one
// plain text.
double cifra(const xmlNode* foglia)
{
    if (!foglia) return 0;
    const xmlNode* solo = soloTesto(foglia);
    if (solo && solo->content) {
        const char* b = reinterpret_cast<const char*>(solo->content);
        const char* e = b + std::strlen(b);
        const auto spazio = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (b < e && spazio(*b)) ++b;
        while (e > b && spazio(e[-1])) --e;
        bool semplice = b < e;
        for (const char* p = b; p < e && semplice; ++p)
            semplice = (*p >= '0' && *p <= '9') || *p == '.' || (*p == '-' && p == b);
        if (semplice) {
            double v = 0;
            const auto r = std::from_chars(b, e, v);
            if (r.ec == std::errc() && r.ptr == e) return v;
        }
    }
    return cifra(testo(foglia));
}

// The elements of a file the content checks read: the leaves of each line,
// summary block and delivery note that they compare, the discounts of each
// line in order, and the few other leaves they look at, by the end of their
// path.
struct Contenuto {
    // A line, summary block or delivery note: the leaves the checks compare (of
    // a leaf met more than once, the last; the line numbers a delivery note
    // names all, from the last to the first), read where the checks ask.
    struct Blocco {
        std::array<const xmlNode*, kNumeroCampi> campi{};
        QList<const xmlNode*> riferimenti;
        QList<std::pair<QString, QString>> sconti;   // (Tipo, "P"/"I" + value)
        QString valore(Campo c) const { return campi[c] ? testo(campi[c]) : QString(); }
        double numero(Campo c) const { return cifra(campi[c]); }
        bool contiene(Campo c) const { return campi[c] != nullptr; }
        void metti(Campo c, const xmlNode* foglia)
        {
            if (c == RiferimentoNumeroLinea) riferimenti.prepend(foglia);
            campi[c] = foglia;
        }
    };
    QList<Blocco> linee, riepiloghi, ddt;
    QMap<QString, QString> altri;   // by the end of the path ("DatiTrasmissione/CodiceDestinatario")
};

// The other leaves they look at, by the end of their path.
constexpr std::array<const char*, 3> kAltri[] = {{"DatiGeneraliDocumento", "TipoDocumento", nullptr},
                                                 {"DatiTrasmissione", "CodiceDestinatario", nullptr},
                                                 {"DatiTrasmissione", "PECDestinatario", nullptr},
                                                 {"CessionarioCommittente", "Sede", "Nazione"}};

bool foglia(const xmlNode* n)
{
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return false;
    return true;
}

bool chiamato(const xmlNode* n, const char* name)
{
    return xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The leaves of a discount: its type and its percentage or amount (of a
// leaf met more than once, the last).
std::pair<QString, QString> sconto(const xmlNode* s)
{
    QString tipo, importo, percentuale;
    bool conImporto = false;
    for (const xmlNode* c = s->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || !foglia(c)) continue;
        if (chiamato(c, "Tipo")) tipo = testo(c);
        else if (chiamato(c, "Importo")) importo = testo(c), conImporto = true;
        else if (chiamato(c, "Percentuale")) percentuale = testo(c);
    }
    return {tipo, conImporto ? u"I"_s + importo : u"P"_s + percentuale};
}

// A line, summary block or delivery note: the leaves the checks compare,
// wherever they are inside it, its discounts apart.
void blocco(const xmlNode* n, Contenuto::Blocco& b)
{
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (chiamato(c, "ScontoMaggiorazione")) {
            b.sconti.append(sconto(c));
        } else if (!foglia(c)) {
            blocco(c, b);
        } else {
            for (int campo = 0; campo < kNumeroCampi; ++campo)
                if (chiamato(c, kCampi[campo])) {
                    b.metti(Campo(campo), c);
                    break;
                }
        }
    }
}

void leggi(const xmlNode* n, std::vector<const xmlNode*>& pila, Contenuto& c)
{
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (chiamato(n, "DettaglioLinee")) {
            blocco(n, c.linee.emplace_back());
            continue;
        }
        if (chiamato(n, "DatiRiepilogo")) {
            blocco(n, c.riepiloghi.emplace_back());
            continue;
        }
        if (chiamato(n, "DatiDDT")) {
            blocco(n, c.ddt.emplace_back());
            continue;
        }
        // A discount outside a line says nothing the checks read.
        if (chiamato(n, "ScontoMaggiorazione")) continue;
        pila.push_back(n);
        if (!foglia(n)) {
            leggi(n->children, pila, c);
        } else {
            for (const auto& coda : kAltri) {
                const size_t k = coda[2] ? 3 : 2;
                if (pila.size() < k) continue;
                bool uguale = true;
                for (size_t i = 0; i < k && uguale; ++i) uguale = chiamato(pila[pila.size() - k + i], coda[i]);
                if (!uguale) continue;
                QString chiave = QLatin1String(coda[0]) + u'/' + QLatin1String(coda[1]);
                if (coda[2]) chiave += u'/' + QLatin1String(coda[2]);
                c.altri.insert(chiave, testo(n));
            }
        }
        pila.pop_back();
    }
}

// What the checks read of the tree the schema check parsed.
Contenuto leggi(const xmlDoc* doc)
{
    Contenuto c;
    std::vector<const xmlNode*> pila;
    if (doc) leggi(xmlDocGetRootElement(const_cast<xmlDoc*>(doc)), pila, c);
    return c;
}

} // namespace

QString detail::controllaContenuto(const xmlDoc* doc, const QString& tipodoc)
{
    static const QStringList nature{u"N1"_s,   u"N2.1"_s, u"N2.2"_s, u"N3.1"_s, u"N3.2"_s, u"N3.3"_s, u"N3.4"_s,
                                    u"N3.5"_s, u"N3.6"_s, u"N4"_s,   u"N5"_s,   u"N6.1"_s, u"N6.2"_s, u"N6.3"_s,
                                    u"N6.4"_s, u"N6.5"_s, u"N6.6"_s, u"N6.7"_s, u"N6.8"_s, u"N6.9"_s, u"N7"_s};
    const Contenuto c = leggi(doc);
    const auto valore = [&](const QString& coda) {
        const auto i = c.altri.constFind(coda);
        return i == c.altri.cend() ? std::optional<QString>() : std::optional<QString>(i.value());
    };

    // The document's type: an invoice whose goods travelled with delivery
    // notes may be TD24 (then with its notes, below) as a deferred one is.
    const QString tipo = QString(tipodoc).remove(u' ');
    const QString scritto = valore(u"DatiGeneraliDocumento/TipoDocumento"_s).value_or(QString());
    const QString atteso = tipo == u"NCREDCLI"_s    ? u"TD04"_s
                           : tipo == kTipoDifferita ? u"TD24"_s
                           : scritto == u"TD24"_s   ? u"TD24"_s
                                                    : u"TD01"_s;
    if (scritto != atteso) return u"tipo documento %1 invece di %2"_s.arg(scritto, atteso);

    // Destination: a certified-mail address only with 0000000, XXXXXXX only
    // for a customer abroad; one abroad has XXXXXXX or its own code (San
    // Marino's tax office's), never the Italian tax drawer's 0000000.
    const QString codice = valore(u"DatiTrasmissione/CodiceDestinatario"_s).value_or(QString());
    if (valore(u"DatiTrasmissione/PECDestinatario"_s) && codice != u"0000000"_s)
        return u"PEC del destinatario scritta insieme al codice destinatario %1"_s.arg(codice);
    const QString nazione = valore(u"CessionarioCommittente/Sede/Nazione"_s).value_or(QString());
    // San Marino's invoices reach its tax office by its code, never by XXXXXXX.
    if ((codice == u"XXXXXXX"_s && (nazione == u"IT"_s || nazione == u"SM"_s))
        || (codice == u"0000000"_s && nazione != u"IT"_s))
        return u"codice destinatario %1 per un cliente con nazione %2"_s.arg(codice, nazione);

    // Rate and nature of a line or summary block.
    const auto chiave = [](const Contenuto::Blocco& b) { return b.valore(AliquotaIVA) + u' ' + b.valore(Natura); };
    const auto naturaGiusta = [&](const Contenuto::Blocco& b, const auto& dove) -> QString {
        const bool zero = b.numero(AliquotaIVA) == 0;
        const QString natura = b.valore(Natura);
        if (zero && natura.isEmpty()) return u"%1: aliquota zero senza natura"_s.arg(dove());
        if (!zero && !natura.isEmpty()) return u"%1: natura %2 con aliquota %3"_s.arg(dove(), natura, b.valore(AliquotaIVA));
        if (!natura.isEmpty() && !nature.contains(natura)) return u"%1: natura %2 non ammessa"_s.arg(dove(), natura);
        return QString();
    };

    // The lines: each one's written figures give its total, within a cent.
    QMap<QString, double> perAliquota;
    QStringList numeri;
    for (const Contenuto::Blocco& l : c.linee) {
        numeri << l.valore(NumeroLinea);
        const auto dove = [&] { return u"riga %1"_s.arg(numeri.last()); };
        if (const QString e = naturaGiusta(l, dove); !e.isEmpty()) return e;
        double prezzo = l.numero(PrezzoUnitario);
        for (const auto& [tipoSconto, v] : l.sconti) {
            const double delta = v.startsWith(u'I') ? cifra(v.mid(1)) : prezzo * cifra(v.mid(1)) / 100.0;
            prezzo += tipoSconto == u"MG" ? delta : -delta;
        }
        const double quantita = l.contiene(Quantita) ? l.numero(Quantita) : 1.0;
        const double totale = l.numero(PrezzoTotale);
        if (std::abs(prezzo * quantita - totale) > 0.01 + 1e-6)
            return u"%1: quantità, prezzo e sconto danno %2, non il prezzo totale %3"_s.arg(dove(), decimale(prezzo * quantita, 4),
                                                                                          l.valore(PrezzoTotale));
        perAliquota[chiave(l)] += totale;
    }

    // The summary: every line's rate has its block; each block's taxable
    // amount is its lines' (and charges'), its tax the rate of it, within a
    // euro as the exchange system allows.
    QMap<QString, double> imponibili;
    for (const Contenuto::Blocco& r : c.riepiloghi) {
        const QString k = chiave(r);
        const auto dove = [&] { return u"riepilogo Iva %1"_s.arg(k.trimmed()); };
        if (const QString e = naturaGiusta(r, dove); !e.isEmpty()) return e;
        const double imponibile = r.numero(ImponibileImporto);
        const double imposta = r.numero(Imposta);
        if (std::abs(imponibile * r.numero(AliquotaIVA) / 100.0 - imposta) > 1.0 + 1e-6)
            return u"%1: l'imposta %2 non è l'aliquota dell'imponibile %3"_s.arg(dove(), r.valore(Imposta),
                                                                                 r.valore(ImponibileImporto));
        imponibili[k] += imponibile - r.numero(SpeseAccessorie) - r.numero(Arrotondamento);
    }
    for (auto i = perAliquota.cbegin(); i != perAliquota.cend(); ++i)
        if (!imponibili.contains(i.key())) return u"aliquota %1 delle righe assente dal riepilogo Iva"_s.arg(i.key().trimmed());
    for (auto i = imponibili.cbegin(); i != imponibili.cend(); ++i)
        if (std::abs(i.value() - perAliquota.value(i.key())) > 1.0 + 1e-6)
            return u"riepilogo Iva %1: l'imponibile non è la somma delle righe (%2)"_s.arg(i.key().trimmed(),
                                                                                         decimale(perAliquota.value(i.key()), 2));

    // A deferred invoice names its delivery notes and the lines each covers
    // (a line added outside the notes belongs to none); no other document
    // names any.
    if (atteso == u"TD24"_s) {
        if (c.ddt.isEmpty()) return u"fattura differita senza i dati dei DDT (DatiDDT)"_s;
        for (const Contenuto::Blocco& d : c.ddt) {
            if (d.valore(NumeroDDT).isEmpty() || d.valore(DataDDT).isEmpty()) return u"DDT senza numero o data"_s;
            for (const xmlNode* riferimento : d.riferimenti) {
                const QString n = testo(riferimento);
                if (!numeri.contains(n)) return u"DDT %1: la riga %2 non esiste"_s.arg(d.valore(NumeroDDT), n);
            }
        }
    } else if (!c.ddt.isEmpty()) {
        return u"dati dei DDT (DatiDDT) in un documento %1"_s.arg(atteso);
    }
    return QString();
}

void detail::LiberaXml::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

detail::DocumentoXml detail::leggiXml(const QByteArray& xml)
{
    return DocumentoXml(xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", "UTF-8", XML_PARSE_NONET));
}

QString controllaFatturaXml(const QByteArray& xml, const QString& tipodoc)
{
    const detail::DocumentoXml doc = detail::leggiXml(xml);
    if (!doc) return detail::kXmlIlleggibile;
    return detail::controllaContenuto(doc.get(), tipodoc);
}

} // namespace Exchange
