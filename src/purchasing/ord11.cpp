/*
 * Edits one distributor load: its header, its lines and the ways to confirm, import into, lock,
 * delete and print it. carico_ says which load is shown and righe_ holds its lines, which the grid
 * repeats row for row. apri sets carico_, then carica reads header, type and lines in that order
 * and redraws everything. The line window reports back through Ord11Editore and the import window
 * through carica, so changes made there are seen by reading the load again. A load numbered 0 is
 * not stored yet, and the methods that write its header or use its number test for that.
 */
#include "purchasing/ord11.h"

#include "core/boxvalues.h"
#include "db/masterrecords.h"
#include "db/query.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/ddtnoteprint.h"
#include "purchasing/loadimport.h"
#include "purchasing/ord04c.h"
#include "purchasing/ord05a.h"
#include "purchasing/ord13.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/handover.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

const QString kQuantita = u"###,##0.00"_s;
const QString kImporto = u"#,###,##0.00"_s;
// A unit cost keeps its four decimals when it has them.
const QString kCosto = u"#,###,##0.00##"_s;
// Position of "bns" in the headings of vedo. cella reads the line number from that cell, so a
// column added before it has to move this value too.
constexpr int kColonnaBns = 16;
// Past this many lines the grid opens on the last one.
constexpr int kRigheVisibili = 24;

// Two fixed decimals with a comma and no thousands separator: 1234.5 becomes "1234,50".
QString numero(double v)
{
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

} // namespace

// The line windows reach the editor through this, which outlives neither.
struct Ord11Editore final : EditoreCarico {
    // Turns null by itself when the editor is destroyed. The line window is handed this object too
    // and may call late, so the methods test the pointer before they touch the editor.
    QPointer<Ord11> w;
    void disabilita() override
    {
        if (w) w->setEnabled(false);
    }
    void abilita() override
    {
        if (w) w->setEnabled(true);
    }
    void ricarica(const Carico& c) override
    {
        if (!w) return;
        // The load handed back replaces the one held before the reading starts, because carica
        // looks the load up by the number in carico_. This is how a number given to a new load
        // reaches the editor.
        w->carico_ = c;
        w->carica();
        // The line window is still at work in front, so the editor stays disabled until abilita is
        // called.
        w->setEnabled(false);
    }
    void rigaEliminata(int) override
    {
        // The line's number is not needed: all the lines are read again.
        if (w) w->carica();
    }
    QWidget* finestra() const override { return w; }
};

