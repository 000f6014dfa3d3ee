/*
 * Prints a range of returns as one job from a window filled with the values of the open request.
 * prepare settles the year, the series, the proposed printer and the PDF path; stampa reads range,
 * copies and printer from the boxes, takes the rest from the members and hands the work to
 * stampaResi. The device is opened through a callback, so stampaResi decides whether and when a
 * printer is needed. After the print the window closes and, when the request asked for it, "fat05"
 * opens.
 */
#include "printing/prt13.h"

#include "core/boxvalues.h"
#include "print/printers.h"
#include "printing/prt11.h"
#include "printing/returnprint.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

Prt13::Prt13(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt13"_s)
{
    setWindowTitle(u"Stampa Documenti"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Conferma Stampa"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    Nfiniw = Form::lineBox(this, u"Nfiniw"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    Annow->setReadOnly(true);   // the year handed over is the one printed
    copiew = Form::lineBox(this, u"copiew"_s, 4);
    nomefile = Form::shownBox(this, u"nomefile"_s);
    // Its text names the printer, listed or not.
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s, true);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa su Foglio A4"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    QGridLayout* g = grigliaStampaDdt(this, Label1, Label4, ninizw, Nfiniw, Annow, copiew);
    Form::place(g, 4, 0, u"Selezionare Stampante"_s, DBCombo1, 3);
    g->addWidget(Form::frame(this, u"Percorso/Nome File PDF"_s, {nomefile}), 5, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command6}), 6, 0, 1, 4);
    resize(520, 300);

    // Runs on the user's choice; the selection made in prepare does not emit activated, so the
    // default number set there stays.
    connect(DBCombo1, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) this->session().num_stampante1 = qint16(DBCombo1->itemData(index).toInt());
    });
    connect(Command1, &QPushButton::clicked, this, &Prt13::stampa);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt13::prepare(const OpenRequest& request)
{
    Session& s = session();
    const qint32 da = request.values.value(u"num_da"_s).toInt();
    ninizw->setText(QString::number(da));
    // Without "num_a" the range ends where it starts; without "num_da" both boxes show 0.
    Nfiniw->setText(QString::number(request.values.value(u"num_a"_s, da).toInt()));
    anno_ = qint16(request.values.value(u"anno_documento"_s).toInt());
    // A missing or zero year falls back to the working year, and to the clock's year when that is
    // 0 too.
    if (anno_ == 0) anno_ = s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    serie_ = request.values.value(u"serie_num_reso"_s).toString();
    apriFat05_ = request.values.value(u"apri_fat05"_s).toBool();
    Label4->setText(s.des_utente.str());
    Annow->setText(QString::number(anno_));
    copiew->setText(u"2"_s);
    DBCombo1->clear();
    for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
        DBCombo1->addItem(p.descrizione, p.codice);
    // The system's default printer is proposed.
    s.num_stampante1 = s.num_stampante_def;
    const QString predefinita = s.printers.defaultName();
    const int listed = DBCombo1->findText(predefinita, Qt::MatchFixedString);
    // The name is looked up without regard to case, and a match selects the listed entry. A
    // default printer that is not in the list is written as text, which stampa reads anyway.
    if (listed >= 0) DBCombo1->setCurrentIndex(listed);
    else DBCombo1->setCurrentText(predefinita);
    // The file the print writes when it goes to a PDF, as the box shows it.
    pdf_ = s.printers.newPdfPath(u"Resi"_s, s.clock.now());
    // The path contains the time of opening, so it is made once and kept in pdf_; building it
    // again in stampa could give a name other than the one shown. The box has the native
    // separators, the member the path as made.
    nomefile->setText(QDir::toNativeSeparators(pdf_));
}

void Prt13::stampa()
{
    Session& s = session();
    RichiestaStampaResi r;
    r.codutente = s.cod_utente;
    r.anno = anno_;
    r.serie = serie_;
    // The range comes from the boxes, so the user's changes count, while year and series are those
    // stored by prepare.
    r.num_da = qint32(leadingWhole(ninizw->text()));
    r.num_a = qint32(leadingWhole(Nfiniw->text()));
    r.copie = int(leadingWhole(copiew->text(), 16));
    // Keeps the printer's name in the session even when no print follows.
    s.nome_stampante1 = DBCombo1->currentText();
    r.stampante = s.nome_stampante1;
    // The printer chosen stays the application's; a PDF goes to the file the box names.
    r.apri = [this, &s](const QString& nome) -> std::unique_ptr<PageDevice> {
        // Runs when stampaResi calls it, which it does after finding at least one return.
        return s.printers.open(nome, AfterJob::KeepPrinter, pdf_);
    };
    // With a count of 0 or less nothing is printed, but the window still closes and "fat05" still
    // opens if asked for.
    if (r.copie > 0 && s.dati()) {
        EsitoStampaResi esito;
        if (attempt([&] { esito = stampaResi(*s.dati(), r); })) {
            // Numbers not found are reported even when the others printed well, so this message
            // and the print report can both appear.
            if (!esito.messaggio().isEmpty()) mostra_msg(esito.messaggio(), Msg::Information);
            if (esito.resi > 0 && esito.stampa.ok) showPrintReport(esito.stampa, u"Resi salvati nel file "_s);
        }
    }
    WindowRegistry& windows = registry();
    // The flag and the registry are taken before close(), so nothing is read from this window once
    // it has closed.
    const bool fat05 = apriFat05_;
    close();
    if (fat05) windows.open(u"fat05"_s);
}
