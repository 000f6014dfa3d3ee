#pragma once
// Checks and builders of the codes documents and records carry.

#include <QString>

// EAN-13 check digit: the code is cut to its first 12 characters (written back
// into the argument) and returned with the check digit appended. Characters
// that are not digits, and missing positions, count as 0.
QString cifra_ean(QString& codice);
// The check digit alone of the first twelve characters of a code.
int eanCheckDigit(QStringView codice);

// In-house code: the characters of the 13-character code before its first
// blank, completed on the left to twelve with "2" and zeros, plus the check
// digit. "5" -> "2000000000053".
QString crea_ean_interno(QStringView cod_ean);

// Italian VAT number (partita IVA): "OK" when it is exactly eleven digits, not
// all zeros, and its check digit matches; "NO" otherwise.
QString ctr_piva(QStringView piva);

// A VAT number as a customer's record and the electronic invoice's IdCodice
// keep it: blanks at its ends removed, and the letters of its nation
// `nazione` typed before it taken off (Greece's are EL), when a number is
// left after them.
QString pivaSenzaPrefisso(QStringView piva, QStringView nazione);
// A VAT number of a country other than Italy, without its country letters,
// as the electronic invoice takes it: 1 to 28 letters and digits.
bool pivaEsteraValida(QStringView piva);

// Italian tax code (codice fiscale): "CORRETTO" when it has sixteen characters
// and the last is the check character of the first fifteen; else "ERRATO".
QString ctr_codfis(QStringView codfis);

// Ledger key as texts: group and account on two digits, sub-account on six,
// zero padded ("03", "05", "000042"); longer values keep their first digits.
struct ContoTesti {
    QString gruppo;      // pc_gruppo_txt
    QString conto;       // pc_conto_txt
    QString sottoconto;  // pc_sottoconto_txt
};
ContoTesti forma_conto(int gruppo, int conto, double sottoconto);
