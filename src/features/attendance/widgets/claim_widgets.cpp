/*
 * Builds the parts the claim screens share and settles what the end of a load does to them.
 * showPage() places a scaffold round the screen's state block, with a reload action that calls
 * back into the screen. After a load the caller passes its number to loadLands(), which decides
 * whether the answer may be drawn and sends a failure to the state block, with or without a snack.
 */
#include "features/attendance/widgets/claim_widgets.h"

#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace claim_widgets {

QWidget *tintedBox(const QString &icon, const QString &text, const QColor &color)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("claimBox"));
    // QLabel is itself a QFrame, so a selector without the name would draw the tint and border
    // round the text label as well.
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("QFrame#claimBox"),
                                         hr_look::at(color.rgba(), 0.08),
                                         hr_look::at(color.rgba(), 0.3), 1, 10));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(hr_look::iconLabel(icon, 18, color), 0, Qt::AlignTop);
    QLabel *label = hr_look::label(text, 12.5, color.darker(130), theme::weightMedium);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("claimBoxText"));
    row->addWidget(label, 1);
    return box;
}

QWidget *iconLine(const QString &icon, const QString &text, const QColor &color, bool struck)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(hr_look::iconLabel(icon, 15, color));
    QLabel *label = hr_look::label(text, 12.5, color);
    if (struck) {
        QFont f = label->font();
        f.setStrikeOut(true);
        label->setFont(f);
    }
    row->addWidget(label, 1);
    return line;
}

HeaderIconButton *reloadAction(bool enabled)
{
    HeaderIconButton *button = report_list_pane::headerAction(
        QStringLiteral("reloadAction"), QStringLiteral("refresh"), QStringLiteral("Reload"));
    button->setEnabled(enabled);
    return button;
}

HeaderIconButton *reloadAction(bool enabled, QObject *context, std::function<void()> reload)
{
    HeaderIconButton *button = reloadAction(enabled);
    QObject::connect(button, &QAbstractButton::clicked, context, [reload] { reload(); });
    return button;
}

void showBusy(QPushButton *button, const QColor &color)
{
    button->setIcon(QIcon());
    // A widget holds one layout, so the button must have none yet: call this once for each button.
    // Nothing here brings the icon back afterwards.
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 0, 0);
    auto *spinner = new Spinner(14, 2, color, button);
    spinner->setObjectName(QStringLiteral("busySpinner"));
    row->addWidget(spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();
}

void failLoad(QWidget *screen, LoadedStateView *state, int load, const QString &failure)
{
    workforce_ui::wfSnack(screen, failure, true);
    state->fail(load, failure);
}

bool loadLands(QWidget *screen, LoadedStateView *state, int load, const LiveState *live,
               const std::optional<QString> &failure, bool snack)
{
    // This test comes before the failure, so an outdated load ends in silence: if load 4 has
    // begun, a failure of load 3 shows neither a snack nor a failed state.
    if (!state->isCurrent(load) || !live->isLive())
        return false;
    if (failure) {
        if (snack)
            failLoad(screen, state, load, *failure);
        else
            state->fail(load, *failure);
        return false;
    }
    return true;
}

WorkforceScaffold *showPage(QVBoxLayout *root, const QString &title, const QString &subtitle,
                            const QList<WfStat> &stats, QWidget *state, bool canReload, QObject *context,
                            std::function<void()> reload)
{
    QAbstractButton *action = reloadAction(canReload, context, reload);
    WorkforceScaffold::Options options;
    options.title = title;
    options.subtitle = subtitle;
    options.actions = {action};
    options.stats = stats;
    // The state block goes into the page's body, so it must be built before this call.
    options.body = new WfContent(state, false);
    auto *page = new WorkforceScaffold(options);
    // Each call appends a new page to root, so a caller that redraws has to take the old page out
    // first.
    root->addWidget(page);
    page->show();
    return page;
}

} // namespace claim_widgets
