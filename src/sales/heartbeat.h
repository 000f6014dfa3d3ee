#pragma once
// The running program's heartbeat (sales/saleclosing.h): while the program
// runs, every kIntervalloBattito seconds, on the company database the session
// has open, so that the holds its tills put on sales stay its own; when it
// ends, its row goes and its holds lapse from their time. A beat that fails
// (no database open, the database not reached) is simply tried again at the
// next.
//
// One is made beside the Session at start (app/main.cpp).

#include <QTimer>

class Database;
class Session;

namespace Sales {

class BattitoProgramma {
public:
    explicit BattitoProgramma(Session& session);
    ~BattitoProgramma();
    BattitoProgramma(const BattitoProgramma&) = delete;
    BattitoProgramma& operator=(const BattitoProgramma&) = delete;

    // One beat now.
    void batti();

private:
    Session& session_;
    QTimer timer_;
    const Database* pulito_ = nullptr;   // the database whose stopped programs' rows went
};

} // namespace Sales
