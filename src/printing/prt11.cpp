/*
 * Prints one delivery note from a confirmation window, and holds the grid and the valued/unvalued
 * switch that similar print windows build on. prepare stores a note handed over in the session,
 * then copies number, series and year from there into members, so an opening without a note finds
 * the last one. stampa builds its request from those members and from the copies, printer, label
 * and file boxes, runs the valued or the unvalued print and closes the window. The run reports
 * back through callbacks that show a message or add a line to the status box.
 */
#include "printing/prt11.h"

#include "printing/ddtprintrun.h"
#include "printing/pdfmail.h"
#include "printing/prt10.h"
#include "printing/printutils.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

Prt11::Prt11(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt11"_s)
{
    setWindowTitle(u"Stampe"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Confermi Stampa Bolle"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    Nfiniw = Form::lineBox(this, u"Nfiniw"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    copiew = Form::comboBox(this, u"copiew"_s);
    Check1 = Form::checkBox(this, u"Check1"_s, u"Valorizzata"_s);
    Check2 = Form::checkBox(this, u"Check2"_s, u"Non valorizzata"_s);
    spedi = Form::checkBox(this, u"spedi"_s, u"Stampa etichetta spedizione"_s);
    // Its text names the printer, listed or not.
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s, true);
    nomefile = Form::lineBox(this, u"nomefile"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa "_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    QGridLayout* g = grigliaStampaDdt(this, Label1, Label4, ninizw, Nfiniw, Annow, copiew);
    QGroupBox* frame1 = Form::frame(this, u"Tipo stampa"_s, {Check1, Check2, spedi});
    frame1->setObjectName(u"Frame1"_s);
    QGroupBox* frame2 = Form::frame(this, u"Stampante"_s, {DBCombo1});
    frame2->setObjectName(u"Frame2"_s);
    QGroupBox* frame3 = Form::frame(this, u"Percorso/Nome File"_s, {nomefile});
    frame3->setObjectName(u"Frame3"_s);
    g->addWidget(frame1, 4, 0, 1, 2);
    g->addWidget(frame2, 4, 2, 1, 2);
    g->addWidget(frame3, 5, 0, 1, 4);
    g->addWidget(txtStatus, 6, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command6}), 7, 0, 1, 4);
    resize(600, 440);

    // valorizzata_ goes in by reference: the clicks write the member itself, and stampa reads it
    // to choose the print.
    collegaModoStampa(this, Check1, Check2, valorizzata_);
    // activated comes from the user's choice, not from the setCurrentIndex call in prepare, so
    // filling the list leaves the session's printer number alone.
    connect(DBCombo1, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        this->session().num_stampante1 = qint16(DBCombo1->itemData(index).toInt());
        Command1->setEnabled(true);
    });
    connect(Command1, &QPushButton::clicked, this, &Prt11::stampa);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

QGridLayout* grigliaStampaDdt(QWidget* window, QLabel* Label1, QLabel* Label4, QWidget* ninizw, QWidget* Nfiniw,
                              QWidget* Annow, QWidget* copiew)
{
    // With the window as its parent the grid becomes that window's layout, so this is called once
    // per window. Callers add their own rows from row 4 on.
    auto* g = new QGridLayout(window);
    g->addWidget(Label1, 0, 0, 1, 4);
    g->addWidget(Form::label(window, u"Label3"_s, u" Società"_s), 1, 0);
    g->addWidget(Label4, 1, 1, 1, 3);
    Form::place(g, 2, 0, u"Dal Numero"_s, ninizw);
    Form::place(g, 2, 2, u"Al Numero"_s, Nfiniw);
    Form::place(g, 3, 0, u"  Anno"_s, Annow);
    Form::place(g, 3, 2, u"Copie"_s, copiew);
    return g;
}

// The handlers hang on clicked, which setChecked does not emit, so unticking the other box does
// not run its handler and turn modo back. modo is captured by reference and must live as long as
// the boxes can be clicked; the callers pass a member of the window.
void collegaModoStampa(QWidget* window, QCheckBox* valorizzata, QCheckBox* nonValorizzata, bool& modo)
{
    // The mode is the one of the box clicked last, ticked or not.
    QObject::connect(valorizzata, &QCheckBox::clicked, window, [&modo, nonValorizzata] {
        modo = true;
        nonValorizzata->setChecked(false);
    });
    QObject::connect(nonValorizzata, &QCheckBox::clicked, window, [&modo, valorizzata] {
        modo = false;
        valorizzata->setChecked(false);
    });
}

