#pragma once
// "AGGIORNAMENTO CATALOGO" (aggcat_01): the update files waiting at the
// catalogue service, ten to a page, and "SCARICA" to apply the one chosen.
// The run is exchange/aggiornamento.h; the window only shows it. The file
// chosen is applied on a worker thread with a connection of its own, the
// window answering meanwhile with its buttons off. The FTP client comes from
// a maker, so a test can hand in its own.

#include "net/ftpclientmaker.h"
#include "ui/formwindow.h"

#include <QList>
#include <memory>
#include <optional>

class DbError;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

namespace Exchange {
class AggiornamentoCatalogo;
struct ElencoAggiornamenti;
} // namespace Exchange

class Aggcat01 : public FormWindow {
    Q_OBJECT
public:
    Aggcat01(Session& session, WindowRegistry& registry, FtpClientMaker ftp);
    ~Aggcat01() override;

    // Without a company the window says so and does not stay.
    void prepare(const OpenRequest& request) override;

    QList<QLineEdit*> Text1;        // the ten slots (Text1_1 ... Text1_10)
    QList<QRadioButton*> Agg_file;  // their option buttons (Agg_file_1 ... Agg_file_10)
    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QPlainTextEdit* Text2;          // the activity register
    QProgressBar* ProgressBar1;
    QPushButton* Command1;          // "SCARICA"
    QPushButton* Command2;          // exit
    QPushButton* Command3;          // next page
    QPushButton* Command4;          // previous page

    Exchange::AggiornamentoCatalogo* run() const { return run_.get(); }
    // A file is being applied on the worker.
    bool running() const { return worker_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Sink;
    void mostra(const Exchange::ElencoAggiornamenti& elenco);
    void scarica();
    void finito(const std::optional<Exchange::ElencoAggiornamenti>& elenco, const std::optional<DbError>& errore);
    void inCorso(bool on);
    void aspetta();

    std::unique_ptr<Sink> sink_;
    std::unique_ptr<Exchange::AggiornamentoCatalogo> run_;
    QButtonGroup* group_;
    QThread* worker_ = nullptr;
};
