/*
 * Lets an employee send HR a request about an asset, and draws existing requests as cards. The
 * sheet's fields depend on the request kind: a category for NEW, one of the held assets for the
 * others. submit() checks the input, sends it through a SendGuard and closes the sheet with true
 * on success, which becomes the result of showAssetRequestSheet; on failure the sheet stays open
 * with the error below the reason. The card functions keep no state and build their widgets from
 * the request's JSON alone.
 */
#include "features/assets/widgets/asset_request_sheet.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_host.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_requests.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace asset_common;

namespace asset_request {

namespace {

// The sheet's content widget. It is built before its host exists, so setSheet() must follow the
// opening of the host: until then m_sheet is null, dismissal cannot be locked and submit() would
// drop its outcome.
class RequestSheet : public QWidget
{
public:
    RequestSheet(const QString &kind, const QList<QJsonObject> &held, std::optional<qint64> assetId)
        : m_kind(kind)
    {
        setObjectName(QStringLiteral("assetRequestSheet"));
        setStyleSheet(QStringLiteral("#assetRequestSheet{background:white;}"));
        m_asset = assetId;
        // An asset passed in wins; failing that, a sole held asset is chosen for the user. With
        // two or more nothing is preselected and submit() insists on a choice. For NEW the value
        // may be set here too, but it is not sent.
        if (!m_asset && held.size() == 1)
            m_asset = held.first().value(QStringLiteral("id")).toVariant().toLongLong();
        m_send = new send::SendGuard(this, {QStringLiteral("the request"), QStringLiteral("sent")});
        // submit() shows failures in m_error, so the guard is told not to show them as well.
        m_send->setShowsErrors(false);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(20, 14, 20, 20);
        col->setSpacing(10);
        auto *title = new QHBoxLayout;
        title->addWidget(new AssetIconTile(asset_requests::typeIcon(kind), QColor(0xFF004B93), 36));
        auto *t = new QLabel(assetRequestTypeLabel(kind));
        t->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;"));
        title->addWidget(t, 1);
        col->addLayout(title);
        if (kind == u"NEW") {
            QList<DropdownItem> items;
            for (const QString &c : categoryCodes())
                items.append({c, assetLabel(c), {}, assetCategoryIcon(c)});
            auto *d = asset_ui::assetDropdown(QStringLiteral("category"), items, QStringLiteral("What do you need?"),
                                              [this](const QVariant &v) {
                                                  // An empty choice leaves m_category as it was. Since
                                                  // it starts as LAPTOP, a NEW request never goes out
                                                  // without a category.
                                                  if (!v.toString().isEmpty())
                                                      m_category = v.toString();
                                              },
                                              m_category);
            d->setObjectName(QStringLiteral("requestCategory"));
            col->addWidget(d);
        } else if (held.isEmpty()) {
            auto *none = new QLabel(QStringLiteral(
                "You have no assets assigned, so there is nothing to return or report. Use “Ask for Asset” instead."));
            none->setWordWrap(true);
            none->setStyleSheet(QStringLiteral("color:#64748B;"));
            col->addWidget(none);
        } else {
            QList<DropdownItem> items;
            for (const QJsonObject &a : held)
                items.append({a.value(QStringLiteral("id")).toVariant().toLongLong(),
                              text(a.value(QStringLiteral("asset_tag"))) + QStringLiteral(" · ")
                                  + text(a.value(QStringLiteral("name"))),
                              {}, {}});
            auto *d = asset_ui::assetDropdown(QStringLiteral("devices"), items, QStringLiteral("Which asset?"),
                                              [this](const QVariant &v) {
                                                  // Clearing the dropdown resets m_asset to no value
                                                  // rather than 0, which is what submit() tests for.
                                                  m_asset = v.isValid() && !v.isNull()
                                                                ? std::optional<qint64>(v.toLongLong())
                                                                : std::nullopt;
                                              },
                                              m_asset ? QVariant(*m_asset) : QVariant());
            d->setObjectName(QStringLiteral("requestAsset"));
            col->addWidget(d);
        }
        auto *cap = new QLabel(asset_requests::reasonLabel(kind));
        cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:600;"));
        col->addWidget(cap);
        m_reason = new QPlainTextEdit;
        m_reason->setObjectName(QStringLiteral("requestReason"));
        m_reason->setPlaceholderText(asset_requests::reasonHint(kind));
        m_reason->setFixedHeight(76);
        m_reason->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#F4F7FC;border:1px solid "
                                               "#E3E9F2;border-radius:10px;padding:6px;}") +
                                theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
        // Typing clears the last error. The lambda uses m_error, which is created a few lines
        // further down, so the field must not be given text before then.
        connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { setError({}); });
        col->addWidget(m_reason);
        m_error = new QLabel;
        m_error->setObjectName(QStringLiteral("requestError"));
        m_error->setWordWrap(true);
        m_error->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
        m_error->hide();
        col->addWidget(m_error);
        auto *note = new QLabel(QStringLiteral("HR decides this. Nothing changes on the register until they do."));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
        col->addWidget(note);
        m_button = new QPushButton(QStringLiteral("Send to HR"));
        m_button->setObjectName(QStringLiteral("requestSend"));
        m_button->setMinimumHeight(44);
        m_button->setStyleSheet(QStringLiteral("QPushButton{background:#004B93;color:white;border:none;border-radius:12px;"
                                               "font-weight:700;}QPushButton:disabled{background:#7FA5C9;}"));
        connect(m_button, &QPushButton::clicked, this, [this] { detach(submit()); });
        m_send->addControl(m_button);
        // While a request is on its way the sheet cannot be dismissed, so its outcome still has a
        // place to appear. m_sheet is tested because it is a guarded pointer that is null before
        // setSheet() and after the host is gone.
        connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
            if (m_sheet)
                m_sheet->setDismissLocked(busy);
            m_button->setText(busy ? QStringLiteral("Sending…") : QStringLiteral("Send to HR"));
        });
        col->addWidget(m_button);
    }

    void setSheet(SheetHost *sheet) { m_sheet = sheet; }

