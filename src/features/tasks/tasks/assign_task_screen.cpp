#include "features/tasks/tasks/assign_task_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/tasks/common/submit_bar.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/edit_task_sheet.h"
#include "features/tasks/tasks/task_service.h"
#include "features/tasks/tasks/task_ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tasks_look;
namespace tx = assign_task_text;

namespace {

// Said after an AI fill that named people the user cannot assign to.
const QString kPeopleUnmatched =
    QStringLiteral(" The people it named are not on your list, so the choice of people stays as it was.");

QString chipCss(bool on, QRgb color = look::indigo)
{
    return on ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %2; border-radius: 14px; padding: 4px 12px; font-weight: 600; }")
                    .arg(look::css(look::tint(color, 0.15)), QColor::fromRgba(color).name())
              : QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2; border-radius: 14px; padding: 4px 12px; }")
                    .arg(QColor::fromRgba(look::border).name(), QColor::fromRgba(look::slate).name());
}

QPushButton *chip(const QString &text, bool on, QWidget *parent, QRgb color = look::indigo)
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(chipCss(on, color));
    b->setCheckable(true);
    b->setChecked(on);
    return b;
}

QString shortDate(const QDate &d)
{
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}

QLabel *label(const QString &text, QWidget *parent)
{
    return look::text(text, 12, true, look::slate, parent);
}

} // namespace