void Prt11::logstato(const QString& testo)
{
    // The time is that of the session's clock, which the print run also gets through r.adesso.
    logstatoIn(txtStatus, session().clock.now().time(), testo);
}

void Prt11::prepare(const OpenRequest& request)
{
    Session& s = session();
    // A note handed over is kept for the menu's next opening.
    const RifDocumento& d = request.documento;
    // A number or a series is enough to count as a note: number 0 with series "A" replaces the
    // stored one, number 0 with no series leaves it as it is.
    if (d.num_documento != 0 || !d.serie_num_doc.isEmpty()) {
        s.ddt_num_da = d.num_documento;
        // Without "num_a" the range is the one note: number 120 gives 120 to 120.
        s.ddt_num_a = request.values.value(u"num_a"_s, d.num_documento).toInt();
        s.ddt_anno = d.anno_documento;
        s.ddt_serie = d.serie_num_doc;
    }
    num_da_ = s.ddt_num_da;
    serie_ = s.ddt_serie;
    // The first year that is not 0 wins: note year 0 and working year 2024 give 2024, and with
    // both at 0 the clock's year is used.
    anno_ = s.ddt_anno != 0 ? s.ddt_anno : s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    txtStatus->clear();

    ninizw->setText(QString::number(num_da_));
    Nfiniw->setText(QString::number(s.ddt_num_a));
    Label4->setText(s.des_utente.str());
    DBCombo1->clear();
    for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
        DBCombo1->addItem(p.descrizione, p.codice);
    Annow->setText(QString::number(anno_));
    // The valued mode, as a click of "Valorizzata" leaves it.
    Check1->setChecked(true);
    Check2->setChecked(false);
    // setChecked emits no clicked, so the flag has to be set here along with the boxes.
    valorizzata_ = true;
    spedi->setChecked(true);
    // Printer 1 of the company.
    DBCombo1->setCurrentText(s.nome_stampante1);
    // On an editable box setCurrentText changes just the text. The search ignores case and, when
    // it finds the name, selects the entry, so the box takes the list's spelling; an unlisted name
    // stays as text.
    const int listed = DBCombo1->findText(s.nome_stampante1, Qt::MatchFixedString);
    if (listed >= 0) DBCombo1->setCurrentIndex(listed);
    Command1->setEnabled(true);
    // Comes after num_da_ is set and the status box is cleared: the file name is made from that
    // number, and the call logs the first status line.
    setto_pdf();
}

void Prt11::setto_pdf()
{
    copiew->clear();
    copiew->addItems(copieStampa());
    copiew->setCurrentIndex(0);
    nomefile->setText(nomeFilePdfDdt(session().paths.base(), session().settings.prefisso_file.str(), num_da_));
    logstato(kPdfPronto);
}

void Prt11::stampa()
{
    Session& s = session();
    // The position in the list stands for the count, so entry 0 means 1 copy. With nothing
    // selected the index is -1, copie becomes 0 and the window closes without printing.
    const int copie = copiew->currentIndex() + 1;
    if (copie != 0 && s.dati()) {
        // Taking the text rather than the selected entry lets a typed name through. It is stored
        // before the print, so prepare proposes it at the next opening whatever the outcome.
        s.nome_stampante1 = DBCombo1->currentText();
        RichiestaStampaDdt r{s.cod_utente, num_da_, anno_, serie_};
        r.copie = copie;
        r.stampante = s.nome_stampante1;
        r.stampante2 = s.nome_stampante2;
        r.etichetta = spedi->isChecked();
        r.nomefile = nomefile->text();
        r.contoPostale = s.settings.conto_postale;
        r.desUtente = s.des_utente.str();
        r.messaggio = [this](const QString& m) { mostra_msg(m, Msg::Critical); };
        r.stato = [this](const QString& t) { logstato(t); };
        r.adesso = [&s] { return s.clock.now(); };
        // Each job says where it went when it became a PDF file.
        const EsitoStampaDdt e = valorizzata_ ? stampaDdtValorizzato(*s.dati(), s.printers, r)
                                              : stampaDdtNonValorizzato(*s.dati(), s.printers, r);
        // The note and its label are reported separately, since one may have been printed without
        // the other.
        if (e.stampato) showPrintReport(e.carta, u"DDT salvato nel file "_s);
        if (e.etichetta) showPrintReport(e.stampaEtichetta, u"Etichetta salvata nel file "_s);
    }
    close();
}
