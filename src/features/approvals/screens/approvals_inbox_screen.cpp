/*
 * Shows the approval queue with a filter bar, a list of requests and a button that opens a report
 * on the same filters. m_filters is the one source for the query: a control writes its choice
 * there and calls changed(), which redraws the controls from m_filters and, unless told not to,
 * starts load(). An answer fills the row model, the allowed kinds and the totals, and
 * refreshBody() then picks the list or one of the message pages. The people for the person filter
 * load separately, with a failure line and Retry of their own. Coroutines check after each wait
 * that the screen still exists before they use it.
 */
#include "features/approvals/screens/approvals_inbox_screen.h"

#include "core/utils/date_utils.h"
#include "core/theme/palette.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/screen_openers.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/approvals/approvals_inbox_look.h"
#include "features/approvals/models/inbox_list_model.h"
#include "features/approvals/widgets/inbox_person_picker.h"
#include "features/approvals/widgets/inbox_row_delegate.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace inbox_screen_local {

namespace look = approvals_inbox_look;
namespace ai = approvals_inbox;

// The kind code that brings up the line of onboarding types; refreshFilters() looks for it among
// the chosen kinds.
const QString kOnboarding = QStringLiteral("ONBOARDING");

// A checkable button for filters that can be switched on and off. Qt flips the check on a click,
// but refreshFilters() has the last word and sets it again from m_filters.
QPushButton *chip(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("inboxRole", QStringLiteral("chip"));
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Used for "one of these" choices. Clicking the chosen segment would uncheck it, as nothing in Qt
// ties the buttons together here; the refreshFilters() call that follows each click checks the
// right one again.
QPushButton *segment(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("inboxRole", QStringLiteral("segment"));
    b->setCheckable(true);
    b->setAutoExclusive(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A line that scrolls sideways when its chips do not fit.
QScrollArea *sidewaysLine(QWidget *content, QWidget *parent)
{
    // The area takes ownership of the content. The content's object name is overwritten below for
    // the style sheet, so a name given by the caller would be lost.
    auto *area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Vertical scrolling is off, so the height has to hold the chips and, when they don't fit, the
    // horizontal scroll bar beneath them.
    area->setFixedHeight(46);
    area->viewport()->setObjectName(QStringLiteral("sidewaysViewport"));
    content->setObjectName(QStringLiteral("sidewaysContent"));
    return area;
}

// Uses a fixed English locale, so the month does not follow the system language: 5 March gives "5
// Mar". The year is not part of the text.
QString dayText(const QDate &d)
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(d, QStringLiteral("d MMM"));
}

// Codes and labels are paired by position when the combo box is filled, so both lists need the
// same length and order. The code is stored as item data and is what goes into the filters; the
// label is for display.
const QStringList kStatusCodes{QStringLiteral("PENDING"), QStringLiteral("APPROVED"),
                               QStringLiteral("REJECTED"), QStringLiteral("ALL")};
const QStringList kStatusLabels{QStringLiteral("Pending"), QStringLiteral("Approved"),
                                QStringLiteral("Rejected"), QStringLiteral("All")};

} // namespace inbox_screen_local
} // namespace

