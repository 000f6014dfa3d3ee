#pragma once
// The selection window of a kind of document (delivery notes, orders,
// returns, loads, inventories, counter sales, reservations): the document
// type and the last number of its series, the date and number bounds, the
// year, a party (a customer or a distributor) and the state the list is to
// show. "Gestione" hands the bounds to the list, "Nuovo" opens the editor on
// a new document, "Uscita" closes.
//
// A window of the family is a configuration (which boxes, where the year and
// the counter stand, the party with its pick-list and its look-up, the
// states) plus its hooks: the series a type chosen reads, what "Gestione"
// and "Nuovo" open. The kit keeps the type chosen and its series, lays the
// boxes out, runs the Enter chain, the party's pick-list and look-up, and
// builds what the list and the editor are opened with; the logic it calls
// stays in the window's area.
//
// A selection of no document type (the counter sales, the reservations,
// the consignment) offers the year among the archive's years instead
// (YearBox::offered): choosing one runs annoScelto, which shows the whole
// year in the dates. A window whose boxes stand another way than layOut's
// lays the kit's boxes out itself, gives their order with tabOrder and calls
// setEntries.
//
//   Ord03::Ord03(...) : DocumentSelectionWindow(session, registry,
//       {.name = u"ord03"_s, .caption = u"Gestione Ordini a Distributori"_s,
//        .type = {.painted = true}, .year = {.place = Year::BesideCounter},
//        .party = distributorParty(u"Selezione Fornitore"_s, distributore),
//        .partyUse = {.nameEnters = true, .toButton = true, .zeroWhenEmpty = true},
//        .states = {{u"Option1"_s, u"In corso"_s, u" "_s}, ...}}) { layOut(); }

