/*
 * Implements two windows that choose a printer from the workstation's list. The shared base fills
 * the combo through carica and records a choice in the session through scegli; each derived
 * constructor lays out the controls and calls carica last. Selprint then confirms the printer and
 * copies for a print, while Prtscr makes the chosen printer current for the program. In both,
 * scelta_ tells whether there is a choice at all.
 */
#include "shell/printerwindows.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "session/session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

PrinterChoiceWindow::PrinterChoiceWindow(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name)
{
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setMinimumWidth(280);
    Command6 = new QPushButton(QStringLiteral("Uscita"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    // activated is emitted for the user's choices and not for setCurrentIndex, so carica can
    // preset a row without changing the session, and scegli can set the index without being called
    // again.
    connect(DBCombo1, &QComboBox::activated, this, &PrinterChoiceWindow::scegli);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

// Items are appended to the combo without clearing it, so this is meant to run once for each
// window.
void PrinterChoiceWindow::carica(const QString& preset)
{
    Session& s = session();
    try {
        righe_ = Shell::workstationPrinters(s.paths, s.printers);
    } catch (const DbError& e) {
        // After a failed read righe_ stays empty and the window still opens, with nothing to
        // choose.
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio delle stampanti non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    // Combo rows and righe_ share the same order; scegli and the loop below use one index for
    // both.
    for (const Shell::ListedPrinter& p : righe_) DBCombo1->addItem(p.descrizione, p.codice);
    // A combo selects the first item added to it. Without this reset, an unmatched preset would
    // look like a choice of the first printer.
    DBCombo1->setCurrentIndex(-1);
    scelta_.reset();
    for (int i = 0; i < righe_.size(); ++i) {
        // The first name that matches without regard to case wins. Only scelta_ is set; the
        // session is left as it was.
        if (righe_[i].descrizione.compare(preset.trimmed(), Qt::CaseInsensitive) != 0) continue;
        DBCombo1->setCurrentIndex(i);
        scelta_ = righe_[i];
        break;
    }
    // A printer no longer listed still shows by its name.
    if (!scelta_) DBCombo1->setPlaceholderText(preset);
}

void PrinterChoiceWindow::scegli(int index)
{
    // Guards calls from code as well as the combo, which gives -1 for no row.
    if (index < 0 || index >= righe_.size()) return;
    DBCombo1->setCurrentIndex(index);
    scelta_ = righe_[index];
    // The session changes as soon as a row is picked, before any confirmation; closing with
    // Command6 does not undo it.
    session().num_stampante1 = scelta_->codice;
    session().nome_stampante1 = scelta_->descrizione;
}

// ---------------------------------------------------------------- selprint

Selprint::Selprint(Session& session, WindowRegistry& registry)
    : PrinterChoiceWindow(session, registry, QStringLiteral("selprint"))
{
    setWindowTitle(QStringLiteral("Selprint-Selezione Stampante "));
    copiew = new QLineEdit(this);
    copiew->setObjectName(QStringLiteral("copiew"));
    // An empty box or a 0 counts as unfinished input to the validator and can remain in the field,
    // so conferma checks the number again.
    copiew->setValidator(new QIntValidator(1, 999, copiew));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Command2 = new QPushButton(QStringLiteral("Conferma"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QStringLiteral("Conferma Stampa"), this));
    heading->addStretch();
    heading->addWidget(new QLabel(QStringLiteral(" Società"), this));
    heading->addWidget(Label4);
    auto* printer = new QGroupBox(QStringLiteral("Selezione Stampante"), this);
    (new QHBoxLayout(printer))->addWidget(DBCombo1);
    auto* copies = new QGroupBox(QStringLiteral("Copie"), this);
    (new QHBoxLayout(copies))->addWidget(copiew);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command6);
    auto* main = new QVBoxLayout(this);
    main->addLayout(heading);
    main->addWidget(printer);
    main->addWidget(copies);
    main->addLayout(buttons);
    connect(Command2, &QPushButton::clicked, this, &Selprint::conferma);

    // A session without a working year takes the current one, so merely opening this window can
    // set it.
    if (session.anno_contabile == 0) session.anno_contabile = qint16(session.clock.today().year());
    Label4->setText(session.des_utente.str());
    copiew->setText(QStringLiteral("1"));
    carica(session.nome_stampante1);
}

void Selprint::conferma()
{
    Session& s = session();
    const std::optional<qint64> lette = readWhole(copiew->text(), {.kind = NumberKind::Quantity, .negative = false});
    // Text that yields no number becomes 0 and is refused by the same test as a typed 0.
    const int copie = int(lette.value_or(0));
    if (copie < 1) {
        mostra_msg(QStringLiteral("Attenzione !!! Indicare il numero di copie."), Msg::Critical);
        return;
    }
    // A preset that matched counts as a choice, so confirming without touching the combo keeps the
    // session's printer 1.
    if (!scelta_) {
        // No printer chosen: printer 2 prints.
        s.num_stampante1 = s.num_stampante2;
        // The stored name is only a fallback: if num_stampante2 is 1 and the row with codice 1 is
        // "Laser", "Laser" is used. The search goes by codice because the rows are sorted by name.
        s.nome_stampante1 = s.nome_stampante2;
        for (const Shell::ListedPrinter& p : righe_)
            if (p.codice == s.num_stampante2) s.nome_stampante1 = p.descrizione;
    }
    s.num_copie = qint16(copie);
    close();
}

// ---------------------------------------------------------------- prtscr

Prtscr::Prtscr(Session& session, WindowRegistry& registry)
    : PrinterChoiceWindow(session, registry, QStringLiteral("prtscr"))
{
    setWindowTitle(QStringLiteral("Ulv - Selezione stampanti"));
    Command2 = new QPushButton(QStringLiteral("SELEZIONA"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* frame = new QGroupBox(QStringLiteral("Selezionare stampante dall'elenco"), this);
    (new QHBoxLayout(frame))->addWidget(DBCombo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command6);
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Selezione Stampante"), this));
    main->addWidget(frame);
    main->addLayout(buttons);
    connect(Command2, &QPushButton::clicked, this, &Prtscr::seleziona);

    // The combo starts on the printer current for the program; printer 1
    // changes only when the user chooses.
    const QString current = session.printers.current();
    // With no current printer, the default one is preset instead.
    carica(current.isEmpty() ? session.printers.listedDefaultName() : current);
}

void Prtscr::seleziona()
{
    Printers& printers = session().printers;
    // Empty when the preset was not listed and the user picked nothing; a preset that matched can
    // be confirmed directly.
    if (!scelta_) {
        mostra_msg(QStringLiteral("Attenzione !!! Selezionare la stampante dall'elenco."), Msg::Critical);
        return;
    }
    const QString name = scelta_->descrizione;
    // The choice comes from the stored list, which may name a printer the system no longer has, so
    // it is looked up before being made current.
    if (printers.find(name) >= 0) {
        printers.makeCurrent(name);
        return;
    }
    // With no printer installed the program's PDF printer is the one listed,
    // and it is already where every print goes.
    if (printers.names().isEmpty() && name.compare(Printers::pdfPrinterName(), Qt::CaseInsensitive) == 0) return;
    mostra_msg(QStringLiteral("Attenzione !!! La stampante %1 non è più installata.").arg(name), Msg::Critical);
}
