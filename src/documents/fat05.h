#pragma once
// "Gestione Resi a Fornitori" (fat05), the way into the returns to
// distributors: the document type (every type; "DDTRESFOR" first), the last
// number of its series in the working year, date and number bounds, the
// year, a distributor. "Gestione" hands the bounds to the return list,
// "Nuovo" opens the return editor (fat07) on a proposed number of the year
// typed here; the session's working year stays as it is.

#include "documents/resi.h"
#include "ui/documentselection.h"

#include <optional>

class Fat05 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Fat05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QString cod_tipo_reso() const { return cod_tipo_doc(); }
    QString serie_num_reso() const { return serie_num_doc(); }
    // The bounds as "Gestione" reads them; nullopt (the message shown) for a
    // date box holding no date.
    std::optional<Documents::Resi::SelezioneResi> selezione();
    void gestione() override;
    void nuovo() override;

private:
    std::optional<qint32> readSeries() override;
};
