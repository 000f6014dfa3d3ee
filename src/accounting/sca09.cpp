/*
 * Runs the cash closing form, whose line edits are themselves the working state. prepare() loads
 * the day's figures into the boxes; figures() parses them back; calc_tot() turns the parsed
 * figures into totals and writes the computed boxes. registra() and conferma() parse the boxes the
 * same way and hand the result to the accounting functions that store it. Typing alone changes no
 * total: the Enter handlers connected in the constructor recalculate and move the focus. prepare()
 * ends by declaring the loaded state saved, so only later edits count as changes.
 */
#include "accounting/sca09.h"

#include "accounting/postingrun.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/textconv.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace Accounting::CashClosing;

namespace {

const QString kAmount = u"0.00"_s;
const QString kNoAccount = u"ATTENZIONE !!! Il Gruppo/Conto/Sottoconto inserito non esiste !!!"_s;

// Every figure box is read back by the totals: it parts no thousands, a point
// typed in it being the decimal sign.
QString amountText(Currency c) { return c.format(kAmount); }

// A null value gives an empty text, not "0": toLongLong() of a null variant would yield 0 and fill
// an account box with a number nobody chose.
QString numberText(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

} // namespace

// The object names given to the amount boxes are part of the logic: figures() reports a bad box by
// objectName and calc_tot() finds it again with findChild, so a name must stay unique in the
// window.
Sca09::Sca09(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sca09"_s)
{
    setWindowTitle(u"Chiusura Cassa"_s);
    auto* g = new QGridLayout(this);
    const QString tip = u"Clicca qui e poi premi F3 per cercare un Sottoconto"_s;
    int row = 0;
    // Builds one account row and stores the four boxes through the reference parameters, which are
    // the class's public pointers. It takes `row` by reference, as `amount` below does, so both
    // fill the same grid row until the next ++row.
    const auto line = [&](const char* gr, const char* co, const char* so, const char* des, QLineEdit*& gw,
                          QLineEdit*& cw, QLineEdit*& sw, QLineEdit*& dw) {
        gw = Form::lineBox(this, QString::fromLatin1(gr), 2);
        cw = Form::lineBox(this, QString::fromLatin1(co), 2);
        sw = Form::lineBox(this, QString::fromLatin1(so), 6);
        dw = Form::lineBox(this, QString::fromLatin1(des), 30);
        Form::fitText(dw, 30);   // the account's description, whole
        for (QLineEdit* b : {gw, cw, sw}) {
            b->setToolTip(tip);
            b->setStyleSheet(u"color: blue"_s);
            b->setMaximumWidth(fontMetrics().horizontalAdvance(u"0000000"_s) + 12);
        }
        g->addWidget(gw, row, 0);
        g->addWidget(cw, row, 1);
        g->addWidget(sw, row, 2);
        g->addWidget(dw, row, 3);
    };
    const auto amount = [&](const char* name, int column, bool readOnly) {
        QLineEdit* b = Form::lineBox(this, QString::fromLatin1(name));
        b->setReadOnly(readOnly);
        b->setAlignment(Qt::AlignRight);
        QFont f(u"Times New Roman"_s, 12);
        f.setBold(true);
        b->setFont(f);
        g->addWidget(b, row, column);
        return b;
    };
    // Column 4 holds money in and column 5 money out; the row of Inc_varCw and pagacw uses both.
    g->addWidget(new QLabel(u"Entrate"_s, this), row, 4);
    g->addWidget(new QLabel(u"Uscite"_s, this), row, 5);
    ++row;
    line("grfiw", "cofiw", "scfiw", "fondow", grfiw, cofiw, scfiw, fondow);
    impselw = amount("impselw", 4, true);
    ++row;
    line("grcw", "cocw", "socw", "descriw", grcw, cocw, socw, descriw);
    fotow = amount("fotow", 4, false);
    ++row;
    line("grcaw", "cocaw", "socaw", "descasaw", grcaw, cocaw, socaw, descasaw);
    editw = amount("editw", 4, true);
    ++row;
    line("grstw", "costw", "sostw", "desstaw", grstw, costw, sostw, desstaw);
    stampew = amount("stampew", 4, false);
    ++row;
    line("graw", "coaw", "soaw", "gtgdw", graw, coaw, soaw, gtgdw);
    GTGW = amount("GTGW", 4, true);
    ++row;
    line("grbw", "cobw", "sobw", "Fnonpaw", grbw, cobw, sobw, Fnonpaw);
    edituw = amount("edituw", 5, true);
    ++row;
    line("grbcw", "cobcw", "sobcbw", "desabw", grbcw, cobcw, sobcbw, desabw);
    bancomatw = amount("bancomatw", 5, false);
    ++row;
    line("grvaw", "covaw", "sovaw", "desvaw", grvaw, covaw, sovaw, desvaw);
    Inc_varCw = amount("Inc_varCw", 4, true);
    pagacw = amount("pagacw", 5, true);
    ++row;
    line("vegrw", "vecow", "vesow", "desvew", vegrw, vecow, vesow, desvew);
    versaw = amount("versaw", 5, false);
    ++row;
    line("sagrw", "sacow", "sasow", "dessaw", sagrw, sacow, sasow, dessaw);
    importow = amount("importow", 4, false);
    ++row;
    datasaldow = Form::lineBox(this, u"datasaldow"_s, 10);
    datasaldow->setReadOnly(true);
    Form::place(g, row, 0, u"Data Ultima Reg."_s, datasaldow, 2);
    g->addWidget(new QLabel(u"Fondo Cassa"_s, this), row, 3, Qt::AlignRight);
    arrotaw = amount("arrotaw", 4, false);
    ++row;
    g->addWidget(new QLabel(u"Differenza"_s, this), row, 3, Qt::AlignRight);
    diffew = amount("diffew", 4, true);
    ++row;
    notew = Form::lineBox(this, u"notew"_s, 45);
    Form::place(g, row, 0, u"Note"_s, notew, 3);
    ++row;
    datarew = Form::lineBox(this, u"datarew"_s, 10);
    Form::place(g, row, 0, u"Data Registrazione"_s, datarew, 2);
    // These two stay hidden but still carry data: accounts() reads the posting reason from causaw,
    // which prepare() fills from the settings.
    causaw = Form::lineBox(this, u"causaw"_s, 4);
    descauw = Form::lineBox(this, u"descauw"_s, 40);
    causaw->hide();
    descauw->hide();
    ++row;
    Command4 = Form::button(this, u"Command4"_s, u"Registra"_s, u"Conferma  registrazione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Conferma"_s, u"Conferma  registrazione"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s, u"Stampa Prima nota"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Esci"_s, u"Uscita programma"_s);
    setCancelButton(Command6);
    g->addLayout(Form::buttonRow({Command4, Command2, Command1, Command6}), row, 0, 1, 6);

    for (QLineEdit* b : {editw, Inc_varCw, pagacw, edituw, GTGW, impselw, importow, diffew, datasaldow})
        Form::paint(b, QColor(224, 224, 224));
    // Each box listed here has its own returnPressed handler below, which decides where the focus
    // goes. Keep the list and the handlers in step when adding either.
    for (QLineEdit* b : {fotow, editw, stampew, bancomatw, pagacw, importow, arrotaw, versaw, impselw, notew, datarew,
                         descriw, grbw, cobw, sobw})
        EntryManners::setOwnEnter(b);
    const auto enter = [this](QLineEdit* b, auto what) { connect(b, &QLineEdit::returnPressed, this, what); };
    // The inner lambda copies `b` and `next` because it runs on later key presses, when the
    // constructor's locals are gone. The text is converted before calc_tot() so that the totals
    // are computed from the converted amount.
    const auto converting = [&](QLineEdit* b, QLineEdit* next) {
        enter(b, [this, b, next] {
            convert(b);
            calc_tot();
            next->setFocus();
        });
    };
    converting(fotow, editw);
    converting(editw, stampew);
    converting(stampew, bancomatw);
    converting(bancomatw, importow);
    converting(pagacw, importow);
    // No calc_tot() here: it would write the computed cash balance over the text just entered in
    // this box.
    enter(importow, [this] {
        convert(importow);
        arrotaw->setFocus();
    });
    // Needs no convert(): calc_tot() parses the box and writes it back formatted, provided all the
    // amounts are valid.
    enter(arrotaw, [this] {
        calc_tot();
        Command4->setFocus();
    });
    enter(versaw, [this] { calc_tot2(); });
    // Cuts or pads the text to exactly 15 characters with a decimal comma: "150.00" becomes
    // "150,00" followed by nine spaces. figures() trims each box before parsing, so the padding
    // does no harm there.
    enter(impselw, [this] {
        const QString t = impselw->text().left(15).replace(u'.', u',').leftJustified(15);
        impselw->setText(t);
        importow->setText(t);
        importow->setFocus();
    });
    enter(notew, [this] { importow->setFocus(); });
    enter(datarew, [this] { Command4->setFocus(); });
    enter(descriw, [this] { fotow->setFocus(); });
    enter(grbw, [this] {
        anagr();
        cobw->setFocus();
    });
    enter(cobw, [this] {
        anagr();
        sobw->setFocus();
    });
    enter(sobw, [this] { anagr(); });
    // Acts only when the text is exactly four characters long, the short form of a date. The full
    // date prepare() writes has ten and passes untouched, and so does the normalised text set
    // below, which fires this signal again.
    connect(datarew, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() != 4) return;
        const CtrData r = ctr_data(t, this->session().clock.today());
        if (r.esito != CtrData::Valida) {
            mostra_msg(r.messaggio(), Msg::Information);
            return;
        }
        datarew->setText(r.normalizzata.trimmed());
        Command4->setFocus();
    });
    // eventFilter() sees the events of only those boxes registered here; a lookup added there for
    // another box needs its own installEventFilter call.
    grbw->installEventFilter(this);
    causaw->installEventFilter(this);
    connect(Command4, &QPushButton::clicked, this, &Sca09::registra);
    connect(Command2, &QPushButton::clicked, this, &Sca09::conferma);
    connect(Command1, &QPushButton::clicked, this, &Sca09::stampa);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    // The figures typed are the closing's until it is registered or confirmed.
    watchChanges({fotow, stampew, bancomatw, versaw, importow, arrotaw, notew, datarew});
    setTabOrder(importow, arrotaw);
    setTabOrder(arrotaw, Command4);
    setTabOrder(Command4, datarew);
}

void Sca09::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    Session& s = session();
    flag_registrato_ = u" "_s;
    // Comes before load() so that the movements it posts are already in the figures read for
    // today.
    aggiornaMovimenti(*this);
    const QDate oggi = s.clock.today();
    // Empties every line edit, captions and account descriptions included, since those are line
    // edits too. Whatever must show has to be written again after this point.
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    datarew->setText(oggi.toString(u"dd/MM/yyyy"_s));
    // The opening fund's account is fixed at 12/30/8 and, unlike the rows handled by `settle`, is
    // not looked up in the chart.
    grfiw->setText(u"12"_s);
    cofiw->setText(u"30"_s);
    scfiw->setText(u"8"_s);
    attempt([&] {
        Database& db = *s.dati();
        // The day's money is read on the company's cash account from the settings, not on the
        // 12/30 accounts shown in the rows.
        const Account cassa{s.settings.gruppo_cassa, s.settings.conto_cassa, qint32(s.settings.sottoconto_cassa), {}};
        const Loaded l = load(db, s.cod_utente, oggi, cassa);
        const Figures& f = l.figures;
        impselw->setText(amountText(f.fondoi));
        if (l.datasaldo.isValid()) datasaldow->setText(l.datasaldo.toString(u"dd/MM/yyyy"_s));
        // Leaves a zero figure blank so that the box is ready for typing. Of these boxes only
        // arrotaw gets its zero back, from calc_tot() at the end.
        const auto typed = [](QLineEdit* b, Currency c) {
            if (!c.isZero()) b->setText(amountText(c));
        };
        typed(fotow, f.fotocopie);
        typed(stampew, f.stampe);
        typed(bancomatw, f.bancomat);
        typed(versaw, f.versamento);
        typed(arrotaw, f.fondof);
        notew->setText(f.note);
        if (!l.registra.isEmpty()) flag_registrato_ = l.registra;
        edituw->setText(amountText(f.fatture));
        editw->setText(amountText(f.editoria));
        pagacw->setText(amountText(f.pagamenti));
        Inc_varCw->setText(amountText(f.incassi));
        causaw->setText(QString::number(s.settings.causale_incasso));
        descauw->setText(scalar(db, u"SELECT dsccausale FROM pcausa WHERE codcau = :c"_s,
                                {{u"c"_s, s.settings.causale_incasso}})
                             .toString());
        // The rows' accounts: "if found" ones show 0/0/0 when the chart lacks them.
        const auto settle = [&](qint32 sub, bool always, bool subLevel, QLineEdit* gw, QLineEdit* cw, QLineEdit* sw,
                                QLineEdit* dw) {
            Query q = run(db,
                          u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 30 "
                          "AND sottoco = :s"_s
                              + (subLevel ? u" AND stato = 'S'"_s : QString()),
                          {{u"u"_s, s.cod_utente}, {u"s"_s, sub}});
            const bool found = q.next();
            if (found && dw) dw->setText(q.text(u"descrizione"_s).trimmed());
            const bool preset = always || found;
            gw->setText(preset ? u"12"_s : u"0"_s);
            cw->setText(preset ? u"30"_s : u"0"_s);
            sw->setText(preset ? QString::number(sub) : u"0"_s);
        };
        settle(2, false, true, grcw, cocw, socw, descriw);
        settle(3, false, true, grcaw, cocaw, socaw, descasaw);
        settle(5, false, true, graw, coaw, soaw, desabw);
        settle(4, false, true, grbw, cobw, sobw, nullptr);
        settle(1, false, true, sagrw, sacow, sasow, dessaw);
        settle(6, true, true, grbcw, cobcw, sobcbw, nullptr);
        settle(9, true, false, grvaw, covaw, sovaw, desvaw);
        settle(10, true, false, grstw, costw, sostw, desstaw);
        settle(7, false, false, vegrw, vecow, vesow, desvew);
    });
    setWindowTitle(u"Chiusura Cassa   %1  %2  %3"_s.arg(s.cod_utente).arg(s.des_utente.str()).arg(s.anno_contabile2));
    // These fixed captions are set after the lookups, so "Versamento" replaces the description
    // `settle` found for account 7. Being outside attempt(), they also appear when the reading
    // fails.
    gtgdw->setText(u"G T G"_s);
    fondow->setText(u"Fondo Cassa Iniziale"_s);
    Fnonpaw->setText(u"Fatture e DDT non pagate"_s);
    desvew->setText(u"Versamento"_s);
    // Order matters: calc_tot() rewrites arrotaw, a watched box, so changesSaved() must follow it
    // or a freshly opened window would already count as modified.
    calc_tot();
    changesSaved();
    importow->setFocus();
}

