/*
 * Runs the form on which a reimbursement claim is written or edited, then saved as a draft or
 * submitted. Expense lines live in m_lines: the inputs write every change there, and the line
 * cards are redrawn from it whenever their structure changes, while the title, details and advance
 * are read from their own boxes. refreshTotals() follows each change of an amount and recomputes
 * sums, captions and the proof wording. Meetings load in the background and are merged into lines
 * that may already hold ticks. save() has build() check the form and make the fields, then sends
 * them through the send guard and closes the route on success.
 */
#include "features/reimbursement/screens/claim_form_screen.h"

#include "core/send/told.h"
#include "core/widgets/amount_field.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/utils/money.h"
#include "core/utils/upload_files.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/picked_file.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/widgets/reimb_dialogs.h"
#include "platform/platform.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/wrapped_label.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using reimb::str;

namespace {

// Rounds to two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35. It
// also clears the drift of adding doubles, where 0.1 + 0.2 is slightly above 0.3, before a sum is
// shown or compared.
double round2(double x)
{
    return std::round(x * 100.0) / 100.0;
}

// The English locale is fixed so that month names don't follow the system language: 2025-10-06
// reads "6 Oct 2025".
QString dateText(const QDate &d)
{
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}

// The height of a text box in the current look: every field of the form stands this high,
// so drop-downs and date buttons line up with the text boxes beside them.
int fieldHeight()
{
    // Measured again only when the look changes.
    static QString look;
    // Starts at -1 so that the first call measures. Later calls return the stored height until the
    // application's style sheet or default font differs from the pair remembered in look.
    static int height = -1;
    const QString now = qApp->styleSheet() + QApplication::font().key();
    if (height < 0 || now != look) {
        QLineEdit probe;
        // Polishing applies the style sheet to the probe; without it the size hint could miss the
        // sheet's padding and font.
        probe.ensurePolished();
        height = probe.sizeHint().height();
        look = now;
    }
    return height;
}

// Holds an input one field high; a styled button takes its height from its sheet (inside its
// 1 px outline).
void holdFieldHeight(QWidget *input)
{
    const int height = fieldHeight();
    input->setFixedHeight(height);
    // In a style sheet the minimum and maximum height leave out the border, so 2 is taken off: a
    // 36 px field gives 34 px plus 1 px of outline above and below. The rule is appended behind
    // the button's own sheet so that it wins over an earlier height there; a second call just
    // repeats it.
    if (auto *button = qobject_cast<QPushButton *>(input); button && !button->styleSheet().isEmpty())
        button->setStyleSheet(button->styleSheet() +
                              QStringLiteral("QPushButton{min-height:%1px;max-height:%1px;}").arg(height - 2));
}

// An expense's date button: "Select date" in grey until a day is picked, then the day.
void showDay(QPushButton *button, const QDate &day)
{
    button->setText(day.isValid() ? dateText(day) : QStringLiteral("Select date"));
    workforce_ui::wfSecondaryButton(button, day.isValid() ? QColor(0xFF334155) : QColor(0xFF94A3B8));
    // Comes after the styling because holdFieldHeight() extends the sheet the button has at that
    // moment, and skips the height rule when there is none.
    holdFieldHeight(button);
}

// A labelled box: the label above, the input under it, one field high.
QWidget *boxed(const QString &caption, QWidget *input)
{
    // The input is forced to one field high here, so a caller that wants a taller box, as the
    // constructor does for the details, has to set its height after this call.
    holdFieldHeight(input);
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(
        wrappedLabel(caption, QStringLiteral("color:#334155;font-size:12px;font-weight:600;")));
    col->addWidget(input);
    // Takes up spare height, so that label and input stay at the top when a neighbour in the row
    // is taller.
    col->addStretch(1);
    return w;
}

// The value goes in through the constructor, before a caller connects textChanged. Refilling a box
// during a redraw therefore neither writes back to the line nor starts refreshTotals().
QLineEdit *edit(const QString &name, const QString &value, const QString &hint = {})
{
    auto *e = new QLineEdit(value);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    return e;
}

// A white card with a header strip: icon, title and a grey hint.
// One row of the proof list: the file's mark, its name on one line and a grey second line.
QHBoxLayout *fileRow(const QString &name, const QString &second)
{
    // Built without a parent: rebuildProof() first appends a remove button, then adds the layout
    // to its column, which takes over the layout and its widgets.
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const reimb::FileMark mark = reimb::fileRowIcon(name);
    auto *icon = new QLabel(icons::glyph(mark.icon));
    icon->setObjectName(QStringLiteral("fileMark"));
    icon->setProperty("iconName", mark.icon);
    icon->setFont(icons::font(20));
    icon->setStyleSheet(QStringLiteral("color:%1;").arg(mark.color.name()));
    line->addWidget(icon);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    auto *title = new ElidedLabel(name);
    title->setObjectName(QStringLiteral("fileName"));
    title->setStyleSheet(QStringLiteral("color:#0F172A;"));
    col->addWidget(title);
    col->addWidget(wrappedLabel(second, QStringLiteral("color:#64748B;font-size:11px;")));
    // The name column gets the stretch, so a button appended later ends up at the right edge
    // whatever the length of the name.
    line->addLayout(col, 1);
    return line;
}

// Boxes of one form row: side by side with their width shares on wide windows, else stacked.
class FormRow : public QWidget
{
public:
    explicit FormRow(bool wide) : m_wide(wide)
    {
        // The mark by which resizeEvent() finds these rows among the child widgets and then casts
        // them with static_cast. The class has no Q_OBJECT, so qobject_cast can't pick it out;
        // setting this property to true on any other widget would make that cast invalid.
        setProperty("formRow", true);
        relayout();
    }
    void addWidget(QWidget *w, int share = 1)
    {
        w->setParent(this);
        m_parts.append({w, share});
        relayout();
    }
    void setWide(bool wide)
    {
        if (wide != m_wide) {
            m_wide = wide;
            relayout();
        }
    }
    bool isWide() const { return m_wide; }

private:
    void relayout()
    {
        // A widget holds one layout at a time, so the old one must go before the new one is
        // created on this widget. Deleting a layout leaves its widgets alive, which is why the
        // boxes keep their text when the row turns.
        delete layout();
        QBoxLayout *box = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                 : static_cast<QBoxLayout *>(new QVBoxLayout(this));
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(12);
        // Shares apply across the width only. Stacked, they would hand out height instead, so 0 is
        // passed there. Side by side, shares of 2, 1 and 1 give the first box about half the row.
        for (const auto &[w, share] : m_parts)
            box->addWidget(w, m_wide ? share : 0);
    }
    bool m_wide;
    // The boxes in the order they were added, with their shares. They are children of the row, and
    // relayout() adds them again each time, so a box must not be deleted while its row lives.
    QList<std::pair<QWidget *, int>> m_parts;
};

// Returns a card without a parent; the layout it is added to takes it over. hint may be null, and
// then the header is just icon and title. The caller keeps its pointer to the hint when the text
// has to change later, as refreshTotals() does with m_linesHint.
QWidget *panel(const QString &icon, const QString &title, QLabel *hint, QWidget *body)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("formPanel"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border and the white background off the labels and inputs
    // inside the card, which a bare rule would pass on to them.
    card->setStyleSheet(QStringLiteral("#formPanel{background:white;border:1px solid #E3E9F2;border-radius:14px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 16);
    auto *head = new QHBoxLayout;
    auto *ic = new QLabel(icons::glyph(icon));
    ic->setFont(icons::font(18));
    ic->setStyleSheet(QStringLiteral("color:#004B93;"));
    head->addWidget(ic);
    head->addWidget(
        wrappedLabel(title, QStringLiteral("font-weight:700;color:#0F172A;font-size:15px;")), 1);
    if (hint) {
        hint->setStyleSheet(QStringLiteral("color:#64748B;"));
        hint->setMaximumWidth(320);
        hint->setWordWrap(false);
        head->addWidget(hint);
    }
    col->addLayout(head);
    col->addWidget(body);
    return card;
}

QWidget *note(const QString &text, bool warn, const QString &name = {})
{
    auto *n = new WfNote(text, warn ? WfTone::Warn : WfTone::Info);
    if (!name.isEmpty())
        n->setObjectName(name);
    return n;
}

// Joins party and title with " -- " and leaves out a blank one, so a meeting with just a title
// shows no stray dashes. With both blank the result is empty.
QString meetingName(const QJsonObject &m)
{
    QStringList parts;
    for (const char *k : {"party", "title"})
        if (!str(m.value(QLatin1String(k))).isEmpty())
            parts << str(m.value(QLatin1String(k)));
    return parts.join(QStringLiteral(" -- "));
}

// The India month of a meeting: its time as an India date, or a date-only text as it is.
QString meetingMonth(const QJsonObject &m)
{
    const QString when = str(m.value(QStringLiteral("when")));
    // Too short to hold "yyyy-MM". The empty result equals none of the months offered, so such a
    // meeting is not listed under any of them.
    if (when.size() < 7)
        return {};
    // Text longer than a plain date carries a time, and the India date may fall in another month:
    // 2025-09-30 at 20:00 UTC is 01:30 on 1 October there, so the month is "2025-10". If the time
    // can't be read, the first seven characters are used after all.
    if (when.size() > 10) {
        const QDateTime at = date_utils::timestampOf(m, {QStringLiteral("when")});
        if (at.isValid())
            return date_utils::istDate(at).toString(QStringLiteral("yyyy-MM"));
    }
    return when.left(7);
}

QStringList recentMonths()
{
    QStringList out;
    // Counts back from the first of the month, newest first: in January 2026 the list runs from
    // "2026-01" down to "2025-02". It has twelve entries whatever the date, so callers may take
    // first() without a check.
    const QDate first = QDate(date_utils::todayIst().year(), date_utils::todayIst().month(), 1);
    for (int i = 0; i < 12; ++i)
        out << first.addMonths(-i).toString(QStringLiteral("yyyy-MM"));
    return out;
}

// Gives no value when reimb::amountOf() can't read the text. The totals on screen then count it as
// 0, while build() turns it into a message for the user.
std::optional<double> moneyText(const QString &text)
{
    return reimb::amountOf(QJsonValue(text.trimmed()));
}

// Where meeting stands among line's ticked meetings (its last place), or -1.
int meetingAt(const ClaimFormScreen::Line &line, const QJsonObject &meeting)
{
    // Compares with sameMeeting() and not with ==, because copies of one meeting can differ:
    // prefill() blanks claimed_by in its copy, and loadMeetings() swaps in the fetched object.
    int at = -1;
    for (int i = 0; i < line.meetings.size(); ++i)
        if (reimb::sameMeeting(line.meetings[i].meeting, meeting))
            at = i;
    return at;
}

// Ticks meeting on line, with no costs yet, or unticks it; one already so stays as it is.
void setMeetingTicked(ClaimFormScreen::Line &line, const QJsonObject &meeting, bool on)
{
    const int at = meetingAt(line, meeting);
    // Leaving a ticked meeting alone matters for "Select all": with three meetings of which one
    // already has costs, it adds two and keeps the typed figures. Unticking discards the meeting's
    // km, rate and food.
    if (on && at < 0)
        line.meetings.append({meeting, {}, {}, {}});
    else if (!on && at >= 0)
        line.meetings.removeAt(at);
}

} // namespace

// Without a claim the form makes a new one; with a claim it edits that one. The order below
// matters: inputs are created, then filled, then connected, and the first redraw waits until the
// labels that refreshTotals() writes to exist.
ClaimFormScreen::ClaimFormScreen(std::optional<QJsonObject> claim, QWidget *parent)
    : QWidget(parent), m_claim(std::move(claim))
{
    setObjectName(QStringLiteral("claimFormScreen"));
    m_send = new send::SendGuard(this, {QStringLiteral("the claim"), QStringLiteral("saved")});
    // save() words refusals and failures itself, so the guard is told not to show errors as well.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        msg(t, send::toldAsFailure(tone));
    });