Ord11::Ord11(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"ord11"_s), model_(new QStandardItemModel(this))
{
    auto editore = std::make_shared<Ord11Editore>();
    editore->w = this;
    editore_ = editore;

    codforw = Form::lineBox(this, u"codforw"_s);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    cittaw = Form::shownBox(this, u"cittaw"_s);
    Provw = Form::shownBox(this, u"Provw"_s);
    pivaw = Form::shownBox(this, u"pivaw"_s);
    numerw = Form::lineBox(this, u"numerw"_s);
    dataw = Form::lineBox(this, u"dataw"_s);
    fatforw = Form::lineBox(this, u"fatforw"_s);
    datfatw = Form::lineBox(this, u"datfatw"_s);
    annow = Form::lineBox(this, u"annow"_s);
    totcow = Form::totalBox(this, u"totcow"_s);
    icow = Form::totalBox(this, u"icow"_s);
    totivaw = Form::totalBox(this, u"totivaw"_s);
    scow = Form::totalBox(this, u"scow"_s);
    qcow = Form::totalBox(this, u"qcow"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    Txttot = Form::totalBox(this, u"Txttot"_s);
    tcow = Form::totalBox(this, u"tcow"_s);
    cmd7 = Form::button(this, u"cmd7"_s, u"Modificabile"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Inserimento"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({cmd7});
    Command1 = Form::button(this, u"Command1"_s, u"Importo Bolle"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Blocca/Sblocca"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Conferma e Stampa"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina Doc."_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);
    fitColumns(flex1);

    auto* distr = new QGroupBox(u"Distributore"_s, this);
    auto* gd = new QGridLayout(distr);
    Form::place(gd, 0, 0, u"Codice"_s, codforw);
    gd->addWidget(desforw, 0, 2, 1, 3);
    Form::place(gd, 1, 0, u"Indirizzo"_s, indirw, 4);
    Form::place(gd, 2, 0, u"Cap,Città,Pr."_s, capw);
    gd->addWidget(cittaw, 2, 2, 1, 2);
    gd->addWidget(Provw, 2, 4);
    Form::place(gd, 3, 0, u"P.iva"_s, pivaw);

    auto* interni = new QGroupBox(u"Rifer. interni"_s, this);
    auto* gi = new QGridLayout(interni);
    Form::placeAbove(gi, 0, 0, u"Reg.Numero"_s, numerw);
    Form::placeAbove(gi, 0, 1, u"Data"_s, dataw);

    auto* documento = new QGroupBox(u"Documento Distrib."_s, this);
    auto* gdoc = new QGridLayout(documento);
    lblFattura = Form::label(documento, u"lblFattura"_s, u"Fatt.Nr"_s);
    lblDdt = Form::label(documento, u"lblDdt"_s, u"DDT Nr."_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({lblFattura, lblDdt});
    // Both labels share one cell. carica shows one and hides the other, according to the series.
    gdoc->addWidget(lblFattura, 0, 0);
    gdoc->addWidget(lblDdt, 0, 0);
    gdoc->addWidget(fatforw, 1, 0);
    Form::placeAbove(gdoc, 0, 1, u"Data"_s, datfatw);
    Form::placeAbove(gdoc, 0, 2, u"Anno"_s, annow);

    auto* stato = Form::frame(this, u"Stato"_s, {cmd7});

    auto* totali = new QGroupBox(u"Totali"_s, this);
    auto* gt = new QGridLayout(totali);
    Form::place(gt, 0, 0, u"Ordinate"_s, totcow);
    gt->addWidget(icow, 0, 2);
    gt->addWidget(totivaw, 0, 3);
    gt->addWidget(scow, 0, 4);
    Form::place(gt, 1, 0, u"Consegnate"_s, qcow);
    gt->addWidget(totalew, 1, 2);
    Form::place(gt, 2, 0, u"Imponibile"_s, Txttot);
    Form::place(gt, 2, 2, u"Totale"_s, tcow);

    auto* top = new QGridLayout;
    top->addWidget(distr, 0, 0, 2, 1);
    top->addWidget(interni, 0, 1);
    top->addWidget(documento, 0, 2);
    top->addWidget(stato, 1, 1);
    top->addWidget(totali, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(flex1, 1);
    layout->addLayout(Form::buttonRow({Command5, Command1, Command10, Command3, Command6, Command2}));
    resize(1300, 680);

    // Enter in the distributor's boxes looks up and rewrites (eventFilter),
    // not only moves on.
    for (QLineEdit* b : {codforw, desforw}) {
        EntryManners::setOwnEnter(b);
        b->installEventFilter(this);
    }
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { cella(i.row(), i.column()); });
    connect(Command5, &QPushButton::clicked, this, &Ord11::inserimento);
    connect(Command10, &QPushButton::clicked, this, &Ord11::bloccaSblocca);
    connect(Command3, &QPushButton::clicked, this, &Ord11::confermaStampa);
    connect(Command1, &QPushButton::clicked, this, &Ord11::importaBolle);
    connect(Command6, &QPushButton::clicked, this, &Ord11::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

Ord11::~Ord11() = default;

// The two document boxes must be emptied before carica, which takes whatever they hold for typed
// text and puts it back over the stored values.
void Ord11::apri(const Carico& carico)
{
    carico_ = carico;
    // Another load: nothing typed for the one shown before stays.
    fatforw->clear();
    datfatw->clear();
    // Set here and not in carica, so a load opened as new still counts as new for closeEvent after
    // it has received a number.
    nuovo_ = carico.numero == 0;
    carica();
}

void Ord11::pulsanti(bool attivi)
{
    // Command10 and Command2 are left out: locking and leaving do not depend on a header having
    // been found.
    for (QPushButton* b : {Command1, Command3, Command5, Command6}) b->setEnabled(attivi);
}

void Ord11::carica()
{
    // The distributor document's number and date typed and not yet stored
    // outlive the reload after a saved line or an import; the confirmation
    // stores them.
    const QString fatturaDigitata = fatforw->text().trimmed();
    const QString dataDigitata = datfatw->text().trimmed();
    attempt([&, this] {
        Database& db = *session().dati();
        annow->setText(QString::number(carico_.anno));
        cmd7->setText(u"Modificabile"_s);
        Form::paint(cmd7, Qt::green);
        // Off until a header is found. For a new load there is none, and the buttons stay off
        // until inizio runs with a distributor.
        pulsanti(false);
        for (QLineEdit* b : {codforw, desforw, indirw, capw, cittaw, Provw, pivaw, fatforw, datfatw}) b->clear();
        const std::optional<Testata> t = leggiTestata(db, carico_.codutente, carico_.anno, carico_.numero);
        // Read afresh by its number: the identity of the load shown is kept.
        carico_.id = t ? t->id : 0;
        if (t) {
            pulsanti(true);
            carico_.cod_distributore = t->codfor;
            codforw->setText(QString::number(t->codfor));
            carico_.cod_tipo_doc = t->tipodoc;
            if (!t->numfa.isNull()) fatforw->setText(t->numfa.toString());
            if (t->datafa.isValid()) datfatw->setText(t->datafa.toString(u"dd/MM/yyyy"_s));
            desforw->setText(t->dscfornitore);
            carico_.des_distributore = t->dscfornitore;
            if (t->bloccata()) {
                cmd7->setText(u"BLOCCATA"_s);
                Form::paint(cmd7, Qt::red);
            }
            dataw->setText(t->dataor.toString(u"dd/MM/yyyy"_s));
            // Comes after the name stored in the load has been put in the box: anagr replaces it
            // with the one in the distributor's record, and if there is no such record the stored
            // name stays.
            anagr();
        } else {
            dataw->setText(session().clock.today().toString(u"dd/MM/yyyy"_s));
        }
        // Any text that stood in the box before the reload wins over the stored value: with "100"
        // stored and "100/A" in the box, "100/A" stays.
        if (!fatturaDigitata.isEmpty()) fatforw->setText(fatturaDigitata);
        if (!dataDigitata.isEmpty()) datfatw->setText(dataDigitata);
        // Must follow the header, which may have replaced the document type. The flag read here
        // decides in cella whether the lines can be opened, and the type's series is used only
        // when the caller gave none.
        if (const std::optional<TipoCarico> tipo = tipoCarico(db, carico_.cod_tipo_doc)) {
            carico_.flag_magazzino = tipo->magazzino;
            if (carico_.serie_num_doc.isEmpty()) carico_.serie_num_doc = tipo->serie;
        }
        righe_ = leggiRighe(db, carico_, ordine_);
        totcow->clear();
        vedo();
        // Runs after vedo, whose clear loses the current cell. With 24 lines row 0 becomes
        // current, with 25 it is row 24. Column 1 is the code.
        if (!righe_.isEmpty())
            flex1->setCurrentIndex(model_->index(righe_.size() > kRigheVisibili ? righe_.size() - 1 : 0, 1));
        numerw->setText(QString::number(carico_.numero));
        caltot();
        // Series "CF" marks an invoice, anything else a delivery note; the label and the title
        // follow from it.
        const bool fattura = carico_.serie_num_doc.trimmed() == u"CF";
        lblFattura->setVisible(fattura);
        lblDdt->setVisible(!fattura);
        setWindowTitle((fattura ? u"Gestione Fatture Distributori"_s : u"Gestione Bolle Distributori"_s) + u"  "_s +
                       QString::number(carico_.codutente) + u"  "_s + session().des_utente.str() + u"  "_s +
                       QString::number(session().anno_contabile));
    });
}

void Ord11::vedo()
{
    model_->clear();
    model_->setHorizontalHeaderLabels({QString(), u"Codice"_s, u"Descrizione"_s, u"UM"_s, u"Q_con"_s, u"CostoB"_s,
                                       u"Sco1"_s, u"Sco2"_s, u"Sco3"_s, u"Tre"_s, u"CostoF"_s, u"Totale"_s,
                                       u"Stato"_s, u"anno"_s, u"numero"_s, u"codutente"_s, u"bns"_s, u"annobo"_s,
                                       u"iva"_s, u"numbol"_s, u"codafo"_s, u"tipmov"_s, u"quantita"_s, u"eanrig"_s,
                                       u"desgru"_s});
    for (const RigaCarico& r : righe_) {
        // The values must stand in the order of the headings above, twenty-five of each. Rows
        // follow righe_, because cella uses the row number to find the line's id there.
        const QStringList v{QString(), r.codice, r.descrizione, r.um, numero(r.quanci), r.costob.format(kCosto),
                            numero(r.sco1), numero(r.sco2), numero(r.sco3), r.tre, r.costof.format(kCosto),
                            r.totale.format(kImporto), r.stato, QString::number(carico_.anno),
                            QString::number(carico_.numero), QString::number(carico_.codutente),
                            QString::number(r.bns), QString::number(r.annobo), r.iva, QString::number(r.numbol),
                            r.codafo, r.tipmov, numero(r.quantita), r.eanrig, r.desgru};
        QList<QStandardItem*> items;
        for (const QString& s : v) items.append(new QStandardItem(s));
        model_->appendRow(items);
    }
    // Twips of the first columns, wider where a value or a heading needs it.
    const int larghezze[] = {200, 1500, 3200, 350, 700, 900, 500, 500, 500, 500, 900, 900, 600};
    for (int c = 0; c < 13; ++c) setListColumnWidth(flex1, c, larghezze[c]);
}

void Ord11::caltot()
{
    // The qualified name reaches the free function, which the method of the same name would
    // otherwise hide.
    const TotaliCarico t = Purchasing::Carichi::caltot(righe_);
    if (t.vuoto) return;
    totcow->setText(formatNumber(t.ordinate, kQuantita));
    qcow->setText(formatNumber(t.consegnate, kQuantita));
    const QString imp = t.imponibile.format(kImporto);
    // One amount fills four boxes, since VAT and discount are not worked out here and are shown as
    // zero below.
    for (QLineEdit* b : {Txttot, icow, totalew, tcow}) b->setText(imp);
    for (QLineEdit* b : {totivaw, scow}) b->setText(Currency().format(kImporto));
}

void Ord11::anagr()
{
    Query q = run(*session().dati(), u"SELECT * FROM distributori WHERE coddistrib = :c"_s,
                  {{u"c"_s, carico_.cod_distributore}});
    // An unknown code leaves the boxes as they are.
    if (!q.next()) return;
    const QVariantMap row = q.row();
    desforw->setText(row.value(u"dscdistrib"_s).toString());
    carico_.des_distributore = desforw->text().left(45);
    indirw->setText(row.value(u"indirizzo"_s).toString());
    capw->setText(row.value(u"cap"_s).toString());
    cittaw->setText(row.value(u"citta"_s).toString());
    if (!row.value(u"piva"_s).toString().isEmpty()) pivaw->setText(row.value(u"piva"_s).toString());
    if (!row.value(u"provincia"_s).toString().isEmpty()) Provw->setText(row.value(u"provincia"_s).toString());
}

void Ord11::codice()
{
    EsitoCodiceDistributore e;
    if (!attempt([&] { e = controllaDistributore(*session().dati(), codforw->text()); })) return;
    if (e.apriScelta) scelta();
    // The focus goes back to the code and inizio is not reached, so the load keeps the distributor
    // it had.
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        codforw->setFocus();
        return;
    }
    inizio(e.codice);
}

// The distributor picker hands its choice back into the code box.
void Ord11::scelta()
{
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, 0);
    // The choice arrives later, when the editor may already be gone; the guarded pointer makes the
    // call do nothing then.
    QPointer<Ord11> me(this);
    r.handBack = HandBack(this, [me](const Choice& c) {
        if (!me) return;
        me->codforw->setText(c.text(u"coddistrib"_s));
        me->inizio(qint32(c.value(u"coddistrib"_s).toLongLong()));
        // inizio has just moved the focus to the name. This comes after it, so a picked
        // distributor leads straight to entering lines.
        me->Command5->setFocus();
    });
    registry().open(u"for04"_s, r);
}

// F4: the distributor's editor on the code typed; on a code no distributor
// has, on a new distributor.
void Ord11::editaDistributore()
{
    qint64 code = leadingWhole(codforw->text());
    if (!attempt([&] {
            // This return leaves only the lambda and keeps the typed code. With "12" typed, the
            // editor opens on 12 if that distributor exists, otherwise on the next key; a code of
            // 0 goes directly to the next key.
            if (code != 0 && controllaDistributore(*session().dati(), codforw->text()).codice == code) return;
            // The editor stays open behind the new distributor.
            code = MasterRecords(*session().dati(), session().schema,
                                 MasterTable{u"distributori"_s, u"coddistrib"_s, u"dscdistrib"_s})
                       .nextKey();
        }))
        return;
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, code);
    registry().open(u"for01"_s, r);
}

void Ord11::inizio(qint32 codice)
{
    carico_.cod_distributore = codice;
    attempt([this] {
        // anagr goes first because creot writes the name it finds in the box. A load numbered 0
        // has no header to rewrite, so the choice just waits in carico_.
        anagr();
        if (carico_.numero != 0) creot();
    });
    pulsanti(true);
    desforw->setFocus();
}

// Expects a load that already has a number, and a caller that wraps it in attempt. The header is
// given the whole name, while carico_ keeps the first 45 characters.
void Ord11::creot()
{
    riscriviTestata(*session().dati(), carico_, desforw->text());
    carico_.des_distributore = desforw->text().left(45);
    aggiornaElenco();
}

void Ord11::aggiornaElenco()
{
    if (FormWindow* list = registry().find(u"ord10"_s)) list->reload();
}

void Ord11::sort1()
{
    // Whatever is not descending becomes descending: from line order the first call sorts Z to A,
    // the second A to Z. Nothing here leads back to line order. The lines are the same ones, so
    // the totals are not worked out again.
    ordine_ = ordine_ == OrdineRighe::DescrizioneDesc ? OrdineRighe::DescrizioneAsc : OrdineRighe::DescrizioneDesc;
    attempt([this] {
        righe_ = leggiRighe(*session().dati(), carico_, ordine_);
        vedo();
    });
}

void Ord11::cella(int row, int column)
{
    // Tested before the row, so on such a load a click anywhere in the grid gets the message, the
    // sorting one included.
    if (!carico_.flag_magazzino) {
        mostra_msg(kDifferitaNonModificabile, Msg::Critical);
        return;
    }
    if (row < 0 || row >= righe_.size()) return;
    // The first two columns open the line. The description sorts, but only from the first row;
    // elsewhere a click does nothing.
    if (column == 0 || column == 1) {
        apriRiga(model_->item(row, kColonnaBns)->text().toInt(), model_->item(row, 1)->text(), row, true, righe_.at(row).id);
    } else if (column == 2 && row == 0) {
        sort1();
    }
}

// Enter acts as a click on the line's code: a deferred invoice's lines stay
// closed to it, and the editor waits behind the line window.
void Ord11::invio()
{
    const QModelIndex i = flex1->currentIndex();
    // Without a current cell the row is -1, which cella turns away after its test of the load
    // type.
    cella(i.isValid() ? i.row() : -1, 1);
}

void Ord11::apriRiga(qint32 num_riga, const QString& codice, int riga, bool disabilita, qint64 id_riga)
{
    // An earlier line window is closed before the editor is disabled below; in the other order, an
    // abilita sent by the closing window would undo the disabling.
    if (FormWindow* old = registry().find(u"Ord13"_s)) old->close();
    RigaDaAprire r;
    r.carico = carico_;
    r.num_riga = num_riga;
    r.id_riga = id_riga;
    r.cod_articolo = codice;
    r.riga_griglia_sel = riga;
    r.editore = editore_;
    if (disabilita) setEnabled(false);
    // The line window answers this editor, which waits behind it.
    OpenRequest request;
    request.answers = this;
    if (auto* w = qobject_cast<Ord13*>(registry().open(u"Ord13"_s, request))) {
        w->apri(r);
    } else {
        // Undoes the disabling above: with no line window open, nothing else would free the
        // editor.
        setEnabled(true);
        nonDisponibile();
    }
}

void Ord11::inserimento()
{
    // Two leading blanks count as no distributor, which is how a new load starts. " Alfa" passes,
    // "  Alfa" does not.
    if (carico_.des_distributore.left(2) == u"  "_s || carico_.des_distributore.trimmed().isEmpty()) {
        mostra_msg(kSelezionaDistributore, Msg::Critical);
        return;
    }
    carico_.data_carico_nuovo = QDate();
    carico_.rif_carico_nuovo.clear();
    // Line number 0, no code and grid row -1 tell the line window that this is a new line.
    apriRiga(0, QString(), -1, true);
}

void Ord11::bloccaSblocca()
{
    if (mostra_msg(kBloccaDomanda, 276, kBloccaTitolo) != Msg::AnswerYes) return;
    std::optional<QString> nuovo;
    // Qualified because the method's own name hides the free function. "T" coming back means the
    // load is now locked.
    if (!attempt([&] { nuovo = Purchasing::Carichi::bloccaSblocca(*session().dati(), carico_.codutente, carico_.anno,
                                                       carico_.numero, carico_.id); }))
        return;
    if (!nuovo) {
        mostra_msg(kBloccaDomanda, Msg::Information, kBloccaTitolo);
        return;
    }
    cmd7->setVisible(*nuovo == u"T");
    mostra_msg(*nuovo == u"T" ? kBloccata : kSbloccata, Msg::Information, kBloccaTitolo);
}

void Ord11::confermaStampa()
{
    // Either variant may be left open from an earlier confirmation, perhaps of another load, so
    // both are closed before a new one opens.
    for (const QString& n : {u"ord04b"_s, u"ord04c"_s})
        if (FormWindow* w = registry().find(n)) w->close();
    // Another number typed in the box is a load this window does not show.
    const qint32 numero = qint32(leadingWhole(numerw->text()));
    // The id belongs to the load that was read. With 120 shown and 125 typed it is set to 0, so
    // that the id of 120 does not travel with number 125.
    if (numero != carico_.numero) carico_.id = 0;
    carico_.numero = numero;
    if (carico_.numero == 0) {
        mostra_msg(kRiferimentoZero, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.values.insert(u"anno_carico"_s, carico_.anno);
    r.values.insert(u"num_carico"_s, carico_.numero);
    r.values.insert(u"id_carico"_s, carico_.id);
    FormWindow* w = registry().open(session().settings.flag_attivita != 0 ? u"ord04b"_s : u"ord04c"_s, r);
    if (!w) {
        nonDisponibile();
        return;
    }
    // The distributor document typed here, not asked again.
    if (auto* conferma = qobject_cast<Ord04c*>(w)) {
        if (!fatforw->text().trimmed().isEmpty()) conferma->numbow->setText(fatforw->text().trimmed());
        // A text that gives no date leaves the date and the year of the confirmation alone.
        // Otherwise the year is taken from the date: 05/03/2024 gives 2024.
        if (const std::optional<QDate> d = typedDate(datfatw->text().trimmed(), session().clock.today())) {
            conferma->datbolw->setText(d->toString(u"dd/MM/yyyy"_s));
            conferma->annobow->setText(QString::number(d->year()));
        }
    }
}

// "Importo Bolle": the distributor's notes, this editor waiting behind.
void Ord11::importaBolle()
{
    // The notes are tied to the load's number, so a load that is not stored yet cannot receive
    // them.
    if (carico_.numero == 0) {
        mostra_msg(kNumeroZero, Msg::Critical);
        return;
    }
    if (auto* w = qobject_cast<Ord05a*>(registry().open(u"ord05a"_s))) w->apri(carico_);
}

// "Elimina Doc.": the load goes with what it did; the list shows it no more.
void Ord11::elimina()
{
    if (mostra_msg(kEliminaDomanda, 276, kEliminaTitolo) != Msg::AnswerYes) return;
    Purchasing::Carichi::EsitoEliminazione e;
    if (!attempt([&] { e = eliminaCarico(*session().dati(), session().clock, carico_); })) return;
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    // Closing runs closeEvent, which has an open ord10 read its rows again.
    close();
}

void Ord11::stampa()
{
    QList<Purchasing::Ordini::RigaStampa> righe;
    // Both description orders give true: the print learns that the lines go by description, not in
    // which direction.
    const bool perDescrizione = ordine_ != OrdineRighe::Riga;
    if (!attempt([&] { righe = Purchasing::Ordini::righeStampaCarico(*session().dati(), carico_, perDescrizione); })) return;
    Purchasing::Ordini::StampaCarico s;
    // The heading is taken from the boxes as they stand, so a document number typed but not yet
    // stored is printed too.
    s.oggi = session().clock.today();
    s.des_utente = session().des_utente.str();
    s.des_distributore = carico_.des_distributore;
    s.numerw = numerw->text();
    s.dataw = dataw->text();
    s.indirw = indirw->text();
    s.capw = capw->text();
    s.cittaw = cittaw->text();
    s.Provw = Provw->text();
    s.fatforw = fatforw->text();
    s.datfatw = datfatw->text();
    s.totcow = totcow->text();
    s.Txttot = Txttot->text();
    s.totivaw = totivaw->text();
    s.totalew = totalew->text();
    s.qcow = qcow->text();
    s.icow = icow->text();
    s.scow = scow->text();
    s.tcow = tcow->text();
    // Opened after the lines have been read, so a failed query does not start a print. It is
    // declared before page, which works on it and must be destroyed first.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    Purchasing::Ordini::stampaCarico(page, s, righe);
    showPrintReport(page.endDoc(), u"Controfattura salvata nel file "_s);
    close();
}

void Ord11::nonDisponibile()
{
    notYetAvailable();
}

// Returning true ends the key here, so the usual handling of Enter does not act on it a second
// time. Keys not dealt with go on to FormWindow.
bool Ord11::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == codforw && enter) {
            codice();
            return true;
        }
        // F3 opens the picker only on an empty box or a code of 0; with "12" typed the key goes on
        // to the base class.
        if (watched == codforw && k->key() == Qt::Key_F3 &&
            (codforw->text().trimmed().isEmpty() || leadingNumber(codforw->text()) == 0)) {
            scelta();
            return true;
        }
        if (watched == codforw && k->key() == Qt::Key_F4) {
            editaDistributore();
            return true;
        }
        if (watched == desforw && enter) {
            // Enter stores the name as typed, even if it differs from the distributor's record,
            // provided that the load has a number.
            if (carico_.numero != 0) attempt([this] { creot(); });
            Command5->setFocus();
            return true;
        }
        if (watched == flex1 && enter) {
            invio();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

// Leaving: the list that opened the load is usable again; a new load goes
// back to the selection.
void Ord11::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // When the whole program is closing, no list may be refreshed and no selection opened.
    if (registry().closingAll()) return;
    if (FormWindow* list = registry().find(u"ord10"_s)) {
        // Answers the setEnabled(false) of Ord10::apri. An open list comes first, even for a load
        // opened as new; with no list, a load that already existed opens nothing.
        list->setEnabled(true);
        list->reload();
        list->show();
    } else if (nuovo_) {
        registry().open(u"ord09"_s);
    }
}