void Sca09::convert(QLineEdit* box) { box->setText(punto_virgola(box->text())); }

// Stops at the first box, in the order of the list, that doesn't parse and returns nothing at all,
// so callers never see half-filled figures. The computed boxes importow, GTGW and diffew are not
// read.
std::optional<Figures> Sca09::figures(QString* bad) const
{
    Figures f;
    // An unreadable date doesn't make the parse fail; it leaves an invalid QDate. The totals can
    // thus be computed without a date, and registra() and conferma() test it themselves.
    f.data = typedDate(datarew->text(), session().clock.today()).value_or(QDate());
    // The pointers aim into the local `f`, so the loop fills it field by field; a new amount needs
    // one more pair here.
    const QList<std::pair<QLineEdit*, Currency*>> boxes{
        {impselw, &f.fondoi},    {fotow, &f.fotocopie},   {editw, &f.editoria},   {stampew, &f.stampe},
        {Inc_varCw, &f.incassi}, {edituw, &f.fatture},    {bancomatw, &f.bancomat}, {pagacw, &f.pagamenti},
        {versaw, &f.versamento}, {arrotaw, &f.fondof}};
    for (const auto& [box, value] : boxes) {
        const auto v = typedAmountOrZero(box->text().trimmed());
        if (!v) {
            if (bad) *bad = box->objectName();
            return std::nullopt;
        }
        *value = *v;
    }
    f.note = notew->text();
    return f;
}

