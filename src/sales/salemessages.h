#pragma once
// The counter sale's own messages, shared by the sale window and the windows
// it opens (the reservation pick-list, the quantity change).

#include <QString>

namespace Sales::SaleMsg {

inline const QString kAnnoDiverso = QStringLiteral("ATTENZIONE !!!! Anno contabile diverso da data di registrazione ...");
inline const QString kTitoloInesistente = QStringLiteral("ATTENZIONE Codice Testo non esiste in archivio !!!!");
inline const QString kPrezzoZero = QStringLiteral("ATTENZIONE !!!! Articolo con prezzo di vendita zero...");
inline const QString kPrenotazioneInesistente = QStringLiteral("ATTENZIONE!!! Prenotazione non esiste ...");
inline const QString kNonDisposta = QStringLiteral("ATTENZIONE!!! Prenotazione non disposta alla vendita ...");
// A reservation typed that a line of the open sale already sold.
inline const QString kGiaPresa = QStringLiteral("Prenotazione n. %1 già presa in questa vendita");
inline const QString kNessunaSelezione = QStringLiteral("ATTENZIONE!!! Devi selezionare almeno una prenotazione ...");
inline const QString kGiaRegistrata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già registrata ...");
inline const QString kGiaFatturata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già fatturata !!!");
inline const QString kNumeriNonValidi = QStringLiteral("Sono stati immessi dati numerici non validi !!!");
inline const QString kQuantitaZero = QStringLiteral("ATTENZIONE !!!! La Quantità inserita è zero ...");
inline const QString kQuantitaVuota = QStringLiteral("ATTENZIONE !!!! La Quantità ordinata è zero ...");

} // namespace Sales::SaleMsg
