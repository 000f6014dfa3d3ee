/*
 * Three confirmation windows for printing the journal: one registration, a selection, or one day's
 * cash. They share a base that owns the common boxes, the printer choice and the print run.
 * Opening a window goes through its prepare, which keeps what is to be printed and ends in
 * prepareCommon. Pressing the print button runs stampa, which checks the copies, opens a device
 * and calls the window's own disegna to draw on a Page. The registration's rows are read while
 * drawing, whereas the other two print the rows that prepare read and counted.
 */
#include "accounting/journalprintwindows.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/formkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

// Only a choice made by the user emits activated, so filling the list or preselecting an entry
// from code does not enable the print button.
JournalPrintWindow::JournalPrintWindow(Session& session, WindowRegistry& registry, const QString& name,
                                       int copiePreset, bool adobeOneCopy)
    : FormWindow(session, registry, name), copiePreset_(copiePreset), adobeOneCopy_(adobeOneCopy)
{
    Label4 = Form::label(this, u"Label4"_s, QString());
    Annow = Form::shownBox(this, u"Annow"_s);
    copiew = Form::numberBox(this, u"copiew"_s, 3);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa "_s);
    Command6 = Form::button(this, u"Command6"_s, u"Annulla Stampa"_s);
    setCancelButton(Command6);
    connect(DBCombo1, &QComboBox::activated, this, [this] {
        // this-> is needed because plain session names the constructor's parameter, which the
        // lambda does not capture.
        this->session().num_stampante1 = qint16(DBCombo1->currentData().toInt());
        Command1->setEnabled(true);
    });
    connect(Command1, &QPushButton::clicked, this, &JournalPrintWindow::stampa);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

// Fills four grid rows starting at row, across four columns, so a window must keep its own boxes
// above that row.
void JournalPrintWindow::layoutCommon(QGridLayout* g, int row, const QString& printerCaption)
{
    Form::place(g, row, 0, u" Società"_s, Label4, 3);
    Form::place(g, row + 1, 0, u"  Anno"_s, Annow);
    Form::place(g, row + 1, 2, u"Copie"_s, copiew);
    g->addWidget(Form::frame(this, printerCaption, {DBCombo1}), row + 2, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command6}), row + 3, 0, 1, 4);
}

void JournalPrintWindow::prepareCommon()
{
    Session& s = session();
    Label4->setText(s.des_utente.str());
    // The year is written back to the session, not just shown, so it stays set after this window
    // closes.
    if (s.anno_contabile == 0) s.anno_contabile = qint16(s.clock.today().year());
    Annow->setText(QString::number(s.anno_contabile));
    copiew->setText(QString::number(copiePreset_));
    // Clearing first keeps a second opening from listing each printer twice.
    DBCombo1->clear();
    attempt([&] {
        for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
            DBCombo1->addItem(p.descrizione, p.codice);
    });
    // The default printer is shown, yet a printer must be picked.
    DBCombo1->setCurrentIndex(DBCombo1->findText(s.nome_stampante_def));
    // A printer picked in an earlier print window does not carry over.
    s.num_stampante1 = s.num_stampante_def;
    Command1->setEnabled(false);
}

// A refused copy count or a failed drawing returns early and leaves the window open for another
// try; only a finished print closes it.
void JournalPrintWindow::stampa()
{
    Session& s = session();
    const QString typed = copiew->text().trimmed();
    // A number too long for toLongLong converts to 0, so the lower bound refuses it as well.
    if (!isWholeNumber(typed) || typed.toLongLong() < 1 || typed.toLongLong() > 999) {
        mostra_msg(kCopieNonValide, Msg::Exclamation);
        copiew->setFocus();
        return;
    }
    const QString listed = DBCombo1->currentText();
    num_copie_ = int(typed.toLongLong());
    // With adobeOneCopy_ set, a typed 2 becomes 1 when the listed name starts with exactly
    // "Adobe"; the box keeps showing 2.
    if (adobeOneCopy_ && listed.startsWith(u"Adobe"_s, Qt::CaseSensitive)) num_copie_ = 1;
    // The list's position names the system's printer; the listed name when
    // the system no longer has that position.
    const QString printer = s.printers.names().value(DBCombo1->currentData().toInt(), listed);
    PageDevice* device = nullptr;
    if (opener_) {
        // A device from opener_ is only borrowed, while one opened here is owned by device_.
        device = &opener_(printer);
    } else {
        device_ = s.printers.open(printer, AfterJob::RestoreDefault);
        device = device_.get();
    }
    {
        // The block ends the Page's life before device_ is reset, since the Page draws on that
        // device.
        Page page(*device);
        page.setCopies(num_copie_);
        page.setDocumentName(windowTitle());
        // An error while reading or drawing drops the whole document instead of ending it half
        // drawn.
        if (!attempt([&] { disegna(page); })) {
            page.abortDoc();
            return;
        }
        showPrintReport(page.endDoc(), u"Stampa salvata nel file "_s);
    }
    device_.reset();
    close();
}

// --- prt08 ---------------------------------------------------------------------------

