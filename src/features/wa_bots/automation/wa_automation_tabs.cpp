/*
 * Builds the hours, greeting, AI and label tabs of the automation screen, and two small panels
 * that try a message without sending it. The tab controls write straight into m_edit and mark
 * their card dirty; render() follows where the change alters which controls are shown or what they
 * say. Nothing typed there reaches the service until the card's save button is used, whereas label
 * changes go out at once through labelStep() and are followed by a reload that keeps unsaved
 * edits. Code that touches widgets after a co_await first checks a QPointer, since the widget may
 * have been destroyed during the wait.
 */
#include "features/wa_bots/automation/wa_automation_tabs.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/wa_bots/automation/wa_automation_screen.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

// The order matters in two ways: the index becomes part of the swatch's object name (index 7,
// "#E74C3C", is waLabelSwatch_7), and the first entry is the same colour editLabel() preselects
// for a new label.
const QStringList kLabelColours{
    QStringLiteral("#25D366"), QStringLiteral("#00A884"), QStringLiteral("#027EB5"),
    QStringLiteral("#6C8EEF"), QStringLiteral("#A17FE0"), QStringLiteral("#E26AB6"),
    QStringLiteral("#FF7A6B"), QStringLiteral("#E74C3C"), QStringLiteral("#E67E22"),
    QStringLiteral("#FFB02E"), QStringLiteral("#8696A0"), QStringLiteral("#111B21")};

// Offered only while there are no labels. Each colour here is also in kLabelColours, so opening
// such a label in editLabel() shows a check mark on its swatch; keep that when adding a pair.
const QList<QPair<QString, QString>> kQuickLabels{
    {QStringLiteral("Hot"), QStringLiteral("#E74C3C")},
    {QStringLiteral("Follow up"), QStringLiteral("#E67E22")},
    {QStringLiteral("Documents pending"), QStringLiteral("#FFB02E")},
    {QStringLiteral("Paid"), QStringLiteral("#00A884")},
    {QStringLiteral("Not interested"), QStringLiteral("#8696A0")}};

// The day keys used by the hours rows must match these names, as an unknown key gives an empty
// string and so a row without a name.
QString dayName(const QString &key)
{
    static const QMap<QString, QString> names{{QStringLiteral("mon"), QStringLiteral("Monday")},
                                              {QStringLiteral("tue"), QStringLiteral("Tuesday")},
                                              {QStringLiteral("wed"), QStringLiteral("Wednesday")},
                                              {QStringLiteral("thu"), QStringLiteral("Thursday")},
                                              {QStringLiteral("fri"), QStringLiteral("Friday")},
                                              {QStringLiteral("sat"), QStringLiteral("Saturday")},
                                              {QStringLiteral("sun"), QStringLiteral("Sunday")}};
    return names.value(key);
}

// Draws a filled circle on a square of size x size pixels; the quick label chips use the default
// 12, the label rows ask for 14.
QIcon colourDot(const QColor &c, int size = 12)
{
    QPixmap pix(size, size);
    // A new QPixmap holds undefined content, so without this fill the corners outside the circle
    // could show stray pixels.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, size, size);
    return QIcon(pix);
}

// The child labels take their object names from the box: "waTesterRule" gives "waTesterRuleTitle"
// and "waTesterRuleText". Renaming a box therefore renames its labels too.
QWidget *bubble(const QString &title, const QString &body, const QString &icon, QWidget *parent,
                const QString &objectName)
{
    QFrame *box = card(parent, objectName, paleBlue, 0xFFCFE6F5);
    QVBoxLayout *v = cardLayout(box);
    auto *h = new QHBoxLayout;
    h->addWidget(iconLabel(icon, blue, 16, box));
    QLabel *t = text(title, box, objectName + QStringLiteral("Title"));
    t->setStyleSheet(QStringLiteral("color: #027EB5; font-weight: 700;"));
    h->addWidget(t, 1);
    v->addLayout(h);
    v->addWidget(text(body, box, objectName + QStringLiteral("Text")));
    return box;
}

// Saves a label; its answer is not needed, the labels are read again after.
QCoro::Task<> savedLabel(QString color, QString name, std::optional<qint64> id)
{
    // Awaiting the WaLabel task here gives a task without a result, the type labelStep() accepts.
    // The colour goes before the name, the reverse of createLabel(); both are strings, so swapped
    // arguments would still compile. All parameters are taken by value because the coroutine can
    // still be running after the calling lambda has returned.
    QCoro::Task<WaLabel> saving = WaAutomationService::saveLabel(color, name, id);
    co_await std::move(saving);
}

} // namespace

namespace wa_automation_tabs {

TapFilter::TapFilter(QObject *parent, std::function<void()> onTap)
    : QObject(parent), m_onTap(std::move(onTap))
{}

// Turns a plain widget into something that can be tapped: a left button release inside the widget
// counts as a tap. It has to be installed on the widget with installEventFilter() to see its
// events.
bool TapFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *me = static_cast<QMouseEvent *>(event);
        // The release also reaches the widget when the pointer was dragged off it, so the position
        // is checked. On a widget 100 pixels wide a release at x = 120 is no tap, which lets the
        // user back out of a press.
        if (w && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()) &&
            m_onTap) {
            const auto tap = m_onTap;
            // Queued, so the callback runs after the mouse event has been fully handled. A
            // callback may then rebuild the page and remove the tapped widget without pulling it
            // away in the middle of its own event. If this filter is destroyed first, Qt drops the
            // queued call.
            QMetaObject::invokeMethod(this, tap, Qt::QueuedConnection);
        }
    }
    // The event is not consumed, so the widget still gets its normal handling of the release.
    return false;
}

