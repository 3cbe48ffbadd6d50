/*
 * Picks the first notification that is due, records it as popped, runs a modal choice over the
 * given page and then carries out what the user chose. Control starts in maybeShow(), which loads
 * the stored ids, filters the list through due(), and writes the chosen id to the store before the
 * dialog opens. The dialog itself does no work: it only stores an action, which maybeShow() reads
 * after the run ends and turns into a server decision or a page push. One static flag keeps two
 * runs from overlapping, and one shared id store serves loading, adding and forgetting.
 */
#include "features/tasks/forms/form_request_popup.h"

#include "core/navigator.h"
#include "core/session/shown_once_ids.h"
#include "core/theme/icons.h"
#include "core/widgets/dialog_run.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/active_nav.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_service.h"
#include "features/tasks/tasks/task_models.h"
#include "features/tasks/tasks_routes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaType>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = tasks_look;

const QString FormRequestPopup::kPoppedKey = QStringLiteral("hrms_form_request_popped_ids");
// True from the start of a run until its dialog has closed. It is released before the server
// calls, so a slow approval doesn't hold back the next popup.
bool FormRequestPopup::s_busy = false;

namespace {

// A whole number held as a JSON number.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    // A string such as "12" stops here, even though it reads as a number.
    if (!v.isDouble())
        return std::nullopt;
    const QVariant var = v.toVariant();
    // The variant's type tells integers from fractions: 12 arrives as LongLong and passes, 12.5
    // arrives as Double and gives nullopt instead of being cut to 12.
    if (var.typeId() != QMetaType::LongLong && var.typeId() != QMetaType::Int)
        return std::nullopt;
    return var.toLongLong();
}

QDateTime createdAt(const QJsonValue &v)
{
    return task_read::dateTime(v);
}

} // namespace

ShownOnceIds &FormRequestPopup::popped()
{
    // Built on the first call and kept for the life of the process, so every caller works on the
    // same object.
    static ShownOnceIds ids(kPoppedKey, kMaxPopped);
    return ids;
}

void FormRequestPopup::forgetLoaded()
{
    popped().forget();
}

QCoro::Task<QList<qint64>> FormRequestPopup::loadPopped()
{
    co_return co_await popped().load();
}

QList<QJsonObject> FormRequestPopup::due(const QList<QJsonObject> &notifications, const QList<qint64> &poppedIds,
                                         const QDateTime &now)
{
    // With now at 10 May 12:00 the cutoff is 3 May 12:00. An item from exactly that moment still
    // passes, because only earlier ones are dropped.
    const QDateTime cutoff = now.addSecs(-kMaxAgeSeconds);
    QList<QJsonObject> out;
    for (const QJsonObject &n : notifications) {
        if (n.value(QStringLiteral("type")).toString() != u"FORM_REQUEST_SUBMITTED")
            continue;
        const QJsonValue read = n.value(QStringLiteral("is_read"));
        // A missing or non-boolean is_read counts as unread, while for_me below must be a real
        // true; a missing for_me drops the item.
        if (read.isBool() && read.toBool())
            continue;
        const QJsonValue forMe = n.value(QStringLiteral("for_me"));
        if (!forMe.isBool() || !forMe.toBool())
            continue;
        const auto id = wholeNumber(n.value(QStringLiteral("id")));
        const auto object = wholeNumber(n.value(QStringLiteral("object_id")));
        // Both ids are required here because maybeShow() needs id for marking and object_id for
        // the decision. Its value_or(0) fallbacks are therefore not reached for items that come
        // from this list.
        if (!id || !object)
            continue;
        if (poppedIds.contains(*id))
            continue;
        const QDateTime at = createdAt(n.value(QStringLiteral("created_at")));
        if (at.isValid() && at < cutoff)
            continue;
        out.append(n);
    }
    return out;
}

QCoro::Task<bool> FormRequestPopup::maybeShow(QWidget *context, QList<QJsonObject> notifications)
{
    // The list is moved into a new shared one, so the read mark set during the run lands there and
    // the caller doesn't see it. Use the shared_ptr overload when it should.
    return maybeShow(context, std::make_shared<QList<QJsonObject>>(std::move(notifications)));
}

