/*
 * Shows a new joiner a five-step profile form and sends it off for HR review. The constructor
 * fills the inputs from the profile, preferring values from an earlier submission, and builds one
 * card per step. The inputs together with m_gender, m_photo, m_step and m_submitting are the
 * form's state, and refresh() derives visibility, progress and button states from them. Below 900
 * pixels one card shows at a time, with Back and Continue; from 900 up the cards show together
 * beside a side panel. submit() checks password and phone, copies the input into a payload and
 * sends photo and details through m_send.
 */
#include "features/recruitment/screens/onboarding_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/logout_service.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/effects.h"
#include "core/widgets/page_back.h"
#include "core/widgets/pill.h"
#include "core/widgets/profile_avatar.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_calendar.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPolygonF>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// A bar 220 wide whose fill glides to the share of the steps done.
class OnboardingProgressBar : public QWidget
{
public:
    // The bar keeps two numbers: m_target, the share last asked for, and m_shown, the share
    // painted now. The animation moves m_shown towards the target and repaints on each step.
    explicit OnboardingProgressBar(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("onboardingProgressBar"));
        setFixedSize(220, 8);
        m_anim = new QVariantAnimation(this);
        m_anim->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_shown = v.toReal();
            update();
        });
    }
    // Starts a glide to a share between 0 and 1, or jumps there when ms is 0 or less.
    void setTarget(qreal target, int ms)
    {
        // qFuzzyCompare is of no use when one side is 0, hence the + 1 on both. A repeated target
        // returns here, so the calls refresh() makes on each keystroke don't restart a running
        // glide. m_target begins at -1, which lets a first target of 0 through.
        if (qFuzzyCompare(target + 1, m_target + 1))
            return;
        m_target = target;
        m_anim->stop();
        if (ms <= 0) {
            m_shown = target;
            update();
            return;
        }
        m_anim->setDuration(ms);
        // Starting from the painted share, not the old target, keeps the fill from jumping when a
        // new target arrives in the middle of a glide.
        m_anim->setStartValue(m_shown);
        m_anim->setEndValue(target);
        m_anim->start();
    }
    qreal shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFE3E9F2));
        p.drawRoundedRect(rect(), 4, 4);
        if (m_shown > 0) {
            p.setBrush(QColor(0xFF0E9F6E));
            // The fill is a share of the full width: at 0.6 it covers 132 of the 220 pixels. The
            // clamp keeps a share above 1 inside the track.
            p.drawRoundedRect(QRectF(0, 0, width() * std::clamp(m_shown, 0.0, 1.0), height()), 4, 4);
        }
    }

private:
    QVariantAnimation *m_anim = nullptr;
    qreal m_target = -1;
    qreal m_shown = 0;
};

namespace {

using recruit_widgets::label;
using recruitment_ui::str;

struct StepInfo
{
    const char *title;
    const char *subtitle;
};

// The index is the step number used by stepCard(), stepDone(), validateStep() and m_step, so a
// reordering here has to be made in those as well. The text is read as Latin-1.
const StepInfo kSteps[5]{{"Profile photo", "Shown across the app as your picture"},
                         {"Set your password", "Replaces the temporary one from your invite"},
                         {"Personal details", "Used for your records and payslip"},
                         {"Emergency contact", "Who we reach if something happens at work"},
                         {"Bank & tax details", "Your salary is credited to this account"}};

// Encodes one string as a JSON literal, quotes and escapes included. QJsonDocument takes an array
// or an object at its top, so the text is wrapped in an array and the two brackets are cut off
// again: ["Flat 2"] becomes "Flat 2" with its quotes.
QString jsonText(const QString &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// The label is rich text so that the star can be red. The text goes in as markup without escaping,
// so it has to be fixed wording like that of the callers below, not something a user typed.
QLabel *fieldLabel(const QString &text, bool required)
{
    auto *l = new QLabel(text + (required ? QStringLiteral(" <span style='color:#DC2626'>*</span>") : QString()));
    l->setTextFormat(Qt::RichText);
    l->setStyleSheet(QStringLiteral("font-weight:600; color:#0F172A;"));
    return l;
}

// A side step's mark: a green disc with a tick once the step is done, else a ring with its number.
QIcon sideStepMark(int number, bool done)
{
    // The image has 48 by 48 real pixels for a 24 by 24 mark, which stays sharp on dense screens.
    // Once the ratio is set on the image, the painter works in the 24-unit coordinates used below.
    const qreal dpr = 2;
    QImage img(QSize(24, 24) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1.5, 1.5, 21, 21);
    if (done) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF34D399));
        p.drawEllipse(disc);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)});
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString::number(number));
    }
    // The painter has to let go of the image before it is converted.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

// Hidden explicitly from the start, which validateStep() relies on when it asks isHidden().
QLabel *errorLabel(const QString &name)
{
    auto *l = label(QString(), 11, 400, QColor(0xFFDC2626));
    l->setObjectName(name);
    l->hide();
    return l;
}

} // namespace

// The names body() sends, in the order it sends them. body() pairs them with its own list of
// values by position, so an entry added, removed or moved here needs the same change there.
const QStringList &OnboardingScreen::fieldKeys()
{
    static const QStringList keys{"date_of_birth", "gender", "phone", "address", "emergency_contact_name",
                                  "emergency_contact_phone", "bank_name", "bank_account_number",
                                  "bank_ifsc", "pan_number", "uan_number"};
    return keys;
}

// Cuts a clock time to hours and minutes: "09:30:00" becomes "09:30". A text shorter than five
// characters, the empty one included, comes back unchanged.
QString OnboardingScreen::scheduleTime(const QString &text)
{
    return text.size() >= 5 ? text.left(5) : text;
}

