/*
 * Turns the rows of `stati01` into a list, its total and the opening of the document behind a
 * chosen row. Four configurations, built once, drive the same functions: query() and totale()
 * write SQL from a member's fields, and apertura() reads a row back by the aliases that SQL gave
 * it. Opening takes two steps in order: apertura() fills an Apertura without touching the
 * database, then verifica() looks the document up and may turn it into a refusal. Apart from the
 * member table, nothing is kept between calls.
 */
#include "reports/drilldown.h"

#include "core/currency.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/fattura.h"
#include "purchasing/ddtnote.h"
#include "purchasing/loaddoc.h"
#include "tables/tipodoc.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Reports::Movimenti {

namespace {

using V = Valore;
using E = Editore;

const QString kDocumento = u"Attenzione!    Devi prima selezionere un Documento"_s;
const QString kOrdine = u"Attenzione!    Devi prima selezionere un Ordine"_s;

// Codes are compared with ==, so the table and the row must first have the same width: `DDTVEN`
// has 6 characters and takes 7 more of padding. The editor lists and apertura() both go through
// here.
QString tipo13(const QString& code)
{
    return fixedText(code, 13);
}

const QList<std::pair<QString, Editore>> kVendite{
    {tipo13(u"DDTVEN"_s), E::Bol04}, {tipo13(u"FATTDIFF"_s), E::Fat02}, {tipo13(u"FATTIMM"_s), E::Fat02}};

// Each block starts from a fresh Membro, so a field left unset keeps the header's default and
// nothing carries over from the member before. Order matters at one point: membro() falls back to
// the first entry.
QList<Membro> build()
{
    QList<Membro> out;
    {
        Membro m;
        m.nome = u"bol06"_s;
        m.testata = Testata::SchedaTesto;
        // A row is read by the alias, not the field: `tipodoc` comes back as `tipo`, `przven` as
        // `prezzo`. If an alias changes, the col... names below must change with it, or apertura()
        // finds no value and reads 0 or an empty type.
        m.colonne = {{u"anno"_s, u"anno"_s, u"anno"_s, 650, V::Numero},
                     {u"numero"_s, u"numero"_s, u"Numero"_s, 1000, V::Numero},
                     {u"data"_s, u"data"_s, u"Data"_s, 1200, V::Data},
                     {u"tipodoc"_s, u"tipo"_s, u"Tipo"_s, 1000, V::Testo},
                     {u"qua"_s, u"qua"_s, u"Qua"_s, 600, V::Importo},
                     {u"przven"_s, u"prezzo"_s, u"Prezzo"_s, 1000, V::Importo},
                     {u"ricarica"_s, u"sconto"_s, u"Sconto"_s, 600, V::Importo},
                     {u"przsal"_s, u"przsco"_s, u"PrzSco"_s, 900, V::Importo},
                     {u"cofart"_s, u"costo"_s, u"Costo"_s, 900, V::Importo},
                     {u"desgru"_s, u"editore"_s, u"Editore"_s, 2000, V::Testo},
                     {u"desfor"_s, u"distributore"_s, u"Distributore"_s, 2000, V::Testo},
                     {u"bns"_s, u"bns"_s, u"bns"_s, 0, V::Numero}};
        m.ordine = u"data, anno, numero, bns"_s;
        m.selettoreTwips = 100;
        m.campoTotale = u"qua"_s;
        m.formato = u"###,###,##0"_s;
        m.boxTotale = u"quansw"_s;
        m.etichettaTotale = u"Totale Quantità movimentate"_s;
        m.colNumero = u"numero"_s;
        m.colAnno = u"anno"_s;
        m.colData = u"data"_s;
        m.colTipo = u"tipo"_s;
        m.messaggio = kDocumento;
        m.editori = kVendite;
        out.append(m);
    }
    {
        Membro m;
        m.nome = u"bol06a"_s;
        m.testaIgnorata = true;
        m.testata = Testata::Selezioni;
        // Two sets of keys are carried: `numfa` and `datafa`, under the aliases `numdoc` and
        // `datadoc`, and the row's `anno`, `numero` and `data`. The editors below look documents
        // up by different ones.
        m.colonne = {{u"numfa"_s, u"numdoc"_s, u"Numdoc"_s, 650, V::Numero},
                     {u"datafa"_s, u"datadoc"_s, u"DataDoc"_s, 1000, V::Data},
                     {u"tipodoc"_s, u"tipodoc"_s, u"Tipodoc"_s, 1300, V::Testo},
                     {u"dsccliente"_s, u"distrib"_s, u"distrib"_s, 2000, V::Testo},
                     {u"codart"_s, u"codice"_s, u"Codice"_s, 1500, V::Testo},
                     {u"desart"_s, u"descrizione"_s, u"Descrizione"_s, 2000, V::Testo},
                     {u"qua"_s, u"qua"_s, u"Qua"_s, 0, V::Importo},
                     {u"przven"_s, u"costo"_s, u"Costo"_s, 0, V::Importo},
                     {u"valven"_s, u"totale"_s, u"Totale"_s, 0, V::Importo},
                     {u"ivart"_s, u"iva"_s, u"Iva"_s, 400, V::Testo},
                     {u"umart"_s, u"um"_s, u"UM"_s, 400, V::Testo},
                     {u"anno"_s, u"anno"_s, u"anno"_s, 400, V::Numero},
                     {u"numero"_s, u"numero"_s, u"Numero"_s, 0, V::Numero},
                     {u"data"_s, u"data"_s, u"Data"_s, 0, V::Data}};
        // `bns` is not among this member's columns; ORDER BY may still name it, as long as the
        // SELECT stays without DISTINCT or grouping.
        m.ordine = u"data, anno, numero, bns"_s;
        m.selettoreTwips = 100;
        m.campoTotale = u"qua"_s;
        m.soloMagazzino = true;
        m.formato = u"##,###,##0.00"_s;
        m.boxTotale = u"quanw"_s;
        m.etichettaTotale = u"Totali Quantità Movimentate"_s;
        m.colNumero = u"numero"_s;
        m.colAnno = u"anno"_s;
        // The date handed over is `datafa`, not `data`: for Ord02b verifica() passes it to
        // apriNota() together with `numdoc`. The Ord11 check leaves it aside and uses `anno` and
        // `numero`.
        m.colData = u"datadoc"_s;
        m.colTipo = u"tipodoc"_s;
        m.colNumeroFornitore = u"numdoc"_s;
        m.messaggio = kOrdine;
        m.editori = {{tipo13(u"DDTACQ"_s), E::Ord02b},
                     {tipo13(u"FATTACQIMM"_s), E::Ord11},
                     {tipo13(u"FATTACQDIFF"_s), E::Ord11}};
        m.apreRicerca = true;
        out.append(m);
    }
    {
        Membro m;
        m.nome = u"bol09"_s;
        m.caption = u"Selezione Dati Movimenti "_s;
        m.colonne = {{u"numero"_s, u"numero"_s, u"Numero"_s, 750, V::Numero},
                     {u"data"_s, u"data"_s, u"Data"_s, 1000, V::Data},
                     {u"tipodoc"_s, u"tipodoc"_s, u"Tipodoc"_s, 1000, V::Testo},
                     {u"cliente"_s, u"cliente"_s, u"Cliente"_s, 700, V::Numero},
                     {u"dsccliente"_s, u"descrizione"_s, u"Descrizione"_s, 3000, V::Testo},
                     {u"dscsede"_s, u"sede"_s, u"Sede"_s, 3500, V::Testo},
                     {u"totale"_s, u"totale"_s, u"Totale"_s, 0, V::Importo},
                     {u"anno"_s, u"anno"_s, u"anno"_s, 0, V::Numero},
                     {u"bns"_s, u"bns"_s, u"bns"_s, 0, V::Numero}};
        m.ordine = u"data, anno, numero, bns"_s;
        m.selettoreTwips = 200;
        m.campoTotale = u"totale"_s;
        m.formato = u"###,###,##0.00"_s;
        m.boxTotale = u"Imporw"_s;
        m.etichettaTotale = u"Totali Importo"_s;
        m.colNumero = u"numero"_s;
        m.colAnno = u"anno"_s;
        m.colData = u"data"_s;
        m.colTipo = u"tipodoc"_s;
        m.messaggio = kOrdine;
        m.editori = kVendite;
        out.append(m);
    }
    {
        Membro m;
        m.nome = u"bol09a"_s;
        m.testata = Testata::Societa;
        m.caption = u"Selezione  Dati Movimenti "_s;
        m.colonne = {{u"numfa"_s, u"numfa"_s, u"NumFa"_s, 750, V::Numero},
                     {u"datafa"_s, u"datafa"_s, u"DataFa"_s, 1000, V::Data},
                     {u"tipodoc"_s, u"tipodoc"_s, u"Tipodoc"_s, 1300, V::Testo},
                     {u"numbol"_s, u"numbol"_s, u"NumBol"_s, 750, V::Numero},
                     {u"datbol"_s, u"databo"_s, u"DataBo"_s, 1000, V::Data},
                     {u"cliente"_s, u"distrib"_s, u"distrib"_s, 700, V::Numero},
                     {u"dsccliente"_s, u"descrizione"_s, u"Descrizione"_s, 3200, V::Testo},
                     {u"totale"_s, u"totale"_s, u"Totale"_s, 0, V::Importo},
                     {u"anno"_s, u"anno"_s, u"anno"_s, 0, V::Numero},
                     {u"numero"_s, u"numero"_s, u"Numero"_s, 0, V::Numero},
                     {u"data"_s, u"data"_s, u"Data"_s, 0, V::Data},
                     {u"bns"_s, u"bns"_s, u"bns"_s, 0, V::Numero}};
        m.ordine = u"datafa, numfa, bns"_s;
        // These are fields of `stati01`, hence `datbol` although the list reads it as `databo`.
        // query() takes this order for `DDTACQ`, and the one above for `FATTACQIMM` or an empty
        // type.
        m.ordineBolle = u"datbol, numbol, bns"_s;
        m.selettoreTwips = 200;
        m.campoTotale = u"totale"_s;
        m.formato = u"###,###,##0.00"_s;
        m.boxTotale = u"Imporw"_s;
        m.etichettaTotale = u"Totali Importo"_s;
        // `numfa` serves twice: as the number apertura() tests for 0, and as the supplier number
        // given to Ord02b. The row's `numero` is selected but not handed over.
        m.colNumero = u"numfa"_s;
        m.colAnno = u"anno"_s;
        m.colData = u"datafa"_s;
        m.colTipo = u"tipodoc"_s;
        m.colNumeroFornitore = u"numfa"_s;
        m.messaggio = kOrdine;
        m.editori = {{tipo13(u"DDTACQ"_s), E::Ord02b}};
        m.apreRicerca = true;
        out.append(m);
    }
    return out;
}

const QList<Membro>& all()
{
    // Built at the first call and kept until the program ends, so the references membro() returns
    // stay valid and callers may hold them.
    static const QList<Membro> members = build();
    return members;
}

qint64 whole(const QVariant& v)
{
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (ok) return n;
    // Reached when the text is no plain integer. A decimal comma is read as a point and the
    // fraction is cut, not rounded: "12,7" gives 12. Text that is no number gives 0, which
    // apertura() treats as no document.
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? qint64(d) : 0;
}

} // namespace

