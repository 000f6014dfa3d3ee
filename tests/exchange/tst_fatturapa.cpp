// The electronic invoice: the file's text, its checks, its name and register,
// on both engines. Every file a test makes is validated against the official
// schema and read back by the exchange system's arithmetic checks.

#include "app/schema.h"
#include "app/setup.h"
#include "core/currency.h"
#include "core/textconv.h"
#include "db/claim.h"
#include "db/query.h"
#include "exchange/fatturapa.h"
#include "faults.h"
#include "fatturaxml.h"
#include "golden.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace Exchange;

namespace {

const QString kTrasmittente = u"01234567897"_s;
const QDateTime kAdesso(QDate(2026, 6, 15), QTime(10, 15, 30));

// One line of a document as the test stores it.
struct Riga {
    QString codice;
    QString descrizione;
    int quantita = 1;
    QString prezzo;        // Italian text, "" for Null
    double sconto = 0;
    QString totrig;
    QString iva = u"22"_s;
    QString tipo;          // bflag1
    QString tipmov = u"VE"_s;
    QString unitam = u"PZ"_s;
    int numbo = 0;         // the delivery note of a deferred invoice's line
    QDate databo;
};

// The header's amounts; slots as (code, taxable, VAT).
struct Testata {
    qint32 numero = 57;
    qint16 anno = 2026;
    QString serie = u"FA"_s;
    QString tipodoc = u"FATTIMM"_s;
    qint32 cliente = 2;
    QString totale;
    QList<std::tuple<QString, QString, QString>> slot;
    QString spese, ivaspe, imspes, bolli, ivabol;
    QString totiva;
};

QVariant soldi(const QString& t)
{
    if (t.isEmpty()) return QVariant();
    return QVariant::fromValue(*Currency::parse(t));
}

double num(const QString& s) { return s.toDouble(); }

// The leading number of a VAT code.
int valoreCodice(const QString& codice) { return codice.trimmed().toInt(); }

// The exchange system's checks on the file's arithmetic and codes; empty when
// the file passes them.
QString controlliSdi(const QByteArray& xml)
{
    QStringList errori;
    const auto righe = blocchi(xml, u"DettaglioLinee"_s);
    const auto riep = blocchi(xml, u"DatiRiepilogo"_s);
    const auto chiave = [](const QMultiMap<QString, QString>& b) { return b.value(u"AliquotaIVA"_s) + b.value(u"Natura"_s); };
    for (const auto& b : righe + riep) {
        const bool zero = num(b.value(u"AliquotaIVA"_s)) == 0;
        if (zero != b.contains(u"Natura"_s)) errori << u"00400 "_s + chiave(b);
    }
    const QByteArray cessionario = xml.mid(xml.indexOf("<CessionarioCommittente>"));
    if (!cessionario.contains("<IdFiscaleIVA>") && !cessionario.contains("<CodiceFiscale>")) errori << u"00417"_s;
    QMap<QString, double> totaliRighe;
    for (const auto& b : righe) {
        totaliRighe[chiave(b)] += num(b.value(u"PrezzoTotale"_s));
        bool trovato = false;
        for (const auto& r : riep) trovato = trovato || chiave(r) == chiave(b);
        if (!trovato) errori << u"00419 "_s + chiave(b);
        // A discount by amount is taken off the unit price, a surcharge (MG)
        // added to it.
        double prezzo = num(b.value(u"PrezzoUnitario"_s));
        const double verso = b.value(u"Tipo"_s) == u"MG"_s ? -1.0 : 1.0;
        for (const QString& i : b.values(u"Importo"_s)) prezzo -= verso * num(i);
        double atteso = prezzo * (b.contains(u"Quantita"_s) ? num(b.value(u"Quantita"_s)) : 1.0);
        for (const QString& p : b.values(u"Percentuale"_s)) atteso *= 1.0 - num(p) / 100.0;
        if (std::abs(atteso - num(b.value(u"PrezzoTotale"_s))) > 0.01 + 1e-9) errori << u"00423 "_s + b.value(u"NumeroLinea"_s);
    }
    for (const auto& r : riep) {
        const double imponibile = num(r.value(u"ImponibileImporto"_s));
        if (std::abs(imponibile * num(r.value(u"AliquotaIVA"_s)) / 100.0 - num(r.value(u"Imposta"_s))) > 1.0) errori << u"00421 "_s + chiave(r);
        if (std::abs(totaliRighe.value(chiave(r)) + num(r.value(u"SpeseAccessorie"_s)) + num(r.value(u"Arrotondamento"_s))
                     - imponibile) > 1.0)
            errori << u"00422 "_s + chiave(r);
    }
    // Destination and certified mail: XXXXXXX only for a customer abroad,
    // and the tax drawer's 0000000 only for one of Italy.
    const QString codice = valori(xml, u"CodiceDestinatario"_s).value(0);
    if (!valori(xml, u"PECDestinatario"_s).isEmpty() && codice != u"0000000"_s) errori << u"00426"_s;
    const QString nazione = valori(xml, u"Nazione"_s).value(1);
    if (codice == u"XXXXXXX"_s && nazione == u"IT"_s) errori << u"00313 "_s + nazione;
    if (codice == u"0000000"_s && nazione != u"IT"_s) errori << u"0000000 "_s + nazione;
    // Only the detailed natures.
    static const QRegularExpression natura(u"^(N1|N2\\.[12]|N3\\.[1-6]|N4|N5|N6\\.[1-9]|N7)$"_s);
    for (const QString& n : valori(xml, u"Natura"_s))
        if (!natura.match(n).hasMatch()) errori << u"00448 "_s + n;
    // A deferred invoice and its delivery notes; their lines exist.
    const QString tipo = valori(xml, u"TipoDocumento"_s).value(0);
    const auto ddt = blocchi(xml, u"DatiDDT"_s);
    if ((tipo == u"TD24"_s) != !ddt.isEmpty()) errori << u"00466 "_s + tipo;
    QStringList numeri;
    for (const auto& b : righe) numeri << b.value(u"NumeroLinea"_s);
    for (const auto& d : ddt)
        for (const QString& n : d.values(u"RiferimentoNumeroLinea"_s))
            if (!numeri.contains(n)) errori << u"DDT riga "_s + n;
    return errori.join(u", "_s);
}

// The letters of a text as written in capitals, accents and all.
QString lettere(const QString& t)
{
    QString out;
    for (QChar c : t)
        if (c.isLetter()) out += c.toUpper();
    return out;
}

// One invoice of real content: its header, lines and customer, and what its
// file must hold (element -> its values in file order, joined by "|").
struct Caso {
    Testata testata;
    QList<Riga> righe;
    QString cliente;   // SQL run on the customer before writing
    QList<std::pair<QString, QString>> attesi;
};

// One invoice of the golden files: its header and lines, what is set on its
// customer (a copy of customer 2 of its own) and on its header beside the
// figures, and the file under tests/fixtures/exchange/fatturapa/ that holds
// its text. Numbers and customers are given by the place in the table, so
// the whole table stands in one database for one run over its range.
struct Campione {
    QString file;
    Testata testata;
    QList<Riga> righe;
    QVariantMap cliente;        // columns set on the case's customer
    QVariantMap intestazione;   // and on its header
};

// A line of `q` copies at `prezzo` less `sconto` %, its amount to the cent.
Riga rigaVenduta(const QString& codice, const QString& descrizione, int q, Currency prezzo, double sconto,
                 const QString& iva = u"22"_s)
{
    const Currency lordo = prezzo * q;
    const Currency totale = Currency::fromDouble(lordo.toDouble() * (100.0 - sconto) / 100.0).rounded(2);
    return {codice, descrizione, q, prezzo.format(u"###0.0000"), sconto, totale.format(u"###0.00"), iva};
}

// The header's slots of `righe` by their VAT codes (their VAT to the cent)
// and its total.
void slotDelleRighe(Testata& t, const QList<Riga>& righe)
{
    QMap<QString, Currency> imponibili;
    for (const Riga& r : righe)
        if (!r.prezzo.isEmpty() && r.tipo != u"S"_s && r.tipo != u"O"_s) imponibili[r.iva] += *Currency::parse(r.totrig);
    Currency totale;
    t.slot.clear();
    for (auto i = imponibili.cbegin(); i != imponibili.cend(); ++i) {
        const Currency iva = i.value().percent(valoreCodice(i.key()) < 50 ? valoreCodice(i.key()) : 0).rounded(2);
        t.slot.append({i.key(), i.value().format(u"###0.00"), iva.format(u"###0.00")});
        totale += i.value() + iva;
    }
    t.totale = totale.format(u"###0.00");
}

QList<Campione> campioni()
{
    QList<Campione> out;
    const QDate d12(2026, 3, 2), d15(2026, 3, 4);
    {
        // Sold 20,00 at 22; a free copy of 10,00 at 22 (its VAT 2,20 in the
        // totals); a goods discount; 80,00 exempt, which owe the stamp duty;
        // transport 10,00 + 2,20; the stamp duty 2,00 charged.
        Campione c{u"omaggi_spese_bollo.xml"_s};
        c.testata.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}, {u"50"_s, u"80,00"_s, u"0"_s}};
        c.testata.totiva = u"8,80"_s;
        c.testata.spese = u"10,00"_s;
        c.testata.ivaspe = u"22"_s;
        c.testata.imspes = u"2,20"_s;
        c.testata.bolli = u"2,00"_s;
        c.testata.ivabol = u"  "_s;
        c.testata.totale = u"120,80"_s;
        c.righe = {{u"9788804668237"_s, u"VENDUTO"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                   {u"9788806219352"_s, u"OMAGGIO"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"22"_s, u"O"_s},
                   {u"9788806219352"_s, u"SCONTO MERCE"_s, 1, u"10,00"_s, 0, u"0"_s, u"22"_s, u"S"_s},
                   {u"9788806219353"_s, u"ESENTE"_s, 1, u"80,00"_s, 0, u"80,00"_s, u"50"_s}};
        out << c;
    }
    {
        // Each 0 % code under its own nature, with its law reference, beside
        // two rates: 6,00 without VAT owe no stamp duty.
        Campione c{u"nature.xml"_s};
        c.righe = {{u"9788804668237"_s, u"ESENTE"_s, 1, u"1,00"_s, 0, u"1,00"_s, u"50"_s},
                   {u"9788804668238"_s, u"ASSOLTA DALL'EDITORE"_s, 1, u"2,00"_s, 0, u"2,00"_s, u"51"_s},
                   {u"9788804668239"_s, u"NON IMPONIBILE"_s, 1, u"3,00"_s, 0, u"3,00"_s, u"74"_s},
                   {u"9788804668240"_s, u"AL 4"_s, 2, u"7,50"_s, 0, u"15,00"_s, u"04"_s},
                   {u"9788804668241"_s, u"AL 10"_s, 1, u"9,90"_s, 0, u"9,90"_s, u"10"_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // 120,00 of VAT paid by the publisher owe the stamp duty, not charged.
        Campione c{u"bollo_non_addebitato.xml"_s};
        c.righe = {{u"9788804668237"_s, u"ASSOLTA DALL'EDITORE"_s, 4, u"30,00"_s, 0, u"120,00"_s, u"51"_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // A credit note of 100,00 exempt owes the stamp duty too.
        Campione c{u"nota_credito_esente.xml"_s};
        c.testata.tipodoc = u"NCREDCLI"_s;
        c.righe = {{u"9788804668237"_s, u"RESO ESENTE"_s, -4, u"25,00"_s, 0, u"-100,00"_s, u"50"_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // Returned 2 x 10,00 (credit 20,00), charged back 1 x 5,00 and 3 x
        // 4,00 less 25 %: credit 6,00 + VAT, written positive.
        Campione c{u"nota_credito.xml"_s};
        c.testata.tipodoc = u"NCREDCLI"_s;
        c.righe = {{u"9788804668237"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s},
                   {u"9788806219352"_s, u"ADDEBITO"_s, 1, u"5,00"_s, 0, u"5,00"_s},
                   {u"9788806219353"_s, u"ADDEBITO SCONTATO"_s, 3, u"4,00"_s, 25, u"9,00"_s},
                   {u" "_s, u"RESO PER DIFETTO DI STAMPA"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // A deferred invoice of two notes, 12 (lines 2 to 4) and 15 (line 6),
        // each opened by its reference row and holding a text row of its
        // own; a line added in the editor, of no note; the transport charge.
        Campione c{u"differita_ddt.xml"_s};
        c.testata.tipodoc = u"FATTDIFF"_s;
        c.righe = {{u" "_s, u"Rif. DDT N° 12  Del  02/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 12, d12},
                   {u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 12, d12},
                   {u" "_s, u"COPIA CON DEDICA DELL'AUTORE, DA CONSEGNARE A PARTE INSIEME ALLA LOCANDINA DELLA PRESENTAZIONE"_s,
                    0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 12, d12},
                   {u"9788806219352"_s, u"B"_s, 1, u"5,00"_s, 0, u"5,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 12, d12},
                   {u" "_s, u"Rif. DDT N° 15  Del  04/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 15, d15},
                   {u"9788806219353"_s, u"C"_s, 2, u"10,00"_s, 0, u"20,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 15, d15},
                   {u"9788806219354"_s, u"AGGIUNTO IN FATTURA"_s, 1, u"8,00"_s, 0, u"8,00"_s, u"22"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.testata.spese = u"5,00"_s;
        c.testata.ivaspe = u"22"_s;
        c.testata.imspes = u"1,10"_s;
        c.testata.totale = u"52,26"_s;   // 35,00 + 1,40 + 8,00 + 1,76 + 5,00 + 1,10
        out << c;
    }
    {
        // The invoice of one delivery note: TD24 with its note.
        Campione c{u"fattura_da_ddt.xml"_s};
        c.righe = {{u" "_s, u"Rif. DDT N° 7  Del  02/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 7, d12},
                   {u"9788804668237"_s, u"A"_s, 3, u"12,45"_s, 15, u"31,75"_s, u"22"_s, u""_s, u"AR"_s, u"PZ"_s, 7, d12}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // Text rows before any line, between lines and after the last, one
        // of 100 characters; a line of no price, counted but not written.
        Campione c{u"righe_di_testo.xml"_s};
        c.righe = {{u" "_s, u"SPEDIZIONE DI MARZO"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s},
                   {u"9788804668237"_s, u"PRIMO"_s, 1, u"10,00"_s, 0, u"10,00"_s},
                   {u" "_s, u"CONSEGNARE AL MAGAZZINO DI VIA ROMA 12, SCALA B, PIANO TERRA, CITOFONO ROSSI, ENTRO LE ORE 12 GRAZIE"_s,
                    0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s},
                   {u"9788806219352"_s, u"SENZA PREZZO"_s, 1, u"0"_s, 0, u"0"_s},
                   {u"9788806219353"_s, u"SECONDO"_s, 2, u"6,00"_s, 0, u"12,00"_s},
                   {u" "_s, u"FINE"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // 300 lines: one to three copies, prices to four decimals, discounts
        // of 0, 10, 25 and 33,333 %, three rates and an exempt code, a
        // return now and then.
        Campione c{u"trecento_righe.xml"_s};
        const QStringList iva{u"22"_s, u"04"_s, u"22"_s, u"10"_s, u"22"_s, u"50"_s, u"04"_s};
        const double sconti[] = {0, 10, 0, 25, 33.333};
        for (int i = 0; i < 300; ++i) {
            const int q = i % 23 == 11 ? -1 : 1 + i % 3;
            const Currency prezzo = Currency::fromUnits(50000 + (i * 3719) % 200000);
            c.righe << rigaVenduta(u"97888%1"_s.arg(i, 8, 10, QChar(u'0')), u"TITOLO DI PROVA NUMERO %1"_s.arg(i + 1), q,
                                   prezzo, sconti[i % 5], iva[i % iva.size()]);
        }
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // A customer in France with no code of its own: outside the exchange
        // system (XXXXXXX), its certified mail not written.
        Campione c{u"estero_francia.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"siglanazione"_s, u"FR"_s}, {u"codiceae"_s, QVariant()}, {u"piva"_s, u"FR12345678901"_s},
                     {u"pec"_s, u"client@pec.fr"_s}, {u"cap"_s, u"75001"_s}, {u"citta"_s, u"Paris"_s},
                     {u"provincia"_s, QVariant()}};
        out << c;
    }
    {
        // In Germany with a code of its own, by its VAT number less "DE".
        Campione c{u"estero_germania.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"siglanazione"_s, u"DE"_s}, {u"codiceae"_s, u"KRRH6B9"_s}, {u"piva"_s, u"DE123456789"_s},
                     {u"cap"_s, u"D-101"_s}, {u"citta"_s, u"Berlin"_s}, {u"provincia"_s, QVariant()}};
        out << c;
    }
    {
        // San Marino with no code: through its tax office.
        Campione c{u"san_marino.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"siglanazione"_s, u"SM"_s}, {u"codiceae"_s, QVariant()}, {u"piva"_s, u"SM12345"_s},
                     {u"cap"_s, u"47890"_s}, {u"citta"_s, u"San Marino"_s}, {u"provincia"_s, u"R"_s}};
        out << c;
    }
    {
        // Abroad by its switch and its nation, Austria, with no code.
        Campione c{u"estero_austria.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"siglanazione"_s, u"at"_s}, {u"disk"_s, u"S"_s}, {u"codiceae"_s, u""_s},
                     {u"piva"_s, u"ATU12345678"_s}, {u"cap"_s, u"1010"_s}, {u"citta"_s, u"Wien"_s}};
        out << c;
    }
    {
        // Beside "Vendita": the receipt, the name beyond its 80 characters,
        // a note of more than 200 broken at blanks; the order by its number.
        Campione c{u"causale.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 2, u"10,00"_s, 0, u"20,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"dsccliente"_s, u"LIBRERIA E CARTOLERIA DEL CENTRO STORICO SNC"_s},
                     {u"descli2"_s, u"DI ROSSI MARIO E FIGLI - REPARTO SCOLASTICO 2"_s}};
        c.intestazione = {{u"scontrino"_s, u"123"_s}, {u"datasco"_s, QDate(2026, 3, 4)}, {u"numord"_s, u"ORD-2026/77"_s},
                          {u"note"_s, u"PAGAMENTO ANTICIPATO RICEVUTO CON BONIFICO BANCARIO DEL 02/03/2026, CRO "
                                      "0123456789, SULLA BANCA POPOLARE DI SONDRIO, FILIALE DI MILANO CENTRO; NON PAGARE: "
                                      "LA FATTURA È GIÀ SALDATA E NULLA È DOVUTO. GRAZIE DELLA FIDUCIA ACCORDATA ALLA "
                                      "NOSTRA LIBRERIA."_s}};
        out << c;
    }
    {
        // An order number with a mark the element refuses: a line of the
        // reason only; a second name line that fits; a short note.
        Campione c{u"ordine_con_segni.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"dsccliente"_s, u"BIBLIOTECA CIVICA"_s}, {u"descli2"_s, u"SEZIONE RAGAZZI"_s}};
        c.intestazione = {{u"numord"_s, u"N° 12/2026"_s}, {u"note"_s, u"NON PAGARE"_s}, {u"scontrino"_s, u"0"_s}};
        out << c;
    }
    {
        // What the lines leave of each block: a line stored to four
        // decimals (-0,02 at 22), a header above its lines (+0,05 at 4).
        Campione c{u"arrotondamento.xml"_s};
        c.testata.slot = {{u"04"_s, u"10,05"_s, u"0,40"_s}, {u"22"_s, u"31,75"_s, u"6,99"_s}};
        c.testata.totale = u"49,19"_s;
        c.righe = {{u"9788806219352"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s},
                   {u"9788804668237"_s, u"B"_s, 3, u"12,45"_s, 15, u"31,7675"_s}};
        out << c;
    }
    {
        // Discounts as the exchange system checks them: of three decimals
        // (an amount a copy), a surcharge, a price of four decimals, a line
        // of no copies with an amount, a return, a goods discount, no code,
        // no unit.
        Campione c{u"sconti.xml"_s};
        c.righe = {{u"9788804668237"_s, u"TRE DECIMALI"_s, 7, u"99,99"_s, 33.333, u"466,62"_s},
                   {u"9788804668238"_s, u"MAGGIORATO"_s, 2, u"10,00"_s, 0, u"21,00"_s},
                   {u"9788804668239"_s, u"QUATTRO DECIMALI"_s, 3, u"2,3450"_s, 0, u"7,04"_s, u"04"_s},
                   {u"9788804668240"_s, u"SOLO IMPORTO"_s, 0, u"15,00"_s, 0, u"15,00"_s},
                   {u"9788804668241"_s, u"RESO"_s, -1, u"12,00"_s, 10, u"-10,80"_s},
                   {u"9788804668242"_s, u"SCONTO MERCE"_s, 1, u"9,00"_s, 0, u"0"_s, u"22"_s, u"S"_s},
                   {u"   "_s, u"SERVIZIO"_s, 1, u"5,00"_s, 0, u"5,00"_s, u"22"_s, u""_s, u"VE"_s, u""_s}};
        slotDelleRighe(c.testata, c.righe);
        out << c;
    }
    {
        // A private customer by its tax code, reached by its certified mail.
        Campione c{u"privato_pec.xml"_s};
        c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"dsccliente"_s, u"Rossi Mario"_s}, {u"piva"_s, QVariant()}, {u"codfis"_s, u"rssmra85t10a562s"_s},
                     {u"codiceae"_s, QVariant()}, {u"pec"_s, u"mario.rossi@pec.it"_s}};
        out << c;
    }
    {
        // Texts as the Latin fields take them: marks escaped, accents kept,
        // typographic marks and letters outside Latin-1 spelt out, a
        // description of 100 characters whole.
        Campione c{u"testi.xml"_s};
        QString lunga;
        while (lunga.size() < 100) lunga += u"Storia della letteratura italiana dalle origini al Novecento; "_s;
        c.righe = {{u"9788804668237"_s, u"L'Unità – “edizione” € Łódź… ciò <ed. 1958> & co."_s, 1, u"10,00"_s, 0, u"10,00"_s},
                   {u"9788804668238"_s, lunga.left(100), 1, u"20,00"_s, 0, u"20,00"_s},
                   {u" "_s, u"Nota: «prima» & <seconda> – fine"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s}};
        slotDelleRighe(c.testata, c.righe);
        c.cliente = {{u"dsccliente"_s, u"Müller & Söhne Bücher"_s}, {u"indirizzo"_s, u"Via dell'Orso 3 <int. 2>"_s},
                     {u"citta"_s, u"Forlì"_s}, {u"pec"_s, u"a&b@pec.it"_s}, {u"codiceae"_s, QVariant()}};
        out << c;
    }
    for (int i = 0; i < out.size(); ++i) {
        out[i].testata.numero = 101 + i;
        out[i].testata.cliente = 201 + i;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Caso)
Q_DECLARE_METATYPE(Campione)

class TestFatturaPA : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> cartella_;

    Database& db() { return inst_->db(); }
    ImpostazioniFatturaXml impostazioni() const
    {
        return {kTrasmittente, cartella_->path(), u"fatture@pec.libreria.it"_s};
    }

    void salva(const Testata& t, const QList<Riga>& righe)
    {
        QVariantMap h{{u"codutente"_s, 1}, {u"anno"_s, t.anno}, {u"numero"_s, t.numero}, {u"codtipdoc"_s, t.serie},
                      {u"tipodoc"_s, t.tipodoc}, {u"cliente"_s, t.cliente}, {u"datafa"_s, QDate(t.anno, 3, 5)},
                      {u"totale"_s, soldi(t.totale)}, {u"totiva"_s, soldi(t.totiva)}, {u"spese"_s, soldi(t.spese)},
                      {u"ivaspe"_s, t.ivaspe}, {u"imspes"_s, soldi(t.imspes)}, {u"bolli"_s, soldi(t.bolli)},
                      {u"ivabol"_s, t.ivabol}, {u"fl1ts"_s, u"F"_s}};
        for (int n = 0; n < t.slot.size(); ++n) {
            const QString s = QString::number(n + 1).rightJustified(2, u'0');
            h.insert(u"iva"_s + s, std::get<0>(t.slot[n]));
            h.insert(u"imp"_s + s, soldi(std::get<1>(t.slot[n])));
            h.insert(u"ims"_s + s, soldi(std::get<2>(t.slot[n])));
        }
        insertRow(db(), u"fatte"_s, h);
        int bns = 0;
        for (const Riga& r : righe) {
            insertRow(db(), u"fatmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, t.anno}, {u"bnumer"_s, t.numero}, {u"codtipdoc"_s, t.serie},
                       {u"bns"_s, ++bns}, {u"articoli"_s, r.codice}, {u"descrizione"_s, r.descrizione},
                       {u"quantita"_s, r.quantita}, {u"prezzo"_s, soldi(r.prezzo)}, {u"sconto"_s, r.sconto},
                       {u"totrig"_s, soldi(r.totrig)}, {u"iva"_s, r.iva}, {u"bflag1"_s, r.tipo},
                       {u"tipmov"_s, r.tipmov}, {u"unitam"_s, r.unitam},
                       {u"numbo"_s, r.numbo ? QVariant(r.numbo) : QVariant()},
                       {u"databo"_s, r.databo.isValid() ? QVariant(r.databo) : QVariant()}});
        }
    }

    // The file's text of a stored document, checked by the schema and by the
    // exchange system's arithmetic.
    QByteArray testo(const Testata& t)
    {
        const TestoFatturaXml x = componiFatturaXml(db(), {1, t.anno, t.numero, t.serie}, impostazioni());
        if (x.refusal) qWarning() << x.refusal->message;
        [&] { QVERIFY(x.ok()); }();
        const QString schema = validaFatturaXml(x.xml);
        [&] { QVERIFY2(schema.isEmpty(), qPrintable(schema)); }();
        const QString sdi = controlliSdi(x.xml);
        [&] { QVERIFY2(sdi.isEmpty(), qPrintable(sdi)); }();
        return x.xml;
    }

    QString gxml(const Testata& t)
    {
        return scalar(db(), u"SELECT gxml FROM fatte WHERE anno = :a AND numero = :n AND codtipdoc = :s"_s,
                      {{u"a"_s, t.anno}, {u"n"_s, t.numero}, {u"s"_s, t.serie}}).toString().trimmed();
    }

    // A sold title line of 10,00 at 22 and its header.
    Testata semplice(qint32 numero = 57, const QString& serie = u"FA"_s, qint16 anno = 2026)
    {
        Testata t;
        t.numero = numero;
        t.serie = serie;
        t.anno = anno;
        t.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
        t.totale = u"12,20"_s;
        salva(t, {{u"9788804668237"_s, u"I PROMESSI SPOSI"_s, 1, u"10,00"_s, 0, u"10,00"_s}});
        return t;
    }

    // Sets `valori` on the rows of `tabella` that `dove` selects (columns
    // and condition fixed by the test).
    void imposta(const QString& tabella, const QVariantMap& valori, const QString& dove, const QVariantMap& chiave)
    {
        if (valori.isEmpty()) return;
        QStringList campi;
        for (auto i = valori.cbegin(); i != valori.cend(); ++i) campi << u"%1 = :%1"_s.arg(i.key());
        QVariantMap tutti = valori;
        tutti.insert(chiave);
        run(db(), u"UPDATE %1 SET %2 WHERE %3"_s.arg(tabella, campi.join(u", "_s), dove), tutti);
    }
    // A golden case stored: its customer (customer 2 as changed by the
    // case), its header and lines, what it sets on its header.
    void salva(const Campione& c)
    {
        const Testata& t = c.testata;
        run(db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, provincia, piva, codiceae, stato) "
                  "SELECT :c, dsccliente, indirizzo, cap, citta, provincia, piva, codiceae, stato FROM clienti "
                  "WHERE codcliente = 2"_s,
            {{u"c"_s, t.cliente}});
        imposta(u"clienti"_s, c.cliente, u"codcliente = :chiave_c"_s, {{u"chiave_c"_s, t.cliente}});
        salva(t, c.righe);
        imposta(u"fatte"_s, c.intestazione, u"codutente = 1 AND anno = :chiave_a AND numero = :chiave_n AND codtipdoc = :chiave_s"_s,
                {{u"chiave_a"_s, t.anno}, {u"chiave_n"_s, t.numero}, {u"chiave_s"_s, t.serie}});
    }

private slots:
    void init()
    {
        // The shop and its customer filled once, on a template every test copies.
        const auto fill = [](Database& db) {
            App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
            run(db, u"UPDATE utenti SET piva = '1234567897', codfis = '01234567897', indirizzo = 'VIA ROMA 1', "
                    "cap = '00100', pr = 'RM' WHERE codutente = 1"_s);
            run(db, u"UPDATE utenti SET \"località\" = 'ROMA' WHERE codutente = 1"_s);
            run(db, u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, provincia, piva, codiceae, stato) "
                    "VALUES (2, 'Libreria d''Arte & Co.', 'Via Verdi 3', '20100', 'Milano', 'MI', '12345678903', 'ABC1234', 'A')"_s);
        };
        inst_ = std::make_unique<TestInstallation>(App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, fill));
        if (!inst_->ok()) QSKIP(qPrintable(inst_->skipReason()));
        cartella_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        cartella_.reset();
        inst_.reset();
    }

    void fileDiDueRighe()
    {
        Testata t;
        t.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}, {u"04"_s, u"12,00"_s, u"0,48"_s}};
        t.totale = u"36,88"_s;
        salva(t, {{u"9788804668237"_s, u"I PROMESSI SPOSI"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                  {u"9788806219352"_s, u"Il Gattopardo <ed. 1958>"_s, 1, u"12,00"_s, 0, u"12,00"_s, u"04"_s}});
        const QByteArray xml = testo(t);
        QVERIFY(xml.contains("\r\n<FatturaElettronicaHeader>\r\n"));
        QVERIFY(!xml.contains("\n\n"));
        QVERIFY(!xml.contains("\n "));   // no indentation
        const QString golden = fixturePath(u"exchange/fattura_due_righe.xml"_s);
        if (qEnvironmentVariableIntValue("QUILLMAR_UPDATE_GOLDENS")) {
            QFile f(golden);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
        }
        QFile f(golden);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(golden));
        QCOMPARE(xml, f.readAll());
        // The validation does refuse: an amount with a comma, a missing block.
        QVERIFY(!validaFatturaXml(QByteArray(xml).replace("<PrezzoTotale>20.00<", "<PrezzoTotale>20,00<")).isEmpty());
        const qsizetype da = xml.indexOf("<DatiRiepilogo>"), a = xml.lastIndexOf("</DatiRiepilogo>\r\n") + 18;
        QVERIFY(!validaFatturaXml(QByteArray(xml).remove(da, a - da)).isEmpty());
    }

    // The file of each kind of invoice is the one kept beside the test,
    // byte for byte, on each engine (QUILLMAR_UPDATE_GOLDENS=1 writes them),
    // and passes the schema and the content checks.
    void fileCampione_data()
    {
        QTest::addColumn<Campione>("campione");
        for (const Campione& c : campioni()) QTest::newRow(qPrintable(c.file)) << c;
    }
    void fileCampione()
    {
        QFETCH(Campione, campione);
        salva(campione);
        const QByteArray xml = testo(campione.testata);
        QCOMPARE(controllaFatturaXml(xml, campione.testata.tipodoc), QString());
        QUILLMAR_COMPARE_GOLDEN(QString::fromUtf8(xml), u"exchange/fatturapa/"_s + campione.file);
    }
    // The run over a range writes the same files as the documents alone:
    // every case of the table in one run, each file its golden; and every
    // golden of the folder is a case of the table.
    void campioniInUnIntervallo()
    {
        const QList<Campione> tutti = campioni();
        QStringList nomi;
        for (const Campione& c : tutti) {
            salva(c);
            nomi << c.file;
        }
        const EsitoFattureXml e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, tutti.first().testata.numero,
                                                    tutti.last().testata.numero, impostazioni(), kAdesso);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.percorsi.size(), tutti.size());
        for (qsizetype i = 0; i < tutti.size(); ++i) {
            QFile f(e.percorsi[i]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QUILLMAR_COMPARE_GOLDEN(QString::fromUtf8(f.readAll()), u"exchange/fatturapa/"_s + tutti[i].file);
        }
        nomi.sort();
        QCOMPARE(QDir(fixturePath(u"exchange/fatturapa"_s)).entryList({u"*.xml"_s}, QDir::Files, QDir::Name), nomi);
    }

    void intestazione()
    {
        Testata t = semplice(58);
        QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"ProgressivoInvio"_s), QStringList{u"0000000058"_s});
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"ABC1234"_s});
        // The company's ten-digit VAT number gets its leading zero.
        QCOMPARE(valori(xml, u"IdCodice"_s), (QStringList{kTrasmittente, u"01234567897"_s, u"12345678903"_s}));
        // In capitals, every letter and mark kept.
        QCOMPARE(valori(xml, u"Denominazione"_s)[1], u"LIBRERIA D'ARTE & CO."_s);
        QCOMPARE(valori(xml, u"Numero"_s), QStringList{u"FA58"_s});
        QCOMPARE(valori(xml, u"Data"_s), QStringList{u"2026-03-05"_s});
        QCOMPARE(valori(xml, u"PECDestinatario"_s), QStringList());
        QCOMPARE(valori(xml, u"Email"_s).size(), 2);

        // A five-character code, a code with the external-data switch, a
        // postal code of zeros, a foreign customer, a padded province.
        run(db(), u"UPDATE clienti SET codiceae = 'ab123', cap = '00000', provincia = 'M', pec = 'c@pec.it' WHERE codcliente = 2"_s);
        run(db(), u"UPDATE utenti SET pr = 'R' WHERE codutente = 1"_s);
        xml = testo(t);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"0000000"_s});
        QCOMPARE(valori(xml, u"CAP"_s), (QStringList{u"00100"_s, u"00100"_s}));
        QCOMPARE(valori(xml, u"Provincia"_s), QStringList());
        QCOMPARE(valori(xml, u"PECDestinatario"_s), QStringList{u"c@pec.it"_s});
        // A customer abroad is reached by the seven-character code its record
        // holds; without one, outside the exchange system.
        run(db(), u"UPDATE clienti SET codiceae = 'abc1234', disk = 'S', siglanazione = 'fr', cap = 'F7500', "
                  "piva = 'FR12345', codfis = '' WHERE codcliente = 2"_s);
        xml = testo(t);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"ABC1234"_s});
        run(db(), u"UPDATE clienti SET codiceae = NULL WHERE codcliente = 2"_s);
        xml = testo(t);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"XXXXXXX"_s});
        QCOMPARE(valori(xml, u"IdPaese"_s), (QStringList{u"IT"_s, u"IT"_s, u"FR"_s}));
        QCOMPARE(valori(xml, u"CAP"_s)[1], u"00000"_s);
        QCOMPARE(valori(xml, u"Nazione"_s), (QStringList{u"IT"_s, u"FR"_s}));