// The order of building matters. The inputs come first, because stepCard() places them in the
// cards; header() makes m_signOut before the wide button is connected to it; and refresh() runs
// last, when the widgets it touches exist.
OnboardingScreen::OnboardingScreen(const QJsonObject &profile, QWidget *parent)
    : QWidget(parent), m_profile(profile), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("onboardingScreen"));
    m_pending = profile.value(QStringLiteral("pending_profile_data")).toObject();
    m_note = str(profile, "onboarding_note");
    m_reviewer = str(profile, "onboarding_reviewed_by_name").trimmed();
    m_reviewedAt = date_utils::formatIst(profile.value(QStringLiteral("onboarding_reviewed_at")));
    // Pending values or a note from HR mean the form was sent before. That makes the password
    // optional here, in stepDone() and in validateStep().
    m_resubmit = !m_pending.isEmpty() || !m_note.isEmpty();
    m_gender = value(QStringLiteral("gender"));

    m_password = field(QStringLiteral("newPassword"), QStringLiteral("At least 6 characters"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = field(QStringLiteral("confirmPassword"), QStringLiteral("Type it again"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_dob = field(QStringLiteral("dateOfBirth"), QStringLiteral("Select date"));
    // Read-only, so the text comes from the stored value or from the date picker and not from
    // typing.
    m_dob->setReadOnly(true);
    m_dob->setText(value(QStringLiteral("date_of_birth")));
    m_phone = field(QStringLiteral("phone"), QStringLiteral("10-digit mobile number"), 15);
    m_phone->setText(value(QStringLiteral("phone")));
    m_address = new QPlainTextEdit(value(QStringLiteral("address")));
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("House no., street, city, PIN code"));
    m_address->setFixedHeight(64);
    m_contactName = field(QStringLiteral("contactName"), QStringLiteral("Parent, spouse or sibling"), 100);
    m_contactName->setText(value(QStringLiteral("emergency_contact_name")));
    m_contactPhone = field(QStringLiteral("contactPhone"), QStringLiteral("Their mobile number"), 15);
    m_contactPhone->setText(value(QStringLiteral("emergency_contact_phone")));
    m_bank = field(QStringLiteral("bankName"), QStringLiteral("State Bank of India"), 100);
    m_bank->setText(value(QStringLiteral("bank_name")));
    m_account = field(QStringLiteral("accountNumber"), QStringLiteral("As printed on your passbook"), 30);
    m_account->setText(value(QStringLiteral("bank_account_number")));
    m_ifsc = field(QStringLiteral("ifsc"), QStringLiteral("SBIN0001234"), 15);
    m_ifsc->setText(value(QStringLiteral("bank_ifsc")));
    m_pan = field(QStringLiteral("pan"), QStringLiteral("ABCDE1234F"), 10);
    m_pan->setText(value(QStringLiteral("pan_number")));
    m_uan = field(QStringLiteral("uan"), QStringLiteral("12-digit PF number"), 12);
    m_uan->setText(value(QStringLiteral("uan_number")));
    m_passwordError = errorLabel(QStringLiteral("passwordError"));
    m_confirmError = errorLabel(QStringLiteral("confirmError"));
    m_phoneError = errorLabel(QStringLiteral("phoneError"));
    // An error goes away as soon as its field is edited; it is not checked again until the next
    // Continue or Submit.
    connect(m_password, &QLineEdit::textChanged, this, [this] { m_passwordError->hide(); });
    connect(m_confirm, &QLineEdit::textChanged, this, [this] { m_confirmError->hide(); });
    connect(m_phone, &QLineEdit::textChanged, this, [this] { m_phoneError->hide(); });
    // The address is a QPlainTextEdit and not made by field(), so it needs its own link to
    // refresh().
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] { refresh(); });

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sidePanel());
    auto *main = new QWidget;
    outer->addWidget(main, 1);
    auto *root = new QVBoxLayout(main);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = header();
    root->addWidget(m_header);
    // A gate before the portal: its way out is "Sign out", not back to the home it covers.
    page_back::setRoot(this);
    m_topBar = new QWidget;
    auto *tb = new QHBoxLayout(m_topBar);
    tb->setContentsMargins(20, 12, 20, 12);
    tb->addWidget(label(QStringLiteral("Complete your profile"), 17, 800), 1);
    m_bar = new OnboardingProgressBar;
    tb->addWidget(m_bar, 0, Qt::AlignVCenter);
    tb->addSpacing(10);
    m_progress = label(QString(), 12, 600, QColor(0xFF64748B));
    m_progress->setObjectName(QStringLiteral("onboardingProgress"));
    tb->addWidget(m_progress);
    m_wideSignOut = new QPushButton(QStringLiteral("Sign out"));
    workforce_ui::wfSecondaryButton(m_wideSignOut);
    // The wide button presses the header's one, so signing out is written once. click() works on a
    // hidden button, which the header's is in the wide layout, but does nothing on a disabled one.
    connect(m_wideSignOut, &QPushButton::clicked, m_signOut, &QPushButton::click);
    tb->addWidget(m_wideSignOut);
    root->addWidget(m_topBar);
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(12);
    if (!m_note.isEmpty()) {
        auto *banner = new QWidget;
        banner->setObjectName(QStringLiteral("noteBanner"));
        banner->setStyleSheet(QStringLiteral("#noteBanner{background:#FFF1E7;border:1px solid #FDBA8C;border-radius:12px;}"));
        auto *bl = new QVBoxLayout(banner);
        QString title = (m_reviewer.isEmpty() ? QStringLiteral("HR") : m_reviewer) + QStringLiteral(" asked for a correction");
        if (!m_reviewedAt.isEmpty())
            title += QStringLiteral(" · ") + m_reviewedAt + QStringLiteral(" IST");
        bl->addWidget(label(title, 13, 700, QColor(0xFFEA580C), true));
        bl->addWidget(label(m_note, 13, 400, QColor(0xFF0F172A), true));
        col->addWidget(banner);
    }
    // stepCard() also appends to m_ticks and, for steps with inputs, to m_grids. Building in step
    // order keeps the index in m_ticks equal to the step.
    for (int i = 0; i < 5; ++i) {
        m_cards << stepCard(i);
        col->addWidget(m_cards.last());
    }
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("onboardingScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    root->addWidget(scroll, 1);

    auto *bar = new QWidget;
    auto *bl = new QVBoxLayout(bar);
    bl->setContentsMargins(14, 8, 14, 12);
    m_reviewLine = label(QStringLiteral("Your details are reviewed by HR before they go live."), 12, 400, QColor(0xFF64748B));
    bl->addWidget(m_reviewLine);
    auto *buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("Back"));
    m_back->setObjectName(QStringLiteral("onboardingBack"));
    workforce_ui::wfSecondaryButton(m_back);
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    m_continue = new QPushButton(QStringLiteral("Continue"));
    m_continue->setObjectName(QStringLiteral("onboardingContinue"));
    workforce_ui::wfPrimaryButton(m_continue);
    connect(m_continue, &QPushButton::clicked, this, [this] { next(); });
    m_submit = new QPushButton(QStringLiteral("Submit for review"));
    m_submit->setObjectName(QStringLiteral("onboardingSubmit"));
    m_send = new send::SendGuard(this, {QStringLiteral("your onboarding"), QStringLiteral("submitted")});
    m_send->addControl(m_submit);
    // The notifier holds the screen weakly and goes through message(), which stays silent when the
    // screen is not live.
    m_send->setNotifier([self = QPointer<OnboardingScreen>(this)](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            self->message(text, send::toldAsFailure(tone));
    });
    // m_submitting follows the guard, so the controls that refresh() locks are released again when
    // the send ends, however it ends.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        m_submitting = busy;
        refresh();
    });
    workforce_ui::wfPrimaryButton(m_submit, QColor(0xFF0E9F6E));
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_submit);
    bl->addLayout(buttons);
    root->addWidget(bar);

    // The handler answers true even on the first step or during a send, when back() itself changes
    // nothing.
    Navigator::setBackHandler(this, [this] {
        back();
        return true;
    });
    refresh();
}

