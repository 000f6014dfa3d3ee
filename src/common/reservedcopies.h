#pragma once
// A title's reserved copies (`articoli.qpreno`): the copies (`quantita`, not
// the copies arrived, `colli`) of the title's reservations of every company
// that are reserved "P", ordered "O", arrived "A" or committed "I". A sold
// reservation ("V") counts none, a deleted one has no row. Every writer of a
// reservation's state, copies or title moves the count by exactly what it
// changes of that sum.

#include <QString>
#include <QStringView>

class Database;

// The state counts its reservation's copies among the reserved ones.
bool contaTraLePrenotate(QStringView stato);

// The states that count, as a list for an SQL `IN (...)`.
inline const QString kStatiPrenotati = QStringLiteral("'P', 'O', 'A', 'I'");

// Moves the title's reserved copies by `copie` (a title never counted
// starts from none), whatever trailing blanks its code is stored with.
void muoviPrenotate(Database& db, const QString& codice, qint64 copie);

// Every title's reserved copies counted again from the stored reservations,
// in the caller's transaction; the titles whose count changed. One pass over
// the reservations and over the titles that count any, whatever the size of
// the catalogue.
int ricontaPrenotate(Database& db);