    m_title = edit(QStringLiteral("claimTitle"), {}, QStringLiteral("e.g. Mumbai client visit, 6-8 Oct"));
    m_details = new QPlainTextEdit;
    m_details->setObjectName(QStringLiteral("claimDetails"));
    m_details->setPlaceholderText(QStringLiteral("Anything the approver should know -- the trip, the client, why"));
    // Tab moves on to the next field instead of putting a tab character into the text.
    m_details->setTabChangesFocus(true);
    m_advance = edit(QStringLiteral("claimAdvance"), {}, QStringLiteral("0"));
    amount_field::rupeePrefix(m_advance);
    m_mode = new SearchableDropdown;
    m_mode->setObjectName(QStringLiteral("claimMode"));
    m_mode->setLabel(QStringLiteral("Reimburse via"));
    QList<DropdownItem> modes;
    for (const char *code : {"BANK_TRANSFER", "UPI", "CASH", "PAYROLL"})
        modes.append({QString::fromLatin1(code), reimb::paymentModeLabel(QString::fromLatin1(code)), {}, {}});
    m_mode->setItems(modes);

    // Runs before m_advance is connected. Filling in an advance would otherwise call
    // refreshTotals(), which writes to m_linesHint and m_total, and those are created further
    // down.
    if (m_claim)
        prefill(*m_claim);
    else
        m_lines.append(Line{});
    m_mode->setValue(m_modeCode);
    // An invalid value, as from a cleared choice, is ignored, so m_modeCode keeps the last mode
    // for build() to send. A valid one is written back to the drop-down as its value.
    connect(m_mode, &SearchableDropdown::changed, this, [this](const QVariant &v) {
        if (v.isValid()) {
            m_modeCode = v.toString();
            m_mode->setValue(v);
        }
    });
    connect(m_advance, &QLineEdit::textChanged, this, [this] { refreshTotals(); });

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(14);
    if (m_claim && m_claim->value(QStringLiteral("status")).toString() == u"RETURNED") {
        const QString remarks = str(m_claim->value(QStringLiteral("approver_remarks")));
        col->addWidget(note(remarks.isEmpty()
                                ? QStringLiteral("This claim was sent back to you. Correct it and submit it again.")
                                : QStringLiteral("Sent back to you: “") + remarks +
                                      QStringLiteral("”. Correct it and submit it again."),
                            true, QStringLiteral("returnedNote")));
    }
    auto *about = new QWidget;
    auto *aboutCol = new QVBoxLayout(about);
    aboutCol->setContentsMargins(0, 0, 0, 0);
    aboutCol->setSpacing(12);
    auto *titleBox = boxed(QStringLiteral("What is this for? *"), m_title);
    // refreshTotals() adds or drops the star in this caption, so the label is fetched back out of
    // the box, where boxed() has put it.
    m_titleCaption = titleBox->findChild<QLabel *>();
    auto *aboutRow = new FormRow(m_wide);
    aboutRow->addWidget(titleBox, 2);
    aboutRow->addWidget(boxed(QStringLiteral("Reimburse via"), m_mode), 1);
    aboutRow->addWidget(boxed(QStringLiteral("Advance taken"), m_advance), 1);
    aboutCol->addWidget(aboutRow);
    aboutCol->addWidget(boxed(QStringLiteral("Details (optional)"), m_details));
    // Two lines: one field high plus a line.
    m_details->ensurePolished();
    // Has to follow boxed(), which fixed this box at one field high. A 36 px field with 16 px
    // lines gives 52 px.
    m_details->setFixedHeight(fieldHeight() + m_details->fontMetrics().lineSpacing());
    col->addWidget(panel(QStringLiteral("description"), QStringLiteral("About the claim"), nullptr, about));

    auto *linesBody = new QWidget;
    auto *linesCol = new QVBoxLayout(linesBody);
    linesCol->setContentsMargins(0, 0, 0, 0);
    auto *linesHolder = new QWidget;
    // The cards get a holder of their own, so that rebuildLines() can clear this layout without
    // touching the "Add expense" button below it.
    m_linesBox = new QVBoxLayout(linesHolder);
    m_linesBox->setContentsMargins(0, 0, 0, 0);
    m_linesBox->setSpacing(12);
    linesCol->addWidget(linesHolder);
    auto *add = new QPushButton(QStringLiteral("Add expense"));
    add->setObjectName(QStringLiteral("addExpense"));
    workforce_ui::wfSecondaryButton(add, QColor(0xFF004B93));
    // A new line starts with the date of the last one, so several expenses of one day need one
    // pick. If the last line has no date, neither has the new one, and build() asks for it unless
    // the line is for client meetings.
    connect(add, &QPushButton::clicked, this, [this] {
        Line line;
        if (!m_lines.isEmpty())
            line.date = m_lines.last().date;
        m_lines.append(line);
        rebuildLines();
    });
    linesCol->addWidget(add, 0, Qt::AlignLeft);
    m_linesHint = new QLabel;
    m_linesHint->setObjectName(QStringLiteral("linesHint"));
    col->addWidget(panel(QStringLiteral("receipt_long"), QStringLiteral("Expenses"), m_linesHint, linesBody));

    auto *proofHolder = new QWidget;
    m_proofBox = new QVBoxLayout(proofHolder);
    m_proofBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(proofHolder);
    col->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new WfContent(content, true));

    // The action bar.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("claimActionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#claimActionBar{background:white;border-top:1px solid #E3E9F2;}"));
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    // Kept as a plain QBoxLayout because resizeEvent() switches its direction, putting the buttons
    // under the totals in narrow windows.
    m_barLayout = row;
    row->setContentsMargins(16, 10, 16, 10);
    auto *totals = new QVBoxLayout;
    totals->addWidget(
        wrappedLabel(QStringLiteral("CLAIMING"),
                     QStringLiteral("color:#64748B;font-size:11px;font-weight:600;")));
    m_total = wrappedLabel({}, QStringLiteral("color:#0F172A;font-size:18px;font-weight:700;"));
    m_total->setObjectName(QStringLiteral("claimTotal"));
    totals->addWidget(m_total);
    m_payable = wrappedLabel({}, QStringLiteral("color:#64748B;"));
    m_payable->setObjectName(QStringLiteral("claimPayable"));
    totals->addWidget(m_payable);
    row->addLayout(totals, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("claimCancel"));
    workforce_ui::wfSecondaryButton(m_cancel, QColor(0xFF64748B));
    m_draft = new QPushButton(QStringLiteral("Save draft"));
    m_draft->setObjectName(QStringLiteral("claimSaveDraft"));
    workforce_ui::wfSecondaryButton(m_draft, QColor(0xFF004B93));
    m_submit = new QPushButton(QStringLiteral("Submit claim"));
    m_submit->setObjectName(QStringLiteral("claimSubmit"));
    workforce_ui::wfPrimaryButton(m_submit, QColor(0xFF00B853));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_draft);
    buttons->addWidget(m_submit);
    row->addLayout(buttons);
    m_send->addControls({m_cancel, m_draft, m_submit});
    // Made after the fields have been filled. The line cards don't exist yet, so rebuildLines()
    // hands each one to watch() when it creates it.
    m_leave = new LeaveGuard(content);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
    connect(m_draft, &QPushButton::clicked, this, [this] { detach(save(false)); });
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(save(true)); });

    WorkforceScaffold::Options o;
    o.title = m_claim ? QStringLiteral("Edit claim") : QStringLiteral("New claim");
    o.subtitle = QStringLiteral("HRMS  /  Reimbursements  /  ") + o.title;
    o.body = scroll;
    o.bottomBar = bar;
    auto *scaffold = new WorkforceScaffold(o, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // The form is drawn before the meetings are fetched, so it can be filled in while they are on
    // their way. loadMeetings() redraws the lines later if one of them is for client meetings.
    rebuildLines();
    rebuildProof();
    detach(loadMeetings());
}