// A key present in the earlier submission wins even if its value is blank, so a field the person
// cleared is not filled again from the profile. The profile is read only when the key is missing
// from m_pending.
QString OnboardingScreen::value(const QString &key) const
{
    if (m_pending.contains(key))
        return recruitment_ui::textOf(m_pending.value(key));
    return recruitment_ui::textOf(m_profile.value(key));
}

// Makes an input whose edits run refresh(), which is how progress and ticks follow the typing. A
// maxLength of 0 or less leaves the Qt default limit in place.
QLineEdit *OnboardingScreen::field(const QString &name, const QString &hint, int maxLength)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    connect(e, &QLineEdit::textChanged, this, [this] { refresh(); });
    return e;
}

// Builds the top block of the narrow layout and sets m_signOut, m_avatar, m_segments and
// m_stepLine on the way, which the constructor, pickPhoto() and refresh() use later. In the wide
// layout it is hidden, not removed.
QWidget *OnboardingScreen::header()
{
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("onboardingHeader"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setStyleSheet(QStringLiteral("#onboardingHeader{background:#004B93;}"));
    auto *col = new QVBoxLayout(head);
    col->setContentsMargins(14, 12, 14, 12);
    auto *top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Complete your profile"), 17, 800, Qt::white), 1);
    m_signOut = new QPushButton(QStringLiteral("Sign out"));
    m_signOut->setObjectName(QStringLiteral("onboardingSignOut"));
    workforce_ui::wfSecondaryButton(m_signOut, Qt::white);
    QPointer<OnboardingScreen> self(this);
    connect(m_signOut, &QPushButton::clicked, this, [self] {
        // The pointer is passed as a parameter because parameters are copied into the coroutine's
        // own frame. A capture would live in the temporary lambda, which is gone by the time the
        // coroutine resumes.
        detach([](QPointer<OnboardingScreen> self) -> QCoro::Task<> {
            co_await LogoutService::logout();
            // The screen may have been destroyed while the logout ran, in which case there is no
            // navigator to look up from it.
            if (self)
                if (Navigator *nav = Navigator::of(self))
                    co_await nav->pushAndRemoveAll(QStringLiteral("/login"));
        }(self));
    });
    top->addWidget(m_signOut);
    col->addLayout(top);
    const QString name = person_name::personName(m_profile);
    auto *who = new QHBoxLayout;
    m_avatar = new ProfileAvatar;
    m_avatar->setObjectName(QStringLiteral("onboardingAvatar"));
    m_avatar->setName(name);
    m_avatar->setRadius(22);
    m_avatar->setCursor(Qt::PointingHandCursor);
    // The avatar's clicks are picked up in eventFilter().
    m_avatar->installEventFilter(this);
    who->addWidget(m_avatar);
    who->addWidget(label(name.isEmpty() ? QStringLiteral("Welcome") : QStringLiteral("Welcome, ") + name, 14, 600, Qt::white), 1);
    col->addLayout(who);
    if (!str(m_profile, "employee_code").isEmpty())
        col->addWidget(label(str(m_profile, "employee_code"), 12, 400, QColor(0xFFDCE8F7)));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(6);
    for (int i = 0; i < 5; ++i) {
        auto *seg = new QPushButton;
        seg->setObjectName(QStringLiteral("stepSegment%1").arg(i));
        seg->setFixedHeight(6);
        seg->setFlat(true);
        // A segment only leads back. With m_step at 2, segments 0 and 1 answer and the rest do
        // nothing, so Continue and its check can't be skipped in the narrow layout.
        connect(seg, &QPushButton::clicked, this, [this, i] {
            if (i < m_step)
                goToStep(i);
        });
        m_segments << seg;
        segments->addWidget(seg);
    }
    col->addLayout(segments);
    m_stepLine = label(QString(), 12, 400, QColor(0xFFDCE8F7));
    m_stepLine->setObjectName(QStringLiteral("stepLine"));
    col->addWidget(m_stepLine);
    return head;
}

// Lists the schedule as read-only rows. The weekly day off comes from the ready-made display text,
// and from the raw day value when that text is missing or null; shift and hours get a row only if
// the profile has them.
QWidget *OnboardingScreen::scheduleCard()
{
    const QJsonValue display = m_profile.value(QStringLiteral("week_off_day_display"));
    const QString day = display.isUndefined() || display.isNull()
                            ? leave_calendar::weekOffDayLabel(m_profile.value(QStringLiteral("week_off_day")))
                            : recruitment_ui::textOf(display);
    QList<QPair<QString, QString>> rows{{QStringLiteral("Weekly off"), day},
                                        {QStringLiteral("Also off"), QStringLiteral("2nd & 4th Saturday")}};
    const QString shift = scheduleTime(str(m_profile, "shift_start_time"));
    if (!shift.isEmpty())
        rows.append({QStringLiteral("Shift starts"), shift});
    const QString hours = str(m_profile, "daily_work_hours");
    if (!hours.isEmpty())
        rows.append({QStringLiteral("Hours per day"), hours});
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(label(QStringLiteral("Your work schedule"), 13, 700));
    for (const auto &[l, v] : rows) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(l, 12, 400, QColor(0xFF64748B)), 1);
        row->addWidget(label(v, 12, 600));
        col->addLayout(row);
    }
    col->addWidget(label(QStringLiteral("Set by HR. Talk to them if something here looks wrong."), 11, 400, QColor(0xFF94A3B8), true));
    w->setObjectName(QStringLiteral("scheduleCard"));
    return w;
}

