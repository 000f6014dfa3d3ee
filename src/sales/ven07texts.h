/*
 * Keeps the window's wording, message box flags and background styles as constants in one
 * namespace, which a source file opens with a using directive, as ven07customer.cpp does. The
 * texts are inline, so the files that include the header share one object for each. The flags are
 * sums of a button set, an icon and a default button, ready to be passed to a message box.
 */
#pragma once
// The counter sale window's messages and colours, shared by its source files.

#include "core/messages.h"

#include <QString>

namespace Sales::Ven07Texts {

using namespace Qt::StringLiterals;

inline const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
inline const QString kTitoloInesistente = u"ATTENZIONE Codice Testo non esiste in archivio !!!!"_s;
inline const QString kPrezzoZero = u"ATTENZIONE !!!! Articolo con prezzo di vendita zero..."_s;
inline const QString kGiaRegistrata = u"ATTENZIONE !!!! La vendita è stata già registrata ..."_s;
inline const QString kGiaFatturata = u"ATTENZIONE !!!! La vendita è stata già fatturata !!!"_s;
inline const QString kImportoNonCorretto = u"ATTENZIONE !!!! Importo movimento non corretto ..."_s;
inline const QString kImportoZero = u"ATTENZIONE !!!! Importo movimento =0 ..."_s;
inline const QString kBuonoApp = u"Attenzione  !!  Questo buono è un APP ?"_s;
inline const QString kConfermaElimina = u"Attenzione  !!  Sei sicuro di voler Cancellare questa Vendita ?"_s;
inline const QString kNumeroZero = u"ATTENZIONE !!!! Numero ordine = 0 "_s;
inline const QString kSocietaZero = u"ATTENZIONE !!!! La Società non è stata selezionata !!!"_s;
// The two literals join into one string, and the _s at the end applies to the whole of it.
inline const QString kNonFatturabile = u"ATTENZIONE !!!! Il cliente non è abilitato alla fatturazione. Abilitare prima il "
                                "cliente da Altri dati su scheda cliente !!!"_s;
inline const QString kFatturaNonDisponibile = u"ATTENZIONE !!!! La creazione della fattura da una vendita non è ancora "
                                       "disponibile ..."_s;
inline const QString kNumeriNonValidi = u"Sono stati immessi dati numerici non validi !!!"_s;
// Ven07::anagr shows this, then puts the code of the sale's present customer back in the box.
inline const QString kClienteNonTrovato = u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s;
inline const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
inline const QString kNoCompany = u"ATTENZIONE !!!. Società non selezionata"_s;
inline const QString kRipetiBuono = u"Ripetere la stampa del buono ?"_s;
// %1 takes the voucher number and %2 its amount, in that order: 12 and 5,00 read "il buono n. 12
// di € 5,00". The line break sets the question apart.
inline const QString kBuonoDovuto = u"ATTENZIONE !!!! Questa vendita deve ancora al cliente il buono n. %1 di € %2, "
                             "registrato ma non stampato.\nStampare il buono ?"_s;

// The question of a deletion: Yes and No with the stop icon, No the default.
constexpr int kYesNoStop = 276;
// Yes, No and Cancel with the question icon, Cancel the default.
constexpr int kYesNoCancelQuestion = 3 + Msg::Question + 512;
// Yes and No with the question icon, No the default.
constexpr int kYesNoQuestion = Msg::YesNo + Msg::Question + Msg::DefaultButton2;

// Each colour is a complete style sheet declaration without a selector, so on a widget it also
// reaches that widget's children. Setting another one replaces it.
inline const QString kGrey = u"background-color: rgb(224, 224, 224);"_s;
inline const QString kRed = u"background-color: rgb(255, 0, 0);"_s;
inline const QString kYellow = u"background-color: rgb(255, 255, 0);"_s;

} // namespace Sales::Ven07Texts