// Builds from top to bottom, and the column order is the order on the page. refreshFilters() and
// refreshBody() use the widgets without null checks, so they may run only after the filter bar,
// the body and the header labels exist. The loads start last.
ApprovalsInboxScreen::ApprovalsInboxScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_rows(new InboxListModel(this))
{
    namespace look = approvals_inbox_look;
    setObjectName(QStringLiteral("approvalsInboxScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("inboxRole", QStringLiteral("page"));
    setStyleSheet(look::styleSheet());

    CommonAppBar::Options options;
    options.title = QStringLiteral("Approvals");
    options.onRefresh = [this] { return load(); };
    m_bar = new CommonAppBar(options, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(buildFilterBar());

    m_activeBar = new QWidget(this);
    m_activeBar->setObjectName(QStringLiteral("activeFilters"));
    auto *activeContent = new QWidget(m_activeBar);
    m_activeRow = new QHBoxLayout(activeContent);
    m_activeRow->setContentsMargins(look::pagePadding, 4, look::pagePadding, 4);
    m_activeRow->setSpacing(6);
    auto *activeLayout = new QVBoxLayout(m_activeBar);
    activeLayout->setContentsMargins(0, 0, 0, 0);
    activeLayout->addWidget(inbox_screen_local::sidewaysLine(activeContent, m_activeBar));
    column->addWidget(m_activeBar);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("truncationBanner"));
    m_banner->setProperty("inboxRole", QStringLiteral("banner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 8, 12, 8);
    auto *bannerIcon = new QLabel(m_banner);
    bannerIcon->setPixmap(
        icons::icon(QStringLiteral("info_outline"), look::color(look::amberText), 18)
            .pixmap(18, 18));
    bannerRow->addWidget(bannerIcon);
    QLabel *bannerText = look::label(
        QStringLiteral("Showing the most recent matches only. Narrow the filters to see the rest."),
        look::amberText, look::smallText, theme::weightMedium, m_banner);
    bannerText->setWordWrap(true);
    bannerRow->addWidget(bannerText, 1);
    auto *bannerWrap = new QWidget(this);
    auto *bannerWrapLayout = new QVBoxLayout(bannerWrap);
    bannerWrapLayout->setContentsMargins(look::pagePadding, 6, look::pagePadding, 0);
    bannerWrapLayout->addWidget(m_banner);
    column->addWidget(bannerWrap);
    m_banner = bannerWrap; // shown and hidden with its margins

    m_resultsHeader = new QWidget(this);
    m_resultsHeader->setObjectName(QStringLiteral("resultsHeader"));
    auto *headerRow = new QHBoxLayout(m_resultsHeader);
    headerRow->setContentsMargins(look::pagePadding, 8, look::pagePadding, 4);
    headerRow->setSpacing(6);
    auto *listIcon = new QLabel(m_resultsHeader);
    listIcon->setPixmap(
        icons::icon(QStringLiteral("list_alt"), look::color(look::grey), 16).pixmap(16, 16));
    headerRow->addWidget(listIcon);
    m_count =
        look::label(QString(), look::grey, look::smallText, theme::weightSemiBold, m_resultsHeader);
    m_count->setObjectName(QStringLiteral("resultsCount"));
    headerRow->addWidget(m_count);
    m_oldest = look::label(QStringLiteral("  ·  oldest first"), look::lightGrey, look::smallText,
                           theme::weightRegular, m_resultsHeader);
    m_oldest->setObjectName(QStringLiteral("resultsOrder"));
    headerRow->addWidget(m_oldest);
    headerRow->addStretch();
    column->addWidget(m_resultsHeader);

    column->addWidget(buildBody(), 1);

    // Not added to the column: the button floats over the lower right corner, and resizeEvent()
    // gives it its place and size.
    m_report =
        new QPushButton(icons::icon(QStringLiteral("assessment"), look::color(look::white), 18),
                        QStringLiteral("Report"), this);
    m_report->setObjectName(QStringLiteral("reportButton"));
    m_report->setProperty("inboxRole", QStringLiteral("fab"));
    m_report->setCursor(Qt::PointingHandCursor);
    connect(m_report, &QPushButton::clicked, this, &ApprovalsInboxScreen::openReport);

    refreshFilters();
    refreshBody();
    // These openers click the real buttons, so they take the same path as a user. click() does
    // nothing on a disabled button, which means the person opener has no effect while the people
    // are loading or after that load has failed.
    screen_openers::declare(this, QStringLiteral("date range"), [this] { m_dateButton->click(); });
    screen_openers::declare(this, QStringLiteral("person"), [this] {
        if (m_personField->isVisible())
            m_personField->click();
    });
    // The two loads run side by side and share no state, so a failed people list does not hold up
    // the requests.
    detach(load());
    detach(loadPeople());
}

ApprovalsInboxScreen::~ApprovalsInboxScreen() = default;

// Creates the four filter lines and connects each control in the same pattern: write to m_filters,
// then call changed(). No handler redraws its own control. The checked states and texts are left
// for refreshFilters(), which the constructor calls afterwards.
QWidget *ApprovalsInboxScreen::buildFilterBar()
{
    namespace look = approvals_inbox_look;
    namespace local = inbox_screen_local;
    namespace ai = approvals_inbox;
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setProperty("inboxRole", QStringLiteral("bar"));
    auto *lines = new QVBoxLayout(bar);
    // Kept so that showPeopleFailure() can insert its line into this layout later.
    m_filterLines = lines;
    lines->setContentsMargins(look::pagePadding, 10, look::pagePadding, 6);
    lines->setSpacing(8);

    // 1. Person and role.
    auto *personLine = new QHBoxLayout;
    personLine->setSpacing(8);
    m_personField = new QPushButton(bar);
    m_personField->setObjectName(QStringLiteral("personField"));
    m_personField->setProperty("inboxRole", QStringLiteral("field"));
    m_personField->setIcon(
        icons::icon(QStringLiteral("person_search"), look::color(look::grey), 18));
    m_personField->setCursor(Qt::PointingHandCursor);
    m_personField->setMinimumWidth(200);
    connect(m_personField, &QPushButton::clicked, this, [this] { detach(pickPerson()); });
    personLine->addWidget(m_personField, 1);
    m_personClear = new QToolButton(bar);
    m_personClear->setObjectName(QStringLiteral("personClear"));
    m_personClear->setIcon(icons::icon(QStringLiteral("close"), look::color(look::grey), 16));
    m_personClear->setToolTip(QStringLiteral("Clear person"));
    m_personClear->setAutoRaise(true);
    connect(m_personClear, &QToolButton::clicked, this, [this] {
        m_filters.person.reset();
        changed();
    });
    personLine->addWidget(m_personClear);
    // refreshFilters() has the same list and matches it to m_roleSegments by position, so a change
    // of order or a new role must be made in both places.
    const QList<ai::PersonRole> roles{ai::PersonRole::Requester, ai::PersonRole::Approver,
                                      ai::PersonRole::Party};
    for (ai::PersonRole role : roles) {
        const QString name = ai::personRoleName(role);
        QPushButton *s = local::segment(name, QStringLiteral("role") + name, bar);
        // The role says how the chosen person is to be matched. Without a person there is nothing
        // to fetch again, so the click just redraws the segments.
        connect(s, &QPushButton::clicked, this, [this, role] {
            m_filters.personRole = role;
            changed(m_filters.person.has_value());
        });
        m_roleSegments.append(s);
        personLine->addWidget(s);
    }
    lines->addLayout(personLine);

    // 2. Search and status.
    auto *searchLine = new QHBoxLayout;
    searchLine->setSpacing(8);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("inboxSearch"));
    m_search->setPlaceholderText(QStringLiteral("Sale / deal code, party…"));
    m_search->addAction(icons::icon(QStringLiteral("search"), look::color(look::grey), 18),
                        QLineEdit::LeadingPosition);
    m_searchClear =
        m_search->addAction(icons::icon(QStringLiteral("close"), look::color(look::grey), 18),
                            QLineEdit::TrailingPosition);
    m_searchClear->setObjectName(QStringLiteral("searchClear"));
    // Clearing the field does not emit returnPressed, so the stored query has to be emptied and
    // the reload started here.
    connect(m_searchClear, &QAction::triggered, this, [this] {
        m_search->clear();
        m_filters.query.clear();
        changed();
    });
    // Text counts as a filter once Return is pressed. Typing alone leaves m_filters.query as it
    // was, so no request is sent for each letter.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_filters.query = m_search->text();
        changed();
    });
    searchLine->addWidget(m_search, 1);
    m_status = new QComboBox(bar);
    m_status->setObjectName(QStringLiteral("statusFilter"));
    for (int i = 0; i < local::kStatusCodes.size(); ++i)
        m_status->addItem(local::kStatusLabels.at(i), local::kStatusCodes.at(i));
    // activated fires for a user's choice, not for setCurrentIndex(). With currentIndexChanged,
    // the setCurrentIndex() call in refreshFilters() could come back here and start another load.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        m_filters.setStatus(m_status->itemData(index).toString());
        changed();
    });
    searchLine->addWidget(m_status);
    lines->addLayout(searchLine);

    // 3. Kinds, dates, date basis, age.
    auto *chips = new QWidget(bar);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    // The kind chips have a container of their own, so rebuildKindChips() can replace them while
    // the date, basis and age controls after them keep their places. It stays empty until an
    // answer names the allowed kinds.
    auto *kinds = new QWidget(chips);
    m_kindRow = new QHBoxLayout(kinds);
    m_kindRow->setContentsMargins(0, 0, 0, 0);
    m_kindRow->setSpacing(6);
    chipRow->addWidget(kinds);
    m_dateButton = new QPushButton(chips);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    m_dateButton->setProperty("inboxRole", QStringLiteral("chip"));
    m_dateButton->setIcon(icons::icon(QStringLiteral("date_range"), look::color(look::grey), 16));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { detach(pickDates()); });
    chipRow->addWidget(m_dateButton);
    const QList<QPair<QString, QString>> bases{
        {QStringLiteral("requested"), QStringLiteral("Requested on")},
        {QStringLiteral("decided"), QStringLiteral("Decided on")}};
    for (const auto &[code, text] : bases) {
        QPushButton *s = local::segment(text, QStringLiteral("basis_") + code, chips);
        // The capture is written as "code = code" because code is a structured binding, which
        // could not be captured by its plain name before C++20. It also gives the handler its own
        // copy, as the list is gone once this method returns.
        connect(s, &QPushButton::clicked, this, [this, code = code] {
            // As with the role, the basis matters only together with a date range, so without one
            // the choice is stored and drawn but nothing is loaded.
            m_filters.dateBasis = code;
            changed(m_filters.range.has_value());
        });
        m_basisSegments.append(s);
        chipRow->addWidget(s);
    }
    const QList<ai::AgeBucket> &buckets = ai::ageBuckets();
    for (int i = 0; i < buckets.size(); ++i) {
        const QString label = buckets.at(i).label;
        QPushButton *c = local::chip(label, QStringLiteral("ageChip%1").arg(i), chips);
        // A single label is stored, so switching one age chip on replaces another, and
        // refreshFilters() unchecks the old one. Clicking the active chip passes false and empties
        // the filter.
        connect(c, &QPushButton::clicked, this, [this, label](bool on) {
            m_filters.age = on ? label : QString();
            changed();
        });
        m_ageChips.append(c);
        chipRow->addWidget(c);
    }
    chipRow->addStretch();
    lines->addWidget(local::sidewaysLine(chips, bar));

    // 4. Onboarding types, while onboarding is chosen.
    m_onbBar = new QWidget(bar);
    m_onbBar->setObjectName(QStringLiteral("onboardingTypeBar"));
    auto *onbContent = new QWidget(m_onbBar);
    auto *onbRow = new QHBoxLayout(onbContent);
    onbRow->setContentsMargins(0, 0, 0, 0);
    onbRow->setSpacing(6);
    auto *badgeIcon = new QLabel(onbContent);
    badgeIcon->setPixmap(
        icons::icon(QStringLiteral("badge"), look::color(look::grey), 18).pixmap(18, 18));
    onbRow->addWidget(badgeIcon);
    // Makes one type chip and keeps its code in the "onbCode" property, which refreshFilters()
    // compares with m_filters.onbType. The "All" chip carries an empty code, meaning no
    // restriction, and gets ALL just for its object name. The chips behave as a single choice
    // because there is one onbType.
    const auto addOnbChip = [this, onbContent, onbRow](const QString &code, const QString &text) {
        QPushButton *c = local::chip(
            text, QStringLiteral("onbChip_") + (code.isEmpty() ? QStringLiteral("ALL") : code),
            onbContent);
        c->setProperty("onbCode", code);
        connect(c, &QPushButton::clicked, this, [this, code] {
            m_filters.onbType = code;
            changed();
        });
        m_onbChips.append(c);
        onbRow->addWidget(c);
    };
    addOnbChip(QString(), QStringLiteral("All"));
    for (const ai::OnbGroup &group : ai::onbGroups()) {
        onbRow->addWidget(look::label(group.heading, look::lightGrey, look::tinyText,
                                      theme::weightBold, onbContent));
        for (const QString &code : group.codes)
            addOnbChip(code, ai::onbTypeChipLabel(code));
    }
    onbRow->addStretch();
    auto *onbLayout = new QVBoxLayout(m_onbBar);
    onbLayout->setContentsMargins(0, 0, 0, 0);
    onbLayout->addWidget(local::sidewaysLine(onbContent, m_onbBar));
    lines->addWidget(m_onbBar);
    return bar;
}