#include "ui/formwindow.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Database;
class QGridLayout;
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
        // The members holding them (codcliw and descliw, or codforw and desforw).
        QLineEdit* DocumentSelectionWindow::*codeBox = nullptr;
        QLineEdit* DocumentSelectionWindow::*nameBox = nullptr;
        QString picker;         // the pick-list window
        QString codeValue;      // handed to the pick-list from the code box
        QString nameValue;      // from the name box; empty: codeValue with 0
        QString codeField, nameField;   // the choice's fields
        bool raise = false;     // the window comes forward with the choice
        // How the code box is read for the pick-list; unset: the window's rule.
        std::function<qint32(const QString&)> pickNumber;
        // The party of a code, its fields named as the pick-list's choice
        // names them (nameField, indirizzo, cap, citta); nullopt for none.
        // Enter in the code box shows the party it finds; unset: none.
        std::function<std::optional<QVariantMap>(Database&, qint32)> find;
        // The pick-list is handed what the box holds (codeValue, nameValue);
        // false: it opens on its whole list.
        bool handsTyped = true;
        // A province box, prw (layOut puts it on the party frame's fourth
        // row), shown by the pick-list's choice (its provincia) alone: the
        // look-up Enter runs leaves it as it is.
        bool province = false;
    };
    // What the party boxes do beyond the pick-list.
    struct PartyUse {
        bool nameEnters = false;     // Enter in the name box does what it does in the code box
        bool toButton = false;       // Enter goes on to "Gestione", not to the name
        bool zeroWhenEmpty = false;  // Enter in an empty code box writes 0 there before the look-up
        bool rewritten = false;      // a party found has its code written back as read
        bool zeroTip = false;        // the code box's tip: a code 0 searches by the name
    };
    // An option of the state frame and the code it stands for.
    struct State {
        QString name, caption, code;
    };
    // The type combo.
    struct TypeBox {
        bool offered = true;         // false: no document type (the counter then Counter::None)
        QString label = QStringLiteral("Tipo documento");   // empty: the combo alone
        bool courier = false;        // in Courier New
        bool firstOffered = false;   // a type not offered: the first offered one
        bool painted = false;        // a type chosen shows light green
        QString series;              // given name of the series shown under the type; empty: none
    };
    // The counter ("Ultimo Numero").
    struct CounterBox {
        Counter place = Counter::OwnRow;
        bool cleared = false;        // a series without counter empties it (otherwise the number shown stays)
    };
    struct YearBox {
        Year place = Year::InRange;
        int length = 4;
        bool shown = false;          // shown, not typed
        bool inChain = false;        // Enter passes through it
        // The years of the archive (anni) in a combo, DBCombo1, where no type
        // is offered; choosing one runs annoScelto.
        bool offered = false;
    };
    // "Nuovo"'s caption and the buttons' tips.
    struct Buttons {
        QString newCaption = QStringLiteral("Nuovo");   // empty: no "Nuovo" (Command2 none)
        QString manageTip, newTip, exitTip;
    };
    struct Config {
        QString name;                    // given name, "bol05"
        QString caption;                 // empty: the window sets it itself
        TypeBox type;
        CounterBox counter;
        YearBox year;
        int numberLength = 9;            // 0: any length
        bool oneNumber = false;          // one number box ("Numero", numer1w) for both bounds; numer2w none
        std::optional<Party> party;
        PartyUse partyUse;
        QList<State> states;             // empty: no state frame
        bool statesInParty = false;      // the states on the party frame's last row, not in a frame of their own
        Buttons buttons;
        bool namedFrames = false;        // frames named Frame1 (bounds), Frame2 (party), Frame3 (states)
        // How a number box is read (the window's own rule).
        std::function<qint32(const QString&)> numberRule;
    };

    DocumentSelectionWindow(Session& session, WindowRegistry& registry, Config config);

    // The type's combo; where no type is offered, the year's (YearBox::offered), else none.
    QComboBox* DBCombo1 = nullptr;
    QLineEdit* ultimow = nullptr;
    QLineEdit* tipnumw = nullptr;    // the series, where shown
    QLineEdit *data1w, *data2w, *numer1w;
    QLineEdit* numer2w = nullptr;    // none with oneNumber
    QLineEdit* Annow = nullptr;      // none where the year is offered in DBCombo1
    // The party's boxes: the customer's or the distributor's pair, and its address.
    QLineEdit *codcliw = nullptr, *descliw = nullptr, *codforw = nullptr, *desforw = nullptr;
    QLineEdit *indirw = nullptr, *capw = nullptr, *localiw = nullptr;
    QLineEdit* prw = nullptr;        // the party's province, where it has one
    QPushButton *Command1, *Command3;
    QPushButton* Command2 = nullptr;   // "Nuovo", where it has a caption

    // The type chosen and the series of its numbers.
    const QString& cod_tipo_doc() const { return type_; }
    const QString& serie_num_doc() const { return series_; }

    // A number rule: the whole number the box begins with (leadingWhole).
    static qint32 leadingRule(const QString& text);

