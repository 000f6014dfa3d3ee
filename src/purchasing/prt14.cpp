/*
 * Shows a small confirmation window for one inventory and sends it to the printer. The opener
 * packs number, date and year into an OpenRequest, and prepare spreads them over the boxes and
 * anno_. The button runs stampa(), which opens the device and page and hands the page to
 * stampa(Page&) for checking, reading and drawing. The job is ended and the window closed when
 * that call returns true.
 */
#include "purchasing/prt14.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/inventory.h"
#include "purchasing/inventoryprint.h"
#include "session/session.h"
#include "shell/controldb.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QFileInfo>
#include <QGridLayout>

using namespace Qt::StringLiterals;

Prt14::Prt14(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt14"_s)
{
    setWindowTitle(u"Stampa Inventario"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Conferma Stampa"_s);
    Label3 = Form::label(this, u"Label3"_s, u" Società"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    Label2 = Form::label(this, u"Label2"_s, u"Numero"_s);
    Label5 = Form::label(this, u"Label5"_s, u"Data"_s);
    Label6 = Form::label(this, u"Label6"_s, u"  Anno"_s);
    Label7 = Form::label(this, u"Label7"_s, u"Copie"_s);
    ninizw = Form::numberBox(this, u"ninizw"_s, 9);
    dataw = Form::shownBox(this, u"dataw"_s);
    Annow = Form::shownBox(this, u"Annow"_s);
    copiew = Form::numberBox(this, u"copiew"_s, 3);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s, u"Stampa l'inventario"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Uscita"_s, u"Chiude senza stampare"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 4);
    g->addWidget(Label3, 1, 0);
    g->addWidget(Label4, 1, 1, 1, 3);
    g->addWidget(Label2, 2, 0);
    g->addWidget(ninizw, 2, 1);
    g->addWidget(Label5, 2, 2);
    g->addWidget(dataw, 2, 3);
    g->addWidget(Label6, 3, 0);
    g->addWidget(Annow, 3, 1);
    g->addWidget(Label7, 3, 2);
    g->addWidget(copiew, 3, 3);
    g->addLayout(Form::buttonRow({Command1, Command6}), 4, 0, 1, 4);
    resize(460, 200);
    // stampa has two overloads, so qOverload<> picks the one without arguments; the bare name
    // would be ambiguous to connect.
    connect(Command1, &QPushButton::clicked, this, qOverload<>(&Prt14::stampa));
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

// Must run before printing, since it sets anno_ and the number box that stampa(Page&) reads back.
// A missing or invalid date leaves its box empty, and copies go back to 1 at each call.
void Prt14::prepare(const OpenRequest& request)
{
    ninizw->setText(QString::number(request.documento.num_documento));
    const QDate data = request.values.value(u"data_doc"_s).toDate();
    dataw->setText(data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : QString());
    Label4->setText(session().des_utente.str().trimmed());
    // A request year of 0 means the current one by the session clock: 0 with a clock in 2025 gives
    // 2025, while 2023 stays 2023.
    anno_ = request.documento.anno_documento != 0 ? request.documento.anno_documento
                                                   : qint16(session().clock.today().year());
    Annow->setText(QString::number(anno_));
    copiew->setText(u"1"_s);
}

bool Prt14::stampa(Page& page)
{
    const QString copie = copiew->text().trimmed();
    // Being a whole number is not enough: "0" passes the first test and is refused by the second,
    // before the database is read.
    if (!isWholeNumber(copie) || leadingWhole(copie, 16) < 1) {
        mostra_msg(Purchasing::Inventari::kDatiNonValidi);
        return false;
    }
    const qint64 numero = leadingWhole(ninizw->text(), 32);
    std::optional<Purchasing::Inventari::DocumentoStampa> d;
    // Two ways to end with no document: a read that fails stops here, while a read that succeeds
    // but leaves the optional empty gets its own message below.
    if (!attempt([&] { d = Purchasing::Inventari::leggiStampa(*session().dati(), session().cod_utente, anno_, qint32(numero)); }))
        return false;
    if (!d) {
        mostra_msg(Purchasing::Inventari::kInventarioInesistente);
        return false;
    }
    // The phone and fax line comes from a separate client database and is optional, so a missing
    // file or a DbError must not stop the print.
    try {
        if (QFileInfo::exists(session().percorso_client)) {
            auto client = Database::open(session().percorso_client);
            d->societa.telfax = Shell::impostazione(*client, Shell::kImpostazioneTelefonoFax);
        }
    } catch (const DbError&) {
        // No setting readable: the line stays empty.
    }
    Purchasing::Inventari::stampa2(page, *d, int(leadingWhole(copie, 16)));
    return true;
}

// The page draws on the device, so the device is declared first and outlives it. On a refusal the
// function returns before endDoc and the window stays open, letting the user correct the boxes and
// try again.
void Prt14::stampa()
{
    if (!session().dati()) return;
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    if (!stampa(page)) return;
    showPrintReport(page.endDoc(), u"Inventario salvato nel file "_s);
    close();
}

void apriStampaInventario(WindowRegistry& registry, qint32 numero, QDate data, qint16 anno)
{
    OpenRequest r;
    r.documento.num_documento = numero;
    r.documento.anno_documento = anno;
    r.values.insert(u"data_doc"_s, data);
    registry.open(u"prt14"_s, r);
}
