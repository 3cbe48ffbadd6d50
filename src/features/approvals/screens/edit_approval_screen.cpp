/*
 * Shows edit requests as cards under a search field and filter chips, and opens one in a detail
 * dialog. Typing, a chip, a retry, the bar's refresh and an accepted dialog all end in load(),
 * which sends the current party type, query and status. Its answer fills m_rows and the two
 * permission flags, from which rebuildChips() and refresh() redraw the chips and the body. Only
 * the newest load may change the screen, and each change of state must be stored before those two
 * are called, since they read the members alone.
 */
#include "features/approvals/screens/edit_approval_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/approvals/models/edit_approval_rules.h"
#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/edit_approval_detail_dialog.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/approvals/widgets/onboarding_approval_widgets.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace look = onboarding_look;

namespace {

// Page indexes of m_body. The constructor inserts the pages in this same order, so a new page
// needs its place in both.
enum EditBodyPage { EditLoadingPage, EditMessagePage, EditListPage };

} // namespace

EditApprovalScreen::EditApprovalScreen(std::optional<qint64> editRequestId, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_debounce(new QTimer(this)),
      m_model(new DeskCardModel(this)), m_delegate(new DeskCardDelegate(this))
{
    setObjectName(QStringLiteral("editApprovalScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet(objectName()));

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Client & BA Edit Approval");
    bar.onRefresh = [this] { return load(); };
    m_bar = new CommonAppBar(std::move(bar), this);

    m_search = desk_widgets::searchField(QStringLiteral("Search name, code or PAN"), this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDelayMs);
    // Each keystroke starts the single-shot timer afresh, so a load follows only once typing has
    // paused for kSearchDelayMs. m_query is copied at that moment; a chip pressed during the wait
    // still loads with the earlier query, and the timeout then loads again with the new text.
    connect(m_search, &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this, [this] {
        m_query = m_search->text();
        detach(load());
    });

    auto *chipScroll = new QScrollArea(this);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a fixed height and no vertical bar, chips that do not fit the width are reached by
    // scrolling sideways.
    chipScroll->setFixedHeight(44);
    m_chips = new QWidget(chipScroll);
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(8);
    chipScroll->setWidget(m_chips);

    m_list = desk_widgets::cardList(m_model, m_delegate, this);
    // The card number is also the index in m_rows, because refresh() makes one card per row in the
    // same order. The range check guards against a number that no longer has a row.
    connect(m_delegate, &DeskCardDelegate::cardClicked, this, [this](int n) {
        if (n >= 0 && n < m_rows.size())
            detach(openDetail(json::integer(m_rows.at(n), QStringLiteral("id"))));
    });

    m_message = theme::plainLabel({}, look::color(look::grey),
                                  theme::sansFont(14, theme::weightRegular), this);
    m_message->setObjectName(QStringLiteral("bodyMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    m_body = new QStackedWidget;
    m_body->insertWidget(EditLoadingPage, new QWidget(m_body));
    m_body->insertWidget(EditMessagePage, m_message);
    m_body->insertWidget(EditListPage, m_list);
    // Loading and a failed load (with Retry) are the loaded state's; the body keeps its empty
    // lines and the cards.
    m_state = new LoadedStateView(m_body, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    column->addWidget(m_search);
    column->addWidget(chipScroll);
    column->addWidget(m_state, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(content, 1);

    m_column = column;

    rebuildChips();
    refresh();
    detach(load());
    if (editRequestId) {
        const qint64 id = *editRequestId;
        // Waits for the event loop, so the constructor has returned before openDetail() looks for
        // a Navigator from this widget; without one it gives up silently. With this screen as
        // context, the call is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this, id] { detach(openDetail(id)); });
    }
}

EditApprovalScreen::~EditApprovalScreen() = default;

void EditApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int side = width() >= kWideFrom ? 24 : 12;
    m_column->setContentsMargins(side, 10, side, 0);
    // The delegate gets its width first, then the list lays out its rows again with it.
    m_delegate->setRowWidth(m_list->viewport()->width());
    m_list->doItemsLayout();
}

// Fetches the edits for the current filters and shows the outcome. The filters are read when the
// call starts, so callers set them beforehand.
QCoro::Task<> EditApprovalScreen::load()
{
    // The screen can be destroyed while the request is under way; the pointer then turns null.
    QPointer<EditApprovalScreen> self(this);
    const int generation = m_loads.begin();
    // The edits of these filters: the same ones again keep them on show should the load fail;
    // other filters never show the earlier edits as their own.
    const int shown =
        m_state->beginView(QStringList{m_partyType, m_query, m_status}.join(QLatin1Char('\n')));
    m_loading = true;
    m_error.clear();
    // Comes after beginView() and m_loading, as refresh() uses both to choose between the loading
    // page and the rows already shown.
    refresh();
    const CrmObject answer = co_await CRMService::fetchEditRequests(m_partyType, m_query, m_status);
    // The pointer is tested first because the other two checks read members. An overtaken load
    // leaves m_loading and the rows to the newer one, and does not emit loadFinished().
    if (!self || !m_loads.isCurrent(generation) || !m_live->isLive())
        co_return;
    const QJsonValue results = answer.value.value(QStringLiteral("results"));
    int skipped = 0;
    QList<QJsonObject> rows;
    QString failure;
    // No results at all is an empty answer; results that are no list are no answer.
    const bool listed = results.isArray() || results.isUndefined() || results.isNull();
    // An answer without "results" passes and gives zero rows, as toArray() returns an empty array.
    // An object or a string there goes to the failure branch even when the request itself
    // succeeded. Of five entries with one unreadable id, four become rows and skipped is 1.
    if (answer.ok && listed) {
        for (const QJsonValue &row : results.toArray()) {
            // An edit request without a readable id cannot be opened: left out and counted.
            if (row.isObject() && net::readRecordId(row.toObject().value(QStringLiteral("id"))))
                rows << row.toObject();
            else
                ++skipped;
        }
        const QJsonValue clients = answer.value.value(QStringLiteral("can_clients"));
        const QJsonValue associates = answer.value.value(QStringLiteral("can_associates"));
        // Only a JSON true grants the kind; a missing value, 1 or "true" counts as no. After a
        // failed load both flags keep their earlier values.
        m_canClients = clients.isBool() && clients.toBool();
        m_canAssociates = associates.isBool() && associates.toBool();
    } else {
        failure = QStringLiteral("Could not load edits: ") +
                  (answer.ok ? QStringLiteral("Unexpected answer from the server.") : answer.error);
    }
    // Must be cleared before refresh(), which could otherwise stop at the loading page.
    m_loading = false;
    if (failure.isEmpty()) {
        m_rows = rows;
        rebuildChips();
        refresh();
        m_state->succeed(shown, 1, skipped); // the body shows its own empty lines
    } else {
        // Called before the phase is read, since this call settles whether the earlier rows stay
        // as stale ones. If they do, m_rows is kept and m_error stays empty, so refresh() draws
        // the cards again.
        m_state->fail(shown, failure);
        // A failed load never shows earlier rows, unless they are this view's, not current.
        if (m_state->phase() != LoadedStateView::Phase::Stale) {
            m_rows.clear();
            m_error = failure;
        }
        rebuildChips();
        refresh();
    }
    // Sent after success and failure alike, once the screen is up to date.
    emit loadFinished();
}

// Chooses what the body shows, in a fixed order: loading, failure, no rows, cards. The first that
// applies ends the method.
void EditApprovalScreen::refresh()
{
    const int width = m_list->viewport()->width();
    // Before the list has been laid out its viewport may have no width; the screen's own width
    // serves until then.
    m_delegate->setRowWidth(width > 0 ? width : this->width());
    // A reload of the edits on show keeps them drawn until its answer.
    if (m_loading && !m_state->showsRows()) {
        m_body->setCurrentIndex(EditLoadingPage);
        return;
    }
    if (!m_error.isEmpty()) {
        // Removes the cards but leaves the page index alone, as the failure is drawn by m_state.
        m_model->setCards({});
        return;
    }
    if (m_rows.isEmpty()) {
        m_message->setText(m_status == QLatin1String("PENDING")
                               ? QStringLiteral("No edits waiting for approval")
                               : QStringLiteral("No edits here yet"));
        m_body->setCurrentIndex(EditMessagePage);
        return;
    }
    QList<DeskCard> cards;
    for (const QJsonObject &row : m_rows)
        cards << edit_approval::cardOf(row);
    m_model->setCards(cards);
    m_body->setCurrentIndex(EditListPage);
}

// Deletes all chips and builds them again from m_status, m_partyType and the two flags, so the
// checked chip always follows the members and not the button's own toggling.
void EditApprovalScreen::rebuildChips()
{
    clearLayout(m_chipRow, LayoutClear::Delete);
    const auto addChip = [this](const QString &name, const QString &text, bool checked,
                                const QColor &tone, std::function<void()> choose) {
        auto *chip = new QPushButton(text, m_chips);
        chip->setObjectName(name);
        chip->setProperty("deskChip", true);
        chip->setCheckable(true);
        chip->setChecked(checked);
        chip->setCursor(Qt::PointingHandCursor);
        if (checked) {
            QColor tint = tone;
            tint.setAlphaF(0.14);
            // HexArgb keeps the alpha in the colour's name. Without it the background would be the
            // full tone, the same as the text on it.
            chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: %2;"
                                               " border-color: %2; }")
                                    .arg(tint.name(QColor::HexArgb), tone.name()));
        }
        // Deferred: the chips are rebuilt, this one with them.
        connect(chip, &QPushButton::clicked, this,
                [this, choose] { QMetaObject::invokeMethod(this, choose, Qt::QueuedConnection); });
        m_chipRow->addWidget(chip);
        // A child created under a parent that is already visible stays hidden until it is shown.
        chip->show();
    };
    const QList<QPair<QString, QString>> statuses{
        {QStringLiteral("PENDING"), QStringLiteral("Pending")},
        {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
        {QStringLiteral("REJECTED"), QStringLiteral("Rejected")},
        {QStringLiteral("ALL"), QStringLiteral("All")}};
    for (const auto &[code, label] : statuses) {
        const QColor tone = code == QLatin1String("ALL") ? look::color(look::brand)
                                                         : edit_approval::statusColor(code);
        // The lambda keeps its own copy, since it runs on a later click, when the local list is
        // gone.
        const QString chosen = code;
        addChip(QStringLiteral("statusChip:") + code, label, m_status == code, tone,
                [this, chosen] { setStatusFilter(chosen); });
    }
    if (m_canClients && m_canAssociates) {
        auto *divider = new QFrame(m_chips);
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(24);
        m_chipRow->addWidget(divider);
        divider->show();
        // An empty code asks for both kinds; its chip is named "partyChip:ALL".
        const QList<QPair<QString, QString>> parties{
            {QString(), QStringLiteral("Clients & BAs")},
            {QStringLiteral("CLIENT"), QStringLiteral("Clients")},
            {QStringLiteral("ASSOCIATE"), QStringLiteral("BAs")}};
        for (const auto &[code, label] : parties) {
            const QString chosen = code;
            addChip(QStringLiteral("partyChip:") + (code.isEmpty() ? QStringLiteral("ALL") : code),
                    label, m_partyType == code, look::color(look::brand),
                    [this, chosen] { setPartyFilter(chosen); });
        }
    } else {
        // With one kind only, no party type is sent.
        m_partyType.clear();
    }
    m_chipRow->addStretch(1);
}

void EditApprovalScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    // Marks the pressed chip at once, without waiting for the answer. Pressing the chosen chip
    // again unchecks the button, and this checks it again.
    rebuildChips();
    detach(load());
}

void EditApprovalScreen::setPartyFilter(const QString &partyType)
{
    m_partyType = partyType;
    rebuildChips();
    detach(load());
}

// Shows the dialog for one edit and loads again only if it was accepted. The id need not belong to
// a row in the list, so the constructor can use it before any answer has arrived.
QCoro::Task<> EditApprovalScreen::openDetail(qint64 id)
{
    QPointer<EditApprovalScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // The callback holds the guarded pointer, so a message that comes after the screen is gone is
    // dropped.
    auto *dialog = new EditApprovalDetailDialog(id, [self](const QString &text, bool error) {
        if (self)
            self->snack(text, error);
    });
    const int result = co_await nav->showDialog(dialog);
    if (!self || result != QDialog::Accepted)
        co_return;
    co_await load();
}

void EditApprovalScreen::snack(const QString &text, bool error)
{
    // A screen that is no longer live shows no message.
    if (!m_live->isLive())
        return;
    desk_widgets::snack(this, text, error, tokens::snackDefaultMs);
}