// Makes a stack of two pages, the message page and the list, and wraps it in the loaded state
// view. The wrapper is what gets returned and placed on the screen; m_body stays inside it and is
// switched by refreshBody() and showEmptyState().
QWidget *ApprovalsInboxScreen::buildBody()
{
    namespace look = approvals_inbox_look;
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("inboxBody"));

    m_statePage = new QWidget(m_body);
    m_statePage->setObjectName(QStringLiteral("messageState"));
    auto *stateLayout = new QVBoxLayout(m_statePage);
    stateLayout->setContentsMargins(32, 24, 32, 24);
    stateLayout->addStretch();
    m_stateIcon = new QLabel(m_statePage);
    m_stateIcon->setAlignment(Qt::AlignCenter);
    stateLayout->addWidget(m_stateIcon);
    m_stateTitle =
        look::label(QString(), look::ink, look::titleText, theme::weightBold, m_statePage);
    m_stateTitle->setObjectName(QStringLiteral("stateTitle"));
    m_stateTitle->setAlignment(Qt::AlignCenter);
    stateLayout->addWidget(m_stateTitle);
    m_stateMessage =
        look::label(QString(), look::grey, look::smallText, theme::weightRegular, m_statePage);
    m_stateMessage->setObjectName(QStringLiteral("stateMessage"));
    m_stateMessage->setAlignment(Qt::AlignCenter);
    m_stateMessage->setWordWrap(true);
    m_stateMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stateLayout->addWidget(m_stateMessage);
    stateLayout->addStretch();
    m_body->addWidget(m_statePage);

    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("inboxRows"));
    m_list->setModel(m_rows);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the items out again when the view changes size; by default a list view keeps the
    // positions it worked out first.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view receive mouse moves while no button is pressed.
    m_list->setMouseTracking(true);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_delegate = new InboxRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Only the row number goes into the coroutine. A QModelIndex must not be held across a wait,
    // because a reload in between can replace the rows it points at.
    connect(m_delegate, &InboxRowDelegate::openRequested, this,
            [this](const QModelIndex &index) { detach(openItem(index.row())); });
    connect(m_delegate, &InboxRowDelegate::copyRequested, this,
            [this](const QString &code, const QString &label) {
                copyable_code::copyCodeToClipboard(this, code, label);
            });
    m_body->addWidget(m_list);
    // Loading and failures (with Retry) are the loaded state's; the answer's own states (no
    // access, nothing pending, no match) and the rows are the body's.
    m_state = new LoadedStateView(m_body, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    return m_state;
}

