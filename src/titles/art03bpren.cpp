// The title editor's reservations: the grid of the title's reservations
// (every company, the latest first), the openers of the reservation entry
// (the button, a double-click on the frame, a click on a row) and what the
// entry tells back after a save or a delete.

#include "titles/art03b.h"

#include "db/database.h"
#include "db/listquery.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace {

// A double-click on the frame "Prenotazioni Clienti" (outside its grid and
// button) opens a new reservation.
class FrameDoubleClick : public QObject {
public:
    FrameDoubleClick(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            run_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> run_;
};

} // namespace

void Art03b::collegaPrenotazioni()
{
    prenotazioni_ = new ListModel(this);
    flex1->setModel(prenotazioni_);
    prenotazioni_->setShownAs(u"data"_s, [](const QVariant& v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(dateFromVariant(v).toString(u"dd/MM/yyyy"_s));
    });
    connect(Command3, &QPushButton::clicked, this, &Art03b::prenotazioni);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { apriPrenotazione(i.row()); });
    Frame11->installEventFilter(new FrameDoubleClick(this, [this] {
        if (registry().has(u"ven02p"_s)) prenotazioni();
    }));
}

void Art03b::caricaPrenotazioni()
{
    Database* db = session().dati();
    if (!db || !prenotazioni_) return;
    attempt([&] {
        prenotazioni_->setQuery(*db,
                                u"SELECT bannoc AS anno, bnumer AS numero, bdator AS data, dsccliente AS cliente, "
                                "quantita, bflag1 AS stato, codute FROM prenotazioni WHERE articoli = :c "
                                "ORDER BY bannoc DESC, bnumer DESC, codute"_s,
                                {{u"c"_s, code_.trimmed}}, 0);
    });
    const QStringList heads{u"Anno"_s, u"Numero"_s, u"Data"_s, u"Cliente"_s, u"Copie"_s, u"Stato"_s, u"Società"_s};
    for (int c = 0; c < heads.size() && c < prenotazioni_->columnCount(); ++c)
        prenotazioni_->setHeaderData(c, Qt::Horizontal, heads[c]);
}

void Art03b::apriPrenotazione(int row)
{
    if (!prenotazioni_ || row < 0 || row >= prenotazioni_->rowCount() || !registry().has(u"ven02p"_s)) return;
    // Only the company's own reservations open here.
    const auto cell = [&](int column) { return prenotazioni_->data(prenotazioni_->index(row, column), Qt::EditRole); };
    if (cell(6).toInt() != session().cod_utente) return;
    OpenRequest r = richiestaPrenotazione();
    r.documento.anno_documento = qint16(cell(0).toInt());
    r.documento.num_documento = cell(1).toInt();
    open(u"ven02p"_s, r);
}

void Art03b::prenotatiAggiornati(const QString& codart, qint64 qpreno)
{
    if (codart.trimmed() != code_.trimmed) return;
    prenow->setText(QString::number(qpreno));
    caricaPrenotazioni();
}
