/*
 * Loads the open job postings and shows each as a row that opens a sheet with its details. The
 * screen's constructor builds the layout and calls load(), which Retry uses as well;
 * loadPostings() then awaits the server and either fills the body or reports the failure to the
 * state view. The helpers in open_positions_screen need only a posting's JSON and a widget, not
 * the screen, and they share the tolerant readers for texts and counts.
 */
#include "features/hrms/widgets/open_positions.h"

#include "core/widgets/tap_area.h"

#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/services/hrms_service.h"

#include "features/hrms/widgets/dashboard_card_kit.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms/models/hrms_lists.h"
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>

#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace open_positions_screen {

namespace {

// Accepts a number where a text is expected, so 12 reads "12". Null, booleans, lists and objects
// give an empty text, which callers treat as absent.
QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// Takes a whole number or a text holding one: 3 and " 3 " both give 3. Everything else counts as
// one opening, including a missing value and 2.5, because toString() is empty for a JSON number.
int openings(const QJsonValue &value)
{
    if (value.isDouble() && value.toDouble() == qint64(value.toDouble()))
        return int(value.toDouble());
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : 1;
}

// A row that runs its action on a click.
QLabel *wrapped(const QString &value, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Department and count are always present, the date only when it can be formatted. An empty
// posting therefore reads "No department • 1 opening".
QString jobPostingSubtitle(const QJsonObject &posting)
{
    QStringList parts;
    const QString department = text(posting.value(QStringLiteral("department_name")));
    parts << (department.isEmpty() ? QStringLiteral("No department") : department);
    const int n = openings(posting.value(QStringLiteral("openings")));
    parts << QString::number(n) +
                 (n == 1 ? QStringLiteral(" opening") : QStringLiteral(" openings"));
    const QString posted = date_utils::formatIst(posting.value(QStringLiteral("posted_on")),
                                                 QStringLiteral("d MMM y"));
    if (!posted.isEmpty())
        parts << QStringLiteral("Posted ") + posted;
    return parts.join(QStringLiteral(" • "));
}

void showJobPostingDetails(QWidget *context, const QJsonObject &posting)
{
    if (!context)
        return;
    // Created without a parent and handed to SheetHost::open() once it is complete.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("jobPostingDetails"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(10);
    auto *title = wrapped(text(posting.value(QStringLiteral("title"))), content);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: #1E293B;"));
    column->addWidget(title);
    auto *subtitle = wrapped(jobPostingSubtitle(posting), content);
    subtitle->setStyleSheet(QStringLiteral("color: #64748B;"));
    column->addWidget(subtitle);
    const QList<QPair<QString, QString>> sections{
        {QStringLiteral("Description"), QStringLiteral("description")},
        {QStringLiteral("Requirements"), QStringLiteral("requirements")}};
    for (const auto &[heading, key] : sections) {
        const QString body = text(posting.value(key));
        // A section without text is left out together with its heading.
        if (body.isEmpty())
            continue;
        auto *head = new QLabel(heading, content);
        head->setStyleSheet(QStringLiteral("font-weight: 700; color: #1E293B;"));
        column->addWidget(head);
        column->addWidget(wrapped(body, content));
    }
    column->addStretch(1);
    SheetHost::Options options;
    options.heightFactor = 0.85;
    SheetHost::open(context->window(), content, options);
}

QWidget *postingRow(const QJsonObject &posting, QWidget *parent)
{
    // The click comes later, when the parent may be gone. The guarded pointer is then null, and
    // showJobPostingDetails() returns at once. The posting is captured by value, so the row does
    // not depend on the list it was read from.
    QPointer<QWidget> anchor(parent);
    auto *row = new TapArea([anchor, posting] { showJobPostingDetails(anchor, posting); }, parent);
    row->setObjectName(QStringLiteral("openPositionRow"));
    row->setStyleSheet(QStringLiteral("#openPositionRow { background: #F7F9FC; "
                                      "border: 1px solid #EDF1F7; border-radius: 12px; }"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(text(posting.value(QStringLiteral("title"))), row);
    title->setObjectName(QStringLiteral("openPositionTitle"));
    // The title comes from the server, so markup in it is shown as typed rather than rendered.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: #1E293B; border: none;"));
    texts->addWidget(title);
    auto *sub = new QLabel(jobPostingSubtitle(posting), row);
    sub->setTextFormat(Qt::PlainText);
    sub->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px; border: none;"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto *chevron = new QLabel(row);
    chevron->setPixmap(
        icons::icon(QStringLiteral("chevron_right"), QColor(0xFF94A3B8), 18).pixmap(18, 18));
    line->addWidget(chevron);
    return row;
}

} // namespace open_positions_screen

// load() comes last because it uses m_state and m_body straight away.
OpenPositionsScreen::OpenPositionsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("openPositionsScreen"));
    auto *outer = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Open Positions"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    outer->addWidget(heading);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    m_body = new QVBoxLayout(inner);
    m_body->setSpacing(8);
    scroll->setWidget(inner);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("openPositionsState"));
    m_state->setEmptyText(QStringLiteral("No open positions right now."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    outer->addWidget(m_state, 1);
    load();
}

// Returns before the answer arrives; detach() lets the task run on without a caller to await it.
void OpenPositionsScreen::load()
{
    detach(loadPostings(QPointer<OpenPositionsScreen>(this)));
}

// Reaches the screen only through the guarded pointer, because it may be destroyed during the
// request. The first line can use the pointer untested, as a QCoro task starts running at once,
// inside load().
QCoro::Task<> OpenPositionsScreen::loadPostings(QPointer<OpenPositionsScreen> self)
{
    const int load = self->m_state->begin();
    QJsonArray postings;
    try {
        postings = co_await HrmsService::fetchJobPostings(QStringLiteral("OPEN"));
    } catch (const std::exception &e) {
        // The same test is needed on the failure path, since the exception also arrives after the
        // wait. The load's number goes with the message so that the view can tell which load
        // failed.
        if (self && self->m_live->isLive())
            self->m_state->fail(load, app_messages::describeApiError(e));
        co_return;
    }
    // Null is tested first because the other checks go through the pointer. An answer that belongs
    // to an earlier load is dropped here, before it can replace newer rows.
    if (!self || !self->m_live->isLive() || !self->m_state->isCurrent(load))
        co_return;
    // The old rows go only now that a new answer is in hand, so a failed load leaves the body's
    // contents alone. The stretch of the last load is cleared too and added again below.
    Dash::clearLayout(self->m_body);
    QWidget *host = self->m_body->parentWidget();
    const hrms_lists::Records read = hrms_lists::records(postings);
    for (const QJsonValue &posting : read.items)
        self->m_body->addWidget(open_positions_screen::postingRow(posting.toObject(), host));
    self->m_body->addStretch(1);
    // Passes the real number of readable postings, so that the view can tell an empty list, for
    // which the constructor set a text, from one with rows. The skipped ones are reported
    // separately.
    self->m_state->succeed(load, read.items.size(), read.skipped);
}
