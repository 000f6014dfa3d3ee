/*
 * Builds the main window from the menu and toolbar tables, loads the start-up state into the
 * session and sends each click to the window registry. The constructor makes the widgets and
 * actions, then runs the start-up, which fills the session, copies it into the labels and enables
 * the actions. The session is the shared state: a reload refills it through the same start-up
 * without rebuilding a widget. Closing asks the registry first and only then frees the operator.
 */
#include "shell/main.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/database.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/login.h"
#include "shell/printers.h"
#include "session/secrets.h"
#include "session/session.h"
#include "session/settings.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString kNoCompany = QStringLiteral("ATTENZIONE !!!. Società non selezionata");
const QString kNotAllowed = QStringLiteral("ATTENZIONE !!!. Funzione non abilitata");
const QString kNoData = QStringLiteral("ATTENZIONE !!!. Non è stato selezionato l'archivio dati");

QString shortDate(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Main::Main(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("main"))
{
    // Esc here would end the program.
    setEscapeCloses(false);
    auto* layout = new QVBoxLayout(this);
    menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menu"));
    layout->setMenuBar(menu);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(Toolbar1);

    auto* picture2 = new QWidget(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    auto* panel = new QGridLayout(picture2);
    Frame1 = new QGroupBox(QStringLiteral("Anno contabile"), picture2);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    annow = new QLineEdit(Frame1);
    annow->setObjectName(QStringLiteral("annow"));
    (new QHBoxLayout(Frame1))->addWidget(annow);
    // Only the frame blinks: hidden, it keeps its place and the panel stays put.
    QSizePolicy keepPlace = Frame1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    Frame1->setSizePolicy(keepPlace);
    l1 = new QLabel(picture2);
    l1->setObjectName(QStringLiteral("l1"));
    l5 = new QLabel(picture2);
    l5->setObjectName(QStringLiteral("l5"));
    l12 = new QLabel(picture2);
    l12->setObjectName(QStringLiteral("l12"));
    panel->addWidget(Frame1, 0, 0, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("Società"), picture2), 0, 1);
    panel->addWidget(l1, 0, 2);
    panel->addWidget(new QLabel(QStringLiteral("Utente:"), picture2), 1, 1);
    panel->addWidget(l5, 1, 2);
    panel->addWidget(l12, 2, 0, 1, 3);
    layout->addWidget(picture2);

    auto* banner = new QPlainTextEdit(QStringLiteral("Quillmar - gestionale per editori e librerie"), this);
    banner->setReadOnly(true);
    layout->addWidget(banner, 1);
    auto* bottom = new QHBoxLayout;
    dataw = new QLineEdit(this);
    dataw->setObjectName(QStringLiteral("dataw"));
    dataw->setReadOnly(true);
    dataw->setMaximumWidth(120);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    bottom->addWidget(dataw);
    bottom->addWidget(Label2, 1);
    layout->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Main::lampeggio);

    // The actions must exist before the start-up, whose last step looks them up by object name to
    // enable or disable them.
    costruisciMenu();
    resize(1000, 650);
    avvio();
    Timer1->start();
}

Main::~Main() = default;

QString Main::didascalia(int codUtente, const QString& desUtente, int anno)
{
    return QStringLiteral("Quillmar - Gestionale  %1  %2  %3").arg(codUtente).arg(fixedText(desUtente, 30)).arg(anno);
}

