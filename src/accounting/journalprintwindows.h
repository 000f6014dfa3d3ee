#pragma once
// The journal's print windows: "Stampa " (prt08, one registration, opened
// by pco06 with Accounting::Journal::Opening values), "Stampa Prima nota" (prt09, the
// selection pco05 lists, handed as Accounting::Journal::Selection values; prt09a, the
// day's cash journal, opened by pco05 and by the cash closing, which may
// hand the day as "data_registrazione", otherwise today).
//
// Each lists this workstation's printers; "Stampa " stays disabled until one
// is picked, prints the typed copies (prt08: one on a printer whose name
// begins with "Adobe") and closes the window; the default printer is
// current again afterwards. The lines are read at opening and kept by the
// window, so each print job owns its own.

#include "accounting/journal.h"
#include "accounting/journalprint.h"
#include "print/pagedevice.h"
#include "ui/formwindow.h"

#include <functional>
#include <memory>

class Page;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kCopieNonValide =
    QStringLiteral("ATTENZIONE !!! Il numero di copie deve essere un numero intero maggiore di zero ...");

class JournalPrintWindow : public FormWindow {
    Q_OBJECT
public:
    QLabel* Label4;          // the company's name
    QLineEdit* Annow;        // "  Anno"
    QLineEdit* copiew;       // "Copie"
    QComboBox* DBCombo1;     // the workstation's printers
    QPushButton* Command1;   // "Stampa "
    QPushButton* Command6;   // closes without printing

    // The device a job on the named printer draws on; tests record it.
    using DeviceOpener = std::function<PageDevice&(const QString& printer)>;
    void setDeviceOpener(DeviceOpener opener) { opener_ = std::move(opener); }
    // The copies of the last print.
    int num_copie() const { return num_copie_; }

    void stampa();

protected:
    JournalPrintWindow(Session& session, WindowRegistry& registry, const QString& name, int copiePreset,
                       bool adobeOneCopy);
    // Lays out the common boxes below the window's own (from row `row`).
    void layoutCommon(QGridLayout* grid, int row, const QString& printerCaption = QStringLiteral("Selezionare Stampante"));
    // Fills the common boxes at each opening.
    void prepareCommon();
    virtual void disegna(Page& page) = 0;

private:
    int copiePreset_;
    bool adobeOneCopy_;
    int num_copie_ = 0;
    DeviceOpener opener_;
    std::unique_ptr<PageDevice> device_;
};

class Prt08 : public JournalPrintWindow {
    Q_OBJECT
public:
    Prt08(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit* ninizw;       // " Numero"

protected:
    void disegna(Page& page) override;

private:
    Accounting::Journal::Registration reg_;
};

class Prt09 : public JournalPrintWindow {
    Q_OBJECT
public:
    Prt09(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit* cntw;         // "Nr.righe "
    QLineEdit* npagiw;       // "Nr.pagine"

protected:
    void disegna(Page& page) override;

private:
    Accounting::Journal::Selection sel_;
    QList<Accounting::JournalPrint::Riga> rows_;
};

class Prt09a : public JournalPrintWindow {
    Q_OBJECT
public:
    Prt09a(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit* datarew;      // "Data "
    QLineEdit* cntw;         // "Nr.righe "
    QLineEdit* npagiw;       // "Nr.pagine"

    const QList<Accounting::JournalPrint::Riga>& righe() const { return cassa_.righe; }

protected:
    void disegna(Page& page) override;

private:
    QDate giorno_;
    Accounting::JournalPrint::Cassa cassa_;
};
