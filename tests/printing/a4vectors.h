/*
 * Builds complete invoice values in memory and plays them through stampaFattureA4 on a recording
 * device, so no database is involved. fattura() puts together a header, the rows of riga() and one
 * VAT slot, all worked out from the same line count, so rows and totals agree. record() returns
 * the recording as one text, which the remaining helpers take apart by page and by line.
 */
#pragma once
// The A4 invoice values of the layout tests: a company, lines of 2 x 10,00
// at 4%, an invoice of customer 4 with transport data and a carrier; the
// recording of a run and its pages.

#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/invoicea4.h"

#include <QRegularExpression>
#include <QStringList>

namespace A4Vectors {

using namespace Qt::StringLiterals;
using namespace Printing;

inline SocietaA4 societa(const QString& banca = QStringLiteral("BANCA POPOLARE DI ESEMPIO"))
{
    return {u"EDIZIONI MORVELLA SRL"_s, u"VIA DEI LIBRAI 12"_s, u"20121"_s, u"MILANO"_s, u"MI"_s, u"02 1234567"_s,
            u"02 7654321"_s, u"01234567890"_s, u"01234567890"_s, banca, u"IT60X0542811101000000123456"_s};
}

inline RigaA4 riga(int n)
{
    RigaA4 r;
    // Padded to four digits, so row 7 gets 9788800000007 and codes keep 13 characters up to row
    // 9999.
    r.articoli = u"978880000%1"_s.arg(n, 4, 10, QChar(u'0'));
    r.descrizione = u"TITOLO DI PROVA NUMERO %1"_s.arg(n);
    r.quantita = 2;
    r.prezzo = Currency::fromWhole(10);
    r.totrig = Currency::fromWhole(20);
    r.iva = u"04"_s;
    r.bflag1 = u"V"_s;
    return r;
}

inline std::optional<RiepilogoA4> slot(const QString& code, int whole)
{
    // The code is also the rate: "04" on 20 gives the label "IVA 4%" and a tax of 0,80.
    return RiepilogoA4{code, u"IVA %1%"_s.arg(code.toInt()), Currency::fromWhole(whole),
                       Currency::fromWhole(whole).percent(code.toInt())};
}

inline FatturaA4 fattura(qint32 numero, int lines)
{
    FatturaA4 f;
    f.numero = numero;
    f.cliente = 4;
    f.dataor = QDate(2026, 6, 15);
    f.causa = u"VENDITA"_s;
    f.tipodoc = u"FATTIMM      "_s;
    f.testos = u"FATTURA IMMEDIATA"_s;
    f.stafi = u"SI"_s;
    f.destinatario = {u"BIBLIOTECA COMUNALE"_s, QString(), u"PIAZZA GRANDE 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s,
                      u"09876543210"_s, QString()};
    f.pagamento = u"RIMESSA DIRETTA"_s;
    f.aspetto = u"SCATOLA"_s;
    f.porto = u"FRANCO"_s;
    f.acura = u"MITTENTE"_s;
    f.oraus = u"14:30:00"_s;
    f.colli = 2;
    f.peso = 3.5;
    f.dataus = QDate(2026, 6, 15);
    for (int n = 1; n <= lines; ++n) f.righe.append(riga(n));
    f.totimp = Currency::fromWhole(20 * lines);
    f.totiva = f.totimp.percent(4);
    f.totale = f.totimp + f.totiva;
    // Three lines give 60,00 taxable, 2,40 VAT and 62,40 in all. With no lines the first slot
    // stays empty like the other six.
    f.slot = {lines ? slot(u"04"_s, 20 * lines) : std::nullopt, {}, {}, {}, {}, {}, {}};
    f.vettore = VettoreA4{u"CORRIERE VELOCE"_s, u"VIA ROMA 3"_s, u"20100"_s, u"MILANO"_s, u"MI"_s};
    return f;
}

inline QString record(const QList<FatturaA4>& fatture, int* pages = nullptr, const VarianteA4& variante = VarianteA4(),
                      const SocietaA4& s = societa())
{
    RecordingDevice rec;
    Page page(rec);
    stampaFattureA4(page, s, fatture, variante);
    const PrintReport report = page.endDoc();
    if (pages) *pages = report.pages;
    return rec.text();
}

// The recorded lines of one page (from 1).
inline QStringList pageLines(const QString& all, int n)
{
    const QStringList pages = all.split(QRegularExpression(u"^page \\d+\\n"_s, QRegularExpression::MultilineOption));
    // What precedes the first page header is element 0, so page n sits at index n. A page beyond
    // the last gives a list of one empty string.
    return pages.value(n).split(u'\n');
}

inline int countMatching(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression re(pattern);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return re.match(l).hasMatch(); }));
}

inline bool has(const QString& all, const QString& line)
{
    return all.split(u'\n').contains(line);
}


} // namespace A4Vectors