ClaimFormScreen::~ClaimFormScreen() = default;

void ClaimFormScreen::msg(const QString &text, bool err)
{
    SnackBar::Options o;
    o.kind = err ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = err ? QColor(0xFFFF5252) : QColor(0xFF00B853);
    o.foreground = Qt::white;
    SnackBar::show(this, text, o);
}

// The reverse of build(), which splits a ticked meeting into a TRAVEL item and a MEALS item. Here
// both fold back into one MeetingCost, and such meetings gather on a single CLIENT_MEETING line:
// 12 km at 9 and 250 of food for one meeting become one tick with km 12, rate 9 and food 250.
void ClaimFormScreen::prefill(const QJsonObject &claim)
{
    m_title->setText(str(claim.value(QStringLiteral("title"))));
    m_details->setPlainText(str(claim.value(QStringLiteral("description"))));
    const double advance = reimb::amount(claim.value(QStringLiteral("advance_amount")));
    // An advance of 0 leaves the box blank, which build() sends as an empty field.
    if (advance > 0)
        m_advance->setText(reimb::plain(advance));
    const QString mode = str(claim.value(QStringLiteral("payment_mode")));
    m_modeCode = mode.isEmpty() ? QStringLiteral("BANK_TRANSFER") : mode;
    for (const QJsonValue &v : claim.value(QStringLiteral("receipts")).toArray())
        if (v.isObject())
            m_kept.append(v.toObject());
    // The claim's own meeting serves items that carry none, but only if the claim's category is
    // CLIENT_MEETING. Otherwise this stays null and such items become ordinary lines.
    QJsonValue fallback;
    if (claim.value(QStringLiteral("category")).toString() == u"CLIENT_MEETING" &&
        claim.value(QStringLiteral("meeting")).isObject())
        fallback = claim.value(QStringLiteral("meeting"));
    // Keeps a missing figure blank instead of turning it into zero. Blank matters for the GST: it
    // doesn't open the bill section, and build() then leaves gst_amount out.
    const auto numberText = [](const QJsonValue &v) -> QString {
        if (v.isNull() || v.isUndefined())
            return {};
        return reimb::plain(reimb::amount(v));
    };
    // An index and not a pointer, because appending to m_lines can move its elements. It is -1
    // until the first meeting item creates the line.
    int meetingLine = -1;
    for (const QJsonValue &v : claim.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        const QJsonValue meeting = item.value(QStringLiteral("meeting")).isObject()
                                       ? item.value(QStringLiteral("meeting"))
                                       : fallback;
        const QString category = str(item.value(QStringLiteral("category")));
        // Only travel and meals can be written as the costs of a meeting. An item of another
        // category becomes an ordinary line even if it names a meeting.
        if (!meeting.isObject() || (category != u"TRAVEL" && category != u"MEALS")) {
            Line line;
            line.category = category.isEmpty() ? QStringLiteral("OTHER") : category;
            // Takes the date part of a longer timestamp. Missing or unreadable text gives an
            // invalid date, shown as "Select date" and refused by build().
            line.date = QDate::fromString(str(item.value(QStringLiteral("expense_date"))).left(10), Qt::ISODate);
            line.description = str(item.value(QStringLiteral("description")));
            line.amount = reimb::plain(reimb::amount(item.value(QStringLiteral("amount"))));
            line.km = numberText(item.value(QStringLiteral("distance_km")));
            line.rate = numberText(item.value(QStringLiteral("rate_per_km")));
            const QString vehicle = str(item.value(QStringLiteral("vehicle")));
            line.vehicle = vehicle.isEmpty() ? QStringLiteral("CAR") : vehicle;
            line.vendor = str(item.value(QStringLiteral("vendor_name")));
            line.invoice = str(item.value(QStringLiteral("invoice_number")));
            line.gstin = str(item.value(QStringLiteral("gstin")));
            line.gst = numberText(item.value(QStringLiteral("gst_amount")));
            line.billShown = !line.vendor.isEmpty() || !line.invoice.isEmpty() ||
                             !line.gstin.isEmpty() || !line.gst.isEmpty();
            m_lines.append(line);
            continue;
        }
        QJsonObject m = meeting.toObject();
        // isFree() takes an object in claimed_by as a claim on the meeting. The one edited here
        // already holds it, so that mark is removed, or the meeting would count as taken on its
        // own claim.
        m.insert(QStringLiteral("claimed_by"), QJsonValue::Null);
        if (meetingLine < 0) {
            Line line;
            line.category = QStringLiteral("CLIENT_MEETING");
            line.month = meetingMonth(m);
            m_lines.append(line);
            meetingLine = int(m_lines.size()) - 1;
        }
        Line &line = m_lines[meetingLine];
        int at = meetingAt(line, m);
        if (at < 0) {
            line.meetings.append({m, {}, {}, {}});
            at = int(line.meetings.size()) - 1;
        }
        MeetingCost &cost = line.meetings[at];
        if (category == u"TRAVEL") {
            cost.km = reimb::plain(reimb::amount(item.value(QStringLiteral("distance_km"))));
            // An item without a readable rate leaves the rate as a fresh MeetingCost has it.
            if (const auto r = reimb::amountOf(item.value(QStringLiteral("rate_per_km"))))
                cost.rate = reimb::plain(*r);
            const QString vehicle = str(item.value(QStringLiteral("vehicle")));
            // The vehicle belongs to the line and not to the meeting, so the last travel item that
            // names one sets it for every meeting on the line.
            if (!vehicle.isEmpty())
                line.vehicle = vehicle;
        } else {
            cost.food = reimb::plain(reimb::amount(item.value(QStringLiteral("amount"))));
        }
    }
    // A claim without items still opens with one empty line to fill in.
    if (m_lines.isEmpty())
        m_lines.append(Line{});
}

// Fetches the meetings that can be claimed and merges them into the form. The screen may be closed
// during the wait, so self is checked before any member is touched again. A failure leaves
// m_meetings and the ticks as they were and keeps its text for meetingBody() to show.
QCoro::Task<> ClaimFormScreen::loadMeetings()
{
    QPointer<ClaimFormScreen> self(this);
    m_meetingsLoading = true;
    m_meetingsError.clear();
    QJsonArray answer;
    QString failure;
    try {
        auto t = HrmsService::fetchReimbursementMeetings();
        answer = co_await std::move(t);
    } catch (const std::exception &e) {
        // Stored in a local because this runs after the wait, when the screen may be gone; the
        // member is set once self has been checked.
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    m_meetingsLoading = false;
    // Worked out after the wait, so a line switched to client meetings in the meantime counts.
    // Without such a line nothing is redrawn, because new cards would take the focus from someone
    // typing in an ordinary expense.
    const bool meetingLines = std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) {
        return l.category == u"CLIENT_MEETING";
    });
    if (!failure.isEmpty()) {
        m_meetingsError = failure;
        if (meetingLines)
            rebuildLines();
        co_return;
    }
    m_meetings.clear();
    const auto editedId = m_claim ? reimb::idOf(m_claim->value(QStringLiteral("id"))) : std::nullopt;
    for (const QJsonValue &v : answer) {
        if (!v.isObject())
            continue;
        QJsonObject m = v.toObject();
        const QJsonValue by = m.value(QStringLiteral("claimed_by"));
        // A meeting held by the claim being edited counts as free here. editedId is tested first:
        // for a new claim it is empty and would equal the equally empty id of a claimer whose id
        // can't be read.
        if (editedId && by.isObject() && reimb::idOf(by.toObject().value(QStringLiteral("id"))) == editedId)
            m.insert(QStringLiteral("claimed_by"), QJsonValue::Null);
        // Ticked meetings take over the fetched object, so their rows show its place, time and GPS
        // limit. The typed km, rate and food stay untouched.
        for (Line &line : m_lines)
            for (MeetingCost &cost : line.meetings)
                if (reimb::sameMeeting(cost.meeting, m))
                    cost.meeting = m;
        m_meetings.append(m);
    }
    // With the meetings known, a line without ticks can open at a month that has something to
    // claim. A line with ticks keeps its month, so its view doesn't jump.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].category == u"CLIENT_MEETING" && m_lines[i].meetings.isEmpty())
            m_lines[i].month = defaultMonth(i);
    if (meetingLines)
        rebuildLines();
}

