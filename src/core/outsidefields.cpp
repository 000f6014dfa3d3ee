/*
 * Holds one table of the fields read from outside files, with the rule each is read by, and reads
 * a field by its row. declared() builds the rows once, outsideFields() keeps them for the life of
 * the program, and outsideField() finds one by file and field name through an index of pointers
 * into that list. A reader looks its row up first and then passes it with the raw text to
 * readText, readField or readFixedField, which apply the general rules of filetexts and
 * filevalues. A name that is not in the table, or a text field read as a number, throws instead of
 * giving a value.
 */
#include "core/outsidefields.h"

#include <QHash>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The table's rows, written compactly.
TextRule words(int length, TooLong tooLong = TooLong::Cut)
{
    // Words are cut unless the row says otherwise, since a shortened description is still usable;
    // length 0 means no limit.
    return {TextKind::Text, length, tooLong};
}

// A key is refused when too long unless the row says Cut, because a shortened key could match
// another record. With no length given, only a control character refuses it.
TextRule code(int length = 0, TooLong tooLong = TooLong::Refused)
{
    return {TextKind::Code, length, tooLong};
}

OutsideField text(const QString& file, const QString& field, const QStringList& readers, int at, TextRule rule)
{
    // The empty number rule marks the row as text: readField tests it and throws.
    return {file, field, readers, at, rule, std::nullopt};
}

// A number row carries two rules: the FieldRule that reads its value, and a code rule whose length
// is the field's width. Only readFixedField looks at that width; readField leaves it alone, so a
// reader of fixed columns has to choose the right one.
OutsideField number(const QString& file, const QString& field, const QStringList& readers, int at, int length,
                    FieldRule rule)
{
    return {file, field, readers, at, code(length), rule};
}

