#pragma once
// The open vouchers ("Abbuoni") without widgets: the queries of the
// open-voucher list ven01b, its totals, spending a voucher as a negative line
// of the open counter sale, and deleting one.
//
// A voucher is the `abbuoni` row of its company, year and number whose line
// `bns` is 1; "A" open, "B" spent. A voucher is spent once: the state is
// checked and changed by one conditional write, inside the transaction that
// writes the sale line (and the sale's header when it has none), so two
// workstations spending the same voucher spend it once. A spent voucher is
// never deleted: the sale line that spent it could no longer reopen it.

#include "core/currency.h"
#include "sales/sale.h"
#include "sales/saleslists.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace Sales {

// ---- The list ------------------------------------------------------------------

// The sort buttons of the list: the load order, or a heading clicked.
enum class VoucherOrder { Data, Descrizione, Cliente, Sede };

// The company's open vouchers (every company's when `codute` is 0), newest
// first, or by the heading clicked in the direction given.
ListQuery openVouchersQuery(qint16 codute, VoucherOrder order = VoucherOrder::Data, bool descending = true);
// The open vouchers of every company whose customer name contains the text
// (outer blanks aside), by name and then newest first; an empty text lists
// every open voucher with a name.
ListQuery voucherSearchQuery(const QString& typed);

// One listed voucher as the totals read it (stored values; null counts 0).
struct VoucherAmounts {
    QVariant prezzo, przsco, quantita;
};

struct VoucherTotals {
    Currency sconto;   // "Totale Sconto": gross less net
    Currency netto;    // "Totale Importo"
    Currency lordo;    // "Contanti"
};
VoucherTotals voucherTotals(const QList<VoucherAmounts>& rows);

// ---- One voucher ---------------------------------------------------------------

struct VoucherKey {
    qint16 codute = 0;
    qint16 bannoc = 0;
    qint32 bnumer = 0;
    qint32 bns = 1;
};

// Spending a voucher into the sale open in ven07.
struct SpendRequest {
    VoucherKey buono;          // the company is the working company
    qint16 anno_contabile = 0;
    qint16 anno_sel = 0;       // the year of the open sale
    SaleTables tabelle = SaleTables::per(1);
    qint32 numero = 0;         // the open sale (0: it has no header yet)
    DatiTestata testata;       // what a new header is written with (the sale's customer)
    QDateTime ora;             // now: the line's date and time, the year checks
};

struct SpendResult {
    enum class Esito {
        Speso,
        NonTrovato,            // no such voucher of the company: nothing said
        GiaSpeso,              // no longer open
        AnnoDiverso,           // today is not in the working year
        AnnoVenditaDiverso,    // today is not in the open sale's year: no header written
        ChiaveZero,            // no year or sale number
        Registrata,            // the sale's receipt was printed
        Fatturata,             // the sale was invoiced
        InDubbio,              // the sale's receipt may have printed (venditaInDubbio)
    };
    Esito esito = Esito::NonTrovato;
    SaleKey vendita;           // the sale the voucher went into (numbered here when new)
    qint32 bns = 0;            // its line
    bool prezzoZero = false;   // the line's total is 0
    QString rif_buono;         // the voucher's customer name (`autorev`)
};

// Marks the voucher "B", writes the header of a sale that has none, and adds
// the line taking the voucher's value off the sale, in one transaction. A
// sale that may not change (saleline.h, mayChange) takes no voucher: nothing
// is written and the voucher stays open.
SpendResult spendVoucher(Database& db, const SpendRequest& request);

enum class DeleteResult { Eliminato, NonTrovato, Speso };
// Deletes an open voucher; a spent one stays.
DeleteResult deleteVoucher(Database& db, const VoucherKey& key);

} // namespace Sales