// Moves the floating Report button and has the rows measured again. Qt answers a delegate's
// sizeHintChanged with a new layout of all items, so the signal for the first row is enough for
// the whole list.
void ApprovalsInboxScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize hint = m_report->sizeHint();
    // Keeps 20 pixels free to the right and below. In an area 800 wide, a button with a hint of
    // 110 starts at 800 - 110 - 20 = 670.
    m_report->setGeometry(width() - hint.width() - 20, height() - hint.height() - 20, hint.width(),
                          hint.height());
    m_report->raise();
    // Rows wrap their meta block by width.
    if (m_rows->rowCount() > 0)
        emit m_delegate->sizeHintChanged(m_rows->index(0));
}

// Fetches the queue for the current filters. It may start while another load is waiting, in which
// case the older one gives way and emits no loadFinished(). The parameters are taken at the start,
// so later filter changes do not touch a request already sent.
QCoro::Task<> ApprovalsInboxScreen::load()
{
    const int generation = ++m_generation;
    const approvals_inbox::QueryTexts params = m_filters.params();
    // The same query again is a reload: its failure keeps the requests on show, not current.
    const int shown = m_state->beginView(approvals_inbox::queryToArg(params).join(QChar(0x1f)));
    // The flag and the error are set before both refresh calls because refreshBody() reads them.
    // It hides the banner and the count while the answer is on its way.
    m_loading = true;
    m_error.reset();
    refreshFilters();
    refreshBody();
    QPointer<ApprovalsInboxScreen> self(this);
    const CrmObject reply = co_await CRMService::fetchApprovalQueue(params);
    // A newer load owns the screen: its answer decides rows and spinner.
    if (!self || !m_live->isLive() || generation != m_generation)
        co_return;
    // Fills m_error on failure; since it was reset above, the code below can use it alone to tell
    // the two outcomes apart.
    const approvals_inbox::ResultItems read = approvals_inbox::readResults(reply, m_error);
    if (read.ok) {
        const QJsonObject &answer = reply.value;
        const QList<QJsonObject> &items = read.items;
        m_rows->setItems(items);
        QStringList allowed;
        const QJsonArray kinds = answer.value(QStringLiteral("allowed_kinds")).toArray();
        for (const QJsonValue &v : kinds)
            allowed << json::text(v);
        // The kind chips are replaced just when the allowed list differs in content or order, so
        // an ordinary reload leaves the buttons in place. The new list must be stored before
        // rebuildKindChips(), which reads the member.
        const bool kindsChanged = allowed != m_allowedKinds;
        m_allowedKinds = allowed;
        // A missing value or one of another type counts as not truncated.
        m_truncated = answer.value(QStringLiteral("truncated")).isBool() &&
                      answer.value(QStringLiteral("truncated")).toBool();
        // Without a total in the answer, the number of rows read stands in for it: 12 items and no
        // total give "12 requests". A total that is present is used even when fewer rows came with
        // it.
        m_total = int(json::optInteger(answer, QStringLiteral("total")).value_or(items.size()));
        if (kindsChanged)
            rebuildKindChips();
    }
    m_loading = false;
    if (m_error) {
        // The failure has to be recorded first, because both the test below and refreshBody() read
        // the phase it leads to. Unless the phase is stale, the rows belong to another query and
        // are removed.
        m_state->fail(shown, *m_error);
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_rows->setItems({});
    }
    // Comes after the kind chips may have been rebuilt, so that new chips get their checked state
    // from the filters.
    refreshFilters();
    refreshBody();
    if (!m_error) // the body counts as shown: its own states stand for an empty answer
        m_state->succeed(shown, std::max<qsizetype>(1, m_rows->rowCount()), read.skipped);
    emit loadFinished();
}