// The position in a row is counted as its file is laid out: a column in fixed records, a field's
// number where tabs or commas part them, 0 where neither applies. File and field together must be
// unique, as the index keeps only the last row of a repeated pair.
QList<OutsideField> declared()
{
    QList<OutsideField> t;
    // With this rule "1.250,00" is read as 1250, its point parting thousands, while "12.50" keeps
    // its point as the decimal sign. An empty price refuses the field, so a gap in the file is
    // never taken as a price of 0.
    const FieldRule italianPrice = FieldRules::italian(FieldRules::price(EmptyField::Refused));

    // The maintenance panel's five files that make the catalogue again:
    // lines of 100 characters, the code before a tab within the first 13
    // (or in columns 1 to 12); a description the 75 characters after the
    // tab, a publisher or an author columns 14 to 48; a price or a cost
    // everything after its tab or column 13, which nothing follows. A fixed
    // code is columns 1 to 12: the 13th, an EAN's check digit, is not read.
    const QStringList texts{u"titles/maintenance/textimport.cpp"_s};
    // Position 2 stands for what follows the tab, position 14 for a column, so the two kinds of
    // line are mixed here. The codes differ as well: thirteen digits are refused where the rule is
    // code(12), but lose the last one where it says Cut.
    t << text(u"titoli.txt"_s, u"codice"_s, texts, 1, code(12))
      << text(u"titoli.txt"_s, u"descrizione"_s, texts, 2, words(75))
      << text(u"editore.txt"_s, u"codice"_s, texts, 1, code(12, TooLong::Cut))
      << text(u"editore.txt"_s, u"editore"_s, texts, 14, words(35))
      << text(u"testiF.txt"_s, u"codice"_s, texts, 1, code(12, TooLong::Cut))
      << text(u"testiF.txt"_s, u"autore"_s, texts, 14, words(35))
      << text(u"prezzo.txt"_s, u"codice"_s, texts, 1, code(12))
      << number(u"prezzo.txt"_s, u"prezzo"_s, texts, 2, 0, italianPrice)
      << text(u"costo.txt"_s, u"codice"_s, texts, 1, code(12, TooLong::Cut))
      << number(u"costo.txt"_s, u"costo"_s, texts, 14, 0, italianPrice);

    // The per-title corrections: a code, a tab, the value.
    const QStringList fixes{u"titles/maintenance/textfixes.cpp"_s, u"titles/maintenance/maintenancerun.cpp"_s};
    // The state is one character: a longer word leaves its first. The discount is the one number
    // here with a width, 5, which takes "12,50" but not "100,00" when read through readFixedField.
    t << text(u"situazione.txt"_s, u"codice"_s, fixes, 1, code(12))
      << text(u"situazione.txt"_s, u"situazione"_s, fixes, 2, words(1))
      << text(u"distributore.txt"_s, u"codice"_s, fixes, 1, code(12))
      << text(u"distributore.txt"_s, u"distributore"_s, fixes, 2, words(35))
      << text(u"autore.txt"_s, u"codice"_s, fixes, 1, code(12))
      << text(u"autore.txt"_s, u"autore"_s, fixes, 2, words(35))
      << text(u"sconto.txt"_s, u"codice"_s, fixes, 1, code(15, TooLong::Cut))
      << number(u"sconto.txt"_s, u"sconto"_s, fixes, 2, 5,
                FieldRules::italian(FieldRules::discount(EmptyField::Refused)))
      << text(u"sielte.txt"_s, u"codice"_s, fixes, 1, code(15))
      << number(u"sielte.txt"_s, u"costo"_s, fixes, 2, 0, italianPrice);

    // "editori.txt": fields parted by tabs, read as distributors or as publishers.
    const QStringList parties{u"titles/maintenance/partyimport.cpp"_s, u"titles/maintenance/maintenancerun.cpp"_s};
    // The same file has two layouts, and the part in brackets keeps their rows apart in the index.
    // A name over 50 characters is cut for a distributor but refused for a publisher. An empty
    // discount or payment code counts as 0.
    t << text(u"editori.txt (distributori)"_s, u"nome"_s, parties, 1, words(50))
      << text(u"editori.txt (distributori)"_s, u"indirizzo"_s, parties, 2, words(45))
      << text(u"editori.txt (distributori)"_s, u"telefono"_s, parties, 3, words(20))
      << text(u"editori.txt (distributori)"_s, u"fax"_s, parties, 4, words(20))
      << text(u"editori.txt (editori)"_s, u"nome"_s, parties, 1, words(50, TooLong::Refused))
      << number(u"editori.txt (editori)"_s, u"sconto"_s, parties, 2, 0, FieldRules::discount(EmptyField::Zero))
      << text(u"editori.txt (editori)"_s, u"distributore"_s, parties, 3, words(50))
      << text(u"editori.txt (editori)"_s, u"indirizzo"_s, parties, 4, words(45))
      << text(u"editori.txt (editori)"_s, u"fax"_s, parties, 6, words(20))
      << number(u"editori.txt (editori)"_s, u"codice di pagamento"_s, parties, 8, 3,
                FieldRules::count(EmptyField::Zero));

    // The outside customer database: its table's columns by name.
    const QStringList customers{u"titles/maintenance/customerdbimport.cpp"_s};
    // Business name and address are refused when too long, while town and telephones are cut. The
    // codes marked Cut drop what exceeds their length, yet a control character in them still
    // refuses the field.
    t << number(u"database clienti"_s, u"identificativo"_s, customers, 0, 0, FieldRules::count(EmptyField::Refused))
      << text(u"database clienti"_s, u"ragione sociale"_s, customers, 0, words(45, TooLong::Refused))
      << text(u"database clienti"_s, u"partita iva"_s, customers, 0, code(11, TooLong::Cut))
      << text(u"database clienti"_s, u"indirizzo"_s, customers, 0, words(45, TooLong::Refused))
      << text(u"database clienti"_s, u"cap"_s, customers, 0, code(5, TooLong::Cut))
      << text(u"database clienti"_s, u"città"_s, customers, 0, words(20))
      << text(u"database clienti"_s, u"provincia"_s, customers, 0, code(2, TooLong::Cut))
      << text(u"database clienti"_s, u"telefono 1"_s, customers, 0, words(16))
      << text(u"database clienti"_s, u"telefono 2"_s, customers, 0, words(16))
      << text(u"database clienti"_s, u"fax"_s, customers, 0, words(20));

    // Workbooks of the maintenance panel, sheet "foglio1": a value longer
    // than the column it goes to passes its row over.
    const QStringList sheets{u"titles/maintenance/sheetimports.cpp"_s};
    // First name and surname have no limit of their own; the description, which has no sheet
    // column here, is held to 45 characters.
    t << text(u"ssd.xls"_s, u"area"_s, sheets, 1, words(50, TooLong::Refused))
      << text(u"docenti.xls"_s, u"nome"_s, sheets, 1, words(0))
      << text(u"docenti.xls"_s, u"cognome"_s, sheets, 2, words(0))
      << text(u"docenti.xls"_s, u"descrizione"_s, sheets, 0, words(45, TooLong::Refused))
      << text(u"docenti.xls"_s, u"tipo"_s, sheets, 4, words(50, TooLong::Refused))
      << text(u"docenti.xls"_s, u"dipartimento"_s, sheets, 5, words(50, TooLong::Refused))
      << text(u"docenti.xls"_s, u"indirizzo"_s, sheets, 6, words(45, TooLong::Refused))
      << text(u"docenti.xls"_s, u"nazione"_s, sheets, 8, words(35, TooLong::Refused))
      << text(u"docenti.xls"_s, u"telefono1"_s, sheets, 9, words(12, TooLong::Refused))
      << text(u"docenti.xls"_s, u"fax"_s, sheets, 10, words(20, TooLong::Refused))
      << text(u"lista.xls"_s, u"nome"_s, sheets, 1, words(50, TooLong::Refused))
      << text(u"lista.xls"_s, u"indirizzo e-mail"_s, sheets, 2, words(50, TooLong::Refused));

    // The label workbooks of the print centre: seven columns a label.
    const QStringList labels{u"printing/masterlisting.cpp"_s, u"printing/lis05.cpp"_s};
    // The number is part of the field's name, so a look-up must ask for "colonna 1" to "colonna 7"
    // exactly.
    for (int c = 1; c <= 7; ++c)
        t << text(u"etichette"_s, u"colonna %1"_s.arg(c), labels, c, words(0));

    // The catalogue service's PRICAT records (update and first load), by
    // their comma-separated fields; the header's number and date.
    const QStringList pricat{u"exchange/pricat.cpp"_s, u"exchange/titlewrites.cpp"_s,
                             u"exchange/catalogueimport.cpp"_s, u"exchange/linereader.cpp"_s};
    // Empty numbers are Kept, so a record without a price leaves the stored price alone instead of
    // setting it to 0. The dates marked Cut keep their first 8 characters, so a 14-character stamp
    // loses its last 6. Codes without a length are held only to having no control character.
    t << number(u"PRICAT"_s, u"progressivo"_s, pricat, 2, 0, FieldRules::count(EmptyField::Kept))
      << text(u"PRICAT"_s, u"data"_s, pricat, 3, code())
      << text(u"PRICAT"_s, u"codice"_s, pricat, 5, code(15, TooLong::Cut))
      << text(u"PRICAT"_s, u"distributore"_s, pricat, 6, code())
      << text(u"PRICAT"_s, u"tipo"_s, pricat, 8, code())
      << number(u"PRICAT"_s, u"numero pezzi"_s, pricat, 9, 0, FieldRules::count(EmptyField::Kept))
      << text(u"PRICAT"_s, u"titolo"_s, pricat, 10, words(75))
      << text(u"PRICAT"_s, u"autore"_s, pricat, 11, words(50))
      << text(u"PRICAT"_s, u"collana"_s, pricat, 12, words(50))
      << text(u"PRICAT"_s, u"produttore"_s, pricat, 14, code())
      << text(u"PRICAT"_s, u"editore"_s, pricat, 15, code(30))
      << text(u"PRICAT"_s, u"stato editoriale"_s, pricat, 20, words(30))
      << text(u"PRICAT"_s, u"data di pubblicazione"_s, pricat, 21, code(8, TooLong::Cut))
      << text(u"PRICAT"_s, u"data fuori catalogo"_s, pricat, 22, code(8, TooLong::Cut))
      << text(u"PRICAT"_s, u"disponibilità"_s, pricat, 23, words(30))
      << text(u"PRICAT"_s, u"dettagli"_s, pricat, 24, words(30))
      << text(u"PRICAT"_s, u"ordinabilità"_s, pricat, 26, words(30))
      << text(u"PRICAT"_s, u"data prevista"_s, pricat, 29, code(8, TooLong::Cut))
      << text(u"PRICAT"_s, u"ristampa"_s, pricat, 30, code(8, TooLong::Cut))
      << number(u"PRICAT"_s, u"prezzo"_s, pricat, 31, 0, FieldRules::price(EmptyField::Kept))
      << text(u"PRICAT"_s, u"iva"_s, pricat, 33, code());

    // The catalogue service's producers (fixed records of 490 characters)
    // and participants (fields parted by tabs); a file with a damaged
    // record is refused whole.
    const QStringList service{u"exchange/editoriarianna.cpp"_s};
    // Positions are columns for the producers and field numbers for the participants. The
    // producer's code fills columns 3 to 15, so its description starts at 16.
    t << text(u"produttori"_s, u"codice"_s, service, 3, code(13))
      << text(u"produttori"_s, u"descrizione"_s, service, 16, words(32))
      << text(u"produttori"_s, u"sede"_s, service, 86, words(32))
      << text(u"produttori"_s, u"ean"_s, service, 134, code(13))
      << text(u"partecipanti"_s, u"tipo"_s, service, 3, code(10, TooLong::Cut))
      << text(u"partecipanti"_s, u"codice"_s, service, 4, code(20, TooLong::Cut))
      << text(u"partecipanti"_s, u"descrizione"_s, service, 5, words(32))
      << text(u"partecipanti"_s, u"indirizzo"_s, service, 7, words(45))
      << text(u"partecipanti"_s, u"cap"_s, service, 8, code(10, TooLong::Cut))
      << text(u"partecipanti"_s, u"città"_s, service, 9, words(20))
      << text(u"partecipanti"_s, u"provincia"_s, service, 10, code(2, TooLong::Cut))
      << text(u"partecipanti"_s, u"partita iva"_s, service, 12, code(11, TooLong::Cut))
      << text(u"partecipanti"_s, u"telefono"_s, service, 14, words(20))
      << text(u"partecipanti"_s, u"fax"_s, service, 15, words(20))
      << text(u"partecipanti"_s, u"nazione"_s, service, 16, words(35));

    // The web shop's pictures (a title's code as the file's name) and the
    // covers of another installation.
    const QStringList shop{u"exchange/webshop.cpp"_s};
    // Both title codes have the same limit of 15, and a longer one is refused because its first
    // characters could be another title's code.
    t << text(u"copertine"_s, u"codice"_s, shop, 0, code(15))
      << text(u"datitemp.db"_s, u"codart"_s, shop, 0, code(15))
      << text(u"datitemp.db"_s, u"copertina"_s, shop, 0, code(255));

    // The handheld terminals' fixed-width records: a control character
    // anywhere refuses the file.
    const QStringList terminals{u"stock/handheld/terminalfile.cpp"_s, u"stock/handheld/terminalinventory.cpp"_s,
                                u"stock/handheld/terminalorders.cpp"_s, u"stock/handheld/terminalreturns.cpp"_s};
    // Takes fractions: "1,5" is a valid quantity, and a blank one is 0.
    const FieldRule copies = FieldRules::decimalQuantity(EmptyField::Zero);
    // Refuses "1,5" as "con decimali"; blanks are 0 here too.
    const FieldRule whole = FieldRules::count(EmptyField::Zero);
    // Four layouts share the name eacq.dat, told apart by the brackets. Returns take whole copies
    // only, the others fractions. In the orders the customer fills columns 6 to 9, which moves the
    // code to 10 and the quantity to 53; in dati.txt the quantity follows straight after the code,
    // 18 + 13 = 31.
    t << text(u"eacq.dat"_s, u"codice"_s, terminals, 1, code(13))
      << number(u"eacq.dat"_s, u"quantità"_s, terminals, 36, 5, copies)
      << text(u"eacq.dat (resi)"_s, u"codice"_s, terminals, 1, code(13))
      << number(u"eacq.dat (resi)"_s, u"quantità"_s, terminals, 36, 5, whole)
      << number(u"eacq.dat (ordini)"_s, u"cliente"_s, terminals, 6, 4, whole)
      << text(u"eacq.dat (ordini)"_s, u"codice"_s, terminals, 10, code(13))
      << number(u"eacq.dat (ordini)"_s, u"quantità"_s, terminals, 53, 5, copies)
      << text(u"eacq.dat (aggiunte)"_s, u"codice"_s, terminals, 1, code(13))
      << number(u"eacq.dat (aggiunte)"_s, u"quantità"_s, terminals, 36, 5, copies)
      << text(u"dati.txt"_s, u"codice"_s, terminals, 18, code(13))
      << number(u"dati.txt"_s, u"quantità"_s, terminals, 31, 6, copies);

    // The carriers' file: documents (TF), their lines (RF) and the returns (BR).
    const QStringList carriers{u"stock/handheld/ricdat.cpp"_s};
    // Adds a numeric field of one record kind, named as in "UPLOAD.D (TF)"; blanks read as 0 and
    // decimals other than zeros are refused. It appends to t through a reference, so it must not
    // outlive this function.
    const auto digits = [&](const QString& kind, const QString& field, int at, int length) {
        t << number(u"UPLOAD.D ("_s + kind + u')', field, carriers, at, length, whole);
    };
    // Adds a field kept as text, so leading zeros survive: "05" stays "05", where digits would
    // give 5.
    const auto key = [&](const QString& kind, const QString& field, int at, int length) {
        t << text(u"UPLOAD.D ("_s + kind + u')', field, carriers, at, code(length));
    };
    // Each start and length must agree with the record's columns: 3 + 3 = 6, 6 + 5 = 11, 11 + 6 =
    // 17. Columns the table skips, such as 18 to 23, are simply not declared.
    digits(u"TF"_s, u"Trasportatore"_s, 3, 3);
    digits(u"TF"_s, u"Numero documento"_s, 6, 5);
    key(u"TF"_s, u"Data documento"_s, 11, 6);
    key(u"TF"_s, u"Tipo documento"_s, 17, 1);
    digits(u"TF"_s, u"Codice cliente"_s, 24, 6);
    key(u"TF"_s, u"Ora"_s, 38, 8);
    digits(u"TF"_s, u"Imponibile"_s, 60, 8);
    digits(u"TF"_s, u"Totale"_s, 68, 8);
    digits(u"TF"_s, u"Sconto"_s, 76, 8);
    // Four VAT groups of 15 columns each: code 2, taxable amount 7, tax 6. They start at 115, 130,
    // 145 and 160; in the second the code is at 130, the taxable amount at 132 and the tax at 139.
    // Names count from 1, while i counts from 0.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        const int at = 115 + 15 * i;
        key(u"TF"_s, u"Codice Iva "_s + n, at, 2);
        digits(u"TF"_s, u"Imponibile Iva "_s + n, at + 2, 7);
        digits(u"TF"_s, u"Imposta Iva "_s + n, at + 9, 6);
    }
    // The line's fields join without a gap from column 3 to 69, so changing one length shifts all
    // that follow up to the amount.
    digits(u"RF"_s, u"Trasportatore"_s, 3, 3);
    digits(u"RF"_s, u"Numero documento"_s, 6, 5);
    key(u"RF"_s, u"Data documento"_s, 11, 6);
    // Twelve columns here against six in the TF record. The count rule still holds the value to a
    // 32-bit column, so a full twelve-digit number is refused as out of range.
    digits(u"RF"_s, u"Codice cliente"_s, 17, 12);
    key(u"RF"_s, u"Tipo documento"_s, 29, 1);
    key(u"RF"_s, u"Codice articolo"_s, 30, 5);
    key(u"RF"_s, u"Tipo riga"_s, 35, 1);
    digits(u"RF"_s, u"Quantità"_s, 36, 7);
    digits(u"RF"_s, u"Sconto 1"_s, 43, 4);
    digits(u"RF"_s, u"Sconto 2"_s, 47, 4);
    digits(u"RF"_s, u"Sconto 3"_s, 51, 4);
    digits(u"RF"_s, u"Prezzo"_s, 55, 7);
    digits(u"RF"_s, u"Importo"_s, 62, 8);
    // Starts again at 78, leaving columns 70 to 77 undeclared.
    key(u"RF"_s, u"Codice Iva"_s, 78, 2);
    key(u"RF"_s, u"Unità di misura"_s, 80, 2);
    // The returns have their own columns: the document date is at 13, not at 11 as in TF and RF,
    // and the article code follows it at 19.
    digits(u"BR"_s, u"Trasportatore"_s, 3, 3);
    digits(u"BR"_s, u"Numero riga"_s, 6, 2);
    key(u"BR"_s, u"Data documento"_s, 13, 6);
    key(u"BR"_s, u"Codice articolo"_s, 19, 5);
    digits(u"BR"_s, u"Quantità"_s, 24, 7);
    digits(u"BR"_s, u"Codice operazione"_s, 37, 2);
    return t;
}

} // namespace

