/*
 * Shows the pending master onboardings as cards and carries a decision from the review form to the
 * server. The constructor builds the widgets, then start() checks the user's rights and either
 * shows the refusal line or goes on to load(). m_rows holds the last accepted answer; refresh()
 * derives m_visible, the cards and the type chips from it, so whatever changes rows, filter or
 * query must end in refresh(). review() opens a form and gives it hooks that lead back to
 * approve() and reject(), which meet in decide(). A successful decision removes the record from
 * m_rows without a new fetch.
 */
#include "features/approvals/screens/onboarding_approval_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/told.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/approvals/models/decision_send.h"
#include "features/approvals/models/onboarding_approval_access.h"
#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/models/onboarding_approval_records.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/approvals/widgets/onboarding_approval_widgets.h"
#include "features/crm_client/services/crm_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace look = onboarding_look;
namespace records = onboarding_records;

namespace {

// The values are the page indexes of m_body, so the constructor has to insert the pages in this
// order.
enum ApprovalBodyPage { ApprovalListPage, ApprovalEmptyPage, ApprovalRefusedPage };

constexpr int kApprovalSnackMs = 4000;
// Longer than the plain message, because this one also carries the text of the reply about the
// welcome mail.
constexpr int kApprovalWelcomeSnackMs = 7000;

// The form of a record's type, with its review arguments.
QString approvalFormRoute(const QJsonObject &record)
{
    // A type that is neither of the two below, an empty one included, gets the client form.
    // decidable() still stops the decision when the type is empty.
    const QString type = records::rowType(record);
    if (type == QLatin1String("ASSOCIATE"))
        return crm_desk_routes::associateOnboardingForm;
    if (type == QLatin1String("INTRODUCER"))
        return crm_desk_routes::introducerOnboardingForm;
    return crm_desk_routes::clientOnboardingForm;
}

// The product a decision names: none when the record has none.
std::optional<QString> approvalProductOf(const QJsonObject &record)
{
    // A missing or null product gives no value at all, while a present one, even an empty string,
    // is passed on as a product.
    const QJsonValue product = record.value(QStringLiteral("product"));
    if (product.isUndefined() || product.isNull())
        return std::nullopt;
    return json::text(product);
}

} // namespace