// Returns the first other line on which the meeting is ticked, or -1. The line asking is left out,
// so its own tick doesn't count against it. This is what keeps one meeting from being ticked on
// two lines of the same claim.
int ClaimFormScreen::pickedOn(const QJsonObject &meeting, int index) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (i == index || m_lines[i].category != u"CLIENT_MEETING")
            continue;
        for (const MeetingCost &c : m_lines[i].meetings)
            if (reimb::sameMeeting(c.meeting, meeting))
                return i;
    }
    return -1;
}

// A meeting ticked on the line asking still counts as free. "Select all" relies on this: it covers
// the ticks already set there and can take them away again.
bool ClaimFormScreen::isFree(const QJsonObject &meeting, int index) const
{
    return !meeting.value(QStringLiteral("claimed_by")).isObject() && pickedOn(meeting, index) < 0;
}

// The outer loop runs over the months, newest first, so the order of m_meetings doesn't matter. If
// October has nothing free and September has one meeting, September is chosen; with nothing free
// at all, or before the meetings have come, it is the current month.
QString ClaimFormScreen::defaultMonth(int index) const
{
    const QStringList months = recentMonths();
    for (const QString &month : months)
        for (const QJsonObject &m : m_meetings)
            if (meetingMonth(m) == month && isFree(m, index))
                return month;
    return months.first();
}

// For example, 10.33 km at 9.25 is 95.5525, or 9555 paise; with 120.50 of food, 12050 paise, the
// sum is 21605 paise, shown as 216.05.
double ClaimFormScreen::meetingAmount(const MeetingCost &cost)
{
    // What build() sends: km × rate rounded once to paise, and the food; a value that is
    // refused counts nothing.
    const qint64 travel = money::toPaise(reimb::typed(cost.km) * reimb::typed(cost.rate));
    return money::fromPaise(
        money::addPaise(travel, money::toPaise(reimb::typedAmount(cost.food).value_or(0.0))));
}

// Client meetings add up their costs, fuel is km times rate (42.5 at 8 gives 340), and other
// categories use the typed amount. Text that can't be read counts as 0, so the totals keep working
// while someone is in the middle of typing.
double ClaimFormScreen::lineAmount(const Line &line)
{
    if (line.category == u"CLIENT_MEETING") {
        double sum = 0;
        for (const MeetingCost &c : line.meetings)
            sum += meetingAmount(c);
        return sum;
    }
    if (line.category == u"FUEL")
        return round2(reimb::typed(line.km) * reimb::typed(line.rate));
    return moneyText(line.amount).value_or(0.0);
}

// Rounded once more at the end, because adding doubles can leave a tiny remainder and build()
// compares this sum directly with the advance.
double ClaimFormScreen::total() const
{
    double sum = 0;
    for (const Line &line : m_lines)
        sum += lineAmount(line);
    return round2(sum);
}

// The empty list is answered first, since a loop over nothing would otherwise report true. The
// answer decides whether the title may stay blank.
bool ClaimFormScreen::onlyMeetings() const
{
    if (m_lines.isEmpty())
        return false;
    for (const Line &line : m_lines)
        if (line.category != u"CLIENT_MEETING")
            return false;
    return true;
}

// Fuel and a meeting's kilometres need no bill, but a meeting with food above 0 does. A line of
// any other category needs one at once, even while its amount is still blank.
bool ClaimFormScreen::needsReceipt() const
{
    for (const Line &line : m_lines) {
        if (line.category == u"FUEL")
            continue;
        if (line.category == u"CLIENT_MEETING") {
            for (const MeetingCost &c : line.meetings)
                if (reimb::typedAmount(c.food).value_or(0.0) > 0)
                    return true;
            continue;
        }
        return true;
    }
    return false;
}

// Newly picked files plus the receipts already on the claim that are not marked for removal: three
// kept with one marked, and two new files, make 4.
int ClaimFormScreen::receiptCount() const
{
    int kept = 0;
    for (const QJsonObject &r : m_kept)
        if (!m_remove.contains(reimb::idOf(r.value(QStringLiteral("id"))).value_or(0)))
            ++kept;
    return int(m_files.size()) + kept;
}

// Checks the form from top to bottom and returns either the first problem as text for the user or
// the data to send. It changes nothing, so it can be repeated after each correction. A draft
// passes the same checks as a submission, apart from the one for a receipt.
std::variant<QString, ClaimFormScreen::Built> ClaimFormScreen::build(bool submit) const
{
    if (m_title->text().trimmed().isEmpty() && !onlyMeetings())
        return QStringLiteral("Enter what this claim is for");
    QJsonArray items;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        // The number helps when there are several lines; with a single one the message goes
        // without it.
        const QString s = m_lines.size() > 1 ? QStringLiteral(" (expense %1)").arg(i + 1) : QString();
        if (line.category == u"CLIENT_MEETING") {
            if (line.meetings.isEmpty())
                return QStringLiteral("Tick the meetings you are claiming for") + s;
            for (const MeetingCost &c : line.meetings) {
                const QString name = meetingName(c.meeting);
                // Here a figure that was refused stops the save with a message, whereas
                // meetingAmount() quietly counts it as nothing on screen.
                const std::optional<double> readKm = reimb::typedFigure(c.km);
                const std::optional<double> readRate = reimb::typedFigure(c.rate);
                const std::optional<double> readFood = reimb::typedAmount(c.food);
                if (!readKm)
                    return QStringLiteral("Enter the km for %1 as a number of 0 or more").arg(name);
                if (!readRate)
                    return QStringLiteral("Enter the rate per km for %1 as an amount of 0 or more").arg(name);
                if (!readFood)
                    return QStringLiteral("Enter the food for %1 as an amount of 0 or more").arg(name);
                const double km = *readKm;
                const double rate = *readRate;
                const double food = *readFood;
                if (km <= 0 && food <= 0)
                    return QStringLiteral("Enter the km or the food for ") + name;
                if (km > 0 && rate <= 0)
                    return QStringLiteral("Enter the rate per km for ") + name;
                const QJsonValue source(str(c.meeting.value(QStringLiteral("source"))));
                const QJsonValue id = c.meeting.value(QStringLiteral("id"));
                // One meeting gives one or two items. With 12 km at 9 and no food there is a
                // TRAVEL item alone, with food alone a MEALS item, with both one of each. The
                // checks above have ruled out neither, and km without a rate.
                if (km > 0)
                    items.append(QJsonObject{{"category", "TRAVEL"},
                                             {"meeting_source", source},
                                             {"meeting_id", id},
                                             {"distance_km", km},
                                             {"vehicle", line.vehicle},
                                             {"rate_per_km", rate}});
                if (food > 0)
                    items.append(QJsonObject{{"category", "MEALS"},
                                             {"meeting_source", source},
                                             {"meeting_id", id},
                                             {"amount", money::jsonRupees(food)}});
            }
            continue;
        }
        if (!line.date.isValid())
            return QStringLiteral("Pick the date of the expense") + s;
        QJsonObject item{{"category", line.category},
                         {"expense_date", line.date.toString(Qt::ISODate)},
                         {"description", line.description.trimmed()}};
        double lineTotal = 0;
        // A fuel line sends km, vehicle and rate but no amount. lineTotal is needed here just for
        // the GST check below.
        if (line.category == u"FUEL") {
            const double km = reimb::typed(line.km);
            const double rate = reimb::typed(line.rate);
            if (km <= 0)
                return QStringLiteral("Enter the kilometres") + s;
            if (rate <= 0)
                return QStringLiteral("Enter the rate per km") + s;
            item.insert(QStringLiteral("distance_km"), km);
            item.insert(QStringLiteral("vehicle"), line.vehicle);
            item.insert(QStringLiteral("rate_per_km"), rate);
            lineTotal = lineAmount(line);
        } else {
            const double amount = moneyText(line.amount).value_or(0.0);
            if (amount <= 0)
                return QStringLiteral("Enter the amount") + s;
            item.insert(QStringLiteral("amount"), money::jsonRupees(amount));
            lineTotal = amount;
        }
        item.insert(QStringLiteral("vendor_name"), line.vendor.trimmed());
        item.insert(QStringLiteral("invoice_number"), line.invoice.trimmed());
        item.insert(QStringLiteral("gstin"), line.gstin.trimmed());
        // A blank GST is left out of the item. Otherwise it has to lie between 0 and the line's
        // own amount: on 118 a GST of 18 passes and one of 120 is refused.
        if (!line.gst.trimmed().isEmpty()) {
            const std::optional<double> gst = moneyText(line.gst);
            if (!gst || *gst < 0)
                return QStringLiteral("Enter the GST as an amount of 0 or more") + s;
            if (*gst > lineTotal)
                return QStringLiteral("The GST can't be more than the expense") + s;
            item.insert(QStringLiteral("gst_amount"), money::jsonRupees(*gst));
        }
        items.append(item);
    }
    if (items.isEmpty())
        return QStringLiteral("Add at least one expense");
    // Blank means no advance and is sent as an empty field. The advance may equal the claim,
    // leaving nothing payable: on a claim of 500 an advance of 500 passes and one of 501 is
    // refused.
    const QString advanceText = m_advance->text().trimmed();
    double advance = 0;
    if (!advanceText.isEmpty()) {
        const std::optional<double> a = moneyText(advanceText);
        if (!a || *a < 0)
            return QStringLiteral("Enter the advance as an amount of 0 or more");
        advance = *a;
    }
    if (advance > total())
        return QStringLiteral("The advance can't be more than the claim");
    // Comes last and only on submit, so an otherwise complete claim can be saved as a draft while
    // the bill is still to come.
    if (submit && needsReceipt() && receiptCount() == 0)
        return QStringLiteral("Attach the bill / receipt for this expense");
    // A new claim goes as TRAVEL (the lines carry their own categories); an edit keeps the
    // category the claim already has.
    QString category =
        m_claim ? str(m_claim->value(QStringLiteral("category"))).trimmed() : QString();
    if (category.isEmpty())
        category = QStringLiteral("TRAVEL");
    Built b;
    b.fields = {{QStringLiteral("category"), category},
                {QStringLiteral("title"), m_title->text().trimmed()},
                {QStringLiteral("description"), m_details->toPlainText().trimmed()},
                {QStringLiteral("payment_mode"), m_modeCode},
                // The advance checked is the advance sent.
                {QStringLiteral("advance_amount"),
                 advanceText.isEmpty() ? QString() : reimb::plain(advance)}};
    b.items = items;
    return b;
}