// With an invalid amount it shows the message, moves the focus to that box and leaves all the
// totals as they were. Otherwise it also writes back the opening and closing funds, so these two
// end up formatted like the computed boxes.
void Sca09::calc_tot()
{
    QString bad;
    const auto f = figures(&bad);
    if (!f) {
        mostra_msg(u"ATTENZIONE !!! Importo non valido: correggere il campo evidenziato"_s, Msg::Critical);
        if (auto* b = findChild<QLineEdit*>(bad)) b->setFocus();
        return;
    }
    const Totals t = totals(*f);
    impselw->setText(amountText(f->fondoi));
    importow->setText(amountText(t.saldocassa));
    arrotaw->setText(amountText(f->fondof));
    GTGW->setText(amountText(t.gtg));
    diffew->setText(amountText(t.differenza));
}

// One difference everywhere: the deposit enters it as calc_tot computes it.
void Sca09::calc_tot2() { calc_tot(); }

// Only the opening fund and the deposit take their account numbers from the boxes. The other
// entries take just the description, so editing their number boxes has no effect on what is passed
// on.
Accounts Sca09::accounts() const
{
    Accounts a;
    const auto whole = [](QLineEdit* b) { return qint32(leadingNumber(b->text())); };
    a.fondo = {qint16(whole(grfiw)), qint16(whole(cofiw)), whole(scfiw), fondow->text()};
    a.fotocopie.descrizione = descriw->text();
    a.cassa.descrizione = dessaw->text();
    a.editoria.descrizione = descasaw->text();
    a.stampe.descrizione = desstaw->text();
    a.bancomat.descrizione = desabw->text();
    a.versamento = {qint16(whole(vegrw)), qint16(whole(vecow)), whole(vesow), desvew->text()};
    a.saldo.descrizione = dessaw->text();
    a.causale = qint16(whole(causaw));
    a.causale_incasso = session().settings.causale_incasso;
    return a;
}

