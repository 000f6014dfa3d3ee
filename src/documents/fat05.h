#pragma once
// "Gestione Resi a Fornitori" (fat05), the way into the returns to
// distributors: the document type (every type; "DDTRESFOR" first), the last
// number of its series in the working year, date and number bounds, the
// year, a distributor. "Gestione" hands the bounds to the return list,
// "Nuovo" opens the return editor (fat07) on a proposed number of the year
// typed here; the session's working year stays as it is.

#include "documents/resi.h"
#include "ui/formwindow.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Fat05 : public FormWindow {
    Q_OBJECT
public:
    Fat05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *ultimow, *data1w, *data2w, *numer1w, *numer2w, *Annow, *codforw, *desforw, *indirw, *capw, *localiw;
    QPushButton *Command1, *Command2, *Command3;

    QString cod_tipo_reso() const { return cod_tipo_reso_; }
    QString serie_num_reso() const { return serie_; }
    // The bounds as "Gestione" reads them; nullopt (the message shown) for a
    // date box holding no date.
    std::optional<Resi::SelezioneResi> selezione();
    void gestione();
    void nuovo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void anagr();
    QString cod_tipo_reso_, serie_;
};