AssignTaskScreen::AssignTaskScreen(QWidget *parent)
    : QWidget(parent), m_form(AssignTaskForm::startingOn(date_utils::todayIst()))
{
    setObjectName(QStringLiteral("assignTaskScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#assignTaskScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new TasksPageBar(QStringLiteral("Assign task"), this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("assignContent"));
    content->setMaximumWidth(820);
    auto *outer = new QWidget;
    auto *center = new QHBoxLayout(outer);
    center->addWidget(content);
    auto *c = new QVBoxLayout(content);
    c->setContentsMargins(16, 16, 16, 24);
    c->setSpacing(8);

    // AI compose card.
    auto *ai = new QFrame(content);
    ai->setObjectName(QStringLiteral("aiComposeCard"));
    ai->setStyleSheet(QStringLiteral("#aiComposeCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(look::css(look::tint(look::violet, 0.06)), look::css(look::tint(look::violet, 0.25))));
    auto *aic = new QVBoxLayout(ai);
    aic->addWidget(look::text(QStringLiteral("Describe it — AI fills the form"), 14, true, look::violet, ai));
    auto *example = look::text(QStringLiteral("e.g. “every month on the 5th at 10am, remind Kelmish about GST filing”"),
                               12, false, look::slate, ai);
    example->setWordWrap(true);
    aic->addWidget(example);
    m_prompt = new QPlainTextEdit(ai);
    m_prompt->setObjectName(QStringLiteral("aiPrompt"));
    m_prompt->setPlaceholderText(QStringLiteral("Type in English, Hindi or Hinglish…"));
    m_prompt->setFixedHeight(64);
    m_prompt->setStyleSheet(look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    aic->addWidget(m_prompt);
    m_generate = look::filledButton(QStringLiteral("Generate"), look::violet, QStringLiteral("auto_awesome"), ai);
    m_generate->setObjectName(QStringLiteral("aiGenerate"));
    connect(m_generate, &QPushButton::clicked, this, [this] { detach(runParse()); });
    aic->addWidget(m_generate);
    m_noteLabel = look::text(QString(), 12, false, look::slate, ai);
    m_noteLabel->setObjectName(QStringLiteral("aiNote"));
    m_noteLabel->setWordWrap(true);
    m_noteLabel->hide();
    aic->addWidget(m_noteLabel);
    c->addWidget(ai);

    auto labelRow = [&](const QString &text, QPushButton *&chipOut, const QString &chipText,
                        const QString &icon, const QString &name) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(text, content));
        row->addStretch(1);
        chipOut = new QPushButton(icons::icon(icon, QColor::fromRgba(look::violet), 16), chipText, content);
        chipOut->setObjectName(name);
        chipOut->setCursor(Qt::PointingHandCursor);
        chipOut->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; padding: 3px 10px; }")
                                   .arg(QColor::fromRgba(look::violet).name(), look::css(look::tint(look::violet, 0.08)),
                                        look::css(look::tint(look::violet, 0.25))));
        row->addWidget(chipOut);
        c->addLayout(row);
    };
    labelRow(QStringLiteral("Title"), m_sharpen, QStringLiteral("Sharpen"), QStringLiteral("auto_fix_high"), QStringLiteral("aiSharpen"));
    connect(m_sharpen, &QPushButton::clicked, this, [this] { detach(runAssist()); });
    m_title = new QLineEdit(content);
    m_title->setObjectName(QStringLiteral("taskTitleField"));
    m_title->setPlaceholderText(QStringLiteral("What needs to be done?"));
    m_title->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &t) { m_form.title = t; });
    c->addWidget(m_title);
    labelRow(QStringLiteral("Description"), m_steps, QStringLiteral("Break into steps"), QStringLiteral("checklist"), QStringLiteral("aiSteps"));
    connect(m_steps, &QPushButton::clicked, this, [this] { detach(runSteps()); });
    m_description = new QPlainTextEdit(content);
    m_description->setObjectName(QStringLiteral("taskDescriptionField"));
    m_description->setPlaceholderText(QStringLiteral("Add any detail…"));
    m_description->setFixedHeight(80);
    m_description->setStyleSheet(look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] { m_form.description = m_description->toPlainText(); });
    c->addWidget(m_description);

    c->addWidget(label(QStringLiteral("Priority"), content));
    m_priorityRow = new QWidget(content);
    new QHBoxLayout(m_priorityRow);
    m_priorityRow->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(m_priorityRow);
    c->addWidget(label(QStringLiteral("Assign to"), content));
    m_assigneeTile = new QPushButton(content);
    m_assigneeTile->setObjectName(QStringLiteral("assigneeTile"));
    m_assigneeTile->setIcon(icons::icon(QStringLiteral("group")));
    m_assigneeTile->setMinimumHeight(42);
    m_assigneeTile->setCursor(Qt::PointingHandCursor);
    m_assigneeTile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %2; %1 }")
                                      .arg(look::fieldCss(), QColor::fromRgba(look::ink).name()));
    connect(m_assigneeTile, &QPushButton::clicked, this, [this] { detach(openAssigneeSheet()); });
    c->addWidget(m_assigneeTile);
    m_chips = new QWidget(content);
    new FlowLayout(m_chips, 6, 6);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(m_chips);
    c->addWidget(label(QStringLiteral("Repeat"), content));
    m_recurrenceRow = new QWidget(content);
    new FlowLayout(m_recurrenceRow, 6, 6);
    m_recurrenceRow->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(m_recurrenceRow);
    m_schedule = new QWidget(content);
    m_schedule->setObjectName(QStringLiteral("scheduleFields"));
    m_scheduleLayout = new QVBoxLayout(m_schedule);
    m_scheduleLayout->setContentsMargins(0, 6, 0, 0);
    m_scheduleLayout->setSpacing(10);
    c->addWidget(m_schedule);
    c->addStretch(1);
    scroll->setWidget(outer);
    col->addWidget(scroll, 1);

    submit_bar::Options submitBar;
    submitBar.barName = QStringLiteral("assignBottomBar");
    submitBar.buttonName = QStringLiteral("assignSubmit");
    submitBar.text = QStringLiteral("Assign task");
    submitBar.busyText = QStringLiteral("Assigning…");
    submitBar.accent = look::indigo;
    submitBar.minHeight = 50;
    submitBar.texts = {QStringLiteral("the task"), QStringLiteral("assigned")};
    const submit_bar::Parts bottom = submit_bar::make(this, submitBar, [this] { detach(submit()); });
    m_submit = bottom.button;
    m_send = bottom.guard;
    col->addWidget(bottom.bar);
    screen_openers::declare(this, QStringLiteral("people picker"), [this] { m_assigneeTile->click(); });
    refresh();
    detach(loadUsers());
    // Watches the fields; the rows drawn again are watched again as they come.
    m_leave = new LeaveGuard(this);
}

QString AssignTaskScreen::aiNote() const
{
    return m_note;
}

