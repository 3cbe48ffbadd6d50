/*
 * Shows the company's bank accounts in a sheet and starts adding, editing and removing. The
 * controller owns the list: its signals lead to showBanks(), which rebuilds the rows when the load
 * has changed, and changes made here come back the same way after a reload. confirmDelete() runs a
 * removal across several awaits, with m_removing keeping an account from being removed twice at
 * once. The sheet's height is kept as a share of the host's height, which eventFilter() reads from
 * drags of the handle and resizePanel() applies. attach() has to be called once the host is open,
 * or the sheet cannot be resized.
 */
#include "features/payments/widgets/company_bank_sheet.h"

#include "core/async.h"
#include "core/json.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deals/models/deal_record_reader.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/services/payment_service.h"
#include "features/payments/widgets/company_bank_editor.h"
#include "features/payments/widgets/company_bank_look.h"
#include "features/payments/widgets/company_bank_manager.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = company_bank_look;

namespace {

QFrame *bankDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("bankRole", QStringLiteral("divider"));
    // The rule for this role sets only a colour, so the line's thickness comes from here.
    line->setFixedHeight(1);
    return line;
}

QToolButton *bankIconButton(const QString &name, const QString &icon, QRgb colour,
                            const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // Rows repeat the same names, so a lookup by name has to start from one row, as
    // confirmDelete() does.
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icons::icon(icon, look::color(colour), look::icon));
    button->setIconSize(QSize(look::icon, look::icon));
    button->setToolTip(tip);
    return button;
}

// The removal as the send guard reads it; the answer's message stays in the reply.
QCoro::Task<send::Outcome> removeBank(qint64 id)
{
    QCoro::Task<CrmOutcome> task = PaymentService::deleteCompanyBank(id);
    const CrmOutcome result = co_await std::move(task);
    send::Outcome outcome = crm_send::outcome(result);
    // The reply of a successful removal has to carry the message, because confirmDelete() sees
    // only the send outcome and not this result.
    if (outcome.ok())
        outcome.reply.insert(QStringLiteral("message"), result.message);
    co_return outcome;
}

} // namespace