// Builds one step's card around inputs that already exist. Inputs are collected as cells in a
// FieldGrid and get their grid positions later, from layoutFields(), since these depend on the
// width. Step 0 has no cells and lays out its photo button and schedule directly.
QWidget *OnboardingScreen::stepCard(int step)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label(QString::fromLatin1(kSteps[step].title), 16, 800));
    auto *tick = new QLabel;
    tick->setObjectName(QStringLiteral("stepDoneTick%1").arg(step));
    tick->setPixmap(icons::icon(QStringLiteral("check_circle"), QColor(0xFF0E9F6E)).pixmap(18, 18));
    tick->setToolTip(QStringLiteral("Done"));
    tick->hide();
    m_ticks << tick;
    titleRow->addWidget(tick);
    titleRow->addStretch(1);
    col->addLayout(titleRow);
    col->addWidget(label(QString::fromLatin1(kSteps[step].subtitle), 12, 400, QColor(0xFF64748B)));
    FieldGrid fields;
    // Each field is a cell: its label, the input, a helper line and the inline error.
    auto cell = [&fields](const QList<QWidget *> &parts, bool full = false) {
        auto *w = new QWidget;
        auto *c = new QVBoxLayout(w);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        for (QWidget *part : parts)
            c->addWidget(part);
        fields.cells.append({w, full});
        // The cell's layout is returned so that a caller can put more under the parts, as the date
        // button and the gender row do.
        return c;
    };
    auto add = [&cell](QWidget *labelWidget, QWidget *input, QLabel *error = nullptr, const QString &helper = {},
                       bool full = false) {
        QList<QWidget *> parts{labelWidget, input};
        if (!helper.isEmpty())
            parts << label(helper, 11, 400, QColor(0xFF94A3B8));
        if (error)
            parts << error;
        cell(parts, full);
    };
    switch (step) {
    case 0: {
        m_photoText = label(QStringLiteral("A clear photo of your face helps your team recognise you."), 12, 400, QColor(0xFF475569), true);
        m_photoButton = new QPushButton(QStringLiteral("Choose photo"));
        m_photoButton->setObjectName(QStringLiteral("choosePhoto"));
        workforce_ui::wfSecondaryButton(m_photoButton, QColor(0xFF004B93));
        connect(m_photoButton, &QPushButton::clicked, this, [this] { detach(pickPhoto()); });
        col->addWidget(m_photoText);
        col->addWidget(m_photoButton, 0, Qt::AlignLeft);
        col->addSpacing(10);
        col->addWidget(scheduleCard());
        break;
    }
    case 1:
        // On a resubmission the star goes and the label says optional, matching the checks that
        // then accept a blank password.
        add(fieldLabel(m_resubmit ? QStringLiteral("New password (optional)") : QStringLiteral("New password"), !m_resubmit),
            m_password, m_passwordError);
        add(fieldLabel(QStringLiteral("Confirm password"), !m_resubmit), m_confirm, m_confirmError);
        if (m_resubmit)
            cell({label(QStringLiteral("Leave blank to keep the password you already set."), 12, 400, QColor(0xFF64748B))},
                 true);
        break;
    case 2: {
        auto *pickDob = new QPushButton(QStringLiteral("Pick the date"));
        pickDob->setObjectName(QStringLiteral("pickDob"));
        workforce_ui::wfSecondaryButton(pickDob);
        QPointer<OnboardingScreen> self(this);
        connect(pickDob, &QPushButton::clicked, this, [self] {
            detach([](QPointer<OnboardingScreen> self) -> QCoro::Task<> {
                if (!self)
                    co_return;
                QDate initial = QDate::fromString(self->m_dob->text(), Qt::ISODate);
                // With no readable date in the field the picker opens on 1 January, 25 years
                // before the current year in IST. The choice runs from 1950 to today.
                if (!initial.isValid())
                    initial = QDate(date_utils::todayIst().year() - 25, 1, 1);
                auto t = date_pick::pickDate(self, initial, QDate(1950, 1, 1), date_utils::todayIst());
                const std::optional<QDate> picked = co_await std::move(t);
                // Cancelling gives no date and leaves the field as it was. The text is written in
                // the same ISO form that is parsed when the picker opens again.
                if (self && picked)
                    self->m_dob->setText(picked->toString(QStringLiteral("yyyy-MM-dd")));
            }(self));
        });
        cell({fieldLabel(QStringLiteral("Date of birth"), false), m_dob})->addWidget(pickDob, 0, Qt::AlignLeft);
        auto *genders = new QHBoxLayout;
        for (const auto &[code, name] : QList<QPair<QString, QString>>{{"MALE", "Male"}, {"FEMALE", "Female"}, {"OTHER", "Other"}}) {
            auto *b = new QPushButton(name);
            // The code is part of the object name because refresh() finds the chosen button by it:
            // "gender_MALE" is checked when m_gender is "MALE".
            b->setObjectName(QStringLiteral("gender_") + code);
            b->setCheckable(true);
            b->setStyleSheet(QStringLiteral(
                "QPushButton{background:white;color:#0F172A;border:1px solid #E3E9F2;border-radius:10px;padding:8px;}"
                "QPushButton:checked{background:#004B93;color:white;border-color:#004B93;}"
                "QPushButton:disabled{color:#94A3B8;}"));
            // A click toggles the button by itself; setGender() then runs refresh(), which sets
            // the checks from m_gender. So one button at most stays checked, and a second click on
            // the chosen one does not clear it.
            connect(b, &QPushButton::clicked, this, [this, c = code] { setGender(c); });
            m_genderButtons << b;
            genders->addWidget(b, 1);
        }
        cell({fieldLabel(QStringLiteral("Gender"), false)})->addLayout(genders);
        add(fieldLabel(QStringLiteral("Phone"), true), m_phone, m_phoneError);
        add(fieldLabel(QStringLiteral("Current address"), false), m_address, nullptr, {}, true);
        break;
    }
    case 3:
        add(fieldLabel(QStringLiteral("Contact name"), false), m_contactName);
        add(fieldLabel(QStringLiteral("Contact phone"), false), m_contactPhone);
        break;
    default:
        add(fieldLabel(QStringLiteral("Bank name"), false), m_bank);
        add(fieldLabel(QStringLiteral("Account number"), false), m_account);
        add(fieldLabel(QStringLiteral("IFSC"), false), m_ifsc);
        add(fieldLabel(QStringLiteral("PAN"), false), m_pan);
        add(fieldLabel(QStringLiteral("UAN (optional)"), false), m_uan, nullptr,
            QStringLiteral("Leave blank if this is your first job"));
        break;
    }
    // The grid is created empty and kept with its cells in m_grids. Until layoutFields() runs, the
    // cells have no place in it.
    if (!fields.cells.isEmpty()) {
        auto *holder = new QWidget;
        fields.grid = new QGridLayout(holder);
        fields.grid->setContentsMargins(0, 6, 0, 0);
        fields.grid->setHorizontalSpacing(14);
        fields.grid->setVerticalSpacing(10);
        col->addWidget(holder);
        m_grids << fields;
    }
    col->addStretch(1);
    WfCard::Options o;
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("stepCard%1").arg(step));
    return card;
}