// Runs in stages: settings, operators' database, printers, labels. The stages that read a database
// catch their own DbError and tell the user, so one unreadable database leaves the later stages
// running and the window still opens with what was loaded.
void Main::avvio()
{
    Session& s = session();
    const QDate today = s.clock.today();
    // Back to defaults first: on a reload, a company without readable settings would otherwise
    // keep the previous ones.
    s.settings = CompanySettings();
    s.log.apri();
    s.percorso_log = s.log.percorso();
    s.log.scrivi(QStringLiteral("- Avvio programma"));
    // A company address can hold a PostgreSQL password, so the label gets the form made by
    // shownAddress and not the raw text.
    Label2->setText(QStringLiteral("   ") + Database::shownAddress(s.percorso_dati));

    QString keyMissing;
    try {
        if (s.dati()) {
            if (auto loaded =
                    loadCompanySettings(*s.dati(), s.cod_utente, SecretBox::forInstallation(s.paths), &keyMissing))
                s.settings = *loaded;
        }
        if (!keyMissing.isEmpty()) mostra_msg(keyMissing, Msg::Critical);
    } catch (const std::exception& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Impostazioni della società non leggibili.\n%1")
                       .arg(QString::fromLocal8Bit(e.what())),
                   Msg::Critical);
    }
    // Copied after the try block, so a failed load puts the default values here. They are the
    // starting point that resolvePrinters works from below.
    s.nome_stampante1 = s.settings.nome_stampante1;
    s.num_stampante1 = s.settings.num_stampante1;
    s.num_stampante2 = s.settings.num_stampante2;

    // With a blank data path neither the operators' nor the printers' database is opened; the
    // years and names shown below are then those the session already held.
    if (s.percorso_dati.trimmed().isEmpty()) {
        mostra_msg(kNoData, Msg::Information);
    } else {
        dataw->setText(shortDate(today));
        try {
            auto client = Database::open(s.percorso_client);
            Query q = run(*client, QStringLiteral("SELECT annox, annoy, desute FROM inizio WHERE codope = :o AND codute = :u"),
                          {{QStringLiteral("o"), s.cod_operatore}, {QStringLiteral("u"), s.cod_utente}});
            // No row for this operator and company leaves the years and the company name as the
            // session had them. With annox 2024 and annoy 2023, anno_contabile and anno_carico
            // become 2024 and anno_contabile2 becomes 2023.
            if (q.next()) {
                s.anno_contabile = qint16(q.integer(QStringLiteral("annox")));
                s.anno_contabile2 = qint16(q.integer(QStringLiteral("annoy")));
                s.des_utente = q.text(QStringLiteral("desute"));
                s.anno_carico = s.anno_contabile;
            }
        } catch (const DbError& e) {
            mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non leggibile.\n%1").arg(told(e)),
                       Msg::Critical);
        }
        try {
            s.percorso_stampanti = s.paths.printerDatabase();
            // Created if missing and then upgraded, so a workstation's first start follows the
            // same path as later ones. The list is rebuilt before resolvePrinters, which works on
            // this same database.
            auto workstation = Database::open(s.percorso_stampanti, Database::Open::CreateIfMissing);
            upgradeSchema(*workstation, Shell::printerSchema());
            s.nome_stampante_def = s.printers.listedDefaultName();
            Shell::rebuildPrinterList(*workstation, s.printers.listedNames());
            const Shell::ResolvedPrinters r = Shell::resolvePrinters(*workstation, s.cod_utente, s.nome_stampante1,
                                                                     s.num_stampante1, s.nome_stampante_def);
            s.nome_stampante1 = r.nome_stampante1;
            // Only this name is guarded: an empty answer keeps the session's second printer, while
            // the other fields take the result as it comes.
            if (!r.nome_stampante2.isEmpty()) s.nome_stampante2 = r.nome_stampante2;
            s.num_stampante1 = r.num_stampante1;
            s.num_stampante_def = r.num_stampante_def;
        } catch (const DbError& e) {
            mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio delle stampanti non aggiornabile.\n%1").arg(told(e)),
                       Msg::Critical);
        }
    }
    setWindowTitle(didascalia(s.cod_utente, s.des_utente.str(), s.anno_contabile));
    l1->setText(s.des_utente.str());
    l5->setText(s.nome_operatore);
    annow->setText(QString::number(s.anno_contabile));
    l12->setText(QStringLiteral("R. 4.4.2  del  ") + shortDate(today));
    aggiornaAbilitazioni();
}

void Main::reload()
{
    avvio();
}

