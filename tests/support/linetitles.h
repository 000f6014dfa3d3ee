#pragma once
// A document line moved to another title in its code box, as the clerk does
// it: title one's code and Enter, copies typed for it, then title two's code
// and Enter. The editor asks first (No the default): No puts title one's
// code back with its copies; Yes takes title two into boxes emptied of title
// one's values. With nothing typed it takes the other title without asking,
// the boxes emptied all the same.
//
//   checkOtherTitle(msgs_, w->codarw, w->quanw, w->descrw, kTitoloA, kTitoloB);

#include "scriptedmessages.h"
#include "ui/formwindow.h"
#include "ui/linetitle.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace linetitles {

inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

inline void enterCode(QLineEdit* code, const QString& title)
{
    typeInto(code, title);
    QTest::keyClick(code, Qt::Key_Return);
    QCoreApplication::processEvents();
}

inline int asked(const ScriptedMessages& msgs)
{
    int n = 0;
    for (const ScriptedMessages::Shown& s : msgs.shown) n += s.prompt == kAltroTitolo;
    return n;
}

} // namespace linetitles

inline void checkOtherTitle(ScriptedMessages& msgs, QLineEdit* code, QLineEdit* quantity, QLineEdit* description,
                            const QString& one, const QString& two, const QString& typed = QStringLiteral("7"))
{
    using namespace linetitles;
    enterCode(code, one);
    const QString first = description->text();
    QVERIFY2(!first.isEmpty(), "title one looked up");
    typeInto(quantity, typed);
    msgs.shown.clear();

    // No, the default: title one stays, with its copies.
    msgs.answers.clear();
    enterCode(code, two);
    QCOMPARE(asked(msgs), 1);
    QCOMPARE(msgs.shown.last().style, kModificheNonSalvateStile);
    QCOMPARE(Msg::defaultButton(msgs.shown.last().style), 1);
    QCOMPARE(code->text().trimmed(), one);
    QCOMPARE(quantity->text(), typed);
    QCOMPARE(description->text(), first);

    // Yes: title two, nothing of title one's left.
    msgs.answers = {Msg::AnswerYes};
    enterCode(code, two);
    QCOMPARE(asked(msgs), 2);
    QCOMPARE(code->text().trimmed(), two);
    QVERIFY2(quantity->text() != typed, qPrintable(quantity->text()));
    QVERIFY(!description->text().isEmpty());
    QVERIFY2(description->text() != first, qPrintable(description->text()));

    // Nothing typed since: back to title one without a question.
    msgs.shown.clear();
    enterCode(code, one);
    QCOMPARE(asked(msgs), 0);
    QCOMPARE(description->text(), first);
}