        // One-character series.
        Testata a = semplice(15, u"A"_s);
        QCOMPARE(valori(testo(a), u"Numero"_s), QStringList{u"A 15"_s});
    }

    void righe()
    {
        Testata t;
        t.slot = {{u"22"_s, u"11,75"_s, u"2,59"_s}, {u"74"_s, u"5,00"_s, u"0"_s}};
        t.totale = u"19,34"_s;
        salva(t, {{u"9788804668237"_s, u"SCONTATO"_s, 3, u"12,45"_s, 15, u"31,75"_s},
                  {u"9788806219352"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s},
                  {u"9788806219352"_s, u"NOTA DELLA RIGA"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s},
                  {u"9788806219352"_s, u"SENZA PREZZO"_s, 1, u"0"_s, 0, u"0"_s},
                  {u"   "_s, u"PRODOTTO"_s, 1, u"5,00"_s, 0, u"5,00"_s, u"74"_s, u""_s, u"VE"_s, u""_s}});
        const QByteArray xml = testo(t);
        const auto linee = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(linee.size(), 3);
        QCOMPARE(linee[0].value(u"Quantita"_s), u"3.000"_s);
        QCOMPARE(linee[0].value(u"PrezzoUnitario"_s), u"12.45"_s);
        QCOMPARE(linee[0].value(u"Percentuale"_s), u"15.00"_s);
        QCOMPARE(linee[0].value(u"PrezzoTotale"_s), u"31.75"_s);
        QCOMPARE(linee[1].value(u"Quantita"_s), u"2.000"_s);
        QCOMPARE(linee[1].value(u"PrezzoUnitario"_s), u"-10.00"_s);
        QCOMPARE(linee[1].value(u"PrezzoTotale"_s), u"-20.00"_s);
        QCOMPARE(linee[1].value(u"RiferimentoTesto"_s), u"NOTA DELLA RIGA"_s);
        QCOMPARE(linee[2].value(u"NumeroLinea"_s), u"5"_s);
        QCOMPARE(linee[2].value(u"AliquotaIVA"_s), u"0.00"_s);
        QCOMPARE(linee[2].value(u"Natura"_s), u"N3.1"_s);   // 74: not taxable, art. 8
        QVERIFY(!linee[2].contains(u"CodiceValore"_s));   // a blank code
        QVERIFY(!linee[2].contains(u"UnitaMisura"_s));    // no unit
        const auto riep = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(riep.size(), 2);
        QCOMPARE(riep[1].value(u"Natura"_s), u"N3.1"_s);
        QCOMPARE(riep[1].value(u"RiferimentoNormativo"_s), u"NON IMPONIBILE ART. 8 DPR 633/72"_s);
        // 31,75 - 31,7475: below a cent, no accessory charge.
        QVERIFY(!xml.contains("SpeseAccessorie"));
    }

    // Each line's total is its stored amount and each block's taxable amount
    // the header's: what the lines leave of a block (a line stored with four
    // decimals before, a header totalled apart from its lines) is that
    // block's rounding, with its sign, and no other block's; more than a
    // euro is no rounding and no file is made.
    void arrotondamento_data()
    {
        QTest::addColumn<QString>("totrig");
        QTest::addColumn<QString>("prezzoTotale");
        QTest::addColumn<QString>("arrotondamento");   // of the 22 % block; "-": refused
        QTest::newRow("lines to the cent") << u"31,75"_s << u"31.75"_s << QString();
        QTest::newRow("a line of four decimals") << u"31,7675"_s << u"31.77"_s << u"-0.02"_s;
        QTest::newRow("header above its lines") << u"31,70"_s << u"31.70"_s << u"0.05"_s;
        QTest::newRow("below by a euro") << u"30,75"_s << u"30.75"_s << u"1.00"_s;
        QTest::newRow("more than a euro") << u"30,70"_s << QString() << u"-"_s;
    }
    void arrotondamento()
    {
        QFETCH(QString, totrig);
        QFETCH(QString, prezzoTotale);
        QFETCH(QString, arrotondamento);
        Testata t;
        t.slot = {{u"04"_s, u"10,00"_s, u"0,40"_s}, {u"22"_s, u"31,75"_s, u"6,99"_s}};
        t.totale = u"49,14"_s;
        salva(t, {{u"9788806219352"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s},
                  {u"9788804668237"_s, u"B"_s, 3, u"12,45"_s, 15, totrig}});
        const TestoFatturaXml x = componiFatturaXml(db(), {1, t.anno, t.numero, t.serie}, impostazioni());
        if (arrotondamento == u"-") {
            QVERIFY(x.refusal);
            QVERIFY2(x.refusal->message.contains(u"non è la somma delle sue righe"_s), qPrintable(x.refusal->message));
            return;
        }
        QVERIFY2(x.ok(), qPrintable(x.refusal ? x.refusal->message : QString()));
        QCOMPARE(validaFatturaXml(x.xml), QString());
        QCOMPARE(controllaFatturaXml(x.xml, t.tipodoc), QString());
        QCOMPARE(controlliSdi(x.xml), QString());
        QCOMPARE(blocchi(x.xml, u"DettaglioLinee"_s)[1].value(u"PrezzoTotale"_s), prezzoTotale);
        const auto riep = blocchi(x.xml, u"DatiRiepilogo"_s);
        QVERIFY(!riep[0].contains(u"Arrotondamento"_s));
        QCOMPARE(riep[1].value(u"Arrotondamento"_s), arrotondamento);
        QCOMPARE(riep[1].value(u"ImponibileImporto"_s), u"31.75"_s);
        QVERIFY(!x.xml.contains("SpeseAccessorie"));
    }

    void notaDiCredito()
    {
        Testata t;
        t.tipodoc = u"NCREDCLI"_s;
        t.numero = 7;
        t.slot = {{u"22"_s, u"-20,00"_s, u"-4,40"_s}};
        t.totale = u"-24,40"_s;
        salva(t, {{u"9788804668237"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s}});
        const QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD04"_s});
        const auto l = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(l[0].value(u"Quantita"_s), u"2.000"_s);
        QCOMPARE(l[0].value(u"PrezzoUnitario"_s), u"10.00"_s);
        QCOMPARE(l[0].value(u"PrezzoTotale"_s), u"20.00"_s);
        const auto r = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(r[0].value(u"ImponibileImporto"_s), u"20.00"_s);
        QCOMPARE(r[0].value(u"Imposta"_s), u"4.40"_s);
        QCOMPARE(valori(xml, u"ImportoTotaleDocumento"_s), QStringList{u"24.40"_s});
    }

    void omaggiScontiMerceSpeseBolli()
    {
        Testata t;
        // Sold 20,00 at 22; a free copy of 10,00 at 22 (VAT 2,20 in the
        // totals); a goods discount; 80,00 exempt, which owe the stamp duty;
        // transport 10,00 + 2,20; stamp duty 2,00.
        t.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}, {u"50"_s, u"80,00"_s, u"0"_s}};
        t.totiva = u"8,80"_s;
        t.spese = u"10,00"_s;
        t.ivaspe = u"22"_s;
        t.imspes = u"2,20"_s;
        t.bolli = u"2,00"_s;
        t.ivabol = u"  "_s;
        t.totale = u"120,80"_s;   // 20 + 4,40 + 2,20 (free copy's VAT) + 80 + 10 + 2,20 + 2
        salva(t, {{u"9788804668237"_s, u"VENDUTO"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                  {u"9788806219352"_s, u"OMAGGIO"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"22"_s, u"O"_s},
                  {u"9788806219352"_s, u"SCONTO MERCE"_s, 1, u"10,00"_s, 0, u"0"_s, u"22"_s, u"S"_s},
                  {u"9788806219353"_s, u"ESENTE"_s, 1, u"80,00"_s, 0, u"80,00"_s, u"50"_s}});
        const QByteArray xml = testo(t);
        const auto l = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(l.size(), 6);
        QCOMPARE(l[1].value(u"PrezzoTotale"_s), u"10.00"_s);
        QCOMPARE(l[2].value(u"Percentuale"_s), u"100.00"_s);
        QCOMPARE(l[2].value(u"PrezzoTotale"_s), u"0.00"_s);
        QCOMPARE(l[4].value(u"Descrizione"_s), u"SPESE DI TRASPORTO"_s);
        QCOMPARE(l[4].value(u"AliquotaIVA"_s), u"22.00"_s);
        QCOMPARE(l[5].value(u"PrezzoTotale"_s), u"2.00"_s);
        QCOMPARE(l[5].value(u"Natura"_s), u"N1"_s);
        QCOMPARE(valori(xml, u"BolloVirtuale"_s), QStringList{u"SI"_s});
        QCOMPARE(valori(xml, u"ImportoBollo"_s), QStringList{u"2.00"_s});
        const auto r = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].value(u"ImponibileImporto"_s), u"40.00"_s);   // 20 + 10 transport + 10 free copy
        QCOMPARE(r[0].value(u"Imposta"_s), u"8.80"_s);              // = totiva
        QCOMPARE(r[1].value(u"Natura"_s), u"N4"_s);
        QCOMPARE(r[2].value(u"Natura"_s), u"N1"_s);
        QCOMPARE(r[2].value(u"ImponibileImporto"_s), u"2.00"_s);

        // Without the free copy, lines and summary add up to the total.
        Testata s = t;
        s.numero = 58;
        s.totale = u"118,60"_s;
        salva(s, {{u"9788804668237"_s, u"VENDUTO"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                  {u"9788806219353"_s, u"ESENTE"_s, 1, u"80,00"_s, 0, u"80,00"_s, u"50"_s}});
        double somma = 0;
        for (const auto& b : blocchi(testo(s), u"DatiRiepilogo"_s))
            somma += num(b.value(u"ImponibileImporto"_s)) + num(b.value(u"Imposta"_s));
        QCOMPARE(QString::number(somma, 'f', 2), u"118.60"_s);
    }

    // The stamp duty follows the amounts without VAT, not the customer: due
    // above 77,47 of exempt (N4), not subject (N2.2) or excluded amounts, in
    // a credit note too; never on VAT or exports (N3.1). Where due, DatiBollo
    // is written whether or not the customer is charged; a charge where it
    // is not due is refused.
    void bollo_data()
    {
        QTest::addColumn<QString>("tipodoc");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("bolli");   // charged to the customer
        QTest::addColumn<bool>("dovuto");
        QTest::addColumn<QString>("rifiuto");
        QTest::newRow("exempt 77,48, charged") << u"FATTIMM"_s << u"50"_s << u"77,48"_s << u"2,00"_s << true << QString();
        QTest::newRow("exempt 77,47") << u"FATTIMM"_s << u"50"_s << u"77,47"_s << QString() << false << QString();
        QTest::newRow("exempt 77,47, charged") << u"FATTIMM"_s << u"50"_s << u"77,47"_s << u"2,00"_s << false
                                               << u"non è dovuta"_s;
        QTest::newRow("VAT only, charged") << u"FATTIMM"_s << u"04"_s << u"100,00"_s << u"2,00"_s << false
                                           << u"non è dovuta"_s;
        QTest::newRow("export") << u"FATTIMM"_s << u"74"_s << u"100,00"_s << QString() << false << QString();
        QTest::newRow("art. 74, not charged") << u"FATTIMM"_s << u"51"_s << u"120,00"_s << QString() << true << QString();
        QTest::newRow("credit note, exempt") << u"NCREDCLI"_s << u"50"_s << u"-100,00"_s << QString() << true << QString();
    }
    void bollo()
    {
        QFETCH(QString, tipodoc);
        QFETCH(QString, codice);
        QFETCH(QString, importo);
        QFETCH(QString, bolli);
        QFETCH(bool, dovuto);
        QFETCH(QString, rifiuto);
        Testata t;
        t.tipodoc = tipodoc;
        const Currency imp = *Currency::parse(importo);
        const Currency iva = imp.percent(valoreCodice(codice) < 50 ? valoreCodice(codice) : 0);
        t.slot = {{codice, importo, iva.format(u"###0.00")}};
        t.bolli = bolli;
        t.totale = (imp + iva + (bolli.isEmpty() ? Currency() : *Currency::parse(bolli))).format(u"###0.00");
        const bool reso = imp < Currency();
        salva(t, {{u"9788804668237"_s, u"A"_s, reso ? -1 : 1, (reso ? -imp : imp).format(u"###0.00"), 0, importo, codice}});
        if (!rifiuto.isEmpty()) {
            const EsitoFatturaXml e = creaxml(db(), {1, t.anno, t.numero, t.serie}, impostazioni(), kAdesso);
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(rifiuto), qPrintable(e.refusal->message));
            QCOMPARE(gxml(t), QString());
            return;
        }
        const QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"BolloVirtuale"_s), dovuto ? QStringList{u"SI"_s} : QStringList());
        QCOMPARE(valori(xml, u"ImportoBollo"_s), dovuto ? QStringList{u"2.00"_s} : QStringList());
        QCOMPARE(valori(xml, u"Descrizione"_s).contains(u"IMPOSTA DI BOLLO"_s), !bolli.isEmpty());
    }

    // A foreign VAT number is written without its country's letters.
    void partitaIvaEstera_data()
    {
        QTest::addColumn<QString>("nazione");
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("idcodice");
        QTest::newRow("Germany") << u"DE"_s << u"DE123456789"_s << u"123456789"_s;
        QTest::newRow("Austria") << u"AT"_s << u"ATU12345678"_s << u"U12345678"_s;
        QTest::newRow("Greece") << u"GR"_s << u"EL123456789"_s << u"123456789"_s;
        QTest::newRow("without letters") << u"FR"_s << u"12345678901"_s << u"12345678901"_s;
        QTest::newRow("another country's letters") << u"ES"_s << u"FRX1234567"_s << u"FRX1234567"_s;
    }
    void partitaIvaEstera()
    {
        QFETCH(QString, nazione);
        QFETCH(QString, piva);
        QFETCH(QString, idcodice);
        const Testata t = semplice();
        run(db(), u"UPDATE clienti SET siglanazione = :n, piva = :p, codfis = NULL, codiceae = NULL, cap = '10115' "
                  "WHERE codcliente = 2"_s,
            {{u"n"_s, nazione}, {u"p"_s, piva}});
        const QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"IdPaese"_s).value(2), nazione);
        QCOMPARE(valori(xml, u"IdCodice"_s).value(2), idcodice);
    }

    // The e-invoice is the legal invoice: a description of 100 characters is
    // written whole, and a text row of 100 characters whole across notes of
    // at most 60.
    void testiInteri()
    {
        const QString descrizione = u"STORIA DELLA LETTERATURA ITALIANA DALLE ORIGINI AL NOVECENTO, VOLUME SECONDO: "
                                    "EDIZIONE RIVEDUTA 2026"_s;
        const QString nota = u"CONSEGNARE AL MAGAZZINO DI VIA ROMA 12, SCALA B, PIANO TERRA, CITOFONO ROSSI, "
                             "ENTRO LE ORE 12 GRAZIE"_s;
        QCOMPARE(descrizione.size(), 100);
        QCOMPARE(nota.size(), 100);
        Testata t;
        t.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
        t.totale = u"12,20"_s;
        salva(t, {{u"9788804668237"_s, descrizione, 1, u"10,00"_s, 0, u"10,00"_s},
                  {u" "_s, nota, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s}});
        const QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"Descrizione"_s), QStringList{descrizione});
        const QStringList note = valori(xml, u"RiferimentoTesto"_s);
        QCOMPARE(note.size(), 2);
        for (const QString& n : note) QVERIFY2(n.size() <= 60, qPrintable(n));
        QCOMPARE(note.join(u' '), nota);
        QCOMPARE(valori(xml, u"TipoDato"_s), (QStringList{u"Note"_s, u"Note"_s}));
    }

    void prezzoAQuattroDecimali()
    {
        Testata t;
        t.slot = {{u"04"_s, u"7,04"_s, u"0,28"_s}};
        t.totale = u"7,32"_s;
        salva(t, {{u"9788804668237"_s, u"A"_s, 3, u"2,3450"_s, 0, u"7,04"_s, u"04"_s}});
        const auto l = blocchi(testo(t), u"DettaglioLinee"_s);
        QCOMPARE(l[0].value(u"PrezzoUnitario"_s), u"2.345"_s);
        QCOMPARE(l[0].value(u"PrezzoTotale"_s), u"7.04"_s);
    }

    void testoUtf8()
    {
        const Testata t = semplice();
        // An address character the schema accepts is escaped; one it refuses
        // stops the file, naming element and value.
        run(db(), u"UPDATE clienti SET pec = 'a&b@pec.it', codiceae = NULL WHERE codcliente = 2"_s);
        const QByteArray xml = testo(t);
        QVERIFY(xml.contains("<PECDestinatario>a&amp;b@pec.it</PECDestinatario>\r\n"));
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        run(db(), u"UPDATE clienti SET pec = 'a<b@pec.it', codiceae = NULL WHERE codcliente = 2"_s);
        const TestoFatturaXml x = componiFatturaXml(db(), {1, t.anno, t.numero, t.serie}, impostazioni());
        QVERIFY(x.refusal);
        const QString& message = x.refusal->message;
        QVERIFY2(message.contains(u"PECDestinatario"_s) && message.contains(u"a<b@pec.it"_s), qPrintable(message));
        QVERIFY(message.contains(u"FA57/2026"_s));
    }

    void nomiDeiFile()
    {
        const Testata a = semplice(57, u"FA"_s, 2025);
        EsitoFatturaXml e = creaxml(db(), {1, 2025, 57, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(QFileInfo(e.percorso).fileName(), u"IT01234567897_LH057.xml"_s);
        QCOMPARE(gxml(a), u"S"_s);
        QCOMPARE(scalar(db(), u"SELECT fl1ts FROM fatte WHERE numero = 57"_s).toString(), u"F"_s);
        const QString primo = e.percorso;
        // Written again: a fresh name, the first file gone.
        e = creaxml(db(), {1, 2025, 57, u"FA"_s}, impostazioni(), kAdesso);
        QCOMPARE(QFileInfo(e.percorso).fileName(), u"IT01234567897_00001.xml"_s);
        QVERIFY(!QFile::exists(primo));
        QVERIFY(QFile::exists(e.percorso));
        // The same number in another series.
        semplice(57, u"FB"_s, 2025);
        e = creaxml(db(), {1, 2025, 57, u"FB"_s}, impostazioni(), kAdesso);
        QCOMPARE(e.progressivo, u"00002"_s);
        // Above 999.
        semplice(1234);
        e = creaxml(db(), {1, 2026, 1234, u"FA"_s}, impostazioni(), kAdesso);
        QCOMPARE(e.progressivo, u"00003"_s);
        // A credit note of 2023.
        Testata n;
        n.tipodoc = u"NCREDCLI"_s;
        n.numero = 7;
        n.anno = 2023;
        n.slot = {{u"22"_s, u"-10,00"_s, u"-2,20"_s}};
        n.totale = u"-12,20"_s;
        salva(n, {{u"9788804668237"_s, u"RESO"_s, -1, u"10,00"_s, 0, u"-10,00"_s}});
        e = creaxml(db(), {1, 2023, 7, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY(e.percorso.endsWith(u"_NF007.xml"_s));
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 5);
        QCOMPARE(QDir(cartella_->path()).entryList({u"*.xml"_s}).size(), 4);
        QCOMPARE(QDir(cartella_->path()).entryList({u"*.tmp"_s}).size(), 0);
    }


    // One invoice per kind of real content, written by the run itself (schema
    // and content checks included) and read back by the exchange system's
    // checks; the written figures are the hand counts in the comments.
    void fattureReali_data()
    {
        QTest::addColumn<Caso>("caso");
        const auto caso = [](QList<std::pair<QString, QString>> attesi) {
            Caso c;
            c.attesi = std::move(attesi);
            return c;
        };
        {
            Caso c = caso({{u"TipoDocumento"_s, u"TD01"_s}, {u"PrezzoTotale"_s, u"10.00"_s}, {u"CodiceDestinatario"_s, u"ABC1234"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"I PROMESSI SPOSI"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            QTest::newRow("one line") << c;
        }
        {
            Caso c = caso({{u"PrezzoTotale"_s, u"20.00|12.00"_s}, {u"AliquotaIVA"_s, u"22.00|4.00|22.00|4.00"_s}});
            c.testata.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}, {u"04"_s, u"12,00"_s, u"0,48"_s}};
            c.testata.totale = u"36,88"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                       {u"9788806219352"_s, u"B"_s, 1, u"12,00"_s, 0, u"12,00"_s, u"04"_s}};
            QTest::newRow("two lines, two rates") << c;
        }
        {
            // Returned 2 x 10,00 (credit 20,00), charged back 1 x 5,00:
            // credit 15,00 + VAT 3,30 = 18,30, written positive.
            Caso c = caso({{u"TipoDocumento"_s, u"TD04"_s}, {u"PrezzoUnitario"_s, u"10.00|-5.00"_s},
                           {u"PrezzoTotale"_s, u"20.00|-5.00"_s}, {u"ImponibileImporto"_s, u"15.00"_s},
                           {u"Imposta"_s, u"3.30"_s}, {u"ImportoTotaleDocumento"_s, u"18.30"_s}});
            c.testata.tipodoc = u"NCREDCLI"_s;
            c.testata.slot = {{u"22"_s, u"-15,00"_s, u"-3,30"_s}};
            c.testata.totale = u"-18,30"_s;
            c.righe = {{u"9788804668237"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s},
                       {u"9788806219352"_s, u"ADDEBITO"_s, 1, u"5,00"_s, 0, u"5,00"_s}};
            QTest::newRow("credit note with a charge") << c;
        }
        {
            // Two notes: 12 (lines 2 and 3) and 15 (line 5); each reference
            // row is a note of its delivery note's first line.
            Caso c = caso({{u"TipoDocumento"_s, u"TD24"_s}, {u"NumeroDDT"_s, u"12|15"_s},
                           {u"DataDDT"_s, u"2026-03-02|2026-03-04"_s}, {u"RiferimentoNumeroLinea"_s, u"2|3|5"_s},
                           {u"NumeroLinea"_s, u"2|3|5"_s},
                           {u"RiferimentoTesto"_s, u"RIF. DDT N° 12  DEL  02/03/2026|RIF. DDT N° 15  DEL  04/03/2026"_s}});
            c.testata.tipodoc = u"FATTDIFF"_s;
            c.testata.slot = {{u"04"_s, u"35,00"_s, u"1,40"_s}};
            c.testata.totale = u"36,40"_s;
            const QDate d12(2026, 3, 2), d15(2026, 3, 4);
            c.righe = {{u" "_s, u"Rif. DDT N° 12  Del  02/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 12, d12},
                       {u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 12, d12},
                       {u"9788806219352"_s, u"B"_s, 1, u"5,00"_s, 0, u"5,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 12, d12},
                       {u" "_s, u"Rif. DDT N° 15  Del  04/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 15, d15},
                       {u"9788806219353"_s, u"C"_s, 2, u"10,00"_s, 0, u"20,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 15, d15}};
            QTest::newRow("deferred, two notes") << c;
        }
        {
            Caso c = caso({{u"TipoDocumento"_s, u"TD24"_s}, {u"NumeroDDT"_s, u"7"_s}, {u"RiferimentoNumeroLinea"_s, u"2"_s},
                           {u"RiferimentoTesto"_s, u"RIF. DDT N° 7  DEL  02/03/2026"_s}});
            c.testata.tipodoc = u"FATTDIFF"_s;
            c.testata.slot = {{u"04"_s, u"10,00"_s, u"0,40"_s}};
            c.testata.totale = u"10,40"_s;
            const QDate d(2026, 3, 2);
            c.righe = {{u" "_s, u"Rif. DDT N° 7  Del  02/03/2026"_s, 0, u""_s, 0, u""_s, u"0"_s, u""_s, u"NO"_s, u"  "_s, 7, d},
                       {u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s, u""_s, u"AR"_s, u"PZ"_s, 7, d}};
            QTest::newRow("deferred, one note") << c;
        }
        {
            // 80,00 exempt + stamp duty 2,00 outside VAT.
            Caso c = caso({{u"ImportoBollo"_s, u"2.00"_s}, {u"Natura"_s, u"N4|N1|N4|N1"_s},
                           {u"ImponibileImporto"_s, u"80.00|2.00"_s}});
            c.testata.slot = {{u"50"_s, u"80,00"_s, u"0"_s}};
            c.testata.bolli = u"2,00"_s;
            c.testata.totale = u"82,00"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 8, u"10,00"_s, 0, u"80,00"_s, u"50"_s}};
            QTest::newRow("stamp duty") << c;
        }
        {
            // Each 0 % code under its own nature, with its law reference.
            Caso c = caso({{u"AliquotaIVA"_s, u"0.00|0.00|0.00|0.00|0.00|0.00"_s},
                           {u"Natura"_s, u"N4|N2.2|N3.1|N4|N2.2|N3.1"_s},
                           {u"RiferimentoNormativo"_s, u"ESENTE IVA ART. 10 DPR 633/72|IVA ASSOLTA DALL'EDITORE ART. 74 DPR "
                                                        "633/72|NON IMPONIBILE ART. 8 DPR 633/72"_s}});
            c.testata.slot = {{u"50"_s, u"1,00"_s, u"0"_s}, {u"51"_s, u"2,00"_s, u"0"_s}, {u"74"_s, u"3,00"_s, u"0"_s}};
            c.testata.totale = u"6,00"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"1,00"_s, 0, u"1,00"_s, u"50"_s},
                       {u"9788804668238"_s, u"B"_s, 1, u"2,00"_s, 0, u"2,00"_s, u"51"_s},
                       {u"9788804668239"_s, u"C"_s, 1, u"3,00"_s, 0, u"3,00"_s, u"74"_s}};
            QTest::newRow("0 % lines") << c;
        }
        {
            Caso c = caso({{u"CodiceDestinatario"_s, u"XXXXXXX"_s}, {u"PECDestinatario"_s, QString()}, {u"IdPaese"_s, u"IT|IT|FR"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET siglanazione = 'FR', codiceae = NULL, disk = NULL, piva = 'FR12345', "
                        "pec = 'client@pec.fr', cap = '75001'"_s;
            QTest::newRow("foreign, no flag") << c;
        }
        {
            // A description stored with control characters: the file holds
            // none XML 1.0 forbids, and loses no letter.
            Caso c = caso({{u"Descrizione"_s, u"IL NOME  DELLA ROSA"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"Il\rnome\x01\x0b" "della\trosa\x1f"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            QTest::newRow("control characters in a description") << c;
        }
        // San Marino: no code, or the XXXXXXX that records abroad held for
        // every customer, reaches its tax office; a code of its own itself.
        for (const auto& [nome, codice, atteso] :
             {std::tuple{"San Marino, XXXXXXX", u"'XXXXXXX'"_s, u"2R4GTO8"_s},
              std::tuple{"San Marino, xxxxxxx typed", u"'xxxxxxx'"_s, u"2R4GTO8"_s},
              std::tuple{"San Marino, none", u"NULL"_s, u"2R4GTO8"_s},
              std::tuple{"San Marino, its own", u"'SMC0DE1'"_s, u"SMC0DE1"_s}}) {
            Caso c = caso({{u"CodiceDestinatario"_s, atteso}, {u"IdPaese"_s, u"IT|IT|SM"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET siglanazione = 'SM', codiceae = "_s + codice
                        + u", disk = 'S', piva = 'SM12345', pec = NULL, cap = '47890'"_s;
            QTest::newRow(nome) << c;
        }
        {
            Caso c = caso({{u"CodiceDestinatario"_s, u"ABC1234"_s}, {u"Nazione"_s, u"IT|IT"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET disk = 'S'"_s;
            QTest::newRow("Italian with the flag") << c;
        }
        {
            Caso c = caso({{u"CodiceDestinatario"_s, u"ABC1234"_s}, {u"PECDestinatario"_s, QString()}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET pec = 'libreria@pec.it'"_s;
            QTest::newRow("PEC and code") << c;
        }
        {
            Caso c = caso({{u"CodiceDestinatario"_s, u"0000000"_s}, {u"PECDestinatario"_s, u"libreria@pec.it"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET pec = 'libreria@pec.it', codiceae = NULL"_s;
            QTest::newRow("PEC alone") << c;
        }
        {
            // 7 x 99,99 less 33,333 %, stored 466,62: a percentage of three
            // decimals cannot be written, so the discount goes as the amount a
            // copy that gives the stored total, (699,93 - 466,62) / 7 = 33,33.
            Caso c = caso({{u"PrezzoTotale"_s, u"466.62"_s}, {u"Importo"_s, u"33.33"_s}, {u"Percentuale"_s, QString()}});
            c.testata.slot = {{u"22"_s, u"466,62"_s, u"102,66"_s}};
            c.testata.totale = u"569,28"_s;
            c.righe = {{u"9788804668237"_s, u"A"_s, 7, u"99,99"_s, 33.333, u"466,62"_s}};
            QTest::newRow("discount of three decimals") << c;
        }
        {
            Caso c = caso({{u"Denominazione"_s, u"LIBRERIA DI PROVA|MÜLLER BÜCHER"_s}, {u"Comune"_s, u"ROMA|FORLÌ"_s},
                           {u"Descrizione"_s, u"L'UNITÀ - \"EDIZIONE\" EUR LÓDZ... CIÒ"_s}});
            c.testata.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            c.testata.totale = u"12,20"_s;
            c.righe = {{u"9788804668237"_s, u"L'Unità – “edizione” € Łódź… ciò"_s, 1, u"10,00"_s, 0, u"10,00"_s}};
            c.cliente = u"UPDATE clienti SET dsccliente = 'Müller Bücher', citta = 'Forlì'"_s;
            QTest::newRow("accented letters") << c;
        }
    }
    void fattureReali()
    {
        QFETCH(Caso, caso);
        salva(caso.testata, caso.righe);
        if (!caso.cliente.isEmpty()) run(db(), caso.cliente + u" WHERE codcliente = 2"_s);
        const Testata& t = caso.testata;
        const EsitoFatturaXml e = creaxml(db(), {1, t.anno, t.numero, t.serie}, impostazioni(), kAdesso);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QFile f(e.percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        const QString schema = validaFatturaXml(xml);
        QVERIFY2(schema.isEmpty(), qPrintable(schema));
        const QString sdi = controlliSdi(xml);
        QVERIFY2(sdi.isEmpty(), qPrintable(sdi));
        for (const auto& [elemento, atteso] : caso.attesi)
            QCOMPARE(valori(xml, elemento).join(u'|'), atteso);
        // No letter of a description or of the customer's texts is lost.
        QStringList scritte = valori(xml, u"Descrizione"_s) + valori(xml, u"RiferimentoTesto"_s);
        QStringList fonti;
        for (const Riga& r : caso.righe) fonti << r.descrizione;
        for (const QString& fonte : fonti) {
            bool trovata = false;
            for (const QString& s : scritte)
                trovata = trovata || lettere(s).remove(u"EUR"_s) == lettere(fonte).replace(u"Ł"_s, u"L"_s).replace(u"Ź"_s, u"Z"_s);
            QVERIFY2(trovata, qPrintable(fonte));
        }
        QCOMPARE(gxml(t), u"S"_s);
    }

    // The content checks of the writer refuse what the exchange system
    // would, each with its reason.
    void controlliDelContenuto_data()
    {
        QTest::addColumn<QString>("tipodoc");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sound") << u"FATTIMM"_s << QString() << QString() << QString();
        QTest::newRow("PEC with a code") << u"FATTIMM"_s << u"</ContattiTrasmittente>"_s
                                         << u"</ContattiTrasmittente>\r\n<PECDestinatario>a@pec.it</PECDestinatario>"_s
                                         << u"PEC del destinatario"_s;
        QTest::newRow("XXXXXXX in Italy") << u"FATTIMM"_s << u">ABC1234<"_s << u">XXXXXXX<"_s << u"XXXXXXX"_s;
        // A customer abroad: XXXXXXX or a code of its own, never the tax drawer.
        const QString italia = u"<Nazione>IT</Nazione>\r\n</Sede>\r\n</CessionarioCommittente>"_s;
        const auto estero = [&](const QString& n) { return QString(italia).replace(u"IT"_s, n); };
        QTest::newRow("the tax drawer abroad") << u"FATTIMM"_s << u">ABC1234<|"_s + italia << u">0000000<|"_s + estero(u"DE"_s)
                                               << u"codice destinatario 0000000"_s;
        QTest::newRow("a code of its own abroad") << u"FATTIMM"_s << italia << estero(u"DE"_s) << QString();
        QTest::newRow("San Marino's office") << u"FATTIMM"_s << u">ABC1234<|"_s + italia << u">2R4GTO8<|"_s + estero(u"SM"_s)
                                             << QString();
        QTest::newRow("XXXXXXX in San Marino") << u"FATTIMM"_s << u">ABC1234<|"_s + italia
                                               << u">XXXXXXX<|"_s + estero(u"SM"_s) << u"codice destinatario XXXXXXX"_s;
        QTest::newRow("line total") << u"FATTIMM"_s << u"<PrezzoTotale>10.00<"_s << u"<PrezzoTotale>10.05<"_s << u"riga 1"_s;
        QTest::newRow("summary taxable") << u"FATTIMM"_s << u"<ImponibileImporto>10.00<"_s << u"<ImponibileImporto>12.00<"_s
                                         << u"somma delle righe"_s;
        QTest::newRow("summary tax") << u"FATTIMM"_s << u"<Imposta>2.20<"_s << u"<Imposta>4.40<"_s << u"l'imposta 4.40"_s;
        QTest::newRow("rate missing") << u"FATTIMM"_s
                                      << u"<AliquotaIVA>22.00</AliquotaIVA>\r\n<ImponibileImporto>10.00</ImponibileImporto>\r\n<Imposta>2.20<"_s
                                      << u"<AliquotaIVA>10.00</AliquotaIVA>\r\n<ImponibileImporto>10.00</ImponibileImporto>\r\n<Imposta>1.00<"_s
                                      << u"aliquota 22.00 delle righe assente"_s;
        QTest::newRow("nature with a rate") << u"FATTIMM"_s << u"<AliquotaIVA>22.00</AliquotaIVA>\r\n</DettaglioLinee>"_s
                                            << u"<AliquotaIVA>22.00</AliquotaIVA>\r\n<Natura>N4</Natura>\r\n</DettaglioLinee>"_s
                                            << u"natura N4"_s;
        QTest::newRow("zero rate without nature") << u"FATTIMM"_s << u"</PrezzoTotale>\r\n<AliquotaIVA>22.00<"_s
                                                  << u"</PrezzoTotale>\r\n<AliquotaIVA>0.00<"_s
                                                  << u"riga 1: aliquota zero senza natura"_s;
        // A discount or a surcharge by amount, or by percentage, on the unit price.
        const auto prezzo = [](const QString& unitario, const QString& tipo, const QString& campo, const QString& valore) {
            return u"<PrezzoUnitario>%1</PrezzoUnitario>\r\n<ScontoMaggiorazione>\r\n<Tipo>%2</Tipo>\r\n<%3>%4</%3>\r\n"
                   "</ScontoMaggiorazione>\r\n"_s.arg(unitario, tipo, campo, valore);
        };
        const QString unitario = u"<PrezzoUnitario>10.00</PrezzoUnitario>\r\n"_s;
        QTest::newRow("discount by amount") << u"FATTIMM"_s << unitario << prezzo(u"12.00"_s, u"SC"_s, u"Importo"_s, u"2.00"_s)
                                            << QString();
        QTest::newRow("surcharge by amount") << u"FATTIMM"_s << unitario << prezzo(u"8.00"_s, u"MG"_s, u"Importo"_s, u"2.00"_s)
                                             << QString();
        QTest::newRow("discount by percentage") << u"FATTIMM"_s << unitario
                                                << prezzo(u"12.50"_s, u"SC"_s, u"Percentuale"_s, u"20.00"_s) << QString();
        QTest::newRow("discount that misses") << u"FATTIMM"_s << unitario << prezzo(u"12.00"_s, u"SC"_s, u"Importo"_s, u"1.00"_s)
                                              << u"riga 1: quantità, prezzo e sconto danno 11.00"_s;
        // Delivery notes: only in a deferred invoice, naming lines of the file.
        const QString ddt = u"</DatiGeneraliDocumento>\r\n<DatiDDT>\r\n<NumeroDDT>12</NumeroDDT>\r\n<DataDDT>2026-03-02</DataDDT>"
                            "\r\n<RiferimentoNumeroLinea>1</RiferimentoNumeroLinea>\r\n<RiferimentoNumeroLinea>9"
                            "</RiferimentoNumeroLinea>\r\n</DatiDDT>"_s;
        QTest::newRow("a note naming a line not in the file") << u"FATTDIFF"_s << u">TD01<|</DatiGeneraliDocumento>"_s
                                                              << u">TD24<|"_s + ddt << u"DDT 12: la riga 9 non esiste"_s;
        QTest::newRow("notes in an immediate invoice") << u"FATTIMM"_s << u"</DatiGeneraliDocumento>"_s << ddt
                                                       << u"dati dei DDT (DatiDDT) in un documento TD01"_s;
        QTest::newRow("credit note as TD01") << u"NCREDCLI"_s << QString() << QString() << u"TD04"_s;
        QTest::newRow("deferred without notes") << u"FATTDIFF"_s << u">TD01<"_s << u">TD24<"_s << u"DatiDDT"_s;
    }
    void controlliDelContenuto()
    {
        QFETCH(QString, tipodoc);
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QString, motivo);
        QByteArray xml = testo(semplice());
        // Each of the texts "|" parts replaced by its own.
        const QStringList daParti = da.split(u'|', Qt::SkipEmptyParts), aParti = a.split(u'|', Qt::SkipEmptyParts);
        QCOMPARE(daParti.size(), aParti.size());
        for (qsizetype i = 0; i < daParti.size(); ++i) {
            QVERIFY(xml.contains(daParti[i].toUtf8()));
            xml.replace(daParti[i].toUtf8(), aParti[i].toUtf8());
        }
        QVERIFY(validaFatturaXml(xml).isEmpty());   // the schema alone lets it through
        const QString e = controllaFatturaXml(xml, tipodoc);
        if (motivo.isEmpty()) QCOMPARE(e, QString());
        else QVERIFY2(e.contains(motivo), qPrintable(e));
    }

    // Without its schema the run checks nothing, writes nothing and says
    // which files are missing and where it looked.
    void schemaMancante()
    {
        const Testata t = semplice();
        QTemporaryDir vuota;
        const QByteArray prima = qgetenv("QUILLMAR_SCHEMI_FATTURAPA");
        qputenv("QUILLMAR_SCHEMI_FATTURAPA", vuota.path().toUtf8());
        const EsitoFatturaXml e = creaxml(db(), {1, t.anno, t.numero, t.serie}, impostazioni(), kAdesso);
        if (prima.isEmpty()) qunsetenv("QUILLMAR_SCHEMI_FATTURAPA");
        else qputenv("QUILLMAR_SCHEMI_FATTURAPA", prima);
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(u"Mancano i file dello schema FatturaPA"_s)
                     && e.refusal->message.contains(QDir::cleanPath(vuota.path())) && !e.refusal->message.contains(u"rispetta"_s),
                 qPrintable(e.refusal->message));
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(gxml(t), QString());
        // With the schema back, the same run goes through.
        QVERIFY(creaxml(db(), {1, t.anno, t.numero, t.serie}, impostazioni(), kAdesso).ok());
    }


    // The invoice's text conversion never loses a letter; the export files'
    // filter keeps its own rule.
    void testoFattura_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("grave accent") << u"Forlì"_s << u"FORLÌ"_s;
        QTest::newRow("umlaut") << u"Müller"_s << u"MÜLLER"_s;
        QTest::newRow("apostrophe") << u"L'Unità"_s << u"L'UNITÀ"_s;
        QTest::newRow("typographic marks") << u"“Sì” – l’ed. … 5 €"_s << u"\"SÌ\" - L'ED. ... 5 EUR"_s;
        QTest::newRow("outside Latin-1") << u"Łódź Œuvre Dvořák"_s << u"LÓDZ OEUVRE DVORÁK"_s;
        QTest::newRow("sharp s and y") << u"Straße ÿ"_s << u"STRAßE ÿ"_s;
        QTest::newRow("tab") << u"A\tB"_s << u"A B"_s;
        QTest::newRow("Greek kept to be refused") << u"αβ"_s << u"αβ"_s;
    }
    void testoFattura()
    {
        QFETCH(QString, testo);
        QFETCH(QString, scritto);
        QCOMPARE(testo_fattura(testo), scritto);
        QString vecchio = u"Forlì"_s;
        QCOMPARE(filtra_testo(vecchio), u"FORL"_s);   // other callers: as before
    }

    void progressivi_data()
    {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("successivo");
        QTest::newRow("first") << QString() << u"00001"_s;
        QTest::newRow("digit to letter") << u"00009"_s << u"0000A"_s;
        QTest::newRow("carry") << u"0000Z"_s << u"00010"_s;
        QTest::newRow("last of a digit") << u"0ZZZZ"_s << u"10000"_s;
    }
    void progressivi()
    {
        QFETCH(QString, ultimo);
        QFETCH(QString, successivo);
        QCOMPARE(progressivoSuccessivo(ultimo), successivo);
        QCOMPARE(progressivoDocumento(u"NCREDCLI     "_s, 2023, 7), u"NF007"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2020, 1), u"LB001"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2043, 12), u"LZ012"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2019, 12), u"LC012"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2025, 1000), QString());
    }

    void rifiuti_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("trasmittente");
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no document") << QString() << 99 << kTrasmittente << QString() << kFatturaInesistente;
        QTest::newRow("no company") << u"DELETE FROM utenti"_s << 57 << kTrasmittente << QString()
                                    << u"ATTENZIONE!!! Errore grave: impossibile trovare i dati della società ..."_s;
        QTest::newRow("transmitter") << QString() << 57 << u"123"_s << QString() << u"11 cifre"_s;
        QTest::newRow("no folder") << QString() << 57 << kTrasmittente << u"-"_s << u"non impostata"_s;
        QTest::newRow("missing folder") << QString() << 57 << kTrasmittente << u"/nonesiste/qui"_s << u"/nonesiste/qui"_s;
        QTest::newRow("bad VAT number") << u"UPDATE clienti SET piva = '12345678901'"_s << 57 << kTrasmittente << QString()
                                        << u"ATTENZIONE.... Cliente senza partita Iva o partita Iva errata"_s;
        QTest::newRow("numeric tax code") << u"UPDATE clienti SET codfis = '11111111111'"_s << 57 << kTrasmittente
                                          << QString() << u"ATTENZIONE.... Codice Fiscale errato"_s;
        QTest::newRow("tax code") << u"UPDATE clienti SET codfis = 'RSSMRA85T10A562X', piva = NULL"_s << 57 << kTrasmittente
                                  << QString() << u"ATTENZIONE....Codice Fiscale errato"_s;
        QTest::newRow("neither") << u"UPDATE clienti SET codfis = NULL, piva = '  '"_s << 57 << kTrasmittente << QString()
                                 << u"ATTENZIONE.... Cliente senza partita Iva o partita Iva errata"_s;
        QTest::newRow("no customer") << u"DELETE FROM clienti"_s << 57 << kTrasmittente << QString() << u"Cliente 2"_s;
        QTest::newRow("VAT code 0") << u"UPDATE fatmo SET iva = '00'"_s << 57 << kTrasmittente << QString() << u"AliquotaIVA"_s;
        QTest::newRow("VAT code Null") << u"UPDATE fatmo SET iva = NULL"_s << 57 << kTrasmittente << QString() << u"AliquotaIVA"_s;
        QTest::newRow("no priced line") << u"UPDATE fatmo SET prezzo = 0"_s << 57 << kTrasmittente << QString()
                                        << u"senza righe con prezzo"_s;
        QTest::newRow("bad postal code") << u"UPDATE clienti SET cap = '201'"_s << 57 << kTrasmittente << QString()
                                         << u"CAP: \"201\""_s;
        QTest::newRow("public administration") << u"UPDATE clienti SET codiceae = 'UFE3QZ'"_s << 57 << kTrasmittente << QString()
                                               << kPubblicaAmministrazione.arg(u"Libreria d'Arte & Co."_s, u"UFE3QZ"_s);
        // A header whose summary disagrees with its lines (50,00 + 11,00
        // against a line of 10,00): no rounding, no file.
        QTest::newRow("summary against lines") << u"UPDATE fatte SET imp01 = 500000, ims01 = 110000"_s << 57 << kTrasmittente
                                               << QString() << u"l'imponibile 50.00 dell'aliquota 22 non è la somma delle sue righe (10.00)"_s;
        QTest::newRow("letter outside Latin") << u"UPDATE fatmo SET descrizione = 'ΑΛΦΑ'"_s << 57 << kTrasmittente << QString()
                                              << u"Descrizione"_s;
    }
    void rifiuti()
    {
        QFETCH(QString, sql);
        QFETCH(int, numero);
        QFETCH(QString, trasmittente);
        QFETCH(QString, cartella);
        QFETCH(QString, messaggio);
        const Testata t = semplice();
        if (!sql.isEmpty()) run(db(), sql);
        ImpostazioniFatturaXml imp = impostazioni();
        imp.trasmittente = trasmittente;
        if (cartella == u"-"_s) imp.cartella.clear();
        else if (!cartella.isEmpty()) imp.cartella = cartella;
        QStringList stato;
        const EsitoFatturaXml e = creaxml(db(), {1, 2026, numero, u"FA"_s}, imp, kAdesso,
                                          [&](const QString& s) { stato << s; });
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(messaggio), qPrintable(e.refusal->message));
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 0);
        if (QTest::currentDataTag() != QByteArray("no company") && QTest::currentDataTag() != QByteArray("no document"))
            QCOMPARE(gxml(t), QString());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
        QCOMPARE(stato.last(), u"ELABORAZIONE TERMINATA "_s);
        QCOMPARE(e.senzaSocieta, QTest::currentDataTag() == QByteArray("no company"));
    }

    // Another workstation changes invoice 57's line while the run makes its
    // file (after it is composed, before it is marked): the run writes no
    // file and marks nothing, telling the clerk to repeat; repeated, the file
    // takes the line as changed. Alone, or within a range.
    void changedWhileItsFileIsMade_data()
    {
        QTest::addColumn<bool>("intervallo");
        QTest::newRow("one invoice") << false;
        QTest::newRow("a range") << true;
    }
    void changedWhileItsFileIsMade()
    {
        QFETCH(bool, intervallo);
        const Testata t = semplice(57);
        semplice(58);
        std::unique_ptr<Database> altra = inst_->openAnother();
        // The change comes once the last document of the run is composed.
        const QString ultimo = intervallo ? u"58"_s : u"57"_s;
        bool cambiata = false;
        const auto stato = [&](const QString& s) {
            if (cambiata || !s.startsWith(u"Elaboro fattura nr :"_s + ultimo + u' ')) return;
            cambiata = true;
            run(*altra, u"UPDATE fatmo SET descrizione = 'I PROMESSI SPOSI ILLUSTRATO' WHERE bnumer = 57"_s);
        };
        const auto esegui = [&]() -> std::optional<Refusal> {
            if (intervallo)
                return creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 57, 58, impostazioni(), kAdesso, stato).refusal;
            return creaxml(db(), {1, 2026, 57, u"FA"_s}, impostazioni(), kAdesso, stato).refusal;
        };
        const std::optional<Refusal> r = esegui();
        QVERIFY(cambiata);
        QVERIFY(r);
        QCOMPARE(r->message, kModificatoAltrove);
        QCOMPARE(gxml(t), QString());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 0);
        // Repeated: the file says what the invoice holds now.
        QVERIFY(!esegui());
        QCOMPARE(gxml(t), u"S"_s);
        const QString nome = scalar(db(), u"SELECT nomefile FROM fatturexml WHERE numero = 57"_s).toString();
        QFile f(nome);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("I PROMESSI SPOSI ILLUSTRATO"));
    }

    // A range of five invoices, 57 to 61, in one run: five files under the
    // documents' own progressives (LI057 .. LI061), each valid for the schema
    // and the content checks, five rows of the register, five marks; nothing
    // left aside. Written again: five fresh progressives 00001 .. 00005, the
    // first files gone.
    void intervallo()
    {
        QList<Testata> fatture;
        for (int n = 57; n <= 61; ++n) fatture << semplice(n);
        QStringList stato;
        EsitoFattureXml e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 50, 70, impostazioni(), kAdesso,
                                              [&](const QString& s) { stato << s; });
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QStringList nomi;
        for (const QString& p : e.percorsi) nomi << QFileInfo(p).fileName();
        QCOMPARE(nomi, (QStringList{u"IT01234567897_LI057.xml"_s, u"IT01234567897_LI058.xml"_s, u"IT01234567897_LI059.xml"_s,
                                    u"IT01234567897_LI060.xml"_s, u"IT01234567897_LI061.xml"_s}));
        for (const QString& p : e.percorsi) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray xml = f.readAll();
            QCOMPARE(validaFatturaXml(xml), QString());
            QCOMPARE(controlliSdi(xml), QString());
        }
        for (const Testata& t : fatture) QCOMPARE(gxml(t), u"S"_s);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 5);
        QVERIFY(stato.contains(u"Elaboro fattura nr :59 Libreria d'Arte & Co."_s));
        QCOMPARE(stato.last(), u"ELABORAZIONE TERMINATA "_s);
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 5);

        e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 57, 61, impostazioni(), kAdesso);
        QVERIFY(e.ok());
        nomi.clear();
        for (const QString& p : e.percorsi) nomi << QFileInfo(p).fileName();
        QCOMPARE(nomi, (QStringList{u"IT01234567897_00001.xml"_s, u"IT01234567897_00002.xml"_s, u"IT01234567897_00003.xml"_s,
                                    u"IT01234567897_00004.xml"_s, u"IT01234567897_00005.xml"_s}));
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 5);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 10);
        // No document in the range.
        e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 100, 200, impostazioni(), kAdesso);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kFatturaInesistente);
    }

    // A range longer than the run reads at a time, with a gap in its
    // numbers: each file is the one its document makes alone (its own
    // number, its own line), none missing, none twice.
    void intervalloLungo()
    {
        QList<qint32> numeri;
        for (qint32 n = 1; n <= 450; ++n) {
            if (n >= 195 && n <= 205) continue;
            Testata t;
            t.numero = n;
            t.serie = u"FA"_s;
            t.anno = 2026;
            t.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
            t.totale = u"12,20"_s;
            salva(t, {{u"9788804668237"_s, u"TITOLO %1"_s.arg(n), 1, u"10,00"_s, 0, u"10,00"_s}});
            numeri << n;
        }
        QMap<QString, QByteArray> attesi;
        for (qint32 n : std::as_const(numeri)) {
            const TestoFatturaXml t = componiFatturaXml(db(), {1, 2026, n, u"FA"_s}, impostazioni());
            QVERIFY(!t.refusal);
            attesi.insert(u"IT01234567897_%1.xml"_s.arg(progressivoDocumento(u"FATTIMM"_s, 2026, n)), t.xml);
        }
        const EsitoFattureXml e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 1, 460, impostazioni(), kAdesso);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.percorsi.size(), numeri.size());
        for (const QString& p : e.percorsi) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString nome = QFileInfo(p).fileName();
            QVERIFY2(attesi.contains(nome), qPrintable(nome));
            QCOMPARE(f.readAll(), attesi.take(nome));
        }
        QVERIFY(attesi.isEmpty());
    }

    // A range stopped halfway writes nothing: the third of five invoices
    // refused by its checks (a line whose VAT code is 0), or the database
    // failing as the fourth is marked. No file, nothing aside, no row of the
    // register, no mark on any of the five.
    void intervalloFermatoAMeta_data()
    {
        QTest::addColumn<bool>("guasto");
        QTest::newRow("a document refused") << false;
        QTest::newRow("the database failing") << true;
    }
    void intervalloFermatoAMeta()
    {
        QFETCH(bool, guasto);
        QList<Testata> fatture;
        for (int n = 57; n <= 61; ++n) fatture << semplice(n);
        if (guasto) injectFailure(db(), u"fatte"_s, u"UPDATE"_s, u"NEW.numero = 60"_s);
        else run(db(), u"UPDATE fatmo SET iva = '00' WHERE bnumer = 59"_s);
        bool failed = false;
        EsitoFattureXml e;
        try {
            e = creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 57, 61, impostazioni(), kAdesso);
        } catch (const DbError&) {
            failed = true;
        }
        if (guasto) {
            QVERIFY(failed);
            removeFailure(db(), u"fatte"_s);
        } else {
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(u"FA59/2026"_s), qPrintable(e.refusal->message));
        }
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
        for (const Testata& t : fatture) QCOMPARE(gxml(t), QString());
    }

    // Two workstations write the files of overlapping ranges (57 to 61 and
    // 59 to 63) at the same moment, each having composed its own: the second
    // waits on the documents the first holds, reads them again unchanged and
    // goes through. Neither stops the other, every document is marked, and
    // each is left with one file, one it is registered under.
    void dueIntervalliInsieme()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        for (int n = 57; n <= 63; ++n) semplice(n);
        EsitoFattureXml got[2];
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM fatte WHERE numero = 59 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           got[which] = creaxmlIntervallo(own, 1, 2026, u"FA"_s, which ? 59 : 57,
                                                                          which ? 63 : 61, impostazioni(), kAdesso);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        for (const EsitoFattureXml& e : got) QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatte WHERE gxml = 'S'"_s).toInt(), 7);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 10);
        QMap<QString, int> registrati;   // file -> its document
        Query q = run(db(), u"SELECT nomefile, numero FROM fatturexml"_s);
        while (q.next()) registrati.insert(QFileInfo(q.text(u"nomefile"_s)).fileName(), int(q.integer(u"numero"_s)));
        QSet<int> documenti;
        const QStringList rimasti = QDir(cartella_->path()).entryList(QDir::Files);
        for (const QString& f : rimasti) {
            QVERIFY2(registrati.contains(f), qPrintable(f));
            documenti.insert(registrati.value(f));
        }
        QCOMPARE(rimasti.size(), 7);
        QCOMPARE(documenti.size(), 7);
    }

    void dueConnessioniNonPrendonoLoStessoNome()
    {
        semplice(1001);
        semplice(1002);
        auto altra = inst_->openAnother();
        const EsitoFatturaXml a = creaxml(db(), {1, 2026, 1001, u"FA"_s}, impostazioni(), kAdesso);
        const EsitoFatturaXml b = creaxml(*altra, {1, 2026, 1002, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY(a.ok() && b.ok());
        QVERIFY(a.progressivo != b.progressivo);
    }
};

QTEST_GUILESS_MAIN(TestFatturaPA)
#include "tst_fatturapa.moc"