QString AssignTaskScreen::assigneeTileText() const
{
    return m_assigneeTile->text();
}

QCoro::Task<> AssignTaskScreen::loadUsers()
{
    QPointer<AssignTaskScreen> self(this);
    std::exception_ptr failure;
    AssignableUsers people;
    try {
        auto call = TaskService::assignableUsers();
        AssignableUsers got = co_await std::move(call);
        people = std::move(got);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_loadingPeople = false;
    if (failure)
        look::snack(this, look::errorText(failure), true);
    else {
        m_people = people.people;
        m_skippedPeople = people.skipped;
    }
    rebuildSelectors();
}

void AssignTaskScreen::readFields()
{
    m_form.title = m_title->text();
    m_form.description = m_description->toPlainText();
}

void AssignTaskScreen::refresh()
{
    if (m_title->text() != m_form.title)
        m_title->setText(m_form.title);
    if (m_description->toPlainText() != m_form.description)
        m_description->setPlainText(m_form.description);
    m_noteLabel->setVisible(!m_note.isEmpty());
    m_noteLabel->setText(QStringLiteral("ⓘ ") + m_note);
    rebuildSelectors();
    rebuildSchedule();
}

void AssignTaskScreen::rebuildSelectors()
{
    clearLayout(m_priorityRow->layout(), LayoutClear::DeleteLater);
    const QList<QPair<QString, QString>> priorities{{"LOW", "Low"}, {"MEDIUM", "Medium"}, {"HIGH", "High"}};
    for (const auto &[code, text] : priorities) {
        const QRgb color = task_ui::priorityColor(code);
        const bool on = m_form.priority == code;
        auto *b = new QPushButton(text, m_priorityRow);
        b->setObjectName(QStringLiteral("priority_") + code);
        b->setMinimumHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; border: 1.5px solid %2; color: %2; border-radius: 8px; font-weight: 600; }")
                                  .arg(look::css(look::tint(color, 0.12)), QColor::fromRgba(color).name())
                            : QStringLiteral("QPushButton { background: white; border: 1px solid %1; color: %2; border-radius: 8px; }")
                                  .arg(QColor::fromRgba(look::border).name(), QColor::fromRgba(look::slate).name()));
        const QString c = code;
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_form.priority = c;
            rebuildSelectors();
        });
        static_cast<QHBoxLayout *>(m_priorityRow->layout())->addWidget(b, 1);
    }
    m_assigneeTile->setText(m_loadingPeople ? QStringLiteral("Loading people…")
                            : m_form.assignees.isEmpty()
                                ? QStringLiteral("Select people")
                                : QStringLiteral("%1 selected").arg(m_form.assignees.size()));
    m_assigneeTile->setEnabled(!m_loadingPeople);
    clearLayout(m_chips->layout(), LayoutClear::DeleteLater);
    for (const AssignableUser &u : m_people) {
        if (!m_form.assignees.contains(u.id))
            continue;
        auto *b = new QPushButton(icons::icon(QStringLiteral("close")), look::buttonText(u.name), m_chips);
        b->setObjectName(QStringLiteral("assigneeChip_%1").arg(u.id));
        b->setLayoutDirection(Qt::RightToLeft);
        b->setStyleSheet(chipCss(true));
        const qint64 id = u.id;
        connect(b, &QPushButton::clicked, this, [this, id] {
            m_form.assignees.removeAll(id);
            rebuildSelectors();
        });
        m_chips->layout()->addWidget(b);
    }
    m_chips->setVisible(!m_form.assignees.isEmpty());
    clearLayout(m_recurrenceRow->layout(), LayoutClear::DeleteLater);
    const QList<QPair<QString, QString>> kinds{{"NONE", "One-off"}, {"DAILY", "Daily"}, {"WEEKLY", "Weekly"},
                                               {"MONTHLY", "Monthly"}, {"YEARLY", "Yearly"}};
    for (const auto &[code, text] : kinds) {
        auto *b = chip(text, m_form.recurrence == code, m_recurrenceRow);
        b->setObjectName(QStringLiteral("repeat_") + code);
        const QString c = code;
        connect(b, &QPushButton::clicked, this, [this, c] {
            m_form.recurrence = c;
            refresh();
        });
        m_recurrenceRow->layout()->addWidget(b);
    }
    m_sharpen->setEnabled(!m_assisting);
    m_sharpen->setText(m_assisting ? QStringLiteral("…") : QStringLiteral("Sharpen"));
    m_steps->setEnabled(!m_stepping);
    m_generate->setEnabled(!m_parsing);
    m_generate->setText(m_parsing ? QStringLiteral("Reading…") : QStringLiteral("Generate"));
    if (m_leave)
        m_leave->watch(this);
}