// Does nothing while a send is running, so the choice on screen stays the one that was sent.
void OnboardingScreen::setGender(const QString &code)
{
    if (m_submitting)
        return;
    m_gender = code;
    refresh();
}

// Tells whether a step counts as done for the ticks, the marks and the progress. This is not what
// submit() demands: a form can be sent with steps undone as long as validateStep() passes for the
// password and the phone.
bool OnboardingScreen::stepDone(int step) const
{
    const auto filled = [](const QLineEdit *e) { return !e->text().trimmed().isEmpty(); };
    switch (step) {
    case 0:
        // Only a photo picked on this screen counts; one the profile may already have does not.
        return m_photo.has_value();
    case 1: {
        const QString p = m_password->text().trimmed();
        // A blank password on a resubmission means the old one is kept, so there is nothing left
        // to do.
        if (m_resubmit && p.isEmpty())
            return true;
        return p.size() >= 6 && p == m_confirm->text().trimmed();
    }
    case 2:
        return filled(m_phone) && filled(m_dob) && !m_gender.isEmpty();
    case 3:
        return filled(m_contactName) && filled(m_contactPhone);
    default:
        // The bank name and the UAN are left out of the test, so the step counts as done without
        // them.
        return filled(m_account) && filled(m_ifsc) && filled(m_pan);
    }
}

int OnboardingScreen::doneCount() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += stepDone(i) ? 1 : 0;
    return n;
}

// Checks what a step must have before the form moves on, and shows or clears its inline errors.
// Steps 1 and 2 have rules; the others pass. In step 2 only the phone is required, while
// stepDone() also wants the date and the gender.
bool OnboardingScreen::validateStep(int step)
{
    if (step == 1) {
        // Surrounding spaces are dropped here, in stepDone() and in body(), so the length that is
        // checked is the length that is sent: " abc12 " counts as 5 characters and is refused.
        const QString p = m_password->text().trimmed();
        m_passwordError->hide();
        m_confirmError->hide();
        if (!(m_resubmit && p.isEmpty())) {
            if (p.size() < 6) {
                m_passwordError->setText(QStringLiteral("Password must be at least 6 characters"));
                m_passwordError->show();
            } else if (p != m_confirm->text().trimmed()) {
                m_confirmError->setText(QStringLiteral("Passwords do not match"));
                m_confirmError->show();
            }
        }
        // isHidden() reads the label's own flag. isVisible() would also be false when the card
        // around the label is hidden, and an error on a card not on show would pass as no error.
        return m_passwordError->isHidden() && m_confirmError->isHidden();
    }
    if (step == 2) {
        const bool empty = m_phone->text().trimmed().isEmpty();
        m_phoneError->setText(QStringLiteral("Phone number is required"));
        m_phoneError->setVisible(empty);
        return !empty;
    }
    return true;
}

// A failed check leaves the step where it is, with its error showing. The last step has nowhere to
// go on to.
void OnboardingScreen::next()
{
    if (validateStep(m_step) && m_step < 4)
        goToStep(m_step + 1);
}