// Each tick inverts the frame: with 2024 shown in 2025 it is visible for a second and hidden for
// the next. Text for which typedCode returns nothing blinks too. The field is read, not the
// session, so what is typed there counts at once.
void Main::lampeggio()
{
    const std::optional<qint64> shown = typedCode(annow->text());
    if (!shown || *shown != session().clock.today().year()) Frame1->setVisible(!Frame1->isVisible());
}

void Main::costruisciMenu()
{
    std::function<void(QMenu*, const QList<MenuItem>&)> fill = [&](QMenu* m, const QList<MenuItem>& items) {
        for (const MenuItem& it : items) {
            if (it.action.kind == MenuAction::Submenu) {
                QMenu* sub = m->addMenu(it.caption);
                sub->setObjectName(it.name);
                sub->menuAction()->setObjectName(it.name);
                fill(sub, it.children);
                continue;
            }
            // Kinds other than Submenu all become plain actions, Separator too; clicking one that
            // is neither Open nor Exit ends in the default branch of esegui.
            QAction* a = m->addAction(it.caption);
            a->setObjectName(it.name);
            const MenuAction action = it.action;
            connect(a, &QAction::triggered, this, [this, action] { esegui(action); });
        }
    };
    for (const MainMenu& mm : mainMenus()) {
        QMenu* m = menu->addMenu(mm.caption);
        m->setObjectName(mm.name);
        m->menuAction()->setObjectName(mm.name);
        fill(m, mm.items);
    }
    for (const ToolButtonDef& b : mainToolbar()) {
        QAction* a = Toolbar1->addAction(b.caption);
        a->setObjectName(b.key);
        const MenuAction action = b.action;
        connect(a, &QAction::triggered, this, [this, action] { esegui(action); });
    }
}

// Searches the whole widget tree, so menu items, submenus and toolbar buttons share one set of
// names. The first match wins; null when there is none.
QAction* Main::azione(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// Greys out the Open actions whose window is not registered; the other kinds are left as they are.
// The item tabdoc needs both com03, which it opens, and ali03 behind it. Company and right play no
// part here: esegui checks them at the click.
void Main::aggiornaAbilitazioni()
{
    auto apply = [&](const QString& name, const MenuAction& action) {
        if (action.kind != MenuAction::Open) return;
        if (QAction* a = azione(name))
            a->setEnabled(registry().has(action.window) && (action.behind.isEmpty() || registry().has(action.behind)));
    };
    std::function<void(const QList<MenuItem>&)> walk = [&](const QList<MenuItem>& items) {
        for (const MenuItem& it : items) {
            apply(it.name, it.action);
            walk(it.children);
        }
    };
    for (const MainMenu& mm : mainMenus()) walk(mm.items);
    for (const ToolButtonDef& b : mainToolbar()) apply(b.key, b.action);
}

// The company is checked before the right, so an operator lacking both hears of the company first.
// Each run starts from a new OpenRequest, so no value of an earlier opening carries over.
void Main::esegui(const MenuAction& action)
{
    switch (action.kind) {
    case MenuAction::Exit:
        close();
        return;
    case MenuAction::Open: {
        if (action.companyRequired && !session().hasCompany()) {
            mostra_msg(kNoCompany, Msg::Information);
            return;
        }
        if (!action.right.isEmpty() && !session().abilitato(action.right)) {
            mostra_msg(kNotAllowed, Msg::Information);
            return;
        }
        OpenRequest request;
        if (action.preset) action.preset(request);
        registry().open(action.window, request);
        return;
    }
    default:
        return;
    }
}

// A DbError is told but not passed on, so an unreachable operators' database does not stop the
// program from closing.
void Main::liberaOperatore()
{
    try {
        auto client = Database::open(session().percorso_client);
        Shell::LoginService(*client).setAttivo(session().cod_operatore, false);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non aggiornabile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
}

void Main::closeEvent(QCloseEvent* event)
{
    // Leaving the program closes every window, each asking where it holds
    // unsaved changes: one kept open keeps the program, and the operator
    // active, as they were.
    if (!registry().closeAll(true)) {
        event->ignore();
        return;
    }
    Timer1->stop();
    liberaOperatore();
    FormWindow::closeEvent(event);
}