// Loads the people offered by the picker, one request at a time. A failed reply leaves an earlier
// m_people as it was, but the field stays disabled until a retry succeeds, so that list can't be
// picked from meanwhile.
QCoro::Task<> ApprovalsInboxScreen::loadPeople()
{
    if (m_peopleLoading)
        co_return;
    QPointer<ApprovalsInboxScreen> self(this);
    m_peopleLoading = true;
    // Runs with the loading flag set and the previous failure text still in place. During a retry
    // the line therefore stays visible with its Retry disabled, instead of vanishing and coming
    // back.
    showPeopleFailure();
    const CrmList reply = co_await CRMService::fetchApprovalPeople();
    if (!self || !m_live->isLive())
        co_return;
    m_peopleLoading = false;
    m_peopleFailure = reply.ok ? QString() : reply.error;
    if (reply.ok)
        m_people = reply.value;
    showPeopleFailure();
}

// Derives the person field and the failure line from m_peopleLoading and m_peopleFailure, so it
// must be called after either changes. An empty failure text stands for "no failure".
void ApprovalsInboxScreen::showPeopleFailure()
{
    // A list that failed is told with its Retry, never picked from as "nobody yet".
    m_personField->setEnabled(!m_peopleLoading && m_peopleFailure.isEmpty());
    ErrorRetryBlock::showLine(
        m_peopleFailureLine, m_filterLines->parentWidget(),
        m_peopleFailure.isEmpty()
            ? QString()
            : QStringLiteral("People could not be loaded: ") + m_peopleFailure,
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("peopleFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadPeople()); });
            // Position 0 is the person line, so 1 puts the message directly beneath the field it
            // concerns.
            m_filterLines->insertWidget(1, line);
        });
    if (m_peopleFailureLine)
        m_peopleFailureLine->setRetryEnabled(!m_peopleLoading);
}

