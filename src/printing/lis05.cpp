/*
 * Fills and runs the label window: the folder's workbooks go into a list, a click copies a name
 * into `numfatw`, and the commands work from that box, not from the list. `fileScelto` stands
 * between the box and the disk, so viewing, printing and deleting take their path from it.
 * Printing reads the sheet once, then sends each row of the chosen range through
 * `colonneEtichetta` and `sta_spedi` as a print job of its own. `prepare` sets the boxes and the
 * list again for an opening of the window.
 */
#include "printing/lis05.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/masterlisting.h"
#include "session/session.h"
#include "sheet/workbook.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>

using namespace Qt::StringLiterals;
using namespace Printing;

Lis05::Lis05(Session& session, WindowRegistry& registry, std::function<bool(const QString&)> apri)
    : FormWindow(session, registry, u"lis05"_s), apri_(std::move(apri))
{
    setWindowTitle(u"Stampa etichette da file Excel"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Visualizza e Stampa"_s);
    QFont f = Label1->font();
    f.setPointSize(14);
    f.setBold(true);
    Label1->setFont(f);
    const QStringList names{u"c1w"_s, u"c2w"_s, u"c3w"_s, u"c4w"_s, u"c5w"_s, u"c6w"_s, u"c7w"_s};
    const QStringList captions{u"Colonna 1"_s, u"Colonna 2"_s, u"Col.3"_s, u"Col 4"_s,
                               u"Col.5"_s,     u"Col 6"_s,     u"Col 7"_s};
    // Addresses of the members, so the loop below can create the boxes; the order must match
    // `names` and `captions`.
    QList<QLineEdit**> boxes{&c1w, &c2w, &c3w, &c4w, &c5w, &c6w, &c7w};
    auto* frame1 = new QGroupBox(u"Struttura foglio Excel per stampa etichette"_s, this);
    frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(frame1);
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = Form::lineBox(frame1, names[i], 14);
        Form::placeAbove(g1, 0, i, captions[i], *boxes[i]);
    }
    inizw = Form::lineBox(frame1, u"inizw"_s, 6);
    finew = Form::lineBox(frame1, u"finew"_s, 6);
    Form::place(g1, 2, 0, u"Numero etichette da stampare dalla riga"_s, inizw, 2);
    Form::place(g1, 2, 4, u"Alla riga"_s, finew);

    auto* frame2 = new QGroupBox(u"Selezione file Excel "_s, this);
    frame2->setObjectName(u"Frame2"_s);
    auto* g2 = new QGridLayout(frame2);
    File1 = new QListWidget(frame2);
    File1->setObjectName(u"File1"_s);
    numfatw = Form::lineBox(frame2, u"numfatw"_s, 30);
    Command3 = Form::button(frame2, u"Command3"_s, u"Elimina file"_s);
    g2->addWidget(File1, 0, 0, 3, 1);
    Form::placeAbove(g2, 0, 1, u"File selezionato"_s, numfatw);
    g2->addWidget(Command3, 2, 1);

    Command1 = Form::button(this, u"Command1"_s, u"Visualizza"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);
    setCancelButton(Command2);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(frame1, 1, 0);
    g->addWidget(frame2, 2, 0);
    g->addLayout(Form::buttonRow({Command1, Command4, Command2}), 3, 0);
    resize(900, 520);

    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { numfatw->setText(item->text()); });
    connect(Command1, &QPushButton::clicked, this, &Lis05::visualizza);
    connect(Command4, &QPushButton::clicked, this, &Lis05::stampa);
    connect(Command3, &QPushButton::clicked, this, &Lis05::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

QString Lis05::cartella() const
{
    return session().paths.map(u"C:\\kv\\etichette\\");
}

// The seven presets stand in the column order `sta_spedi` expects; `stampa` overwrites them with
// the values of the row it prints. Both row bounds are included, so the starting 2 and 3 give two
// labels.
void Lis05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    const QStringList presets{u"Cognome e nome"_s, u"Ente/Istituto"_s, u"Indirizzo"_s, u"CAP"_s,
                              u"Località"_s,       u"Prov."_s,         u"Nazione"_s};
    const QList<QLineEdit*> boxes{c1w, c2w, c3w, c4w, c5w, c6w, c7w};
    for (int i = 0; i < 7; ++i) boxes[i]->setText(presets[i]);
    inizw->setText(u"2"_s);
    finew->setText(u"3"_s);
    leggiCartella();
}