void AssignTaskScreen::rebuildSchedule()
{
    clearLayout(m_scheduleLayout, LayoutClear::DeleteLater);
    QWidget *box = m_schedule;
    auto pickerRow = [&](const QString &name, const QString &labelText, const QString &value,
                         std::function<void()> tap, std::function<void()> clear = {}) {
        auto *row = new QWidget(box);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *b = new QPushButton(row);
        b->setObjectName(QStringLiteral("row_") + name);
        b->setMinimumHeight(42);
        b->setCursor(Qt::PointingHandCursor);
        b->setText(labelText + QStringLiteral(":  ") + value);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %2; %1 }")
                             .arg(look::fieldCss(), QColor::fromRgba(look::ink).name()));
        connect(b, &QPushButton::clicked, this, std::move(tap));
        h->addWidget(b, 1);
        if (clear) {
            auto *x = new QPushButton(icons::icon(QStringLiteral("close")), QString(), row);
            x->setObjectName(QStringLiteral("clear_") + name);
            x->setFlat(true);
            connect(x, &QPushButton::clicked, this, std::move(clear));
            h->addWidget(x);
        }
        m_scheduleLayout->addWidget(row);
    };
    auto stepper = [&](const QString &name, const QString &labelText, const QString &value,
                       const QString &hint, std::function<void(int)> step) {
        auto *row = new QWidget(box);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        texts->addWidget(look::text(labelText, 13, true, look::ink, row));
        if (!hint.isEmpty())
            texts->addWidget(look::text(hint, 11, false, look::slate, row));
        h->addLayout(texts, 1);
        auto *minus = new QPushButton(QStringLiteral("−"), row);
        minus->setObjectName(name + QStringLiteral("Minus"));
        minus->setFixedSize(32, 32);
        connect(minus, &QPushButton::clicked, this, [step] { step(-1); });
        auto *val = look::text(value, 14, true, look::ink, row);
        val->setObjectName(name + QStringLiteral("Value"));
        auto *plus = new QPushButton(QStringLiteral("+"), row);
        plus->setObjectName(name + QStringLiteral("Plus"));
        plus->setFixedSize(32, 32);
        connect(plus, &QPushButton::clicked, this, [step] { step(1); });
        h->addWidget(minus);
        h->addWidget(val);
        h->addWidget(plus);
        m_scheduleLayout->addWidget(row);
    };
    auto choices = [&](const QString &name, const QString &labelText,
                       const QList<QPair<QVariant, QString>> &values, const QVariant &current,
                       std::function<void(QVariant)> select) {
        if (!labelText.isEmpty())
            m_scheduleLayout->addWidget(label(labelText, box));
        auto *row = new QWidget(box);
        auto *flow = new FlowLayout(row, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto &[value, text] : values) {
            auto *b = chip(text, value == current, row);
            b->setObjectName(name + QStringLiteral("_") + value.toString());
            const QVariant v = value;
            connect(b, &QPushButton::clicked, this, [select, v] { select(v); });
            flow->addWidget(b);
        }
        m_scheduleLayout->addWidget(row);
    };
    auto redo = [this] { refresh(); };

    pickerRow(QStringLiteral("Time"), QStringLiteral("Time"),
              QLocale(QLocale::English).toString(m_form.time, QStringLiteral("h:mm AP")), [this] {
                  detach([](QPointer<AssignTaskScreen> self) -> QCoro::Task<> {
                      auto pick = time_picker::pickTime(self, self->m_form.time);
                      const std::optional<QTime> t = co_await std::move(pick);
                      if (self && t) {
                          self->m_form.time = QTime(t->hour(), t->minute());
                          self->refresh();
                      }
                  }(this));
              });
    auto pickDay = [this](std::optional<QDate> initial, std::function<void(QDate)> apply) {
        detach([](QPointer<AssignTaskScreen> self, QDate start, std::function<void(QDate)> apply) -> QCoro::Task<> {
            const QDate today = date_utils::todayIst();
            auto pick = date_pick::pickDate(self, start, today.addDays(-1), today.addDays(1830));
            const std::optional<QDate> d = co_await std::move(pick);
            if (self && d) {
                apply(*d);
                self->refresh();
            }
        }(this, initial.value_or(date_utils::todayIst()), std::move(apply)));
    };
    const QList<QPair<QVariant, QString>> reminders{{0, "At due time"}, {60, "1 hour"}, {180, "3 hours"},
                                                    {1440, "1 day"},  {2880, "2 days"}, {10080, "1 week"}};
    auto reminderRow = [&] {
        choices(QStringLiteral("remind"), QStringLiteral("Remind before due"), reminders, m_form.reminderLead,
                [this, redo](QVariant v) {
                    m_form.reminderLead = v.toInt();
                    redo();
                });
    };
    if (!m_form.isRepeating()) {
        pickerRow(QStringLiteral("Due"), QStringLiteral("Due date (optional)"),
                  m_form.dueDate ? shortDate(*m_form.dueDate) : QStringLiteral("No due date"),
                  [this, pickDay] { pickDay(m_form.dueDate, [this](QDate d) { m_form.dueDate = d; }); },
                  m_form.dueDate ? std::function<void()>([this, redo] {
                      m_form.dueDate.reset();
                      redo();
                  })
                                 : std::function<void()>());
        if (m_form.dueDate)
            reminderRow();
        return;
    }
    stepper(QStringLiteral("every"), QStringLiteral("Every"),
            QStringLiteral("%1 %2").arg(m_form.interval).arg(tx::everyUnit(m_form.recurrence, m_form.interval)),
            tx::everyHint(m_form.recurrence), [this, redo](int d) {
                m_form.stepInterval(d);
                redo();
            });
    const QList<QPair<QVariant, QString>> presets{{"WEEKLY:1", "Weekly"},  {"WEEKLY:2", "Fortnightly"},
                                                  {"MONTHLY:1", "Monthly"}, {"MONTHLY:3", "Quarterly"},
                                                  {"MONTHLY:6", "Half-yearly"}, {"YEARLY:1", "Yearly"}};
    choices(QStringLiteral("quick"), QStringLiteral("Quick set"), presets,
            QStringLiteral("%1:%2").arg(m_form.recurrence).arg(m_form.interval), [this, redo](QVariant v) {
                const QStringList p = v.toString().split(u':');
                m_form.quickSet(p.at(0), p.at(1).toInt());
                redo();
            });
    if (m_form.recurrence == u"WEEKLY") {
        m_scheduleLayout->addWidget(label(QStringLiteral("On these days"), box));
        auto *row = new QWidget(box);
        auto *flow = new FlowLayout(row, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int d = 0; d < 7; ++d) {
            auto *b = chip(tx::weekdayShort(d), m_form.weekdays.contains(d), row);
            b->setObjectName(QStringLiteral("weekday_%1").arg(d));
            connect(b, &QPushButton::clicked, this, [this, d, redo] {
                m_form.toggleWeekday(d);
                redo();
            });
            flow->addWidget(b);
        }
        m_scheduleLayout->addWidget(row);
    }
    if (m_form.recurrence == u"YEARLY") {
        QList<QPair<QVariant, QString>> months;
        for (int m = 1; m <= 12; ++m)
            months.append({m, tx::monthShort(m)});
        choices(QStringLiteral("month"), QStringLiteral("Month"), months, m_form.month, [this, redo](QVariant v) {
            m_form.month = v.toInt();
            redo();
        });
    }
    if (m_form.recurrence == u"MONTHLY" || m_form.recurrence == u"YEARLY") {
        choices(QStringLiteral("anchor"),
                m_form.recurrence == u"YEARLY" ? QStringLiteral("On (within that month)") : QStringLiteral("On"),
                {{"DATE", "A date"}, {"NTH", "A weekday"}, {"LAST", "Last day"}}, m_form.monthlyAnchor,
                [this, redo](QVariant v) {
                    m_form.monthlyAnchor = v.toString();
                    redo();
                });
        if (m_form.monthlyAnchor == u"DATE") {
            pickerRow(QStringLiteral("Day"), QStringLiteral("Day of month"), QString::number(m_form.dayOfMonth),
                      [this] { detach(pickDayOfMonth()); });
        } else if (m_form.monthlyAnchor == u"NTH") {
            QList<QPair<QVariant, QString>> weeks;
            for (int w : {1, 2, 3, 4, -1})
                weeks.append({w, tx::weekOrdinal(w)});
            choices(QStringLiteral("week"), QStringLiteral("Which week"), weeks, m_form.weekOfMonth,
                    [this, redo](QVariant v) {
                        m_form.weekOfMonth = v.toInt();
                        redo();
                    });
            QList<QPair<QVariant, QString>> wd;
            for (int d = 0; d < 7; ++d)
                wd.append({d, tx::weekdayShort(d)});
            choices(QStringLiteral("whichDay"), QStringLiteral("Which day"), wd, m_form.weekdayOfMonth,
                    [this, redo](QVariant v) {
                        m_form.weekdayOfMonth = v.toInt();
                        redo();
                    });
        }
    }
    pickerRow(QStringLiteral("Starts"), QStringLiteral("Starts"),
              shortDate(m_form.startDate.isValid() ? m_form.startDate : date_utils::todayIst()),
              [this, pickDay] { pickDay(m_form.startDate, [this](QDate d) { m_form.startDate = d; }); });
    choices(QStringLiteral("ends"), QStringLiteral("Ends"), {{"NEVER", "Never"}, {"ON", "On date"}, {"AFTER", "After N"}},
            m_form.endMode, [this, redo](QVariant v) {
                m_form.endMode = v.toString();
                redo();
            });
    if (m_form.endMode == u"ON") {
        pickerRow(QStringLiteral("End"), QStringLiteral("End date"),
                  m_form.endDate ? shortDate(*m_form.endDate) : QStringLiteral("Pick a date"),
                  [this, pickDay] {
                      pickDay(m_form.endDate ? m_form.endDate : std::optional<QDate>(m_form.startDate),
                              [this](QDate d) { m_form.endDate = d; });
                  },
                  m_form.endDate ? std::function<void()>([this, redo] {
                      m_form.endDate.reset();
                      redo();
                  })
                                 : std::function<void()>());
    } else if (m_form.endMode == u"AFTER") {
        stepper(QStringLiteral("count"), QStringLiteral("Number of times"), QString::number(m_form.count),
                QStringLiteral("Stops after this many occurrences"), [this, redo](int d) {
                    m_form.stepCount(d);
                    redo();
                });
    }
    reminderRow();
    if (m_leave)
        m_leave->watch(this);
}