// The common last step of the filter handlers. The controls are redrawn even when nothing is
// loaded, because a click has already flipped the button's check and m_filters must win. With
// reload false, the rows stay as they are.
void ApprovalsInboxScreen::changed(bool reload)
{
    refreshFilters();
    if (reload)
        detach(load());
}

void ApprovalsInboxScreen::choosePerson(const QJsonObject &person)
{
    m_filters.person = person;
    changed();
}

void ApprovalsInboxScreen::setDateRange(const QDate &first, const QDate &last)
{
    m_filters.range = qMakePair(first, last);
    changed();
}

// The search field is cleared by hand because refreshFilters() does not write m_filters.query back
// into it. Without that line the old text would remain although it no longer filters.
void ApprovalsInboxScreen::clearFilters()
{
    m_filters.clear();
    m_search->clear();
    changed();
}

QCoro::Task<> ApprovalsInboxScreen::pickPerson()
{
    QPointer<ApprovalsInboxScreen> self(this);
    // A copy, so a people load that ends while the picker is open does not change the list it was
    // given.
    const QList<QJsonObject> people = m_people;
    const QVariant chosen = co_await InboxPersonPicker::pick(this, people);
    // A dismissed picker gives no JSON object, and the type test then leaves the current person in
    // place. Removing a person is done with the clear button, not here.
    if (!self || !m_live->isLive() || chosen.typeId() != QMetaType::QJsonObject)
        co_return;
    choosePerson(chosen.toJsonObject());
}

QCoro::Task<> ApprovalsInboxScreen::pickDates()
{
    QPointer<ApprovalsInboxScreen> self(this);
    const std::optional<QPair<QDate, QDate>> current = m_filters.range;
    // Today is taken in Indian time, not from the local clock, and closes the range on offer. It
    // begins on 1 January three years back, whatever today's month is: any day in 2025 gives 1
    // January 2022.
    const QDate today = date_utils::todayIst();
    auto picking = date_pick::pickRange(this, current ? current->first : QDate(),
                                        current ? current->second : QDate(),
                                        QDate(today.year() - 3, 1, 1), today,
                                        QColor(palette::brandBlue));
    const auto chosen = co_await std::move(picking);
    // An empty result means no range was chosen, and the earlier range is kept.
    if (!self || !m_live->isLive() || !chosen)
        co_return;
    setDateRange(chosen->first, chosen->second);
}

// Opens the desk for one request and loads the queue again once push() completes, as the request
// may have been decided there. The row is checked because it is a plain number that may not fit
// the current rows.
QCoro::Task<> ApprovalsInboxScreen::openItem(int row)
{
    // A second click while a desk is opening opens nothing more.
    if (row < 0 || row >= m_rows->rowCount() || m_opening)
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // Set after the last early return, so a missing navigator can't leave it stuck. The route and
    // its arguments are also worked out before the wait, while the row number still matches the
    // model.
    m_opening = true;
    const approvals_inbox::InboxOpening opening = approvals_inbox::openingFor(m_rows->item(row));
    QPointer<ApprovalsInboxScreen> self(this);
    co_await nav->push(opening.route, opening.args);
    if (!self)
        co_return;
    // Cleared before the live test, so the rows can be opened again even when the reload is
    // skipped.
    m_opening = false;
    if (!m_live->isLive())
        co_return;
    detach(load());
}

