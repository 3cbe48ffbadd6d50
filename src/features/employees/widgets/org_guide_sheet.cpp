/*
 * Builds a scrolling help page from fixed text and shows it as a bottom sheet that a coroutine can
 * wait on. The wording sits in constant tables, small helpers turn table entries into cards and
 * headings, and the constructor stacks these under an animated header. The page never closes
 * itself: both of its buttons look up the sheet host around it and ask that to dismiss, which ends
 * the wait in show(). Motion is queued with zero-delay timers, so it starts only once control is
 * back in the event loop, after the whole widget tree has been built.
 */
#include "features/employees/widgets/org_guide_sheet.h"
#include "core/widgets/effects.h"

#include "core/theme/icons.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace employee_ui;

namespace {

// Length in milliseconds of the single pass of light across the header.
constexpr int kSheenMs = 2600;
// Sheet heights as fractions, not pixels. The upper one is used twice, by the drag handle and by
// show(), so the two limits stay equal.
constexpr qreal kMinHeight = 0.5;
constexpr qreal kMaxHeight = 0.96;
// The delay is multiplied by the step's index while the duration is the same for each step. With
// six steps the last one starts at 5 * 60 = 300 ms and has finished at 300 + 420 = 720 ms.
constexpr int kStepDelayMs = 60;
constexpr int kStepEnterMs = 420;

// Both pointers refer to string literals, which live as long as the program, so nothing is copied
// or freed. The text holds arrows outside ASCII, which is why readers go through
// QString::fromUtf8.
struct Text
{
    const char *title;
    const char *body;
};

// Order matters here: the number in the circle is the array index plus one, and the entrance delay
// grows with the same index. The loop takes its count from the array, so an added entry is
// numbered by itself, but the header's subtitle spells out "Six steps" and has to be changed by
// hand.
const Text kSteps[] = {
    {"Both of them must be employees",
     "Only an employee can stand on a team. Somebody who only uses CRM or LMS appears on this chart "
     "but cannot be placed on one -- add them under Workforce → Employee Directory first."},
    {"Open the person who will report",
     "Teams view → tap their card. Search by name, employee code or designation if the chart is long."},
    {"Set \"Reports to\"",
     "Pick their manager and confirm. That single choice creates the team; the chart redraws around "
     "it straight away. \"No manager\" takes them back off it."},
    {"Give the manager an HRMS role",
     "Open the manager → \"HRMS role\" → pick theirs (Team Leader, Admin, whatever your roles are "
     "called). This also lets them into the HRMS portal if they were not in it before."},
    {"Give that role its team permissions",
     "A role's name grants nothing -- its permissions do. In Access → Role Management give the "
     "leader's role the \"Own Team\" grants: Reimbursement Approvals, Asset Requests, Missed "
     "Checkout Approvals, Team Performance. Never the org-wide versions: those show them the whole "
     "company's claims and figures."},
    {"Check the chart",
     "The manager's card now carries a TEAM LEAD badge and a report count, with their people nested "
     "underneath. That is the team."},
};

const Text kMeaning[] = {
    {"The whole branch, not one level",
     "Manager → team leader → member: the manager reaches all of them, not just the leaders directly "
     "under them. A fourth level needs no extra setting."},
    {"This is what every approval queue scopes on",
     "Leave, short leave, reimbursements, asset requests and missed check-outs are all filtered by "
     "this structure -- not by levels, not by department."},
    {"Two of them need the permission explicitly",
     "Leave, short leave and reimbursements reach a leader on their own. Asset requests and missed "
     "check-outs do not: leading a team is not enough, because those move the hardware register and "
     "decide whether a day is paid."},
};

const Text kRules[] = {
    {"Nobody reports to themselves", "The move is refused before it is saved."},
    {"No loops",
     "If the manager you picked already reports to this person -- directly or through anyone in "
     "between -- the move is refused, because the chart would then have no top."},
    {"\"No manager\" is a real answer",
     "It takes somebody off their team. They stay on the chart as a root, and their claims stop "
     "reaching their old leader."},
    {"No employee record, no team",
     "Their sheet says so instead of offering a picker that cannot work."},
};

const Text kWho[] = {
    {"Reading it is open to everyone",
     "The chart carries no contact or pay detail, so every HRMS user can see who sits where without "
     "asking around."},
    {"Changing it needs one permission",
     "\"Manage Organisation (teams & roles)\" -- by default only the ADMIN role holds it. Without it "
     "this screen shows the same chart with no edit controls at all."},
};

// Each row holds the row's label, then the text for levels, then the text for teams. The column
// headings are not in the table; the constructor adds them as a separate first row.
const char *const kCompare[][3] = {
    {"What it is", "Rank, designation, authority", "Who answers to whom"},
    {"Set from", "CRM → Org Hierarchy", "This screen"},
    {"Scopes approvals?", "No", "Yes -- all of them"},
    {"Placing somebody", "Syncs their portals and role bundle", "Decides who approves their claims"},
};

// Wraps a finished layout in a white rounded frame. The layout must not belong to a widget yet,
// since setLayout() hands it and the widgets in it to the frame. Margins set by the caller are
// overwritten. The frame has no parent until the caller adds it to a layout.
QWidget *card(QLayout *content)
{
    auto *w = new QFrame;
    w->setObjectName(QStringLiteral("orgGuideCard"));
    // The id selector limits the border to this frame. A bare declaration would also be inherited
    // by the labels inside, and each would get its own box.
    w->setStyleSheet(QStringLiteral("#orgGuideCard{background:white;border:1px solid #E2E8F0;border-radius:14px;}"));
    content->setContentsMargins(14, 12, 14, 12);
    w->setLayout(content);
    return w;
}

QWidget *sectionTitle(const QString &icon, const QString &title)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(2, 10, 0, 0);
    row->setSpacing(6);
    row->addWidget(iconLabel(icon, 14, QColor::fromRgba(kSlate)));
    auto *l = label(title, 11.5, QColor::fromRgba(kSlate), 700);
    // font() gives a read-only reference, so the spacing is changed on a copy and the copy is set
    // back.
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    l->setFont(f);
    row->addWidget(l, 1);
    return w;
}