QCoro::Task<> AssignTaskScreen::pickDayOfMonth()
{
    QPointer<AssignTaskScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dayOfMonthSheet"));
    content->setMinimumWidth(380);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(18, 14, 18, 18);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(content);
    icon->setPixmap(icons::icon(QStringLiteral("calendar_month"), QColor::fromRgba(look::indigo), 20).pixmap(20, 20));
    head->addWidget(icon);
    head->addWidget(look::text(QStringLiteral("Day of month"), 16, true, look::ink, content), 1);
    auto *close = look::iconButton(QStringLiteral("close"), QStringLiteral("Close"), look::slate, content);
    head->addWidget(close);
    col->addLayout(head);
    col->addWidget(look::text(QStringLiteral("Repeats on this day"), 12, false, look::slate, content));
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    SheetOptions options;
    options.width = 440;
    SheetHost *sheet = SheetHost::open(window(), content, options);
    connect(close, &QToolButton::clicked, sheet, [sheet] { sheet->dismiss(); });
    const int today = date_utils::todayIst().day();
    for (int d = 1; d <= 31; ++d) {
        auto *cell = new QPushButton(QString::number(d), content);
        cell->setObjectName(QStringLiteral("day_%1").arg(d));
        cell->setFixedSize(40, 36);
        cell->setCursor(Qt::PointingHandCursor);
        const bool on = d == m_form.dayOfMonth;
        cell->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; font-weight: 700; }")
                                     .arg(QColor::fromRgba(look::indigo).name())
                               : QStringLiteral("QPushButton { background: white; color: %1; border: %2; border-radius: 8px; }")
                                     .arg(QColor::fromRgba(look::ink).name(),
                                          d == today ? QStringLiteral("1.5px solid ") + QColor::fromRgba(look::indigo).name()
                                                     : QStringLiteral("1px solid ") + QColor::fromRgba(look::border).name()));
        connect(cell, &QPushButton::clicked, sheet, [sheet, d] { sheet->done(d); });
        grid->addWidget(cell, (d - 1) / 7, (d - 1) % 7);
    }
    col->addLayout(grid);
    auto waiting = sheet->result();
    const QVariant picked = co_await std::move(waiting);
    if (!self || !picked.isValid())
        co_return;
    m_form.dayOfMonth = picked.toInt();
    refresh();
}