// Hands over the query and its readable summary as they are at this moment; the report works from
// these and does not follow later filter changes. There is no wait and no reload afterwards, since
// viewing a report changes no request.
void ApprovalsInboxScreen::openReport()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    const QVariantMap args{
        {crm_desk_routes::argReportQuery, approvals_inbox::queryToArg(m_filters.params())},
        {crm_desk_routes::argReportScope, m_filters.summary()},
    };
    detach(nav->push(crm_desk_routes::approvalReport, args));
}

// Replaces the chips with one for each allowed kind, in the server's order. It does not set their
// checked state, so a refreshFilters() call must follow, as it does in load().
void ApprovalsInboxScreen::rebuildKindChips()
{
    namespace local = inbox_screen_local;
    for (QPushButton *c : std::as_const(m_kindChips))
        c->deleteLater();
    m_kindChips.clear();
    for (const QString &code : std::as_const(m_allowedKinds)) {
        // The object name carries the code after the prefix, and refreshFilters() reads it back
        // from there. Changing the prefix "kindChip_" means changing the offset there too.
        QPushButton *c = local::chip(approvals_inbox::kindLabel(code),
                                     QStringLiteral("kindChip_") + code, m_kindRow->parentWidget());
        connect(c, &QPushButton::clicked, this, [this, code](bool on) {
            m_filters.setKind(code, on);
            changed();
        });
        m_kindChips.append(c);
        m_kindRow->addWidget(c);
        c->show();
    }
}

void ApprovalsInboxScreen::rebuildActiveChips()
{
    namespace look = approvals_inbox_look;
    // Deletion has to wait here. A click on a chip runs changed(), refreshFilters() and then this
    // method, so the chip being removed is still emitting its signal; deleting it at once would
    // pull it out from under its own handler.
    clearLayout(m_activeRow, LayoutClear::DeleteLater);
    const QList<approvals_inbox::ActiveChip> chips = m_filters.activeChips();
    m_activeBar->setVisible(!chips.isEmpty());
    if (chips.isEmpty())
        return;
    QWidget *content = m_activeRow->parentWidget();
    for (const approvals_inbox::ActiveChip &c : chips) {
        auto *b = new QPushButton(
            icons::icon(QStringLiteral("close"), look::color(look::brand), 14), c.text, content);
        b->setObjectName(QStringLiteral("activeChip_") + c.id);
        b->setProperty("inboxRole", QStringLiteral("removable"));
        // Puts the close icon after the text instead of before it.
        b->setLayoutDirection(Qt::RightToLeft);
        b->setCursor(Qt::PointingHandCursor);
        // The handler needs its own copy, because the chip list ends with this method while the
        // button lives on.
        const QString id = c.id;
        connect(b, &QPushButton::clicked, this, [this, id] {
            m_filters.removeChip(id);
            // The search chip has a second place to clear: the text in the field, which is not
            // redrawn from the filters.
            if (id == QLatin1String("search"))
                m_search->clear();
            changed();
        });
        m_activeRow->addWidget(b);
        b->show();
    }
    auto *clearAll = new QPushButton(QStringLiteral("Clear all"), content);
    clearAll->setObjectName(QStringLiteral("clearAllFilters"));
    clearAll->setFlat(true);
    clearAll->setCursor(Qt::PointingHandCursor);
    connect(clearAll, &QPushButton::clicked, this, &ApprovalsInboxScreen::clearFilters);
    m_activeRow->addWidget(clearAll);
    clearAll->show();
    m_activeRow->addStretch();
}

