#include "exchange/webshop.h"

#include "common/titlecode.h"
#include "core/codes.h"
#include "core/outsidefields.h"
#include "core/textconv.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

using namespace Qt::StringLiterals;

namespace Exchange::WebShop {

namespace {

const QStringList kColonneProdotti = {
    u"ID"_s, u"Tipo"_s, u"COD"_s, u"Nome"_s, u"Pubblicato"_s, u"In primo piano?"_s,
    u"Visibilità nel catalogo"_s, u"Breve descrizione"_s, u"Descrizione"_s,
    u"Data di partenza del prezzo in saldo"_s, u"Data in cui termina l'offerta"_s, u"Stato delle imposte"_s,
    u"Aliquota di imposta"_s, u"In stock?"_s, u"Magazzino"_s, u"Quantit\u2026 in magazzino bassa"_s,
    u"Abilita gli ordini arretrati?"_s, u"Venduto singolarmente?"_s, u"Peso (kg)"_s, u"Lunghezza (cm)"_s,
    u"Larghezza (cm)"_s, u"Altezza (cm)"_s, u"Permetti le recensioni clienti?"_s, u"Nota di acquisto"_s,
    u"Prezzo in offerta"_s, u"Prezzo di listino"_s, u"Categorie"_s, u"Tag"_s, u"Classe di spedizione"_s,
    u"Immagine"_s, u"Limite di download"_s, u"Scarica i giorni di scadenza"_s, u"Genitore"_s,
    u"Prodotti raggruppati"_s, u"Up-sell"_s, u"Cross-sell"_s, u"URL esterna"_s, u"Testo del pulsante"_s,
    u"Posizione"_s, u"Meta: wpcf-editore"_s, u"Meta: wpcf-anno-di-edizione"_s, u"Meta: wpcf-in-commercio-dal"_s,
    u"Meta: wpcf-tipo"_s, u"Meta: wpcf-genere-di-legatura"_s, u"Meta: wpcf-pagine"_s, u"Meta: wpcf-ean"_s,
    u"Meta: wpcf-sottotitolo"_s, u"Meta: wpcf-collana"_s, u"Meta: views_woo_price"_s,
    u"Meta: views_woo_on_sale"_s, u"Meta: views_woo_in_stock"_s, u"Meta: _et_pb_post_hide_nav"_s,
    u"Meta: _et_pb_page_layout"_s, u"Meta: _et_pb_side_nav"_s, u"Meta: _et_pb_use_builder"_s,
    u"Meta: _et_pb_first_image"_s, u"Meta: _et_pb_truncate_post"_s, u"Meta: _et_pb_truncate_post_date"_s,
    u"Meta: _et_pb_old_content"_s, u"Meta: wpcf-autori"_s, u"Meta: wpcf-curatore"_s, u"Meta: wpcf-edizione"_s,
    u"Meta: _wpv_contains_gutenberg_views"_s};

const QStringList kColonneContatti = {
    u"Name"_s, u"Given Name"_s, u"Additional Name"_s, u"Family Name"_s, u"Yomi Name"_s, u"Given Name Yomi"_s,
    u"Additional Name Yomi"_s, u"Family Name Yomi"_s, u"Name Prefix"_s, u"Name Suffix"_s, u"Initials"_s,
    u"Nickname"_s, u"Short Name"_s, u"Maiden Name"_s, u"Birthday"_s, u"Gender"_s, u"Location"_s,
    u"Billing Information"_s, u"Directory Server"_s, u"Mileage"_s, u"Occupation"_s, u"Hobby"_s,
    u"Sensitivity"_s, u"Priority"_s, u"Subject"_s, u"Notes"_s, u"Language"_s, u"Photo"_s,
    u"Group Membership"_s, u"E-mail 1 - Type"_s, u"E-mail 1 - Value"_s, u"E-mail 2 - Type"_s,
    u"E-mail 2 - Value"_s, u"Phone 1 - Type"_s, u"Phone 1 - Value"_s, u"Phone 2 - Type"_s,
    u"Phone 2 - Value"_s, u"Phone 3 - Type"_s, u"Phone 3 - Value"_s, u"Phone 4 - Type"_s,
    u"Phone 4 - Value"_s, u"Address 1 - Type"_s, u"Address 1 - Formatted"_s, u"Address 1 - Street"_s,
    u"Address 1 - City"_s, u"Address 1 - PO Box"_s, u"Address 1 - Region"_s, u"Address 1 - Postal Code"_s,
    u"Address 1 - Country"_s, u"Address 1 - Extended Address"_s, u"Organization 1 - Type"_s,
    u"Organization 1 - Name"_s, u"Organization 1 - Yomi Name"_s, u"Organization 1 - Title"_s,
    u"Organization 1 - Department"_s, u"Organization 1 - Symbol"_s, u"Organization 1 - Location"_s,
    u"Organization 1 - Job Description"_s, u"Website 1 - Type"_s, u"Website 1 - Value"_s};

// A record of the file: whatever a stored text holds, a line end or a tab
// inside a column would start another record for the shop's reader, so
// each column is written as a record's text (core/filetexts.h).
QByteArray riga(const QStringList& colonne, QChar separatore)
{
    QString testo;
    for (const QString& c : colonne) {
        testo += recordText(c);
        testo += separatore;
    }
    testo += u"\r\n"_s;
    return toWindows1252(testo);
}

// A separator inside a text would shift the line's columns: it becomes a blank.
QString senzaSeparatore(QString testo, QChar separatore)
{
    return testo.replace(separatore, u' ');
}

// The title a picture (by its name before the extension) or a transfer row
// (by its code) names, left current in `cerca`: the one stored by that whole
// code, as the title editor and the catalogue imports store a title, else
// the one stored by its first 12 characters.
bool trovaTitolo(Query& cerca, const QString& codice)
{
    for (const QString& forma : codeForms(codice)) {
        cerca.bind(codeValues(TitleCode::of(forma))).exec();
        if (cerca.next()) return true;
    }
    return false;
}

QString pulito(const QVariant& v)
{
    QString t = recordText(v.toString());
    return senzaSeparatore(pulisci_testo(t), u';');
}

QString intero(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// The file name at the end of a cover path, whichever separator it uses.
QString nomeCopertina(const QString& copertina)
{
    const qsizetype at = std::max(copertina.lastIndexOf(u'\\'), copertina.lastIndexOf(u'/'));
    return copertina.mid(at + 1).trimmed();
}

// The text written, a line at a time, into a file that replaces the old one
// only once complete.
struct FileNuovo {
    QSaveFile file;
    explicit FileNuovo(const QString& nome) : file(nome) {}
    bool apri()
    {
        QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
        return file.open(QIODevice::WriteOnly);
    }
    bool scrivi(const QByteArray& b) { return file.write(b) == b.size(); }
};

} // namespace

QString fileProdotti(const Paths& p) { return p.map(u"c:\\kv\\anag.csv"); }
QString fileContatti(const Paths& p) { return p.map(u"c:\\kv\\clienti.csv"); }
QString cartellaArrivo(const Paths& p) { return p.map(u"c:\\kv\\copertine"); }
QString cartellaCopertine(const Paths& p) { return p.map(u"c:\\kv\\copertineh"); }
QString fileTrasferimento(const Paths& p) { return p.map(u"c:\\kv\\datitemp.db"); }

QByteArray intestazioneProdotti() { return riga(kColonneProdotti, u';'); }
QByteArray intestazioneContatti() { return riga(kColonneContatti, u','); }

QString numeroTesto(Currency valore)
{
    qint64 u = valore.units();
    const bool negativo = u < 0;
    if (negativo) u = -u;
    QString t = QString::number(u / Currency::Scale);
    QString decimali = QString::number(u % Currency::Scale).rightJustified(4, u'0');
    while (decimali.endsWith(u'0')) decimali.chop(1);
    if (!decimali.isEmpty()) t += u',' + decimali;
    return negativo ? u'-' + t : t;
}

Currency prezzoOfferta(Currency prezzo)
{
    return (prezzo - prezzo.mulDiv(5, 100)).rounded(2);
}

QByteArray rigaProdotto(const QVariantMap& titolo, QDate oggi, const QString& sito)
{
    QString codice = titolo.value(u"codart"_s).toString().left(12);
    const QString ean = cifra_ean(codice);
    QString nome = pulito(titolo.value(u"desart"_s)).left(50).leftJustified(50, u' ');

    const QVariant prezzoV = titolo.value(u"prezzo"_s);
    QString offerta, listino;
    if (!prezzoV.isNull()) {
        const Currency prezzo = currencyFromVariant(prezzoV);
        offerta = numeroTesto(prezzoOfferta(prezzo));
        listino = numeroTesto(prezzo);
    }
    QDate data = dateFromVariant(titolo.value(u"datacre"_s));
    if (!data.isValid()) data = oggi;

    QString immagine;
    const QString copertina = titolo.value(u"copertina"_s).toString();
    if (!copertina.trimmed().isEmpty() && dateFromVariant(titolo.value(u"datacaricocopertina"_s)) == oggi
        && !sito.isEmpty()) {
        immagine = sito + u"/wp-content/uploads/"_s + QString::number(oggi.year()).rightJustified(4, u'0') + u'/'
                   + QString::number(oggi.month()).rightJustified(2, u'0') + u'/' + nomeCopertina(copertina);
    }

    QStringList c(63);
    c[1] = u"simple"_s;
    c[2] = ean;
    c[3] = nome;
    c[4] = u"1"_s;
    c[5] = u"0"_s;
    c[6] = u"visible"_s;
    c[11] = u"taxable"_s;
    c[13] = u"1"_s;
    c[16] = u"00"_s;
    c[24] = offerta;
    c[25] = listino;
    c[26] = u"Libri Universitari"_s;
    c[29] = immagine;
    c[38] = u"0"_s;
    c[39] = pulito(titolo.value(u"editore"_s));
    c[40] = QString::number(data.year()).rightJustified(4, u'0');
    c[41] = data.toString(u"dd/MM/yyyy"_s);
    c[42] = u"Libro Universitario"_s;
    c[43] = u"Brossura"_s;
    c[44] = intero(titolo.value(u"pagine"_s));
    c[45] = ean;
    c[46] = u" "_s;
    c[47] = senzaSeparatore(titolo.value(u"collana"_s).toString(), u';');
    c[48] = offerta;
    c[49] = u"0"_s;
    c[50] = u"1"_s;
    c[51] = u"default"_s;
    c[52] = u"et_no_sidebar"_s;
    c[53] = u"off"_s;
    c[59] = pulito(titolo.value(u"autore"_s));
    c[60] = senzaSeparatore(titolo.value(u"settore"_s).toString(), u';');
    c[61] = intero(titolo.value(u"ar_numero"_s));
    return riga(c, u';');
}

namespace {

// Many codes to a statement: one round trip per row would cost more than the file.
constexpr qsizetype kBlocco = 500;

// The columns a title's product line is made from, as the run reads them.
const QStringList kColonneLinea{u"codart"_s,   u"desart"_s, u"editore"_s,   u"autore"_s,  u"collana"_s,
                                u"settore"_s,  u"pagine"_s, u"ar_numero"_s, u"prezzo"_s,  u"datacre"_s,
                                u"copertina"_s, u"datacaricocopertina"_s};

// Those columns of the current row as one fingerprint: equal while the
// title is stored as it was read (the line is made from nothing else).
size_t impronta(const Query& q)
{
    size_t h = 0;
    for (int i = 0; i < kColonneLinea.size(); ++i) {
        const QVariant v = q.value(i);
        h = qHashMulti(h, v.isNull(), v.toString());
    }
    return h;
}

// A statement over `n` codes bound as :c0, :c1, ... (`testo` ends with the IN list's opening).
Query perCodici(Database& db, const QString& testo, qsizetype n, const QString& coda = QString())
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << u":c"_s + QString::number(i);
    return Query(db, testo + marks.join(u',') + u')' + coda);
}

} // namespace

Esito creaFileProdotti(Database& db, const Paths& paths, Selezione sel, QDate dal, QDate al, QDate oggi,
                       const QString& sito, const Avanzamento& avanza)
{
    static const QString kLette = u"SELECT "_s + kColonneLinea.join(u", "_s) + u" FROM articoli WHERE "_s;
    const bool modificati = sel == Selezione::SoloModificati;
    const QString sql = kLette + (modificati ? u"aggiornacopertina = :mark"_s
                                               : u"datreg BETWEEN :dal AND :al AND qgia <> 0"_s);
    const QVariantMap valori = modificati ? QVariantMap{{u"mark"_s, u"A"_s}}
                                          : QVariantMap{{u"dal"_s, dal}, {u"al"_s, al}};

    Esito esito;
    esito.file = fileProdotti(paths);
    const qint64 totale = scalar(db, u"SELECT COUNT(*) FROM ("_s + sql + u") s"_s, valori).toLongLong();

    FileNuovo out(esito.file);
    if (!out.apri()) {
        esito.stato = Esito::NonScrivibile;
        return esito;
    }
    if (totale == 0) {
        esito.stato = out.file.commit() ? Esito::Vuoto : Esito::NonScrivibile;
        return esito;
    }
    // Each title written with a fingerprint of its line: what the file holds of it.
    QStringList scritti;
    QList<size_t> impronte;
    scritti.reserve(totale);
    impronte.reserve(totale);
    bool ok = out.scrivi(intestazioneProdotti());
    for (Query q = run(db, sql, valori); ok && q.next();) {
        const QVariantMap titolo = q.row();
        ok = out.scrivi(rigaProdotto(titolo, oggi, sito));
        scritti << titolo.value(u"codart"_s).toString();
        impronte << impronta(q);
        if (avanza && scritti.size() % 256 == 0) avanza(scritti.size(), totale);
    }
    if (!ok || !out.file.commit()) {
        esito.stato = Esito::NonScrivibile;
        return esito;
    }
    // The file is complete: the titles it holds as they are stored now are no
    // longer waiting for the shop. Each is read again, held until the marks
    // are cleared; one another workstation changed while the file was being
    // written would go out differently now, and keeps its mark for the next
    // run (the mark alone cannot tell: the title editor writes "A" again).
    Transaction t(db);
    const QString rileggi = kLette + u"codart IN ("_s;
    const QString pulisci = u"UPDATE articoli SET aggiornacopertina = :vuoto WHERE codart IN ("_s;
    const QString tenute = heldForChange(db);
    Query leggiPieno = perCodici(db, rileggi, kBlocco, tenute);
    Query pulisciPieno = perCodici(db, pulisci, kBlocco);
    QStringList uguali;
    for (qsizetype first = 0; first < scritti.size(); first += kBlocco) {
        const qsizetype n = std::min(kBlocco, scritti.size() - first);
        std::optional<Query> ultimo;
        if (n < kBlocco) ultimo.emplace(perCodici(db, rileggi, n, tenute));
        Query& leggi = ultimo ? *ultimo : leggiPieno;
        for (qsizetype i = 0; i < n; ++i) leggi.bind(u"c"_s + QString::number(i), scritti.at(first + i));
        leggi.exec();
        QHash<QString, size_t> ora;
        while (leggi.next()) ora.insert(leggi.value(0).toString(), impronta(leggi));
        leggi.raw().finish();
        uguali.clear();
        for (qsizetype i = first; i < first + n; ++i) {
            const auto it = ora.constFind(scritti.at(i));
            if (it != ora.cend() && *it == impronte.at(i)) uguali << scritti.at(i);
            else ++esito.cambiati;
        }
        if (uguali.isEmpty()) continue;
        std::optional<Query> parte;
        if (uguali.size() < kBlocco) parte.emplace(perCodici(db, pulisci, uguali.size()));
        Query& segna = parte ? *parte : pulisciPieno;
        segna.bind(u"vuoto"_s, u""_s);
        for (qsizetype i = 0; i < uguali.size(); ++i) segna.bind(u"c"_s + QString::number(i), uguali.at(i));
        segna.exec();
    }
    t.commit();
    if (avanza) avanza(scritti.size(), totale);
    esito.stato = Esito::Scritto;
    esito.righe = scritti.size();
    return esito;
}

QByteArray rigaContatto(const QVariant& nome, const QString& telefono)
{
    const QString n = senzaSeparatore(nome.toString(), u',').left(45).leftJustified(45, u' ');
    QStringList c(60);
    c[0] = n;
    c[1] = n;
    c[28] = u"* myContacts"_s;
    c[34] = senzaSeparatore(telefono, u',');
    return riga(c, u',');
}

Esito creaFileContatti(Database& db, const Paths& paths, QDate dal, QDate al, const Avanzamento& avanza)
{
    const QString sql = u"SELECT dsccliente, telefono1 FROM clienti WHERE dtatti BETWEEN :dal AND :al "
                        "AND TRIM(telefono1) <> :vuoto"_s;
    const QVariantMap valori{{u"dal"_s, dal}, {u"al"_s, al}, {u"vuoto"_s, u""_s}};
    Esito esito;
    esito.file = fileContatti(paths);
    const qint64 totale = scalar(db, u"SELECT COUNT(*) FROM ("_s + sql + u") s"_s, valori).toLongLong();
    FileNuovo out(esito.file);
    if (!out.apri()) {
        esito.stato = Esito::NonScrivibile;
        return esito;
    }
    if (totale == 0) {
        esito.stato = out.file.commit() ? Esito::Vuoto : Esito::NonScrivibile;
        return esito;
    }
    bool ok = out.scrivi(intestazioneContatti());
    Query q = run(db, sql, valori);
    qint64 righe = 0;
    while (ok && q.next()) {
        ok = out.scrivi(rigaContatto(q.value(u"dsccliente"_s), q.text(u"telefono1"_s)));
        ++righe;
        if (avanza && righe % 256 == 0) avanza(righe, totale);
    }
    if (!ok || !out.file.commit()) {
        esito.stato = Esito::NonScrivibile;
        return esito;
    }
    if (avanza) avanza(righe, totale);
    esito.stato = Esito::Scritto;
    esito.righe = righe;
    return esito;
}

namespace {

// The pictures a run moved, put back where they were unless the run's
// transaction commits: a title never loses a picture the database does not
// name, and a rerun finds every picture in the incoming folder. A picture
// replaced in the cover folder waits in a private folder beside it (same
// disk, so a rename) until the commit.
class Spostamenti {
public:
    explicit Spostamenti(QString copertine) : copertine_(std::move(copertine)) {}
    Spostamenti(const Spostamenti&) = delete;
    Spostamenti& operator=(const Spostamenti&) = delete;
    ~Spostamenti()
    {
        if (confermati_) return;
        for (auto s = fatti_.crbegin(); s != fatti_.crend(); ++s) {
            QFile::rename(s->a, s->da);
            if (!s->precedente.isEmpty()) QFile::rename(s->precedente, s->a);
        }
    }

