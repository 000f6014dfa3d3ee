/*
 * Turns a company's row into a settings value, field by field, through small helpers that read the
 * query's current row by column name. Where a newer column is NULL, the value comes from the
 * column older rows used, so those rows load without being rewritten. The two passwords pass
 * through the secret box, and a missing key costs only those fields: the load goes on and the
 * caller can receive the message.
 */
#include "session/settings.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "session/secrets.h"

std::optional<CompanySettings> loadCompanySettings(Database& db, qint16 cod_utente, const SecretBox& secrets,
                                                   QString* keyMissing)
{
    Query q = run(db, QStringLiteral("SELECT * FROM utenti WHERE codutente = :c"), {{QStringLiteral("c"), cod_utente}});
    // Having no row is the only case that gives nullopt; a missing key does not.
    if (!q.next()) return std::nullopt;
    CompanySettings s;
    auto i16 = [&](const char* c) { return qint16(q.integer(QString::fromUtf8(c))); };
    auto dbl = [&](const char* c) { return q.number(QString::fromUtf8(c)); };
    auto txt = [&](const char* c) { return q.text(QString::fromUtf8(c)); };
    auto null = [&](const char* c) { return q.isNull(QString::fromUtf8(c)); };
    // Only a missing key is caught here; other exceptions end the load. A value encrypted with
    // another key also reads as empty, but leaves keyMissing untouched, since decrypt returns ""
    // for it instead of throwing.
    auto secret = [&](const char* c) {
        try {
            return secrets.decrypt(txt(c));
        } catch (const SecretKeyMissing& e) {
            if (keyMissing) *keyMissing = e.message();
            return QString();
        }
    };

    const QString codlis = txt("codlis");
    // NULL, not emptiness, marks an older row: a listino that is present but blank is kept. With
    // listino NULL, a codlis of "02X" gives "02".
    s.cod_listino = null("listino") ? codlis.left(2) : txt("listino");
    s.porta_stampante_fiscale = qint32(leadingNumber(codlis));
    s.gruppo_clienti = i16("grcli");
    s.conto_clienti = i16("cocli");
    s.gruppo_fornitori = i16("grfor");
    s.conto_fornitori = i16("cofor");
    s.gruppo_banca = i16("grban");
    s.conto_banca = i16("coban");
    s.sottoconto_banca = dbl("soban");
    s.gruppo_cassa = i16("grcas");
    s.conto_cassa = i16("cocas");
    s.sottoconto_cassa = dbl("socas");
    s.causale_incasso = i16("cauinc");
    s.causale_pagamento = i16("caupag");
    s.gruppo_arrot = i16("grarr");
    s.conto_arrot = i16("coarr");
    s.sottoconto_arrot = dbl("soarr");
    s.iva_bolli = txt("ivabol");
    s.iva_trasporto = txt("ivatra");
    s.gruppo_bolli = i16("grbol");
    s.conto_bolli = i16("cobol");
    s.sottoconto_bolli = dbl("sobol");
    s.gruppo_ricavi = i16("grric");
    s.conto_ricavi = i16("coric");
    s.sottoconto_ricavi = dbl("soric");
    s.gruppo_trasporti = i16("grtra");
    s.conto_trasporti = i16("cotra");
    s.sottoconto_trasporti = dbl("sotra");
    s.indirizzo_ip_cassa = txt("indirizzoip").trimmed();
    s.gruppo_casa = i16("grcasa");
    s.conto_casa = i16("cocasa");
    s.sottoconto_casa = dbl("socasa");
    s.tipo_stampa_fatt = txt("psf");
    s.tipo_stampa_pren = txt("psp");
    s.nr_editore_fisso = txt("nrfix").trimmed();
    s.scadenza_buoni = q.date(QStringLiteral("datascadenzaabb"));
    s.num_stampante1 = i16("nsp1");
    s.num_stampante2 = i16("nsp2");
    s.server_posta = txt("server").trimmed();
    s.mittente_posta = txt("postad").trimmed();
    s.utente_posta = txt("postam").trimmed();
    s.indirizzo_ordini = txt("postaord").trimmed();
    s.password_posta = secret("passm");
    s.prefisso_file = txt("prefifa");
    s.tipo_statistica = txt("statix");
    s.flag_attivita = qint32(leadingNumber(txt("attività")));
    s.nome_stampante1 = txt("stampaf").trimmed();
    s.pec_mittente = txt("miapec").trimmed();
    s.pec_server = txt("miaserver").trimmed();
    s.pec_password = secret("miapas");
    s.pec_porta = qint32(q.integer(QStringLiteral("miaporta")));
    s.pec_ssl = qint16(leadingNumber(txt("miassl")));
    s.pec_sdi = txt("pecsdi").trimmed();
    // The older column is used only on NULL here too; an empty cartellafe stays empty.
    s.cartella_fatture_xml = (null("cartellafe") ? txt("cc") : txt("cartellafe")).trimmed();
    // The company itself transmits unless another party is named.
    s.piva_trasmittente = txt("piva_trasmittente").trimmed();
    // Padding on the left to eleven characters restores a lost leading zero: "1234567890" becomes
    // "01234567890". A longer number is not cut.
    if (s.piva_trasmittente.isEmpty()) s.piva_trasmittente = txt("piva").trimmed().rightJustified(11, u'0');
    s.conto_postale = txt("conto_postale").trimmed();
    s.indirizzo_sito = txt("indirizzo_sito").trimmed();
    s.tariffa_postale = txt("tariffa_postale");
    s.messaggio1 = txt("messa1");
    s.messaggio2 = txt("messa2");
    // In either column only the value 1 turns rounding on. An arrotprz of 0 decides the matter
    // even when soric is 1; with both NULL the default 0 stands.
    if (!null("arrotprz"))
        s.flag_arrot_prezzi = i16("arrotprz") == 1 ? 1 : 0;
    else if (!null("soric"))
        s.flag_arrot_prezzi = dbl("soric") == 1 ? 1 : 0;
    s.percorso_copertine = txt("percop").trimmed();
    s.prefisso_rete_copertine = txt("prefisso_rete_copertine").trimmed();
    s.db_trasferimento = txt("db_trasferimento").trimmed();
    s.db_editoria = txt("db_editoria").trimmed();
    s.db_clienti = txt("db_clienti").trimmed();
    return s;
}