void OnboardingScreen::back()
{
    if (m_step > 0 && !m_submitting)
        goToStep(m_step - 1);
}

// Works out the scroll position that puts a card near the top, with a twentieth of the spare
// height above it. For a card at 600 with height 300 in a viewport of 700, the spare height is 400
// and the target 600 - 20 = 580. The result is kept within the bar's range, so the last cards may
// end up lower. An unknown step gives 0.
int OnboardingScreen::scrollTargetFor(int step) const
{
    if (!m_scroll || !m_scroll->widget() || step < 0 || step >= m_cards.size())
        return 0;
    const QWidget *card = m_cards.at(step);
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Measured against the scrolled content and not the viewport, so the current scroll position
    // does not change the result.
    const int top = card->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    const int room = m_scroll->viewport()->height() - card->height();
    return std::clamp(int(std::lround(top - 0.05 * room)), bar->minimum(), bar->maximum());
}

bool OnboardingScreen::isScrolling() const
{
    return m_scrollAnim && m_scrollAnim->state() == QAbstractAnimation::Running;
}

// One set of durations shared by the instances of this screen and open to change through the
// reference. A scrollMs or fillMs of 0 makes that movement a jump.
OnboardingScreen::Motion &OnboardingScreen::motion()
{
    static Motion m;
    return m;
}

qreal OnboardingScreen::progressShown() const
{
    return m_bar ? m_bar->shown() : 0;
}

// Places the cells in two columns when wide and in one when narrow, and returns at once if that
// has not changed. Step 2 when wide: date and gender share row 0, phone takes row 1 on the left,
// and the full-width address goes to row 2 across both columns.
void OnboardingScreen::layoutFields(bool wide)
{
    if (m_gridWide == wide)
        return;
    m_gridWide = wide;
    for (const FieldGrid &f : std::as_const(m_grids)) {
        // Every cell is taken out before any is placed again, so no old position is left behind in
        // the grid.
        for (const auto &c : f.cells)
            f.grid->removeWidget(c.first);
        int row = 0, column = 0;
        for (const auto &[w, full] : f.cells) {
            if (!wide || full) {
                // A full-width cell can't share a row that already has its left half taken, so it
                // moves down one. In the example above this lifts the address from row 1 to row 2.
                if (column > 0)
                    ++row;
                f.grid->addWidget(w, row++, 0, 1, wide ? 2 : 1, Qt::AlignTop);
                column = 0;
                continue;
            }
            f.grid->addWidget(w, row, column, Qt::AlignTop);
            if (++column == 2) {
                column = 0;
                ++row;
            }
        }
        f.grid->setColumnStretch(0, 1);
        // Without stretch the empty second column takes no share of the width in the narrow
        // layout.
        f.grid->setColumnStretch(1, wide ? 1 : 0);
    }
}

// Brings a step into view, with out-of-range numbers pulled into 0 to 4. In the wide layout it
// scrolls and leaves m_step as it was; in the narrow one it changes m_step and swaps the card.
void OnboardingScreen::goToStep(int step)
{
    step = std::clamp(step, 0, 4);
    if (isWide()) {
        // All five sections show: the page glides to the one asked for.
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const int target = scrollTargetFor(step);
        // The animation is made on first use and reused, so its link to the scroll bar is set up
        // once.
        if (!m_scrollAnim) {
            m_scrollAnim = new QVariantAnimation(this);
            m_scrollAnim->setEasingCurve(QEasingCurve::OutCubic);
            connect(m_scrollAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                if (m_scroll)
                    m_scroll->verticalScrollBar()->setValue(v.toInt());
            });
        }
        // A glide still running has to stop first, or it would go on overwriting the position set
        // below.
        m_scrollAnim->stop();
        if (motion().scrollMs <= 0 || bar->value() == target) {
            bar->setValue(target);
            return;
        }
        m_scrollAnim->setDuration(motion().scrollMs);
        m_scrollAnim->setStartValue(bar->value());
        m_scrollAnim->setEndValue(target);
        m_scrollAnim->start();
        return;
    }
    const bool changed = step != m_step;
    m_step = step;
    // The new card is made visible before the fade starts on it. Asking for the step already shown
    // refreshes without a fade.
    refresh();
    if (changed)
        effects::fade(m_cards.at(step), 0, 1, motion().fadeMs);
}

bool OnboardingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the avatar chooses the photo too.
    if (watched == m_avatar && event->type() == QEvent::MouseButtonRelease && !m_submitting)
        detach(pickPhoto());
    // The event is passed on, so the avatar still gets its own mouse release.
    return QWidget::eventFilter(watched, event);
}

// At 900 pixels the side panel takes its fixed 340 and leaves 560 for the form.
bool OnboardingScreen::isWide() const
{
    return width() >= 900;
}

