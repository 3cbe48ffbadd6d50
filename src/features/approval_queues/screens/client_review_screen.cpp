/*
 * Shows one client's onboarding record for one product and lets the reviewer approve or reject it.
 * The controller loads the record and announces each change of its load. The screen answers by
 * bringing its state block into line with that load and then rebuilding the cards from the
 * record's JSON. Controllers are listed in a shared table by client and product, so a second
 * screen for the same pair picks up the one already there instead of loading again. A decision
 * goes through the send guard; success tells listeners and closes the route, while a refusal
 * leaves the screen open with its message.
 */
#include "features/approval_queues/screens/client_review_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/service_locator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/approval_queues/models/client_queue_controller.h"
#include "features/approval_queues/models/customer_list_controller.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/approval_queues/screens/desk_kit.h"
#include "features/approval_queues/screens/document_view.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace {

// The table of live controllers by tag. It holds QPointers, so it owns none of them, and an entry
// whose controller has been destroyed reads as null. Being a function static, it is built on first
// use.
QHash<QString, QPointer<ClientReviewController>> &registry()
{
    static QHash<QString, QPointer<ClientReviewController>> controllers;
    return controllers;
}

// The action bar's blur (standard deviation) and the opacity of its white.
constexpr qreal kBarBlur = 10;
// 190 of 255 is about 75 per cent white, so roughly a quarter of the blurred record still shows
// through.
constexpr int kBarTintAlpha = 190;

// A white rounded panel for one block of the record. The style is tied to the object name, so the
// border and radius stay on the panel and do not cascade to the labels inside it.
QWidget *card(QWidget *parent)
{
    auto *c = new QWidget(parent);
    c->setAttribute(Qt::WA_StyledBackground);
    c->setObjectName(QStringLiteral("reviewCard"));
    c->setStyleSheet(QStringLiteral("#reviewCard{background:white;border:1px solid #E2E8F0;border-radius:14px;}"));
    return c;
}

// Turns a JSON value into display text, with "-" for null, absent, array and object values.
// Numbers get up to 15 significant digits, so 42 gives "42" and not "42.0". render() also uses it
// to build field ids, which lets the number 42 in one list match the string "42" in another. An
// empty string comes back empty, not as a dash.
QString valueText(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("-");
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return QStringLiteral("-");
}

} // namespace

// The product is trimmed and put in capitals here as in tagOf(), so the stored code and the tag
// agree. Registering replaces an entry already under the same tag, so callers ask find() first.
ClientReviewController::ClientReviewController(qint64 clientId, QString product, QObject *parent)
    : QObject(parent), m_clientId(clientId), m_product(product.trimmed().toUpper())
{
    registry().insert(tagOf(clientId, m_product), this);
}

// Takes the entry out of the table, using the same id and normalised product that made the tag.
ClientReviewController::~ClientReviewController()
{
    registry().remove(tagOf(m_clientId, m_product));
}

// The key that the table and the screens share. Normalising here makes spelling variants meet:
// client 7 with " loan " and client 7 with "LOAN" both give "7-LOAN".
QString ClientReviewController::tagOf(qint64 clientId, const QString &product)
{
    return QString::number(clientId) + QLatin1Char('-') + product.trimmed().toUpper();
}

// Returns null when no controller has the tag. The tag is matched exactly, so it has to come from
// tagOf(). The caller gets a plain pointer and no ownership.
ClientReviewController *ClientReviewController::find(const QString &tag)
{
    return registry().value(tag);
}

// Loads the record and emits changed twice: once as the load starts and once when it has settled.
// A failure leaves the earlier m_detail in place, which is what lets the screen go on showing a
// record when a reload of it fails.
QCoro::Task<> ClientReviewController::fetchDetail()
{
    // The controller can be destroyed while the request is out. Past the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<ClientReviewController> self(this);
    m_loading = true;
    emit changed();
    QCoro::Task<failure_text::Fetched> asking =
        failure_text::fetched(ClientService::fetchAdminClientProductDetail(m_clientId, m_product));
    const auto [got, failure, status] = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared before the second changed, because listeners read isLoading() to tell a settled load
    // from a running one.
    m_loading = false;
    if (got) {
        m_detail = QJsonObject::fromVariantMap(*got);
        // Success wipes the old failure as well, since followLoad() decides between success and
        // failure by whether this text is empty.
        m_failure.clear();
        m_failureStatus = 0;
    } else {
        m_failure = QStringLiteral("Failed to load details: ") + failure_text::readable(failure);
        m_failureStatus = status;
    }
    emit changed();
}

