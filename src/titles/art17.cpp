/*
 * Collects the choices for a stock-count list and prints it. The radio buttons and the distributor
 * box write into scelta_ at the moment of the click, so confirming reads no widget. conferma()
 * copies that selection, closes the window, has the list printed from the database and reports
 * errors, warnings or the saved file in a message. The constructor must give scelta_ its starting
 * values itself, because presetting the buttons does not.
 */
#include "titles/art17.h"

#include "core/messages.h"
#include "db/query.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

Art17::Art17(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art17"_s)
{
    setWindowTitle(u"Articoli"_s);
    auto* heading = new QLabel(u"Stampa Lista Articoli per rilevazione Inventario"_s, this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);

    // Builds one radio button that stores its code when clicked. The pointer is captured by value
    // and aims at a member of scelta_, which lives as long as the window that owns the button.
    // Listening to clicked and not toggled means only the user's action, not setChecked(), writes
    // a code.
    const auto option = [this](QWidget* parent, const QString& name, const QString& caption, QString* value,
                               const QString& code) {
        auto* b = new QRadioButton(caption, parent);
        b->setObjectName(name);
        connect(b, &QRadioButton::clicked, this, [value, code] { *value = code; });
        return b;
    };
    // Radio buttons exclude each other among those with the same parent. The two group boxes
    // therefore keep the selection and the order independent; with the window as common parent,
    // choosing an order would clear the selection.
    auto* selezione = new QGroupBox(u"Selezione"_s, this);
    auto* sl = new QVBoxLayout(selezione);
    Option4 = option(selezione, u"Option4"_s, u"Tutti"_s, &scelta_.modo_elenco, u"4"_s);
    Option5 = option(selezione, u"Option5"_s, u"Con Giacenza"_s, &scelta_.modo_elenco, u"5"_s);
    Option6 = option(selezione, u"Option6"_s, u"Senza Giacenza"_s, &scelta_.modo_elenco, u"6"_s);
    for (QRadioButton* b : {Option4, Option5, Option6}) sl->addWidget(b);
    auto* ordine = new QGroupBox(u"Ordine di Stampa"_s, this);
    auto* ol = new QVBoxLayout(ordine);
    Option1 = option(ordine, u"Option1"_s, u"Per codice"_s, &scelta_.filtro_stato, u"1"_s);
    Option2 = option(ordine, u"Option2"_s, u"Alfabetica"_s, &scelta_.filtro_stato, u"2"_s);
    Option3 = option(ordine, u"Option3"_s, u"Per fornitore"_s, &scelta_.filtro_stato, u"3"_s);
    for (QRadioButton* b : {Option1, Option2, Option3}) ol->addWidget(b);

    DBCombo2 = new QComboBox(this);
    DBCombo2->setObjectName(u"DBCombo2"_s);
    // Without a database the box stays empty and the window still opens. Each entry carries the
    // distributor's code as item data behind the visible name.
    if (Database* db = session.dati()) {
        attempt([&] {
            Query q = run(*db, u"SELECT coddistrib, dscdistrib FROM distributori ORDER BY dscdistrib"_s);
            while (q.next()) DBCombo2->addItem(q.value(1).toString(), q.value(0));
        });
    }
    // A combo box selects its first entry as soon as one is added. Resetting to -1 shows no
    // distributor, in step with the code 0 set at the end of the constructor.
    DBCombo2->setCurrentIndex(-1);
    // activated comes only from the user's choice, so changes of index made by code leave the
    // selection alone. The yellow background then shows that a distributor is set.
    connect(DBCombo2, &QComboBox::activated, this, [this](int i) {
        DBCombo2->setStyleSheet(u"QComboBox { background: yellow; }"_s);
        scelta_.cod_distributore = 0;
        scelta_.des_distributore = DBCombo2->itemText(i).left(45);
        scelta_.cod_distributore = qint32(DBCombo2->itemData(i).toLongLong());
    });

    Command1 = new QPushButton(u"Conferma"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setToolTip(u"Visualizza Listino"_s);
    Command2 = new QPushButton(u"Uscita"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command2->setToolTip(u"Uscita programma"_s);
    connect(Command1, &QPushButton::clicked, this, &Art17::conferma);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    auto* frames = new QHBoxLayout;
    frames->addWidget(selezione);
    frames->addWidget(ordine);
    layout->addLayout(frames);
    layout->addWidget(new QLabel(u"Selezione Fornitore"_s, this));
    layout->addWidget(DBCombo2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);

    // "Per fornitore" and "Tutti" shown chosen; no order code until one is clicked.
    Option3->setChecked(true);
    Option4->setChecked(true);
    // setChecked() emits no clicked signal, so the handlers above have not run and the codes are
    // stored by hand. "4" is the code of the preset "Tutti".
    scelta_.modo_elenco = u"4"_s;
    scelta_.filtro_stato = u" "_s;
    scelta_.cod_distributore = 0;
}

void Art17::conferma()
{
    modo_ = u'G';
    // Everything needed later is taken before close(): a copy of the selection and references to
    // the session and the message service. After it the method touches no member, so it does not
    // depend on what closing does to the window.
    const SceltaConta scelta = scelta_;
    Session& s = session();
    MessageService& messages = registry().messages();
    close();
    Database* db = s.dati();
    // Without a database the window has closed and nothing is printed or reported.
    if (!db) return;
    auto device = s.printers.open(QString(), AfterJob::RestoreDefault);
    Page page(*device);
    try {
        stampaListaConta(page, *db, scelta, s.clock.today(), s.des_utente.trimmed());
    } catch (const DbError& e) {
        // A read that fails partway abandons the document and returns, so endDoc() is not reached
        // with half a list.
        page.abortDoc();
        ::mostra_msg(messages, e.userText(), Msg::Critical, u"Error!"_s);
        return;
    }
    const PrintReport report = page.endDoc();
    QStringList notes = report.warnings;
    if (!report.ok) notes.append(report.error);
    if (!report.pdfFile.isEmpty()) notes.append(u"Lista salvata in %1"_s.arg(report.pdfFile));
    // Warnings, an error and the file's path can come together and share one message, a line each.
    // A job with none of them ends without a message.
    if (!notes.isEmpty()) ::mostra_msg(messages, notes.join(u'\n'), Msg::Information);
}
