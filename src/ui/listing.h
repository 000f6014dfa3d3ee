#pragma once
// What the lists and pick-lists share: a read-only grid over a query, and
// how a search box narrows it (the condition and the order for the text
// typed). Only column names of the code go into the SQL; what the user typed
// is always a bound value.

#include <QString>
#include <QVariantMap>

class QLineEdit;
class QObject;
class QSqlQueryModel;
class QTableView;
class QWidget;

struct SearchRule {
    enum class Match {
        AtLeast,        // the column is not below the text (text order of the database)
        AtLeastNumber,  // the column is not below the number the text begins with (none: 0)
        Contains,       // the column contains the text anywhere, whatever its case; empty: every row
    };
    Match match = Match::AtLeast;
    QString field;      // the column compared
    QString orderBy;    // the order of the list (default: the column)
};

struct SearchCondition {
    QString condition;  // empty: every row
    QVariantMap values;
    QString orderBy;
};

// `param` names the bound value, so that a condition can join others.
SearchCondition searchCondition(const SearchRule& rule, const QString& typed,
                                const QString& param = QStringLiteral("typed"));

// The number a search box's text stands for: the whole text when it is a
// number (rounded), else the number it begins with, else 0.
qint64 typedNumber(const QString& typed);

// Widths are given in twips, as the layouts name them.
int twipsToPixels(int twips);

// A read-only grid of whole rows over `model`, with a narrow selector column;
// `filter` sees its keys.
QTableView* makeListGrid(QWidget* parent, const QString& name, int selectorTwips, QSqlQueryModel* model, QObject* filter);
// A search box that handles Enter itself (`filter` sees its keys).
QLineEdit* makeSearchBox(QWidget* parent, const QString& name, QObject* filter);

// Every row of the query, fetched, and one value of a row by column name
// (invalid when there is no such row or column).
int fetchedRows(QSqlQueryModel* model);
QVariant cellOf(const QSqlQueryModel* model, int row, const QString& field);
