/*
 * Collects a period, a year and the delivery note choice, runs the journal export over them and
 * shows the counts and anomalies it returns. The month box drives the period through its change
 * signal, while meseConfermato_ records whether a month has been confirmed. The button enters at
 * esporta, which passes through controlloMese while no month is confirmed; Enter in the month box
 * starts at controlloMese. Both paths meet in elabora, which reads the dates from their boxes and
 * not from the month.
 */
#include "accounting/zucc01.h"

#include "accounting/journalexport.h"
#include "core/boxvalues.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

const QString kDomanda = u"Attenzione  !!  Sei sicuro di voler procedere ?"_s;
const QString kTitoloDomanda = u"Invio file Fatture alla sede centrale"_s;
const QString kMeseMancante = u"Immettere il mese da esportare"_s;
const QString kFine = u"Elaborazione terminata"_s;
const QString kDataErrata = u"La data inserita non è corretta !!!"_s;

const QStringList kMesi{u"gennaio"_s, u"febbraio"_s, u"marzo"_s,     u"aprile"_s,  u"maggio"_s,   u"giugno"_s,
                        u"luglio"_s,  u"agosto"_s,   u"settembre"_s, u"ottobre"_s, u"novembre"_s, u"dicembre"_s};

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Restores the normal pointer however the run ends.
struct Hourglass {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; the
    // destructor supplies it on leaving the scope.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Zucc01::Zucc01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Zucc01"_s)
{
    setWindowTitle(u"Esportazione PrimaNota per AHR Zucchetti"_s);
    Text6 = Form::numberBox(this, u"Text6"_s, 4);
    Text7 = Form::numberBox(this, u"Text7"_s, 2);
    MeseW = Form::label(this, u"MeseW"_s, QString());
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    Data2w = Form::lineBox(this, u"Data2w"_s, 10);
    Flag_DDT_SI = Form::option(this, u"Flag_DDT_SI"_s, u"SI"_s);
    Flag__DDT_NO = Form::option(this, u"Flag__DDT_NO"_s, u"NO"_s);
    Text2 = Form::totalBox(this, u"Text2"_s);
    Text3 = Form::totalBox(this, u"Text3"_s);
    Text4 = Form::totalBox(this, u"Text4"_s);
    Text5 = Form::totalBox(this, u"Text5"_s);
    Text8 = Form::totalBox(this, u"Text8"_s);
    Text1 = Form::totalBox(this, u"Text1"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Esporta"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Esci"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QLineEdit* b : {Text7, data1w}) EntryManners::setOwnEnter(b);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Anno contabile"_s, Text6);
    Form::place(g, 1, 0, u"Mese"_s, Text7);
    g->addWidget(MeseW, 1, 2, 1, 2);
    Form::place(g, 2, 0, u"Dalla Data"_s, data1w);
    Form::place(g, 2, 2, u"Alla Data"_s, Data2w);
    g->addWidget(Form::frame(this, u"Esportazione DDT di vendita"_s, {Flag_DDT_SI, Flag__DDT_NO}), 3, 0, 1, 4);
    auto* movimenti = new QGroupBox(u"Movimenti"_s, this);
    auto* m = new QGridLayout(movimenti);
    Form::place(m, 0, 0, u"Fatture"_s, Text2);
    Form::place(m, 0, 2, u"Note di Credito Clienti"_s, Text3);
    Form::place(m, 1, 0, u"DDT"_s, Text4);
    Form::place(m, 1, 2, u"Clienti"_s, Text5);
    g->addWidget(movimenti, 4, 0, 1, 4);
    Form::place(g, 5, 0, u"Record Prima Nota"_s, Text8);
    Form::place(g, 5, 2, u"Record clienti"_s, Text1);
    g->addWidget(txtStatus, 6, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2}), 7, 0, 1, 4);
    resize(640, 520);

    connect(Text7, &QLineEdit::textChanged, this, &Zucc01::meseCambiato);
    connect(Text7, &QLineEdit::returnPressed, this, &Zucc01::controlloMese);
    // Writing the month into Text7 fires meseCambiato, which replaces the typed date: 15 March
    // typed while the month box shows 2 becomes the whole of March. If the month already matches,
    // the typed date stays and the period can begin in mid-month.
    connect(data1w, &QLineEdit::returnPressed, this, [this] {
        const std::optional<QDate> d = typedDate(data1w->text(), this->session().clock.today());
        if (!d) return;
        const QString mese = QString::number(d->month());
        if (Text7->text() != mese) Text7->setText(mese);
    });
    connect(Command1, &QPushButton::clicked, this, &Zucc01::esporta);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);

    // The period from the first of the current month to today.
    const QDate oggi = session.clock.today();
    // The year goes in before the month, because setting Text7 fires meseCambiato, which builds
    // the dates from Text6.
    Text6->setText(QString::number(oggi.year()));
    data1w->setText(oggi.toString(u"dd/MM/yyyy"_s));
    Text7->setText(QString::number(oggi.month()));
    // Set after the month on purpose: meseCambiato has just put the last day of the month here and
    // the first in data1w.
    Data2w->setText(oggi.toString(u"dd/MM/yyyy"_s));
    Text7->selectAll();
    Text7->setFocus();
    Flag__DDT_NO->setChecked(true);
}