// Builds the fixed parts once: band, state block, action bar and buttons. The cards are left to
// render(). The status comes from the caller and decides whether the action bar can appear; the
// chip on the product card shows the status inside the loaded record instead.
ClientReviewScreen::ClientReviewScreen(qint64 clientId, QString product, QString status, QWidget *parent)
    : QWidget(parent), m_status(std::move(status))
{
    setObjectName(QStringLiteral("clientReview"));
    m_live = new LiveState(this, this);
    const QString tag = ClientReviewController::tagOf(clientId, product);
    // A controller found here belongs to whoever made it and may hold a record or be in the middle
    // of a load. One made here is a child of this screen and goes with it.
    m_controller = ClientReviewController::find(tag);
    const bool fresh = !m_controller;
    if (fresh)
        m_controller = new ClientReviewController(clientId, product, this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reviewContent"));
    content->setStyleSheet(QStringLiteral("#reviewContent{background:#F1F5F9;}"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(14);
    scroll->setWidget(inner);
    // Loading, the failure with Retry, an empty answer, or the record (kept under the
    // not-current notice when a load over it fails).
    m_state = new LoadedStateView(scroll, content);
    m_state->setObjectName(QStringLiteral("reviewState"));
    m_state->setNotFoundEndsRecord(true);
    m_state->setEmptyWidget(wrappedLabel(QStringLiteral("No data available"),
                                         QStringLiteral("color:#64748B;font-size:15px;"),
                                         QStringLiteral("reviewEmpty")));
    // Retry does nothing while a load is running, so a second request is not started on top of the
    // first.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        if (!m_controller->isLoading())
            detach(m_controller->fetchDetail());
    });
    // The fixed amber band over the scrolling record, its lower corners rounded.
    m_band = new QWidget(content);
    m_band->setObjectName(QStringLiteral("reviewBand"));
    m_band->setAttribute(Qt::WA_StyledBackground);
    m_band->setStyleSheet(QStringLiteral("#reviewBand{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #F59E0B,stop:1 #FBBF24);"
                                         "border-bottom-left-radius:20px;border-bottom-right-radius:20px;}"
                                         "QLabel{background:transparent;color:white;}"));
    auto *band = new QVBoxLayout(m_band);
    band->setContentsMargins(24, 14, 24, 16);
    band->setSpacing(2);
    QFont caps;
    caps.setPixelSize(11);
    caps.setBold(true);
    caps.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    auto *caption = wrappedLabel(QStringLiteral("ONBOARDING REVIEW"), QString(), {}, m_band);
    caption->setFont(caps);
    band->addWidget(caption);
    band->addWidget(wrappedLabel(QStringLiteral("Review Client Details"),
                                 QStringLiteral("font-size:20px;font-weight:800;"), {}, m_band));
    // Stays hidden until render() has a record to show under it.
    m_band->hide();
    outer->addWidget(m_band);
    outer->addWidget(m_state, 1);
    // Frosted: the record scrolls on under the bar, seen blurred through translucent white.
    auto *bar = new BackdropBlur(content);
    bar->setBlurRadius(kBarBlur);
    bar->setTint(QColor(255, 255, 255, kBarTintAlpha));
    bar->setCornerRadius(20, BackdropBlur::TopLeft | BackdropBlur::TopRight);
    m_bar = bar;
    m_bar->setObjectName(QStringLiteral("reviewActionBar"));
    // eventFilter() dereferences m_bar for the events it receives, so m_bar has to be set before
    // either filter is installed. The content is watched for its size and the bar for changes in
    // the height it needs.
    content->installEventFilter(this);
    m_bar->installEventFilter(this);
    auto *barCol = new QVBoxLayout(m_bar);
    barCol->setContentsMargins(20, 10, 20, 12);
    m_refusal = wrappedLabel({}, QStringLiteral("color:#B91C1C;font-weight:600;"),
                             QStringLiteral("reviewRefusal"), m_bar);
    m_refusal->hide();
    barCol->addWidget(m_refusal);
    auto *buttons = new QHBoxLayout;
    m_reject = new QPushButton(QStringLiteral("Reject"), m_bar);
    m_reject->setObjectName(QStringLiteral("reviewReject"));
    m_reject->setStyleSheet(QStringLiteral("QPushButton{color:#DC2626;background:white;border:1px solid #FCA5A5;border-radius:10px;padding:10px;font-weight:700;}"
                                           "QPushButton:disabled{color:#FCA5A5;}"));
    m_approve = new QPushButton(QStringLiteral("Approve"), m_bar);
    m_approve->setObjectName(QStringLiteral("reviewApprove"));
    m_approve->setStyleSheet(QStringLiteral("QPushButton{color:white;background:#00B853;border:none;border-radius:10px;padding:10px;font-weight:700;}"
                                            "QPushButton:disabled{background:#86EFAC;}"));
    // While the decision is under way both buttons show a small spinner in place of their text.
    const auto spinnerIn = [](QPushButton *button, const QColor &colour) {
        auto *spinner = new Spinner(16, 2, colour, button);
        spinner->setObjectName(QStringLiteral("reviewSpinner"));
        auto *l = new QHBoxLayout(button);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(spinner, 0, Qt::AlignCenter);
        spinner->hide();
        return spinner;
    };
    m_rejectSpinner = spinnerIn(m_reject, QColor(0xDC, 0x26, 0x26));
    m_approveSpinner = spinnerIn(m_approve, Qt::white);
    buttons->addWidget(m_reject, 1);
    buttons->addWidget(m_approve, 1);
    barCol->addLayout(buttons);
    m_guard = new send::SendGuard(this, {QStringLiteral("the decision"), QStringLiteral("recorded")});
    m_guard->addControls({m_approve, m_reject});
    // decide() reports failures itself, in the refusal line and a snack bar, so the guard's own
    // error display is turned off.
    m_guard->setShowsErrors(false);
    // The end of a send normally brings the button texts back. After a successful decision it must
    // not, because the screen is closing, so a busy=false that arrives once m_decided is set is
    // ignored.
    connect(m_guard, &send::SendGuard::busyChanged, this, [this](bool busy) {
        if (busy || !m_decided)
            setActing(busy);
    });
    connect(m_approve, &QPushButton::clicked, this, [this] { detach(approve()); });
    connect(m_reject, &QPushButton::clicked, this, [this] { detach(reject()); });
    connect(m_controller, &ClientReviewController::changed, this, &ClientReviewScreen::render);

    PortalPageShell::Options o;
    o.title = QStringLiteral("Onboarding Review");
    o.builder = lms_frame::holding(content);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));
    // Needed for a controller that was found already loaded: it may emit nothing more, so this
    // call is what puts its record on the screen.
    render();
    // Comes last because fetchDetail() emits changed before it first waits, and that runs render()
    // at once, which needs the connection and the widgets above. A shared controller is not asked
    // to load again.
    if (fresh)
        detach(m_controller->fetchDetail());
}

