/*
 * Turns the raw bytes of a terminal's file into fixed-width records and reads typed values out of
 * their columns. Bytes are split into numbered lines, decoded from Windows-1252 and cut or padded
 * to the layout's width; a cursor then takes fields from one record, checking them against the
 * named layout when there is one. Bad data does not throw: the cursor keeps its first error, so a
 * caller reads the fields and then looks at the error before using them. The closing functions
 * work out progress steps in integer arithmetic.
 */
#include "stock/handheld/terminalfile.h"

#include "core/textconv.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Stock::Terminale {

QString ErroreLettura::messaggio() const
{
    // The cut line is tested first because its error also carries a field name and would otherwise
    // read as an invalid field. A control character's error has no field name, so it reports
    // column and code instead: 9 prints as 0x09.
    const QString dove = u"ATTENZIONE !!! File "_s + file + u", riga "_s + QString::number(riga);
    if (interrotta)
        return dove + u": la riga si interrompe nel campo "_s + campo
            + u" senza fine riga: il file è incompleto, nessun dato acquisito ..."_s;
    if (carattere >= 0)
        return dove + u", colonna "_s + QString::number(colonna) + u": carattere non ammesso (codice 0x"_s
            + QString::number(carattere, 16).toUpper().rightJustified(2, u'0')
            + u"): il file è danneggiato, nessun dato acquisito ..."_s;
    return dove + u": "_s + campo + u" non valido ..."_s;
}

bool carattereDiControllo(QChar c)
{
    return controlCharacter(c);
}

namespace {

// The text of the file: a leading byte-order mark and a closing Ctrl-Z
// (with the ends of line around it) left out; and whether a Ctrl-Z closed it.
std::pair<QByteArrayView, bool> testoDelFile(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    qsizetype fine = bytes.size();
    qsizetype ctrlZ = -1;
    // Walks back over the closing run of line ends and Ctrl-Z, ending with the earliest Ctrl-Z of
    // that run. For "A\r\n\x1A\r\n" the text kept is "A\r\n": the line end before the mark stays.
    // With no Ctrl-Z the bytes come back whole.
    while (fine > 0 && (bytes[fine - 1] == '\x1A' || bytes[fine - 1] == '\r' || bytes[fine - 1] == '\n')) {
        --fine;
        if (bytes[fine] == '\x1A') ctrlZ = fine;
    }
    if (ctrlZ < 0) return {bytes, false};
    return {bytes.first(ctrlZ), true};
}

// Every line of the text, decoded and whole, with its 1-based number and
// whether it is a last line that nothing closes.
template <typename F>
void perRiga(QByteArrayView file, F&& riga)
{
    const auto [bytes, chiuso] = testoDelFile(file);
    qint64 numero = 0;
    qsizetype inizio = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            riga(++numero, fromWindows1252(bytes.sliced(inizio, i - inizio)), false);
            // CR LF is one line end; without this skip the LF would add an empty line and shift
            // every later number.
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
            inizio = i + 1;
        } else if (c == '\n') {
            riga(++numero, fromWindows1252(bytes.sliced(inizio, i - inizio)), false);
            inizio = i + 1;
        }
    }
    // Nothing is emitted after a final line end. A Ctrl-Z counts as closing the last line, so a
    // short one is then padded like the others.
    if (inizio < n) riga(++numero, fromWindows1252(bytes.sliced(inizio)), !chiuso);
}

// Blanks, and the no-break spaces a Windows program types for them: the
// only white space left once control characters are refused.
bool bianca(QStringView t)
{
    for (const QChar c : t)
        if (c != u' ' && c != QChar(0xA0)) return false;
    return true;
}

Record record(qint64 numero, QString t, int larghezza, bool senzaFine)
{
    // The length is taken before padding, which would hide where a cut line stopped. An unclosed
    // line that fills the width is complete and gets -1.
    const int letti = int(std::min<qsizetype>(t.size(), larghezza));
    if (t.size() > larghezza) t.truncate(larghezza);
    else t = t.leftJustified(larghezza, u' ');
    return Record{numero, std::move(t), senzaFine && letti < larghezza ? letti : -1};
}

} // namespace

// Keeps blank lines as records and does not look for control characters, unlike leggiFile.
QList<Record> leggiRecord(QByteArrayView bytes, int larghezza)
{
    QList<Record> out;
    perRiga(bytes, [&](qint64 numero, QString t, bool senzaFine) {
        out.append(record(numero, std::move(t), larghezza, senzaFine));
    });
    return out;
}

FileLetto leggiFile(QByteArrayView bytes, int larghezza, const QString& file)
{
    FileLetto f;
    perRiga(bytes, [&](qint64 numero, QString t, bool senzaFine) {
        // Set before the early return, so the count covers the whole file even after an error.
        f.righe = numero;
        if (f.errore) return;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (carattereDiControllo(t[i])) {
                // The scan runs before the record is cut to width, so a bad character beyond the
                // last field refuses the file too.
                f.errore = ErroreLettura{file, numero, QString(), int(t[i].unicode()), qint64(i) + 1};
                return;
            }
        // Blank within the layout's width: nothing a field reads.
        Record r = record(numero, std::move(t), larghezza, senzaFine);
        if (!bianca(r.testo)) f.record.append(std::move(r));
    });
    if (f.errore) f.record.clear();
    return f;
}

