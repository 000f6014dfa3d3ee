/*
 * Gathers what another window receives about a chosen customer, and deletes a customer on behalf
 * of the list, both on top of the loading and deletion declared in customer.h. The first only
 * reads; the second turns the lower-level result into one that tells due dates from other uses.
 */
#include "parties/customerarchive.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "parties/customer.h"

using namespace Qt::StringLiterals;

namespace Parties {

namespace {

const int siteNameWidth = 45;

} // namespace

std::optional<QVariantMap> customerChoice(Database& db, qint32 code, qint16 site)
{
    const std::optional<Cliente> c = loadCustomer(db, code);
    if (!c) return std::nullopt;
    QVariantMap fields = customerFields(*c);
    const QString priceList = c->codlis.trimmed();
    fields.insert(u"codlis"_s, priceList);
    // The empty values go in before the lookups, so a site that is missing or belongs to another
    // customer leaves 0 and an empty name.
    fields.insert(u"codsed"_s, 0);
    fields.insert(u"desede"_s, QString());
    fields.insert(u"dsclistino"_s, QString());
    if (site != 0) {
        Query q = run(db, u"SELECT codsed, desede FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                      {{u"c"_s, code}, {u"s"_s, site}});
        if (q.next()) {
            fields.insert(u"codsed"_s, site);
            fields.insert(u"desede"_s, q.text(u"desede"_s).left(siteNameWidth));
        }
    }
    if (!priceList.isEmpty()) {
        const QVariant name = scalar(db, u"SELECT dsclistino FROM listini WHERE codlis = :l"_s, {{u"l"_s, priceList}});
        if (name.isValid()) fields.insert(u"dsclistino"_s, name.toString());
    }
    return fields;
}

CustomerRemoval removeCustomer(Database& db, const Schema& schema, qint32 code)
{
    if (code == genericCustomer) return CustomerRemoval::Generic;
    // The check and the deletion share this transaction. Due dates are looked for first, because
    // deleteCustomer() would report them as a plain InUse.
    Transaction tx(db);
    // A supplier's due date under the same number is not the customer's.
    if (customerInUse(db, schema, code, [](const QString& table) { return table == u"scadenze"; }))
        return CustomerRemoval::HasDueDates;
    const CustomerDeletion done = deleteCustomer(db, schema, code);
    tx.commit();
    switch (done) {
    case CustomerDeletion::Deleted: return CustomerRemoval::Deleted;
    case CustomerDeletion::Generic: return CustomerRemoval::Generic;
    case CustomerDeletion::NotFound: return CustomerRemoval::NotFound;
    case CustomerDeletion::InUse: break;
    }
    return CustomerRemoval::InUse;
}

} // namespace Parties
