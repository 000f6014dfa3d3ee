#pragma once
// The selection window of a kind of document (delivery notes, orders,
// returns, loads, inventories): the document type and the last number of its
// series, the date and number bounds, the year, a party (a customer or a
// distributor) and the state the list is to show. "Gestione" hands the bounds
// to the list, "Nuovo" opens the editor on a new document, "Uscita" closes.
//
// A window of the family is a configuration (which boxes, where the year and
// the counter stand, the party and its pick-list, the states) plus its hooks:
// what a type chosen shows, what "Gestione" and "Nuovo" open, and what a
// party code confirmed with Enter looks up. The logic it calls stays in its
// area; the kit only holds the boxes, the layout, the Enter chain and the
// party's pick-list.
//
//   Config c{u"ord03"_s, u"Gestione Ordini a Distributori"_s};
//   c.party = distributorParty(u"Selezione Fornitore"_s);
//   c.states = {{u"Option1"_s, u"In corso"_s, u" "_s}, ...};
//   Ord03 : DocumentSelectionWindow(session, registry, c) { layOut(); }

#include "ui/formwindow.h"

#include <QComboBox>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordForm;

class DocumentSelectionWindow : public FormWindow {
    Q_OBJECT
public:
    // Where the counter ("Ultimo Numero") stands.
    enum class Counter { None, OwnRow, BesideType };
    // Where the year stands: in the bounds' frame, on its own row under it,
    // or on the counter's row before it.
    enum class Year { InRange, OwnRow, BesideCounter };

    // The party boxes and the pick-list F3 opens on them (F3 or a double
    // click in the code, F3 in the name); the choice fills the five boxes.
    struct Party {
        QString caption;        // the frame's
        QString code, name;     // the boxes' given names ("codcliw", "descliw")
        QString picker;         // the pick-list window
        QString codeValue;      // handed to the pick-list from the code box
        QString nameValue;      // from the name box; empty: codeValue with 0
        QString codeField, nameField;   // the choice's fields
        bool raise = false;     // the window comes forward with the choice
        // How the code box is read for the pick-list; unset: the window's rule.
        std::function<qint32(const QString&)> pickNumber;
    };
    // An option of the state frame and the code it stands for.
    struct State {
        QString name, caption, code;
    };
    struct Config {
        QString name;                    // given name, "bol05"
        QString caption;                 // empty: the window sets it itself
        QString typeLabel = QStringLiteral("Tipo documento");   // empty: the combo alone
        bool typeInCourier = false;
        QString series;                  // given name of the series shown under the type; empty: none
        Counter counter = Counter::OwnRow;
        Year year = Year::InRange;
        int yearLength = 4;
        bool yearShown = false;          // the year is shown, not typed
        bool yearInChain = false;        // Enter passes through the year
        int numberLength = 9;
        std::optional<Party> party;
        bool nameEntersToo = false;      // Enter in the name box does what it does in the code box
        bool partyToButton = false;      // Enter in the party box goes on to "Gestione", not to the name
        QList<State> states;             // empty: no state frame
        bool statesInParty = false;      // the states on the party frame's last row, not in a frame of their own
        QString newCaption = QStringLiteral("Nuovo");
        QString manageTip, newTip, exitTip;
        bool namedFrames = false;        // frames named Frame1 (bounds), Frame2 (party), Frame3 (states)
        // How a number box is read (the window's own rule).
        std::function<qint32(const QString&)> numberRule;
    };

    DocumentSelectionWindow(Session& session, WindowRegistry& registry, Config config);

    QComboBox* DBCombo1;
    QLineEdit* ultimow = nullptr;
    QLineEdit* tipnumw = nullptr;    // the series, where shown
    QLineEdit *data1w, *data2w, *numer1w, *numer2w, *Annow;
    QLineEdit *indirw = nullptr, *capw = nullptr, *localiw = nullptr;
    QPushButton *Command1, *Command2, *Command3;

protected:
    // Lays the boxes out, with `extras` (frames of the window's own) under the
    // party frame, and sets the Enter chain. Called once by the window's constructor.
    void layOut(const QList<QWidget*>& extras = {});
    RecordForm* form() const { return form_; }
    QLineEdit* partyCode() const { return partyCode_; }
    QLineEdit* partyName() const { return partyName_; }
    QRadioButton* stateOption(int i) const { return states_.at(i); }

    // The bounds, the party and (with `counter`) the counter emptied, the
    // party code "0", the first state chosen.
    void clearBoxes(bool counter = true);
    // The combo offers the types `read` gives (each shows its `dscdoc` and
    // holds its `coddoc`), `code` chosen when offered. nullopt when the read
    // failed (the error shown).
    template <class Read>
    auto offerTypes(Read read, const QString& code) -> std::optional<decltype(read())>
    {
        DBCombo1->clear();
        decltype(read()) types;
        if (!attempt([&] { types = read(); })) return std::nullopt;
        for (const auto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
        DBCombo1->setCurrentIndex(DBCombo1->findData(code));
        return types;
    }
    // The type chosen in the combo, as a newly chosen type is shown: light green.
    void paintType();
    // A number box read by the window's rule.
    qint32 boxNumber(const QLineEdit* box) const { return config_.numberRule(box->text()); }
    // The date bounds: an empty box is no bound; a box holding no date shows
    // `message` (information) and, when `focus`, takes the cursor.
    struct Dates {
        QDate from, to;
    };
    std::optional<Dates> readDates(const QString& message, bool focus = true,
                                   std::function<std::optional<QDate>(const QString&)> parse = {});
    // The bounds read into a selection of the logic (its data_dal, data_al,
    // numero_dal and numero_al), dates as readDates reads them; false when a
    // date box holds no date.
    template <class Selection>
    bool readBounds(Selection& s, const QString& message, bool focus = true,
                    std::function<std::optional<QDate>(const QString&)> parse = {})
    {
        const std::optional<Dates> dates = readDates(message, focus, std::move(parse));
        if (!dates) return false;
        s.data_dal = dates->from;
        s.data_al = dates->to;
        s.numero_dal = boxNumber(numer1w);
        s.numero_al = boxNumber(numer2w);
        return true;
    }
    // The code of the state chosen.
    QString stateCode() const;
    // The party's name, address, postcode and town shown.
    void showParty(const QString& name, const QString& address, const QString& postcode, const QString& town);
    // The window closes and `window` opens with `request`.
    void handOn(const QString& window, const OpenRequest& request);

    // --- Hooks ---
    virtual void tipoScelto() {}
    virtual void gestione() = 0;
    virtual void nuovo() = 0;
    virtual void exit() { close(); }   // "Uscita"
    // Enter in the party code (and in its name, where configured).
    virtual void partyEntered() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Config config_;
    RecordForm* form_;
    QLineEdit *partyCode_ = nullptr, *partyName_ = nullptr;
    QList<QRadioButton*> states_;
};

// The party of the customer selections (cli04) and of the distributor ones (for04).
DocumentSelectionWindow::Party customerParty(const QString& caption);
DocumentSelectionWindow::Party distributorParty(const QString& caption);