// Checks, asks for confirmation, writes, then closes. Every early return leaves the window open
// with the typed figures in place.
void Sca09::registra()
{
    QString bad;
    // Parsed before calc_tot(), which rewrites some boxes; `f` is what gets stored. If an amount
    // is bad, `f` is empty and calc_tot() is the one that tells the user, hence the silent return
    // after it.
    auto f = figures(&bad);
    if (f && !f->data.isValid()) {
        mostra_msg(invalidDate(), Msg::Information);
        return;
    }
    calc_tot();
    if (!f) return;
    if (mostra_msg(u"Attenzione !!!, Sei sicuro di volere effettuare la registrazione ?"_s, Msg::YesNo) != Msg::AnswerYes)
        return;
    Registered r;
    // Two kinds of failure: attempt() returns false when the call itself fails, while a refusal is
    // a normal result carrying its reason. Neither reaches changesSaved(), so the figures still
    // count as unsaved.
    if (!attempt([&] { r = registerClosing(*session().dati(), session().cod_utente, *f, accounts()); })) return;
    if (r.refusal) {
        showRefusal(*r.refusal);
        return;
    }
    flag_registrato_ = u"S"_s;
    // Must precede close(), so that the window doesn't leave with its figures still marked as
    // changed.
    changesSaved();
    mostra_msg(u"Operazione terminata con successo !!!"_s, Msg::Information);
    if (mostra_msg(u"La chiusura è stata registrata vuoi stamparla ?"_s, Msg::YesNo) == Msg::AnswerYes) {
        OpenRequest req;
        // The print gets the date just registered, which may differ from today if the user changed
        // datarew.
        req.values.insert(u"data_registrazione"_s, f->data);
        registry().open(u"prt09a"_s, req);
    }
    close();
}