Prt08::Prt08(Session& session, WindowRegistry& registry) : JournalPrintWindow(session, registry, u"prt08"_s, 2, true)
{
    setWindowTitle(u"Stampa "_s);
    ninizw = Form::shownBox(this, u"ninizw"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Conferma Stampa"_s), 0, 0, 1, 4);
    Form::place(g, 1, 0, u" Numero"_s, ninizw);
    layoutCommon(g, 2);
}

// Only the number and date come from the request; the company is the session's. Rows are read when
// printing, so changes saved while the window is open are printed.
void Prt08::prepare(const OpenRequest& request)
{
    Session& s = session();
    const Accounting::Journal::Opening o = Accounting::Journal::Opening::fromValues(request.values);
    reg_ = Accounting::Journal::Registration{s.cod_utente, o.data_registrazione, o.num_pnota};
    ninizw->setText(QString::number(reg_.number));
    prepareCommon();
}

void Prt08::disegna(Page& page)
{
    Session& s = session();
    Database& db = *s.dati();
    const QList<Accounting::JournalPrint::Riga> rows = Accounting::JournalPrint::righeRegistrazione(db, reg_);
    Accounting::JournalPrint::stampaRegistrazione(page, {s.clock.today(), s.des_utente.str(), reg_.number, reg_.date}, rows,
                                      Accounting::JournalPrint::causali(db));
}

// --- prt09 ---------------------------------------------------------------------------

Prt09::Prt09(Session& session, WindowRegistry& registry) : JournalPrintWindow(session, registry, u"prt09"_s, 1, false)
{
    setWindowTitle(u"Stampa Prima nota"_s);
    cntw = Form::shownBox(this, u"cntw"_s);
    npagiw = Form::shownBox(this, u"npagiw"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Conferma Stampa"_s), 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Nr.righe "_s, cntw);
    Form::place(g, 1, 2, u"Nr.pagine"_s, npagiw);
    layoutCommon(g, 2);
}

void Prt09::prepare(const OpenRequest& request)
{
    Session& s = session();
    sel_ = Accounting::Journal::Selection::fromValues(request.values);
    // Emptied first so that a failed read cannot leave the previous opening's rows to be printed.
    rows_.clear();
    attempt([&] { rows_ = Accounting::JournalPrint::righeSelezione(*s.dati(), s.cod_utente, sel_); });
    cntw->setText(rows_.isEmpty() ? QString() : QString::number(rows_.size()));
    // The estimate for 45 rows is 3 pages (1.5 rounds to 2, plus 1), also 3 for 75 (2.5 rounds to
    // 2), and 1 for none.
    npagiw->setText(QString::number(Accounting::JournalPrint::estimatedPages(int(rows_.size()))));
    prepareCommon();
}

void Prt09::disegna(Page& page)
{
    Session& s = session();
    const QDate today = s.clock.today();
    // A missing end of the period prints as today's date. This touches the heading only: the rows
    // were already read with sel_ as it was handed over.
    Accounting::JournalPrint::TestataSelezione t{today, s.des_utente.str(), sel_.data_dal.isValid() ? sel_.data_dal : today,
                                     sel_.data_al.isValid() ? sel_.data_al : today};
    Accounting::JournalPrint::stampaSelezione(page, t, rows_, Accounting::JournalPrint::causali(*s.dati()));
}

// --- prt09a --------------------------------------------------------------------------

Prt09a::Prt09a(Session& session, WindowRegistry& registry)
    : JournalPrintWindow(session, registry, u"prt09a"_s, 1, false)
{
    setWindowTitle(u"Stampa Prima nota"_s);
    datarew = Form::shownBox(this, u"datarew"_s);
    cntw = Form::shownBox(this, u"cntw"_s);
    npagiw = Form::shownBox(this, u"npagiw"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Conferma Stampa"_s), 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Data "_s, datarew);
    Form::place(g, 2, 0, u"Nr.righe "_s, cntw);
    Form::place(g, 2, 2, u"Nr.pagine"_s, npagiw);
    layoutCommon(g, 3, u"Stampante"_s);
}

void Prt09a::prepare(const OpenRequest& request)
{
    Session& s = session();
    // The cash closing hands the day it registered; otherwise today.
    const QDate handed = request.values.value(u"data_registrazione"_s).toDate();
    giorno_ = handed.isValid() ? handed : s.clock.today();
    datarew->setText(dateItem(giorno_));
    cassa_ = {};
    // The cash account is looked up inside attempt too, so a failure there also leaves cassa_
    // empty, showing 0 rows and 1 page.
    attempt([&] {
        cassa_ = Accounting::JournalPrint::righeCassa(*s.dati(), s.cod_utente, giorno_,
                                                      Accounting::CashClosing::cashAccount(s.settings));
    });
    // Counts registrations only. With 40 of them and 25 instalments the boxes show 40 rows and 2
    // pages, while 65 lines are printed.
    cntw->setText(QString::number(cassa_.registrazioni));
    npagiw->setText(QString::number(Accounting::JournalPrint::estimatedPages(cassa_.registrazioni)));
    prepareCommon();
}

// The day and its lines are those fixed by prepare; the heading's current date and the causes'
// descriptions are fetched at print time.
void Prt09a::disegna(Page& page)
{
    Session& s = session();
    Accounting::JournalPrint::stampaCassa(page, {s.clock.today(), s.des_utente.str(), giorno_}, cassa_.righe,
                              Accounting::JournalPrint::causali(*s.dati()));
}
