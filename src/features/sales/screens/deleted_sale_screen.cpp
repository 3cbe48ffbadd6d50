/*
 * Shows deleted sales as cards and lets a permitted user restore one or delete it for good.
 * start() checks the user's right and then calls load(), which fills the model and rebuilds the
 * cards; a retry runs the same path from the check. Both row actions mark the sale busy, send
 * through a guard of their own and end in finishRowSend(), which frees the row, reports the
 * outcome and may reload the list. The model holds the rows and busy marks, and the cards carry
 * their sale id as a property. Code that resumes after a wait must first check that the screen
 * still exists.
 */
#include "features/sales/screens/deleted_sale_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/screen_layout.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/models/deleted_sales_model.h"
#include "features/sales/sale_approval_look.h"
#include "features/sales/services/sale_checks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Margin around the list; twice this, 16 pixels, is the gap between cards.
constexpr int kCardMargin = 8;
constexpr int kActionIcon = 22;

// A card line's value: the row's text, "-" when it has none.
QString cardValue(const QJsonObject &row, const QString &key)
{
    const QString text = json::text(row, key).trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// The object name lets style sheets and lookups find the line. Long text wraps instead of widening
// the card, since the list has no horizontal scroll bar.
QLabel *cardLine(const QString &name, const QString &text, QRgb color, int px, int weight,
                 QWidget *parent)
{
    QLabel *label = purchase_look::label(text, color, px, weight, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QToolButton *cardAction(const QString &name, const QString &icon, QRgb color, const QString &tip,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(icons::icon(icon, purchase_look::color(color), kActionIcon));
    button->setIconSize(QSize(kActionIcon, kActionIcon));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

DeletedSaleScreen::DeletedSaleScreen(QWidget *parent)
    : QWidget(parent), m_model(new DeletedSalesModel(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("deletedSaleScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet() +
                  QStringLiteral("#deletedSaleCard { background: white; border-radius: 10px;"
                                 " border: 1px solid %1; }"
                                 "#deletedSaleCards, #deletedSaleScroll { background: transparent;"
                                 " border: none; }")
                      .arg(purchase_look::color(purchase_look::divider).name()));
    // One guard per kind of action, shared by all cards. restore() and deleteForever() each refuse
    // a second run while their own guard is busy, but a restore and a deletion can run side by
    // side on different sales.
    m_restoreSend = purchase_list_ui::rowActionGuard(this, QStringLiteral("the sale"),
                                                     QStringLiteral("restored"));
    m_purgeSend = purchase_list_ui::rowActionGuard(this, QStringLiteral("the sale"),
                                                   QStringLiteral("deleted for good"));

    auto *bar = new PurchaseAppBar(QStringLiteral("Deleted Sales"),
                                   purchase_look::color(sale_approval_look::deletedBar), this);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deletedSaleScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards = new QWidget(scroll);
    m_cards->setObjectName(QStringLiteral("deletedSaleCards"));
    m_cardLayout = new QVBoxLayout(m_cards);
    m_cardLayout->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    m_cardLayout->setSpacing(2 * kCardMargin);
    // The trailing stretch keeps a short list at the top. rebuildCards() inserts in front of it
    // and relies on it being the last item.
    m_cardLayout->addStretch(1);
    scroll->setWidget(m_cards);

    m_state = new LoadedStateView(scroll, this);
    m_state->setEmptyText(QStringLiteral("No deleted sales"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(start()); });
    // The cards are plain widgets and not a view on the model, so its change signal has to be
    // turned into a button refresh by hand.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { refreshButtons(); });

    screen_layout::barOverBody(this, bar, m_state);
    // Comes last because start() uses m_state at once, and the model and cards must be there for
    // the load that follows.
    detach(start());
}

DeletedSaleScreen::~DeletedSaleScreen() = default;

bool DeletedSaleScreen::isLoading() const
{
    // The right check counts as loading too, so there is no idle moment between opening the screen
    // and the first request.
    return m_checking || m_state->phase() == LoadedStateView::Phase::Loading;
}

bool DeletedSaleScreen::hasLoadError() const
{
    // A refusal is shown through the same failed phase as a broken request; m_refused keeps the
    // two apart.
    return !m_refused && m_state->phase() == LoadedStateView::Phase::Failed;
}

// Finds a card by its saleId property and gives nullptr when the sale has none. The pointer is
// good until the next rebuildCards(), which deletes the cards.
QFrame *DeletedSaleScreen::card(qint64 id) const
{
    const QList<QFrame *> cards =
        m_cards->findChildren<QFrame *>(QStringLiteral("deletedSaleCard"));
    for (QFrame *c : cards) {
        if (c->property("saleId").toLongLong() == id)
            return c;
    }
    return nullptr;
}

// Super users pass at once and their role is not read. Others need the role ROOT or ADMIN in any
// letter case; a missing role becomes an empty text and is refused.
QCoro::Task<bool> DeletedSaleScreen::holdsRight()
{
    auto superUser = TokenStorage::isSuperUser();
    if (co_await std::move(superUser))
        co_return true;
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    const QString upper = role ? role->toUpper() : QString();
    co_return upper == QLatin1String("ROOT") || upper == QLatin1String("ADMIN");
}

QCoro::Task<> DeletedSaleScreen::start()
{
    // The screen may be closed while the check waits. The pointer then turns null, and the
    // coroutine must leave before it touches a member.
    QPointer<DeletedSaleScreen> self(this);
    m_checking = true;
    const int check = m_state->begin();
    bool allowed = false;
    try {
        allowed = co_await holdsRight();
    } catch (const std::exception &) {
        allowed = false; // an unreadable session refuses
    }
    if (!self)
        co_return;
    m_checking = false;
    m_refused = !allowed;
    // A refused user gets the message and no request for the list is sent. loadFinished is emitted
    // here as well, so listeners hear the end of a refused start too.
    if (m_refused) {
        m_state->fail(check, AccessRight::refusalMessage());
        emit loadFinished();
        co_return;
    }
    co_await load();
}

QCoro::Task<> DeletedSaleScreen::load()
{
    QPointer<DeletedSaleScreen> self(this);
    // Each load takes its own number from begin(). When a newer load has started meanwhile,
    // isCurrent() fails and the late reply is dropped instead of overwriting the newer rows.
    const int load = m_state->begin();
    const CrmList reply = co_await CRMService::fetchDeletedSales();
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        m_state->fail(load,
                      QStringLiteral("Error: ") + app_messages::describeApiError(reply.error));
        emit loadFinished();
        co_return;
    }
    const int unreadable = m_model->setRecords(reply.value);
    rebuildCards();
    // Rows the service skipped and rows the model could not read are added up: 2 skipped and 1
    // unreadable are reported as 3.
    m_state->succeed(load, m_model->rowCount(), unreadable + reply.skipped);
    emit loadFinished();
}

void DeletedSaleScreen::rebuildCards()
{
    const QList<QFrame *> old = m_cards->findChildren<QFrame *>(QStringLiteral("deletedSaleCard"));
    // Deleted at once and not with deleteLater(): old cards still waiting for deletion would be
    // found by card() and refreshButtons() under the same object name. Deleting a card also takes
    // it out of the layout.
    for (QFrame *c : old)
        delete c;
    for (const QJsonObject &row : m_model->records()) {
        const qint64 id = json::integer(row, QStringLiteral("id"));
        auto *card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("deletedSaleCard"));
        card->setProperty("saleId", id);
        const QString code = json::text(row, QStringLiteral("sale_code")).trimmed();

        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(4);
        const QString product = json::text(row, QStringLiteral("product")).trimmed();
        // With code "S1" and product "ABC" the title is "S1 - ABC"; without a product it is the
        // code alone, and with neither a dash.
        const QString title = product.isEmpty() ? (code.isEmpty() ? QStringLiteral("-") : code)
                                                : code + QStringLiteral(" - ") + product;
        // One line, cut with its whole text as the tool tip only when the card is too narrow.
        auto *titleLabel = new ElidedLabel(title, card);
        titleLabel->setObjectName(QStringLiteral("deletedSaleTitle"));
        titleLabel->setFont(
            purchase_look::font(purchase_look::bodyText + 1, theme::weightSemiBold));
        QPalette titlePalette = titleLabel->palette();
        titlePalette.setColor(QPalette::WindowText, purchase_look::color(purchase_look::ink));
        titleLabel->setPalette(titlePalette);
        titleRow->addWidget(titleLabel);
        // Copies the code itself.
        auto *copy = new CopyCodeButton(code, QStringLiteral("Sale code"), 14, {}, card);
        copy->setObjectName(QStringLiteral("deletedSaleCopy"));
        titleRow->addWidget(copy, 0, Qt::AlignVCenter);
        titleRow->addStretch(1);

        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addLayout(titleRow);
        // Captures by reference, which is fine because it is called only within this pass of the
        // loop.
        const auto line = [&](const char *name, const QString &label, const QString &key) {
            text->addWidget(cardLine(QLatin1String(name), label + cardValue(row, key),
                                     purchase_look::slate, purchase_look::bodyText,
                                     theme::weightRegular, card));
        };
        line("deletedSaleClient", QStringLiteral("Client: "), QStringLiteral("client"));
        line("deletedSaleQuantity", QStringLiteral("Qty: "), QStringLiteral("quantity"));
        line("deletedSaleDeletedBy", QStringLiteral("Deleted By: "), QStringLiteral("deleted_by"));

        QToolButton *restoreButton =
            cardAction(QStringLiteral("deletedSaleRestore"), QStringLiteral("restore"),
                       purchase_look::green, QStringLiteral("Restore"), card);
        // The id is captured by value, as the loop variable is gone by the time of the click. The
        // card itself is not captured, so a rebuild leaves no dangling pointer in the handler.
        connect(restoreButton, &QToolButton::clicked, this, [this, id] { detach(restore(id)); });
        QToolButton *purgeButton =
            cardAction(QStringLiteral("deletedSaleDelete"), QStringLiteral("delete_forever"),
                       purchase_look::red, QStringLiteral("Delete permanently"), card);
        connect(purgeButton, &QToolButton::clicked, this,
                [this, id] { detach(deleteForever(id)); });

        auto *layout = new QHBoxLayout(card);
        layout->setContentsMargins(16, 12, 8, 12);
        layout->setSpacing(8);
        layout->addLayout(text, 1);
        layout->addWidget(restoreButton, 0, Qt::AlignVCenter);
        layout->addWidget(purgeButton, 0, Qt::AlignVCenter);
        // count() - 1 is the place of the stretch, so the new card lands after the earlier cards
        // and before the stretch, in the model's order.
        m_cardLayout->insertWidget(m_cardLayout->count() - 1, card);
    }
    // New buttons start enabled, so a sale whose request is still running must get its disabled
    // state again.
    refreshButtons();
}

void DeletedSaleScreen::refreshButtons()
{
    const QList<QFrame *> cards =
        m_cards->findChildren<QFrame *>(QStringLiteral("deletedSaleCard"));
    for (QFrame *c : cards) {
        const bool busy = m_model->isBusy(c->property("saleId").toLongLong());
        for (QToolButton *b : c->findChildren<QToolButton *>()) {
            // The copy button is left out by name, as copying the code does no harm during a
            // request.
            if (b->objectName() != QLatin1String("deletedSaleCopy"))
                b->setEnabled(!busy);
        }
    }
}

// Repacks the outcome's message and status into the form tellRowSend() takes. finishRowSend()
// reloads the list when the result is true.
bool DeletedSaleScreen::tellOutcome(const send::Outcome &outcome, const QString &success,
                                    const QString &failure)
{
    CrmOutcome refused;
    refused.message = outcome.message;
    refused.status = outcome.status;
    purchase_list_ui::RowTexts texts;
    texts.success = success;
    texts.failure = failure;
    return purchase_list_ui::tellRowSend(this, outcome, texts, refused);
}

// The texts are taken by value because the coroutine suspends: references could point to strings
// the caller has already destroyed.
QCoro::Task<> DeletedSaleScreen::finishRowSend(qint64 id, QCoro::Task<send::Outcome> sending,
                                               QString success, QString failure)
{
    QPointer<DeletedSaleScreen> self(this);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // The row is freed whatever the outcome, before the message, so a failed action can be tried
    // again.
    m_model->setBusy(id, false);
    if (tellOutcome(outcome, success, failure))
        detach(load());
}

QCoro::Task<> DeletedSaleScreen::restore(qint64 id)
{
    // Does nothing when the sale has left the list, when the row is busy with either action, or
    // when another restore is running.
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id) || m_restoreSend->isBusy())
        co_return;
    const QString code = m_model->textOf(id, QStringLiteral("sale_code"));
    // Set before the request is built, so the row is already blocked when the send starts.
    m_model->setBusy(id, true);
    send::SendStep step = [id](QString) {
        return crm_send::outcomeOf(CRMService::restoreSale(id));
    };
    // The same check serves both actions, since a restored sale and a purged one both disappear
    // from the deleted list.
    send::CheckStep check = [id] { return sale_checks::leftDeletedSales(id); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_restoreSend->run(send::fingerprint(QByteArray::number(id)), step, check);
    QCoro::Task<> finishing = finishRowSend(id, std::move(sending), QStringLiteral("Sale restored"),
                                            QStringLiteral("Could not restore sale ") + code);
    co_await std::move(finishing);
}

QCoro::Task<> DeletedSaleScreen::deleteForever(qint64 id)
{
    // Tested before the question is asked, so a second click on a busy row opens no second dialog.
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id) || m_purgeSend->isBusy())
        co_return;
    // Read before the wait, while the row is known to be in the model; the question and the
    // failure message both use this copy.
    const QString code = m_model->textOf(id, QStringLiteral("sale_code"));
    const QString title = QStringLiteral("Delete permanently?");
    const QString text =
        (code.isEmpty() ? QStringLiteral("This sale") : QStringLiteral("Sale ") + code) +
        QStringLiteral(" will be deleted for good. This cannot be undone.");
    const QString accept = QStringLiteral("Delete forever");
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<bool> asking = purchase_list_ui::askWhileBusy(
        this, [this, id](bool on) { m_model->setBusy(id, on); },
        [this, title, text, accept] {
            return purchase_list_ui::confirm(this, title, text, accept);
        });
    const bool yes = co_await std::move(asking);
    // Declining ends the action before a request or an outcome message is made.
    if (!yes)
        co_return;
    send::SendStep step = [id](QString) {
        return crm_send::outcomeOf(CRMService::permanentDeleteSale(id));
    };
    send::CheckStep check = [id] { return sale_checks::leftDeletedSales(id); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_purgeSend->run(send::fingerprint(QByteArray::number(id)), step, check);
    QCoro::Task<> finishing =
        finishRowSend(id, std::move(sending), QStringLiteral("Permanently deleted"),
                      QStringLiteral("Could not delete sale ") + code);
    co_await std::move(finishing);
}