// Built on the first call and constant from then on. References to its rows stay valid, which the
// index in outsideField depends on.
const QList<OutsideField>& outsideFields()
{
    static const QList<OutsideField> fields = declared();
    return fields;
}

// The match is exact, layout in brackets included: "eacq.dat" and "eacq.dat (resi)" are different
// rows. A pair that is not declared is a mistake in the program rather than in the file, so it
// throws instead of returning an empty rule.
const OutsideField& outsideField(QStringView file, QStringView field)
{
    static const QHash<QString, const OutsideField*> byName = [] {
        QHash<QString, const OutsideField*> h;
        // The line end parts the two names, so that "ab" with "c" and "a" with "bc" give different
        // keys.
        for (const OutsideField& f : outsideFields()) h.insert(f.file + u'\n' + f.field, &f);
        return h;
    }();
    // value() gives a null pointer for an absent key, which the test below turns into the
    // exception.
    const OutsideField* f = byName.value(file.toString() + u'\n' + field.toString());
    if (!f)
        throw std::logic_error("outside field not declared: " + file.toString().toStdString() + " / "
                               + field.toString().toStdString());
    return *f;
}

// Works on number rows too, by their code rule: the raw text comes back, refused if it has a
// control character or exceeds a nonzero width.
FieldText readText(QStringView text, const OutsideField& field)
{
    return readText(text, field.text);
}

FieldNumber readField(QStringView text, const OutsideField& field)
{
    // Without this test a text row would dereference an empty optional.
    if (!field.number) throw std::logic_error("not a number field: " + field.field.toStdString());
    return readField(text, *field.number);
}

// Reads a number at the start of text, which may run on past the field. Characters after the width
// are dropped unless the first of them continues the number, as cutting there would give another
// value. Width 0 means the whole text is the field.
FieldNumber readFixedField(QStringView text, const OutsideField& field)
{
    const int width = field.text.length;
    if (width > 0 && text.size() > width) {
        const QChar next = text[width];
        // For width 5, "100,00" has a "0" in sixth place and is refused, where a cut would have
        // read "100,0"; "12,50 A" has a blank there and is read as "12,50".
        if (next.isDigit() || next == u',' || next == u'.') {
            FieldNumber out;
            out.why = u"più lungo di %1 caratteri"_s.arg(width);
            return out;
        }
        text = text.first(width);
    }
    return readField(text, field);
}
