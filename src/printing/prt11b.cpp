/*
 * Prints a range of delivery notes, one job per number, from a window that takes range, series and
 * year from the session. prepare fills the boxes, and the print buttons read the range back from
 * them, so the user can change it first. stampaA4 checks the copies and may ask for confirmation,
 * while moduloContinuo checks the company code. Both then walk the range with perOgniNumero,
 * gather the results in FileDellaSerie, show one report at the end and close the window.
 */
#include "printing/prt11b.h"

#include "core/boxvalues.h"
#include "printing/ddtprintrun.h"
#include "printing/printutils.h"
#include "printing/prt11.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

const QString kDatiNonValidi = u"Dati numerici non validi !!!"_s;

} // namespace

Prt11b::Prt11b(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt11b"_s)
{
    setWindowTitle(u"Stampe"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Confermi Stampa Bolle di carico"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    Nfiniw = Form::lineBox(this, u"Nfiniw"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    copiew = Form::lineBox(this, u"copiew"_s, 3);
    Check1 = Form::checkBox(this, u"Check1"_s, u"Valorizzata"_s);
    Check2 = Form::checkBox(this, u"Check2"_s, u"Non valorizzata"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa su Foglio A4"_s);
    Command2 = Form::button(this, u"Command2"_s, u" Modulo Continuo"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    // copiew is a line box here and a combo box in Prt11; the shared grid takes plain widgets, so
    // either fits.
    QGridLayout* g = grigliaStampaDdt(this, Label1, Label4, ninizw, Nfiniw, Annow, copiew);
    QGroupBox* frame1 = Form::frame(this, u"Tipo stampa"_s, {Check1, Check2});
    frame1->setObjectName(u"Frame1"_s);
    g->addWidget(frame1, 4, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command6}), 5, 0, 1, 4);
    resize(520, 260);

    collegaModoStampa(this, Check1, Check2, valorizzata_);
    connect(Command1, &QPushButton::clicked, this, &Prt11b::stampaA4);
    connect(Command2, &QPushButton::clicked, this, &Prt11b::moduloContinuo);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt11b::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    Session& s = session();
    serie_ = s.ddt_serie;
    // Takes the first year that is not 0: the note's, the working one, then the clock's. Both
    // prints use this member.
    anno_ = s.ddt_anno != 0 ? s.ddt_anno : s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    ninizw->setText(QString::number(s.ddt_num_da));
    Nfiniw->setText(QString::number(s.ddt_num_a));
    Label4->setText(s.des_utente.str());
    // stampaA4 refuses a count below 1, so 0 is replaced by 1, in the session as well as in the
    // box.
    if (s.num_copie == 0) s.num_copie = 1;
    copiew->setText(QString::number(s.num_copie));
    Annow->setText(QString::number(anno_));
    // Unvalued, as a click of "Non valorizzata" leaves it.
    Check1->setChecked(false);
    Check2->setChecked(true);
    // Set by hand because setChecked does not emit the clicked signal that collegaModoStampa
    // listens to.
    valorizzata_ = false;
}

namespace {

// Each number of the range, ascending; none when the first is the greater.
void perOgniNumero(const QLineEdit* da, const QLineEdit* a, const std::function<void(qint32)>& stampa)
{
    const qint64 primo = leadingWhole(da->text());
    const qint64 ultimo = leadingWhole(a->text());
    // 12 to 14 gives 12, 13 and 14. The counter is wider than the note number so that it can step
    // past the largest qint32 and end the loop.
    for (qint64 n = primo; n <= ultimo; ++n) stampa(qint32(n));
}

// The jobs of a range, one per note, said once: the PDF files they became.
struct FileDellaSerie {
    PrintReport tutti;
    void aggiungi(const EsitoStampaDdt& e)
    {
        // A note that did not print adds neither pages nor a file name, so it leaves no trace in
        // the final report.
        if (!e.stampato) return;
        // A page count of 0 marks the first printed note, and the warnings shown are taken from
        // it.
        if (tutti.pages == 0) tutti.warnings = e.carta.warnings;
        tutti.pages += e.carta.pages;
        // A job that went to paper has no file name and is skipped; "a.pdf" and "b.pdf" become
        // "a.pdf, b.pdf".
        if (!e.carta.pdfFile.isEmpty())
            tutti.pdfFile += (tutti.pdfFile.isEmpty() ? QString() : u", "_s) + e.carta.pdfFile;
    }
    void mostra(FormWindow& w) const
    {
        // With no pages there is nothing to report. The separator put in by aggiungi tells several
        // files from one and picks the plural wording.
        if (tutti.pages > 0)
            w.showPrintReport(tutti, tutti.pdfFile.contains(u", "_s) ? u"DDT salvati nei file "_s : u"DDT salvato nel file "_s);
    }
};

} // namespace

void Prt11b::stampaA4()
{
    Session& s = session();
    const QString copie = copiew->text().trimmed();
    // The count is checked before the session is touched: "0" or an entry that is not a whole
    // number shows the message and closes the window, leaving num_copie as it was.
    if (!isWholeNumber(copie) || leadingWhole(copie) < 1) {
        mostra_msg(kDatiNonValidi, Msg::Critical);
        close();
        return;
    }
    // num_copie is a qint16, so the count is capped before the cast; 40000 would otherwise wrap to
    // -25536.
    s.num_copie = qint16(qMin<qint64>(leadingWhole(copie), 32767));
    // Company 1 alone is asked to confirm; for other codes the first test is already true and the
    // question is skipped.
    const bool conferma =
        s.cod_utente != 1 ||
        mostra_msg(kDomandaA4, Msg::YesNo | Msg::Critical | Msg::DefaultButton2, u"Stampa Fattura"_s) == Msg::AnswerYes;
    if (conferma && s.dati()) {
        FileDellaSerie file;
        perOgniNumero(ninizw, Nfiniw, [&](qint32 numero) {
            // A fresh request per number, while year, series and copies stay the same for the
            // whole range.
            RichiestaStampaDdt r{s.cod_utente, numero, anno_, serie_};
            r.copie = s.num_copie;
            r.messaggio = [this](const QString& m) { mostra_msg(m, Msg::Critical); };
            file.aggiungi(stampaDdtA4(*s.dati(), s.printers, r));
        });
        file.mostra(*this);
    }
    close();
}

void Prt11b::moduloContinuo()
{
    Session& s = session();
    // The copies box is not read on this path, so a bad entry there does not stop the form print.
    if (s.cod_utente > 1) {
        mostra_msg(kNoModulo, Msg::Critical);
    } else if (s.dati()) {
        FileDellaSerie file;
        perOgniNumero(ninizw, Nfiniw, [&](qint32 numero) {
            RichiestaStampaDdt r{s.cod_utente, numero, anno_, serie_};
            r.messaggio = [this](const QString& m) { mostra_msg(m, Msg::Critical); };
            // This is the print that follows the valued/unvalued boxes; stampaA4 does not pass the
            // flag on.
            file.aggiungi(stampaDdtModulo(*s.dati(), s.printers, r, valorizzata_));
        });
        file.mostra(*this);
    }
    close();
}
