#include "sales/heartbeat.h"

#include "db/database.h"
#include "sales/saleclosing.h"
#include "session/session.h"

namespace Sales {

BattitoProgramma::BattitoProgramma(Session& session) : session_(session)
{
    timer_.setInterval(kIntervalloBattito * 1000);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { batti(); });
    timer_.start();
}

BattitoProgramma::~BattitoProgramma()
{
    timer_.stop();
    if (Database* db = session_.dati()) {
        try {
            fineProgramma(*db, session_.programma);
        } catch (const DbError&) {
            // Its holds lapse from their time all the same.
        }
    }
}

void BattitoProgramma::batti()
{
    Database* db = session_.dati();
    if (!db) return;
    try {
        if (db != pulito_) {
            programmiFermi(*db);
            pulito_ = db;
        }
        battito(*db, session_.programma);
    } catch (const DbError&) {
        // Tried again at the next beat; a hold lapses only after three missed.
    }
}

} // namespace Sales
