/*
 * Builds the state object handed around the program, answers whether the operator may use an area,
 * and resets the identity for a new login.
 */
#include "session/session.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <atomic>

QString programmaInCorso(const QString& postazione)
{
    // Atomic, so Sessions made at the same moment get different counts: the first adds nothing,
    // the second ".2".
    static std::atomic<int> made{0};
    const int n = made.fetch_add(1);
    QString name = postazione.left(32) + u'#' + QString::number(QCoreApplication::applicationPid()) + u'#'
                   + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (n > 0) name += u'.' + QString::number(n + 1);
    return name;
}

// The log takes the member paths, declared before it, because p has already been moved from.
Session::Session(Paths p, MessageService& m, const Clock& c, const Schema& s)
    : paths(std::move(p)), messages(m), clock(c), schema(s), log(paths, c), printers(paths.file(u"stampe"))
{
    percorso_client = paths.controlDatabase();
}

namespace {

bool granted(const QString& right)
{
    const QString r = right.trimmed().toUpper();
    return r == u"S" || r == u"SI" || r == u"X";
}

} // namespace

bool Session::abilitato(const QString& area) const
{
    return granted(diritti.value(QStringLiteral("tutto"))) || granted(diritti.value(area));
}

// The years and the settings stay; pointers taken from dati() end with the database.
void Session::clearIdentity()
{
    cod_utente = 0;
    des_utente.clear();
    percorso_dati.clear();
    cod_operatore = 0;
    nome_operatore.clear();
    password_operatore.clear();
    diritti.clear();
    dati_.reset();
}

// Defined here, where Database is a complete type for the unique_ptr.
Session::~Session() = default;

void Session::setDati(std::unique_ptr<Database> db)
{
    dati_ = std::move(db);
}