void openReplyTester(QWidget *parent)
{
    auto *tester = new WaReplyTester;
    SheetOptions options;
    options.maxHeightFactor = 0.95;
    SheetHost::open(parent, tester, options);
}

} // namespace wa_automation_tabs

// ---- reply tester ----

WaReplyTester::WaReplyTester(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waReplyTester"));
    m_live = new LiveState(this, this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(10);
    v->addWidget(heading(QStringLiteral("Test a message"), this));
    v->addWidget(
        greyText(QStringLiteral("Type what a customer might send -- see which rule answers "
                                "and what the away / greeting message would say. Nothing "
                                "is sent."),
                 this));
    auto *row = new QHBoxLayout;
    // Starts with a sample question, so the test can be run before anything is typed.
    m_field = new QLineEdit(QStringLiteral("What is today's NSE share price?"), this);
    m_field->setObjectName(QStringLiteral("waTesterField"));
    // Enter goes straight to run() and is not stopped by the disabled Test button, which is why
    // run() has its own busy check.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { detach(run()); });
    row->addWidget(m_field, 1);
    m_test = filledButton(QStringLiteral("Test"), this, QStringLiteral("waTesterRun"));
    connect(m_test, &QPushButton::clicked, this, [this] { detach(run()); });
    row->addWidget(m_test);
    v->addLayout(row);
    m_progress = new QProgressBar(this);
    // An equal minimum and maximum make QProgressBar show a moving busy bar, as the length of the
    // wait is unknown.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(4);
    m_progress->setTextVisible(false);
    m_progress->hide();
    v->addWidget(m_progress);
    m_error = text({}, this, QStringLiteral("waTesterError"));
    m_error->setStyleSheet(QStringLiteral("color: #C0392B;"));
    m_error->hide();
    v->addWidget(m_error);
    // The answer bubbles get a widget and layout of their own, so run() can clear them all without
    // touching the field, the progress bar or the error line.
    auto *result = new QWidget(this);
    m_result = new QVBoxLayout(result);
    m_result->setContentsMargins(0, 0, 0, 0);
    m_result->setSpacing(8);
    v->addWidget(result);
    setMinimumWidth(460);
}

// Sends the typed text to the service and shows its verdict as bubbles: the matching rule or a
// note that none matches, the away message if the office is closed, and the greeting. The button
// and the busy bar are set before the wait and put back at the end, after a success as well as
// after a shown failure.
QCoro::Task<> WaReplyTester::run()
{
    // Only one test runs at a time; a second Enter during the wait does nothing.
    if (m_busy)
        co_return;
    QPointer<WaReplyTester> self(this);
    m_busy = true;
    const int run = ++m_run;
    m_test->setEnabled(false);
    m_progress->show();
    m_error->hide();
    const QString typed = m_field->text().trimmed();
    try {
        // The false asks for a test without the AI; WaAiTryCard::ask() makes the same call with
        // true and reads "ai_answer" from the result.
        QCoro::Task<QJsonObject> testing = WaAutomationService::testReply(typed, false);
        const QJsonObject answer = co_await std::move(testing);
        // The pointer has to be tested first: m_run is a member and can't be read once the widget
        // is gone.
        if (!self || run != m_run)
            co_return;
        // Cleared only when a new answer has arrived. After a failed request the bubbles of the
        // previous test stay, with the error text above them.
        clearLayout(m_result, LayoutClear::HideAndDeleteLater);
        QWidget *host = m_result->parentWidget();
        // A missing or null "rule" is not an object and counts as no match.
        const QJsonValue rule = answer.value(QStringLiteral("rule"));
        if (rule.isObject()) {
            // A rule can match without having a reply text, for example when it only puts a label
            // on the chat. The bubble then says so and does not stay empty.
            const QString reply = wa_json::anyText(answer, QStringLiteral("rule_reply"));
            m_result->addWidget(
                bubble(QStringLiteral("Keyword rule \"%1\" answers")
                           .arg(wa_json::anyText(rule.toObject(), QStringLiteral("name"))),
                       reply.isEmpty()
                           ? QStringLiteral("(no reply text -- the rule only labels / assigns / "
                                            "starts a flow)")
                           : reply,
                       QStringLiteral("quickreply"), host, QStringLiteral("waTesterRule")));
        } else {
            m_result->addWidget(greyText(QStringLiteral("No keyword rule matches this message."),
                                         host, QStringLiteral("waTesterNoRule")));
        }
        // Only a real JSON true counts as open. A missing value, null, or the number 1 all show
        // the away bubble.
        if (answer.value(QStringLiteral("open_now")) != QJsonValue(true))
            m_result->addWidget(
                bubble(QStringLiteral("Office is closed now -- the away message would say"),
                       wa_json::anyText(answer, QStringLiteral("away")),
                       QStringLiteral("nights_stay"), host, QStringLiteral("waTesterAway")));
        // Shown after every successful test, whether a rule matched or not and whether the office
        // is open or closed.
        m_result->addWidget(bubble(QStringLiteral("A returning customer's greeting would say"),
                                   wa_json::anyText(answer, QStringLiteral("greeting")),
                                   QStringLiteral("waving_hand"), host,
                                   QStringLiteral("waTesterGreeting")));
    } catch (const std::exception &e) {
        // The same check as after a success, since a failure can also arrive after the widget is
        // gone.
        if (!self || run != m_run)
            co_return;
        m_error->setText(botFailureText(e));
        m_error->show();
    }
    m_busy = false;
    m_test->setEnabled(true);
    m_progress->hide();
}

// ---- AI try card ----

WaAiTryCard::WaAiTryCard(bool aiAvailable, QWidget *parent)
    : QWidget(parent), m_available(aiAvailable)
{
    // Whether the AI can be used is fixed when the card is built; a change in the record shows
    // only on a newly built card.
    setObjectName(QStringLiteral("waAiTryCard"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *box = card(this, QStringLiteral("waAiTryBox"));
    outer->addWidget(box);
    QVBoxLayout *v = cardLayout(box);
    v->addWidget(heading(QStringLiteral("Try the AI"), box));
    v->addWidget(greyText(QStringLiteral("Ask what a customer would ask. It answers from the saved "
                                         "knowledge base."),
                          box));
    auto *row = new QHBoxLayout;
    m_field = new QLineEdit(QStringLiteral("What is the minimum investment for PMS?"), box);
    m_field->setObjectName(QStringLiteral("waAiTryField"));
    connect(m_field, &QLineEdit::returnPressed, this, [this] { detach(ask()); });
    row->addWidget(m_field, 1);
    m_ask = filledButton(QStringLiteral("Ask"), box, QStringLiteral("waAiTryAsk"), green,
                         QStringLiteral("auto_awesome"));
    // Without the AI the button stays disabled, and ask() only enables it again on a path that
    // m_available has already let through.
    m_ask->setEnabled(m_available);
    connect(m_ask, &QPushButton::clicked, this, [this] { detach(ask()); });
    row->addWidget(m_ask);
    v->addLayout(row);
    m_progress = new QProgressBar(box);
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(4);
    m_progress->setTextVisible(false);
    m_progress->hide();
    v->addWidget(m_progress);
    m_answer = text({}, box, QStringLiteral("waAiTryAnswer"));
    m_answer->setStyleSheet(
        QStringLiteral("background: #E7F3FB; border-radius: 8px; padding: 8px;"));
    // Hidden rather than just empty, because answer() uses the visibility to tell whether there is
    // something to report.
    m_answer->hide();
    v->addWidget(m_answer);
}

// Gives the text on show, or an empty string before the first question and while one is being
// answered. isVisibleTo(this) looks only at the label within the card, so the result is right even
// when the card itself sits on a tab that isn't in front; isVisible() would be false there.
QString WaAiTryCard::answer() const
{
    return m_answer->isVisibleTo(this) ? m_answer->text() : QString();
}

// Asks the service with the AI switched on and puts the outcome in one label, whether that is an
// answer, a note that there is none, or a failure text. Only the question is sent, not the
// knowledge text being edited on the tab.
QCoro::Task<> WaAiTryCard::ask()
{
    // Pressing Enter in the field gets here even if the button is disabled, so both conditions are
    // checked again.
    if (!m_available || m_busy)
        co_return;
    QPointer<WaAiTryCard> self(this);
    m_busy = true;
    m_ask->setEnabled(false);
    m_progress->show();
    m_answer->hide();
    const QString question = m_field->text().trimmed();
    QString shown;
    try {
        QCoro::Task<QJsonObject> asking = WaAutomationService::testReply(question, true);
        const QJsonObject answer = co_await std::move(asking);
        // The order counts: m_live belongs to the card and may only be used once self has shown
        // that the card still exists.
        if (!self || !m_live->isLive())
            co_return;
        shown = wa_json::anyText(answer, QStringLiteral("ai_answer"));
        // An empty answer is a valid outcome, not an error, and gets its own wording so it can't
        // be mistaken for a request that did nothing.
        if (shown.isEmpty())
            shown =
                QStringLiteral("(The AI found nothing in the knowledge base to answer this -- it "
                               "would stay quiet.)");
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        // A failure is shown in the same label as an answer, so answer() returns the failure text
        // too.
        shown = botFailureText(e);
    }
    m_answer->setText(shown);
    m_answer->show();
    m_busy = false;
    m_ask->setEnabled(true);
    m_progress->hide();
}

// ---- the four tabs of the screen ----

void WaAutomationScreen::setDayOpen(const QString &day, bool open)
{
    // Switching a day on always writes 10:00 to 19:00. A day set to 09:30 to 18:00 that is
    // switched off and on again therefore comes back with the standard times. A closed day is
    // stored as null, and its key stays in the map.
    m_edit.hours.insert(
        day, open ? QJsonValue(QJsonArray{QStringLiteral("10:00"), QStringLiteral("19:00")})
                  : QJsonValue(QJsonValue::Null));
    markCardDirty(QStringLiteral("hours"));
    render();
}

// Lets the user choose one end of a day, 0 for opening and 1 for closing, and hands the result to
// setTime(). The day is passed by value because the coroutine still needs it after the click
// handler has returned.
QCoro::Task<> WaAutomationScreen::pickTime(QString day, int end)
{
    QPointer<WaAutomationScreen> self(this);
    // Used only to find the time the picker starts on; a closed day yields an empty array and gets
    // the standard pair.
    QJsonArray pair = m_edit.hours.value(day).toArray();
    if (pair.size() < 2)
        pair = QJsonArray{QStringLiteral("10:00"), QStringLiteral("19:00")};
    // With ["09:30", "18:00"] and end 1 the picker opens at 18:00. A stored text that can't be
    // read as a time makes it open at 10:00, for either end.
    const QTime start = QTime::fromString(pair.at(end).toString(), QStringLiteral("HH:mm"));
    QCoro::Task<std::optional<QTime>> picking =
        time_picker::pickTime(this, start.isValid() ? start : QTime(10, 0));
    const std::optional<QTime> chosen = co_await std::move(picking);
    // A cancelled picker leaves the settings and the dirty mark as they were.
    if (!self || !chosen)
        co_return;
    // setTime() reads the day again instead of taking the pair from before the wait, so a change
    // made to the other end in the meantime is kept.
    setTime(day, end, *chosen);
}

// Changes one end and keeps the other. end must be 0 or 1, as it is used directly as the array
// index. The two times are not compared, so a closing time earlier than the opening time is stored
// as given.
void WaAutomationScreen::setTime(const QString &day, int end, const QTime &time)
{
    QJsonArray pair = m_edit.hours.value(day).toArray();
    // A closed day becomes open by this call: setting end 1 to 18:30 on a null day stores
    // ["10:00", "18:30"].
    if (pair.size() < 2)
        pair = QJsonArray{QStringLiteral("10:00"), QStringLiteral("19:00")};
    pair[end] = time.toString(QStringLiteral("HH:mm"));
    // toArray() gave a copy, so the changed pair has to be put back into the map.
    m_edit.hours.insert(day, pair);
    markCardDirty(QStringLiteral("hours"));
    render();
}

// Adds a date once and keeps the list in order. The card is marked edited even if the date was
// already there.
void WaAutomationScreen::addHolidayDate(const QDate &date)
{
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (!m_edit.holidays.contains(text))
        m_edit.holidays.append(text);
    // Plain text sorting gives date order because the year comes first and months and days have
    // two digits: "09" sorts before "10", while "9" would come after it.
    m_edit.holidays.sort();
    markCardDirty(QStringLiteral("hours"));
    render();
}

// The picker opens on today's date in India and allows yesterday up to 400 days ahead. Cancelling
// adds nothing.
QCoro::Task<> WaAutomationScreen::addHoliday()
{
    QPointer<WaAutomationScreen> self(this);
    const QDate today = date_utils::todayIst();
    QCoro::Task<std::optional<QDate>> picking =
        date_pick::pickDate(this, today, today.addDays(-1), today.addDays(400));
    const std::optional<QDate> chosen = co_await std::move(picking);
    if (self && chosen)
        addHolidayDate(*chosen);
}

// Makes two cards with separate saving: the office hours with the holidays belong to "hours", the
// message with its cooldown to "away". Controls must mark the card they are saved with, otherwise
// their edits are not counted as unsaved on the right one.
QWidget *WaAutomationScreen::hoursTab(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(
        switchBanner(QStringLiteral("away"), QStringLiteral("Away / out-of-office message"), w));
    QFrame *hours = card(w, QStringLiteral("waAutoHoursCard"));
    QVBoxLayout *hv = cardLayout(hours);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Office hours"), hours), 1);
    // Taken from the loaded record, not from m_edit, so changing the hours below doesn't alter
    // this pill before the record itself is renewed. Without a record it reads as closed.
    const bool open = m_record && m_record->openNow;
    auto *now =
        new WaPill(open ? QStringLiteral("Open now") : QStringLiteral("Closed now"),
                   open ? QColor(0x00, 0x80, 0x69) : QColor(0xC0, 0x39, 0x2B),
                   open ? QStringLiteral("storefront") : QStringLiteral("nights_stay"), hours);
    now->setObjectName(QStringLiteral("waAutoOpenNow"));
    head->addWidget(now);
    hv->addLayout(head);
    hv->addWidget(
        greyText(QStringLiteral("India time. Outside these hours a customer who writes gets "
                                "the away message (and, if you choose, the AI's answer). "
                                "Leave every day off to treat the office as always open."),
                 hours));
    for (const QString &day : dayKeys()) {
        auto *row = new QWidget(hours);
        row->setObjectName(QStringLiteral("waAutoDay_") + day);
        auto *rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        QLabel *name = text(dayName(day), row);
        name->setFixedWidth(110);
        rh->addWidget(name);
        const QJsonArray pair = m_edit.hours.value(day).toArray();
        // Null and a missing key both count as closed; only an array makes the day open.
        const bool on = m_edit.hours.value(day).isArray();
        auto *sw = new AppSwitch(row);
        sw->setObjectName(QStringLiteral("waAutoDaySwitch"));
        // Set before the signal is connected. The other way round, building an open day would call
        // setDayOpen(), which overwrites its times, marks the card edited and renders again while
        // the tab is still being built.
        sw->setChecked(on);
        connect(sw, &AppSwitch::toggled, this,
                [this, day](bool checked) { setDayOpen(day, checked); });
        rh->addWidget(sw);
        if (on) {
            for (int end = 0; end < 2; ++end) {
                if (end == 1)
                    rh->addWidget(greyText(QStringLiteral("to"), row));
                QPushButton *b = outlinedButton(clock(pair.at(end).toString()), row,
                                                end == 0 ? QStringLiteral("waAutoDayOpen")
                                                         : QStringLiteral("waAutoDayClose"));
                // day and end are captured by value, as the loop variables are gone by the time of
                // a click.
                connect(b, &QPushButton::clicked, this,
                        [this, day, end] { detach(pickTime(day, end)); });
                rh->addWidget(b);
            }
        } else {
            rh->addWidget(
                greyText(QStringLiteral("Closed"), row, QStringLiteral("waAutoDayClosed")));
        }
        rh->addStretch(1);
        hv->addWidget(row);
    }
    auto *line = new QFrame(hours);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E9EDEF;"));
    hv->addWidget(line);
    auto *holidayHead = new QHBoxLayout;
    holidayHead->addWidget(text(QStringLiteral("Holidays (closed all day)"), hours), 1);
    QPushButton *add = outlinedButton(QStringLiteral("Add holiday"), hours,
                                      QStringLiteral("waAutoAddHoliday"), QStringLiteral("event"));
    connect(add, &QPushButton::clicked, this, [this] { detach(addHoliday()); });
    holidayHead->addWidget(add);
    hv->addLayout(holidayHead);
    if (m_edit.holidays.isEmpty()) {
        hv->addWidget(greyText(QStringLiteral("None"), hours, QStringLiteral("waAutoNoHolidays")));
    } else {
        auto *chips = new QWidget(hours);
        auto *cf = new FlowLayout(chips, 6, 6);
        // Each date is a button that removes itself. The handler holds its own copy of the date,
        // because the list it removes from is the one being walked here.
        for (const QString &d : std::as_const(m_edit.holidays)) {
            auto *chip = new QPushButton(d, chips);
            chip->setObjectName(QStringLiteral("waAutoHoliday"));
            chip->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(grey), 14));
            // Right-to-left layout puts the cross behind the date instead of in front of it.
            chip->setLayoutDirection(Qt::RightToLeft);
            chip->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
            connect(chip, &QPushButton::clicked, this, [this, d] {
                m_edit.holidays.removeAll(d);
                markCardDirty(QStringLiteral("hours"));
                render();
            });
            cf->addWidget(chip);
        }
        hv->addWidget(chips);
    }
    hv->addWidget(saveButton(QStringLiteral("hours"), QStringLiteral("Office hours saved"),
                             QStringLiteral("Save hours"), hours));
    v->addWidget(hours);

    QFrame *away = card(w, QStringLiteral("waAutoAwayCard"));
    QVBoxLayout *av = cardLayout(away);
    av->addWidget(heading(QStringLiteral("Away message"), away));
    // Also from the loaded record, in its English form; it stays empty without a record and does
    // not follow unsaved hours.
    const QString nextOpen = m_record ? m_record->nextOpen.value(QStringLiteral("en")) : QString();
    av->addWidget(
        greyText(QStringLiteral("Sent once per number per cooldown, outside office hours. "
                                "Use {name} for the customer's first name and {next_open} "
                                "for when the office opens next (\"tomorrow at 10:00 AM\"). "
                                "Next opening right now: \"%1\".")
                     .arg(nextOpen),
                 away, QStringLiteral("waAutoAwayNote")));
    // The text areas and steppers get pointers into m_edit and write there directly. That works
    // because m_edit is a member that lives as long as the screen; a pointer to a local copy would
    // lose the edits.
    av->addWidget(textArea(&m_edit.awayText, QStringLiteral("away"),
                           QStringLiteral("Message (Hindi / Hinglish)"), {}, 3,
                           QStringLiteral("waAutoAwayText"), away));
    av->addWidget(textArea(&m_edit.awayTextEn, QStringLiteral("away"),
                           QStringLiteral("Message in English (blank = the Hindi one)"), {}, 3,
                           QStringLiteral("waAutoAwayTextEn"), away));
    // The range of 1 to 168 hours runs from one hour to one week.
    av->addWidget(stepper(QStringLiteral("Send it again to the same number after"),
                          &m_edit.awayCooldownHours, QStringLiteral("away"), 1, 168,
                          QStringLiteral(" h"), QStringLiteral("waAutoAwayCooldown"), away));
    av->addWidget(saveButton(QStringLiteral("away"), QStringLiteral("Away message saved"),
                             QStringLiteral("Save"), away));
    v->addWidget(away);
    return w;
}

// One card for both languages, the silence in days and the switch for new numbers; all of them
// mark "greeting", so they are saved together.
QWidget *WaAutomationScreen::greetingTab(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(switchBanner(QStringLiteral("greeting"),
                              QStringLiteral("Greeting / welcome auto-message"), w));
    QFrame *box = card(w, QStringLiteral("waAutoGreetingCard"));
    QVBoxLayout *gv = cardLayout(box);
    gv->addWidget(heading(QStringLiteral("Greeting"), box));
    gv->addWidget(
        greyText(QStringLiteral("Welcomes a customer who writes after a long silence -- and a "
                                "brand-new number when the bot doesn't take it (no live "
                                "flow, or the bot is off). Use {name} for the customer's "
                                "first name and {next_open} for when the office opens next "
                                "(\"tomorrow at 10:00 AM\")."),
                 box));
    gv->addWidget(textArea(&m_edit.greetingText, QStringLiteral("greeting"),
                           QStringLiteral("Greeting (Hindi / Hinglish)"), {}, 3,
                           QStringLiteral("waAutoGreetingText"), box));
    gv->addWidget(textArea(&m_edit.greetingTextEn, QStringLiteral("greeting"),
                           QStringLiteral("Greeting in English (blank = the Hindi one)"), {}, 3,
                           QStringLiteral("waAutoGreetingTextEn"), box));
    gv->addWidget(stepper(QStringLiteral("Greet a customer again after a silence of"),
                          &m_edit.greetingAfterDays, QStringLiteral("greeting"), 1, 365,
                          QStringLiteral(" days"), QStringLiteral("waAutoGreetingDays"), box));
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(text(QStringLiteral("Also greet brand-new numbers"), box));
    texts->addWidget(greyText(QStringLiteral("Only when the bot doesn't greet them itself."), box));
    row->addLayout(texts, 1);
    auto *sw = new AppSwitch(box);
    sw->setObjectName(QStringLiteral("waAutoGreetNew"));
    // As with the day switches, the state is set before connecting, so that building the tab
    // doesn't mark the card edited.
    sw->setChecked(m_edit.greetingNewNumbers);
    // No render() is needed here: the switch already shows its new state and nothing else on the
    // tab depends on it.
    connect(sw, &AppSwitch::toggled, this, [this](bool on) {
        m_edit.greetingNewNumbers = on;
        markCardDirty(QStringLiteral("greeting"));
    });
    row->addWidget(sw);
    gv->addLayout(row);
    gv->addWidget(saveButton(QStringLiteral("greeting"), QStringLiteral("Greeting saved"),
                             QStringLiteral("Save"), box));
    v->addWidget(box);
    return w;
}

// Shows when the AI may answer, its limits and the knowledge text, followed by the card for trying
// it. The mode and texts stay editable even if the AI isn't available; only the try card is
// blocked.
QWidget *WaAutomationScreen::aiTab(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(
        switchBanner(QStringLiteral("ai"), QStringLiteral("AI chatbot (knowledge base)"), w));
    // A screen without a record counts as not available, so the note is shown then as well.
    const bool available = m_record && m_record->aiAvailable;
    if (!available) {
        QFrame *note = card(w, QStringLiteral("waAutoNoAiKey"), amberFill, 0xFFF1D78A);
        cardLayout(note)->addWidget(
            text(QStringLiteral("The AI key isn't set on the server, so the AI can't answer yet."),
                 note));
        v->addWidget(note);
    }
    QFrame *box = card(w, QStringLiteral("waAutoAiCard"));
    QVBoxLayout *cv = cardLayout(box);
    cv->addWidget(heading(QStringLiteral("When the AI answers"), box));
    cv->addWidget(
        greyText(QStringLiteral("The AI only answers from the knowledge base below and the "
                                "live bot flow's product details -- never prices it wasn't "
                                "given, never guarantees returns, never personal advice. If "
                                "it doesn't know, it stays quiet and the chat waits for the "
                                "team."),
                 box));
    // Each entry holds the stored value, the title and the explanation. The first is what goes
    // into m_edit.aiMode and also ends the radio button's object name, so changing it changes the
    // saved setting.
    const QList<std::array<QString, 3>> modes{
        {QStringLiteral("off"), QStringLiteral("Off"),
         QStringLiteral(
             "The AI never answers on its own (the bot can still use it inside a flow).")},
        {QStringLiteral("always"), QStringLiteral("Always"),
         QStringLiteral("Answers any message no rule or bot took, from the knowledge base.")},
        {QStringLiteral("off_hours"), QStringLiteral("Only after office hours"),
         QStringLiteral("Covers nights, Sundays and holidays; the team answers by day.")},
        {QStringLiteral("no_reply"), QStringLiteral("When nobody replied"),
         QStringLiteral("Answers a customer the team hasn't replied to for a few minutes.")}};
    auto *group = new QButtonGroup(box);
    for (const auto &m : modes) {
        auto *radio = new QRadioButton(m[1], box);
        radio->setObjectName(QStringLiteral("waAutoAiMode_") + m[0]);
        // If aiMode holds a value not in the list, no button is checked and the value stays until
        // one is clicked.
        radio->setChecked(m_edit.aiMode == m[0]);
        group->addButton(radio);
        const QString value = m[0];
        // clicked and not toggled: toggled would also fire for the button that loses its mark, and
        // that handler would write the old mode back. render() is needed because the waiting time
        // below exists in only one mode.
        connect(radio, &QRadioButton::clicked, this, [this, value] {
            m_edit.aiMode = value;
            markCardDirty(QStringLiteral("ai"));
            render();
        });
        cv->addWidget(radio);
        QLabel *line = greyText(m[2], box);
        line->setContentsMargins(26, 0, 0, 4);
        cv->addWidget(line);
    }
    // Only "no_reply" uses the waiting time, so the stepper is left out in the other modes. Its
    // value stays in m_edit and is there again when the mode is chosen once more.
    if (m_edit.aiMode == u"no_reply")
        cv->addWidget(stepper(QStringLiteral("Wait for the team this long first"),
                              &m_edit.aiWaitMinutes, QStringLiteral("ai"), 2, 600,
                              QStringLiteral(" min"), QStringLiteral("waAutoAiWait"), box));
    cv->addWidget(stepper(QStringLiteral("At most this many AI answers per customer a day"),
                          &m_edit.aiMaxPerDay, QStringLiteral("ai"), 1, 20, {},
                          QStringLiteral("waAutoAiMax"), box));
    cv->addWidget(
        textArea(&m_edit.knowledge, QStringLiteral("ai"),
                 QStringLiteral("Knowledge base -- what the AI may tell customers"),
                 QStringLiteral("Office address and timings, the products you offer, "
                                "documents needed, minimum amounts, how the process works, "
                                "fees you're happy to share..."),
                 8, QStringLiteral("waAutoKnowledge"), box));
    cv->addWidget(saveButton(QStringLiteral("ai"), QStringLiteral("AI settings saved"),
                             QStringLiteral("Save"), box));
    v->addWidget(box);
    // A new card is made with every build of the tab, so its question goes back to the sample and
    // an earlier answer is gone.
    v->addWidget(new WaAiTryCard(available, w));
    return w;
}

// Lists the labels of the loaded record, or the quick start chips if there are none. Labels are
// not part of m_edit and have no save button; each action goes to the service by itself.
QWidget *WaAutomationScreen::labelsTab(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    QFrame *box = card(w, QStringLiteral("waAutoLabelsCard"));
    QVBoxLayout *cv = cardLayout(box);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Chat labels"), box), 1);
    QPushButton *add = outlinedButton(QStringLiteral("New label"), box,
                                      QStringLiteral("waAutoNewLabel"), QStringLiteral("add"));
    // This button isn't disabled during a label change; editLabel() returns at once in that case.
    connect(add, &QPushButton::clicked, this, [this] { detach(editLabel(std::nullopt)); });
    head->addWidget(add);
    cv->addLayout(head);
    cv->addWidget(
        greyText(QStringLiteral("Coloured labels the team puts on chats (\"Hot\", "
                                "\"Documents pending\", \"Paid\") and filters the inbox by. "
                                "A keyword rule can put one on by itself. People also need "
                                "the \"Labels / tags on chats\" switch in WhatsApp Control "
                                "to use them."),
                 box));
    const QList<WaLabel> labels = m_record ? m_record->labels : QList<WaLabel>();
    if (labels.isEmpty()) {
        auto *row = new QWidget(box);
        auto *rf = new FlowLayout(row, 8, 8);
        rf->addWidget(greyText(QStringLiteral("No labels yet. Quick start:"), row));
        int n = 0;
        for (const auto &[name, colour] : kQuickLabels) {
            auto *chip = new QPushButton(name, row);
            chip->setObjectName(QStringLiteral("waAutoQuickLabel_%1").arg(n++));
            chip->setIcon(colourDot(waColorFromHex(colour)));
            chip->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
            // The busy flag is read only while the controls are built, which is why labelStep()
            // has to render after setting it.
            chip->setEnabled(!m_labelBusy);
            const QString nm = name;
            const QString c = colour;
            connect(chip, &QPushButton::clicked, this,
                    [this, nm, c] { detach(createLabel(nm, c)); });
            rf->addWidget(chip);
        }
        cv->addWidget(row);
    }
    for (const WaLabel &l : labels) {
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("waAutoLabel_%1").arg(l.id));
        auto *rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        auto *dotLabel = new QLabel(row);
        // The dot is drawn at the size it is asked for, because QIcon doesn't enlarge a pixmap: a
        // dot drawn at 12 would stay 12 here.
        dotLabel->setPixmap(colourDot(waColorFromHex(l.color), 14).pixmap(14, 14));
        rh->addWidget(dotLabel);
        rh->addWidget(text(l.name, row, QStringLiteral("waAutoLabelName")), 1);
        auto *edit = iconButton(QStringLiteral("edit"), QStringLiteral("Edit"), row,
                                QStringLiteral("waAutoLabelEdit"));
        edit->setEnabled(!m_labelBusy);
        // The handler keeps a copy of the whole label, as the list it comes from ends with this
        // method.
        connect(edit, &QToolButton::clicked, this, [this, l] { detach(editLabel(l)); });
        rh->addWidget(edit);
        auto *del = iconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete"), row,
                               QStringLiteral("waAutoLabelDelete"));
        del->setEnabled(!m_labelBusy);
        connect(del, &QToolButton::clicked, this, [this, l] { detach(deleteLabel(l)); });
        rh->addWidget(del);
        cv->addWidget(row);
    }
    v->addWidget(box);
    return w;
}

