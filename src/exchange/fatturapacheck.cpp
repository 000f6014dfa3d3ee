#include "exchange/fatturapa.h"
#include "exchange/fatturapa_p.h"

#include <QMultiMap>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Exchange {

using detail::decimale;
using detail::kTipoDifferita;

namespace {

// The elements of a file the content checks read: the leaves of each line,
// summary block and delivery note, the discounts of each line in order, and
// the other leaves by their path.
struct Contenuto {
    struct Blocco {
        QMultiMap<QString, QString> campi;
        QList<std::pair<QString, QString>> sconti;   // (Tipo, "P"/"I" + value)
    };
    QList<Blocco> linee, riepiloghi, ddt;
    QMultiMap<QString, QString> altri;
};

Contenuto leggi(const QByteArray& xml)
{
    Contenuto c;
    QXmlStreamReader r(xml);
    QStringList pila;
    QString testo;
    bool foglia = false;
    QMultiMap<QString, QString> sconto;
    Contenuto::Blocco* corrente = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            pila << nome;
            if (nome == u"DettaglioLinee") corrente = &c.linee.emplace_back();
            else if (nome == u"DatiRiepilogo") corrente = &c.riepiloghi.emplace_back();
            else if (nome == u"DatiDDT") corrente = &c.ddt.emplace_back();
            else if (nome == u"ScontoMaggiorazione") sconto.clear();
            testo.clear();
            foglia = true;
        } else if (r.isCharacters()) {
            testo += r.text();
        } else if (r.isEndElement()) {
            const QString nome = r.name().toString();
            if (nome == u"DettaglioLinee" || nome == u"DatiRiepilogo" || nome == u"DatiDDT") {
                corrente = nullptr;
            } else if (nome == u"ScontoMaggiorazione" && corrente) {
                corrente->sconti.append({sconto.value(u"Tipo"_s), sconto.contains(u"Importo"_s)
                                                                      ? u"I"_s + sconto.value(u"Importo"_s)
                                                                      : u"P"_s + sconto.value(u"Percentuale"_s)});
            } else if (foglia) {
                if (pila.contains(u"ScontoMaggiorazione"_s)) sconto.insert(nome, testo);
                else if (corrente) corrente->campi.insert(nome, testo);
                else c.altri.insert(pila.join(u'/'), testo);
            }
            foglia = false;
            pila.removeLast();
        }
    }
    return c;
}

// A written decimal as a number.
double cifra(const QString& s)
{
    return s.trimmed().toDouble();
}

} // namespace

