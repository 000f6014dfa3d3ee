#pragma once
// The short grid of the deferred-invoicing check: the same rows as `bol07`
// without the document type and series. Choosing a row remembers its year,
// number and date for this window only: the session's working year stays.

#include "documents/bol07.h"

class Bol08 : public CheckGridWindow {
    Q_OBJECT
public:
    Bol08(Session& session, WindowRegistry& registry);
    QLineEdit* desutew = nullptr;

    // The row chosen last.
    qint16 anno() const { return anno_; }
    qint32 num_documento() const { return numero_; }
    QDate data_doc() const { return data_; }

protected:
    void scelta(int row) override;
    void caricato(const OpenRequest& request) override;

private:
    qint16 anno_ = 0;
    qint32 numero_ = 0;
    QDate data_;
};
