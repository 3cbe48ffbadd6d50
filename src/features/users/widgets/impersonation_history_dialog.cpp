#include "features/users/widgets/impersonation_history_dialog.h"

#include "core/widgets/loaded_state.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/users/services/impersonation_service.h"
#include "features/users/widgets/impersonation_ui.h"
#include "features/users/widgets/user_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kHistoryOpen = palette::amber700;
constexpr int kHistoryWidth = 520;
constexpr int kHistoryHeight = 420;

QWidget *historyCentred(QWidget *child)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->addStretch();
    col->addWidget(child, 0, Qt::AlignHCenter);
    col->addStretch();
    return box;
}

} // namespace

QString ImpersonationHistoryDialog::span(const QDateTime &start, const QDateTime &end)
{
    const qint64 m = start.secsTo(end) / 60; // towards zero
    if (m < 1)
        return QStringLiteral("under a minute");
    const qint64 h = m / 60;
    if (h < 1)
        return QString::number(m) + QStringLiteral(" min");
    const qint64 r = m - 60 * h;
    if (r == 0)
        return QString::number(h) + QStringLiteral(" h");
    return QString::number(h) + QStringLiteral(" h ") + QString::number(r) + QStringLiteral(" min");
}

QWidget *ImpersonationHistoryDialog::row(const ImpersonationEntry &e)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("historyRow"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(4, 10, 4, 10);
    row->setSpacing(12);
    row->addWidget(e.open ? new AssetIconTile(QStringLiteral("hourglass_top"),
                                              hr_look::color(kHistoryOpen), 36)
                          : new AssetIconTile(QStringLiteral("switch_account"),
                                              UserUi::portalColor(e.portal), 36),
                   0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel *name = hr_look::label(e.target.isEmpty() ? e.targetUsername : e.target, 13.5,
                                  hr_look::ink, theme::weightBold);
    name->setObjectName(QStringLiteral("historyTarget"));
    first->addWidget(name);
    if (e.open)
        first->addWidget(
            new WfPill(QStringLiteral("Open"), hr_look::color(kHistoryOpen), {}, true));
    if (!e.portal.isEmpty())
        first->addWidget(new ImpersonationPortalTag(e.portal));
    first->addStretch(1);
    col->addLayout(first);
    QLabel *by = hr_look::label(QStringLiteral("Opened by ") + e.by, 12, hr_look::slate);
    by->setObjectName(QStringLiteral("historyBy"));
    col->addWidget(by);
    QStringList when;
    if (e.startedAt) {
        const QString start =
            date_utils::formatIst(*e.startedAt, QStringLiteral("d MMM y, h:mm a"));
        if (!start.isEmpty())
            when << start;
    }
    if (!e.open && e.startedAt && e.endedAt)
        when << QStringLiteral("for ") + span(*e.startedAt, *e.endedAt);
    if (!when.isEmpty()) {
        QLabel *line = hr_look::label(when.join(QStringLiteral("  ·  ")), 12, hr_look::slate);
        line->setObjectName(QStringLiteral("historyWhen"));
        col->addWidget(line);
    }
    if (!e.reason.isEmpty()) {
        QLabel *reason = hr_look::label(QStringLiteral("“") + e.reason + QStringLiteral("”"), 12.5,
                                        hr_look::slateDark);
        reason->setObjectName(QStringLiteral("historyReason"));
        QFont f = reason->font();
        f.setItalic(true);
        reason->setFont(f);
        reason->setWordWrap(true);
        reason->setAttribute(Qt::WA_StyledBackground, true);
        reason->setStyleSheet(hr_look::boxSheet(QStringLiteral("QLabel#historyReason"),
                                                hr_look::color(hr_look::page),
                                                hr_look::color(hr_look::line), 1, 8) +
                              QStringLiteral(" QLabel#historyReason { padding: 6px 8px; }"));
        col->addWidget(reason);
    }
    row->addLayout(col, 1);
    return w;
}

ImpersonationHistoryDialog::ImpersonationHistoryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("impersonationHistoryDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QDialog#impersonationHistoryDialog { background: white; border-radius: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(
        new AssetIconTile(QStringLiteral("history"), hr_look::color(hr_look::brandBlue), 40));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        hr_look::label(QStringLiteral("Sign-in history"), 16, hr_look::ink, theme::weightBold));
    titles->addWidget(
        hr_look::label(QStringLiteral("Recent sign-ins as another user"), 12.5, hr_look::slate));
    head->addLayout(titles, 1);
    column->addLayout(head);
    auto *body = new QWidget;
    body->setFixedSize(kHistoryWidth, kHistoryHeight);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The history's load: the spinner, the failure with Retry, the empty list or the rows.
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(m_list);
    m_state->setObjectName(QStringLiteral("historyState"));
    auto *spinner = new Spinner(28, 3, hr_look::color(hr_look::brandBlue));
    spinner->setObjectName(QStringLiteral("historySpinner"));
    m_state->setLoadingWidget(historyCentred(spinner));
    m_state->setEmptyWidget(new WfEmpty(QStringLiteral("history"), QStringLiteral("No switches yet"),
                                        QStringLiteral("Each time an account is opened from here, "
                                                       "it is recorded on this list.")));
    m_state->setCloudFailureLook();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            m_shownState = State::Failed; // a load past the time limit included
            emit settled();
        }
    });
    bodyLayout->addWidget(m_state);
    column->addWidget(body, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("historyClose"));
    workforce_ui::wfSecondaryButton(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(close);
    column->addLayout(actions);
    detach(load());
}

QCoro::Task<> ImpersonationHistoryDialog::load()
{
    QPointer<ImpersonationHistoryDialog> self(this);
    const int load = m_state->begin();
    m_shownState = State::Loading;
    std::optional<QList<ImpersonationEntry>> entries;
    QString failure;
    try {
        auto task = ImpersonationService::history();
        QList<ImpersonationEntry> got = co_await std::move(task);
        entries = std::move(got);
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!entries) {
        m_state->fail(load, failure);
        co_return;
    }
    clearLayout(m_listLayout, LayoutClear::Delete);
    if (!entries->isEmpty()) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("historyList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *list = new QWidget;
        auto *col = new QVBoxLayout(list);
        col->setContentsMargins(0, 0, 8, 0);
        col->setSpacing(0);
        for (qsizetype i = 0; i < entries->size(); ++i) {
            if (i > 0) {
                auto *rule = new QFrame;
                rule->setFrameShape(QFrame::HLine);
                rule->setStyleSheet(
                    QStringLiteral("color: %1;").arg(hr_look::color(hr_look::line).name()));
                col->addWidget(rule);
            }
            col->addWidget(row(entries->at(i)));
        }
        col->addStretch(1);
        scroll->setWidget(list);
        m_listLayout->addWidget(scroll);
    }
    m_shownState = entries->isEmpty() ? State::Empty : State::Listed;
    m_state->succeed(load, entries->size());
    emit settled();
}

QCoro::Task<> ImpersonationHistoryDialog::present(QWidget *context)
{
    QPointer<ImpersonationHistoryDialog> dialog = new ImpersonationHistoryDialog(context);
    co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
}