// Runs on keystrokes, so it writes into the line cards that exist and never rebuilds them; the box
// being typed in keeps its focus and cursor.
void ClaimFormScreen::refreshTotals()
{
    const int n = int(m_lines.size());
    m_linesHint->setText(QStringLiteral("%1 line%2 · %3").arg(n).arg(n == 1 ? "" : "s").arg(reimb::money(total())));
    // m_lineAmounts and m_fuelAmounts run parallel to m_lines. The second holds null for lines
    // that are not fuel, hence the null test beside the bounds.
    for (int i = 0; i < m_lineAmounts.size() && i < m_lines.size(); ++i)
        if (m_lineAmounts[i])
            m_lineAmounts[i]->setText(reimb::money(lineAmount(m_lines[i])));
    for (int i = 0; i < m_fuelAmounts.size() && i < m_lines.size(); ++i)
        if (m_fuelAmounts[i])
            m_fuelAmounts[i]->setText(reimb::money(lineAmount(m_lines[i])));
    // A meeting line's head counts its ticked meetings and follows their amounts.
    for (int i = 0; i < m_lines.size(); ++i)
        if (auto *ticked = findChild<QLabel *>(QStringLiteral("meetingsTicked%1").arg(i)))
            ticked->setText(QStringLiteral("%1 ticked · %2").arg(m_lines[i].meetings.size()).arg(reimb::money(lineAmount(m_lines[i]))));
    m_total->setText(reimb::money(total()));
    const double advance = moneyText(m_advance->text()).value_or(0.0);
    if (advance > 0) {
        // Never shown below 0: with a claim of 1200 and an advance of 1500 the line reads 0
        // payable, and build() refuses that advance on saving.
        const double payable = std::max(0.0, round2(total() - advance));
        m_payable->setText(reimb::money(total()) + QStringLiteral(" − advance ") + reimb::money(advance) +
                           QStringLiteral(" = ") + reimb::money(payable) + QStringLiteral(" payable"));
        m_payable->show();
    } else {
        m_payable->clear();
        m_payable->hide();
    }
    // A claim of client meetings alone may go without a title.
    if (m_titleCaption) {
        const bool meetingsOnly = onlyMeetings();
        m_titleCaption->setText(meetingsOnly ? QStringLiteral("What is this for?")
                                             : QStringLiteral("What is this for? *"));
        m_title->setPlaceholderText(meetingsOnly ? QStringLiteral("Blank: Client meetings - ") +
                                                       reimb::monthLabel(m_lines.first().month.isEmpty()
                                                                             ? recentMonths().first()
                                                                             : m_lines.first().month)
                                                 : QStringLiteral("e.g. Mumbai client visit, 6-8 Oct"));
    }
    // The proof panel's words follow whether a bill is needed.
    if (m_proofBox && m_proofNeeds != needsReceipt())
        rebuildProof();
}

// Replaces every card with a new one made from m_lines, so whatever is not yet stored there is
// lost. Both label lists are emptied first, because lineCard() appends to them and their positions
// must match the line numbers. Call it after any change to the number of lines, a category, a
// month or a tick.
void ClaimFormScreen::rebuildLines()
{
    clearLayout(m_linesBox, LayoutClear::Retire);
    m_lineAmounts.clear();
    m_fuelAmounts.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        QWidget *card = lineCard(i);
        m_linesBox->addWidget(card);
        // Typed lines are never discarded without asking.
        if (m_leave)
            m_leave->watch(card);
    }
    refreshTotals();
}

// Shared by fuel lines and meeting lines. Clearing the choice falls back to CAR and puts that back
// into the drop-down, so the line keeps a vehicle to send.
SearchableDropdown *ClaimFormScreen::vehicleField(int index)
{
    auto *vehicle = new SearchableDropdown;
    vehicle->setObjectName(QStringLiteral("lineVehicle%1").arg(index));
    vehicle->setLabel(QStringLiteral("Vehicle"));
    vehicle->setItems({{QStringLiteral("CAR"), QStringLiteral("Car"), {}, {}}, {QStringLiteral("BIKE"), QStringLiteral("Two-wheeler"), {}, {}}});
    vehicle->setValue(m_lines.at(index).vehicle);
    connect(vehicle, &SearchableDropdown::changed, this, [this, index, vehicle](const QVariant &v) {
        if (index < m_lines.size()) {
            m_lines[index].vehicle = v.isValid() ? v.toString() : QStringLiteral("CAR");
            vehicle->setValue(m_lines[index].vehicle);
        }
    });
    return vehicle;
}