// Takes the same checks as registra(), but asks nothing, stores only the closing through confirm()
// and keeps the window open for further work.
void Sca09::conferma()
{
    QString bad;
    auto f = figures(&bad);
    if (f && !f->data.isValid()) {
        mostra_msg(invalidDate(), Msg::Information);
        return;
    }
    calc_tot();
    if (!f) return;
    if (attempt([&] { confirm(*session().dati(), session().cod_utente, *f); })) {
        changesSaved();
        mostra_msg(u"Operazione terminata con successo !!!"_s, Msg::Information);
    }
}

// Passes today's date, not the one in datarew.
void Sca09::stampa()
{
    OpenRequest req;
    req.values.insert(u"data_registrazione"_s, session().clock.today());
    registry().open(u"prt09a"_s, req);
}

// An incomplete account is accepted without a message, because Enter calls this after each of the
// three boxes and the later ones may still be empty.
bool Sca09::anagr()
{
    if (grbw->text().trimmed().isEmpty() || cobw->text().trimmed().isEmpty() || sobw->text().trimmed().isEmpty())
        return true;
    // All three must be whole numbers before leadingNumber() turns them into query parameters.
    for (QLineEdit* b : {grbw, cobw, sobw})
        if (!isWholeNumber(b->text())) {
            mostra_msg(u"ATTENZIONE !!! Gruppo, conto e sottoconto devono essere numeri"_s, Msg::Critical);
            grbw->setFocus();
            return false;
        }
    QString descrizione;
    attempt([&] {
        descrizione = scalar(*session().dati(),
                             u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                             "AND sottoco = :s AND stato = 'S'"_s,
                             {{u"u"_s, session().cod_utente}, {u"g"_s, leadingNumber(grbw->text())},
                              {u"c"_s, leadingNumber(cobw->text())}, {u"s"_s, leadingNumber(sobw->text())}})
                          .toString()
                          .trimmed();
    });
    // An empty description stands for "not found". An account whose description is blank, or a
    // query that failed, is therefore refused in the same way.
    if (!descrizione.isEmpty()) return true;
    mostra_msg(kNoAccount, Msg::Critical);
    grbw->setFocus();
    return false;
}

// F3 or a double click opens the matching lookup, and returning true keeps the event from the box
// itself. The cast to QKeyEvent is valid because the type is tested first in the same condition.
bool Sca09::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if (watched == grbw && (f3 || event->type() == QEvent::MouseButtonDblClick)) {
        OpenRequest r;
        // Runs when the lookup hands back a choice, after this function has returned. It sets the
        // texts only: anagr() is tied to Enter, so it doesn't check the chosen account here.
        r.handBack = HandBack(this, [this](const Choice& choice) {
            grbw->setText(numberText(choice.value(u"gruppo"_s)));
            cobw->setText(numberText(choice.value(u"conto"_s)));
            sobw->setText(numberText(choice.value(u"sottoco"_s)));
        });
        registry().open(u"pco07a"_s, r);
        return true;
    }
    if (watched == causaw && (f3 || event->type() == QEvent::MouseButtonDblClick)) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            causaw->setText(numberText(c.value(u"codcau"_s)));
            descauw->setText(c.text(u"dsccausale"_s));
        });
        registry().open(u"pco08"_s, r);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
