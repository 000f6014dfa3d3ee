/*
 * Fills a window with one delivery note and writes back the header typed in it. prepare unpacks
 * the request for apri, which reads the note into nota_ and its lines into righe_, then fills the
 * boxes, the grid through vedo and the totals. nota_.codfor carries the distributor: scelta and
 * scheda change it, and the next Enter has anagr show it and creot save it with the box texts.
 * trovata_ is true only once a note has been read, and creot, cancellaBolla and stampa do nothing
 * without it.
 */
#include "purchasing/ord02b.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/ddtnoteprint.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/handover.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

const QString kQuantita = u"#,###,##0.00"_s;

// An invalid date gives an empty text, so a note without an order or delivery date shows an empty
// box.
QString giorno(QDate d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Two decimals and a decimal comma, without thousands separators: 1234.5 becomes 1234,50.
// QString::number ignores the system locale, so the point is the only character to replace.
QString numero(double v)
{
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

} // namespace

// The window is built empty; the note arrives later through prepare. model_ is made in the
// initialiser list because flex1 takes it in the body, and the window is its parent because a view
// does not own its model.
Ord02b::Ord02b(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"ord02b"_s), model_(new QStandardItemModel(this))
{
    setWindowTitle(u"Gestione Bolle Fornitori "_s);
    codforw = Form::lineBox(this, u"codforw"_s, 6);
    desforw = Form::lineBox(this, u"desforw"_s, 35);
    riforw = Form::lineBox(this, u"riforw"_s, 30);
    datacow = Form::lineBox(this, u"datacow"_s, 10);
    numerw = Form::shownBox(this, u"numerw"_s);
    dataw = Form::shownBox(this, u"dataw"_s);
    numbolw = Form::shownBox(this, u"numbolw"_s);
    datbolw = Form::shownBox(this, u"datbolw"_s);
    numfaw = Form::shownBox(this, u"numfaw"_s);
    datfaw = Form::shownBox(this, u"datfaw"_s);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    cittaw = Form::shownBox(this, u"cittaw"_s);
    pivaw = Form::shownBox(this, u"pivaw"_s);
    totcow = Form::totalBox(this, u"totcow"_s);
    qcow = Form::totalBox(this, u"qcow"_s);
    // These four labels are members, and go into the grid directly rather than through
    // Form::place, because apri hides and shows them together with their boxes.
    lblBolla = Form::label(this, u"lblBolla"_s, u"Nr.Bolla "_s);
    lblBollaDel = Form::label(this, u"lblBollaDel"_s, u"Del"_s);
    lblFatt = Form::label(this, u"lblFatt"_s, u"Nr.Fatt."_s);
    lblFattDel = Form::label(this, u"lblFattDel"_s, u"Del"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);
    Command6 = Form::button(this, u"Command6"_s, u"Cancella Bolla"_s, u"Cancella ordine"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa ordine"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* g = new QGridLayout;
    Form::place(g, 0, 0, u"Ordine Nr."_s, numerw);
    Form::place(g, 0, 2, u"Del"_s, dataw);
    g->addWidget(lblBolla, 0, 4);
    g->addWidget(numbolw, 0, 5);
    g->addWidget(lblBollaDel, 0, 6);
    g->addWidget(datbolw, 0, 7);
    Form::place(g, 1, 0, u"Fornitore"_s, codforw);
    g->addWidget(desforw, 1, 2, 1, 4);
    g->addWidget(lblFatt, 1, 6);
    g->addWidget(numfaw, 1, 7);
    g->addWidget(lblFattDel, 1, 8);
    g->addWidget(datfaw, 1, 9);
    g->addWidget(indirw, 2, 2, 1, 4);
    g->addWidget(capw, 3, 2);
    g->addWidget(cittaw, 3, 3, 1, 2);
    g->addWidget(pivaw, 3, 5);
    Form::place(g, 4, 0, u"Rif.ord.for."_s, riforw, 3);
    Form::place(g, 4, 4, u"Dt.di cons."_s, datacow);
    auto* totali = new QGroupBox(u"Totale Quantità"_s, this);
    auto* tot = new QGridLayout(totali);
    Form::place(tot, 0, 0, u"Ordinate"_s, totcow);
    Form::place(tot, 0, 2, u"Consegnate"_s, qcow);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(flex1, 1);
    v->addWidget(totali);
    v->addLayout(Form::buttonRow({Command6, Command4, Command2}));
    resize(1250, 640);

    // A further box that saves on Enter needs both the filter here and a branch in eventFilter.
    for (QLineEdit* b : {codforw, desforw, riforw, datacow}) b->installEventFilter(this);
    connect(Command6, &QPushButton::clicked, this, &Ord02b::cancellaBolla);
    connect(Command4, &QPushButton::clicked, this, &Ord02b::stampa);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

void Ord02b::prepare(const OpenRequest& request)
{
    const QVariant d = request.values.value(u"data_seriale"_s);
    // A plain number counts days from 30 December 1899: 45000 gives 15 March 2023. A value that is
    // absent or not numeric converts to 0 and gives the base date itself.
    const QDate datbol = d.typeId() == QMetaType::QDate ? d.toDate() : QDate(1899, 12, 30).addDays(d.toLongLong());
    apri(request.values.value(u"num_bolla_forn_sel"_s).toString(), datbol);
}

// Resets first and reads afterwards, so a refusal never stands beside the boxes or lines of the
// note shown before. trovata_ drops at the start and rises only past the refusal check, which
// keeps the save, delete and print steps idle in between.
bool Ord02b::apri(const QString& numbol, QDate datbol)
{
    trovata_ = false;
    for (QLineEdit* b : {codforw, desforw, riforw, datacow, numerw, dataw, numbolw, datbolw, numfaw, datfaw, indirw,
                         capw, cittaw, pivaw, totcow, qcow})
        b->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{lblBolla, lblBollaDel, lblFatt, lblFattDel, numbolw, datbolw,
                                                      numfaw, datfaw})
        w->setVisible(false);
    righe_.clear();
    AperturaNota a;
    if (!attempt([&] { a = apriNota(*session().dati(), session().cod_utente, numbol, datbol); })) return false;
    if (a.refusal) {
        // righe_ is already empty here, so vedo leaves a grid with headings only. Command6 stays
        // disabled until a later apri succeeds.
        vedo();
        Command6->setEnabled(false);
        mostra_msg(a.refusal->message, a.refusal->style);
        return false;
    }
    trovata_ = true;
    nota_ = a.nota;
    codforw->setText(QString::number(nota_.codfor));
    datacow->setText(giorno(nota_.dataco));
    desforw->setText(nota_.dscfornitore);
    riforw->setText(nota_.rifor);
    dataw->setText(giorno(nota_.dataor));
    numerw->setText(QString::number(nota_.rif.numero));
    // Comes after the note's own name has gone into desforw: anagr replaces it with the name in
    // the distributor's record, and when there is no such record the note's name stays.
    anagr();
    // The date decides, not the number: a number without a valid date stays hidden. The invoice
    // below follows the same rule.
    if (nota_.datbol.isValid()) {
        numbolw->setText(nota_.numbol);
        datbolw->setText(giorno(nota_.datbol));
        for (QWidget* w : std::initializer_list<QWidget*>{lblBolla, lblBollaDel, numbolw, datbolw}) w->setVisible(true);
    }
    if (nota_.datafa.isValid()) {
        numfaw->setText(nota_.numfa.toString());
        datfaw->setText(giorno(nota_.datafa));
        for (QWidget* w : std::initializer_list<QWidget*>{lblFatt, lblFattDel, numfaw, datfaw}) w->setVisible(true);
    }
    attempt([this] { righe_ = righeNota(*session().dati(), nota_.rif); });
    vedo();
    // The totals are worked out from the same righe_ the grid shows, so they must follow the
    // reading of the lines.
    const TotaliNota t = totaliNota(righe_);
    totcow->setText(formatNumber(t.ordinate, kQuantita));
    qcow->setText(formatNumber(t.consegnate, kQuantita));
    Command6->setEnabled(true);
    return true;
}

// Looks the distributor up by nota_.codfor, not by the text in codforw. When the read fails or
// finds nothing, the boxes keep what they hold.
void Ord02b::anagr()
{
    Distributore d;
    if (!attempt([&] { d = distributore(*session().dati(), nota_.codfor); }) || !d.trovato) return;
    desforw->setText(d.dscdistrib);
    indirw->setText(d.indirizzo);
    capw->setText(d.cap);
    cittaw->setText(d.citta);
    pivaw->setText(d.piva);
}

void Ord02b::vedo()
{
    // clear drops the headings and columns along with the rows, so headings and widths are set
    // again on each call.
    model_->clear();
    model_->setHorizontalHeaderLabels({QString(), u"Ns"_s, u"Codice"_s, u"Ean"_s, u"Descrizione"_s, u"UM"_s,
                                       u"Q_ord"_s, u"Q_con"_s, u"CostoB"_s, u"Sco1"_s, u"Sco2"_s, u"Sco3"_s,
                                       u"CostoF"_s, u"Totale"_s, u"iva"_s, u"Stato"_s, u"SM"_s, u"codafo"_s});
    for (const RigaNota& r : righe_) {
        QList<QStandardItem*> row;
        // The 18 values follow the order of the 18 headings above; a column added to one list must
        // go in the same place in the other.
        for (const QString& s :
             {QString(), QString::number(r.bns), r.codice, r.ean, r.descrizione, r.um, numero(r.quantita),
              numero(r.quanci), r.costob.toPlainText(), numero(r.sco1), numero(r.sco2), numero(r.sco3),
              r.costof.toPlainText(), r.totale.toPlainText(), r.iva, r.stato, r.sm, r.codafo})
            row.append(new QStandardItem(s));
        // The model takes ownership of the items and deletes them at the next clear.
        model_->appendRow(row);
    }
    // Widths are in twips, 15 to a pixel: 1500 gives 100 pixels. Only the first 14 columns have
    // one, and iva, Stato, SM and codafo keep the default. The loop bound must match the length of
    // this array.
    const int larghezze[] = {200, 300, 1500, 1500, 3000, 350, 800, 800, 900, 500, 500, 500, 900, 900};
    for (int c = 0; c < 14; ++c) flex1->setColumnWidth(c, larghezze[c] / 15);
}

// The note is identified by nota_.rif and its distributor taken from nota_.codfor, while name,
// reference and delivery date go in as they stand in the boxes. The list is read again only when
// the save was neither refused nor failed.
void Ord02b::creot()
{
    if (!trovata_) return;
    std::optional<Refusal> r;
    if (!attempt([&] {
            r = salvaNota(*session().dati(), nota_.rif, nota_.codfor, desforw->text(), riforw->text(),
                          datacow->text(), session().clock.today());
        }))
        return;
    if (r) {
        mostra_msg(r->message, r->style);
        if (r->column == u"datacow") datacow->setFocus();
        return;
    }
    aggiornaElenco();
}

void Ord02b::aggiornaElenco()
{
    if (FormWindow* list = registry().find(u"ord05"_s)) list->reload();
}

void Ord02b::cancellaBolla()
{
    if (!trovata_) return;
    if (mostra_msg(kCancellaBolla, 276, kCancellaBollaTitolo) != Msg::AnswerYes) return;
    EsitoCancellaNota e;
    if (!attempt([&] { e = cancellaNota(*session().dati(), session().clock, nota_.rif); })) return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    // Reached only when the cancellation went through; after a refusal or a failed call the window
    // stays open on the note.
    close();
    aggiornaElenco();
}

// The header is printed from the boxes, so edits not yet saved with Enter appear on paper, while
// the lines are read anew by the note's identity.
void Ord02b::stampa()
{
    if (!trovata_) return;
    StampaNota s;
    s.oggi = session().clock.today();
    s.des_utente = session().des_utente.str();
    s.des_distributore = desforw->text();
    s.numbolw = numbolw->text();
    s.datbolw = datbolw->text();
    s.capw = capw->text();
    s.indirw = indirw->text();
    s.cittaw = cittaw->text();
    s.datacow = datacow->text();
    s.numerw = numerw->text();
    s.dataw = dataw->text();
    s.qcow = qcow->text();
    // Declared before page, so that it is destroyed after the page that draws on it.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    QList<RigaStampa> righe;
    // A failed read returns before endDoc and close, leaving the window open.
    if (!attempt([&] { righe = righeStampaNota(*session().dati(), nota_.rif); })) return;
    stampaNota(page, s, righe);
    showPrintReport(page.endDoc(), u"Bolla salvata nel file "_s);
    close();
}

// F3: the distributor picker. The choice waits for the next Enter in the
// code or name box; from the code box the header is saved at once, unless
// the name is still blank.
void Ord02b::scelta(bool salva)
{
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, nota_.codfor);
    // The picker may answer after this window is gone; the QPointer is then null and the choice is
    // dropped. Otherwise only nota_ changes, and the boxes follow when anagr next runs.
    QPointer<Ord02b> me(this);
    r.handBack = HandBack(this, [me](const Choice& c) {
        if (!me) return;
        me->nota_.codfor = qint32(c.value(u"coddistrib"_s).toLongLong());
        me->nota_.dscfornitore = c.text(u"dscdistrib"_s);
    });
    registry().open(u"for04"_s, r);
    if (salva && !desforw->text().startsWith(u"  "_s)) creot();
}

// F4: the distributor's editor on the code typed, which the next Enter takes.
void Ord02b::scheda()
{
    const qint32 code = qint32(leadingWhole(codforw->text()));
    Distributore d;
    // nota_.codfor changes only past this check, so an empty box or a code no distributor has
    // leaves the note's distributor as it was.
    if (code == 0 || !attempt([&] { d = distributore(*session().dati(), code); }) || !d.trovato) return;
    nota_.codfor = code;
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, code);
    registry().open(u"for01"_s, r);
}

