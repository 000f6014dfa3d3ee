/*
 * Computes and verifies the check characters of EAN, Italian VAT and tax codes, and builds
 * in-house EAN codes and ledger key texts. The functions keep no state. The EAN functions share
 * eanCheckDigit, which reads leniently through digitAt, whereas ctr_piva and ctr_codfis refuse
 * wrong characters themselves before trusting a sum.
 */
#include "core/codes.h"

#include "core/fixedtext.h"

namespace {

// Anything but an ASCII digit counts as 0, as does a position past the end; i must not be
// negative.
int digitAt(QStringView s, qsizetype i)
{
    if (i >= s.size()) return 0;
    const QChar c = s[i];
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

// Zero-padded digits of v kept to their first `width` characters.
QString zeroPadded(qint64 v, int width)
{
    const QString digits = QString::number(v);
    return digits.rightJustified(width, u'0').left(width);
}

} // namespace

int eanCheckDigit(QStringView codice)
{
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For "200000000005" the sum is 2 + 5 * 3 = 17,
    // giving 3; the outer % 10 below turns a 10 into 0.
    for (qsizetype i = 0; i < 12; ++i) sum += digitAt(codice, i) * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

QString cifra_ean(QString& codice)
{
    // The cut lets a full 13-character code be passed: its old check digit is dropped and computed
    // again.
    codice = codice.left(12);
    return codice + QString::number(eanCheckDigit(codice));
}

QString crea_ean_interno(QStringView cod_ean)
{
    const QString code = fixedText(cod_ean, 13);
    qsizetype n = code.indexOf(u' ');
    if (n < 0) n = 0;
    // For "5" n is 1, so eleven filler characters and the "5" make the twelve that eanCheckDigit
    // needs.
    const QString t = QStringLiteral("2000000000000").left(12 - n) + code.left(n);
    return t + QString::number(eanCheckDigit(t));
}

QString pivaSenzaPrefisso(QStringView piva, QStringView nazione)
{
    const QStringView p = piva.trimmed();
    const QString lettere = p.left(2).toString().toUpper();
    const QString n = nazione.trimmed().toString().toUpper();
    // The size test keeps a text that is just the two letters.
    if (p.size() > 2 && !n.isEmpty() && (lettere == n || (n == QStringLiteral("GR") && lettere == QStringLiteral("EL"))))
        return p.mid(2).trimmed().toString();
    return p.toString();
}

bool pivaEsteraValida(QStringView piva)
{
    if (piva.isEmpty() || piva.size() > 28) return false;
    for (QChar c : piva)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

QString ctr_piva(QStringView piva)
{
    const QStringView p = piva.trimmed();
    if (p.size() != 11) return QStringLiteral("NO");
    bool allZero = true;
    for (QChar c : p) {
        if (c < u'0' || c > u'9') return QStringLiteral("NO");
        if (c != u'0') allZero = false;
    }
    // All zeros would otherwise pass, since their sum and check digit are both 0.
    if (allZero) return QStringLiteral("NO");
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = digitAt(p, i);
        if (i % 2 == 0) {
            sum += d;
        } else {
            // Every second digit is doubled and the digits of the result added: 7 gives 14, then
            // 5. "12345678903" sums to 25 + 22 = 47, so its check digit is 3.
            const int twice = 2 * d;
            sum += twice / 10 + twice % 10;
        }
    }
    const int check = (10 - sum % 10) % 10;
    return check == digitAt(p, 10) ? QStringLiteral("OK") : QStringLiteral("NO");
}

QString ctr_codfis(QStringView codfis)
{
    static const int odd[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    // Case is ignored, but blanks are not trimmed and make the length test fail.
    const QString cf = codfis.toString().toUpper();
    if (cf.size() != 16) return QStringLiteral("ERRATO");
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = cf[i];
        int rank;
        if (c >= u'0' && c <= u'9') rank = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z') rank = c.unicode() - u'A';
        else return QStringLiteral("ERRATO");
        // A digit and a letter of equal rank, such as 0 and A, weigh the same; i counts from 0, so
        // the table serves the first, third and later odd places.
        sum += (i % 2 == 0) ? odd[rank] : rank;
    }
    const QChar expected(u'A' + sum % 26);
    return cf[15] == expected ? QStringLiteral("CORRETTO") : QStringLiteral("ERRATO");
}

ContoTesti forma_conto(int gruppo, int conto, double sottoconto)
{
    return ContoTesti{zeroPadded(gruppo, 2), zeroPadded(conto, 2), zeroPadded(qint64(sottoconto), 6)};
}