// Crossing the 900 pixel limit in either direction changes the layout through refresh(); the
// inputs keep their text, as the same widgets are shown in both.
void OnboardingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// Builds the blue panel of the wide layout: greeting, step list and schedule. It fills m_sideSteps
// with empty buttons whose text and mark come from refresh().
QWidget *OnboardingScreen::sidePanel()
{
    m_side = new QWidget;
    m_side->setObjectName(QStringLiteral("onboardingSide"));
    m_side->setAttribute(Qt::WA_StyledBackground);
    m_side->setStyleSheet(QStringLiteral("#onboardingSide{background:#004B93;}"));
    m_side->setFixedWidth(340);
    auto *col = new QVBoxLayout(m_side);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(10);
    auto *brand = new QHBoxLayout;
    brand->setSpacing(8);
    auto *badge = new QLabel(QStringLiteral("B"));
    badge->setObjectName(QStringLiteral("onboardingBadge"));
    badge->setFixedSize(22, 22);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("#onboardingBadge{background:white;color:#004B93;border-radius:6px;"
                                        "font-size:12px;font-weight:800;}"));
    brand->addWidget(badge);
    brand->addWidget(label(QStringLiteral("Brevanta HRMS"), 12, 700, QColor(0xFFDCE8F7)));
    brand->addStretch(1);
    col->addLayout(brand);
    const QString name = person_name::personName(m_profile);
    col->addWidget(label(name.isEmpty() ? QStringLiteral("Welcome aboard") : QStringLiteral("Welcome aboard,\n") + name,
                         20, 800, Qt::white, true));
    col->addWidget(label(QStringLiteral("Complete your profile to get started. It takes about 3 minutes."), 12, 400,
                         QColor(0xFFDCE8F7), true));
    if (!str(m_profile, "employee_code").isEmpty())
        col->addWidget(label(QStringLiteral("Employee code · ") + str(m_profile, "employee_code"), 12, 600, Qt::white));
    col->addSpacing(8);
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("sideStep%1").arg(i));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;text-align:left;border:none;font-size:13px;padding:6px 0;}"));
        b->setIconSize(QSize(24, 24));
        // Unlike the header's segments, these lead to any step, forward too.
        connect(b, &QPushButton::clicked, this, [this, i] { goToStep(i); });
        m_sideSteps << b;
        col->addWidget(b);
    }
    col->addStretch(1);
    col->addWidget(label(QStringLiteral("YOUR WORK SCHEDULE · SET BY HR"), 10, 700, QColor(0xFFDCE8F7)));
    const QJsonValue display = m_profile.value(QStringLiteral("week_off_day_display"));
    const QString day = display.isUndefined() || display.isNull()
                            ? leave_calendar::weekOffDayLabel(m_profile.value(QStringLiteral("week_off_day")))
                            : recruitment_ui::textOf(display);
    // The first two chips are there in any case; shift and hours follow if the profile has them.
    // Three chips make a row of two and a row of one.
    QStringList chips{day + QStringLiteral(" off"), QStringLiteral("2nd & 4th Sat off")};
    const QString shift = scheduleTime(str(m_profile, "shift_start_time"));
    if (!shift.isEmpty())
        chips << QStringLiteral("Starts ") + shift;
    if (!str(m_profile, "daily_work_hours").isEmpty())
        chips << str(m_profile, "daily_work_hours") + QStringLiteral(" hrs/day");
    // The short texts as chips, two a row.
    pill::Style chipStyle;
    chipStyle.background = QColor(255, 255, 255, 38);
    chipStyle.foreground = Qt::white;
    chipStyle.height = 24;
    chipStyle.padding = 10;
    for (int i = 0; i < chips.size(); i += 2) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // The type is spelled out because i + 2 and chips.size() need not have the same integer
        // type, and std::min would then not compile.
        for (int j = i; j < std::min<int>(i + 2, chips.size()); ++j) {
            auto *chip = new PillLabel(chips.at(j), chipStyle);
            chip->setObjectName(QStringLiteral("sideScheduleChip"));
            row->addWidget(chip);
        }
        row->addStretch(1);
        col->addLayout(row);
    }
    col->addWidget(label(QStringLiteral("Talk to HR if something here looks wrong."), 11, 400, QColor(0xFFDCE8F7), true));
    return m_side;
}