// Builds one card with an icon and two lines of text per entry, the same icon for all of them. The
// array arrives as a bare pointer, so n must be its true length; callers pass std::size of the
// same table.
QWidget *bullets(const Text *items, int n, const QString &icon)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(12);
    for (int i = 0; i < n; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        // Aligned to the top so that the icon stays beside the title when the body runs over
        // several lines.
        row->addWidget(iconLabel(icon, 18, QColor::fromRgba(kBrand)), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The QColor constructor ignores the alpha byte and gives an opaque colour. Passing
        // 0x0F172A to fromRgba instead would read an alpha of 0 and make the text invisible.
        texts->addWidget(label(QString::fromUtf8(items[i].title), 13, QColor(0x0F172A), 700, true));
        texts->addWidget(label(QString::fromUtf8(items[i].body), 12.5, QColor::fromRgba(kSlate), 400, true));
        row->addLayout(texts, 1);
        col->addLayout(row);
    }
    return card(col);
}

} // namespace

OrgGuideSheet::OrgGuideSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("orgGuideSheet"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = new AuroraBand;
    m_header->setObjectName(QStringLiteral("orgGuideHeader"));
    // Same position as the sweep's first value, 0.0 * 2 - 1 = -1, so the header does not jump when
    // the animation starts.
    m_header->setShift(-1);
    auto *head = new QVBoxLayout(m_header);
    head->setContentsMargins(18, 8, 12, 14);
    // Dragged, the sheet stands between half and 96 % of the window.
    auto *handle = new SheetDragHandle(kMinHeight, kMaxHeight, QColor(255, 255, 255, 102));
    handle->setObjectName(QStringLiteral("orgGuideHandle"));
    head->addWidget(handle);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(QStringLiteral("auto_awesome"), 20, Qt::white));
    titleRow->addWidget(label(QStringLiteral("How teams work"), 17, Qt::white, 700), 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("orgGuideClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close"), Qt::white, 20));
    close->setAutoRaise(true);
    // The host is looked up on each click because show() creates this widget before the host is
    // opened. Outside a host the click does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    });
    titleRow->addWidget(close);
    head->addLayout(titleRow);
    head->addWidget(label(QStringLiteral("Six steps, and the two things people get wrong."), 12.5,
                          QColor(255, 255, 255, 220)));
    root->addWidget(m_header);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the body to the viewport, so the page follows the sheet's width
    // and the final stretch can take up spare height.
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("orgGuideBody"));
    body->setStyleSheet(QStringLiteral("#orgGuideBody{background:#F1F5FB;}"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 14, 16, 20);
    col->setSpacing(10);
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(iconLabel(QStringLiteral("lightbulb"), 20, QColor::fromRgba(kAmber)), 0, Qt::AlignTop);
        row->addWidget(label(QStringLiteral("There is no \"create a team\" button, and there is nothing "
                                            "missing. A team is simply whoever reports to somebody -- give "
                                            "one person a reporting manager and the team exists."),
                             13, QColor(0x0F172A), 400, true),
                       1);
        col->addWidget(card(row));
    }
    col->addWidget(sectionTitle(QStringLiteral("group_add"), QStringLiteral("BUILD A TEAM")));
    {
        auto *steps = new QVBoxLayout;
        // No gap between rows, or the connecting line would break between one circle and the next.
        // The visual distance comes from a margin inside each row.
        steps->setSpacing(0);
        const int n = int(std::size(kSteps));
        for (int i = 0; i < n; ++i) {
            auto *stepRow = new QWidget;
            stepRow->setObjectName(QStringLiteral("orgGuideStepRow"));
            // Stored for the entrance animation at the end of the constructor, which finds the
            // rows by object name and reads their index back.
            stepRow->setProperty("step", i);
            auto *row = new QHBoxLayout(stepRow);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(12);
            auto *left = new QVBoxLayout;
            left->setSpacing(0);
            auto *circle = label(QString::number(i + 1), 12, Qt::white, 700);
            circle->setObjectName(QStringLiteral("orgGuideStep"));
            circle->setAlignment(Qt::AlignCenter);
            // A radius of 13 is half of 26, which turns the square label into a circle; change
            // both together.
            circle->setFixedSize(26, 26);
            circle->setStyleSheet(QStringLiteral("background:#004B93;border-radius:13px;color:white;"));
            left->addWidget(circle, 0, Qt::AlignHCenter);
            // Every step but the last gets a line down to its successor. The last gets a stretch
            // instead, which keeps its circle at the top of the row.
            if (i < n - 1) {
                auto *line = new QFrame;
                line->setObjectName(QStringLiteral("orgGuideStepLine"));
                line->setFixedWidth(2);
                line->setStyleSheet(QStringLiteral("background:rgba(0,75,147,0.18);"));
                left->addWidget(line, 1, Qt::AlignHCenter);
            } else {
                left->addStretch();
            }
            row->addLayout(left);
            auto *texts = new QVBoxLayout;
            // The 16 pixels below the text make the row taller, and the line in the left column
            // grows with it to reach the next circle. The last row needs no such gap.
            texts->setContentsMargins(0, 2, 0, i < n - 1 ? 16 : 0);
            texts->setSpacing(3);
            texts->addWidget(label(QString::fromUtf8(kSteps[i].title), 13.5, QColor(0x0F172A), 700, true));
            texts->addWidget(label(QString::fromUtf8(kSteps[i].body), 12.5, QColor::fromRgba(kSlate), 400, true));
            row->addLayout(texts, 1);
            steps->addWidget(stepRow);
        }
        col->addWidget(card(steps));
    }
    col->addWidget(sectionTitle(QStringLiteral("verified_user"), QStringLiteral("WHAT \"TEAM\" MEANS HERE")));
    col->addWidget(bullets(kMeaning, int(std::size(kMeaning)), QStringLiteral("account_tree")));
    col->addWidget(sectionTitle(QStringLiteral("rule"), QStringLiteral("RULES THIS SCREEN ENFORCES")));
    col->addWidget(bullets(kRules, int(std::size(kRules)), QStringLiteral("gpp_good")));
    col->addWidget(sectionTitle(QStringLiteral("layers"), QStringLiteral("LEVELS ARE NOT TEAMS")));
    {
        auto *grid = new QVBoxLayout;
        grid->setSpacing(8);
        // Adds one row of the comparison; head switches the two right-hand cells to the smaller,
        // bolder heading style. The grid pointer is captured by value.
        auto addRow = [grid](const QString &a, const QString &b, const QString &c, bool head) {
            auto *row = new QHBoxLayout;
            auto *l = label(a, 11.5, QColor::fromRgba(kSlate), 600, true);
            // Each row is a layout of its own, so nothing aligns the columns between rows. The
            // fixed width here and the equal stretch of the other two cells keep them in line.
            l->setFixedWidth(96);
            row->addWidget(l);
            row->addWidget(label(b, head ? 11 : 12.5, head ? QColor::fromRgba(kSlate) : QColor(0x0F172A),
                                 head ? 700 : 400, true), 1);
            row->addWidget(label(c, head ? 11 : 12.5, head ? QColor::fromRgba(kBrand) : QColor(0x0F172A),
                                 head ? 700 : 400, true), 1);
            grid->addLayout(row);
        };
        // The heading row has an empty first cell, which still takes its 96 pixels and so keeps
        // the headings above their columns.
        addRow({}, QStringLiteral("LEVELS"), QStringLiteral("TEAMS"), true);
        for (const auto &r : kCompare)
            addRow(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), false);
        col->addWidget(card(grid));
    }
    col->addWidget(sectionTitle(QStringLiteral("admin_panel_settings"), QStringLiteral("WHO CAN CHANGE THIS")));
    col->addWidget(bullets(kWho, int(std::size(kWho)), QStringLiteral("lock_open")));
    auto *gotIt = new QPushButton(QStringLiteral("Got it"));
    gotIt->setObjectName(QStringLiteral("orgGuideGotIt"));
    workforce_ui::wfSecondaryButton(gotIt, QColor::fromRgba(kBrand));
    connect(gotIt, &QPushButton::clicked, this, [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    });
    col->addWidget(gotIt, 0, Qt::AlignHCenter);
    // Takes up the height left over when the sheet is taller than the text, instead of letting the
    // cards spread apart.
    col->addStretch();
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // One sweep of the header after the first frame.
    m_sheen = new QVariantAnimation(this);
    // Created even when motion is reduced and it is never started, because sheen() uses the
    // pointer without a check. Progress from 0 to 1 is mapped to a shift from -1 to 1, so halfway,
    // at 0.5, the shift is 0.
    m_sheen->setDuration(kSheenMs);
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    connect(m_sheen, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_header->setShift(v.toReal() * 2 - 1); });
    // Under reduced motion the header stands still at offset 0.
    if (effects::reduceMotion())
        m_header->setShift(0);
    else
        QTimer::singleShot(0, this, [this] { m_sheen->start(); });
    // The steps come in one after another, 60 ms apart, each fading in as it rises.
    QTimer::singleShot(0, this, [this] {
        // The search is recursive, since the rows sit deep inside the scroll area. The delay comes
        // from the stored index, not from the order of the search: the row with index 3 waits 180
        // ms. With this as the timer's context, the callback is dropped if the sheet is destroyed
        // first.
        for (QWidget *step : findChildren<QWidget *>(QStringLiteral("orgGuideStepRow")))
            effects::enter(step, kStepDelayMs * step->property("step").toInt(), kStepEnterMs, QPoint(0, 16));
    });
}

// Gives the animation's raw progress, not the shift applied to the header.
qreal OrgGuideSheet::sheen() const
{
    return m_sheen->currentValue().toReal();
}

// The sheet is opened at once, before the first suspension, so context is not touched after the
// wait begins.
QCoro::Task<> OrgGuideSheet::show(QWidget *context)
{
    SheetOptions o;
    // The opening height has to lie within the handle's range: 0.9 is between 0.5 and 0.96.
    o.heightFactor = 0.9;
    o.maxHeightFactor = kMaxHeight;
    o.radius = 22;
    SheetHost *sheet = SheetHost::open(context, new OrgGuideSheet, o);
    // Only the moment of closing matters; whatever the sheet results in is discarded.
    co_await sheet->result();
}
