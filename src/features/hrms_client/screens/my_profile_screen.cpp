/*
 * Loads the signed-in employee's record and shows it as a scrolling page of identity card, banners
 * and fact panels. load() fetches the record, publishes its photo, stores the record and reports
 * the outcome to m_state; the phase change that follows leads back to render(), which builds the
 * page anew from m_record. Both the header figures and the content depend on m_record and on
 * m_state being drawn, so the record must be stored before success is reported. Resizing rebuilds
 * the page only when a layout limit is crossed.
 */
#include "features/hrms_client/screens/my_profile_screen.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/profile_avatar.h"
#include "core/widgets/profile_photo_dialogs.h"
#include "features/hrms_client/models/my_profile_record.h"
#include "features/hrms_client/models/my_space_text.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/my_space_ui.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace look {
// Holds its alpha in the top byte, which is why stats() reads it with QColor::fromRgba.
inline constexpr QRgb gapHighlight = 0xFFFFD9A8;
inline constexpr int skeletonRows = 5;
inline constexpr int skeletonRowHeight = 110;
// Compared with the content width, after both side margins are taken off: a 752 pixel screen has
// margins of 16, leaves 720 and gets three columns, while 751 gets two.
inline constexpr int threeColumnsFrom = 720;
// Also a content width: at a screen width of 591 the content is 559 and the identity card is
// stacked; at 592 it is side by side.
inline constexpr int stackBelow = 560;
inline constexpr int avatarRadius = 40;
inline constexpr int gap = 12;
} // namespace look

using my_profile::text;

QString statusText(const QJsonObject &record)
{
    return text(record, QStringLiteral("status_display"));
}

// An empty value is passed on together with the placeholder, so callers need not test for missing
// details themselves.
MsFact *fact(const QString &label, const QString &value, const QString &placeholder)
{
    return new MsFact(label, QJsonValue(value), {}, placeholder);
}

MsFact *field(const QJsonObject &record, const QString &label, const char *key,
              const QString &placeholder)
{
    return fact(label, text(record, QString::fromLatin1(key)), placeholder);
}

QWidget *panel(const QString &icon, const QString &title, const QString &subtitle,
               const QList<MsFact *> &facts, int columns, WfNote *note = nullptr)
{
    MsFactPanel::Options o;
    o.icon = icon;
    o.title = title;
    o.subtitle = subtitle;
    o.facts = facts;
    o.columns = columns;
    o.note = note;
    return new MsFactPanel(o);
}