// A percentage applied to the entrance times of the cards: at 100 a time of 400 stays 400, at 50
// it becomes 200, and 0 switches the entrance off.
int ClientReviewScreen::s_entranceMs = 100;

// Picks the layout from the width of the whole window, not of this widget: 900 is still narrow,
// 901 is wide. The cards are rebuilt when that answer flips, not on every resize step.
void ClientReviewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = window()->width() > 900;
    if (wide == m_wide)
        return;
    m_wide = wide;
    // The new layout is made of new widgets, so its cards are allowed to play their entrance
    // again.
    m_entered = false;
    render();
}

// Places the action bar by hand, since it lies over the content and is in none of its layouts.
// With content 800 tall and a bar asking for 70, the bar goes to y = 730. When the refusal line
// appears, the bar's layout request brings control here and the bar grows upwards. The event is
// passed on to the base class either way.
bool ClientReviewScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The bar is pinned over the bottom edge of the content, as tall as it asks to be.
    const bool place = (watched == m_bar && event->type() == QEvent::LayoutRequest)
                       || (watched == m_bar->parentWidget() && event->type() == QEvent::Resize);
    if (place) {
        QWidget *content = m_bar->parentWidget();
        const int h = m_bar->sizeHint().height();
        m_bar->setGeometry(0, content->height() - h, content->width(), h);
        // Keeps the bar above its siblings, so the scrolling record passes beneath it.
        m_bar->raise();
    }
    return QWidget::eventFilter(watched, event);
}

bool ClientReviewScreen::isLoading() const
{
    return m_controller->isLoading();
}

// The bar needs a settled load, a record that the state block is really showing, and a status that
// is still open to a decision. The status is compared exactly, in capitals; any other value leaves
// the screen for reading only.
bool ClientReviewScreen::hasActionBar() const
{
    return !m_controller->isLoading() && !m_controller->detail().isEmpty() &&
           m_state->showsRows() && (m_status == u"PENDING" || m_status == u"SUBMITTED");
}