QString controllaFatturaXml(const QByteArray& xml, const QString& tipodoc)
{
    static const QStringList nature{u"N1"_s,   u"N2.1"_s, u"N2.2"_s, u"N3.1"_s, u"N3.2"_s, u"N3.3"_s, u"N3.4"_s,
                                    u"N3.5"_s, u"N3.6"_s, u"N4"_s,   u"N5"_s,   u"N6.1"_s, u"N6.2"_s, u"N6.3"_s,
                                    u"N6.4"_s, u"N6.5"_s, u"N6.6"_s, u"N6.7"_s, u"N6.8"_s, u"N6.9"_s, u"N7"_s};
    const Contenuto c = leggi(xml);
    const auto valore = [&](const QString& coda) {
        for (auto i = c.altri.cbegin(); i != c.altri.cend(); ++i)
            if (i.key().endsWith(coda)) return std::optional<QString>(i.value());
        return std::optional<QString>();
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

    // Destination: a certified-mail address only with 0000000, XXXXXXX for a
    // customer abroad and only for one.
    const QString codice = valore(u"DatiTrasmissione/CodiceDestinatario"_s).value_or(QString());
    if (valore(u"DatiTrasmissione/PECDestinatario"_s) && codice != u"0000000"_s)
        return u"PEC del destinatario scritta insieme al codice destinatario %1"_s.arg(codice);
    const QString nazione = valore(u"CessionarioCommittente/Sede/Nazione"_s).value_or(QString());
    if ((codice == u"XXXXXXX"_s) != (nazione != u"IT"_s))
        return u"codice destinatario %1 per un cliente con nazione %2"_s.arg(codice, nazione);

    // Rate and nature of a line or summary block.
    const auto chiave = [](const Contenuto::Blocco& b) {
        return b.campi.value(u"AliquotaIVA"_s) + u' ' + b.campi.value(u"Natura"_s);
    };
    const auto naturaGiusta = [&](const Contenuto::Blocco& b, const QString& dove) -> QString {
        const bool zero = cifra(b.campi.value(u"AliquotaIVA"_s)) == 0;
        const QString natura = b.campi.value(u"Natura"_s);
        if (zero && natura.isEmpty()) return u"%1: aliquota zero senza natura"_s.arg(dove);
        if (!zero && !natura.isEmpty()) return u"%1: natura %2 con aliquota %3"_s.arg(dove, natura, b.campi.value(u"AliquotaIVA"_s));
        if (!natura.isEmpty() && !nature.contains(natura)) return u"%1: natura %2 non ammessa"_s.arg(dove, natura);
        return QString();
    };

    // The lines: each one's written figures give its total, within a cent.
    QMap<QString, double> perAliquota;
    QStringList numeri;
    for (const Contenuto::Blocco& l : c.linee) {
        const QString dove = u"riga %1"_s.arg(l.campi.value(u"NumeroLinea"_s));
        numeri << l.campi.value(u"NumeroLinea"_s);
        if (const QString e = naturaGiusta(l, dove); !e.isEmpty()) return e;
        double prezzo = cifra(l.campi.value(u"PrezzoUnitario"_s));
        for (const auto& [tipoSconto, v] : l.sconti) {
            const double delta = v.startsWith(u'I') ? cifra(v.mid(1)) : prezzo * cifra(v.mid(1)) / 100.0;
            prezzo += tipoSconto == u"MG" ? delta : -delta;
        }
        const double quantita = l.campi.contains(u"Quantita"_s) ? cifra(l.campi.value(u"Quantita"_s)) : 1.0;
        const double totale = cifra(l.campi.value(u"PrezzoTotale"_s));
        if (std::abs(prezzo * quantita - totale) > 0.01 + 1e-6)
            return u"%1: quantità, prezzo e sconto danno %2, non il prezzo totale %3"_s.arg(dove, decimale(prezzo * quantita, 4),
                                                                                          l.campi.value(u"PrezzoTotale"_s));
        perAliquota[chiave(l)] += totale;
    }

    // The summary: every line's rate has its block; each block's taxable
    // amount is its lines' (and charges'), its tax the rate of it, within a
    // euro as the exchange system allows.
    QMap<QString, double> imponibili;
    for (const Contenuto::Blocco& r : c.riepiloghi) {
        const QString dove = u"riepilogo Iva %1"_s.arg(chiave(r).trimmed());
        if (const QString e = naturaGiusta(r, dove); !e.isEmpty()) return e;
        const double imponibile = cifra(r.campi.value(u"ImponibileImporto"_s));
        const double imposta = cifra(r.campi.value(u"Imposta"_s));
        if (std::abs(imponibile * cifra(r.campi.value(u"AliquotaIVA"_s)) / 100.0 - imposta) > 1.0 + 1e-6)
            return u"%1: l'imposta %2 non è l'aliquota dell'imponibile %3"_s.arg(dove, r.campi.value(u"Imposta"_s),
                                                                                 r.campi.value(u"ImponibileImporto"_s));
        imponibili[chiave(r)] += imponibile - cifra(r.campi.value(u"SpeseAccessorie"_s)) - cifra(r.campi.value(u"Arrotondamento"_s));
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
            if (d.campi.value(u"NumeroDDT"_s).isEmpty() || d.campi.value(u"DataDDT"_s).isEmpty())
                return u"DDT senza numero o data"_s;
            for (const QString& n : d.campi.values(u"RiferimentoNumeroLinea"_s)) {
                if (!numeri.contains(n)) return u"DDT %1: la riga %2 non esiste"_s.arg(d.campi.value(u"NumeroDDT"_s), n);
            }
        }
    } else if (!c.ddt.isEmpty()) {
        return u"dati dei DDT (DatiDDT) in un documento %1"_s.arg(atteso);
    }
    return QString();
}


} // namespace Exchange