// Appends one entry to each of the two label lists, so it must be called once per line, in order,
// as rebuildLines() does. The reference to the line holds only while the card is built; the
// handlers keep the index instead, because m_lines can grow or shrink afterwards.
QWidget *ClaimFormScreen::lineCard(int index)
{
    Line &line = m_lines[index];
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("lineCard%1").arg(index));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#lineCard%1{background:#F8FAFC;border:1px solid #E3E9F2;border-radius:12px;}").arg(index));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 12);
    auto *head = new QHBoxLayout;
    auto *ic = new QLabel(icons::glyph(reimb::categoryIcon(line.category)));
    ic->setFont(icons::font(18));
    ic->setStyleSheet(QStringLiteral("color:#004B93;"));
    head->addWidget(ic);
    QString title = QStringLiteral("Expense %1").arg(index + 1);
    const int k = int(line.meetings.size());
    if (line.category == u"CLIENT_MEETING" && k > 0)
        title += QStringLiteral(" · %1 meeting%2").arg(k).arg(k == 1 ? "" : "s");
    head->addWidget(wrappedLabel(title, QStringLiteral("font-weight:600;color:#0F172A;")), 1);
    auto *amount = wrappedLabel({}, QStringLiteral("font-weight:700;color:#0F172A;"));
    amount->setObjectName(QStringLiteral("lineAmount%1").arg(index));
    amount->setWordWrap(false);
    head->addWidget(amount);
    m_lineAmounts.append(amount);
    m_fuelAmounts.append(nullptr);
    // The last line can't be removed, so the form keeps at least one.
    if (m_lines.size() > 1) {
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeLine%1").arg(index));
        remove->setIcon(icons::icon(QStringLiteral("delete"), QColor(0xFFDC2626)));
        remove->setToolTip(QStringLiteral("Remove this expense"));
        // Later cards carry their old index in handlers and object names, so the removal has to be
        // followed by a full redraw: with three lines, removing the first turns index 2 into 1.
        connect(remove, &QToolButton::clicked, this, [this, index] {
            m_lines.removeAt(index);
            rebuildLines();
        });
        head->addWidget(remove);
    }
    col->addLayout(head);

    auto *category = new SearchableDropdown;
    category->setObjectName(QStringLiteral("lineCategory%1").arg(index));
    category->setLabel(QStringLiteral("Category *"));
    QList<DropdownItem> cats;
    for (const reimb::Category &c : reimb::lineCategories())
        cats.append({c.code, c.label, {}, {}});
    category->setItems(cats);
    category->setValue(line.category);
    // Leaving client meetings drops the ticks with their costs, so coming back starts empty.
    // Entering it opens the newest month with something free. The date, amount and description
    // stay in the line and show again after a switch back to an ordinary category.
    connect(category, &SearchableDropdown::changed, this, [this, index](const QVariant &v) {
        if (!v.isValid() || index >= m_lines.size())
            return;
        Line &l = m_lines[index];
        const QString was = l.category;
        l.category = v.toString();
        if (was == u"CLIENT_MEETING" && l.category != u"CLIENT_MEETING")
            l.meetings.clear();
        if (l.category == u"CLIENT_MEETING" && was != u"CLIENT_MEETING")
            l.month = defaultMonth(index);
        // Queued, because the redraw retires the very drop-down whose signal is still being
        // handled.
        QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
    });

    // A meeting line ends here without date, description or bill fields; build() reads none of
    // these from such a line either.
    if (line.category == u"CLIENT_MEETING") {
        col->addWidget(meetingBody(index, boxed(QStringLiteral("Category *"), category)));
        return card;
    }

    // Ties a text box to one field of the line through a pointer to member. totals is set for the
    // fields that change an amount, which are km, rate and amount; the GST is part of the amount
    // and changes no sum. The index is checked because a box may outlive its line.
    const auto bind = [this, index](QLineEdit *e, QString Line::*field, bool totals) {
        connect(e, &QLineEdit::textChanged, this, [this, index, field, totals](const QString &t) {
            if (index < m_lines.size())
                m_lines[index].*field = t;
            if (totals)
                refreshTotals();
        });
    };
    auto *dateButton = new QPushButton;
    dateButton->setObjectName(QStringLiteral("lineDate%1").arg(index));
    dateButton->setIcon(icons::icon(QStringLiteral("calendar_today")));
    showDay(dateButton, line.date);
    connect(dateButton, &QPushButton::clicked, this, [this, index, dateButton] {
        QPointer<QPushButton> b(dateButton);
        // The lambda captures nothing and takes its values as parameters on purpose. Parameters
        // are copied into the coroutine and survive the wait, while captures would sit in the
        // temporary lambda, which is gone once this handler returns.
        [](ClaimFormScreen *self, int i, QPointer<QPushButton> button) -> QCoro::Task<> {
            QPointer<ClaimFormScreen> guard(self);
            const QDate today = date_utils::todayIst();
            const QDate initial = self->m_lines.value(i).date.isValid() ? self->m_lines.value(i).date : today;
            // The range runs from 1 January of last year to today, by the India date: on 6 October
            // 2025 that is 1 January 2024 to 6 October 2025.
            auto picking = date_pick::pickDate(self, initial, QDate(today.year() - 1, 1, 1), today);
            const std::optional<QDate> picked = co_await std::move(picking);
            // By the time the dialog closes, the screen may be gone, the pick cancelled or the
            // line removed. The button is tested separately below: if its card was redrawn
            // meanwhile, the date still goes into the line.
            if (!guard || !picked || i >= self->m_lines.size())
                co_return;
            self->m_lines[i].date = *picked;
            if (button)
                showDay(button, *picked);
        }(this, index, b);
    });
    auto *row = new FormRow(m_wide);
    row->addWidget(boxed(QStringLiteral("Category *"), category), 1);
    row->addWidget(boxed(QStringLiteral("Date *"), dateButton), 1);
    if (line.category == u"FUEL") {
        col->addWidget(row);
        auto *fuel = new FormRow(m_wide);
        auto *km = edit(QStringLiteral("lineKm%1").arg(index), line.km, QStringLiteral("0"));
        bind(km, &Line::km, true);
        fuel->addWidget(boxed(QStringLiteral("Kilometres *"), km), 1);
        fuel->addWidget(boxed(QStringLiteral("Vehicle"), vehicleField(index)), 1);
        auto *rate = edit(QStringLiteral("lineRate%1").arg(index), line.rate, QStringLiteral("0"));
        bind(rate, &Line::rate, true);
        amount_field::rupeePrefix(rate);
        fuel->addWidget(boxed(QStringLiteral("Rate per km *"), rate), 1);
        auto *computed = edit(QStringLiteral("lineComputed%1").arg(index), {});
        computed->setReadOnly(true);
        // Replaces the null appended for this line above, so that refreshTotals() fills the box
        // with km times rate, first at the end of the redraw and then with each change.
        m_fuelAmounts.last() = computed;
        fuel->addWidget(boxed(QStringLiteral("Amount"), computed), 1);
        col->addWidget(fuel);
    } else {
        auto *amountBox = edit(QStringLiteral("lineAmountBox%1").arg(index), line.amount, QStringLiteral("0.00"));
        bind(amountBox, &Line::amount, true);
        amount_field::rupeePrefix(amountBox);
        row->addWidget(boxed(QStringLiteral("Amount *"), amountBox), 1);
        col->addWidget(row);
    }
    auto *description = edit(QStringLiteral("lineDescription%1").arg(index), line.description,
                             QStringLiteral("e.g. Flight DEL-BOM, hotel 2 nights"));
    bind(description, &Line::description, false);
    col->addWidget(boxed(QStringLiteral("Description"), description));
    // The bill fields stay folded until they are asked for or prefill() found one of them filled.
    // The state is kept in the line, so the section stays open through redraws.
    if (!line.billShown) {
        auto *more = new QPushButton(QStringLiteral("Add GST bill details"));
        more->setObjectName(QStringLiteral("lineBill%1").arg(index));
        more->setFlat(true);
        more->setStyleSheet(QStringLiteral("color:#004B93;font-weight:600;text-align:left;"));
        connect(more, &QPushButton::clicked, this, [this, index] {
            if (index < m_lines.size())
                m_lines[index].billShown = true;
            QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
        });
        col->addWidget(more, 0, Qt::AlignLeft);
    } else {
        auto *bill = new FormRow(m_wide);
        auto *vendor = edit(QStringLiteral("lineVendor%1").arg(index), line.vendor);
        bind(vendor, &Line::vendor, false);
        auto *invoice = edit(QStringLiteral("lineInvoice%1").arg(index), line.invoice);
        bind(invoice, &Line::invoice, false);
        auto *gstin = edit(QStringLiteral("lineGstin%1").arg(index), line.gstin);
        bind(gstin, &Line::gstin, false);
        auto *gst = edit(QStringLiteral("lineGst%1").arg(index), line.gst);
        bind(gst, &Line::gst, false);
        amount_field::rupeePrefix(gst);
        bill->addWidget(boxed(QStringLiteral("Vendor"), vendor), 1);
        bill->addWidget(boxed(QStringLiteral("Invoice no."), invoice), 1);
        bill->addWidget(boxed(QStringLiteral("Vendor GSTIN"), gstin), 1);
        bill->addWidget(boxed(QStringLiteral("GST amount"), gst), 1);
        col->addWidget(bill);
    }
    return card;
}

