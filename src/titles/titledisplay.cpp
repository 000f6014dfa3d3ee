/*
 * Turns stored values into the texts and list positions the editor puts in its boxes.
 * titleTextBoxes is the table of field, box and form, and shownText applies an entry's form to the
 * field's value. Lists and the attachment option go through listIndex, allegatoOf and
 * flagAllegato, while vedo_arianna builds the catalogue frame from a table of its own, with
 * forma_data for the dates. No state passes between calls; the tables are constant, and isEmpty
 * decides in several of these functions what counts as no value.
 */
#include "titles/titledisplay.h"

#include "core/currency.h"
#include "core/dates.h"
#include "db/query.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

// Zero and a text of blanks are values, not empty; only an invalid or null value or a zero-length
// text is.
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString dateText(QDate d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

} // namespace

const QList<ShownField>& titleTextBoxes()
{
    // Built on the first call and shared afterwards. A field may feed more than one box (prezzo
    // fills przcow and cosbaw), so entries cannot be looked up by field alone.
    static const QList<ShownField> boxes{
        {u"desart"_s, u"desarw"_s, Shown::Text, {}},
        {u"datreg"_s, u"dtregw"_s, Shown::Date, {}},
        {u"datacre"_s, u"datacrew"_s, Shown::Date, {}},
        {u"prezzo"_s, u"przcow"_s, Shown::Amount, u"##,##0.00"_s},
        {u"prezzo"_s, u"cosbaw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"cosmp"_s, u"cosmpw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"przpub"_s, u"przpuw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"autore"_s, u"autorew"_s, Shown::Text, {}},
        {u"editore"_s, u"editorew"_s, Shown::Text, {}},
        {u"area"_s, u"areaw"_s, Shown::Text, {}},
        {u"distrib"_s, u"distribw"_s, Shown::Text, {}},
        {u"dultord"_s, u"dultordw"_s, Shown::OrderDate, {}},
        {u"qultord"_s, u"qultordw"_s, Shown::Count, {}},
        {u"dultven"_s, u"dultvenw"_s, Shown::Date, {}},
        {u"qultven"_s, u"qultvenw"_s, Shown::Count, {}},
        {u"qultcar"_s, u"qultcarw"_s, Shown::Count, {}},
        {u"dultcar"_s, u"dultcarw"_s, Shown::Date, {}},
        {u"addiziona"_s, u"addizw"_s, Shown::Amount, u"##0.000"_s},
        {u"qtatre"_s, u"qtatrew"_s, Shown::Count, {}},
        {u"qpreno"_s, u"prenow"_s, Shown::Count, {}},
        {u"pagine"_s, u"paginew"_s, Shown::Count, {}},
        {u"usato"_s, u"usatow"_s, Shown::Count, {}},
        {u"qtares"_s, u"qtaresw"_s, Shown::CountOrBlank, {}},
        {u"qultres"_s, u"qultresw"_s, Shown::Count, {}},
        {u"dultres"_s, u"dultresw"_s, Shown::Date, {}},
        {u"collana"_s, u"collanaw"_s, Shown::Text, {}},
        {u"sconto"_s, u"scontow"_s, Shown::Number, u"#,##0.00"_s},
        {u"qinv"_s, u"qinvw"_s, Shown::CountOrBlank, {}},
        {u"qacq"_s, u"qacqw"_s, Shown::CountOrBlank, {}},
        {u"qven"_s, u"qvenw"_s, Shown::CountOrBlank, {}},
        {u"qres"_s, u"qresw"_s, Shown::CountOrBlank, {}},
        {u"qgia"_s, u"qgiaw"_s, Shown::CountOrBlank, {}},
        {u"q1"_s, u"q1w"_s, Shown::Count, {}},
        {u"q2"_s, u"q2w"_s, Shown::Count, {}},
        {u"q3"_s, u"q3w"_s, Shown::Count, {}},
        {u"q4"_s, u"q4w"_s, Shown::Count, {}},
        {u"q5"_s, u"q5w"_s, Shown::Count, {}},
        {u"q6"_s, u"q6w"_s, Shown::Count, {}},
        {u"q7"_s, u"q7w"_s, Shown::Count, {}},
        {u"q8"_s, u"q8w"_s, Shown::Count, {}},
        {u"q9"_s, u"q9w"_s, Shown::Count, {}},
        {u"q10"_s, u"q10w"_s, Shown::Count, {}},
        {u"q11"_s, u"q11w"_s, Shown::Count, {}},
        {u"q12"_s, u"q12w"_s, Shown::Count, {}},
        {u"qp"_s, u"venmesw"_s, Shown::Count, {}},
        {u"qtario"_s, u"qtariow"_s, Shown::CountOrBlank, {}},
        {u"sco1"_s, u"sco1w"_s, Shown::Plain, {}},
        {u"sco2"_s, u"sco2w"_s, Shown::Plain, {}},
        {u"sco3"_s, u"sco3w"_s, Shown::Plain, {}},
        {u"costo"_s, u"cosfiw"_s, Shown::Amount, u"###,###,##0.00"_s},
    };
    return boxes;
}

std::optional<QString> shownText(const ShownField& f, const QVariant& value)
{
    // No text at all differs from an empty text: here the box is left as it is, while a zero under
    // CountOrBlank returns an empty string that clears it.
    if (isEmpty(value)) return std::nullopt;
    switch (f.how) {
    case Shown::Text: return value.toString();
    case Shown::Date: {
        const QDate d = dateFromVariant(value);
        if (!d.isValid()) return std::nullopt;
        return dateText(d);
    }
    case Shown::OrderDate: {
        const QDate d = dateFromVariant(value);
        if (!d.isValid() || toSerialDay(d) == 0) return std::nullopt;
        return dateText(d);
    }
    // The editors' boxes part no thousands: a point typed in them is the decimal sign.
    case Shown::Amount: return currencyFromVariant(value).format(QString(f.pattern).remove(u','));
    // Works on a copy, since remove changes the string in place and the table is constant:
    // "#,##0.00" becomes "###0.00".
    case Shown::Number: return formatNumber(value.toDouble(), QString(f.pattern).remove(u','));
    case Shown::Plain:
        // The shortest form writes only the digits needed to read the same number back: 30 gives
        // "30", and 32.5 gives "32.5", then "32,5" once the point is replaced.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    case Shown::Count: return QString::number(value.toLongLong());
    case Shown::CountOrBlank: {
        const qint64 n = value.toLongLong();
        return n == 0 ? QString() : QString::number(n);
    }
    }
    // Each form listed above returns inside the switch; this covers a value outside the
    // enumeration.
    return std::nullopt;
}

// List numbers start at 1 and indexes at 0. With 5 items, 3 gives index 2, 0 gives index 0 and 6
// gives -1.
int listIndex(const QVariant& value, int items)
{
    if (isEmpty(value)) return -1;
    const qint64 n = value.toLongLong();
    // An empty list has no first item to fall back on, hence -1.
    if (n <= 0) return items > 0 ? 0 : -1;
    return n <= items ? int(n - 1) : -1;
}

Allegato allegatoOf(const QVariant& fdvd)
{
    // Trimming lets the padded "CD " match. Letter case counts, so "cd" is read as Nessuno, as is
    // a null field.
    const QString v = fdvd.toString().trimmed();
    if (v == u"CD") return Allegato::CdRom;
    if (v == u"DVD") return Allegato::Dvd;
    return Allegato::Nessuno;
}

QString flagAllegato(Allegato a)
{
    switch (a) {
    case Allegato::CdRom: return u"CD "_s;
    case Allegato::Dvd: return u"DVD"_s;
    case Allegato::Nessuno: break;
    }
    // Reads back through allegatoOf as Nessuno, since the trimmed "." matches neither name.
    return u".  "_s;
}

// --- Catalogue-service data ----------------------------------------------------

QString forma_data(const QString& text)
{
    // A date already written with separators (or anything but digits) is
    // shown as stored, not cut into pieces.
    for (const QChar c : text)
        if (!c.isDigit()) return text;
    // "20240315" gives 15/03/2024, and by the next test "202403" gives 03/2024. An empty text
    // meets neither length and comes back empty.
    if (text.size() == 8) return text.mid(6, 2) + u'/' + text.mid(4, 2) + u'/' + text.left(4);
    if (text.size() == 6) return text.mid(4, 2) + u'/' + text.left(4);
    return text;
}

QList<BoxText> vedo_arianna(const std::optional<QVariantMap>& row)
{
    // The text shown for an empty field sits beside it in the table, and the date flag marks the
    // fields that pass through forma_data.
    struct Box {
        QString field, box, empty;
        bool date;
    };
    static const Box boxes[] = {
        {u"ar_tipo"_s, u"TipoProdW"_s, u"n.p."_s, false},
        {u"ar_numero"_s, u"NumPezW"_s, u"1"_s, false},
        {u"ar_statoed"_s, u"ARStatoEdW"_s, u"n.p."_s, false},
        {u"ar_datapub"_s, u"DataPubW"_s, QString(), true},
        {u"ar_datafuoricat"_s, u"DataFuoriCatW"_s, QString(), true},
        {u"ar_dispo"_s, u"ARDisponW"_s, u"n.p."_s, false},
        {u"ar_dettagli"_s, u"ARDettW"_s, u"n.p."_s, false},
        {u"ar_ordina"_s, u"ARordinaW"_s, u"n.p."_s, false},
        {u"ar_dataprev"_s, u"DataDispW"_s, QString(), true},
        {u"ar_ristampa"_s, u"RistampaW"_s, QString(), true},
    };
    // The result holds every box of the frame, even without a row, so applying it replaces the
    // texts of the title shown before.
    QList<BoxText> out{{u"Text10"_s, u"Book"_s}};
    for (const Box& b : boxes) {
        // A field missing from the row gives an invalid value and so takes the default, just like
        // a null one.
        const QVariant v = row ? row->value(b.field) : QVariant();
        if (isEmpty(v)) {
            out.append({b.box, b.empty});
            continue;
        }
        const QString text = v.toString();
        out.append({b.box, b.date ? forma_data(text) : text});
    }
    return out;
}

} // namespace Titles