Campi::Campi(const Record& record, QString file, QString tracciato)
    : record_(record), file_(std::move(file)), tracciato_(std::move(tracciato))
{
}

// Null means no layout was named, and the caller falls back on a general rule. Asking for more
// columns than the layout declares is a programming error, hence the exception; fewer is allowed.
const OutsideField* Campi::regola(int lunghezza, const QString& campo) const
{
    if (tracciato_.isEmpty()) return nullptr;
    const OutsideField& f = outsideField(tracciato_, campo);
    if (lunghezza > f.text.length)
        throw std::logic_error("terminal field read past its length: " + campo.toStdString());
    return &f;
}

QString Campi::prendi(int lunghezza, const QString& campo)
{
    // A cut last line does not say what the rest of this field held.
    if (record_.interrotta >= 0 && pos_ + lunghezza > record_.interrotta && !errore_)
        errore_ = ErroreLettura{file_, record_.riga, campo, -1, 0, true};
    // The cursor advances even when the field is refused, so the following fields stay aligned.
    const QString t = record_.testo.mid(pos_, lunghezza).leftJustified(lunghezza, u' ');
    pos_ += lunghezza;
    return t;
}

void Campi::sbaglia(const QString& campo)
{
    // Later errors are dropped: the first one names the field where reading went wrong.
    if (!errore_) errore_ = ErroreLettura{file_, record_.riga, campo};
}

void Campi::salta(int lunghezza) { pos_ += lunghezza; }

QString Campi::testo(int lunghezza, const QString& campo)
{
    const OutsideField* f = regola(lunghezza, campo);
    const QString t = prendi(lunghezza, campo);
    const FieldText letto = readText(t, f ? f->text : TextRule{TextKind::Code});
    if (letto.refused()) {
        sbaglia(campo);
        return {};
    }
    return letto.text;
}

qint64 Campi::numero(int lunghezza, const QString& campo)
{
    const OutsideField* f = regola(lunghezza, campo);
    const QString t = prendi(lunghezza, campo);
    // The layouts' digit fields have no sign and no decimal point.
    for (QChar c : t)
        if (c != u' ' && (c < u'0' || c > u'9')) {
            sbaglia(campo);
            return 0;
        }
    // A blank field passes the digit check above; its meaning is left to the rule.
    const FieldNumber n = f ? readField(t, *f) : readField(t, FieldRules::count(EmptyField::Zero));
    if (n.refused()) {
        sbaglia(campo);
        return 0;
    }
    return n.whole();
}

Currency Campi::decimali(int lunghezza, int decimali, const QString& campo)
{
    // Scales the digits to ten-thousandths: "00150" with 2 decimals is 150 * 100 = 15000 units, or
    // 1.50. Decimals outside 0 to 4 are clamped.
    static constexpr qint64 scala[] = {10000, 1000, 100, 10, 1};
    const qint64 v = numero(lunghezza, campo);
    return Currency::fromUnits(v * scala[qBound(0, decimali, 4)]);
}

QDate Campi::data(const QString& campo)
{
    regola(6, campo);
    const QString t = prendi(6, campo);
    for (QChar c : t)
        if (c < u'0' || c > u'9') {
            sbaglia(campo);
            return {};
        }
    const int gg = t.mid(0, 2).toInt(), mm = t.mid(2, 2).toInt(), aa = t.mid(4, 2).toInt();
    // Day, month, two-digit year: 29 gives 2029, 30 gives 1930. A blank date was already refused
    // by the digit check.
    const QDate d(aa <= 29 ? 2000 + aa : 1900 + aa, mm, gg);
    if (!d.isValid()) {
        sbaglia(campo);
        return {};
    }
    return d;
}

QString Campi::ora(int lunghezza, const QString& campo)
{
    regola(lunghezza, campo);
    // The whole field is consumed but only hhmm is used: "0930" gives "09:30".
    const QString t = prendi(lunghezza, campo).left(4);
    for (QChar c : t)
        if (c < u'0' || c > u'9') {
            sbaglia(campo);
            return {};
        }
    const int hh = t.left(2).toInt(), mi = t.mid(2, 2).toInt();
    if (hh > 23 || mi > 59) {
        sbaglia(campo);
        return {};
    }
    return t.left(2) + u':' + t.mid(2, 2);
}

Currency Campi::lettura(int lunghezza, const QString& campo)
{
    const OutsideField* f = regola(lunghezza, campo);
    if (!f || !f->isNumber()) throw std::logic_error("terminal field without a number rule: " + campo.toStdString());
    return lettura(lunghezza, *f->number, campo);
}