// Used by the quick start chips. The empty id passed on marks the label as a new one, in contrast
// to editLabel(), which passes the id of an existing label.
QCoro::Task<> WaAutomationScreen::createLabel(QString name, QString color)
{
    if (m_labelBusy)
        co_return;
    const QString trimmed = name.trimmed();
    QCoro::Task<> stepping = labelStep([color, trimmed] { return savedLabel(color, trimmed, {}); });
    co_await std::move(stepping);
}

// Opens a dialog for the name and colour, for a new label if none is given, and saves through
// labelStep() once it is accepted. The settings on the other cards are not touched.
QCoro::Task<> WaAutomationScreen::editLabel(std::optional<WaLabel> label)
{
    if (m_labelBusy)
        co_return;
    QPointer<WaAutomationScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("waLabelDialog"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(
        heading(label ? QStringLiteral("Edit label") : QStringLiteral("New label"), dialog));
    auto *name = new QLineEdit(label ? label->name : QString(), dialog);
    name->setObjectName(QStringLiteral("waLabelName"));
    name->setMaxLength(40);
    name->setMinimumWidth(320);
    v->addWidget(name);
    QLabel *counter = greyText({}, dialog, QStringLiteral("waLabelCounter"));
    counter->setAlignment(Qt::AlignRight);
    // Counts what is in the field before trimming, as the length limit does: "Hot " shows 4/40
    // although "Hot" is saved.
    const auto count = [counter, name] {
        counter->setText(QStringLiteral("%1/40").arg(name->text().size()));
    };
    count();
    connect(name, &QLineEdit::textChanged, counter, count);
    v->addWidget(counter);
    // Shared between the swatch handlers and this coroutine, so the choice can still be read after
    // the dialog has been destroyed.
    auto chosen = std::make_shared<QString>(label ? label->color : QStringLiteral("#25D366"));
    auto *swatches = new QWidget(dialog);
    auto *sf = new FlowLayout(swatches, 8, 8);
    QList<QToolButton *> buttons;
    const auto paint = [chosen](const QList<QToolButton *> &all) {
        for (QToolButton *b : all) {
            const QString c = b->property("colour").toString();
            // Case is ignored, so a label stored as "#e74c3c" still gets its check mark. A colour
            // outside the palette marks no swatch and is saved unchanged unless another one is
            // picked.
            const bool on = c.compare(*chosen, Qt::CaseInsensitive) == 0;
            b->setIcon(on ? icons::icon(QStringLiteral("check"), Qt::white, 16) : QIcon());
        }
    };
    for (int i = 0; i < kLabelColours.size(); ++i) {
        auto *b = new QToolButton(swatches);
        b->setObjectName(QStringLiteral("waLabelSwatch_%1").arg(i));
        b->setProperty("colour", kLabelColours.at(i));
        b->setFixedSize(30, 30);
        b->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: 15px; border: none; }")
                .arg(kLabelColours.at(i)));
        buttons.append(b);
        sf->addWidget(b);
    }
    // Connected in a second loop because each handler copies the button list. Inside the first
    // loop the first swatch would have copied a list with only itself and could not take the check
    // mark off the others.
    for (QToolButton *b : buttons)
        connect(b, &QToolButton::clicked, dialog, [b, chosen, buttons, paint] {
            *chosen = b->property("colour").toString();
            paint(buttons);
        });
    // Marks the starting colour; later calls come from clicks.
    paint(buttons);
    v->addWidget(swatches);
    QPushButton *save = dialogButtons(v, dialog, QStringLiteral("waLabelCancel"),
                                      QStringLiteral("Save"), QStringLiteral("waLabelSave"))
                            .submit;
    connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    name->setFocus();
    // The dialog is a child of the screen and goes with it, so it needs a check of its own after
    // the wait.
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    // The name field belongs to the dialog and must be read before the dialog is released, and
    // only if it still exists.
    const QString typed = alive ? name->text().trimmed() : QString();
    if (alive)
        alive->deleteLater();
    // The busy flag is checked again because another label change may have begun while the dialog
    // was open, and labelStep() doesn't refuse a second one itself.
    if (!self || code != QDialog::Accepted || m_labelBusy)
        co_return;
    const QString colour = *chosen;
    // An id makes the service call refer to the existing label; without one it is a new label.
    const std::optional<qint64> id = label ? std::optional<qint64>(label->id) : std::nullopt;
    QCoro::Task<> stepping =
        labelStep([colour, typed, id] { return savedLabel(colour, typed, id); });
    co_await std::move(stepping);
}