// Writes m_filters into the controls and never the other way round. The calls used here do not
// emit clicked or activated, so drawing a state can't trigger the handlers and start a loop of
// loads. It can be repeated freely, but it rebuilds the active filter chips each time.
void ApprovalsInboxScreen::refreshFilters()
{
    namespace look = approvals_inbox_look;
    namespace ai = approvals_inbox;
    const ai::InboxFilters &f = m_filters;
    m_personField->setText(f.person ? json::text(*f.person, QStringLiteral("name"))
                                    : QStringLiteral("Any person"));
    // Qt does not reapply style rules when a property changes, hence the unpolish and polish, done
    // just when the value differs. The isValid() test covers the first call: with no person, the
    // unset property already reads as false and would otherwise never be set.
    if (m_personField->property("chosen").toBool() != f.person.has_value() ||
        !m_personField->property("chosen").isValid()) {
        m_personField->setProperty("chosen", f.person.has_value());
        m_personField->style()->unpolish(m_personField);
        m_personField->style()->polish(m_personField);
    }
    m_personClear->setVisible(f.person.has_value());
    const QList<ai::PersonRole> roles{ai::PersonRole::Requester, ai::PersonRole::Approver,
                                      ai::PersonRole::Party};
    for (int i = 0; i < m_roleSegments.size(); ++i)
        m_roleSegments.at(i)->setChecked(roles.at(i) == f.personRole);
    m_searchClear->setVisible(!f.query.isEmpty());
    // findData() gives -1 for a status that is not in the box; qMax turns that into 0, which is
    // "Pending".
    m_status->setCurrentIndex(qMax(0, m_status->findData(f.status)));
    // The prefix "kindChip_" is 9 characters long, so "kindChip_ONBOARDING" leaves "ONBOARDING" to
    // look up among the chosen kinds.
    for (QPushButton *c : std::as_const(m_kindChips))
        c->setChecked(f.kinds.contains(c->objectName().mid(9)));
    // A range from 3 to 9 March reads "3 Mar – 9 Mar".
    m_dateButton->setText(f.range ? inbox_screen_local::dayText(f.range->first) +
                                        QStringLiteral(" – ") +
                                        inbox_screen_local::dayText(f.range->second)
                                  : QStringLiteral("Any date"));
    // Whatever is not "decided" counts as the requested basis, so exactly one of the two segments
    // is checked.
    m_basisSegments.at(0)->setChecked(f.dateBasis != QLatin1String("decided"));
    m_basisSegments.at(1)->setChecked(f.dateBasis == QLatin1String("decided"));
    const bool pending = f.status == QLatin1String("PENDING");
    // Age chips are offered for pending requests only. The chip's visible text is compared with
    // the stored label, so the two must stay identical.
    for (QPushButton *c : std::as_const(m_ageChips)) {
        c->setVisible(pending);
        c->setChecked(c->text() == f.age);
    }
    m_onbBar->setVisible(f.kinds.contains(inbox_screen_local::kOnboarding));
    for (QPushButton *c : std::as_const(m_onbChips))
        c->setChecked(c->property("onbCode").toString() == f.onbType);
    rebuildActiveChips();
}

// Fills the one message page and brings it to the front. The icon name is kept as a property
// because a pixmap can't tell which icon it was drawn from.
void ApprovalsInboxScreen::showEmptyState(const QString &icon, const QString &title,
                                          const QString &message)
{
    namespace look = approvals_inbox_look;
    m_stateIcon->setPixmap(icons::icon(icon, look::color(look::lightGrey), look::emptyIcon)
                               .pixmap(look::emptyIcon, look::emptyIcon));
    m_stateIcon->setProperty("iconName", icon);
    m_stateTitle->setText(title);
    m_stateMessage->setText(message);
    m_body->setCurrentWidget(m_statePage);
}

// Chooses what the body shows from m_loading, m_error, the allowed kinds, the rows and the
// filters. All of these must be up to date before the call, and after a failure the loaded state's
// phase as well.
void ApprovalsInboxScreen::refreshBody()
{
    // The banner and the count describe rows that are shown.
    // Rows not current (a failed reload of them) stay as they were shown.
    const bool settled =
        !m_loading && (!m_error || m_state->phase() == LoadedStateView::Phase::Stale);
    m_banner->setVisible(settled && m_truncated);
    const bool showRows = settled && !m_allowedKinds.isEmpty() && m_rows->rowCount() > 0;
    m_resultsHeader->setVisible(settled && m_rows->rowCount() > 0);
    // A total of 1 gives "1 request", other numbers take the plural. The total may exceed the rows
    // on show, and "0 requests" is not seen as long as there are no rows, because the header is
    // hidden then.
    m_count->setText(m_total == 1 ? QStringLiteral("1 request")
                                  : QString::number(m_total) + QStringLiteral(" requests"));
    // The note on the order is shown for the pending status alone; for the other statuses the
    // header makes no statement about order.
    m_oldest->setVisible(m_filters.status == QLatin1String("PENDING"));
    // The order of the tests decides the message. Missing access comes first, as it explains an
    // empty list better than the filters do. With access and no rows, active filters give "No
    // matching requests", and "Nothing pending" is left for an unfiltered queue. While unsettled,
    // the current page of the stack is left as it is.
    if (!settled) {
        // The loaded state shows the spinner or the failure with Retry.
    } else if (m_allowedKinds.isEmpty()) {
        m_resultsHeader->setVisible(false);
        showEmptyState(
            QStringLiteral("lock_outline"), QStringLiteral("No approval access"),
            QStringLiteral("You don't have permission to approve sales, purchases or payments."));
    } else if (showRows) {
        m_body->setCurrentWidget(m_list);
    } else if (m_filters.hasFilters()) {
        showEmptyState(
            QStringLiteral("inbox"), QStringLiteral("No matching requests"),
            QStringLiteral("Try widening the filters -- or clear them to see everything waiting."));
    } else {
        showEmptyState(QStringLiteral("inbox"), QStringLiteral("Nothing pending"),
                       QStringLiteral("Every request in your queue has been dealt with."));
    }
}