    // Moves `da` to `a`, keeping a picture already at `a` aside.
    bool sposta(const QString& da, const QString& a)
    {
        QString precedente;
        if (QFileInfo::exists(a)) {
            if (!parcheggio_) {
                parcheggio_.emplace(copertine_ + u"/.sostituite-XXXXXX"_s);
                if (!parcheggio_->isValid()) return false;
            }
            precedente = parcheggio_->filePath(QString::number(fatti_.size()));
            if (!QFile::rename(a, precedente)) return false;
        }
        if (!QFile::rename(da, a)) {
            if (!precedente.isEmpty()) QFile::rename(precedente, a);
            return false;
        }
        fatti_.append({da, a, precedente});
        return true;
    }
    // After the commit: the moves stay, the pictures replaced go.
    void conferma() { confermati_ = true; }

private:
    struct Spostamento {
        QString da, a, precedente;
    };
    QString copertine_;
    QList<Spostamento> fatti_;
    std::optional<QTemporaryDir> parcheggio_;   // removed with what it holds
    bool confermati_ = false;
};

} // namespace

EsitoImmagini caricaImmagini(Database& db, const Paths& paths, QDate oggi, const Mostra& mostra)
{
    EsitoImmagini esito;
    const QString arrivo = cartellaArrivo(paths);
    const QString copertine = cartellaCopertine(paths);
    if (!QFileInfo(arrivo).isDir()) {
        esito.stato = EsitoImmagini::CartellaMancante;
        esito.file = arrivo;
        return esito;
    }
    QDir().mkpath(copertine);
    const QStringList nomi = QDir(arrivo).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    // Declared before the transaction: a failure rolls the titles back
    // first, then puts the pictures back.
    Spostamenti spostamenti(copertine);
    Transaction t(db);
    Query cerca(db, u"SELECT codart, copertina FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    // Only a title still without a cover takes the picture: one another
    // workstation gave a cover after it was read keeps it.
    Query segna(db, u"UPDATE articoli SET datacaricocopertina = :oggi, datreg = :oggi, copertina = :p, "
                    "aggiornacopertina = :mark WHERE codart = :c AND (copertina IS NULL OR TRIM(copertina) = :vuoto)"_s);
    for (const QString& nome : nomi) {
        if (!nome.startsWith(u'9')) continue;
        const QString da = arrivo + u'/' + nome;
        const QString a = copertine + u'/' + nome;
        if (mostra) mostra(a);
        if (!spostamenti.sposta(da, a)) {
            esito.stato = EsitoImmagini::NonSpostata;
            esito.file = da;
            break;
        }
        ++esito.spostate;
        static const OutsideField& codice = outsideField(u"copertine", u"codice");
        const QString dato = nome.section(u'.', 0, 0);
        if (const FieldText c = readText(dato, codice); c.refused()) {
            esito.scartate << refusedText(u"codice"_s, dato, c);
            continue;
        }
        if (!trovaTitolo(cerca, dato) || !cerca.text(u"copertina"_s).trimmed().isEmpty()) continue;
        segna.bind({{u"oggi"_s, oggi}, {u"p"_s, a}, {u"mark"_s, u"A"_s}, {u"c"_s, cerca.value(u"codart"_s)},
                    {u"vuoto"_s, u""_s}});
        if (segna.exec().rowsAffected() == 1) ++esito.titoliAggiornati;
    }
    // The pictures already moved keep their titles' marks, even when a later one failed.
    t.commit();
    spostamenti.conferma();
    return esito;
}

EsitoAllinea allineaImmagini(Database& db, const Paths& paths, const Mostra& mostra)
{
    EsitoAllinea esito;
    esito.file = fileTrasferimento(paths);
    if (!QFileInfo(esito.file).isFile()) {
        esito.stato = EsitoAllinea::FileMancante;
        return esito;
    }
    struct Riga {
        QString codice;
        QString copertina;
    };
    QList<Riga> righe;
    const QString nomeConn = u"datitemp-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase trasf = QSqlDatabase::addDatabase(u"QSQLITE"_s, nomeConn);
        trasf.setDatabaseName(esito.file);
        trasf.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        bool letto = trasf.open();
        if (letto) {
            QSqlQuery q(trasf);
            letto = q.exec(u"SELECT codart, copertina FROM articoli"_s);
            while (letto && q.next()) righe.append({q.value(0).toString(), q.value(1).toString()});
            if (!letto) esito.errore = u"il file non ha una tabella articoli leggibile"_s;
        } else {
            esito.errore = u"il file non è un database leggibile"_s;
        }
        trasf.close();
        if (!letto) esito.stato = EsitoAllinea::FileIlleggibile;
    }
    QSqlDatabase::removeDatabase(nomeConn);
    if (esito.stato != EsitoAllinea::Fatto) return esito;

    Transaction t(db);
    Query cerca(db, u"SELECT codart FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    Query scrivi(db, u"UPDATE articoli SET copertina = :p WHERE codart = :c"_s);
    static const OutsideField& campoCodice = outsideField(u"datitemp.db", u"codart");
    static const OutsideField& campoCopertina = outsideField(u"datitemp.db", u"copertina");
    qint64 numero = 0;
    for (const Riga& r : righe) {
        ++numero;
        const FieldText c = readText(r.codice, campoCodice);
        const FieldText p = readText(r.copertina, campoCopertina);
        if (c.refused() || p.refused()) {
            esito.scartate << u"Riga %1: "_s.arg(numero)
                                  + (c.refused() ? refusedText(u"codart"_s, r.codice, c)
                                                 : refusedText(u"copertina"_s, r.copertina, p));
            continue;
        }
        const QString codice = r.codice.left(12);
        if (mostra) mostra(codice);
        if (r.copertina.trimmed().isEmpty()) continue;
        if (!trovaTitolo(cerca, r.codice.trimmed())) continue;
        scrivi.bind({{u"p"_s, r.copertina}, {u"c"_s, cerca.value(u"codart"_s)}}).exec();
        ++esito.titoliAggiornati;
    }
    t.commit();
    return esito;
}

} // namespace Exchange::WebShop