const Membro& membro(const QString& nome)
{
    for (const Membro& m : all())
        if (m.nome.compare(nome, Qt::CaseInsensitive) == 0) return m;
    // An unknown name gives bol06 instead of failing, so a caller that must tell the two apart has
    // to check membri() first.
    return all().first();
}

QStringList membri()
{
    QStringList out;
    for (const Membro& m : all()) out << m.nome;
    return out;
}

QString campi(const QList<Colonna>& columns)
{
    QStringList fields;
    // For bol06 the list begins "anno, numero, data, tipodoc AS tipo, qua, przven AS prezzo"; a
    // field whose alias is the same is written once.
    for (const Colonna& c : columns) fields << (c.campo == c.alias ? c.campo : c.campo + u" AS "_s + c.alias);
    return fields.join(u", "_s);
}

QString query(const Membro& m, const QString& cod_tipo_doc)
{
    // The second order needs both a member that has one and a type beginning with a capital D;
    // otherwise the normal order holds. The caller binds `:p`.
    const QString order = !m.ordineBolle.isEmpty() && cod_tipo_doc.startsWith(u'D') ? m.ordineBolle : m.ordine;
    // Rows alike in the member's order keep one place by the line's own data.
    return u"SELECT %1 FROM stati01 WHERE postazione = :p ORDER BY %2, tipodoc, codart, numfa, numbol, qua, valven, totale"_s
        .arg(campi(m.colonne), order);
}