// The widgets have to exist before the refresh() at the end, which writes to the list, delegate,
// chip row, empty label and body.
OnboardingApprovalScreen::OnboardingApprovalScreen(std::optional<QString> onboardingType,
                                                   QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)),
      m_decide(
          new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("recorded")})),
      m_model(new DeskCardModel(this)), m_delegate(new DeskCardDelegate(this)),
      m_typeFilter(std::move(onboardingType))
{
    setObjectName(QStringLiteral("onboardingApprovalScreen"));
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        // A decision can end when the screen is no longer live; its message is then dropped.
        if (!m_live->isLive())
            return;
        const bool error = send::toldAsFailure(tone);
        desk_widgets::snack(this, error ? QStringLiteral("Error: ") + text : text, error,
                            kApprovalSnackMs);
    };
    m_decide->setNotifier(notify);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet(objectName()));

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Onboarding Approvals");
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = Qt::white;
    bar.titleColor = look::color(look::brand);
    m_bar = new CommonAppBar(std::move(bar), this);

    auto *subtitle =
        theme::plainLabel(QStringLiteral("Master onboarding submissions awaiting review"),
                          look::color(look::grey), theme::sansFont(12, theme::weightRegular), this);
    subtitle->setAlignment(Qt::AlignCenter);

    m_search = desk_widgets::searchField(QStringLiteral("Search name, PAN or product..."), this);
    m_search->setClearButtonEnabled(true);
    // The search narrows the rows already loaded. Typing sends no request, so no delay is needed
    // here.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        refresh();
    });

    m_chips = new QWidget(this);
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(8);

    m_list = desk_widgets::cardList(m_model, m_delegate, this);
    // n is the position of the card in the model, which is the position of its record in
    // m_visible.
    connect(m_delegate, &DeskCardDelegate::buttonClicked, this, [this](int n) { review(n); });

    m_empty = theme::plainLabel({}, look::color(look::grey),
                                theme::sansFont(14, theme::weightRegular), this);
    m_empty->setObjectName(QStringLiteral("emptyMessage"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_refusal = theme::plainLabel(AccessRight::refusalMessage(), look::color(look::grey),
                                  theme::sansFont(14, theme::weightRegular), this);
    m_refusal->setObjectName(QStringLiteral("refusalMessage"));
    m_refusal->setAlignment(Qt::AlignCenter);

    m_body = new QStackedWidget;
    m_body->insertWidget(ApprovalListPage, m_list);
    m_body->insertWidget(ApprovalEmptyPage, m_empty);
    m_body->insertWidget(ApprovalRefusedPage, m_refusal);
    // Loading and a failed load (with Retry) are the loaded state's; the body keeps its empty,
    // no-match and refusal lines.
    m_state = new LoadedStateView(m_body, this);
    // A load keeps the list on show under the veil; the veil's spinner is the only loading sign.
    m_state->setKeepsRowsWhileLoading(true);
    m_state->setLoadingWidget(new QWidget);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load past the time limit has failed: the refresh button works again.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // Reached when the state gives up while load() still waits. The m_loading test keeps phase
        // changes outside a load from triggering another refresh.
        if ((phase == LoadedStateView::Phase::Failed || phase == LoadedStateView::Phase::Stale) &&
            m_loading)
            setLoading(false);
    });

    auto *content = new QWidget(this);
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(10);
    column->addWidget(subtitle);
    column->addWidget(m_search);
    column->addWidget(m_chips);
    column->addWidget(m_state, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(content, 1);

    // The veil covers the content but not the app bar, which stays uncovered during a load.
    m_veil = busyVeil(content, 6, QColor(255, 255, 255, 150), new AppLoader(40), true);
    m_veil->setObjectName(QStringLiteral("loadVeil"));


    // Draws the waiting state: m_checking is still true, so the body is blank and doesn't claim
    // that there are no approvals.
    refresh();
    detach(start());
}

OnboardingApprovalScreen::~OnboardingApprovalScreen() = default;

QCoro::Task<> OnboardingApprovalScreen::start()
{
    // The screen can be deleted while the check is awaited. Members may be touched only after this
    // pointer has been tested again.
    QPointer<OnboardingApprovalScreen> self(this);
    const QStringList codes = onboarding_access::approverCodes();
    const bool allowed = co_await onboarding_access::holdsAny(codes);
    if (!self)
        co_return;
    // Cleared before the two ways part, so isLoading() is already false when a refused user's
    // loadFinished is emitted.
    m_checking = false;
    if (!allowed) {
        m_refused = true;
        m_search->setEnabled(false);
        if (HeaderIconButton *refresh = m_bar->refreshButton())
            refresh->setEnabled(false);
        refresh();
        emit loadFinished();
        co_return;
    }
    co_await load();
}