// Runs on every change of Text7, typed or set by code. Month 2 with year 2024 gives 01/02/2024 to
// 29/02/2024, the last day coming from QDate so that leap years count. A 0 leaves the dates alone,
// so they survive while the box is being retyped.
void Zucc01::meseCambiato()
{
    const int mese = qRound(leadingDecimal(Text7->text()));
    if (mese == 0) return;
    const QString anno = Text6->text().trimmed();
    data1w->setText(u"01/"_s + twoDigits(mese) + u'/' + anno);
    const QDate primo(anno.toInt(), mese, 1);
    // A month that is none gives a period that is no date, refused by the run.
    Data2w->setText(primo.isValid() ? twoDigits(primo.daysInMonth()) + u'/' + twoDigits(mese) + u'/' + anno
                                    : data1w->text());
}

void Zucc01::controlloMese()
{
    const double valore = leadingDecimal(Text7->text());
    if (valore >= 1 && valore <= 12) {
        // Must be set before esporta is called: the two methods call each other, and a month other
        // than 0 is what sends esporta on to elabora. Month 3 takes entry 2 of the list, "marzo".
        meseConfermato_ = qRound(valore);
        MeseW->setText(kMesi.at(meseConfermato_ - 1));
        esporta();
        return;
    }
    mostra_msg(kMeseMancante);
    Text7->clear();
    Text7->setFocus();
    MeseW->clear();
    meseConfermato_ = 0;
}

void Zucc01::esporta()
{
    if (mostra_msg(kDomanda, Msg::YesNo | Msg::Critical | Msg::DefaultButton2, kTitoloDomanda) == Msg::AnswerYes) {
        // With no month confirmed, controlloMese checks the box and, if it is good, calls esporta
        // again, so the question is put a second time before the run.
        if (meseConfermato_ == 0)
            controlloMese();
        else
            elabora();
    }
    mostra_msg(kFine, Msg::Information);
}

void Zucc01::elabora()
{
    const QDate oggi = session().clock.today();
    const std::optional<QDate> dal = typedDate(data1w->text(), oggi);
    const std::optional<QDate> al = typedDate(Data2w->text(), oggi);
    if (!dal || !al) {
        // The focus goes to the first of the two boxes that could not be read.
        mostra_msg(kDataErrata);
        (dal ? Data2w : data1w)->setFocus();
        return;
    }
    Accounting::JournalExport::Request r;
    r.codutente = session().cod_utente;
    // A year box that yields no code gives 0.
    r.anno = qint16(qint32(typedCode(Text6->text()).value_or(0)));
    r.dal = *dal;
    r.al = *al;
    r.ddt = Flag_DDT_SI->isChecked();
    r.folder = session().paths.file(u"fattureelettroniche"_s);
    // The export runs inside this call and the event loop does not turn, so the box is repainted
    // at once to show the count moving.
    r.avanzamento = [this](qint64 n) {
        Text1->setText(QString::number(n));
        Text1->repaint();
    };

    txtStatus->clear();
    Text1->setText(u"0"_s);
    Accounting::JournalExport::Outcome esito;
    bool riuscito = false;
    {
        // The inner block ends the wait cursor before any message box below can appear.
        Hourglass attesa;
        riuscito = attempt([&] { esito = Accounting::JournalExport::esporta(*session().dati(), r); });
    }
    if (!riuscito) return;
    if (!esito.errore.isEmpty()) {
        mostra_msg(esito.errore, Msg::Critical);
        return;
    }
    txtStatus->setPlainText(QString(esito.anomalie).replace(u"\r\n"_s, u"\n"_s));
    Text2->setText(QString::number(esito.fatture));
    Text3->setText(QString::number(esito.noteCredito));
    // Without delivery notes in the request the box keeps what it showed before.
    if (r.ddt) Text4->setText(QString::number(esito.ddt));
    Text5->setText(QString::number(esito.clienti));
    Text1->setText(QString::number(esito.clienti));
    Text8->setText(QString::number(esito.righe));
    // Keeps the month now in the box as the confirmed one, so a further export of it goes straight
    // to elabora; a 0 here sends the next one through controlloMese.
    meseConfermato_ = qRound(leadingDecimal(Text7->text()));
}