QString totale(Database& db, const Membro& m, const QString& postazione)
{
    // One pass in the database; the types that move stock are read once
    // before it, each under its padded and its trimmed code.
    QVariantMap values{{u"p"_s, postazione}};
    // Starts as the bare field and is wrapped in a CASE only for members that count stock
    // movements, so one SELECT below serves both kinds.
    QString counted = m.campoTotale;
    if (m.soloMagazzino) {
        QStringList codes;
        Query t = run(db, u"SELECT coddoc, maga FROM tipodoc"_s);
        while (t.next()) {
            if (t.text(u"maga"_s) != u"SI") continue;
            const QString code = tipo13(t.text(u"coddoc"_s));
            // A row may hold its type padded or trimmed, so each stock type binds two values. The
            // names follow the size of the list: the first type gets t0 and t1, the second t2 and
            // t3.
            for (const QString& form : {code, rightTrimmed(code)}) {
                const QString name = u"t%1"_s.arg(codes.size());
                values.insert(name, form);
                codes << u":"_s + name;
            }
        }
        // With one stock type this gives "CASE WHEN tipodoc IN (:t0, :t1) THEN qua ELSE 0 END".
        // With none, IN would have an empty list, which standard SQL does not accept, so the
        // constant 0 is summed instead.
        counted = codes.isEmpty() ? u"0"_s
                                  : u"CASE WHEN tipodoc IN (%1) THEN %2 ELSE 0 END"_s.arg(codes.join(u", "_s),
                                                                                        m.campoTotale);
    }
    Query q = run(db,
                  u"SELECT COUNT(*) AS righe, SUM(%1) AS somma FROM stati01 WHERE postazione = :p"_s.arg(counted),
                  values);
    // The count tells an empty list from a sum of zero: no rows gives the bare "0", while rows
    // that add up to zero still go through the pattern.
    if (!q.next() || q.integer(u"righe"_s) == 0) return u"0"_s;
    return q.currency(u"somma"_s).format(m.formato);
}