QCoro::Task<> OnboardingApprovalScreen::load()
{
    // Holds for each caller, such as the app bar, Retry and start(): a refused user never sends
    // the request.
    if (m_refused)
        co_return;
    // A load started while one runs (Retry after the time limit, a reload after a decision)
    // takes over: the earlier answer is dropped.
    QPointer<OnboardingApprovalScreen> self(this);
    // Every load asks for the same list: the cards on show stay, and a failure keeps them
    // under the not-current notice.
    const int shown = m_state->beginReload();
    // Comes after beginReload(), whose number marks this load as the current one, and before the
    // request, so the veil is up during the wait.
    setLoading(true);
    auto task = CRMService::fetchOnboardingApprovals();
    const CrmList answer = co_await std::move(task);
    // An overtaken load leaves without clearing m_loading or emitting loadFinished; both belong to
    // the load that replaced it.
    if (!self || !m_state->isCurrent(shown))
        co_return;
    // Adds the records dropped here to those the answer already reports. With answer.skipped 1 and
    // ten records, two of them without an id, eight rows remain and 3 are reported as skipped.
    int skipped = answer.skipped;
    if (answer.ok) {
        // A record without a readable id cannot be decided: it is left out and counted.
        m_rows.clear();
        for (const QJsonObject &record : answer.value) {
            if (records::rowId(record))
                m_rows.append(record);
            else
                ++skipped;
        }
    }
    if (answer.ok) { // the body shows its own empty and no-match lines
        m_state->succeed(shown, 1, skipped);
    } else {
        m_state->fail(shown, QStringLiteral("Error: ") + answer.error);
        // A failed first load shows no rows of an earlier answer.
        if (m_state->phase() == LoadedStateView::Phase::Failed)
            m_rows.clear();
    }
    // Must follow the changes to m_rows, because setLoading() ends in refresh(), which builds the
    // cards and picks the empty text from them.
    setLoading(false);
    emit loadFinished();
}

// The flag is set first since refresh(), called last, reads it to choose between a blank page and
// the "No pending approvals." line. For a refused user the refresh button stays disabled and the
// veil hidden, whatever the argument.
void OnboardingApprovalScreen::setLoading(bool loading)
{
    m_loading = loading;
    if (HeaderIconButton *refresh = m_bar->refreshButton())
        refresh->setEnabled(!loading && !m_refused);
    // The size is taken again here and in resizeEvent(), so the veil matches the content each time
    // it is shown.
    m_veil->setGeometry(m_content->rect());
    m_veil->setVisible(loading && !m_refused);
    m_veil->raise();
    refresh();
}

void OnboardingApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(m_content->rect());
    // Card sizes depend on the row width the delegate was given, so the new width is set first and
    // the list is then made to lay its items out again.
    m_delegate->setRowWidth(m_list->viewport()->width());
    m_list->doItemsLayout();
}

QList<QJsonObject> OnboardingApprovalScreen::visibleRows() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &record : m_rows) {
        if (records::passesTypeFilter(record, m_typeFilter) &&
            records::matchesApprovalQuery(record, m_query))
            out << record;
    }
    return out;
}

// Filters the loaded rows only. No value means all types, which is what the "All" chip passes.
void OnboardingApprovalScreen::setTypeFilter(std::optional<QString> filter)
{
    m_typeFilter = std::move(filter);
    refresh();
}

// Rebuilds all that is shown from m_rows, the type filter and the query. m_visible and the cards
// are filled in the same order, and review() relies on that: card number n must be
// m_visible.at(n).
void OnboardingApprovalScreen::refresh()
{
    m_visible = visibleRows();
    QList<DeskCard> cards;
    for (const QJsonObject &record : m_visible)
        cards << cardOf(record);
    m_delegate->setRowWidth(m_list->viewport()->width());
    m_model->setCards(cards);
    rebuildChips();

    // The refusal comes first, since an empty m_rows would otherwise lead to the "No pending
    // approvals." text.
    if (m_refused) {
        m_body->setCurrentIndex(ApprovalRefusedPage);
        return;
    }
    // With no rows to show during the check or a load, the empty page appears with its text
    // cleared, so nothing is claimed before the answer is in.
    if (!m_visible.isEmpty() || m_loading || m_checking) {
        m_empty->clear();
        m_body->setCurrentIndex(m_visible.isEmpty() ? ApprovalEmptyPage : ApprovalListPage);
        return;
    }
    // m_rows and not m_visible is tested, to tell a list that is empty from one that has been
    // narrowed to nothing.
    m_empty->setText(m_rows.isEmpty() ? QStringLiteral("No pending approvals.")
                                      : QStringLiteral("No matches for \"%1\".").arg(m_query));
    m_body->setCurrentIndex(ApprovalEmptyPage);
}