CompanyBankSheet::CompanyBankSheet(PaymentFormController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_share(look::sheetHeight)
{
    setObjectName(QStringLiteral("companyBankSheet"));
    m_sends = new purchase_list_ui::RowSendGuards(this);
    setProperty("bankRole", QStringLiteral("sheet"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The grab handle: dragging it resizes the sheet.
    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("companyBankHandle"));
    m_handle->setFixedHeight(look::handleArea);
    m_handle->setCursor(Qt::SizeVerCursor);
    // Presses and moves on the handle go to eventFilter(), so the handle needs no class of its
    // own.
    m_handle->installEventFilter(this);
    auto *handleLayout = new QVBoxLayout(m_handle);
    handleLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QFrame(m_handle);
    bar->setProperty("bankRole", QStringLiteral("handle"));
    bar->setFixedSize(look::handleWidth, look::handleHeight);
    // Lets the mouse through to m_handle; otherwise a press on the bar itself would go to a widget
    // that the filter does not watch.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    handleLayout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addWidget(m_handle);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(look::padding, 0, look::rowPadding, look::rowPadding);
    header->setSpacing(look::smallGap);
    auto *title = look::label(QStringLiteral("Company bank accounts"), look::ink, look::titleText,
                              theme::weightBold, this);
    title->setObjectName(QStringLiteral("companyBankTitle"));
    header->addWidget(title, 1);
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("companyBankAdd"));
    add->setProperty("bankRole", QStringLiteral("add"));
    add->setIcon(icons::icon(QStringLiteral("add"), look::color(look::accent), look::icon));
    add->setCursor(Qt::PointingHandCursor);
    // The controller pointer is read at the click, not now, so the editor gets null if the
    // controller has gone by then.
    connect(add, &QPushButton::clicked, this,
            [this] { detach(CompanyBankEditor::edit(this, m_controller, std::nullopt)); });
    header->addWidget(add);
    auto *close = bankIconButton(QStringLiteral("companyBankClose"), QStringLiteral("close"),
                                 look::muted, QStringLiteral("Close"), this);
    connect(close, &QToolButton::clicked, this, &CompanyBankSheet::closeRequested);
    header->addWidget(close);
    layout->addLayout(header);
    layout->addWidget(bankDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("companyBankBody"));
    scroll->setProperty("bankRole", QStringLiteral("body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_rows = new QWidget(scroll);
    m_rows->setProperty("bankRole", QStringLiteral("sheet"));
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, look::padding);
    m_rowLayout->setSpacing(0);
    scroll->setWidget(m_rows);
    // The state view takes the scroll area as its content, so the view is what goes into the
    // layout below.
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("companyBankState"));
    auto *empty = look::label(QStringLiteral("No bank accounts yet.\nTap Add to record the "
                                             "first one."),
                              look::empty, look::bodyText, theme::weightRegular, this);
    empty->setObjectName(QStringLiteral("companyBankEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_state->setEmptyWidget(empty);
    // Only starts the load; the rows and any new error arrive through the controller's signals.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        if (m_controller)
            detach(m_controller->loadCompanyBanks());
    });
    layout->addWidget(m_state, 1);

    if (m_controller) {
        // Two signals lead to the same method: one tells that the details changed, the other that
        // a load began, so the loading state can show at once.
        connect(m_controller, &PaymentFormController::detailsChanged, this,
                &CompanyBankSheet::showBanks);
        connect(m_controller, &PaymentFormController::companyBanksLoadStarted, this,
                &CompanyBankSheet::showBanks);
    }
    // Shows what the controller holds already, as no signal may come for a list loaded earlier. No
    // load is started here.
    showBanks();
}

void CompanyBankSheet::attach(SheetHost *host)
{
    m_host = host;
    // Kept apart from the host so that eventFilter() can recognise the panel without asking the
    // host.
    m_panel = host ? host->panel() : nullptr;
    if (host && host->panel())
        host->panel()->installEventFilter(this);
}

void CompanyBankSheet::showBanks()
{
    if (!m_controller) {
        // With no controller there is nothing to wait for: a load is begun and ended with 0 rows,
        // which leaves the empty state.
        m_load = m_state->begin();
        m_state->succeed(m_load, 0);
        return;
    }
    const int load = m_controller->companyBanksLoad();
    const bool loading = m_controller->loadingCompanyBanks();
    // detailsChanged also tells changes of other details: the list stays when its load did.
    if (m_shownOnce && load == m_shownLoad && loading == m_shownLoading)
        return;
    // Makes the first call pass even if the controller's values happen to equal the starting
    // values of the two members. After that, load 4 loading and then load 4 done are two different
    // states, while a repeated "4 done" is dropped.
    m_shownOnce = true;
    m_shownLoad = load;
    m_shownLoading = loading;
    // A view already loading keeps its m_load, the token that succeed() and fail() must be given
    // for the same load.
    if (m_state->phase() != LoadedStateView::Phase::Loading)
        m_load = m_state->begin();
    // The old rows stay in the layout until the load has ended; they are replaced or cleared only
    // below.
    if (loading)
        return;
    const QString error = m_controller->companyBanksError();
    if (!error.isEmpty()) {
        m_state->fail(m_load, error);
        // Rows from an earlier load would no longer be known to be true, so they go.
        clearRows();
        return;
    }
    const QList<QJsonObject> banks = m_controller->companyBanks();
    clearRows();
    for (qsizetype i = 0; i < banks.size(); ++i) {
        // A line stands between rows only: three accounts get two lines.
        if (i > 0)
            m_rowLayout->addWidget(bankDivider(m_rows));
        m_rowLayout->addWidget(row(banks.at(i)));
    }
    // Takes the spare height, so a short list stays at the top.
    m_rowLayout->addStretch(1);
    m_state->succeed(m_load, banks.size(), m_controller->companyBanksSkipped());
}

void CompanyBankSheet::clearRows()
{
    // Deletion waits for the event loop, so a row is not destroyed while the click of one of its
    // own buttons is still being handled.
    clearLayout(m_rowLayout, LayoutClear::DeleteLater);
}

QWidget *CompanyBankSheet::row(const QJsonObject &bank)
{
    const std::optional<qint64> id = DealRecordReader::readId(bank);
    auto *line = new QWidget(m_rows);
    line->setObjectName(QStringLiteral("companyBankRow"));
    // confirmDelete() finds the row again by this property. Without a readable id it stays invalid
    // and matches no account.
    line->setProperty("bankId", id ? QVariant(*id) : QVariant());
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(look::padding, look::rowPadding, look::rowPadding, look::rowPadding);
    layout->setSpacing(look::gap);

    auto *icon = new QLabel(line);
    icon->setPixmap(
        icons::icon(QStringLiteral("account_balance"), look::color(look::accent), look::rowIcon)
            .pixmap(look::rowIcon, look::rowIcon));
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = look::label(json::text(bank, QStringLiteral("bank_name")), look::ink,
                              look::bodyText, theme::weightSemiBold, line);
    title->setObjectName(QStringLiteral("companyBankRowTitle"));
    texts->addWidget(title);
    const QString sub = company_bank_manager::subtitle(bank);
    auto *subtitle = look::label(sub, look::muted, look::smallText, theme::weightRegular, line);
    subtitle->setObjectName(QStringLiteral("companyBankRowSubtitle"));
    subtitle->setVisible(!sub.isEmpty());
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);

    auto *edit = bankIconButton(QStringLiteral("companyBankEdit"), QStringLiteral("edit"),
                                look::muted, QStringLiteral("Edit"), line);
    // The record is captured by value, so the editor gets this row's data even if the list is
    // rebuilt meanwhile.
    connect(edit, &QToolButton::clicked, this,
            [this, bank] { detach(CompanyBankEditor::edit(this, m_controller, bank)); });
    layout->addWidget(edit, 0, Qt::AlignVCenter);
    // m_removing outlives the rows: when a reload rebuilds them during a removal, the new row's
    // button starts disabled as well.
    auto *remove = bankIconButton(QStringLiteral("companyBankRemove"), QStringLiteral("delete"),
                                  look::danger, QStringLiteral("Remove"), line);
    // One removal of an account at a time.
    remove->setEnabled(!(id && m_removing.contains(*id)));
    connect(remove, &QToolButton::clicked, this, [this, bank] { detach(confirmDelete(bank)); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return line;
}

QCoro::Task<> CompanyBankSheet::confirmDelete(QJsonObject bank)
{
    const std::optional<qint64> id = DealRecordReader::readId(bank);
    // An account without an id cannot be named to the server, so its button does nothing.
    if (!id || m_removing.contains(*id))
        co_return;
    QPointer<CompanyBankSheet> self(this);
    const bool yes = co_await purchase_list_ui::confirm(
        this, QStringLiteral("Remove bank account?"),
        company_bank_manager::displayName(bank) +
            QStringLiteral("\n\nIf any payment already uses this account it will be hidden from "
                           "the list instead of deleted, so those payments keep their bank."),
        QStringLiteral("Remove"));
    // The set is asked again because another confirmation for the same account may have been
    // accepted while this one was open. The test of self comes first, as the set is a member.
    if (!self || !yes || m_removing.contains(*id))
        co_return;

    // Uses this, so it may be called only before the first later await or after self has been
    // tested again.
    const auto setRemoving = [this, id](bool removing) {
        if (removing)
            m_removing.insert(*id);
        else
            m_removing.remove(*id);
        // The rows are looked up anew on each call, because a reload may have replaced the one
        // that was clicked.
        for (QWidget *line : m_rows->findChildren<QWidget *>(QStringLiteral("companyBankRow"))) {
            if (line->property("bankId") == QVariant(*id)) {
                if (auto *remove =
                        line->findChild<QToolButton *>(QStringLiteral("companyBankRemove")))
                    remove->setEnabled(!removing);
            }
        }
    };
    setRemoving(true);
    QPointer<PaymentFormController> controller = m_controller;
    // A plain copy for the steps below, which may run when the sheet no longer exists.
    const qint64 bankId = *id;
    const purchase_list_ui::RowTexts texts{
        {}, QStringLiteral("the bank account"), QStringLiteral("removed"), {}};
    // The guard is asked for by account and action, so removals of different accounts do not share
    // one.
    send::SendGuard *guard = m_sends->guard(bankId, QStringLiteral("remove"), texts);
    // The key is not used: the id alone says what to remove.
    send::SendStep step = [bankId](QString) { return removeBank(bankId); };
    // After a time-out: removed when the account has left the list.
    const send::CheckStep check =
        purchase_list_ui::listCheck([] { return PaymentService::fetchCompanyBanks(); },
                                    [bankId](const QList<QJsonObject> &banks) {
                                        return !purchase_list_ui::holdsRecord(banks, bankId);
                                    });
    // A removal has no other input, so the id is its whole fingerprint.
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(QByteArray::number(bankId)), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // After a time-out the account may be gone: the list shows what the server has.
    const bool refused =
        outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed;
    // After a refusal or failure the list is not reloaded. In the other cases it is, even if the
    // sheet has been closed, because the payment form uses the same list.
    if (controller && !refused)
        co_await controller->loadCompanyBanks();
    if (!self)
        co_return;
    // If the account is still listed, after a refusal for example, its button works again.
    setRemoving(false);
    // A sheet that is closed or closing shows no message; the reload above has already been done.
    const bool shown = m_host && m_host->isOpen();
    if (!shown)
        co_return;
    if (refused) {
        purchase_list_ui::showError(this, company_bank_manager::failureText(outcome.message));
        co_return;
    }
    if (!outcome.ok() || outcome.confirmedByCheck)
        co_return; // the guard has told the time-out and its check
    // A message is shown only when the server retired the account instead of deleting it. After a
    // plain removal, the missing row tells enough.
    const QString message = json::text(outcome.reply, QStringLiteral("message")).trimmed();
    if (json::boolean(outcome.reply, QStringLiteral("retired")) && !message.isEmpty())
        purchase_list_ui::showInfo(this, message);
}

bool CompanyBankSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Serves two watched widgets: mouse events on the handle start and follow a drag, and resize
    // events on the panel restore the chosen share.
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonRelease;
    if (watched == m_handle && m_host && mouseEvent) {
        // The cast is valid because mouseEvent limits the type to press, move and release.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            // Global coordinates are needed because the handle moves with the sheet's top edge
            // during the drag, which would shift local ones.
            m_dragStartY = int(mouse->globalPosition().y());
            m_dragStartShare = m_share;
            return true;
        case QEvent::MouseMove:
            // The height test avoids a division by zero. In a host 1000 pixels high, dragging up
            // from y 300 to 200 adds 100 / 1000 to a starting share of 0.70, giving 0.80.
            if ((mouse->buttons() & Qt::LeftButton) && m_host->height() > 0)
                resizePanel(m_dragStartShare +
                            qreal(m_dragStartY - mouse->globalPosition().y()) / m_host->height());
            return true;
        // Nothing to finish: each move has already stored and applied its share.
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    // The host lays the panel out again when the window resizes: keep the dragged height.
    // Read through the panel kept when it was hosted, never through the host: it may be in its
    // destruction (its QWidget part, the panel's parent, still stands).
    if (type == QEvent::Resize && !m_resizing && m_panel && watched == m_panel.data() &&
        m_panel->parentWidget()) {
        // With a parent 800 pixels high and a share of 0.50 the panel should be 400. A difference
        // of one pixel is accepted, so rounding does not cause another resize.
        const int wanted = int(m_panel->parentWidget()->height() * m_share);
        // Queued so that the host can finish its own layout first. The call is dropped if the
        // sheet is destroyed before it runs.
        if (qAbs(m_panel->height() - wanted) > 1)
            QMetaObject::invokeMethod(
                this, [this] { resizePanel(m_share); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CompanyBankSheet::resizePanel(qreal share)
{
    // Stored before the host is tested, so m_share stays between 0.40 and 0.95 in either case: a
    // drag to 0.99 stops at 0.95.
    m_share = qBound(look::sheetMinHeight, share, look::sheetMaxHeight);
    if (!m_host || !m_host->panel())
        return;
    QWidget *panel = m_host->panel();
    const int height = int(m_host->height() * m_share);
    // setGeometry() can send the panel's resize event before it returns; the flag keeps
    // eventFilter() from answering a change made here.
    m_resizing = true;
    // The bottom edge stays on the host's bottom: with a host of 1000 and a share of 0.70, the
    // height is 700 and the top is at 300.
    panel->setGeometry(panel->x(), m_host->height() - height, panel->width(), height);
    m_resizing = false;
}