// Brings the widgets in line with the state and may be called at any time and any number of times.
// It changes neither m_step nor the inputs, so it can run from their change signals without
// setting them off again.
void OnboardingScreen::refresh()
{
    // Filling the inputs in the constructor already fires their change signals, at a time when
    // cards and buttons don't exist yet. Those early calls end here.
    if (m_cards.size() < 5)
        return;
    const bool wide = isWide();
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setVisible(wide || i == m_step);
    m_side->setVisible(wide);
    m_header->setVisible(!wide);
    m_topBar->setVisible(wide);
    layoutFields(wide);
    // What is done hangs on the profile (its values, whether it is sent again): opened without
    // one there is no count to tell, never 0.
    m_progress->setText(m_profile.isEmpty() ? QStringLiteral("— of 5 done")
                                            : QStringLiteral("%1 of 5 done").arg(doneCount()));
    // Three steps done of five give a target of 0.6. Most edits leave the count alone, and
    // setTarget() then ignores the call.
    m_bar->setTarget(doneCount() / 5.0, motion().fillMs);
    for (int i = 0; i < m_ticks.size(); ++i)
        m_ticks[i]->setVisible(wide && stepDone(i));
    m_wideSignOut->setEnabled(!m_submitting);
    for (int i = 0; i < m_sideSteps.size(); ++i)
    {
        m_sideSteps[i]->setIcon(sideStepMark(i + 1, stepDone(i)));
        m_sideSteps[i]->setProperty("done", stepDone(i));
        // A single & in a button's text marks a shortcut letter and is not drawn. "Bank & tax
        // details" has to be given as "Bank && tax details" to read correctly.
        m_sideSteps[i]->setText(QStringLiteral("  ") +
                                QString::fromLatin1(kSteps[i].title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    m_stepLine->setText(QStringLiteral("Step %1 of 5 · %2").arg(m_step + 1).arg(QString::fromLatin1(kSteps[m_step].title)));
    for (int i = 0; i < m_segments.size(); ++i) {
        // Green for the steps before the current one, white for the current one and faint for the
        // rest. The colour follows the position, not whether a step is filled in.
        const QString color = i < m_step ? QStringLiteral("#34D399") : i == m_step ? QStringLiteral("#FFFFFF")
                                                                                  : QStringLiteral("rgba(255,255,255,60)");
        m_segments[i]->setStyleSheet(QStringLiteral("border:none;border-radius:3px;background:%1;").arg(color));
        m_segments[i]->setEnabled(i < m_step);
    }
    for (QPushButton *b : std::as_const(m_genderButtons)) {
        // setChecked() does not emit clicked, so this does not call setGender() again.
        b->setChecked(b->objectName() == QStringLiteral("gender_") + m_gender);
        b->setEnabled(!m_submitting);
    }
    // The wide layout has no step to leave, so Back and Continue go and Submit stays. In the
    // narrow one Submit takes the place of Continue on the last step.
    m_back->setVisible(!wide && m_step > 0);
    m_back->setEnabled(!m_submitting);
    m_continue->setVisible(!wide && m_step < 4);
    m_submit->setVisible(wide || m_step == 4);
    m_reviewLine->setVisible(wide || m_step == 4);
    m_submit->setEnabled(!m_submitting);
    m_submit->setText(m_submitting ? QStringLiteral("Sending…") : QStringLiteral("Submit for review"));
    m_signOut->setEnabled(!m_submitting);
    if (m_photoButton)
        m_photoButton->setEnabled(!m_submitting);
}

// Writes the JSON by hand so that the fields go out in fieldKeys() order; a QJsonObject would sort
// them by name. Blank fields are sent as empty strings and not left out.
QByteArray OnboardingScreen::body() const
{
    // One value per entry of fieldKeys(), in the same order. A list shorter than the keys would be
    // read past its end in the loop below.
    const QStringList values{m_dob->text().trimmed(), m_gender, m_phone->text().trimmed(),
                             m_address->toPlainText().trimmed(), m_contactName->text().trimmed(),
                             m_contactPhone->text().trimmed(), m_bank->text().trimmed(),
                             m_account->text().trimmed(), m_ifsc->text().trimmed(), m_pan->text().trimmed(),
                             m_uan->text().trimmed()};
    QStringList parts;
    for (int i = 0; i < fieldKeys().size(); ++i)
        parts << jsonText(fieldKeys().at(i)) + QLatin1Char(':') + jsonText(values.at(i));
    const QString password = m_password->text().trimmed();
    // The password is the exception: left blank, it is not sent at all, in line with the hint that
    // a blank one keeps the password already set.
    if (!password.isEmpty())
        parts << jsonText(QStringLiteral("new_password")) + QLatin1Char(':') + jsonText(password);
    return (QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

void OnboardingScreen::message(const QString &text, bool err)
{
    if (m_live->isLive())
        workforce_ui::wfSnack(this, text, err);
}

// Lets the person choose a picture and keeps it in m_photo; nothing is uploaded until submit(). A
// second choice replaces the first, and a failed or cancelled one leaves the earlier photo in
// place.
QCoro::Task<> OnboardingScreen::pickPhoto()
{
    QPointer<OnboardingScreen> self(this);
    std::optional<QString> failure;
    std::optional<platform::PickedFile> picked;
    try {
        auto t = AccountPhoto::pick();
        auto file = co_await std::move(t);
        picked = file;
    } catch (const std::exception &e) {
        // The error is kept as text and told further down, after the check that the screen still
        // exists.
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (failure) {
        message(*failure, true);
        co_return;
    }
    // No file and no error means nothing was chosen, so there is nothing to tell.
    if (!picked)
        co_return;
    if (picked->data.isEmpty()) {
        message(QStringLiteral("Could not read that image"), true);
        co_return;
    }
    m_photo = picked;
    m_avatar->setImage(QImage::fromData(picked->data));
    m_photoText->setText(picked->name);
    m_photoButton->setText(QStringLiteral("Change photo"));
    refresh();
}

namespace {

// The photo first (when one was picked), then the details.
QCoro::Task<send::Outcome> submitDetails(QByteArray payload, std::optional<platform::PickedFile> photo, QString key)
{
    // An upload that fails throws out of here, so the details are not sent without the photo that
    // was meant to go with them.
    if (photo) {
        auto up = AccountPhoto::upload(*photo);
        co_await std::move(up);
    }
    auto t = HrmsService::submitOnboardingJson(payload, key);
    const QJsonObject answer = co_await std::move(t);
    co_return send::Outcome::done(answer);
}

// Received once the profile no longer waits for onboarding.
QCoro::Task<send::CheckResult> detailsReceived()
{
    auto t = HrmsService::fetchMyProfile();
    const QJsonObject profile = co_await std::move(t);
    const QString status = str(profile, "onboarding_status");
    // A missing status counts as not received, so an incomplete answer is not taken for a
    // successful submission.
    if (status.isEmpty() || status == QStringLiteral("NOT_STARTED"))
        co_return send::CheckResult::notFound();
    co_return send::CheckResult::found(profile);
}

} // namespace

// Checks the form, copies it, sends it and closes the screen on success. After a failure the
// screen stays open with the input as it was, ready for another try.
QCoro::Task<> OnboardingScreen::submit()
{
    if (m_send->isBusy())
        co_return;
    QPointer<OnboardingScreen> self(this);
    // These are the steps with rules in validateStep(). They are checked again because the wide
    // layout never passes through next(). The first failure stops the send and brings its step
    // into view.
    for (int step : {1, 2}) {
        if (!validateStep(step)) {
            QString text = step == 2 ? m_phoneError->text()
                                     : (m_passwordError->isVisible() ? m_passwordError->text() : m_confirmError->text());
            message(text, true);
            goToStep(step);
            co_return;
        }
    }
    // Payload and photo are copied before the wait, so text typed while the send runs does not
    // reach the request.
    const QByteArray payload = body();
    const std::optional<platform::PickedFile> photo = m_photo;
    send::SendStep step = [payload, photo](QString key) { return submitDetails(payload, photo, key); };
    send::CheckStep check = []() { return detailsReceived(); };
    // The photo's bytes are part of the fingerprint, so the same details with another picture
    // count as a different submission.
    const QByteArray print = send::fingerprint(payload + (photo ? photo->data : QByteArray()));
    QCoro::Task<send::Outcome> sending = m_send->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // An outcome that is not ok ends here without a message of its own; the guard speaks through
    // the notifier set in the constructor.
    if (!self || !outcome.ok())
        co_return;
    // Success is told and signalled while the screen is still open; closing the route comes last.
    message(QStringLiteral("Details submitted for HR review"));
    emit submitted();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}
