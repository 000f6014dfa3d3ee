#pragma once
// The first load of the catalogue from a file on disk: `Aggcat_02` ("Primo
// Impianto catalogo Arianna") and `Aggcat_03` ("Invioa Articoli al Sito"),
// one window with two sets of texts. The run goes on a thread of its own
// with its own connection; the window shows its lines and its progress and
// stays free meanwhile. A run that stopped can go on after its last
// committed line when it is run again on the same file.

#include "exchange/catalogueimport.h"
#include "ui/formwindow.h"

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

class Aggcat : public FormWindow {
    Q_OBJECT
public:
    enum class Variant {
        PrimoImpianto,   // Aggcat_02
        InvioSito,       // Aggcat_03
    };
    Aggcat(Session& session, WindowRegistry& registry, Variant variant);
    ~Aggcat() override;

    QLineEdit* Text1;            // the path of the catalogue file
    QPlainTextEdit* Text2;       // the activity register, never cleared
    QPushButton* Command1;       // starts the run
    QPushButton* Command2;       // closes the window
    QProgressBar* ProgressBar1;  // shown from the pass that applies the records
    QLabel* Label1;              // the instruction

    // Command1: the first load of the file named in Text1.
    void elabora_file();
    bool running() const { return worker_ != nullptr; }

signals:
    // A run ended (also when it found no file).
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showLines(const QStringList& lines);
    void showProgress(qint64 done, qint64 total);
    void ended(const Exchange::ImportResult& result);
    void stopWorker();

    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic_bool> stop_;
    std::optional<Exchange::ImportResume> resume_;
};