void OnboardingApprovalScreen::rebuildChips()
{
    // The buttons and the stretch of the last run go before new ones are added; without this each
    // refresh would lengthen the row.
    clearLayout(m_chipRow, LayoutClear::Delete);
    int clients = 0, associates = 0, introducers = 0;
    // Counts cover all loaded rows, so the numbers on the chips don't move while the user types a
    // search.
    for (const QJsonObject &record : m_rows) {
        const QString type = records::rowType(record);
        if (type == QLatin1String("ASSOCIATE"))
            ++associates;
        else if (type == QLatin1String("INTRODUCER"))
            ++introducers;
        else
            ++clients;
    }
    // Each comparison adds 0 or 1. Four clients and one introducer give 2, and the row reads All
    // (5), Clients (4), Introducers (1). Four clients alone give 1, and the row is hidden because
    // there is nothing to choose between.
    const int present = (clients > 0) + (associates > 0) + (introducers > 0);
    m_chips->setVisible(present >= 2);
    if (present < 2)
        return;

    struct Chip
    {
        QString name;
        std::optional<QString> value;
        int count;
    };
    QList<Chip> chips{{QStringLiteral("All"), std::nullopt, int(m_rows.size())}};
    if (clients)
        chips.append({QStringLiteral("Clients"), QStringLiteral("CLIENT"), clients});
    if (associates)
        chips.append({QStringLiteral("Associates"), QStringLiteral("ASSOCIATE"), associates});
    if (introducers)
        chips.append({QStringLiteral("Introducers"), QStringLiteral("INTRODUCER"), introducers});
    for (const Chip &chip : chips) {
        auto *button =
            new QPushButton(QStringLiteral("%1 (%2)").arg(chip.name).arg(chip.count), m_chips);
        button->setObjectName(QStringLiteral("typeChip:") + chip.name);
        button->setProperty("deskChip", true);
        button->setCheckable(true);
        // Two empty optionals compare equal, so "All" is checked when no filter is set. A filter
        // code that has no chip leaves them all unchecked.
        button->setChecked(m_typeFilter == chip.value);
        button->setCursor(Qt::PointingHandCursor);
        // The click handler outlives the local chip list, so it needs its own copy of the value.
        const std::optional<QString> value = chip.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            // Deferred: the chip row is rebuilt, this button with it.
            QMetaObject::invokeMethod(
                this, [this, value] { setTypeFilter(value); }, Qt::QueuedConnection);
        });
        m_chipRow->addWidget(button);
        button->show();
    }
    m_chipRow->addStretch(1);
}

// Works on the finer type codes, in which associates who are also clients have tones of their own.
// Unknown and empty codes share the last colour with plain clients.
QColor OnboardingApprovalScreen::typeColor(const QString &code)
{
    if (code == QLatin1String("ASSOCIATE"))
        return look::color(look::orange);
    if (code == QLatin1String("ASSOCIATE_AS_CLIENT"))
        return look::color(look::deepOrange);
    if (code == QLatin1String("ASSOCIATE_CLIENT"))
        return look::color(look::teal);
    if (code == QLatin1String("INTRODUCER"))
        return look::color(look::indigo);
    return look::color(look::violet);
}