// Builds new widgets without a parent on every call; the caller must put each one in a layout,
// which then takes it over. The order of the list is the order on the page.
QList<QWidget *> panels(const QJsonObject &r, int columns)
{
    const QString notOnRecord = QStringLiteral("Not on record");
    const QString notAssigned = QStringLiteral("Not assigned");
    const QString notSet = QStringLiteral("Not set");
    const QString tenure = my_space_ui::msTenure(r.value(QLatin1String("date_of_joining")));
    // Kept apart because a unit is added to it: "8" becomes "8 hours", while an empty text must
    // stay empty and not turn into " hours".
    const QString hours = text(r, QStringLiteral("daily_work_hours"));
    const QString none = QStringLiteral("None issued");

    QList<QWidget *> out;
    out << panel(
        QStringLiteral("work"), QStringLiteral("Work"),
        QStringLiteral("Where you sit, and who you report to."),
        {field(r, QStringLiteral("Department"), "department_name", notAssigned),
         field(r, QStringLiteral("Designation"), "designation_name", notAssigned),
         field(r, QStringLiteral("Reporting manager"), "reporting_manager_name",
               QStringLiteral("Nobody set")),
         field(r, QStringLiteral("Employment type"), "employment_type_display", notOnRecord),
         fact(QStringLiteral("Date of joining"),
              my_profile::dateText(r.value(QLatin1String("date_of_joining"))), notOnRecord),
         fact(QStringLiteral("Time with us"), tenure, QStringLiteral("\u2014"))},
        columns);
    out << panel(QStringLiteral("date_range"), QStringLiteral("Your week"),
                 QStringLiteral("The 2nd and 4th Saturday are off for everyone on top of your "
                                "weekly off."),
                 {field(r, QStringLiteral("Weekly off"), "week_off_day_display",
                        QStringLiteral("Sunday only")),
                  field(r, QStringLiteral("Shift starts"), "shift_start_time", notSet),
                  fact(QStringLiteral("Working hours a day"),
                       hours.isEmpty() ? QString() : hours + QStringLiteral(" hours"), notSet)},
                 columns);
    out << panel(
        QStringLiteral("contact_phone"), QStringLiteral("Contact"),
        QStringLiteral("How the company reaches you, and who it calls if something "
                       "happens."),
        {field(r, QStringLiteral("Login email"), "username", notOnRecord),
         field(r, QStringLiteral("Phone"), "phone", notOnRecord),
         field(r, QStringLiteral("Alternate mobile"), "alternate_phone", notOnRecord),
         field(r, QStringLiteral("Personal email"), "personal_email", notOnRecord),
         fact(QStringLiteral("Date of birth"),
              my_profile::dateText(r.value(QLatin1String("date_of_birth"))), notOnRecord),
         field(r, QStringLiteral("Emergency contact"), "emergency_contact_name", notOnRecord),
         field(r, QStringLiteral("Emergency number"), "emergency_contact_phone", notOnRecord),
         field(r, QStringLiteral("Address"), "address", notOnRecord)},
        columns);
    out << panel(QStringLiteral("business"), QStringLiteral("Company email & phone"),
                 QStringLiteral("The mailboxes and numbers the company has issued you."),
                 {fact(QStringLiteral("Company email"),
                       my_profile::lines(r.value(QLatin1String("company_emails"))), none),
                  fact(QStringLiteral("Company phone"),
                       my_profile::lines(r.value(QLatin1String("company_phones"))), none)},
                 columns);
    // The account number is masked before it enters its fact, so the widget receives bullets and
    // the last four characters. The note below tells the user this, so the two must change
    // together.
    out << panel(
        QStringLiteral("account_balance"), QStringLiteral("Salary account & statutory"),
        QStringLiteral("Where your salary lands and the numbers it is filed under."),
        {field(r, QStringLiteral("Bank"), "bank_name", notOnRecord),
         fact(QStringLiteral("Account number"),
              my_profile::maskAccount(text(r, QStringLiteral("bank_account_number"))), notOnRecord),
         field(r, QStringLiteral("IFSC"), "bank_ifsc", notOnRecord),
         field(r, QStringLiteral("PAN"), "pan_number", notOnRecord),
         field(r, QStringLiteral("UAN"), "uan_number", notOnRecord),
         field(r, QStringLiteral("PF number"), "pf_number", notOnRecord),
         field(r, QStringLiteral("ESIC number"), "esic_number", notOnRecord)},
        columns,
        new WfNote(QStringLiteral("Only the last four digits of the account are shown. "
                                  "HR holds the rest."),
                   WfTone::Info));
    return out;
}

} // namespace

// Builds the lasting widgets first, connects them, draws a first page and only then starts the
// load. The connections have to exist before load() runs, as its phase changes are what bring the
// page up to date.
MyProfileScreen::MyProfileScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("myProfileScreen"));
    m_host = new QVBoxLayout(this);
    m_host->setContentsMargins(0, 0, 0, 0);
    m_rows = state_holder::make(QStringLiteral("myProfileRows"));
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("myProfileState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // Cleared ahead of render(), because the header figures and the content are both built
        // from m_record.
        if (phase == LoadedStateView::Phase::Failed)
            m_record.reset(); // never the figures of an earlier answer beside the failure
        // A reload of the record on show keeps the page as it is until the answer.
        if (!state_holder::reloadRunsOverRows(m_state))
            render();
        // Emitted after the page is redrawn, so a listener finds the screen already showing the
        // result. Success and failure both count as finished.
        if (phase != LoadedStateView::Phase::Loading)
            emit loadFinished();
    });
    render();
    detach(load());
}

bool MyProfileScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> MyProfileScreen::error() const
{
    return state_holder::failure(m_state);
}

MyProfileScreen::~MyProfileScreen() = default;

QList<WfStat> MyProfileScreen::stats() const
{
    // Both tests are needed: the state says whether a page may be shown, and the record is
    // dereferenced just below. Without them the header gets no figures.
    if (!state_holder::drawn(m_state) || !m_record)
        return {};
    const QJsonObject &r = *m_record;
    QList<WfStat> out;
    const QString code = text(r, QStringLiteral("employee_code"));
    if (!code.isEmpty())
        out << WfStat{code, QStringLiteral("employee code"), std::nullopt};
    const QString tenure = my_space_ui::msTenure(r.value(QLatin1String("date_of_joining")));
    if (!tenure.isEmpty())
        out << WfStat{tenure, QStringLiteral("with the company"), std::nullopt};
    // The figure is left out at zero, so a complete record shows no gap count; 1 is worded "gap"
    // and 2 "gaps".
    const qsizetype gaps = my_profile::gaps(r).size();
    if (gaps > 0)
        out << WfStat{QString::number(gaps),
                      gaps == 1 ? QStringLiteral("gap") : QStringLiteral("gaps"),
                      QColor::fromRgba(look::gapHighlight)};
    return out;
}

