/*
 * Fills a window's customer boxes from a set of fields, whether the caller has them already or the
 * cli04 pick-list hands them back.
 */
#include "ui/partyboxes.h"

#include "ui/formwindow.h"
#include "ui/registry.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

void PartyBoxes::show(const QVariantMap& f) const
{
    code->setText(QString::number(f.value(u"codcliente"_s).toLongLong()));
    name->setText(f.value(u"dsccliente"_s).toString());
    address->setText(f.value(u"indirizzo"_s).toString());
    postcode->setText(f.value(u"cap"_s).toString());
    town->setText(f.value(u"citta"_s).toString());
}

void PartyBoxes::pick(FormWindow* window, const QVariantMap& values) const
{
    OpenRequest r;
    r.values = values;
    // The lambda holds its own copy of the box pointers, so it does not depend on this PartyBoxes
    // still existing when the choice arrives.
    const PartyBoxes boxes = *this;
    r.handBack = HandBack(window, [window, boxes](const Choice& c) {
        boxes.show(c.fields());
        if (boxes.province) boxes.province->setText(c.text(u"provincia"_s));
        window->show();
        window->raise();
        window->activateWindow();
    });
    window->registry().open(u"cli04"_s, r);
}