// The text of the refusal line, or empty when it is hidden. isHidden() looks at the label's own
// hidden flag, so the answer does not depend on whether the window is on screen.
QString ClientReviewScreen::refusal() const
{
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

// Settles on one of four onboarding types. A non-empty onboarding_type decides alone: " associate
// " becomes "ASSOCIATE", and an unknown word becomes "CLIENT" without a look at the other keys.
// When it is empty, a non-null associate_id gives "ASSOCIATE_CLIENT", even if is_ba is also true.
// "ASSOCIATE_AS_CLIENT" can come only from onboarding_type.
QString ClientReviewScreen::resolveType(const QJsonObject &detail)
{
    const QString onboarding = detail.value(QStringLiteral("onboarding_type")).toString().trimmed().toUpper();
    static const QStringList kinds{QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE"),
                                   QStringLiteral("ASSOCIATE_CLIENT"), QStringLiteral("ASSOCIATE_AS_CLIENT")};
    if (!onboarding.isEmpty())
        return kinds.contains(onboarding) ? onboarding : QStringLiteral("CLIENT");
    const auto a = detail.constFind(QStringLiteral("associate_id"));
    if (a != detail.constEnd() && !a->isNull())
        return QStringLiteral("ASSOCIATE_CLIENT");
    // Matches the JSON boolean true and nothing else; a 1 or the string "true" falls through to
    // "CLIENT".
    if (detail.value(QStringLiteral("is_ba")) == QJsonValue(true))
        return QStringLiteral("ASSOCIATE");
    return QStringLiteral("CLIENT");
}

// Merges both document lists into one address per name, in order of first appearance. A later
// entry replaces the address but keeps the place: "a" and "b" in documents, then "a" again in
// core_documents, gives "a" with the newer address, then "b".
QList<QPair<QString, QString>> ClientReviewScreen::docsByName(const QJsonObject &detail)
{
    QList<QPair<QString, QString>> docs;
    for (const char *key : {"documents", "core_documents"}) {
        for (const QJsonValue &v : detail.value(QLatin1String(key)).toArray()) {
            const QJsonObject d = v.toObject();
            const QString name = d.value(QStringLiteral("field_name")).toString();
            const QString url = d.value(QStringLiteral("file_url")).toString();
            // Skipped before the search for a namesake, so an entry without an address cannot
            // blank out one found earlier.
            if (name.isEmpty() || url.isEmpty())
                continue;
            bool replaced = false;
            for (auto &entry : docs)
                if (entry.first == name) {
                    entry.second = url;
                    replaced = true;
                }
            if (!replaced)
                docs.append({name, url});
        }
    }
    return docs;
}

// Brings the state block into line with the controller. render() runs for resizes as well as for
// load changes, so this must be harmless when nothing has changed: a load already being shown is
// not begun twice, and a settled one is not settled again.
void ClientReviewScreen::followLoad()
{
    // The controller's load is the state block's; one over a record on show is a reload of it.
    const bool loading = m_state->phase() == LoadedStateView::Phase::Loading;
    if (m_controller->isLoading()) {
        if (!loading)
            m_stateLoad =
                m_controller->detail().isEmpty() ? m_state->begin() : m_state->beginReload();
        return;
    }
    // The controller had finished before this screen existed, so a load is begun here just to be
    // settled a few lines below.
    if (m_state->phase() == LoadedStateView::Phase::Idle) // held from an earlier screen
        m_stateLoad = m_state->begin();
    else if (!loading)
        return;
    if (m_controller->failure().isEmpty())
        m_state->succeed(m_stateLoad, m_controller->detail().isEmpty() ? 0 : 1);
    else
        m_state->fail(m_stateLoad, m_controller->failure(), m_controller->failureStatus());
}

// Rebuilds all the cards from the controller's record. It keeps no widgets between calls, so
// anything put into m_column elsewhere would be lost at the next change or layout switch.
void ClientReviewScreen::render()
{
    // Has to come first: both hasActionBar() and the check for a record below ask the state block
    // what it is showing.
    followLoad();
    // The old cards are hidden at once and deleted later, so they do not show beside the new ones,
    // and a widget whose signal is still being handled is not destroyed under it.
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_column->parentWidget();
    m_bar->setVisible(hasActionBar());
    m_band->hide();
    const QJsonObject d = m_controller->detail();
    if (d.isEmpty() || !m_state->showsRows()) {
        // With no record on show, the next one to appear counts as new and plays its entrance.
        m_entered = false;
        return;
    }
    m_band->show();
    // Wide (over 900): the person and product in a column 350 wide, the rest beside it.
    QVBoxLayout *left = m_column;
    QVBoxLayout *right = m_column;
    if (m_wide) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(24);
        auto *leftBox = new QWidget(host);
        leftBox->setObjectName(QStringLiteral("reviewLeftColumn"));
        leftBox->setFixedWidth(350);
        left = new QVBoxLayout(leftBox);
        left->setContentsMargins(0, 0, 0, 0);
        left->setSpacing(16);
        row->addWidget(leftBox, 0, Qt::AlignTop);
        right = new QVBoxLayout;
        right->setSpacing(16);
        row->addLayout(right, 1);
        m_column->addLayout(row);
    }
    // Each card rises 30 into place as it fades in, once per record shown.
    const bool enter = !m_entered;
    m_entered = true;
    const auto arrive = [enter](QWidget *w, int ms) {
        // Multiplies before dividing because these are integers: 400 * 50 / 100 is 200, while 50 /
        // 100 on its own would be 0.
        if (enter && s_entranceMs)
            effects::enter(w, 0, ms * s_entranceMs / 100, QPoint(0, 30));
    };
    const QJsonObject lead = d.value(QStringLiteral("lead")).toObject();
    const QString type = resolveType(d);
    const QString tone = type == u"ASSOCIATE" ? QStringLiteral("#F57C00")
                         : type == u"ASSOCIATE_AS_CLIENT" ? QStringLiteral("#00897B")
                         : type == u"ASSOCIATE_CLIENT" ? QStringLiteral("#7B1FA2") : QStringLiteral("#004B93");
    // The person: a round avatar in the type colour, the name, the type in a two-line pill, a
    // divider, then the mobile and the client code.
    auto *person = card(host);
    auto *pl = new QVBoxLayout(person);
    pl->setContentsMargins(20, 20, 20, 16);
    pl->setSpacing(10);
    auto *avatar = new QLabel(icons::glyph(QStringLiteral("person")), person);
    avatar->setObjectName(QStringLiteral("reviewAvatar"));
    avatar->setFont(icons::font(36));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(72, 72);
    // The style sheet needs the colour's separate red, green and blue parts to make a translucent
    // tint of the same tone.
    const QColor toneColour(tone);
    avatar->setStyleSheet(QStringLiteral("color:%1;background:rgba(%2,%3,%4,0.12);border-radius:36px;")
                              .arg(tone).arg(toneColour.red()).arg(toneColour.green()).arg(toneColour.blue()));
    pl->addWidget(avatar, 0, Qt::AlignHCenter);
    auto *name = wrappedLabel(lead.value(QStringLiteral("name")).toString(QStringLiteral("-")),
                              QStringLiteral("font-size:22px;font-weight:900;color:#1E293B;"),
                              QStringLiteral("reviewName"), person);
    name->setAlignment(Qt::AlignCenter);
    pl->addWidget(name);
    // The markers %2 to %4 appear twice, and each arg() fills every place its marker occurs, so
    // the background and the border share one colour at 10 and 30 per cent.
    auto *kind = wrappedLabel(
        OnboardingTypeOptions::groupLabel(type) + QStringLiteral("\n") +
            OnboardingTypeOptions::label(type),
        QStringLiteral("color:%1;font-weight:700;font-size:12px;background:rgba(%2,%3,%4,0.10);"
                       "border:1px solid rgba(%2,%3,%4,0.30);border-radius:14px;padding:6px 14px;")
            .arg(tone)
            .arg(toneColour.red())
            .arg(toneColour.green())
            .arg(toneColour.blue()),
        QStringLiteral("reviewType"), person);
    kind->setWordWrap(false);
    kind->setAlignment(Qt::AlignCenter);
    pl->addWidget(kind, 0, Qt::AlignHCenter);
    auto *divider = new QFrame(person);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:#E2E8F0;border:none;"));
    pl->addWidget(divider);
    const auto fact = [&](const QString &glyph, const QString &label, const QString &value, const QString &objectName) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *icon = new QLabel(icons::glyph(glyph), person);
        icon->setFont(icons::font(18));
        icon->setStyleSheet(QStringLiteral("color:#64748B;border:none;background:transparent;"));
        row->addWidget(icon);
        row->addWidget(
            wrappedLabel(label, QStringLiteral("color:#64748B;border:none;"), {}, person));
        row->addStretch(1);
        auto *v = wrappedLabel(value, QStringLiteral("color:#1E293B;font-weight:700;border:none;"),
                               objectName, person);
        v->setWordWrap(false);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(v);
        pl->addLayout(row);
    };
    fact(QStringLiteral("phone"), QStringLiteral("Mobile"), lead.value(QStringLiteral("mobile")).toString(QStringLiteral("-")),
         QStringLiteral("reviewMobile"));
    fact(QStringLiteral("badge"), QStringLiteral("Client Code"),
         d.value(QStringLiteral("client")).toObject().value(QStringLiteral("client_code")).toString(), QStringLiteral("reviewClientCode"));
    left->addWidget(person);
    arrive(person, 400);
    // The product: an indigo card with a verified mark and the status chip, over "Target
    // Product" and the product's full name.
    const QJsonObject product = d.value(QStringLiteral("product")).toObject();
    const QString productStatus = product.value(QStringLiteral("status")).toString();
    auto *prod = new QWidget(host);
    prod->setAttribute(Qt::WA_StyledBackground);
    prod->setObjectName(QStringLiteral("reviewProductCard"));
    prod->setStyleSheet(QStringLiteral("#reviewProductCard{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #4338CA,stop:1 #312E81);"
                                       "border-radius:14px;} QLabel{background:transparent;}"));
    auto *prl = new QVBoxLayout(prod);
    prl->setContentsMargins(20, 16, 20, 18);
    prl->setSpacing(6);
    auto *prodTop = new QHBoxLayout;
    auto *verified = new QLabel(icons::glyph(QStringLiteral("verified_user")), prod);
    verified->setFont(icons::font(26));
    verified->setStyleSheet(QStringLiteral("color:white;"));
    prodTop->addWidget(verified);
    prodTop->addStretch(1);
    // Green for approved, red for rejected, orange for any other status, including an empty one,
    // where the chip is just the dot.
    const QString colour = productStatus == u"APPROVED" ? QStringLiteral("#00B853")
                           : productStatus == u"REJECTED" ? QStringLiteral("#DC2626") : QStringLiteral("#F57C00");
    auto *chip = wrappedLabel(QStringLiteral("● ") + productStatus,
                              QStringLiteral("color:%1;font-weight:800;font-size:11px;background:"
                                             "white;border-radius:10px;padding:3px 10px;")
                                  .arg(colour),
                              QStringLiteral("reviewProductStatus"), prod);
    chip->setWordWrap(false);
    prodTop->addWidget(chip, 0, Qt::AlignVCenter);
    prl->addLayout(prodTop);
    prl->addWidget(wrappedLabel(QStringLiteral("Target Product"),
                                QStringLiteral("color:rgba(255,255,255,0.75);font-size:12px;"), {},
                                prod));
    const QString code = product.value(QStringLiteral("name")).toString();
    // The catalogue is not asked about an empty code; the line is left blank.
    prl->addWidget(wrappedLabel(code.isEmpty() ? QString() : ProductOptions::fullLabel(code),
                                QStringLiteral("font-size:18px;font-weight:800;color:white;"),
                                QStringLiteral("reviewProduct"), prod));
    left->addWidget(prod);
    arrive(prod, 500);
    // Pushes the two cards to the top of their own column. When narrow, left is the shared column,
    // and a stretch here would open a gap before the cards that follow.
    if (m_wide)
        left->addStretch(1);
    // File addresses by field id, used by the groups below to turn a file field into a link. If an
    // id occurs twice, the later address wins.
    QHash<QString, QString> byId;
    for (const QJsonValue &v : d.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject doc = v.toObject();
        const QString id = valueText(doc.value(QStringLiteral("field_id")));
        const QString url = doc.value(QStringLiteral("file_url")).toString();
        // valueText() gives "-" for a missing id. Keeping that out of the table stops a field
        // without an id from picking up some other document's address.
        if (!url.isEmpty() && id != u"-" && !id.isEmpty())
            byId.insert(id, url);
    }
    const QJsonObject groups = d.value(QStringLiteral("groups")).toObject();
    int groupIndex = 0;
    // QJsonObject walks its keys in sorted order, so the groups appear by name and not in the
    // order they were sent. Their entrance times climb by 100: 600, 700, 800 and so on.
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        auto *g = card(host);
        auto *gl = new QVBoxLayout(g);
        gl->addWidget(wrappedLabel(
            it.key(), QStringLiteral("font-family:serif;font-size:18px;color:#004B93;"), {}, g));
        auto *flowHost = new QWidget(g);
        auto *flow = new FlowLayout(flowHost);
        for (const QJsonValue &fv : it.value().toArray()) {
            const QJsonObject f = fv.toObject();
            auto *cell = new QWidget(flowHost);
            cell->setFixedWidth(250);
            auto *cl = new QVBoxLayout(cell);
            cl->addWidget(wrappedLabel(f.value(QStringLiteral("name")).toString().toUpper(),
                                       QStringLiteral("color:#94A3B8;font-size:11px;"), {}, cell));
            const QString url = byId.value(valueText(f.value(QStringLiteral("id"))));
            // A file field with no known address is shown as plain text like the others, so there
            // is no link that leads nowhere.
            if (f.value(QStringLiteral("type")).toString() == u"file" && !url.isEmpty()) {
                auto *link = new QPushButton(QStringLiteral("View File"), cell);
                link->setFlat(true);
                link->setStyleSheet(QStringLiteral("color:#2563EB;text-decoration:underline;text-align:left;"));
                // Dismissed by a tap beside it: this view has no close button.
                connect(link, &QPushButton::clicked, this,
                        [this, url] { detach(document_view::open(this, url, document_view::Frame::DismissOutside)); });
                cl->addWidget(link);
            } else {
                cl->addWidget(wrappedLabel(valueText(f.value(QStringLiteral("value"))),
                                           QStringLiteral("color:#1E293B;"), {}, cell));
            }
            flow->addWidget(cell);
        }
        gl->addWidget(flowHost);
        right->addWidget(g);
        arrive(g, 600 + 100 * groupIndex++);
    }
    QList<QPair<QString, QString>> core;
    for (const QJsonValue &v : d.value(QStringLiteral("core_fields")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString value = valueText(f.value(QStringLiteral("value"))).trimmed();
        // Null needs its own test because valueText() has already turned it into "-", which is not
        // empty. Strings that are blank after trimming are dropped too. A field with no value key
        // at all is not null, so it keeps its tile with a dash.
        if (!f.isEmpty() && !value.isEmpty() && !f.value(QStringLiteral("value")).isNull())
            core.append({f.value(QStringLiteral("name")).toString(), value});
    }
    if (!core.isEmpty()) {
        // Tiles 200 wide: the name in small grey capitals over the value.
        auto *c = card(host);
        auto *cl = new QVBoxLayout(c);
        cl->addWidget(wrappedLabel(QStringLiteral("Record Details"),
                                   QStringLiteral("font-weight:700;color:#004B93;"),
                                   QStringLiteral("recordDetails"), c));
        auto *flowHost = new QWidget(c);
        auto *flow = new FlowLayout(flowHost);
        for (const auto &[name, value] : core) {
            auto *tile = new QWidget(flowHost);
            tile->setObjectName(QStringLiteral("recordTile"));
            tile->setFixedWidth(200);
            auto *tl = new QVBoxLayout(tile);
            tl->setContentsMargins(0, 4, 8, 4);
            tl->setSpacing(2);
            tl->addWidget(wrappedLabel(name.toUpper(),
                                       QStringLiteral("color:#94A3B8;font-size:11px;"), {}, tile));
            tl->addWidget(
                wrappedLabel(value, QStringLiteral("color:#1E293B;font-weight:600;"), {}, tile));
            flow->addWidget(tile);
        }
        cl->addWidget(flowHost);
        right->addWidget(c);
    }
    const auto docs = docsByName(d);
    if (!docs.isEmpty()) {
        // Tiles 180 wide in a wrapping flow: an image or PDF icon, the name, "Tap to view".
        auto *c = card(host);
        auto *cl = new QVBoxLayout(c);
        cl->addWidget(wrappedLabel(QStringLiteral("Documents"),
                                   QStringLiteral("font-weight:700;color:#004B93;"), {}, c));
        auto *flowHost = new QWidget(c);
        auto *flow = new FlowLayout(flowHost);
        for (const auto &[name, url] : docs) {
            auto *tile = new QPushButton(flowHost);
            tile->setObjectName(QStringLiteral("doc_") + name);
            tile->setFixedWidth(180);
            tile->setMinimumHeight(110);
            tile->setCursor(Qt::PointingHandCursor);
            tile->setStyleSheet(QStringLiteral("QPushButton{background:#F8FAFC;border:1px solid #E2E8F0;border-radius:12px;}"
                                               "QPushButton:hover{border-color:#004B93;}"));
            auto *tl = new QVBoxLayout(tile);
            tl->setContentsMargins(10, 12, 10, 10);
            tl->setSpacing(4);
            const bool pdf = document_view::kindOf(url) == u"pdf";
            auto *icon = new QLabel(icons::glyph(pdf ? QStringLiteral("picture_as_pdf") : QStringLiteral("image")), tile);
            icon->setFont(icons::font(30));
            icon->setAlignment(Qt::AlignCenter);
            icon->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(pdf ? QStringLiteral("#DC2626") : QStringLiteral("#2563EB")));
            tl->addWidget(icon);
            // Works on a copy, since replace() changes the string it is called on. A name such as
            // "id_proof" is shown as "ID PROOF", while the tile's object name keeps the original
            // spelling.
            auto *label = wrappedLabel(
                QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper(),
                QStringLiteral(
                    "color:#1E293B;font-weight:700;font-size:12px;background:transparent;"),
                {}, tile);
            label->setAlignment(Qt::AlignCenter);
            tl->addWidget(label);
            auto *tap = wrappedLabel(
                QStringLiteral("Tap to view"),
                QStringLiteral("color:#64748B;font-size:11px;background:transparent;"), {}, tile);
            tap->setAlignment(Qt::AlignCenter);
            tl->addWidget(tap);
            // The icon and labels cover most of the tile. Letting mouse events through them makes
            // the whole tile act as one button. The loop has to follow the last child added, or
            // that child would be missed.
            for (QWidget *w : tile->findChildren<QWidget *>())
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The click comes long after render() has returned and docs is gone, so the lambda
            // carries its own copy of the address.
            const QString address = url;
            connect(tile, &QPushButton::clicked, this, [this, address] { detach(document_view::open(this, address)); });
            flow->addWidget(tile);
        }
        cl->addWidget(flowHost);
        right->addWidget(c);
    }
    // Room below the last card, so that it can be scrolled clear of the action bar lying over the
    // bottom edge.
    right->addSpacing(100);
    right->addStretch(1);
}

