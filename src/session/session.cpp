#include "session/session.h"

#include "db/database.h"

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

Session::~Session() = default;

void Session::setDati(std::unique_ptr<Database> db)
{
    dati_ = std::move(db);
}