// Returning true ends the event here, so neither the box nor the base class handles it. Enter
// moves from code to name, and from reference to delivery date and on to code; in the name box the
// focus stays.
bool Ord02b::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == codforw && trovata_) {
        scelta(true);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (trovata_ && k->key() == Qt::Key_F3 && (watched == codforw || watched == desforw)) {
            scelta(watched == codforw);
            return true;
        }
        if (trovata_ && k->key() == Qt::Key_F4 && watched == codforw) {
            scheda();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == codforw || watched == desforw) {
                // anagr must come first: it puts the distributor's name into desforw, and creot
                // saves what that box holds. The other way round, a newly picked distributor would
                // be saved with the previous name.
                anagr();
                creot();
                if (watched == codforw) desforw->setFocus();
                return true;
            }
            if (watched == riforw) {
                creot();
                datacow->setFocus();
                return true;
            }
            if (watched == datacow) {
                creot();
                // The save has already been tried; this only decides where the cursor goes. Text
                // that is not a date keeps it here, while an empty box lets it move on.
                if (!typedDate(datacow->text(), session().clock.today()) && !datacow->text().trimmed().isEmpty())
                    return true;
                codforw->setFocus();
                return true;
            }
        }
    }
    return FormWindow::eventFilter(watched, event);
}