// Switches both buttons together between text and spinner. It does not enable or disable them;
// that is up to the guard and, after a decision, to decide().
void ClientReviewScreen::setActing(bool acting)
{
    m_reject->setText(acting ? QString() : QStringLiteral("Reject"));
    m_approve->setText(acting ? QString() : QStringLiteral("Approve"));
    m_rejectSpinner->setVisible(acting);
    m_approveSpinner->setVisible(acting);
}

// isVisibleTo() asks whether a spinner would show if its button did, so the answer holds even when
// the screen itself is not on display.
bool ClientReviewScreen::isActing() const
{
    return m_approveSpinner->isVisibleTo(m_approve) && m_rejectSpinner->isVisibleTo(m_reject);
}

// Approves straight away with no question first, unlike reject(). The result is true only when the
// decision was recorded and this screen was still there to see it.
QCoro::Task<bool> ClientReviewScreen::approve()
{
    QCoro::Task<bool> deciding = decide(true);
    co_return co_await std::move(deciding);
}

QCoro::Task<bool> ClientReviewScreen::reject()
{
    QPointer<ClientReviewScreen> self(this);
    QCoro::Task<bool> asking = confirm_dialog::ask(this, QStringLiteral("Reject Review"),
                                                   QStringLiteral("Are you sure you want to reject this onboarding request?"),
                                                   QStringLiteral("Reject"));
    const bool sure = co_await std::move(asking);
    // The screen may have gone while the question was open, so that is checked before decide()
    // touches any member. Declining returns false and sends nothing.
    if (!self || !sure)
        co_return false;
    QCoro::Task<bool> deciding = decide(false);
    co_return co_await std::move(deciding);
}