// Runs as a coroutine with two waits, the record and then the photo. During each wait the screen
// may be destroyed, the session may end or a newer load may start, so the same three checks follow
// each one before anything is changed.
QCoro::Task<> MyProfileScreen::load()
{
    // Becomes null when the widget is destroyed, which is the one thing that can still be asked
    // after a wait without touching a member.
    QPointer<MyProfileScreen> self(this);
    // The screen shows one record: a load over it is a reload, whose failure keeps it on show,
    // not current.
    const int load = m_state->beginReload();
    // Carries the error out of the catch block, so that one set of checks covers both an answer
    // and a failure.
    std::optional<QString> failure;
    QJsonObject record;
    try {
        const QJsonObject got = co_await HrmsService::fetchMyProfile();
        record = got;
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    // Fails under this load's own number, the one isCurrent() has just confirmed.
    if (failure) {
        m_state->fail(load, *failure);
        co_return;
    }
    // A record without a photo publishes an absent value, not an empty text, and still goes
    // through the call.
    const QString photo = text(record, QStringLiteral("profile_photo"));
    const std::optional<QString> published =
        photo.isEmpty() ? std::nullopt : std::optional<QString>(photo);
    // A failure here fails the whole load: the fetched record is not stored, although it arrived
    // intact.
    try {
        co_await AccountPhoto::set(published);
    } catch (const std::exception &e) {
        // The test of self must come first, since the other two read members of the screen. A
        // failure that comes too late is dropped without a message.
        if (self && m_live->isLive() && m_state->isCurrent(load))
            m_state->fail(load, app_messages::describeApiError(e));
        co_return;
    }
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    // Stored before succeed(), because the phase change makes the handler call render(), which
    // reads m_record.
    m_record = record;
    m_state->succeed(load, 1);
}

// Replaces the whole page: the old scaffold is dropped, the header is built again with current
// figures, and m_state moves over to the new scaffold. It also runs while no record is there, in
// which case the rows stay empty.
void MyProfileScreen::render()
{
    // Hidden at once so that it does not show beside its successor, but deleted later: a signal
    // from one of its own widgets may have led here, and that sender must outlive the call.
    if (m_scaffold) {
        m_scaffold->hide();
        m_scaffold->deleteLater();
    }
    // The column goes away with the old content. Null tells applyMargins() and resizeEvent() that
    // there is nothing to adjust until buildContent() sets it again.
    m_column = nullptr;

    auto *reload =
        new HeaderIconButton(QStringLiteral("refresh_rounded"), hr_look::color(hr_look::white));
    reload->setObjectName(QStringLiteral("myProfileReload"));
    reload->setToolTip(tr("Reload"));
    // Set once when the header is built, so the button follows the loading state only as of the
    // latest render().
    reload->setEnabled(!isLoading());
    connect(reload, &QAbstractButton::clicked, this, [this] { detach(load()); });

    WorkforceScaffold::Options o;
    o.title = tr("My Profile");
    o.subtitle = tr("What HR holds on record for you");
    o.actions = {reload};
    o.stats = stats();
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    // Empties the rows before new content is added; otherwise each render would stack another copy
    // of the page below the last.
    state_holder::clear(m_rows);
    if (state_holder::drawn(m_state) && m_record)
        m_rows->layout()->addWidget(buildContent());
    // Parentless at this point, so the deferred deletion of the old scaffold cannot take the state
    // view, and the rows inside it, along.
    o.body = m_state;
    m_scaffold = new WorkforceScaffold(o, this);
    m_host->addWidget(m_scaffold);
    m_scaffold->show();
}

// Needs a stored record, which render() checks before calling. It fixes the layout for the current
// width and notes the choice in m_builtColumns and m_builtStacked for resizeEvent() to compare
// with.
QWidget *MyProfileScreen::buildContent()
{
    const QJsonObject &r = *m_record;
    const int margin = my_profile::sideMargin(width());
    // At a width of 1600 the margin is 80 and the content 1440; at 800 the margin is 16 and the
    // content 768, which gives three columns.
    const int contentWidth = width() - 2 * margin;
    m_builtColumns = contentWidth >= look::threeColumnsFrom ? 3 : 2;
    m_builtStacked = contentWidth < look::stackBelow;

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("myProfileScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(look::gap);
    // Has to follow the assignment of m_column, as it returns early while that is null.
    applyMargins();

    m_column->addWidget(buildIdentityCard(m_builtStacked));
    const QStringList gaps = my_profile::gaps(r);
    // Fixed order: onboarding, notice, then missing details. Each can come back empty, and then
    // adds no widget and no gap.
    for (const QString &banner : {my_profile::onboardingBanner(r), my_profile::noticeBanner(r),
                                  my_profile::gapBanner(gaps)}) {
        if (!banner.isEmpty())
            m_column->addWidget(new WfNote(banner, WfTone::Warn));
    }
    for (QWidget *p : panels(r, m_builtColumns))
        m_column->addWidget(p);
    m_column->addWidget(new WfNote(
        QStringLiteral("This record is HR's to edit. Anything wrong or missing here is fixed by "
                       "them on Workforce > Employee Directory \u2014 send them the correction "
                       "and it appears here."),
        WfTone::Info));
    // Takes up the spare height, so that a short page keeps its cards at the top and does not
    // stretch them.
    m_column->addStretch(1);
    // Called once the layout is in place, as QScrollArea requires, and hands the content over to
    // the scroll area.
    scroll->setWidget(content);
    return scroll;
}

// Lays out the avatar with its photo button and the name with its chips, below each other when
// stacked and side by side otherwise. The caller decides which, so the card agrees with
// m_builtStacked.
QWidget *MyProfileScreen::buildIdentityCard(bool stacked)
{
    const QJsonObject &r = *m_record;
    const person_name::Person person = r;
    const QString name = person_name::personName(person);
    // Empty when the record has no full name, since the login then already stands as the name and
    // would appear twice.
    const QString email = person_name::personEmail(person);

    auto *inner = new QWidget;
    // The casts give both branches the common type that the conditional operator needs; the rest
    // of the method can then ignore the direction.
    QBoxLayout *row = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(inner))
                              : static_cast<QBoxLayout *>(new QHBoxLayout(inner));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const Qt::Alignment align = stacked ? Qt::AlignHCenter : Qt::AlignLeft;

    auto *avatarColumn = new QVBoxLayout;
    avatarColumn->setSpacing(6);
    auto *avatar = new ProfileAvatar;
    avatar->setRadius(look::avatarRadius);
    avatar->setName(name);
    avatar->setPreviewOnTap(true);
    avatarColumn->addWidget(avatar, 0, Qt::AlignHCenter);
    auto *change = new QPushButton(tr("Change photo"));
    change->setObjectName(QStringLiteral("myProfileChangePhoto"));
    change->setCursor(Qt::PointingHandCursor);
    change->setFlat(true);
    change->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::brandBlue)));
    // The sheet runs as its own detached task, so the click returns at once.
    connect(change, &QPushButton::clicked, this, [this] { detach(showProfilePhotoSheet(this)); });
    avatarColumn->addWidget(change, 0, Qt::AlignHCenter);
    row->addLayout(avatarColumn);

    auto *details = new QVBoxLayout;
    details->setSpacing(4);
    QLabel *nameLabel = hr_look::label(name, 20, hr_look::ink, theme::weightBold);
    nameLabel->setObjectName(QStringLiteral("myProfileName"));
    details->addWidget(nameLabel, 0, align);
    if (!email.isEmpty())
        details->addWidget(hr_look::label(email, 13, hr_look::slate), 0, align);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // Together with the stretch after the chips this centres them; without it the trailing stretch
    // alone keeps them at the left.
    if (stacked)
        chips->addStretch(1);
    const QString status = statusText(r);
    if (!status.isEmpty())
        chips->addWidget(new WfPill(status, my_profile::statusColor(r)));
    // Blank values get no chip, so a new employee without a department shows just the others.
    for (const char *key : {"employee_code", "designation_name", "department_name"}) {
        const QString value = text(r, QString::fromLatin1(key));
        if (!value.isEmpty())
            chips->addWidget(new WfMetaChip(value));
    }
    chips->addStretch(1);
    details->addLayout(chips);
    // The stretch gives the details all the room the avatar column does not need.
    row->addLayout(details, 1);

    WfCard::Options card;
    auto *out = new WfCard(inner, card);
    out->setObjectName(QStringLiteral("myProfileIdentity"));
    return out;
}

void MyProfileScreen::applyMargins()
{
    if (!m_column)
        return;
    const int margin = my_profile::sideMargin(width());
    m_column->setContentsMargins(margin, 16, margin, 24);
}

// Rebuilds only when the column count or the stacking changes, because render() recreates the
// widgets. From 800 to 760 wide the content goes from 768 to 728 and only the margins are set; at
// 740 it is 708, and two columns replace three.
void MyProfileScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_column)
        return;
    // These sums must match those in buildContent(). If they drifted apart, the comparison below
    // could differ at every resize and rebuild the page each time.
    const int margin = my_profile::sideMargin(width());
    const int contentWidth = width() - 2 * margin;
    const int columns = contentWidth >= look::threeColumnsFrom ? 3 : 2;
    const bool stacked = contentWidth < look::stackBelow;
    if (columns != m_builtColumns || stacked != m_builtStacked)
        render();
    else
        applyMargins();
}
