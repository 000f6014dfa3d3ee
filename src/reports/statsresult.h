#pragma once
// What the statistics' result windows (sta01w, sta03w) share: the grid's
// columns as a table, the six totals' captions and patterns, the caption,
// the dates of the run, the printed list's saving and the selection brought
// forward again when the result closes.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <span>

class FormWindow;
class ListModel;
class Page;
class QLineEdit;
class QTableView;
class Session;

namespace Reports::Statistiche {

// A column of a result grid: the field, its heading, its width (0: the
// grid's own) and its money pattern (empty: the stored value).
struct ColonnaRisultato {
    const char* campo;
    const char* titolo;
    int twips;
    const char* formato;
};
void colonneRisultato(ListModel* model, QTableView* grid, std::span<const ColonnaRisultato> colonne);

// The totals' captions and patterns, in the order of the printed band.
inline constexpr const char* kDidascalieTotali[6] = {"Prz.copertina", "Quantità", "Vendite", "....................",
                                                     "Costi", "Marg.Med."};
inline constexpr const char* kFormatiTotali[6] = {"###,###,##0.00", "###,###,##0", "###,###,##0.00",
                                                  "###,###,##0.00", "###,###,##0.00", "###,##0.00"};

// "Quillmar - Statistiche  <code>  <name>  <year>": the user the opener
// names ("cod_utente", "des_utente"), or the session's, and "anno_sel".
QString titoloRisultato(const QVariantMap& values, const Session& session);
// The run's bounds shown "dd/MM/yyyy"; a bound left open shows nothing.
void mostraDate(QLineEdit* dal, QLineEdit* al, QDate data_dal, QDate data_al);
// The printed list on the current printer, which stays current; `stampa`
// draws it on the page.
void stampaRisultato(FormWindow& window, const std::function<void(Page&)>& stampa);
// The selection `name` brought forward when its result closes, if open.
void selezioneAvanti(FormWindow& from, const QString& name);

} // namespace Reports::Statistiche
