/*
 * Shows and edits the first row of `parametri_arianna` in a form. The constructor builds the boxes
 * with their defaults, and carica() then overwrites those for which the row holds a value. salva()
 * reads the boxes back, checks the two codes and passes everything to
 * Exchange::salvaParametriArianna. Two flags carry the password's state from loading to saving:
 * whether the row has one, and whether the user has edited its box. Loading, saving and staying
 * open all need the session to have a database.
 */
#include "exchange/ari04.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "db/query.h"
#include "exchange/arianna.h"
#include "session/secrets.h"
#include "session/session.h"
#include "shell/shellwidgets.h"
#include "ui/formkit.h"
#include "ui/recordform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// Every box of the row holds at most 20 characters, so nothing typed is cut
// without being seen.
constexpr int kBoxMax = 20;
// Used as the placeholder of the password box, not as its text, so salva() cannot pick it up as a
// password.
const QString kStoredSecret = u"(memorizzata)"_s;
// Thirteen characters, but the last three are letters: codiceValido() refuses it, so a code box
// left at this default stops the save.
const QString kCodiceIniziale = u"1234567890abc"_s;

} // namespace

Ari04::Ari04(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"ARI_04"_s), form_(new RecordForm(this))
{
    setWindowTitle(u"Parametri richiesti per interagire con il circuito Arianna"_s);
    auto* Frame1 = Form::frame(this, u"Partizioni ISBN"_s);
    Frame1->setObjectName(u"Frame1"_s);
    auto* parts = new QGridLayout(Frame1);
    for (int i = 0; i < 10; ++i) {
        QLineEdit* part = Form::lineBox(Frame1, u"Text1_%1"_s.arg(i), kBoxMax);
        QLineEdit* length = Form::lineBox(Frame1, u"Text2_%1"_s.arg(i), kBoxMax);
        // With a length of 0 salva() leaves the partition out, so a text typed beside it is
        // written only once a length is given too.
        length->setText(u"0"_s);
        length->setMaximumWidth(60);
        Text1.append(part);
        Text2.append(length);
        // Two blocks of five rows, three grid columns each: i = 7 gives row 2 and col 3, so
        // partition 8 has its label in column 3, its text in 4 and its length in 5.
        const int row = i % 5, col = (i / 5) * 3;
        parts->addWidget(new QLabel(QString::number(i + 1), Frame1), row, col);
        parts->addWidget(part, row, col + 1);
        parts->addWidget(length, row, col + 2);
    }
    Text3 = Form::lineBox(this, u"Text3"_s, kBoxMax);
    Text4 = Form::lineBox(this, u"Text4"_s, kBoxMax);
    Text5 = Form::lineBox(this, u"Text5"_s, kBoxMax);
    Text6 = Form::lineBox(this, u"Text6"_s, kBoxMax);
    Text7 = Form::lineBox(this, u"Text7"_s, kBoxMax);
    passwordBox(Text7);
    Text8 = Form::lineBox(this, u"Text8"_s, kBoxMax);
    Text9 = Form::lineBox(this, u"Text9"_s, kBoxMax);
    // The defaults go in before carica() runs, which replaces them only where the row has a value
    // that is not null.
    Text3->setText(kCodiceIniziale);
    Text4->setText(kCodiceIniziale);
    Text8->setText(u"ARIANNA/Outbox"_s);
    Text9->setText(u"C:\\KV_OK"_s);
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Salva"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command3 = Form::button(this, u"Command3"_s, QString(), u"Esci"_s);
    Command3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Codice Produttore"_s, Text3);
    Form::place(g, 1, 2, u"Codice Destinatario"_s, Text4);
    Form::place(g, 2, 0, u"Sito FTP"_s, Text5);
    Form::place(g, 2, 2, u"Utenza FTP"_s, Text6);
    Form::place(g, 3, 0, u"Password"_s, Text7);
    Form::place(g, 3, 2, u"Cartella"_s, Text8);
    Form::place(g, 4, 0, u"Cartella Locale"_s, Text9);
    g->addLayout(Form::buttonRow({Command1, Command3}), 5, 0, 1, 4);

    QList<QWidget*> chain(Text1.cbegin(), Text1.cend());
    chain << Text3 << Text4 << Text5 << Text6 << Text7 << Text8 << Command1;
    form_->setEntryChain(chain);
    // Qt emits textEdited for the user's edits and not for setText(). The flag is not taken back
    // when the box is emptied again.
    connect(Text7, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });
    connect(Command1, &QPushButton::clicked, this, &Ari04::salva);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
    // Comes last because it writes into boxes created above.
    carica();
}

