/*
 * Prints a range of invoices, with an optional shipping label and cash-register receipt, and
 * writes a single invoice as XML. prepare fills the boxes from the request and sets serie_, dopo_
 * and pdf_; choosing a document type can replace serie_ afterwards. stampa and creaxml then work
 * from the boxes and serie_, not from the request. A print run ends by closing the window and
 * following dopo_, except when no invoice is found: then the window stays.
 */
#include "printing/prt10.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "exchange/fatturapa.h"
#include "print/page.h"
#include "printing/invoicereceipt.h"
#include "printing/invoicerun.h"
#include "printing/printutils.h"
#include "sales/receiptprinters.h"
#include "sales/serialregister.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace Printing;
using namespace Sales;

namespace {

// The company's invoices: the type the menu's print proposes.
const QString kTipoFattura = u"FATTIMM"_s;

} // namespace

Prt10::Prt10(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt10"_s)
{
    setWindowTitle(u"Prt10-Stampa Fatture e Note di Credito"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    QFont bold = Annow->font();
    bold.setBold(true);
    Annow->setFont(bold);
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    nfinew = Form::lineBox(this, u"nfinew"_s, 9);
    copiew = Form::comboBox(this, u"copiew"_s);
    copie2w = Form::comboBox(this, u"copie2w"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    ssco = Form::checkBox(this, u"ssco"_s, u"Stampa sconto"_s);
    spedi = Form::checkBox(this, u"spedi"_s, u"Stampa etichetta spedizione"_s);
    scontri = Form::checkBox(this, u"scontri"_s, u"Stampa Scontrino"_s);
    nomefile = Form::shownBox(this, u"nomefile"_s);
    nomefileXML = Form::shownBox(this, u"nomefileXML"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa "_s);
    Command2 = Form::button(this, u"Command2"_s, u"Invia E-mail"_s);
    // The invoice is mailed from the invoice list: here the button does nothing.
    Command2->setEnabled(false);
    Command3 = Form::button(this, u"Command3"_s, u"Crea file XML"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Conferma Stampa"_s), 0, 0, 1, 4);
    g->addWidget(Form::label(this, u"Label3"_s, u" Società"_s), 1, 0);
    g->addWidget(Label4, 1, 1, 1, 3);
    Form::place(g, 2, 0, u"  Anno"_s, Annow);
    Form::place(g, 2, 2, u"Tipo documento"_s, DBCombo2);
    Form::place(g, 3, 0, u"Dal Numero"_s, ninizw);
    Form::place(g, 3, 2, u"Al Numero"_s, nfinew);
    Form::place(g, 4, 0, u"Copie"_s, copiew);
    g->addWidget(Form::frame(this, u"Selezionare la  Stampante"_s, {DBCombo1}), 5, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Opzioni"_s, {ssco, spedi, scontri}), 6, 0, 1, 2);
    Form::place(g, 6, 2, u"Copie"_s, copie2w);
    g->addWidget(Form::frame(this, u"Percorso/Nome File PDF"_s, {nomefile}), 7, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Percorso/Nome File XML"_s, {nomefileXML}), 8, 0, 1, 4);
    g->addWidget(txtStatus, 9, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3, Command6}), 10, 0, 1, 4);

    // currentIndexChanged also fires when code moves the index, which is why prepare blocks the
    // combo's signals while it refills it. Index -1, no choice, is ignored and leaves the
    // session's printer number as it was.
    connect(DBCombo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        this->session().num_stampante1 = qint16(DBCombo1->currentData().toInt());
        Command1->setEnabled(true);
    });
    connect(DBCombo2, &QComboBox::activated, this, &Prt10::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Prt10::stampa);
    connect(Command3, &QPushButton::clicked, this, &Prt10::creaxml);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt10::creaxml()
{
    // The document of "Dal Numero" in the year of "Anno" and the opener's series.
    if (!isWholeNumber(ninizw->text()) || !isWholeNumber(Annow->text())) {
        mostra_msg(Exchange::kFatturaInesistente, Msg::Critical);
        return;
    }
    const CompanySettings& st = session().settings;
    // A backslash, or a colon as second character, marks a folder to be mapped: C:/xml and
    // dati\xml are, /dati/xml is used as it stands.
    QString cartella = st.cartella_fatture_xml;
    // A folder set the Windows way lies under the installation's base folder.
    if (cartella.contains(u'\\') || (cartella.size() >= 2 && cartella[1] == u':')) cartella = session().paths.map(cartella);
    // The year and the number come from the boxes, so edits made after opening count; the series
    // comes from serie_.
    const Exchange::ChiaveFatturaXml chiave{session().cod_utente, qint16(leadingNumber(Annow->text())),
                                            qint32(leadingNumber(ninizw->text())), serie_};
    Exchange::EsitoFatturaXml e;
    if (!attempt([&] {
            e = Exchange::creaxml(*session().dati(), chiave, {st.piva_trasmittente, cartella, st.pec_mittente},
                                  session().clock.now(), [this](const QString& riga) { logstato(riga); });
        }))
        return;
    // Shown before the outcome is tested: a path that comes with a refusal appears too.
    if (!e.percorso.isEmpty()) nomefileXML->setText(e.percorso);
    if (e.ok()) return;
    showRefusal(*e.refusal);
    if (e.senzaSocieta) close();
}

void logstatoIn(QPlainTextEdit* txtStatus, QTime ora, const QString& testo)
{
    // Setting the whole text puts the caret back at the start, so the cursor is moved to the end
    // afterwards to bring the newest line into view.
    txtStatus->setPlainText(Printing::logstato(txtStatus->toPlainText(), ora, testo));
    QTextCursor end = txtStatus->textCursor();
    end.movePosition(QTextCursor::End);
    txtStatus->setTextCursor(end);
}

void Prt10::logstato(const QString& testo)
{
    logstatoIn(txtStatus, session().clock.now().time(), testo);
}

void Prt10::prepare(const OpenRequest& request)
{
    Session& s = session();
    const RifDocumento& d = request.documento;
    // Two blanks stand for no series. The tests further down trim serie_, so they count as empty
    // there, while the invoice keys get the blanks.
    serie_ = d.serie_num_doc.isEmpty() ? u"  "_s : d.serie_num_doc;
    cod_tipo_doc_ = d.cod_tipo_doc;
    dopo_ = request.values.value(u"dopo_stampa"_s).toString();
    txtStatus->clear();

    logstato(u"1 Inizio"_s);
    s.log.scrivi(u"- prt10 stampo fattura"_s);
    // The first item added becomes current; unblocked, the handler would overwrite num_stampante1
    // in the session with that printer before the right one is looked up.
    DBCombo1->blockSignals(true);
    DBCombo1->clear();
    for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
        DBCombo1->addItem(p.descrizione, p.codice);
    DBCombo1->blockSignals(false);
    s.nome_stampante_def = s.printers.current();
    logstato(u"2 step"_s);

    ninizw->setText(QString::number(d.num_documento));
    // Only a last number above the first is shown. With first number 12, num_a 15 shows 15; num_a
    // 12, or none at all, leaves the box empty, and stampa then fills it with the first number.
    const qint32 ultimo = request.values.value(u"num_a"_s).toInt();
    nfinew->setText(ultimo > d.num_documento ? QString::number(ultimo) : QString());
    Label4->setText(s.des_utente.str());
    // The document's year wins, then the session's accounting year, then the clock's; 0 means not
    // set in the first two.
    const qint16 anno = d.anno_documento != 0 ? d.anno_documento
        : s.anno_contabile != 0                 ? s.anno_contabile
                                                : qint16(s.clock.today().year());
    Annow->setText(QString::number(anno));

    ssco->setChecked(false);
    spedi->setChecked(false);
    scontri->setChecked(false);
    // The company's printer 1; the workstation's default when it is not listed.
    int shown = DBCombo1->findText(s.nome_stampante1, Qt::MatchFixedString);
    if (shown < 0) shown = DBCombo1->findText(s.printers.listedDefaultName(), Qt::MatchFixedString);
    DBCombo1->setCurrentIndex(shown);
    // Set here and not left to the handler: no signal comes if the index does not change, and for
    // -1 the handler returns without disabling the button.
    Command1->setEnabled(shown >= 0);
    logstato(u"3 step"_s);
    s.log.scrivi(u"- prt10-2 stampo fattura"_s);

    tipi(d.cod_tipo_doc, request.values.value(u"scegli_serie"_s).toBool() || serie_.trimmed().isEmpty());
    setto_pdf();
    logstato(u"4 step"_s);
}

// Looks for the type code first. Failing that, a window with a choice proposes FATTIMM and then
// the first type in the list; one without a choice looks for the type whose numeratore equals
// serie_. If nothing matches, the index is -1 and no type shows.
void Prt10::tipi(const QString& cod_tipo_doc, bool scelta)
{
    DBCombo2->clear();
    attempt([this] {
        if (!session().dati()) return;
        Query q(*session().dati(), u"SELECT coddoc, dscdoc, numeratore FROM tipodoc WHERE posi = 'V' ORDER BY dscdoc"_s);
        q.exec();
        while (q.next()) {
            DBCombo2->addItem(q.text(u"dscdoc"_s).trimmed(), q.text(u"coddoc"_s).trimmed());
            // addItem has already put the type code under Qt::UserRole, so numeratore takes the
            // next role; tipoScelto reads both.
            DBCombo2->setItemData(DBCombo2->count() - 1, q.text(u"numeratore"_s), Qt::UserRole + 1);
        }
    });
    int at = DBCombo2->findData(cod_tipo_doc.trimmed());
    if (at < 0 && scelta) at = DBCombo2->findData(kTipoFattura);
    // Ends at the first match, because at is then no longer negative. Both sides are trimmed, so
    // series "A " matches numeratore "A".
    for (int i = 0; at < 0 && !scelta && i < DBCombo2->count(); ++i)
        if (DBCombo2->itemData(i, Qt::UserRole + 1).toString().trimmed() == serie_.trimmed()) at = i;
    if (at < 0 && scelta && DBCombo2->count() > 0) at = 0;
    DBCombo2->setCurrentIndex(at);
    DBCombo2->setEnabled(scelta);
    // With a choice, the proposed type sets serie_ at once: setCurrentIndex does not emit
    // activated, so tipoScelto has to be called. Otherwise serie_ stays the opener's and only a
    // missing type code is filled in.
    if (scelta) {
        tipoScelto();
    } else if (cod_tipo_doc_.trimmed().isEmpty() && at >= 0) {
        cod_tipo_doc_ = DBCombo2->itemData(at).toString();
    }
}

// A type chosen: its series is the one printed and written as XML.
void Prt10::tipoScelto()
{
    const int at = DBCombo2->currentIndex();
    if (at < 0) return;
    cod_tipo_doc_ = DBCombo2->itemData(at).toString();
    const QString serie = DBCombo2->itemData(at, Qt::UserRole + 1).toString();
    // Stored untrimmed, as read from the table; a blank numeratore becomes the same two blanks
    // that prepare uses.
    serie_ = serie.trimmed().isEmpty() ? u"  "_s : serie;
}

// prepare calls this once per opening, and stampa later opens the printer with the stored pdf_, so
// the print gets the same path that the box shows.
void Prt10::setto_pdf()
{
    const QStringList copies = copieStampa();
    for (QComboBox* c : {copiew, copie2w}) {
        c->clear();
        c->addItems(copies);
        // stampa counts the copies as index plus one, so the first entry means a single copy.
        c->setCurrentIndex(0);
    }
    // The file the print writes when it goes to a PDF, as the box shows it.
    pdf_ = session().printers.newPdfPath(u"Fatture"_s, session().clock.now());
    nomefile->setText(QDir::toNativeSeparators(pdf_));
}

void Prt10::stampa()
{
    Session& s = session();
    // An empty combo has index -1, which gives 0 copies and skips the printing; the window still
    // closes.
    const int copies = copiew->currentIndex() + 1;
    if (ninizw->text().trimmed().isEmpty()) ninizw->setText(u"0"_s);
    const qint32 dal = qint32(leadingWhole(ninizw->text()));
    if (copies != 0) {
        if (nfinew->text().trimmed().isEmpty()) nfinew->setText(QString::number(dal));
        const IntervalloFatture intervallo{s.cod_utente, qint16(leadingWhole(Annow->text())), serie_, dal,
                                           qint32(leadingWhole(nfinew->text()))};
        CorsaFatture corsa;
        if (attempt([&] { corsa = preparaStampaFatture(*s.dati(), intervallo); })) {
            // No invoice of that series and number: said, and the window stays for another.
            if (!corsa.refusal && corsa.fatture.isEmpty() && !corsa.clienteGenerico) {
                mostra_msg(Exchange::kFatturaInesistente, Msg::Critical);
                ninizw->setFocus();
                return;
            }
            if (corsa.refusal) {
                showRefusal(*corsa.refusal);
            } else if (!corsa.fatture.isEmpty()) {
                s.nome_stampante1 = DBCombo1->currentText();
                // value() falls back to the name itself when the index from trovastampante is
                // outside the list of names.
                const QString printer = s.printers.names().value(trovastampante(s.printers, s.nome_stampante1),
                                                                 s.nome_stampante1);
                auto device = s.printers.open(printer, AfterJob::KeepPrinter, pdf_);
                Page page(*device);
                page.setCopies(copies);
                page.setDocumentName(u"Fatture"_s);
                stampaFattureA4(page, corsa.societa, corsa.fatture, OpzioniA4{ssco->isChecked()});
                showPrintReport(page.endDoc(), u"Fatture salvate nel file "_s);
                // After a label the receipt is for the label's invoice.
                qint32 scontrino = corsa.fatture.last().numero;
                // For a run from 12 to 15, the receipt alone is for 15; with the label, both are
                // for 12.
                if (spedi->isChecked()) {
                    sta_spedi(intervallo.anno, dal);
                    scontrino = dal;
                }
                if (scontri->isChecked()) sta_sco(intervallo.anno, scontrino);
            }
            if (corsa.clienteGenerico) mostra_msg(kClienteGenerico, Msg::Critical);
        }
    }
    // Reached after a print, a refusal, a generic-customer message or a failed read alike; only
    // the missing-invoice case above returns early and keeps the window.
    close();
    dopoStampa();
}

PrintReport stampaEtichettaSu(Printers& printers, const QString& stampante, const Printing::EtichettaSpedizione& etichetta,
                              const QString& contoPostale, const QString& desUtente)
{
    auto device = printers.open(stampante, AfterJob::KeepPrinter);
    Page page(*device);
    stampaEtichetta(page, etichetta, contoPostale, desUtente);
    return page.endDoc();
}

void Prt10::sta_spedi(qint16 anno, qint32 numero)
{
    Session& s = session();
    if (s.nome_stampante2.trimmed().isEmpty()) {
        mostra_msg(kEtichettaSenzaStampante, Msg::Exclamation);
        return;
    }
    std::optional<EtichettaSpedizione> etichetta;
    if (!attempt([&] { etichetta = leggiEtichetta(*s.dati(), {s.cod_utente, anno, numero, serie_}); })) return;
    // An empty optional differs from a failed read, which has already returned above: here the
    // reading worked but gave no label for that number.
    if (!etichetta) {
        mostra_msg(etichettaSenzaFattura(numero), Msg::Exclamation);
        return;
    }
    showPrintReport(stampaEtichettaSu(s.printers, s.nome_stampante2, *etichetta, s.settings.conto_postale,
                                      s.des_utente.str()),
                    u"Etichetta salvata nel file "_s);
}

void Prt10::sta_sco(qint16 anno, qint32 numero)
{
    Session& s = session();
    std::optional<RegisterJob> job;
    if (!attempt([&] { job = scontrinoFattura(*s.dati(), {s.cod_utente, anno, numero, serie_}); })) return;
    if (!job) return;
    RegisterResult r;
    // The register lives only inside the lambda, so it is destroyed before the message box below
    // can hold up the program.
    if (!attempt([&] {
            CashRegister reg = registratoreAziendale(*s.dati(), s.settings.porta_stampante_fiscale);
            r = reg.run(*job);
        }))
        return;
    if (!r.ok) mostra_msg(r.detail.isEmpty() ? r.message : r.message + u"\n"_s + r.detail, Msg::Critical);
}

void ritornoAgliOrdini(WindowRegistry& windows)
{
    // A window that is not open is skipped; ven03 is opened last, after both have been told to
    // close.
    for (const QString& name : {u"ven02"_s, u"bol02"_s})
        if (FormWindow* w = windows.find(name)) w->close();
    windows.open(u"ven03"_s);
}

void Prt10::dopoStampa()
{
    WindowRegistry& windows = registry();
    const auto closeWindow = [&windows](const QString& name) {
        if (FormWindow* w = windows.find(name)) w->close();
    };
    if (dopo_ == u"ordine"_s) {
        ritornoAgliOrdini(windows);
    } else if (dopo_ == u"vendita"_s) {
        closeWindow(u"bol02"_s);
        // A new counter sale once the old one has gone.
        if (FormWindow* sale = windows.find(u"ven07"_s)) {
            // Connected before close(), so the signal cannot be missed. destroyed is emitted while
            // the old window is still being torn down, so the timer puts off the opening to a
            // later turn of the event loop. qApp is the context because this print window may be
            // gone by then.
            QObject::connect(sale, &QObject::destroyed, qApp, [&windows] {
                QTimer::singleShot(0, qApp, [&windows] { windows.open(u"ven07"_s); });
            });
            sale->close();
        } else {
            windows.open(u"ven07"_s);
        }
    }
}
