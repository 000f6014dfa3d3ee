#include "ui/formwindow.h"

#include "core/messages.h"
#include "core/refusal.h"
#include "db/database.h"
#include "print/pagedevice.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

FormWindow::FormWindow(Session& session, WindowRegistry& registry, const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), registry_(registry)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

int FormWindow::mostra_msg(const QString& prompt, int style, const QString& title)
{
    return ::mostra_msg(registry_.messages(), prompt, style, title);
}

void FormWindow::notYetAvailable()
{
    mostra_msg(QStringLiteral("ATTENZIONE !!!! Funzione non ancora disponibile ..."), Msg::Information);
}

void FormWindow::showRefusal(const Refusal& refusal)
{
    mostra_msg(refusal.message, refusal.style);
    if (refusal.column.isEmpty()) return;
    auto* box = findChild<QWidget*>(refusal.column);
    if (!box || !box->isEnabled()) return;
    Form::bringForward(box);   // a box on a tab page behind: its page comes to the front
    if (box->isVisibleTo(this)) box->setFocus();
}

bool FormWindow::attempt(const std::function<void()>& work, int style)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        showDbError(e, style);
        return false;
    }
}

void FormWindow::showDbError(const DbError& error, int style)
{
    mostra_msg(error.fullText(), style, QStringLiteral("Error!"));
}

void FormWindow::showPrintReport(const PrintReport& report, const QString& saved)
{
    QStringList notes = report.warnings;
    if (!report.ok)
        notes.append(report.error);
    // With no printer installed the job becomes a PDF file: say where.
    else if (!report.pdfFile.isEmpty())
        notes.append(saved + report.pdfFile);
    if (!notes.isEmpty()) mostra_msg(notes.join(u'\n'), report.ok ? Msg::Information : Msg::Critical);
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect frame = frameGeometry();
        move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    }
}

void FormWindow::setCancelButton(QAbstractButton* button)
{
    cancel_ = button;
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A disabled cancel button: no way out for now.
        if (cancel_) {
            if (cancel_->isEnabled()) cancel_->click();
            return;
        }
        if (escapeCloses_) {
            close();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::setBackground(const QColor& colour, const QList<QWidget*>& also)
{
    for (QWidget* w : QList<QWidget*>{this} + also) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Button, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}
