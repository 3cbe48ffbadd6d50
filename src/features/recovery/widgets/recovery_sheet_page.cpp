#include "features/recovery/widgets/recovery_sheet_page.h"

#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace recovery_sheet_page {

Frame frame(QWidget *screen, const QString &title, const QString &stateName)
{
    Frame made;
    made.root = new QVBoxLayout(screen);
    made.root->setContentsMargins(0, 0, 0, 0);
    made.root->setSpacing(0);
    made.root->addWidget(recovery_form_widgets::recoveryAppBar(title, {}, screen));
    auto *pageHolder = new QWidget;
    made.pageColumn = new QVBoxLayout(pageHolder);
    made.pageColumn->setContentsMargins(0, 0, 0, 0);
    made.pageColumn->setSpacing(0);
    made.view = new LoadedStateView(pageHolder, screen);
    made.view->setObjectName(stateName);
    made.root->addWidget(made.view, 1);
    return made;
}

int LoadState::begin(LoadedStateView *view)
{
    const int ticket = view->begin();
    loading = true;
    error.reset();
    return ticket;
}

void LoadState::fail(LoadedStateView *view, int ticket, const QString &message)
{
    error = message;
    loading = false;
    view->fail(ticket, message);
}

void LoadState::succeed(LoadedStateView *view, int ticket)
{
    view->succeed(ticket, 1);
    loading = false;
}

bool stillCurrent(const LiveState *live, const LoadedStateView *view, int ticket)
{
    return live->isLive() && view->isCurrent(ticket);
}

int scrolled(const RecoverySheetLayout *layout)
{
    if (layout && layout->contentArea())
        return layout->contentArea()->verticalScrollBar()->value();
    return 0;
}

void keepScroll(const RecoverySheetLayout *layout, int value)
{
    if (!layout)
        return;
    QScrollBar *bar = layout->contentArea()->verticalScrollBar();
    QTimer::singleShot(0, bar, [bar, value] { bar->setValue(value); });
}

void replace(QVBoxLayout *column, QPointer<QWidget> &page, const std::function<QWidget *()> &build)
{
    const QPointer<QWidget> old = page;
    retirePage(old);
    page = nullptr;
    QWidget *next = build();
    page = next;
    if (!next)
        return;
    column->addWidget(next, 1);
    if (old)
        old->raise(); // lookups by type meet the new page first
    next->show();
}

send::SendGuard *saveGuard(QWidget *screen, const QString &what)
{
    auto *guard = new send::SendGuard(screen, {what, QStringLiteral("saved")});
    guard->setShowsErrors(false);
    return guard;
}

void syncLeave(LeaveGuard *leave, bool dirty)
{
    if (dirty)
        leave->markDirty();
    else
        leave->markClean();
}

QCoro::Task<bool> confirmDrop(LeaveGuard *leave, bool dirty)
{
    syncLeave(leave, dirty);
    co_return co_await leave->confirm();
}

void close(QWidget *screen, LeaveGuard *leave, const QVariant &result)
{
    leave->markClean();
    if (Navigator *nav = Navigator::of(screen))
        nav->closeRoute(screen, result);
}

void tint(QLabel *label, QRgb rgb)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, recovery_look::color(rgb));
    label->setPalette(p);
}

void addSectionChecks(QList<QWidget *> &items, const QStringList &labels, int ready,
                      QPointer<QLabel> &count, QList<QPointer<RecoveryPanelCheck>> &checks,
                      const std::function<void(int)> &onTap)
{
    const QString of = QStringLiteral("of %1 ready").arg(ready);
    QWidget *heading = recovery_sheet_widgets::recoveryPanelHeading(QStringLiteral("Sections"),
                                                                    QStringLiteral("0 ") + of);
    for (QLabel *l : heading->findChildren<QLabel *>()) {
        if (l->text().endsWith(of))
            count = l;
    }
    items.append(heading);
    for (int i = 0; i < labels.size(); ++i) {
        auto *check = new RecoveryPanelCheck(labels[i], QString(), RecoveryCheck::missing,
                                             [onTap, i] { onTap(i); });
        checks.append(check);
        items.append(check);
    }
}

RecoverySidePanel *sidePanel(const QList<QWidget *> &items, QWidget *submit, bool saving,
                             QObject *context, std::function<void()> onCancel)
{
    auto *footer = new QWidget;
    auto *f = new QVBoxLayout(footer);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(submit);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("panelCancel"));
    cancel->setEnabled(!saving);
    QObject::connect(cancel, &QPushButton::clicked, context, std::move(onCancel));
    f->addWidget(cancel);
    return new RecoverySidePanel(items, footer);
}

QHBoxLayout *codeRow(QDialog *dialog, QWidget *label, const QString &code, const QString &codeName,
                     const QString &copyName)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    QLabel *value = recovery_sheet_dialogs::plainLabel(code, dialog, codeName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    row->addWidget(value, 1);
    // The one copy button: it copies and confirms with the code's name.
    auto *named = qobject_cast<QLabel *>(label);
    auto *copy = new CopyCodeButton(code, named ? named->text() : QString(), 16, {}, dialog);
    copy->setObjectName(copyName);
    row->addWidget(copy);
    return row;
}

QCoro::Task<bool> savedOrShown(QWidget *parent, send::Outcome outcome)
{
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        QCoro::Task<> showing = showCouldNotSave(parent, outcome.message);
        co_await std::move(showing);
        co_return false;
    }
    co_return outcome.ok();
}

QCoro::Task<std::optional<QJsonObject>> settled(QWidget *screen, LiveState *live,
                                                QCoro::Task<send::Outcome> sending)
{
    QPointer<QWidget> self(screen);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !live->isLive())
        co_return std::nullopt;
    QCoro::Task<bool> settling = savedOrShown(screen, outcome);
    if (!co_await std::move(settling))
        co_return std::nullopt;
    co_return outcome.reply;
}

DoneDialog doneDialog(QWidget *parent, const QString &name, const QString &title)
{
    auto *dialog = new recovery_sheet_dialogs::ModalDialog(parent);
    dialog->setObjectName(name);
    auto *icon = new QLabel(dialog);
    recovery_look::setIcon(icon, QStringLiteral("check_circle"),
                           recovery_look::color(recovery_look::sentGreen), 40);
    return {dialog, recovery_dialogs::buildFrame(dialog, title, icon)};
}

QCoro::Task<> showCouldNotSave(QWidget *parent, QString message)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("couldNotSave"));
    const auto frame = recovery_dialogs::buildFrame(dialog, QStringLiteral("Could not save"));
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(
        recovery_sheet_dialogs::plainLabel(message, scroll, QStringLiteral("couldNotSaveText")));
    frame.content->addWidget(scroll);
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("couldNotSaveOk"), QStringLiteral("OK"), QDialog::Accepted));
    co_await recovery_sheet_dialogs::run(dialog);
}

} // namespace recovery_sheet_page