QCoro::Task<bool> FormRequestPopup::maybeShow(QWidget *context, std::shared_ptr<QList<QJsonObject>> notifications)
{
    if (!notifications)
        co_return false;
    if (s_busy)
        co_return false;
    // Set before the first co_await, so a second call that arrives while this one is suspended
    // returns false at once.
    s_busy = true;
    // The page can be destroyed during any of the awaits below, so the pointer is tested again
    // after them before it is used.
    QPointer<QWidget> ctx(context);
    QJsonObject item;
    std::optional<FormRequestAction> action;
    try {
        auto load = loadPopped();
        const QList<qint64> poppedIds = co_await std::move(load);
        const QList<QJsonObject> dueItems = due(*notifications, poppedIds);
        // Nothing has been recorded yet, so an item held back because the page is gone or covered
        // stays due for a later call.
        if (dueItems.isEmpty() || !ctx || !ActiveNavTracker::onTopUncovered(ctx)) {
            s_busy = false;
            co_return false;
        }
        // One item per call: with three due, the other two wait for later calls.
        item = dueItems.first();
        QList<qint64> ids;
        ids.append(wholeNumber(item.value(QStringLiteral("id"))).value_or(0));
        auto mark = popped().add(ids);
        // Recorded before the dialog appears, so the item isn't offered again even if the page
        // disappears or the dialog is never answered.
        co_await std::move(mark);
        if (!ctx) {
            s_busy = false;
            co_return true;
        }
        QPointer<FormRequestDialog> dialog = new FormRequestDialog(item, ctx);
        auto run = dialog_run::run(dialog, ctx);
        co_await std::move(run);
        // The dialog is a child of the page and dies with it. The action then stays empty and the
        // run ends below without touching the server.
        if (dialog) {
            action = dialog->action();
            dialog->deleteLater();
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set, and every later call would
        // return false.
        s_busy = false;
        throw;
    }
    s_busy = false;
    if (!action || !ctx)
        co_return true;
    const qint64 id = wholeNumber(item.value(QStringLiteral("id"))).value_or(0);
    const qint64 objectId = wholeNumber(item.value(QStringLiteral("object_id"))).value_or(0);
    // Marked read on the server (a failure stays silent), then in the caller's list.
    auto markRead = CRMService::markNotificationRead(id);
    const CrmOutcome marked = co_await std::move(markRead);
    if (marked.ok) {
        // Items without a whole-number id compare as an empty optional and never match.
        for (QJsonObject &n : *notifications)
            if (wholeNumber(n.value(QStringLiteral("id"))) == id)
                n.insert(QStringLiteral("is_read"), true);
    }
    if (!ctx)
        co_return true;
    // Reached whether or not marking as read succeeded; the decision doesn't depend on it.
    if (*action == FormRequestAction::approve) {
        QWidget *anchor = ctx->window();
        QString failure;
        try {
            auto decide = FormsService::decide(objectId, true);
            co_await std::move(decide);
        } catch (...) {
            // The error becomes text here, so one snack call below serves both outcomes, and an
            // approval failure doesn't reach the caller as an exception.
            failure = look::errorText(std::current_exception());
        }
        if (ctx)
            look::snack(anchor, failure.isEmpty() ? QStringLiteral("Request approved") : failure, !failure.isEmpty());
    } else if (Navigator *nav = Navigator::of(ctx)) {
        auto page = nav->push(tasks_routes::formsHub, {{tasks_routes::argInitialTab, 2}});
        co_await std::move(page);
    }
    co_return true;
}

FormRequestDialog::FormRequestDialog(const QJsonObject &notification, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formRequestDialog"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(22, 20, 22, 16);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("description"), QColor::fromRgba(look::primary), 38).pixmap(38, 38));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = look::text(QStringLiteral("New request to approve"), 17, true, look::ink, this);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    // Created without a parent because setWidget() below hands it to the scroll area. Its fixed
    // 460 pixels make the labels wrap and leave 20 of the area's minimum 480 beside it.
    auto *content = new QWidget;
    content->setFixedWidth(460);
    auto *ccol = new QVBoxLayout(content);
    auto *nTitle = look::text(notification.value(QStringLiteral("title")).toString(), 14, true, look::primary, content);
    nTitle->setObjectName(QStringLiteral("formRequestTitle"));
    nTitle->setWordWrap(true);
    ccol->addWidget(nTitle);
    auto *message = look::text(notification.value(QStringLiteral("message")).toString(), 13, false, look::ink, content);
    message->setObjectName(QStringLiteral("formRequestMessage"));
    message->setWordWrap(true);
    ccol->addWidget(message);
    auto *line = look::text(QStringLiteral("Approve it now, or open it in Forms & Requests to read the answers and approve or reject it there."),
                            12, false, look::slate, content);
    line->setWordWrap(true);
    ccol->addWidget(line);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setMinimumWidth(480);
    col->addWidget(scroll);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *later = look::flatButton(QStringLiteral("Later"), look::slate, this);
    later->setObjectName(QStringLiteral("formRequestLater"));
    // Rejecting leaves m_action empty, which maybeShow() takes as nothing more to do.
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    auto *open = look::outlinedButton(QStringLiteral("Open Request"), look::primary, QStringLiteral("open_in_new"), this);
    open->setObjectName(QStringLiteral("formRequestOpen"));
    connect(open, &QPushButton::clicked, this, [this] {
        // Stored before accept(), since closing the dialog lets the waiting maybeShow() go on and
        // read it.
        m_action = FormRequestAction::open;
        accept();
    });
    auto *approve = look::filledButton(QStringLiteral("Approve"), look::primary, QStringLiteral("check"), this);
    approve->setObjectName(QStringLiteral("formRequestApprove"));
    connect(approve, &QPushButton::clicked, this, [this] {
        m_action = FormRequestAction::approve;
        accept();
    });
    row->addWidget(later);
    row->addWidget(open);
    row->addWidget(approve);
    col->addLayout(row);
}

// QDialog's own handler would reject on Escape, so that key is consumed here and the rest are
// passed on.
void FormRequestDialog::keyPressEvent(QKeyEvent *event)
{
    // Only "Later" closes it without an action.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