// Uses nothing but the record, so a card can be made without a screen. Missing names and PAN
// numbers appear as "-".
DeskCard OnboardingApprovalScreen::cardOf(const QJsonObject &record)
{
    const QString code = records::typeCode(record);
    const QColor tone = typeColor(code);
    const bool ownProduct = records::hasOwnProduct(record);
    const QString product = json::text(record, QStringLiteral("product"));

    DeskCard card;
    card.title = json::text(record, QStringLiteral("lead_name"), QStringLiteral("-"));
    card.pill = {OnboardingTypeOptions::label(code), tone, true};
    // The date line is left out when the text is empty, whereas the "Came for approval" line below
    // is added in either case.
    const QString date = records::istShortDate(record.value(QStringLiteral("submitted_at")));
    if (!date.isEmpty())
        card.lines.append({QStringLiteral("calendar_today"), QStringLiteral("Date: ") + date, {}});
    QString pan =
        QStringLiteral("PAN: ") + json::text(record, QStringLiteral("pan_no"), QStringLiteral("-"));
    // The product joins the PAN line only for a record with a product of its own. If that product
    // has no label and the PAN is missing, the line reads "PAN: -  •  Product: -".
    if (ownProduct) {
        const QString label = ProductOptions::fullLabel(product);
        pan += QStringLiteral("  •  Product: ") + (label.isEmpty() ? QStringLiteral("-") : label);
    }
    card.lines.append({QString(), pan, {}});
    for (const QString &item :
         records::productsOf(record.value(QStringLiteral("products")), false)) {
        // Marks the product this record is about among all of its products. With products A and B
        // and own product B, B gets the type's tone and A an invalid colour, meaning none was
        // chosen.
        const bool own = ownProduct && item == product;
        card.chips.append({ProductOptions::fullLabel(item), own ? tone : QColor(), own});
    }
    card.lines.append({QStringLiteral("schedule"),
                       QStringLiteral("Came for approval: ") +
                           records::istDateTime(record.value(QStringLiteral("submitted_at"))),
                       {}});
    card.button = QStringLiteral("Review & Approve");
    card.buttonIcon = QStringLiteral("visibility");
    return card;
}

void OnboardingApprovalScreen::review(int n)
{
    // The number comes from outside and the list may have shrunk since, so it is checked before
    // use.
    if (n < 0 || n >= m_visible.size())
        return;
    // A copy, because a reload or another decision can replace m_visible while the form is open.
    const QJsonObject record = m_visible.at(n);
    const QJsonValue lead = record.value(QStringLiteral("lead_id"));
    // Only a JSON number is accepted as the lead id. Without one there is no form to open, and the
    // click does nothing.
    const std::optional<qint64> leadId = lead.isDouble() ? json::optInteger(lead) : std::nullopt;
    if (!leadId)
        return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;

    // The hooks must be in the arguments before the form exists. They share this slot, which is
    // filled after the push and read when a decision has gone through.
    auto form = std::make_shared<QPointer<QWidget>>();
    QPointer<OnboardingApprovalScreen> self(this);
    OnboardingReviewHooks hooks;
    // The form may call a hook after this screen is gone; it then gets a task that is already
    // finished. The lambda returns approve()'s task and is no coroutine itself, so its captures
    // are copied into approve()'s parameters and needn't outlive the call.
    hooks.approve = [self, record, form](QVariantMap status) -> QCoro::Task<void> {
        if (self)
            return self->approve(record, status, form);
        return []() -> QCoro::Task<void> { co_return; }();
    };
    hooks.reject = [self, record, form](QString reason) -> QCoro::Task<void> {
        if (self)
            return self->reject(record, reason, form);
        return []() -> QCoro::Task<void> { co_return; }();
    };

    const QString route = approvalFormRoute(record);
    QVariantMap args{{notification_routes::argLeadId, *leadId},
                     {crm_desk_routes::argReviewMode, true},
                     {crm_desk_routes::argReviewHooks, QVariant::fromValue(hooks)}};
    // Only the client form is given the product argument; the associate and introducer forms get
    // the lead and the review arguments alone.
    if (route == crm_desk_routes::clientOnboardingForm)
        args.insert(crm_desk_routes::argProduct, json::text(record, QStringLiteral("product")));
    // Not awaited, because the page just opened has to be read straight after the push.
    detach(nav->push(route, args));
    // The route name is compared so that, if the push did not bring up the form, the page on top
    // is not taken for it and closed later by decided().
    if (QWidget *page = nav->currentPage(); page && Navigator::routeName(page) == route)
        *form = page;
}