// Builds the lower part of a client meeting line: category, month and vehicle, then one row per
// meeting, with cost inputs on the ticked ones. A tick or a change of month alters the line and
// queues a full redraw, so everything here is derived anew from m_lines and m_meetings.
QWidget *ClaimFormScreen::meetingBody(int index, QWidget *categoryField)
{
    Line &line = m_lines[index];
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    const QStringList months = recentMonths();
    const QString month = line.month.isEmpty() ? months.first() : line.month;
    // The line's category, its month and its vehicle share one row.
    auto *row = new FormRow(m_wide);
    row->addWidget(categoryField, 1);
    auto *monthField = new SearchableDropdown;
    monthField->setObjectName(QStringLiteral("lineMonth%1").arg(index));
    monthField->setLabel(QStringLiteral("Meetings of"));
    QList<DropdownItem> monthItems;
    // The number counts meetings that isFree() allows for this line, including those already
    // ticked on it. It therefore doesn't fall with ticks made here, but does when another line
    // takes a meeting.
    for (const QString &m : months) {
        QString text = reimb::monthLabel(m);
        // A count only of meetings that came: a failed load counts none as none.
        if (!m_meetingsLoading && m_meetingsError.isEmpty()) {
            int n = 0;
            for (const QJsonObject &meeting : m_meetings)
                if (meetingMonth(meeting) == m && isFree(meeting, index))
                    ++n;
            text += QStringLiteral(" · %1 to claim").arg(n);
        }
        monthItems.append({m, text, {}, {}});
    }
    monthField->setItems(monthItems);
    monthField->setValue(month);
    // Changing the month keeps the ticks of the old one; they go on counting and are listed ahead
    // of the new month's meetings.
    connect(monthField, &SearchableDropdown::changed, this, [this, index](const QVariant &v) {
        if (v.isValid() && index < m_lines.size())
            m_lines[index].month = v.toString();
        QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
    });
    row->addWidget(boxed(QStringLiteral("Meetings of"), monthField), 1);
    row->addWidget(boxed(QStringLiteral("Vehicle"), vehicleField(index)), 1);
    col->addWidget(row);

    // Returns after the row of drop-downs, so the category can still be changed while the meetings
    // load.
    if (m_meetingsLoading) {
        col->addWidget(wrappedLabel(QStringLiteral("Loading your meetings…"),
                                    QStringLiteral("color:#64748B;")));
        return body;
    }
    // Rows: meetings ticked here from other months, then the month's unclaimed meetings.
    QList<QJsonObject> monthList;
    // Meetings claimed elsewhere are left out. One ticked on another line of this claim stays
    // listed, but its row is disabled and names that line.
    for (const QJsonObject &m : m_meetings)
        if (meetingMonth(m) == month && !m.value(QStringLiteral("claimed_by")).isObject())
            monthList.append(m);
    QList<QJsonObject> rows;
    // With A from September and B from October ticked and October showing B and C, the rows are A,
    // B, C. The check against monthList keeps B from appearing twice.
    for (const MeetingCost &c : line.meetings) {
        const bool inMonth = std::any_of(monthList.begin(), monthList.end(),
                                         [&](const QJsonObject &m) { return reimb::sameMeeting(m, c.meeting); });
        if (!inMonth)
            rows.append(c.meeting);
    }
    rows.append(monthList);
    QList<QJsonObject> free;
    for (const QJsonObject &m : monthList)
        if (isFree(m, index))
            free.append(m);
    const auto tickedAt = [this, index](const QJsonObject &m) {
        return meetingAt(m_lines[index], m);
    };
    // A failed load with nothing to list shows the failure alone, not an empty month's header.
    const bool failedBare = rows.isEmpty() && !m_meetingsError.isEmpty();
    auto *head = new QHBoxLayout;
    auto *all = new QCheckBox(free.isEmpty() ? QStringLiteral("Meetings in ") + reimb::monthLabel(month)
                                             : QStringLiteral("Select all %1 in %2").arg(free.size()).arg(reimb::monthLabel(month)));
    all->setObjectName(QStringLiteral("selectAllMeetings%1").arg(index));
    all->setEnabled(!free.isEmpty());
    // The test for an empty list is needed because all_of is true for no elements, which would
    // show a disabled box as ticked.
    all->setChecked(!free.isEmpty() && std::all_of(free.begin(), free.end(), [&](const QJsonObject &m) { return tickedAt(m) >= 0; }));
    // Works on the list as it was when the box was drawn, held by value. Meetings ticked from
    // other months are not in it, so unticking the box leaves them alone.
    connect(all, &QCheckBox::clicked, this, [this, index, free](bool on) {
        for (const QJsonObject &m : free)
            setMeetingTicked(m_lines[index], m, on);
        QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
    });
    head->addWidget(all);
    head->addStretch(1);
    if (!line.meetings.isEmpty()) {
        auto *ticked = wrappedLabel(QStringLiteral("%1 ticked · %2")
                                        .arg(line.meetings.size())
                                        .arg(reimb::money(lineAmount(line))),
                                    QStringLiteral("color:#334155;font-weight:600;"));
        ticked->setObjectName(QStringLiteral("meetingsTicked%1").arg(index));
        head->addWidget(ticked);
    }
    // The check box has no parent at this point, and deleting a layout doesn't delete its widgets,
    // so both are deleted by hand. The "ticked" label can't be among them: no rows means that the
    // line has no ticks.
    if (failedBare) {
        delete all;
        delete head;
    } else {
        col->addLayout(head);
    }
    if (rows.isEmpty() && m_meetingsError.isEmpty()) {
        col->addWidget(
            note(QStringLiteral("Nothing left to claim in ") + reimb::monthLabel(month) +
                     QStringLiteral(". A meeting has to be marked completed in CRM or LMS before "
                                    "it can be claimed, and one already claimed isn't listed."),
                 false, QStringLiteral("noMeetingsNote")));
    } else if (rows.isEmpty()) {
        auto *failure =
            new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                QStringLiteral("Couldn't load your meetings: ") + m_meetingsError);
        failure->setObjectName(QStringLiteral("meetingsError"));
        failure->setRetryText(QStringLiteral("Try again"));
        // The flag is set and the lines redrawn before the fetch starts, so the loading text
        // replaces the error at once; loadMeetings() itself redraws only when the answer is there.
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this] {
            m_meetingsLoading = true;
            rebuildLines();
            detach(loadMeetings());
        });
        col->addWidget(failure);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonObject m = rows[r];
        const int at = tickedAt(m);
        // Looked up only for a meeting not ticked here. A result of 0 or more locks the check box
        // below and names the expense that has the meeting, counted from 1 as in the card titles.
        const int other = at < 0 ? pickedOn(m, index) : -1;
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("meetingRow%1_%2").arg(index).arg(r));
        // The meeting's words; a ticked meeting's inputs stand to their right on wide
        // windows, else under them.
        auto *outer = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
        outer->setContentsMargins(4, 4, 4, 4);
        auto *bcol = new QVBoxLayout;
        outer->addLayout(bcol, 1);
        auto *top = new QHBoxLayout;
        // The party and title are the server's words: an "&" in them is no shortcut mark.
        auto *tick = new QCheckBox(meetingName(m).replace(QLatin1Char('&'), QStringLiteral("&&")));
        tick->setObjectName(QStringLiteral("meetingTick%1_%2").arg(index).arg(r));
        tick->setChecked(at >= 0);
        tick->setEnabled(other < 0);
        connect(tick, &QCheckBox::clicked, this, [this, index, m](bool on) {
            setMeetingTicked(m_lines[index], m, on);
            QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
        });
        top->addWidget(tick);
        top->addStretch(1);
        if (other >= 0)
            top->addWidget(wrappedLabel(QStringLiteral("In expense %1").arg(other + 1),
                                        QStringLiteral("color:#64748B;")));
        if (at >= 0 && !str(m.value(QStringLiteral("map_url"))).isEmpty()) {
            auto *map = new QToolButton;
            map->setIcon(icons::icon(QStringLiteral("map")));
            map->setToolTip(QStringLiteral("Open on the map"));
            const QString url = str(m.value(QStringLiteral("map_url")));
            connect(map, &QToolButton::clicked, this, [url] { link_helper::openWebLink(url); });
            top->addWidget(map);
        }
        bcol->addLayout(top);
        QStringList detail{str(m.value(QStringLiteral("source")))};
        const QString when = date_utils::formatIst(m.value(QStringLiteral("when")));
        if (!when.isEmpty())
            detail << when + QStringLiteral(" IST");
        if (!str(m.value(QStringLiteral("location"))).isEmpty())
            detail << str(m.value(QStringLiteral("location")));
        bcol->addWidget(wrappedLabel(detail.join(QStringLiteral(" · ")),
                                     QStringLiteral("color:#64748B;font-size:12px;")));
        if (at >= 0) {
            MeetingCost &cost = m_lines[index].meetings[at];
            // A hint and no limit: build() doesn't check it. With a maximum of 40, typing 45 km
            // gives the amber warning and 40 the green text. A meeting without a readable max_km
            // gets no such line.
            if (const auto max = reimb::amountOf(m.value(QStringLiteral("max_km")))) {
                const bool over = reimb::typed(cost.km) > *max;
                bcol->addWidget(wrappedLabel(
                    over ? QStringLiteral("More than the ~%1 km round trip the GPS makes likely -- "
                                          "the approver will see it")
                               .arg(reimb::plain(*max))
                         : QStringLiteral("GPS: a round trip should be ~%1 km at most")
                               .arg(reimb::plain(*max)),
                    over ? QStringLiteral("color:#B45309;") : QStringLiteral("color:#15803D;")));
            }
            auto *amount = edit(QStringLiteral("meetingAmount%1_%2").arg(index).arg(r),
                                reimb::money(meetingAmount(cost)));
            amount->setReadOnly(true);
            QList<QWidget *> boxes;
            // boxes is captured by reference because this helper runs only while the row is being
            // built. The inner handler runs later, so it captures by value and checks both indexes
            // again, as the meeting may have been unticked. It sets the row's own amount itself,
            // since refreshTotals() knows only the sums per line.
            const auto costEdit = [this, index, at, amount, &boxes](const QString &name, const QString &caption,
                                                                    QString MeetingCost::*field, const QString &hint,
                                                                    bool money) {
                auto *e = edit(name, m_lines[index].meetings[at].*field, hint);
                if (money)
                    amount_field::rupeePrefix(e);
                connect(e, &QLineEdit::textChanged, this, [this, index, at, field, amount](const QString &t) {
                    if (index < m_lines.size() && at < m_lines[index].meetings.size()) {
                        m_lines[index].meetings[at].*field = t;
                        amount->setText(reimb::money(meetingAmount(m_lines[index].meetings[at])));
                    }
                    refreshTotals();
                });
                boxes << boxed(caption, e);
            };
            costEdit(QStringLiteral("meetingKm%1_%2").arg(index).arg(r), QStringLiteral("Km"), &MeetingCost::km, QStringLiteral("Both ways"), false);
            costEdit(QStringLiteral("meetingRate%1_%2").arg(index).arg(r), QStringLiteral("Rate per km"), &MeetingCost::rate, QStringLiteral("0"), true);
            costEdit(QStringLiteral("meetingFood%1_%2").arg(index).arg(r), QStringLiteral("Food"), &MeetingCost::food, QStringLiteral("0"), true);
            boxes << boxed(QStringLiteral("Amount"), amount);
            auto *inputs = new QGridLayout;
            inputs->setHorizontalSpacing(8);
            inputs->setVerticalSpacing(8);
            // On wide windows the four boxes form one row of fixed 112 px columns. Otherwise they
            // fill two columns: Km and Rate in the first row, Food and Amount below. The fixed
            // width is why crossing the wide limit redraws these rows instead of just moving the
            // boxes.
            for (int i = 0; i < boxes.size(); ++i) {
                if (m_wide) {
                    boxes[i]->setFixedWidth(112);
                    inputs->addWidget(boxes[i], 0, i);
                } else {
                    inputs->addWidget(boxes[i], i / 2, i % 2);
                }
            }
            outer->addLayout(inputs);
            box->setAttribute(Qt::WA_StyledBackground);
            box->setStyleSheet(QStringLiteral("#%1{background:#F2F7FB;border-radius:8px;}").arg(box->objectName()));
        }
        col->addWidget(box);
    }
    return body;
}