private:
    // An empty text hides the label, so setError({}) is the way to clear it.
    void setError(const QString &e)
    {
        m_error->setText(e);
        m_error->setVisible(!e.isEmpty());
    }

    // Checks run in order and stop at the first failure, so an empty reason is reported before a
    // missing asset. A reason of spaces alone counts as empty.
    QCoro::Task<> submit()
    {
        const QString reason = m_reason->toPlainText().trimmed();
        if (reason.isEmpty()) {
            setError(QStringLiteral("Tell HR what you need and why."));
            co_return;
        }
        if (m_kind != u"NEW" && !m_asset) {
            setError(QStringLiteral("Pick which asset this is about."));
            co_return;
        }
        setError({});
        QPointer<RequestSheet> self(this);
        // Copies of the fields, so the step below captures values and not the sheet; it stays
        // valid if the sheet is destroyed during the send. The field that does not belong to the
        // kind is blanked: NEW carries no asset, the others no category.
        const QString kind = m_kind;
        const QString category = kind == u"NEW" ? m_category : QString();
        const std::optional<qint64> asset = kind == u"NEW" ? std::nullopt : m_asset;
        send::SendStep step = [=](QString) {
            return send::outcomeOf(HrmsService::createAssetRequest(kind, category, asset, reason));
        };
        // Built from the same four values that are sent, so changing any of them changes the
        // fingerprint, while repeating an unchanged request gives the same one. The reason is
        // already trimmed, so a trailing space makes no difference.
        const QJsonObject print{{"k", kind}, {"c", category}, {"a", asset ? QJsonValue(*asset) : QJsonValue()}, {"r", reason}};
        auto sending = m_send->run(send::fingerprint(print), step);
        const send::Outcome outcome = co_await std::move(sending);
        // The sheet may have been deleted during the wait, so self has to be tested first: the
        // other conditions read members. A closed host or an ignored send leaves nothing to
        // report.
        if (!self || !m_sheet || !m_sheet->isOpen() || outcome.kind == send::Outcome::Kind::Ignored)
            co_return;
        if (!outcome.ok()) {
            // The sheet stays open with its fields untouched, so the user can correct the text or
            // press the button again.
            setError(AppError::userText(outcome.message));
            co_return;
        }
        m_sheet->done(true);
    }

    QString m_kind;
    QString m_category = QStringLiteral("LAPTOP");
    std::optional<qint64> m_asset;
    QPlainTextEdit *m_reason = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_button = nullptr;
    QPointer<SheetHost> m_sheet;
    send::SendGuard *m_send = nullptr;
};

} // namespace

// The arguments are passed by value because they belong to a coroutine that suspends until the
// sheet is closed. A result that carries no value converts to false, so only a sheet finished with
// true counts as sent.
QCoro::Task<bool> showAssetRequestSheet(QWidget *parent, QString kind, QList<QJsonObject> held,
                                        std::optional<qint64> assetId)
{
    auto *content = new RequestSheet(kind, held, assetId);
    SheetOptions o;
    o.width = 560;
    SheetHost *sheet = SheetHost::open(parent, content, o);
    content->setSheet(sheet);
    auto waiting = sheet->result();
    const QVariant result = co_await std::move(waiting);
    co_return result.toBool();
}

// Returns null when the request has no decision text. Callers must test for that, and otherwise
// place the widget in a layout or give it a parent.
QWidget *decisionNote(const QJsonObject &request)
{
    const auto n = asset_requests::decisionNote(request);
    if (n.text.isEmpty())
        return nullptr;
    auto *note = new WfNote(n.text, n.warn ? WfTone::Warn : WfTone::Ok, n.icon);
    note->setObjectName(QStringLiteral("requestDecisionNote"));
    return note;
}