Currency Campi::lettura(int lunghezza, const FieldRule& regola, const QString& campo)
{
    const FieldNumber n = readField(prendi(lunghezza, campo), regola);
    if (n.refused()) {
        sbaglia(campo);
        return {};
    }
    return n.value;
}

namespace {

// Left-pads a short code with zeros to 13: "12345678" has its first blank at position 9, so 14 - 9
// = 5 zeros precede its 8 digits. Anything after that blank is lost. A full code, or one whose
// blank comes before `primaPosizione`, is returned unchanged.
QString normalizzaEan(const QString& codice13, int primaPosizione)
{
    const QString c = codice13.leftJustified(13, u' ').left(13);
    const int n = int(c.indexOf(u' ')) + 1;   // 1-based, 0 when none
    if (n < primaPosizione) return c;
    return QString(14 - n, u'0') + c.left(n - 1);
}

QString codiceTitolo(const QString& codice) { return codice.left(12).trimmed(); }

} // namespace

QString eanMeteor(const QString& codice13) { return normalizzaEan(codice13, 2); }
// Here a blank first position is accepted too, and gives thirteen zeros; eanMeteor leaves such a
// code as it is.
QString eanPdt(const QString& codice13) { return normalizzaEan(codice13, 1); }

namespace {

// Where a layout keeps its fields (1-based positions; 0: not in the layout)
// and how it normalises its code.
struct Tracciato {
    QString nome;   // the layout in core/outsidefields.h
    bool cliente = false;
    QString (*normalizza)(const QString&) = nullptr;   // none: the code as read
    bool titoloDodici = false;                         // the title code is the code's first 12
};

// Each field is reached by its layout position, at its declared length. The result is filled even
// after a failure, so `errore` must be checked first.
LetturaTitolo leggiTracciato(const Record& record, const QString& file, const Tracciato& t)
{
    LetturaTitolo l;
    Campi c(record, file, t.nome);
    const auto vai = [&](const QString& campo) {
        const OutsideField& f = outsideField(t.nome, campo);
        c.vai(f.at);
        return f.text.length;
    };
    if (t.cliente) {
        const int n = vai(u"cliente"_s);
        l.cliente = qint32(c.lettura(n, u"cliente"_s).units() / Currency::Scale);
    }
    l.codice = c.testo(vai(u"codice"_s), u"codice"_s);
    if (t.normalizza) l.codice = t.normalizza(l.codice);
    const int n = vai(u"quantità"_s);
    l.quantita = c.lettura(n, u"quantità"_s);
    // Taken from the normalised code: with eanPdt, "12345678" becomes "0000012345678" and its
    // title "000001234567".
    l.titolo = t.titoloDodici ? codiceTitolo(l.codice) : l.codice.trimmed();
    l.errore = c.errore();
    return l;
}

} // namespace

LetturaTitolo titoloMeteor(const Record& record, const QString& file, Copie copie)
{
    return leggiTracciato(record, file, {copie == Copie::Intere ? u"eacq.dat (resi)"_s : u"eacq.dat"_s, false, nullptr, true});
}

LetturaTitolo ordineMeteor(const Record& record, const QString& file)
{
    return leggiTracciato(record, file, {u"eacq.dat (ordini)"_s, true, &eanMeteor, false});
}

LetturaTitolo aggiuntaMeteor(const Record& record, const QString& file)
{
    return leggiTracciato(record, file, {u"eacq.dat (aggiunte)"_s, false, &eanMeteor, false});
}

LetturaTitolo titoloPdt(const Record& record, const QString& file)
{
    return leggiTracciato(record, file, {u"dati.txt"_s, false, &eanPdt, true});
}

// The step for a 1000-long bar in ten-thousandths, ties going to the even value: 256 lines give
// 39062.5, so 39062.
qint64 passoMeteor(qint64 righe)
{
    if (righe <= 0) return 0;
    const qint64 tot = qint64(1000) * 10000;
    const qint64 q = tot / righe, r = tot % righe;
    if (2 * r > righe || (2 * r == righe && (q % 2) == 1)) return q + 1;
    return q;
}

// The position is rounded to a whole at each advance, ties to even, so fractions do not
// accumulate: a step of 25000 goes 0, 2, 4, 6. Past 1200 it restarts from 0.
qint32 avanzaMeteor(qint32 posizione, qint64 passo)
{
    const qint64 v = qint64(posizione) * 10000 + passo;
    qint64 q = v / 10000;
    const qint64 r = v % 10000;
    if (r > 5000 || (r == 5000 && (q % 2) == 1)) ++q;
    return q > 1200 ? 0 : qint32(q);
}

// The same rounding in whole units: 400 lines give 2.5, so 2. From 2000 lines up the step is 0 and
// the bar stays still.
qint32 passoAvanzamento(qint64 righe)
{
    if (righe <= 0) return 0;
    const qint64 q = 1000 / righe, r = 1000 % righe;
    if (2 * r > righe || (2 * r == righe && (q % 2) == 1)) return qint32(q + 1);
    return qint32(q);
}

} // namespace Stock::Terminale