// Draws the proof panel anew from m_kept, m_remove and m_files. It first records whether a bill is
// needed, which refreshTotals() compares later to decide on the next redraw.
void ClaimFormScreen::rebuildProof()
{
    if (!m_proofBox)
        return;
    clearLayout(m_proofBox, LayoutClear::Retire);
    m_proofNeeds = needsReceipt();
    auto *row = new FormRow(m_wide);
    QWidget *body = row;
    auto *upload = new QPushButton;
    upload->setObjectName(QStringLiteral("attachReceipts"));
    upload->setMinimumHeight(110);
    upload->setStyleSheet(QStringLiteral("QPushButton{background:#F1F5F9;border:1px dashed #94A3B8;border-radius:12px;}"));
    auto *uploadCol = new QVBoxLayout(upload);
    uploadCol->setContentsMargins(12, 12, 12, 12);
    auto *uploadTitle =
        wrappedLabel(receiptCount() == 0 ? QStringLiteral("Attach bills or receipts")
                                         : QStringLiteral("Add more"),
                     QStringLiteral("color:#0F172A;font-weight:600;"));
    uploadTitle->setObjectName(QStringLiteral("attachTitle"));
    // The rule is shown before anything is sent.
    auto *uploadRule = wrappedLabel(
        upload_file_utils::allowedUploadLabel() + QStringLiteral(" · up to ") +
            upload_file_utils::maxUploadLabel() + QStringLiteral(" each · pick several at once"),
        QStringLiteral("color:#64748B;font-size:12px;"));
    uploadRule->setObjectName(QStringLiteral("attachRule"));
    for (QLabel *l : {uploadTitle, uploadRule}) {
        l->setAlignment(Qt::AlignCenter);
        // The labels lie on top of the button, so clicks must pass through them to reach it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        uploadCol->addWidget(l);
    }
    connect(upload, &QPushButton::clicked, this, [this] { detach(pickReceipts()); });
    row->addWidget(upload, 2);
    auto *list = new QWidget;
    auto *listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    bool any = false;
    for (const QJsonObject &r : m_kept) {
        const qint64 id = reimb::idOf(r.value(QStringLiteral("id"))).value_or(0);
        if (m_remove.contains(id))
            continue;
        any = true;
        auto *line = fileRow(str(r.value(QStringLiteral("name"))), QStringLiteral("On the claim"));
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeKept%1").arg(id));
        remove->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFFDC2626)));
        remove->setToolTip(QStringLiteral("Remove"));
        // Only notes the id. The receipt leaves the claim when the form is saved and the ids are
        // sent along, so cancelling keeps it there.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            m_remove.append(id);
            if (m_leave)
                m_leave->markDirty();
            QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildProof, Qt::QueuedConnection);
        });
        line->addWidget(remove);
        listCol->addLayout(line);
    }
    for (int i = 0; i < m_files.size(); ++i) {
        any = true;
        auto *line = fileRow(m_files[i].name, picked_file::sizeText(m_files[i].size));
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeFile%1").arg(i));
        remove->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFFDC2626)));
        remove->setToolTip(QStringLiteral("Remove"));
        // A newly picked file has not been sent yet, so it is simply dropped from the list. The
        // redraw renumbers the remaining buttons and is queued because this button is still
        // handling its click.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_files.size())
                m_files.removeAt(i);
            QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildProof, Qt::QueuedConnection);
        });
        line->addWidget(remove);
        listCol->addLayout(line);
    }
    if (!any)
        listCol->addWidget(note(needsReceipt()
                                    ? QStringLiteral("Nothing attached yet. The approver decides on the bill, so a claim can't be submitted without one.")
                                    : QStringLiteral("Kilometres need no bill -- the distance (and the meeting's GPS) is the proof."),
                                false, QStringLiteral("proofNote")));
    listCol->addStretch(1);
    row->addWidget(list, 3);
    auto *hint = new QLabel(needsReceipt() ? QStringLiteral("At least one bill is required")
                                           : QStringLiteral("Not needed for kilometres"));
    hint->setObjectName(QStringLiteral("proofHint"));
    m_proofBox->addWidget(panel(QStringLiteral("attach_file"), QStringLiteral("Proof"), hint, body));
}

// Takes each file on its own, so a refused one doesn't hold up the others. A file already in the
// list, told by its path, is skipped without a message. Of three files with one refused and one
// already attached, one is added and one reason is shown.
void ClaimFormScreen::addFiles(const QList<platform::PickedFile> &files)
{
    QStringList refused;
    for (const platform::PickedFile &f : files) {
        if (const auto why = upload_file_utils::uploadRefusal(f.name, f.size)) {
            refused << *why;
            continue;
        }
        const bool known = std::any_of(m_files.begin(), m_files.end(),
                                       [&](const platform::PickedFile &p) { return p.path == f.path; });
        if (!known)
            m_files.append(f);
    }
    if (m_leave && !files.isEmpty())
        m_leave->markDirty();
    rebuildProof();
    if (!refused.isEmpty())
        msg(refused.join(u'\n'));
}

// An empty answer means that nothing was picked, and the panel stays as it is. The screen is
// checked first, since it may be closed while the file dialog is open.
QCoro::Task<> ClaimFormScreen::pickReceipts()
{
    QPointer<ClaimFormScreen> self(this);
    platform::PickOptions o;
    o.title = QStringLiteral("Attach bills or receipts");
    o.extensions = upload_file_utils::allowedUploadExtensions();
    auto picking = platform::fileSelector().pickFiles(o);
    const QList<platform::PickedFile> files = co_await std::move(picking);
    if (!self || files.isEmpty())
        co_return;
    addFiles(files);
}

// Checks, sends and closes. A problem found by build() is shown and nothing is sent. Once sent,
// success closes the route, a 401 renews the session and asks the user to send again, and another
// refusal or failure is shown with the form left as it was.
QCoro::Task<> ClaimFormScreen::save(bool submit)
{
    QPointer<ClaimFormScreen> self(this);
    const auto built = build(submit);
    if (const QString *error = std::get_if<QString>(&built)) {
        msg(*error);
        co_return;
    }
    const Built b = std::get<Built>(built);
    const std::optional<qint64> id =
        m_claim ? reimb::idOf(m_claim->value(QStringLiteral("id"))) : std::nullopt;
    // Copied before the wait, so what is sent stays the same through a resend even if the lists in
    // the form change meanwhile.
    const QList<platform::PickedFile> files = m_files;
    const QList<qint64> remove = m_remove;
    // Gathers everything that decides what is saved, including whether it is a draft or a
    // submission. The same content gives the same fingerprint, while a changed line, field or file
    // list gives different input. Files count by path, not by content.
    QJsonObject print{{"items", b.items}, {"submit", submit}, {"id", id ? QJsonValue(*id) : QJsonValue()}};
    QJsonArray fieldList, paths, removed;
    for (const auto &f : b.fields)
        fieldList.append(QJsonArray{f.first, f.second});
    for (const auto &f : files)
        paths.append(f.path);
    for (qint64 r : remove)
        removed.append(r);
    print.insert(QStringLiteral("fields"), fieldList);
    print.insert(QStringLiteral("files"), paths);
    print.insert(QStringLiteral("remove"), removed);
    // Captures copies and not the screen, so the request can run to its end after the form has
    // been closed. Errors come back as an Outcome instead of an exception, which leaves save() a
    // single place to judge the result.
    send::SendStep step = [b, id, files, remove, submit](QString key) -> QCoro::Task<send::Outcome> {
        try {
            QList<HrmsService::File> parts;
            for (const auto &f : files)
                parts.append(f);
            // A new claim carries the key: a resend after a time-out makes no second claim.
            auto t = HrmsService::saveReimbursement(b.fields, id, b.items, parts, remove, submit,
                                                    id ? QString() : key);
            const QJsonObject saved = co_await std::move(t);
            co_return send::Outcome::done(saved);
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    m_submit->setText(QStringLiteral("Saving…"));
    auto sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Put back for every outcome, so the button has its own words again if the form stays open.
    m_submit->setText(QStringLiteral("Submit claim"));
    if (outcome.ok()) {
        // Has to come before the route is closed; otherwise the leave guard would still hold the
        // saved changes as unsaved ones.
        m_leave->markClean();
        // The result tells whoever opened the form whether the claim was submitted or kept as a
        // draft.
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, submit ? QStringLiteral("submitted") : QStringLiteral("draft"));
        co_return;
    }
    if (outcome.kind == send::Outcome::Kind::Refused && outcome.status == 401) {
        // Uploads are not resent after a 401: renew the session and let the user send again.
        auto refreshing = AuthService::refreshAccessToken();
        const std::optional<QString> token = co_await std::move(refreshing);
        if (!self)
            co_return;
        msg(token ? QStringLiteral("Your session was renewed. Send the claim again -- your lines and files are kept.")
                  : QStringLiteral("Session expired. Please log in again."));
        co_return;
    }
    // Outcomes of any other kind get no message from here.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        msg(AppError::userText(outcome.message));
}

void ClaimFormScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rows stand side by side from 900 wide.
    const bool wide = width() >= 900;
    // Work is done only when the limit is crossed: going from 899 to 900 switches the layout,
    // while resizing on either side of it returns here.
    if (wide == m_wide)
        return;
    // Set before anything is redrawn, because new cards and rows read it to choose their
    // direction.
    m_wide = wide;
    // The action bar is one row on wide windows; otherwise its buttons stand under the totals.
    if (m_barLayout)
        m_barLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Form rows turn in place and keep their inputs with text and cursor. Meeting rows are built
    // differently and can't do this, so lines with ticks are redrawn below, queued so that it
    // happens after the resize has been handled.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property("formRow").toBool())
            static_cast<FormRow *>(w)->setWide(wide);
    // A meeting's inputs move beside or under it: its line is drawn again.
    if (std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) { return !l.meetings.isEmpty(); }))
        QMetaObject::invokeMethod(this, &ClaimFormScreen::rebuildLines, Qt::QueuedConnection);
}