QCoro::Task<> AssignTaskScreen::openAssigneeSheet()
{
    if (m_loadingPeople)
        co_return;
    QPointer<AssignTaskScreen> self(this);
    auto *picker = new PeoplePickerSheet(m_people, m_form.assignees, true);
    picker->setSkipped(m_skippedPeople);
    SheetHost *sheet = PeoplePickerSheet::openOver(window(), picker);
    auto chosen = std::make_shared<std::optional<QList<qint64>>>();
    connect(picker, &PeoplePickerSheet::done, sheet, [sheet, chosen](QList<qint64> ids) {
        *chosen = ids;
        sheet->done(true);
    });
    auto waiting = sheet->result();
    co_await std::move(waiting);
    if (!self || !*chosen)
        co_return;
    m_form.assignees = **chosen;
    rebuildSelectors();
}

QCoro::Task<> AssignTaskScreen::submit()
{
    readFields();
    if (const auto problem = m_form.check()) {
        look::snack(this, *problem, true);
        co_return;
    }
    QPointer<AssignTaskScreen> self(this);
    const NewTask task = m_form.toNewTask();
    const QJsonObject body = task.toJson();
    send::SendStep step = [task](QString key) -> QCoro::Task<send::Outcome> {
        try {
            auto call = TaskService::create(task, key);
            QJsonObject created = co_await std::move(call);
            co_return send::Outcome::done(created);
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto running = m_send->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    if (outcome.ok()) {
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        co_return;
    }
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        look::snack(this, AppError::userText(outcome.message), true);
}

QCoro::Task<> AssignTaskScreen::runParse()
{
    if (m_parsing)
        co_return;
    const QString sentence = m_prompt->toPlainText().trimmed();
    if (sentence.isEmpty()) {
        look::snack(this, QStringLiteral("Describe the task in a sentence first."), true);
        co_return;
    }
    QPointer<AssignTaskScreen> self(this);
    m_prompt->clearFocus();
    std::function<QCoro::Task<TaskAiSuggestion>()> call = [sentence] {
        return TaskService::aiParse(sentence);
    };
    QCoro::Task<std::optional<TaskAiSuggestion>> asking = askAi(m_parsing, call);
    const std::optional<TaskAiSuggestion> draft = co_await std::move(asking);
    if (!self)
        co_return;
    if (draft) {
        readFields();
        const bool unmatched = m_form.applyDraft(*draft, true, m_people);
        m_note = assign_task_text::parseNote(*draft);
        if (unmatched)
            m_note += kPeopleUnmatched;
    }
    refresh();
}

QCoro::Task<std::optional<TaskAiSuggestion>>
AssignTaskScreen::askAi(bool &busy, std::function<QCoro::Task<TaskAiSuggestion>()> call)
{
    QPointer<AssignTaskScreen> self(this);
    busy = true;
    rebuildSelectors();
    std::exception_ptr failure;
    std::optional<TaskAiSuggestion> draft;
    try {
        auto asking = call();
        TaskAiSuggestion got = co_await std::move(asking);
        draft = std::move(got);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    busy = false;
    if (!draft)
        look::snack(this, look::errorText(failure), true);
    co_return draft;
}

QCoro::Task<> AssignTaskScreen::runAssist()
{
    if (m_assisting)
        co_return;
    readFields();
    const QString title = m_form.title.trimmed();
    const QString description = m_form.description.trimmed();
    if (title.isEmpty() && description.isEmpty()) {
        look::snack(this, QStringLiteral("Write a title first, then Sharpen."), true);
        co_return;
    }
    QPointer<AssignTaskScreen> self(this);
    std::function<QCoro::Task<TaskAiSuggestion>()> call = [title, description] {
        return TaskService::aiAssist(title, description);
    };
    QCoro::Task<std::optional<TaskAiSuggestion>> asking = askAi(m_assisting, call);
    const std::optional<TaskAiSuggestion> draft = co_await std::move(asking);
    if (!self)
        co_return;
    if (draft) {
        readFields();
        const bool unmatched = m_form.applyDraft(*draft, false, m_people);
        QString said = draft->reason.isEmpty() ? QStringLiteral("Sharpened with AI.") : draft->reason;
        if (unmatched)
            said += kPeopleUnmatched;
        look::snack(this, said, false);
    }
    refresh();
}

QCoro::Task<> AssignTaskScreen::runSteps()
{
    if (m_stepping)
        co_return;
    readFields();
    const QString title = m_form.title.trimmed();
    if (title.isEmpty()) {
        look::snack(this, QStringLiteral("Give the task a title first."), true);
        co_return;
    }
    QPointer<AssignTaskScreen> self(this);
    m_stepping = true;
    rebuildSelectors();
    std::exception_ptr failure;
    QStringList steps;
    try {
        auto call = TaskService::aiSubtasks(title, m_form.description.trimmed());
        QStringList got = co_await std::move(call);
        steps = got;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_stepping = false;
    rebuildSelectors();
    if (failure) {
        look::snack(this, look::errorText(failure), true);
        co_return;
    }
    if (steps.isEmpty()) {
        look::snack(this, QStringLiteral("Couldn't suggest steps for this one."), true);
        co_return;
    }
    detach(showSteps(steps));
}

QCoro::Task<> AssignTaskScreen::showSteps(QStringList steps)
{
    QPointer<AssignTaskScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("stepsSheet"));
    content->setMinimumWidth(460);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 16, 20, 20);
    col->addWidget(look::text(QStringLiteral("Suggested steps"), 16, true, look::ink, content));
    col->addWidget(look::text(QStringLiteral("Tick the ones to add into the description."), 12, false, look::slate, content));
    QList<QCheckBox *> boxes;
    for (int i = 0; i < steps.size(); ++i) {
        auto *box = new QCheckBox(look::buttonText(steps.at(i)), content);
        box->setObjectName(QStringLiteral("step_%1").arg(i));
        box->setChecked(true);
        boxes.append(box);
        col->addWidget(box);
    }
    auto *add = look::filledButton(QStringLiteral("Add to description"), look::violet, {}, content);
    add->setObjectName(QStringLiteral("addSteps"));
    col->addWidget(add);
    SheetOptions options;
    options.width = 560;
    SheetHost *sheet = SheetHost::open(window(), content, options);
    auto picked = std::make_shared<std::optional<QStringList>>();
    connect(add, &QPushButton::clicked, sheet, [sheet, boxes, steps, picked] {
        QStringList lines;
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes.at(i)->isChecked())
                lines << QStringLiteral("• ") + steps.at(i);
        }
        *picked = lines;
        sheet->done(true);
    });
    auto waiting = sheet->result();
    co_await std::move(waiting);
    if (!self || !*picked || (*picked)->isEmpty())
        co_return;
    readFields();
    QString current = m_form.description;
    while (!current.isEmpty() && current.back().isSpace())
        current.chop(1);
    m_form.description = current.isEmpty() ? (*picked)->join(u'\n')
                                            : current + QStringLiteral("\n") + (*picked)->join(u'\n');
    refresh();
}
