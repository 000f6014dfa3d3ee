/*
 * Lists the stored invoices of one type, series and year, and from there pages, sorts, totals,
 * prints or opens them. `prepare` fills `sel_` from the opening request, and the later queries
 * reuse it together with `ordine_`. `daNumero_` remembers where the loaded page starts, so that
 * `reload` can repeat it, while `corrente_` is the invoice number paging moves from. Loaded rows
 * reach the screen through `mostra`, which keeps `righe_` and the grid in step.
 */
#include "documents/fat01.h"

#include "documents/invoiceprint.h"
#include "documents/fattura.h"
#include "documents/notacredito.h"

#include "common/counters.h"

#include "print/boxedlist.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSize>

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

Fat01::Fat01(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"fat01"_s,
                      .tools = {{Button::Exit, u"usc"_s, u"Uscita"_s, {}},
                                {Button::Totals, u"cal"_s, u"Calcola"_s, {}},
                                {Button::PrintList, u"ele"_s, u"Elenco"_s, {}},
                                {Button::Print, u"sta"_s, u"Stampa"_s, u"Stampa documento"_s},
                                {Button::Manage, u"mod"_s, u"Vis./Mod."_s, u"Visualizza/Modifica documento"_s}},
                      .totals = {{QString(), u" Imponibile"_s, u"timpw"_s}, {QString(), u" Iva"_s, u"tivaw"_s},
                                 {QString(), u" Totale"_s, u"totaw"_s}},
                      .totalsLayout = TotalsLayout::Grid,
                      .totalsFrame = u"Totali"_s,
                      .size = QSize(1100, 600),
                      .selection = u"fat03"_s})
{
    connect(addTool(u"ind"_s, u"Indietro"_s), &QAction::triggered, this, &Fat01::indietro);
    connect(addTool(u"ava"_s, u"Avanti"_s), &QAction::triggered, this, &Fat01::avanti);
    // The older credit-note editor, for the types entered in negative.
    note_ = addTool(u"not"_s, u"Gestione Note Credito"_s);
    connect(note_, &QAction::triggered, this, &Fat01::noteCredito);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { ordina(i.column()); });
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Fat01::ordina);
    // This is bound to the selection model the grid has now; a `setModel` on the view would bring
    // a new one and silence it. The range check keeps the lookup inside `righe_`, and an invalid
    // index leaves `corrente_` as it was.
    connect(flex1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The clerk moving in the grid moves the record paging starts from.
        if (i.isValid() && i.row() < righe_.size()) corrente_ = righe_[i.row()].numero;
    });
}

void Fat01::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    // Starting afresh keeps bounds of an earlier opening out of this one. A value missing from the
    // request converts to an invalid date or 0, which `CondizioniElenco::limiti` takes as no
    // bound.
    sel_ = SelezioneElenco{};
    sel_.codutente = session().cod_utente;
    sel_.tipo = request.documento.cod_tipo_doc.trimmed();
    sel_.serie = request.documento.serie_num_doc;
    sel_.anno = request.documento.anno_documento;
    sel_.data_dal = v.value(u"data_dal"_s).toDate();
    sel_.data_al = v.value(u"data_al"_s).toDate();
    sel_.numero_dal = v.value(u"numero_dal"_s).toInt();
    sel_.numero_al = v.value(u"numero_al"_s).toInt();
    sel_.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    sel_.des_cliente = v.value(u"des_cliente"_s).toString();
    sel_.raggruppa = v.value(u"cliente_singolo"_s).toString() == u"R"_s;
    ordine_ = Ordine{};
    TipoFattura tipo;
    attempt([&] { tipo = leggiTipo(*session().dati(), sel_.tipo); });
    note_->setEnabled(tipo.segno.trimmed() == u"M");
    intestazione();
    // Sums left from the previous selection must not stand beside the new rows.
    for (QLineEdit* b : {timpw, tivaw, totaw}) b->clear();
    showTotals(false);
    vedo();
}

