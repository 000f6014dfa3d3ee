/*
 * Prints a range of invoices by number, on A4 or on continuous forms, the latter also by date and
 * customer. prepare loads the boxes and lists; the two print methods check the boxes, pack them
 * into a CorpoPrt10a and hand it to corpi, which calls corpo_ once for each number. The
 * constructor sets corpo_ to a function that records in mancanti_ the numbers it could not print,
 * and corpi reports them at the end. Both print buttons stay disabled until the user picks a
 * printer.
 */
#include "printing/prt10a.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "printing/printutils.h"
#include "printing/prt10.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/partyboxes.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;

} // namespace

Prt10a::Prt10a(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt10a"_s)
{
    setWindowTitle(u"Stampa Fatture e Note di Credito"_s);
    corpo_ = [this](const CorpoPrt10a& c) {
        if (!stampaFatturaPrt10a(*this, c)) mancanti_.append(c.num_documento);
    };
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    Nfiniw = Form::lineBox(this, u"Nfiniw"_s, 9);
    annow = Form::lineBox(this, u"annow"_s, 4);
    copiew = Form::lineBox(this, u"copiew"_s, 3);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::lineBox(this, u"indirw"_s, 45);
    capw = Form::lineBox(this, u"capw"_s, 5);
    localiw = Form::lineBox(this, u"localiw"_s, 30);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    Command1 = Form::button(this, u"Command1"_s, u"Stampa su Foglio A4"_s);
    Command2 = Form::button(this, u"Command2"_s, u" Modulo Continuo"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Conferma Stampa"_s), 0, 0, 1, 4);
    g->addWidget(Form::label(this, u"Label3"_s, u" Società"_s), 1, 0);
    g->addWidget(Label4, 1, 1, 1, 3);
    auto* numeri = Form::frame(this, u"Selezione Numeri e Date"_s);
    auto* gn = new QGridLayout(numeri);
    Form::place(gn, 0, 0, u"Dalla Data"_s, data1w);
    Form::place(gn, 0, 2, u"Alla Data"_s, data2w);
    Form::place(gn, 1, 0, u"Dal Numero"_s, ninizw);
    Form::place(gn, 1, 2, u"Al Numero"_s, Nfiniw);
    Form::place(gn, 2, 0, u"Anno"_s, annow);
    Form::place(gn, 2, 2, u"Copie"_s, copiew);
    Form::place(gn, 3, 0, u"Tipo documento"_s, DBCombo2, 3);
    g->addWidget(numeri, 2, 0, 1, 4);
    auto* cliente = Form::frame(this, u"Selezione Cliente"_s);
    auto* gc = new QGridLayout(cliente);
    gc->addWidget(codcliw, 0, 0);
    gc->addWidget(descliw, 0, 1, 1, 2);
    gc->addWidget(indirw, 1, 0, 1, 3);
    gc->addWidget(capw, 2, 0);
    gc->addWidget(localiw, 2, 1, 1, 2);
    g->addWidget(cliente, 3, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Selezionare Stampante"_s, {DBCombo1}), 4, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command6}), 5, 0, 1, 4);

    // Enter walks the selection; on the code it looks the customer up.
    const QList<QLineEdit*> chain{data1w, data2w, ninizw, Nfiniw, codcliw, descliw};
    // Stops one box short: six boxes give five links, and descliw, the last, gets none.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        EntryManners::setOwnEnter(chain[i]);
        QLineEdit* next = chain[i + 1];
        QLineEdit* box = chain[i];
        connect(box, &QLineEdit::returnPressed, this, [this, box, next] {
            // The lookup comes before the focus moves, so descliw already holds the customer found
            // when it is entered.
            if (box == codcliw) anagr1();
            next->setFocus();
        });
    }
    codcliw->installEventFilter(this);
    descliw->installEventFilter(this);

    connect(DBCombo2, &QComboBox::activated, this, [this] { EntryManners::markValid(DBCombo2, true); });
    // activated is not emitted by setCurrentIndex, so the reset to -1 in prepare cannot enable the
    // buttons.
    connect(DBCombo1, &QComboBox::activated, this, [this] {
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    });
    connect(Command1, &QPushButton::clicked, this, &Prt10a::stampaA4);
    connect(Command2, &QPushButton::clicked, this, &Prt10a::stampaModulo);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt10a::prepare(const OpenRequest& request)
{
    Session& s = session();
    dopo_ = request.values.value(u"dopo_stampa"_s).toString();
    for (QLineEdit* b : {data1w, data2w, codcliw, descliw, indirw, capw, localiw}) b->clear();
    ninizw->setText(QString::number(request.documento.num_documento));
    Nfiniw->setText(QString::number(request.values.value(u"num_a"_s).toInt()));
    Label4->setText(s.des_utente.str());
    const qint16 anno = s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    annow->setText(QString::number(anno));
    copiew->setText(u"2"_s);
    DBCombo2->clear();
    attempt([&] {
        Query q(*s.dati(), u"SELECT coddoc, dscdoc FROM tipodoc WHERE posi = 'V' ORDER BY dscdoc"_s);
        q.exec();
        while (q.next()) DBCombo2->addItem(q.text(u"dscdoc"_s), q.text(u"coddoc"_s));
    });
    // Filling the combo makes its first item current; -1 removes that, so the type is the user's
    // own choice, and corpi sends an empty type if none is made.
    DBCombo2->setCurrentIndex(-1);
    EntryManners::markValid(DBCombo2, false);
    DBCombo1->clear();
    for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
        DBCombo1->addItem(p.descrizione, p.codice);
    DBCombo1->setCurrentIndex(-1);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
}

bool Prt10a::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    // F3 opens the customer search from either box, a double click only from the code. Returning
    // true keeps the event from the box itself.
    if ((watched == codcliw && (f3 || event->type() == QEvent::MouseButtonDblClick)) || (watched == descliw && f3)) {
        scegliCliente();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Prt10a::scegliCliente()
{
    PartyBoxes{codcliw, descliw, indirw, capw, localiw}.pick(this);
}

void Prt10a::anagr1()
{
    const qint64 codice = leadingNumber(codcliw->text());
    // Stays empty both when the read fails and when no row is found, so the two cases leave the
    // boxes alike.
    QVariantMap f;
    attempt([&] {
        Query q(*session().dati(), u"SELECT codcliente, dsccliente, indirizzo, cap, citta FROM clienti "
                                   "WHERE codcliente = :c"_s);
        q.bind(u"c"_s, codice).exec();
        if (q.next()) f = q.row();
    });
    // An unknown code keeps what the boxes show.
    if (!f.isEmpty()) PartyBoxes{codcliw, descliw, indirw, capw, localiw}.show(f);
}

// Fills the values in list order and stops at the first bad box, which gets the focus. Empty text
// gives 0, " 12 " gives 12, "-3" gives -3, and "12a" is refused. On false, the values ahead of the
// bad box are already written, so callers must give up.
bool Prt10a::interi(std::initializer_list<Intero> boxes)
{
    static const QRegularExpression whole(u"^-?[0-9]+$"_s);
    for (const Intero& b : boxes) {
        const QString t = b.box->text().trimmed();
        if (t.isEmpty()) {
            *b.value = 0;
        } else if (whole.match(t).hasMatch()) {
            *b.value = t.toLongLong();
        } else {
            mostra_msg(u"Il valore di \"%1\" non è un numero intero !!!"_s.arg(b.caption), Msg::Exclamation);
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

// c is a copy, so the type, the printer and the running number set here do not reach the caller.
void Prt10a::corpi(CorpoPrt10a c)
{
    c.cod_tipo_doc = DBCombo2->currentIndex() >= 0 ? DBCombo2->currentData().toString() : QString();
    c.stampante = DBCombo1->currentText();
    if (!corpo_) {
        mostra_msg(kLayoutNonDisponibile, Msg::Information);
        return;
    }
    mancanti_.clear();
    // Both ends are included. From 10 to 12 there are three calls, and if 11 is not printed the
    // closing message names 11; with the last number below the first there are none. n has 64 bits
    // so that the step past the largest 32-bit number cannot overflow.
    for (qint64 n = c.num_da; n <= c.num_a; ++n) {
        c.num_documento = qint32(n);
        corpo_(c);
    }
    if (!mancanti_.isEmpty()) {
        QStringList numeri;
        for (qint32 n : mancanti_) numeri.append(QString::number(n));
        mostra_msg(u"Documenti non trovati o senza righe: "_s + numeri.join(u", "_s), Msg::Information);
    }
}

void Prt10a::stampaA4()
{
    Session& s = session();
    CorpoPrt10a c;
    c.modulo = CorpoPrt10a::Modulo::A4;
    qint64 da = 0, a = 0, anno = 0, copie = 0;
    if (!interi({{ninizw, u"Dal Numero"_s, &da}, {Nfiniw, u"Al Numero"_s, &a}, {annow, u"Anno"_s, &anno},
                 {copiew, u"Copie"_s, &copie}}))
        return;
    c.num_da = qint32(da);
    c.num_a = qint32(a);
    c.anno = qint16(anno);
    c.copie = int(copie);
    // Only cod_utente 1 is asked to confirm, with the second button as default; for other values
    // the print goes ahead.
    bool stampa = true;
    if (s.cod_utente == 1)
        stampa = mostra_msg(Printing::kDomandaA4, Msg::YesNo + Msg::Critical + Msg::DefaultButton2, u"Stampa Fattura"_s)
            == Msg::AnswerYes;
    if (stampa) corpi(c);
    // The window closes after a "no" to the question too; a box that interi rejects has returned
    // earlier and leaves it open.
    close();
    if (dopo_ == u"ordine"_s) ritornoAgliOrdini(registry());
}

// Works like stampaA4 but adds the dates and the customer, and does not read the copies box, so
// copie keeps the value CorpoPrt10a starts with.
void Prt10a::stampaModulo()
{
    Session& s = session();
    CorpoPrt10a c;
    c.modulo = CorpoPrt10a::Modulo::Continuo;
    qint64 da = 0, a = 0, anno = 0, cliente = 0;
    if (!interi({{ninizw, u"Dal Numero"_s, &da}, {Nfiniw, u"Al Numero"_s, &a}})) return;
    // Each box is paired with the field it fills. An empty box is skipped and its field keeps its
    // starting value, so one date alone sets one bound.
    for (auto [box, bound] : {std::pair{data1w, &c.data_dal}, std::pair{data2w, &c.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        *bound = typedDate(box->text(), s.clock.today());
        // A date that cannot be read closes the window, unlike a bad number, which leaves it open.
        if (!*bound) {
            mostra_msg(kDataErrata, Msg::Information);
            close();
            return;
        }
    }
    if (!interi({{annow, u"Anno"_s, &anno}, {codcliw, u"Codice cliente"_s, &cliente}})) return;
    c.num_da = qint32(da);
    c.num_a = qint32(a);
    c.anno = qint16(anno);
    c.cod_cliente = cliente;
    c.des_cliente = descliw->text().left(45);
    // A cod_utente above 1 gets a message in place of a print; the window closes either way.
    if (s.cod_utente <= 1)
        corpi(c);
    else
        mostra_msg(Printing::kNoModulo, Msg::Critical);
    close();
}
