/*
 * Assigns a picture file to a title as its cover. prepare takes the title's code and the opener's
 * hand-back, then carica shows the present cover and moves the lists to its folder. The two radio
 * buttons switch between the local lists and a network folder browser. conferma reads the path
 * from lineaw, checks title and picture, stores the path and, after closing, delivers it to the
 * opener.
 */
#include "shell/arc03.h"

#include "db/database.h"
#include "shell/covers.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shown both when the title is not found at the start of conferma and when storing the cover finds
// no title to update.
const QString kNoTitle =
    QStringLiteral("Attenzione !!! Occorre prima creare l'articolo e dopo assegnare una immagine...");

// The switch has no default, so a compiler can warn when a new problem is added without its text;
// the return after it covers values outside the list.
QString problemText(Shell::CoverProblem p, const QString& path)
{
    switch (p) {
    case Shell::CoverProblem::None: return QString();
    case Shell::CoverProblem::Empty: return QStringLiteral("Attenzione !!! Selezionare l'immagine.");
    case Shell::CoverProblem::Missing:
        return QStringLiteral("Attenzione !!! Il file %1 non esiste.").arg(QDir::toNativeSeparators(path));
    case Shell::CoverProblem::NotPicture:
        return QStringLiteral("Attenzione !!! Il file %1 non è un'immagine.").arg(QDir::toNativeSeparators(path));
    case Shell::CoverProblem::TooLong:
        return QStringLiteral("Attenzione !!! Il percorso dell'immagine supera i %1 caratteri.")
            .arg(Shell::kCoverPathLength);
    }
    return QString();
}

} // namespace

Arc03::Arc03(Session& session, WindowRegistry& registry)
    : ArchiveWindow(session, registry, QStringLiteral("arc03"), {QStringLiteral("*")})
{
    setWindowTitle(QStringLiteral("Selezione Immagine"));
    auto* tipo = new QGroupBox(QStringLiteral("Tipo Configurazione"), this);
    // Both buttons have the same parent, which makes them exclude each other.
    rete = new QRadioButton(QStringLiteral("Rete"), tipo);
    rete->setObjectName(QStringLiteral("rete"));
    loca = new QRadioButton(QStringLiteral("Locale"), tipo);
    loca->setObjectName(QStringLiteral("loca"));
    auto* tipoLayout = new QHBoxLayout(tipo);
    tipoLayout->addWidget(rete);
    tipoLayout->addWidget(loca);

    locaper = new QGroupBox(QStringLiteral("Locale"), this);
    locaper->setObjectName(QStringLiteral("locaper"));
    auto* locaLayout = new QVBoxLayout(locaper);
    locaLayout->addWidget(new QLabel(QStringLiteral("Selezionare il percorso "), locaper));
    // The drive and folder lists sit inside locaper, so hiding that box hides them both while the
    // file list stays in view.
    locaLayout->addWidget(liste->Drive1);
    locaLayout->addWidget(liste->Dir1);

    retew = new QLineEdit(this);
    retew->setObjectName(QStringLiteral("retew"));
    retew->setReadOnly(true);
    lineaw = riquadroFile("lineaw");

    auto* grid = new QGridLayout;
    grid->addWidget(tipo, 0, 0);
    grid->addWidget(retew, 1, 0);
    grid->addWidget(locaper, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selezionare l'immaggine"), this), 0, 1);
    grid->addWidget(liste->File1, 1, 1, 2, 1);
    componi(grid, QStringLiteral("Immaggine selezionata"), lineaw);

    // clicked is not emitted by setChecked, so the setChecked calls in the two handlers do not
    // start them again.
    connect(rete, &QRadioButton::clicked, this, &Arc03::sceltaRete);
    connect(loca, &QRadioButton::clicked, this, &Arc03::sceltaLocale);
    connect(Command1, &QPushButton::clicked, this, &Arc03::conferma);

    loca->setChecked(true);
    // The covers' folder of the company, when it is one.
    const QString covers = session.settings.percorso_copertine.trimmed();
    // An empty or vanished covers folder fails isDir, and the lists then start from the program's
    // base folder.
    liste->vaiA(QFileInfo(covers).isDir() ? covers : session.paths.base());
}

// Must run before conferma: it sets the code that the cover is stored under and the hand-back that
// is called at the end.
void Arc03::prepare(const OpenRequest& request)
{
    codArticolo_ = request.values.value(QStringLiteral("cod_articolo")).toString();
    handBack_ = request.handBack;
    carica();
}

// Clears the field first, so a title without a cover, a missing connection or a failed read does
// not leave the previous title's picture there.
void Arc03::carica()
{
    lineaw->clear();
    Database* db = session().dati();
    if (!db) return;
    try {
        const std::optional<QString> cover = Shell::titleCover(*db, codArticolo_);
        if (cover && !cover->isEmpty()) {
            lineaw->setText(*cover);
            const QFileInfo fi(*cover);
            // The stored path is shown even when its folder is gone; the lists then stay where
            // they are.
            if (fi.absoluteDir().exists()) liste->vaiA(fi.absolutePath());
        }
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("Attenzione !!! Archivio dei titoli non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
}

void Arc03::sceltaLocale()
{
    loca->setChecked(true);
    locaper->setVisible(true);
}

// The file list stays visible and serves the network folder as well.
void Arc03::sceltaRete()
{
    rete->setChecked(true);
    locaper->setVisible(false);
    // Cancelled: the folder shown stays.
    const QString folder = sfogliaCartella();
    if (!folder.isEmpty()) retew->setText(QDir::toNativeSeparators(folder));
}

void Arc03::conferma()
{
    Database* db = session().dati();
    if (!db) {
        mostra_msg(QStringLiteral("ATTENZIONE !!!. Società non selezionata"), Msg::Information);
        return;
    }
    // The field can be typed in, so its text at this moment counts, not the last click in the
    // list.
    const QString path = QDir::fromNativeSeparators(lineaw->text().trimmed());
    try {
        // Tests for the title, not the cover: an empty cover is still a value and passes.
        if (!Shell::titleCover(*db, codArticolo_)) {
            mostra_msg(kNoTitle, Msg::Information);
            return;
        }
        const Shell::CoverProblem problem = Shell::checkCoverPicture(path);
        if (problem != Shell::CoverProblem::None) {
            mostra_msg(problemText(problem, path), Msg::Information);
            return;
        }
        // The title can vanish between the check above and this update, so the result is tested
        // again.
        if (!Shell::setTitleCover(*db, codArticolo_, path)) {
            mostra_msg(kNoTitle, Msg::Information);
            return;
        }
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("Attenzione !!! Immagine non registrata.\n%1").arg(told(e)), Msg::Critical);
        return;
    }
    // The hand-back is copied before close and delivered once close has returned.
    const HandBack back = handBack_;
    close();
    back.deliver(Choice({{QStringLiteral("codart"), codArticolo_}, {QStringLiteral("copertina"), path}}));
}