void Fat01::reload()
{
    // After a document delete: the same query again, page and order kept.
    QList<RigaElencoFattura> rows;
    // A failed query empties the list here, whereas `pagina` and `ordina` keep the old rows: after
    // a delete those could still show the document that is gone.
    if (!attempt([&] { rows = elencoFatture(*session().dati(), sel_, ordine_, daNumero_); })) rows.clear();
    mostra(rows, false);
}

void Fat01::intestazione()
{
    setWindowTitle(u"Gestione Documenti  "_s + QString::number(session().cod_utente) + u"  "_s
                   + session().des_utente.str() + u"  "_s + QString::number(sel_.anno));
}

void Fat01::mostra(const QList<RigaElencoFattura>& righe, bool oltreFine)
{
    // The rows are stored before the grid is filled, because the current-row handler looks them up
    // in `righe_` by index. `corrente_` is set last, so it overrides whatever that handler left.
    righe_ = righe;
    showRows({u"Data"_s, u"Numero"_s, u"Cliente"_s, u"Sede"_s, u"Imponibile"_s, u"Iva"_s, u"Totale"_s, u"Tipo"_s,
              u"anno"_s, u"codlis"_s, u"Num"_s, u"GXml"_s},
             [](const RigaElencoFattura& r) -> QStringList {
                 return {listDate(r.data), QString::number(r.numero), r.cliente, r.sede, amountCell(r.imponibile),
                         amountCell(r.iva), amountCell(r.totale), r.tipo, QString::number(r.anno), r.codlis, r.num,
                         r.gxml};
             },
             {1000, 800, 2000, 2500});
    // These positions follow the heading list above: 8 is anno, 9 codlis, 10 Num and 11 GXml. A
    // column inserted earlier shifts them all.
    for (int i : {8, 9, 10}) flex1->setColumnHidden(i, true);
    setListColumnWidth(flex1, 11, 500);
    // The grid's row 1 is current after every load; the record paging
    // starts from lies past the end after a count or the totals.
    corrente_ = oltreFine || righe_.isEmpty() ? std::nullopt : std::optional<qint32>(righe_.first().numero);
}

void Fat01::vedo()
{
    ElencoIniziale e;
    if (!attempt([&] { e = elencoIniziale(*session().dati(), sel_); })) e = {};
    daNumero_ = e.daNumero;
    // A start of 0 counts as past the end, so `corrente_` stays empty; with any other start the
    // first row shown becomes the record paging moves from.
    mostra(e.righe, e.daNumero == 0);
}

void Fat01::pagina(qint32 start)
{
    QList<RigaElencoFattura> rows;
    if (!attempt([&] { rows = elencoFatture(*session().dati(), sel_, ordine_, start); })) return;
    // Changed only once the query has succeeded, so `daNumero_` keeps matching the page on screen
    // and `reload` repeats that page.
    daNumero_ = start;
    mostra(rows, false);
}

void Fat01::avanti()
{
    pagina(paginaAvanti(corrente_));
}

void Fat01::indietro()
{
    pagina(paginaIndietro(corrente_));
}

void Fat01::ordina(int column)
{
    // Sorting answers only while the first row is current. Cell clicks arrive here as well as
    // heading clicks, and on any other row they merely select.
    if (currentRow() != 0) return;
    static const CampoOrdine campi[] = {CampoOrdine::Data, CampoOrdine::Numero, CampoOrdine::Cliente};
    // `campi` has one entry for each of the grid's first three columns, so this test also guards
    // the index below.
    if (column < 0 || column > 2) return;
    QString& verso = session().verso_ordine;
    // The direction lives in the session and `prepare` does not reset it, so each sort flips the
    // last one whatever its column: Data sorted "DESC", then Cliente, gives Cliente "ASC ". Any
    // value but "DESC", an empty one included, turns to "DESC".
    verso = verso == u"DESC"_s ? u"ASC "_s : u"DESC"_s;
    ordine_ = Ordine{campi[column], verso == u"DESC"_s};
    QList<RigaElencoFattura> rows;
    if (!attempt([&] { rows = elencoFatture(*session().dati(), sel_, ordine_); })) return;
    // The query above was given no start number, so a later `reload` must begin from the top too.
    daNumero_ = 0;
    mostra(rows, false);
}