void Lis05::leggiCartella()
{
    // `addItems` appends, so without the clear a second reading would list the names twice.
    File1->clear();
    // Ours too: the workbooks this system writes are ".xlsx".
    File1->addItems(QDir(cartella()).entryList({u"*.xls"_s, u"*.xlsx"_s}, QDir::Files, QDir::Name));
}

QString Lis05::fileScelto()
{
    const QString name = numfatw->text();
    // The box can also be typed in, and `filePath` returns an absolute name unchanged: the check
    // has to come before the join to keep the path inside the folder.
    if (!nomeEtichetteValido(name)) {
        mostra_msg(u"Il nome \"%1\" non è un file Excel della cartella delle etichette"_s.arg(name), Msg::Exclamation);
        return QString();
    }
    return QDir(cartella()).filePath(name);
}

void Lis05::visualizza()
{
    const QString file = fileScelto();
    if (file.isEmpty()) return;
    // A well-formed name may still have no file, being typed or deleted since the list was read.
    if (!QFileInfo::exists(file)) {
        mostra_msg(u"Il file %1 non esiste"_s.arg(numfatw->text()), Msg::Exclamation);
        return;
    }
    if (apri_ && !apri_(file)) mostra_msg(u"Il file %1 non si può aprire"_s.arg(numfatw->text()), Msg::Exclamation);
}

void Lis05::stampa()
{
    const QString file = fileScelto();
    if (file.isEmpty()) return;
    const qint64 prima = leadingWhole(inizw->text());
    const qint64 ultima = leadingWhole(finew->text());
    // A reversed range (5 to 3) ends without a message. Past this test `ultima` is at least
    // `prima`, so checking `prima` against 1 covers both bounds.
    if (prima > ultima) return;
    if (prima < 1) {
        mostra_msg(u"La riga %1 non esiste: le righe partono da 1"_s.arg(prima), Msg::Exclamation);
        return;
    }
    const Sheet::SheetRead letto = Sheet::readSheet(file, u"Foglio1"_s);
    if (!letto.ok) {
        mostra_msg(letto.error, Msg::Exclamation);
        return;
    }
    Session& s = session();
    const QList<QLineEdit*> boxes{c1w, c2w, c3w, c4w, c5w, c6w, c7w};
    for (qint64 riga = prima; riga <= ultima; ++riga) {
        QStringList celle;
        for (int c = 0; c < 7; ++c) celle << letto.sheet.cell(int(riga), c + 1);
        QStringList colonne = colonneEtichetta(celle);
        for (int c = 0; c < 7; ++c) {
            // The text is read back from the box, so a limit set on the box also holds for the
            // label; after the run the boxes still show the last row.
            boxes[c]->setText(colonne[c]);
            colonne[c] = boxes[c]->text();
        }
        // The label printer stays current after the label.
        auto device = s.printers.open(s.nome_stampante2, AfterJob::KeepPrinter);
        // `page` draws on `device`, so it is declared after it and destroyed first.
        Page page(*device);
        sta_spedi(page, colonne);
        const PrintReport report = page.endDoc();
        // The first failed job ends the run; labels of earlier rows have already been sent.
        if (!report.ok) {
            showPrintReport(report, QString());
            return;
        }
    }
}

void Lis05::elimina()
{
    // The question comes before the name is looked at, and its default answer is the second
    // button.
    if (mostra_msg(u"Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?"_s,
                   Msg::YesNo | Msg::Information | Msg::DefaultButton2, u"Elimina file"_s) != Msg::AnswerYes)
        return;
    // An empty name would fail in `fileScelto` too, with a message about an invalid name; this one
    // asks for a selection instead.
    if (numfatw->text().isEmpty()) {
        mostra_msg(u"Attenzione !!! Devi prima selezionare il file ..."_s, Msg::YesNo);
        return;
    }
    const QString file = fileScelto();
    if (file.isEmpty()) return;
    if (!QFile::remove(file)) {
        mostra_msg(u"Il file %1 non si può eliminare"_s.arg(numfatw->text()), Msg::Exclamation);
        return;
    }
    // The name is emptied so the next command doesn't aim at the deleted file.
    numfatw->clear();
    leggiCartella();
}