QString caption(const Membro& m, qint16 cod_utente, const QString& des_utente, qint16 anno_contabile)
{
    if (!m.caption.isEmpty()) return m.caption;
    return kCaptionSelezione + u"  "_s + QString::number(cod_utente) + u"  "_s + fixedText(des_utente, 30) + u"  "_s +
           QString::number(anno_contabile);
}

QDate limite(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    // What is not a date is read as a serial day. Text that is no number converts to 0 and so
    // means no bound, like a real 0.
    const qint64 serial = v.toLongLong();
    return serial == 0 ? QDate() : fromSerialDay(serial);
}

QString dataDal(QDate d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QString dataAl(QDate d)
{
    // The far date is display text only; the QDate of an open range stays invalid.
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : kFineRange;
}

QDate dataDi(const QVariant& v)
{
    return v.isNull() ? QDate() : dateFromVariant(v);
}

Apertura apertura(const Membro& m, const QVariantMap& riga)
{
    Apertura a;
    a.numero = qint32(whole(riga.value(m.colNumero)));
    a.anno = qint16(whole(riga.value(m.colAnno)));
    a.data = dataDi(riga.value(m.colData));
    a.cod_tipo_doc = tipo13(riga.value(m.colTipo).toString());
    if (!m.colNumeroFornitore.isEmpty()) {
        const QVariant n = riga.value(m.colNumeroFornitore);
        // A null number becomes 10 characters of padding, while a stored 0 becomes "0" padded to
        // 10, so the two stay distinct. 123 is handed over as "123" and 7 characters of padding.
        a.num_bolla_forn_sel = fixedText(n.isNull() ? QString() : QString::number(whole(n)), 10);
    }
    // A key missing from the row also reads as 0 and ends here. The fields filled so far are
    // returned with the refusal, and the editor is still Nessuno.
    if (a.numero == 0 || a.anno == 0) {
        a.refusal = refusedOpening(m.messaggio);
        return a;
    }
    // Both codes are 13 wide, so plain equality is enough. If no entry matches, the editor stays
    // Nessuno without a refusal, and verifica() then returns at once.
    for (const auto& [code, editor] : m.editori)
        if (code == a.cod_tipo_doc) a.editore = editor;
    return a;
}

QString documentoAssente(const QString& tipo, qint32 numero, const QString& quando)
{
    return u"ATTENZIONE !!!! Il documento %1 nr. %2 %3 non è più in archivio ..."_s.arg(tipo.trimmed())
        .arg(numero)
        .arg(quando);
}

// Call it after apertura(), on the same Apertura. The editor decides which key finds the document,
// and a refusal already set by apertura() survives because its editor is Nessuno.
void verifica(Database& db, qint16 cod_utente, Apertura& a)
{
    const QString anno = u"anno "_s + QString::number(a.anno);
    switch (a.editore) {
    case Editore::Nessuno:
        return;
    case Editore::Bol04:
    case Editore::Fat02: {
        // The series is part of the key for both sales documents, so it must be read before the
        // lookup. A type that is not found leaves the series empty and the lookup goes on with
        // that.
        if (const auto t = Tables::leggiTipoDoc(db, a.cod_tipo_doc)) a.serie = fixedText(t->numeratore, 2);
        const Documents::RifDocumento rif{cod_utente, a.anno, a.numero, a.serie};
        const bool there = a.editore == Editore::Bol04 ? Documents::Ddt::leggiTestata(db, rif).has_value()
                                                       : Documents::Fatture::leggiTestata(db, rif).has_value();
        if (!there) a.refusal = refusedOpening(documentoAssente(a.cod_tipo_doc, a.numero, anno));
        break;
    }
    case Editore::Ord02b: {
        // This document is sought by the supplier's number and the date, not by year and number,
        // so the message names the date. The refusal from apriNota() is replaced by this list's
        // own wording.
        const Purchasing::Ordini::AperturaNota n = Purchasing::Ordini::apriNota(db, cod_utente, a.num_bolla_forn_sel, a.data);
        if (n.refusal)
            a.refusal = refusedOpening(documentoAssente(a.cod_tipo_doc, qint32(whole(a.num_bolla_forn_sel)),
                                                        u"del "_s + dataDal(a.data)));
        break;
    }
    case Editore::Ord11:
        if (!Purchasing::Carichi::leggiTestata(db, cod_utente, a.anno, a.numero))
            a.refusal = refusedOpening(documentoAssente(a.cod_tipo_doc, a.numero, anno));
        break;
    }
    // Keeps refusal and editor in step: once there is a refusal, the editor is Nessuno, so a
    // caller that looks only at the editor opens nothing either.
    if (a.refusal) a.editore = Editore::Nessuno;
}

} // namespace Reports::Movimenti