void Fat01::calcola()
{
    QList<RigaElencoFattura> rows;
    // No start number is passed, so the sums cover the selection and not just the page shown. The
    // same rows then fill the grid, which keeps sums and list in agreement.
    if (!attempt([&] { rows = elencoFatture(*session().dati(), sel_, ordine_); })) return;
    daNumero_ = 0;
    mostra(rows, true);
    intestazione();
    showAmounts(!rows.isEmpty(), [&] { return totaliFatture(rows); });
}

void Fat01::apri()
{
    const std::optional<RigaElencoFattura> r = chosen(kSelezionaFattura, sel_.anno);
    if (!r) return;
    OpenRequest req;
    // The series comes from the selection because a row does not carry it. The closing false marks
    // a stored document; `noteCredito` passes true with a number only proposed.
    req.documento = RifDocumento{r->tipo.trimmed(), sel_.serie, sel_.anno, r->numero, false};
    registry().open(u"fat02"_s, req);
}

void Fat01::noteCredito()
{
    if (!note_->isEnabled() || sel_.anno == 0) return;
    Database& db = *session().dati();
    const int row = currentRow();
    OpenRequest req;
    // A current row with a number opens that document, once `tenibile` accepts it. Without one, a
    // new note is started on the number the counter proposes.
    if (row >= 0 && row < righe_.size() && righe_[row].numero != 0) {
        const RigaElencoFattura& r = righe_[row];
        bool tenuta = false;
        if (!attempt([&] { tenuta = Documents::NoteCredito::tenibile(db, {session().cod_utente, sel_.anno, r.numero, sel_.serie}); }))
            return;
        if (!tenuta) {
            mostra_msg(Documents::NoteCredito::kAllEditorFatture, Msg::Exclamation);
            return;
        }
        req.documento = RifDocumento{r.tipo.trimmed(), sel_.serie, sel_.anno, r.numero, false};
        req.values.insert(u"data_doc"_s, r.data);
    } else {
        const CounterKey key{session().cod_utente, sel_.serie, sel_.anno};
        std::optional<qint32> next;
        QString missing;
        // Having no proposal is not a failure: `attempt` succeeds, `next` stays empty and the
        // message is shown below. The message is fetched inside the same `attempt`, so a database
        // error there is caught as well.
        if (!attempt([&] {
                NumberCounters counters = NumberCounters::documents(db);
                next = counters.proposal(key);
                if (!next) missing = counters.missingMessage(key);
            }))
            return;
        if (!next) {
            mostra_msg(missing, Msg::Critical);
            return;
        }
        req.documento = RifDocumento{sel_.tipo, sel_.serie, sel_.anno, *next, true};
    }
    registry().open(u"fat04"_s, req);
}

void Fat01::printDocument()
{
    const std::optional<RigaElencoFattura> r = chosen(kSelezionaFatturaStampa, sel_.anno);
    if (!r) return;
    // The invoice print window follows the company's `psf`.
    if (session().settings.tipo_stampa_fatt.str() == u"1"_s)
        apriStampaFatture(*this, {sel_.serie, r->numero, r->numero, sel_.anno, PrintRoute::None, r->tipo});
}

void Fat01::elenco()
{
    DocumentListWindow::stampa();
}

void Fat01::printList(Page& page)
{
    // The rows the list holds now, as loaded, paged or totalled.
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    // The sums are passed as the boxes show them, so they are blank if `calcola` has not run since
    // `prepare` cleared them.
    stampaElencoFatture(page, h, righe_, timpw->text(), tivaw->text(), totaw->text());
    // The listing reads the rows to the end: paging then starts again from 1.
    corrente_.reset();
}

OpenRequest Fat01::selectionRequest() const
{
    // The selection again, afresh, on the list's type, series and year.
    OpenRequest r;
    // Number 0 names no document. The dates, number range and customer of the present selection
    // are not carried over.
    r.documento = RifDocumento{sel_.tipo, sel_.serie, sel_.anno, 0, false};
    return r;
}