// Builds the card from top to bottom: employee, what is asked, reason, decision, chips, actions.
// Parts whose text is empty are left out. actions may be null for a card without buttons;
// otherwise the card becomes its parent and deletes it.
QWidget *requestCard(const QJsonObject &r, bool showEmployee, QWidget *actions)
{
    const QString status = text(r.value(QStringLiteral("status")));
    const QString kind = text(r.value(QStringLiteral("request_type")));
    const QColor tint = asset_requests::statusTint(status);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("assetRequestCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines the border to the card itself; a bare rule would also apply to the
    // widgets inside it.
    card->setStyleSheet(QStringLiteral("#assetRequestCard{background:white;border:1px solid #E3E9F2;border-left:4px solid %1;"
                                       "border-radius:14px;}").arg(tint.name()));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    // Goes into exactly one place: the employee header when that is shown, otherwise the box with
    // the request. The two conditions must stay opposite, or the pill would end up without a
    // parent or be moved.
    auto *pill = new WfPill(asset_requests::statusPill(status), tint, {}, true);
    pill->setObjectName(QStringLiteral("requestStatus"));
    const person_name::Person person(r);
    if (showEmployee) {
        auto *head = new QHBoxLayout;
        head->addWidget(new WfAvatar(person, 36));
        head->addWidget(new WfIdentity(person, 14, text(r.value(QStringLiteral("employee_code")))), 1);
        head->addWidget(pill, 0, Qt::AlignTop);
        col->addLayout(head);
    }
    auto *ask = new QWidget;
    ask->setObjectName(QStringLiteral("requestAsk"));
    ask->setAttribute(Qt::WA_StyledBackground);
    ask->setStyleSheet(QStringLiteral("#requestAsk{background:#F8FAFD;border:1px solid #E3E9F2;border-radius:10px;}"));
    auto *al = new QHBoxLayout(ask);
    al->setContentsMargins(10, 8, 10, 8);
    al->addWidget(new AssetIconTile(asset_requests::typeIcon(kind), tint, 34));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *label = new QLabel(assetRequestTypeLabel(kind));
    label->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    texts->addWidget(label);
    const QString subject = asset_requests::subject(r);
    if (!subject.isEmpty())
        texts->addWidget(asset_ui::smallNote(subject));
    al->addLayout(texts, 1);
    if (!showEmployee)
        al->addWidget(pill, 0, Qt::AlignTop);
    col->addWidget(ask);
    const QString reason = text(r.value(QStringLiteral("reason"))).trimmed();
    if (!reason.isEmpty()) {
        auto *l = new QLabel(reason);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color:#0F172A;background:transparent;"));
        col->addWidget(l);
    }
    QWidget *note = decisionNote(r);
    if (note)
        col->addWidget(note);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString raised = date_utils::formatIst(r.value(QStringLiteral("applied_on")), QStringLiteral("d MMM y, hh:mm a"));
    if (!raised.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Raised ") + raised, QStringLiteral("schedule")));
    // Filled in by waitingText, so that call has to come before the chip is built. A late request
    // gets an amber chip, others the default colour.
    bool late = false;
    const QString waiting = asset_requests::waitingText(r, &late);
    if (!waiting.isEmpty())
        flow->addWidget(new WfMetaChip(waiting, QStringLiteral("hourglass_empty"), late ? QColor(0xFFB45309) : QColor()));
    // The date chip stands in for the decision note: it appears for a decided request only when no
    // note was made above.
    if (status != u"PENDING" && !note) {
        const QString decided = date_utils::formatIst(r.value(QStringLiteral("decided_on")), QStringLiteral("d MMM y"));
        if (!decided.isEmpty())
            flow->addWidget(new WfMetaChip(QStringLiteral("Decided ") + decided, QStringLiteral("gavel")));
    }
    if (showEmployee) {
        // std::pair deduces const char * for both parts, so the three entries share one type
        // despite their different lengths and can form a list.
        for (const auto &[key, icon] : {std::pair{"employee_code", "badge"}, std::pair{"employee_designation", "work_outline"},
                                         std::pair{"employee_department", "apartment"}}) {
            const QString v = text(r.value(QLatin1String(key)));
            if (!v.isEmpty())
                flow->addWidget(new WfMetaChip(v, QString::fromLatin1(icon)));
        }
    }
    col->addWidget(chips);
    if (actions) {
        const QString c = asset_requests::consequence(kind);
        // What approval would bring about matters only to someone about to decide, so the note
        // needs both the actions and a pending status.
        if (status == u"PENDING" && !c.isEmpty())
            col->addWidget(new WfNote(c, WfTone::Info));
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:#E3E9F2;"));
        col->addWidget(line);
        col->addWidget(actions);
    }
    return card;
}

} // namespace asset_request