// Asks first, then deletes by id through labelStep(). The label is passed by value, so its name
// and id stay usable across the wait for the answer.
QCoro::Task<> WaAutomationScreen::deleteLabel(WaLabel label)
{
    if (m_labelBusy)
        co_return;
    QPointer<WaAutomationScreen> self(this);
    QCoro::Task<bool> asking =
        ask(this, QStringLiteral("Delete label?"),
            QStringLiteral("\"%1\" will be removed from every chat.").arg(label.name),
            QStringLiteral("Cancel"), QStringLiteral("Delete"), QStringLiteral("waAutoDeleteLabel"),
            red);
    const bool yes = co_await std::move(asking);
    // Checked again for the same reason as in editLabel(): the question can stay open while
    // another change starts.
    if (!self || !yes || m_labelBusy)
        co_return;
    const qint64 id = label.id;
    QCoro::Task<> stepping = labelStep([id] { return WaAutomationService::deleteLabel(id); });
    co_await std::move(stepping);
}

// The common path of creating, editing and deleting. Callers must check m_labelBusy themselves
// just before the call, with no wait in between. step is held by value in the coroutine, so what
// it captured lives until the request is finished.
QCoro::Task<> WaAutomationScreen::labelStep(std::function<QCoro::Task<>()> step)
{
    QPointer<WaAutomationScreen> self(this);
    m_labelBusy = true;
    // Rebuilds the tab so the label buttons appear disabled during the request.
    render();
    try {
        QCoro::Task<> running = step();
        co_await std::move(running);
    } catch (const std::exception &e) {
        // If the screen is gone, nobody is left to tell, and the failure is dropped without a
        // message.
        if (!self)
            co_return;
        // The flag goes first and the render after it, otherwise the buttons would be drawn
        // disabled again and stay that way after the error message.
        m_labelBusy = false;
        render();
        toast(botFailureText(e), true);
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before loading, so that controls built during the reload are enabled.
    m_labelBusy = false;
    if (m_live->isLive()) {
        // The new list comes from a fresh read rather than from the service's answer to the
        // change. The true keeps the cards with unsaved edits, so adding a label doesn't cost the
        // user a half-written greeting.
        QCoro::Task<> next = load(true);
        co_await std::move(next);
    }
}