// Must be asked before approve() and reject() dereference the row id. load() has already left out
// rows without an id, so for a loaded record it is the empty type that can fail here.
bool OnboardingApprovalScreen::decidable(const QJsonObject &record)
{
    if (records::rowId(record) && !records::rowType(record).isEmpty())
        return true;
    showError(QStringLiteral("Error: This record has no valid id or type; nothing was sent."));
    return false;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle by then.
QCoro::Task<> OnboardingApprovalScreen::approve(QJsonObject record, QVariantMap documentStatus,
                                                std::shared_ptr<QPointer<QWidget>> form)
{
    if (!decidable(record))
        co_return;
    const std::optional<QString> product = approvalProductOf(record);
    const QJsonObject further = QJsonObject::fromVariantMap(documentStatus);
    const qint64 id = *records::rowId(record);
    const QString type = records::rowType(record);
    // The step holds plain values and no pointer to the screen. The key is supplied by the guard
    // when it runs the step.
    const send::SendStep step = [id, type, product, further](QString key) {
        return decision_send::approveOnboarding(id, type, product, further, key);
    };
    co_await decide(record, step, QStringLiteral("Approved"), form);
}

QCoro::Task<> OnboardingApprovalScreen::reject(QJsonObject record, QString reason,
                                               std::shared_ptr<QPointer<QWidget>> form)
{
    if (!decidable(record))
        co_return;
    const std::optional<QString> product = approvalProductOf(record);
    const qint64 id = *records::rowId(record);
    const QString type = records::rowType(record);
    // Same shape as in approve(), with the reason in place of the document status.
    const send::SendStep step = [id, type, product, reason](QString key) {
        return decision_send::rejectOnboarding(id, type, product, reason, key);
    };
    co_await decide(record, step, QStringLiteral("Rejected"), form);
}

// The shared end of both decisions: runs the step through the guard and acts on the outcome only
// if the screen is still there and live.
QCoro::Task<> OnboardingApprovalScreen::decide(QJsonObject record, send::SendStep step,
                                               QString doneText,
                                               std::shared_ptr<QPointer<QWidget>> form)
{
    QPointer<OnboardingApprovalScreen> self(this);
    const QString key = records::rowKey(record);
    const send::CheckStep check = [key]() { return decision_send::onboardingDecided(key); };
    // The fingerprint covers the record and the kind of decision, so approving and rejecting one
    // record differ. The reason and the document status are not part of it.
    const QJsonObject body{{QStringLiteral("record"), key}, {QStringLiteral("decision"), doneText}};
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = m_decide->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // After a failed send the record stays in the list and the form stays open, so the approver
    // can decide again.
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return;
    // A reply without this field gives an empty string and the short message. A reply text of
    // "Mail sent" gives "Approved. Mail sent", shown for 7000 ms.
    const QString welcome = outcome.reply.value(QStringLiteral("welcome_email")).toString();
    if (welcome.isEmpty())
        decided(record, *form, doneText, kApprovalSnackMs);
    else
        decided(record, *form, doneText + QStringLiteral(". ") + welcome, kApprovalWelcomeSnackMs);
}

void OnboardingApprovalScreen::decided(const QJsonObject &record, QPointer<QWidget> form,
                                       const QString &text, int durationMs)
{
    const QString key = records::rowKey(record);
    // Matched by key and not by position, since a reload during the send may have moved the rows.
    // If the record is already gone, nothing is removed.
    m_rows.removeIf([&](const QJsonObject &r) { return records::rowKey(r) == key; });
    refresh();
    // The pointer is null when the form was closed during the send or never recorded. The list is
    // updated and the message shown all the same.
    if (Navigator *nav = Navigator::of(this); nav && form)
        nav->closeRoute(form, true);
    desk_widgets::snack(this, text, false, durationMs);
}

void OnboardingApprovalScreen::showError(const QString &text)
{
    desk_widgets::snack(this, text, true, kApprovalSnackMs);
}