protected:
    // Lays the boxes out, with `extras` (frames of the window's own) under the
    // party frame, and sets the Enter chain. Called once by the window's constructor.
    void layOut(const QList<QWidget*>& extras = {});
    // For a window that lays the kit's boxes out itself: the Enter chain
    // (dates, numbers, the year where in the chain, the party code) and
    // Enter in the party's boxes, set once the boxes are laid out.
    void setEntries();
    // The cursor passes `boxes` in this order, the first of them first.
    void tabOrder(const QList<QWidget*>& boxes);
    RecordForm* form() const { return form_; }
    // The option of the i-th state; a window names its options with it
    // where it declares them (QRadioButton* const Option1 = stateOption(0)).
    QRadioButton* stateOption(int i) const { return states_.at(i); }

    // The bounds, the party (its province too) and (with `counter`) the
    // counter emptied, the party code "0", the first state chosen.
    void clearBoxes(bool counter = true);
    // The year an opening shows: `handed` (the opener's), else the session's
    // working year, else this year; written in the year box, or chosen in
    // the combo offering the archive's years (the year added where missing).
    // `alongside` reads what else the opening needs with the archive's years,
    // so that a failing archive shows its error once.
    qint16 showYear(qint16 handed = 0, const std::function<void(Database&)>& alongside = {});

    // --- The type and its series ---
    // The type chosen (the combo's code, or the one asked of offerTypes) and
    // the series of its numbers, read by cod_tipo_doc() and serie_num_doc().
    void setType(const QString& code) { type_ = code; }
    void setSeries(const QString& series) { series_ = series; }
    // The type `code` asked for, and the combo offering the types `read`
    // gives (showTypes). nullopt when the read failed (the error shown, the
    // combo empty).
    template <class Read>
    auto offerTypes(Read read, const QString& code) -> std::optional<decltype(read())>
    {
        type_ = code;
        DBCombo1->clear();
        decltype(read()) types;
        if (!attempt([&] { types = read(); })) return std::nullopt;
        showTypes(types, code);
        return types;
    }
    // The combo offering `types` (each shows its `dscdoc` and holds its
    // `coddoc`), `code` chosen when offered.
    template <class Types>
    void showTypes(const Types& types, const QString& code)
    {
        DBCombo1->clear();
        for (const auto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
        const int at = DBCombo1->findData(code);
        DBCombo1->setCurrentIndex(at < 0 && config_.type.firstOffered && DBCombo1->count() > 0 ? 0 : at);
    }
    // The series the type chosen names among `types` (each with its coddoc
    // and numeratore), where it names one; otherwise the series stays.
    // `blanksNameNone`: a numeratore of blanks names none.
    template <class Types>
    void takeSeries(const Types& types, bool blanksNameNone = false)
    {
        for (const auto& t : types)
            if (t.coddoc == type_ && !(blanksNameNone ? t.numeratore.trimmed() : t.numeratore).isEmpty())
                series_ = t.numeratore;
    }
    // What choosing a type does: the type painted (TypeBox::painted), then taken.
    void tipoScelto();
    // The type chosen in the combo taken: its code, then its series and
    // last number (readSeries) shown. Nothing without a type chosen.
    void takeType();

    // --- The boxes read ---
    // A number box read by the window's rule.
    qint32 boxNumber(const QLineEdit* box) const { return config_.numberRule(box->text()); }
    // The year box (or the year chosen in the combo) read by the window's rule.
    qint16 yearChosen() const;
    // The counter's next number.
    qint32 nextNumber() const { return boxNumber(ultimow) + 1; }
    // The party code, "0" written in an empty box first.
    qint32 partyNumber();
    // The date bounds: an empty box is no bound; a box holding no date shows
    // `message` (information) and, when `focus`, takes the cursor.
    struct Dates {
        QDate from, to;
    };
    std::optional<Dates> readDates(const QString& message, bool focus = true,
                                   std::function<std::optional<QDate>(const QString&)> parse = {});
    // The bounds read into a selection of the logic (its data_dal, data_al,
    // numero_dal and numero_al; Bounds where the window has none), dates as
    // readDates reads them, one number box both number bounds; false when a
    // date box holds no date.
    struct Bounds {
        QDate data_dal, data_al;
        qint32 numero_dal = 0, numero_al = 0;
    };
    template <class Selection>
    bool readBounds(Selection& s, const QString& message, bool focus = true,
                    std::function<std::optional<QDate>(const QString&)> parse = {})
    {
        const std::optional<Dates> dates = readDates(message, focus, std::move(parse));
        if (!dates) return false;
        s.data_dal = dates->from;
        s.data_al = dates->to;
        s.numero_dal = boxNumber(numer1w);
        s.numero_al = numer2w ? boxNumber(numer2w) : s.numero_dal;
        return true;
    }
    // The code of the state chosen.
    QString stateCode() const;
    // The year "Nuovo" opens the editor in (readYear); 0 shows `message`
    // in `style` and gives nullopt, as a year refused does.
    std::optional<qint16> newYear(const QString& message, int style);

    // --- Opening the list and the editor ---
    // What the list opens on: the type, the series and `year`, with `values`.
    OpenRequest listRequest(qint16 year, const QVariantMap& values) const;
    // What the editor opens on: a new document of the type and series,
    // `number` in `year`, with `values`.
    OpenRequest newRequest(qint16 year, qint32 number, const QVariantMap& values = {}) const;
    // The window closes and `window` opens with `request`; the window opened.
    FormWindow* handOn(const QString& window, const OpenRequest& request = {});

    // --- Hooks ---
    // The series of cod_tipo_doc() (setSeries) and its last number, read
    // within attempt (a failure shows the error, the boxes stay as they
    // are); nullopt: no counter to show.
    virtual std::optional<qint32> readSeries() { return std::nullopt; }
    // The year box read for "Nuovo"; nullopt when the window's rule refuses
    // it (the refusal shown). By default yearChosen().
    virtual std::optional<qint16> readYear() { return yearChosen(); }
    virtual void gestione() = 0;
    virtual void nuovo() {}            // "Nuovo", where there is one
    virtual void exit() { close(); }   // "Uscita"
    // A year chosen in the combo (YearBox::offered): by default the combo
    // shows it and the dates hold its whole year.
    virtual void annoScelto(qint16 anno);
    // Enter in the party code (and in its name, where configured): by
    // default the party the code names (Party::find) shown.
    virtual void partyEntered();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The party's name, address, postcode and town shown, from fields named
    // as the pick-list's choice names them.
    void showParty(const QVariantMap& fields);
    // The year's box: Annow, or the combo offering the years.
    QWidget* yearBox() const;

    Config config_;
    RecordForm* form_;
    QLineEdit *partyCode_ = nullptr, *partyName_ = nullptr;   // the party's pair, whichever
    QList<QRadioButton*> states_;
    QString type_, series_;
};

