#pragma once
// How windows hand records to each other. Every window follows these rules.
//
// 1. Opening a window on a record. The opener gets the window from the window
//    registry and hands it what it must open through the window's own typed
//    call (for instance apri(RifDocumento)) before showing it. A window that is
//    already open comes to the front and still receives what the opener hands
//    it. Nothing travels through shared variables, so a window that opens a
//    document of another year works on that year alone.
//
// 2. Pick-lists. The opener makes the pick-list with a HandBack: the window
//    that must receive the choice and what to do with it. When the user
//    confirms a row, the pick-list builds a Choice (the chosen row's fields by
//    their column names: "codcliente", "dsccliente", ...) and delivers it
//    through the HandBack, then closes. The choice lands only in the window
//    that opened the pick-list; if that window has been closed meanwhile, it
//    lands nowhere. A pick-list opened with an empty HandBack writes into no
//    window. A pick-list never needs to know its callers: a new window that
//    uses an existing pick-list only passes its own HandBack.
//
// 3. The title search. Where a chosen title goes depends on who opened the
//    search: the opener passes a TitleRoute with the search mode and, when the
//    title must come back, the HandBack that receives it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

// A row chosen in a pick-list.
class Choice {
public:
    Choice() = default;
    explicit Choice(QVariantMap fields) : fields_(std::move(fields)) {}
    QVariant value(const QString& field) const { return fields_.value(field); }
    QString text(const QString& field) const { return fields_.value(field).toString(); }
    const QVariantMap& fields() const { return fields_; }
    bool isEmpty() const { return fields_.isEmpty(); }

private:
    QVariantMap fields_;
};

// Where a pick-list's choice goes: a receiving window and its handler.
class HandBack {
public:
    HandBack() = default;   // to nobody
    HandBack(QObject* receiver, std::function<void(const Choice&)> handler)
        : receiver_(receiver), handler_(std::move(handler)) {}

    // The window that takes the choice (null once it has gone), for a window
    // that hands the same receiver on to a search it opens.
    QObject* receiver() const { return receiver_; }
    // The receiver is still there to take a choice.
    bool isLive() const { return receiver_ && handler_; }
    // Delivers the choice; returns whether someone took it.
    bool deliver(const Choice& choice) const
    {
        if (!isLive()) return false;
        handler_(choice);
        return true;
    }

private:
    QPointer<QObject> receiver_;
    std::function<void(const Choice&)> handler_;
};

// Where a title chosen in the title search goes.
struct TitleRoute {
    enum class Mode : char {
        Gestione = 'L',        // opened for title management: the title editor opens on it
        RigaDocumento = 'V',   // picked for a document line: back to the line
        CambioCodice = 'R',    // the code-change window
        ListaConta = 'G',      // the stock-count list, refreshed after a save
        Riordino = 'S',        // the reorder list
        Nessuno = ' ',
    };
    enum class Sale : char {
        VenditaBanco = 'V',    // the counter sale's code box
        OrdineFornitore = 'K', // the supplier-order line entry
        Nessuno = ' ',
    };
    Mode modo_ricerca_art = Mode::Nessuno;
    Sale modo_vendita = Sale::Nessuno;
    HandBack target;           // who receives the title, when it comes back
};

// The document a window is asked to open.
struct RifDocumento {
    QString cod_tipo_doc;      // document type, 13 characters
    QString serie_num_doc;     // numbering series, 2 characters
    qint16 anno_documento = 0;
    qint32 num_documento = 0;
    bool doc_nuovo = false;    // the next save creates a new header
};

// What an opener hands the window it opens besides a document's number
// (OpenRequest::values): the row identity of the header the opener shows, so
// that the window acts on that document only, not on another that took its
// number meanwhile.
inline const QString kIdentitaDocumento = QStringLiteral("id_documento");
