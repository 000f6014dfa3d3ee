/*
 * Sets up two pick lists over accounting tables, each described by a configuration that the shared
 * PickListWindow works from. The sub-account list adds a condition of its own at each opening,
 * built from the session's company and the class the opener hands over. The cause list needs
 * nothing of the kind and is a plain PickListWindow.
 */
#include "accounting/lookups.h"

#include "session/session.h"

using namespace Qt::StringLiterals;

namespace {

PickListWindow::Config pco07aConfig()
{
    PickListWindow::Config c;
    c.name = u"pco07a"_s;
    c.caption = u"Gestione Piano dei Conti"_s;
    c.table = u"pconti"_s;
    c.columns = {{u"gruppo"_s, u"Gruppo"_s, 700, {}},
                 {u"conto"_s, u"Conto"_s, 700, {}},
                 {u"sottoco"_s, u"sottoco"_s, 700, {}},
                 {u"descrizione"_s, u"Descrizione"_s, 4500, {}}};
    c.codeField = u"sottoco"_s;
    c.nameField = u"descrizione"_s;
    // The search runs on sottoco alone, but the same number may stand under several groups and
    // accounts, so a row is identified by the three together.
    c.keyFields = {u"gruppo"_s, u"conto"_s, u"sottoco"_s};
    c.codeLabel = u"Codice"_s;
    c.codeBoxName = u"codcliw"_s;
    c.nameBoxName = u"descliw"_s;
    c.gridName = u"flex1"_s;
    c.selectorTwips = 300;
    c.tabs = {u"Sottoconti"_s};
    c.nameContainsOnEnter = true;
    return c;
}

PickListWindow::Config pco08Config()
{
    PickListWindow::Config c;
    c.name = u"pco08"_s;
    c.caption = u"Tabelle Contabilità Generale"_s;
    c.table = u"pcausa"_s;
    c.columns = {{u"codcau"_s, u"Codice"_s, 600, {}}, {u"dsccausale"_s, u"Descrizione"_s, 2400, {}}};
    // The code box searches nothing; a cause is chosen with Enter on the grid only.
    c.nameField = u"dsccausale"_s;
    c.keyField = u"codcau"_s;
    c.pickOnDoubleClick = false;
    c.escapeInGrid = false;
    c.tabs = {u"Causali"_s};
    return c;
}

} // namespace

Pco07a::Pco07a(Session& session, WindowRegistry& registry) : PickListWindow(session, registry, pco07aConfig()) {}

// Class and condition are rebuilt at each opening, so nothing lingers from an earlier opener; both
// are in place before the base class takes over.
void Pco07a::opened(const OpenRequest& request)
{
    // A blank class (an opener that names none) offers every class, in every search.
    class_ = request.values.value(u"tipo_mov_pnota"_s).toString().trimmed();
    QString condition = u"codutente = :pco_u AND stato = 'S'"_s;
    QVariantMap values{{u"pco_u"_s, session().cod_utente}};
    if (!class_.isEmpty()) {
        condition += u" AND clifo = :pco_class"_s;
        // Bound together with its clause, so the placeholders and the values match in either case.
        values.insert(u"pco_class"_s, class_);
    }
    setCondition(condition, values);
    codeBox()->clear();
    nameBox()->clear();
    PickListWindow::opened(request);
}

PickListWindow* makePco08(Session& session, WindowRegistry& registry)
{
    return new PickListWindow(session, registry, pco08Config());
}