// Sends the decision and deals with its outcome for both buttons. A false result does not prove
// that nothing was recorded: it is also returned when the screen was destroyed before the answer
// came.
QCoro::Task<bool> ClientReviewScreen::decide(bool approving)
{
    QPointer<ClientReviewScreen> self(this);
    const qint64 id = m_controller->clientId();
    const QString product = m_controller->product();
    m_refusal->hide();
    // Captures plain copies and not the screen, so the request itself does not depend on the
    // screen staying alive.
    send::SendStep step = [id, product, approving](QString) {
        return send::outcomeOf(approving ? ClientService::approveProduct(id, product) : ClientService::rejectProduct(id, product));
    };
    // The fingerprint covers the product and the direction, so approving and rejecting the same
    // product count as different sends.
    QCoro::Task<send::Outcome> running = m_guard->run(send::fingerprint(QJsonObject{{QStringLiteral("product"), product},
                                                                                     {QStringLiteral("approve"), approving}}),
                                                      step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return false;
    // The guard did not take this send up, so there is neither a success nor a failure to report.
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return false;
    // m_decided stays false on this path, so the buttons get their texts back and the reviewer can
    // try again. The message stays in the bar after the snack bar has gone, until the next attempt
    // hides it.
    if (!outcome.ok()) {
        const QString message = (approving ? QStringLiteral("Failed to approve: ") : QStringLiteral("Failed to reject: "))
                                + failure_text::readable(outcome.message);
        m_refusal->setText(message);
        m_refusal->show();
        SnackBar::show(this, message, SnackBar::Kind::Error);
        co_return false;
    }
    // The screen closes: the buttons stay disabled with their spinners.
    m_decided = true;
    setActing(true);
    m_approve->setEnabled(false);
    m_reject->setEnabled(false);
    // An approval refreshes the customer list when its controller is registered. The refresh is
    // not waited for, so it does not hold up the closing, and a rejection does not trigger it.
    if (approving)
        if (auto directory = ServiceLocator::find<CustomerListController>())
            detach(directory->fetchCustomers());
    // Listeners hear of the decision before the route closes. The screen is used again on the next
    // line, so a handler must not delete it directly.
    emit decided(approving);
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
    co_return true;
}