void Ari04::carica()
{
    if (!session().dati()) return;
    attempt([&] {
        Database& db = *session().dati();
        const QList<std::optional<QString>> partizioni = Exchange::leggiPartizioniArianna(db);
        // The list is empty when the table has no row, and then the boxes keep their defaults.
        for (int i = 0; i < partizioni.size() && i < 10; ++i) {
            if (!partizioni[i]) continue;
            Text1[i]->setText(*partizioni[i]);
            // The length is counted from the stored text, not read from its own column: "88 "
            // shows 2.
            Text2[i]->setText(QString::number(partizioni[i]->trimmed().size()));
        }
        // Only whether a password is stored is read here, never the password.
        Query q = run(db, u"SELECT codice_produttore, ean_arianna, sito_ftp, utenza_ftp, password, cartella, "
                          "cartella_l FROM parametri_arianna LIMIT 1"_s);
        if (!q.next()) return;
        const std::pair<QLineEdit*, const char*> boxes[] = {{Text3, "codice_produttore"}, {Text4, "ean_arianna"},
                                                            {Text5, "sito_ftp"},          {Text6, "utenza_ftp"},
                                                            {Text8, "cartella"},          {Text9, "cartella_l"}};
        // A null column leaves the default in its box; an empty text that is not null replaces it.
        for (const auto& [box, column] : boxes) {
            const QVariant v = q.value(QString::fromLatin1(column));
            if (!v.isNull()) box->setText(v.toString());
        }
        // Looks at the column as it is stored, without decrypting it, so opening the window needs
        // no key.
        storedPassword_ = !q.text(u"password"_s).isEmpty();
        if (storedPassword_) Text7->setPlaceholderText(kStoredSecret);
    });
}

void Ari04::salva()
{
    if (!session().dati()) return;
    Exchange::SalvataggioArianna extra;
    for (int i = 0; i < 10; ++i) {
        // A length box that holds no number counts 0.
        const qint64 lunghezza = leadingWhole(Text2[i]->text(), 16);
        // A partition left out here keeps what the row already holds, so setting its length to 0
        // does not erase it. Partitions are numbered from 1, the boxes from 0.
        if (lunghezza > 0)
            extra.partizioni.append(Exchange::PartizioneIsbn{i + 1, Text1[i]->text().trimmed(), qint16(lunghezza)});
    }
    // The trimmed text goes back into the box, so the code shown, the code checked and the code
    // saved are the same.
    Text3->setText(Text3->text().trimmed());
    if (!Exchange::Arianna::codiceValido(Text3->text())) {
        mostra_msg(Exchange::Arianna::kCodiceProduttoreInvalido);
        return;
    }
    Text4->setText(Text4->text().trimmed());
    if (!Exchange::Arianna::codiceValido(Text4->text())) {
        mostra_msg(Exchange::Arianna::kCodiceAriannaInvalido);
        return;
    }
    Exchange::ParametriArianna p;
    p.codice_produttore = Text3->text();
    p.ean_arianna = Text4->text();
    p.sito_ftp = Text5->text();
    p.utenza_ftp = Text6->text();
    p.password = Text7->text();
    p.cartella = Text8->text();
    p.cartella_l = Text9->text();
    // True only when a password is stored and its box was not edited. Typing something and
    // clearing it again therefore replaces the stored password with an empty one.
    extra.passwordInvariata = storedPassword_ && !passwordTyped_;
    bool saved = false;
    // SecretKeyMissing is caught outside attempt() to get a critical message of its own. When it
    // is thrown the assignment never happens, so `saved` stays false.
    try {
        saved = attempt([&] {
            const SecretBox secrets = SecretBox::forStoring(session().paths, {{session().dati(), &session().schema}});
            Exchange::salvaParametriArianna(*session().dati(), secrets, p, extra);
        });
    } catch (const SecretKeyMissing& e) {
        mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Critical);
    }
    // After a failure the window stays open with everything that was typed.
    if (!saved) return;
    mostra_msg(Exchange::Arianna::kParametriAggiornati);
    close();
}

void Ari04::prepare(const OpenRequest&)
{
    if (session().dati()) return;
    // Without a company there is nothing to read or update: the window does not stay.
    setEnabled(false);
    mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
    // Queued, so the window closes from the event loop once prepare() has returned, not in the
    // middle of it.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