// The bounds of a selection of the logic (data_dal, data_al, numero_dal,
// numero_al) with `more`, as the selection hands them to its list; and the
// list reading them back.
template <class Selection>
QVariantMap boundValues(const Selection& s, QVariantMap more = {})
{
    more.insert(QStringLiteral("data_dal"), s.data_dal);
    more.insert(QStringLiteral("data_al"), s.data_al);
    more.insert(QStringLiteral("numero_dal"), s.numero_dal);
    more.insert(QStringLiteral("numero_al"), s.numero_al);
    return more;
}
template <class Selection>
void takeBoundValues(Selection& s, const QVariantMap& v)
{
    s.data_dal = v.value(QStringLiteral("data_dal")).toDate();
    s.data_al = v.value(QStringLiteral("data_al")).toDate();
    s.numero_dal = v.value(QStringLiteral("numero_dal")).toInt();
    s.numero_al = v.value(QStringLiteral("numero_al")).toInt();
}
// What a list opened by listRequest reads back: a selection of the logic
// with `codutente`, the year of the request's document and its bounds.
template <class Selection>
Selection handedSelection(const OpenRequest& request, qint16 codutente)
{
    Selection s{};
    s.codutente = codutente;
    s.anno = request.documento.anno_documento;
    takeBoundValues(s, request.values);
    return s;
}

// The party of the customer selections (cli04) and of the distributor ones
// (for04), with the look-up Enter runs where given: for the customers one
// giving the fields by name, for the distributors one giving a row (its
// trovato, dscdistrib, indirizzo, cap and citta).
DocumentSelectionWindow::Party customerParty(const QString& caption,
                                             std::function<std::optional<QVariantMap>(Database&, qint32)> find = {});
DocumentSelectionWindow::Party distributorParty(const QString& caption);
template <class Find>
DocumentSelectionWindow::Party distributorParty(const QString& caption, Find find)
{
    DocumentSelectionWindow::Party p = distributorParty(caption);
    p.find = [find, field = p.nameField](Database& db, qint32 code) -> std::optional<QVariantMap> {
        const auto d = find(db, code);
        if (!d.trovato) return std::nullopt;
        return QVariantMap{{field, d.dscdistrib},
                           {QStringLiteral("indirizzo"), d.indirizzo},
                           {QStringLiteral("cap"), d.cap},
                           {QStringLiteral("citta"), d.citta}};
    };
    return p;
}
