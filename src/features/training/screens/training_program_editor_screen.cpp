/*
 * Builds and runs the form that schedules a new training program or edits a saved one, and the
 * dialog that picks who attends. The member values m_when, m_modes, m_trainers and m_participants
 * hold most of what will be sent, while plain texts stay in their fields until body() reads them.
 * Handlers change one of these and call refresh(), which redraws what depends on them and works
 * out whether saving is possible. The staff list arrives later through loadPeople() and feeds the
 * trainer search and the picker. save() sends one snapshot of the form and closes the page with
 * the server's reply.
 */
#include "features/training/screens/training_program_editor_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/effects.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/training/models/training_ui.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_person_delegate.h"
#include "features/training/widgets/training_trainer_search.h"
#include "features/training/widgets/training_when_fields.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace training_kit;
namespace tu = training_ui;
namespace tt = training_trainers;

namespace {


// Only exactly 1 takes the singular, so 0 gives "0 people" and 1 gives "1 person".
QString countPhrase(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("person") : QStringLiteral("people"));
}

// The literal text "null" counts as blank here, so it does not turn up in a name line or as a
// department to filter by.
QString cleanPart(const QJsonObject &o, const char *key)
{
    const QString t = person_name::str(o.value(QLatin1String(key)));
    return t == u"null" ? QString() : t;
}

// Blank parts are left out before joining, so a person with only a department shows that alone,
// with no separator in front of it.
QString codeAndDepartment(const QJsonObject &o)
{
    QStringList parts;
    for (const char *k : {"employee_code", "department_name"})
        if (!cleanPart(o, k).isEmpty())
            parts << cleanPart(o, k);
    return parts.join(QStringLiteral(" · "));
}

// Just these two values count as attendance on record. Any other text, a blank included, leaves
// the participant removable.
bool isMark(const QString &a)
{
    return a == u"PRESENT" || a == u"ABSENT";
}

// The field is made without a parent; the layout it is later added to gives it one, and with that
// an owner.
QLineEdit *field(const QString &name, const QString &hint)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setMinimumHeight(34);
    return e;
}

} // namespace

// A programme given means editing and its absence means scheduling a new one; the same test on
// m_programme later picks the labels, the note and the server call. The start value of m_when has
// no dates, and both branches below replace it.
TrainingProgramEditorScreen::TrainingProgramEditorScreen(std::optional<QJsonObject> programme, QStringList categories,
                                                         std::optional<QDate> day, QWidget *parent)
    : QWidget(parent), m_programme(std::move(programme)), m_categories(std::move(categories)),
      m_live(new LiveState(this, this)),
      m_when(QDate(), QTime(10, 0), QDate(), QTime(13, 0))
{
    setObjectName(QStringLiteral("trainingProgramEditor"));
    if (m_programme) {
        const QJsonObject &p = *m_programme;
        m_when = TrainingWhen::of(p);
        // A second copy of the saved times. The date fields change m_when in place, so refresh()
        // needs this untouched one to tell whether the dates have moved.
        m_was = TrainingWhen::of(p);
        // HYBRID is not a mode of its own in the form: it becomes both ways of attending, and
        // body() joins them again. A mode other than HYBRID or ONLINE leaves m_modes as it was
        // initialised.
        const QString mode = tu::text(p, "mode");
        if (mode == u"HYBRID")
            m_modes = {QStringLiteral("IN_PERSON"), QStringLiteral("ONLINE")};
        else if (mode == u"ONLINE")
            m_modes = {QStringLiteral("ONLINE")};
        // A trainers array wins even when it is empty. The single trainer text is read only when
        // there is no such array.
        const QJsonValue trainers = p.value(QStringLiteral("trainers"));
        if (trainers.isArray()) {
            for (const QJsonValue &t : trainers.toArray())
                if (t.isObject())
                    m_trainers << TrainingTrainerDraft::saved(t.toObject());
        } else if (!tu::text(p, "trainer").trimmed().isEmpty()) {
            // Only the name is known here. With no employee id the draft gets an outside trainer's
            // card, with contact fields to type in.
            TrainingTrainerDraft d;
            d.name = tu::text(p, "trainer").trimmed();
            m_trainers << d;
        }
        for (const QJsonValue &v : p.value(QStringLiteral("participants")).toArray()) {
            const QJsonObject s = v.toObject();
            const qint64 id = s.value(QStringLiteral("employee")).toInteger();
            // The participant entry is reshaped to the keys of a staff record, so the same name,
            // avatar and sorting helpers work on both. loadPeople() later swaps in the full record
            // when it finds the id.
            m_participants << qMakePair(id, QJsonObject{{"id", id},
                                                        {"full_name", s.value(QStringLiteral("employee_name"))},
                                                        {"employee_code", s.value(QStringLiteral("employee_code"))},
                                                        {"department_name", s.value(QStringLiteral("department_name"))}});
            // One mark is enough to lock a person: the overall attendance, feedback given, or any
            // single day's attendance. Someone with no overall mark but PRESENT on one of three
            // days is therefore locked. The loop stops at the first mark found.
            bool marked = isMark(tu::text(s, "attendance")) || tu::flag(s, "has_feedback");
            const QJsonObject days = s.value(QStringLiteral("days")).toObject();
            for (auto it = days.begin(); it != days.end() && !marked; ++it)
                marked = isMark(tu::text(it.value().toObject(), "attendance"));
            if (marked)
                m_locked.insert(id);
        }
    } else {
        // With no day given a new program starts tomorrow by the India date, whatever the
        // computer's own time zone says, and runs on that one day from 10:00 to 13:00.
        const QDate d = day.value_or(date_utils::todayIst().addDays(1));
        m_when = TrainingWhen(d, QTime(10, 0), d, QTime(13, 0));
    }
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_send = new send::SendGuard(this, {QStringLiteral("the program"), QStringLiteral("saved")});
    QPointer<TrainingProgramEditorScreen> self(this);
    // The notifier can be called after a long wait, so it checks that the screen still exists and
    // is live before showing a message on it.
    m_send->setNotifier([self](const QString &t, send::SendGuard::Tone tone) {
        if (self && self->m_live->isLive())
            workforce_ui::wfSnack(self, failureText(t), send::toldAsFailure(tone));
    });
    // The fields get their saved values in here, before there is a leave guard, so filling the
    // form does not mark it as edited. Code reached from build() must therefore test m_leave
    // before using it.
    build();
    // Typed input is not dropped without asking.
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("The program you are editing has not been saved."));
    // The load waits for the event loop, so it starts after the constructor has returned, and it
    // is skipped when the screen is not visible by then.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive() && isVisible())
            detach(loadPeople());
    });
}

// The order matters. placePanels() needs the three panels and the grid, and refresh() writes to
// the save bar, so it comes last.
void TrainingProgramEditorScreen::build()
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(0);
    m_programPanel = programPanel();
    m_whenPanel = whenPanel();
    m_whoPanel = whoPanel();
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(0);
    col->addLayout(m_grid);
    // The screen may not have its final width yet; resizeEvent() calls this again when the width
    // changes.
    placePanels();
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    m_bar = new PerfSaveBar(QString(), m_programme ? QStringLiteral("Save changes") : QStringLiteral("Schedule program"),
                            {}, false, QColor::fromRgba(kViolet));
    m_bar->setObjectName(QStringLiteral("trainingEditorBar"));
    WorkforceScaffold::Options o;
    o.title = m_programme ? QStringLiteral("Edit training program") : QStringLiteral("Schedule training program");
    o.subtitle = QStringLiteral("What, when, where — and who attends");
    o.body = scroll;
    o.bottomBar = m_bar;
    m_page = new WorkforceScaffold(o, this);
    m_root->addWidget(m_page);
    // The trainer cards, the mode picker and the list of attendees are still empty containers at
    // this point, and this first call fills them.
    refresh();
}

// Makes the lasting input fields once and leaves empty boxes for the parts that depend on the
// state. Those boxes are filled by rebuildTrainers() and rebuildModes(), so the fields outside
// them keep their text and focus through every refresh().
QWidget *TrainingProgramEditorScreen::programPanel()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    const auto onChange = [self] {
        if (self)
            self->refresh();
    };
    QList<QWidget *> kids;
    m_title = field(QStringLiteral("trainingEditorTitle"), QStringLiteral("e.g. POSH awareness session"));
    m_category = field(QStringLiteral("trainingEditorCategory"), QStringLiteral("e.g. Compliance, Product, Soft skills"));
    m_venue = field(QStringLiteral("trainingEditorVenue"), QStringLiteral("e.g. Board room, 3rd floor"));
    // The hint is the first 24 characters of the sample link followed by an ellipsis, which fits
    // the field better than the whole link given in the error text.
    m_link = field(QStringLiteral("trainingEditorLink"), tu::sampleMeetingLink().left(24) + QStringLiteral("…"));
    m_link->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("trainingEditorDescription"));
    m_description->setPlaceholderText(QStringLiteral("The agenda, what to bring, who it is for"));
    m_description->setFixedHeight(96);
    // The saved texts go in before textChanged is connected below. Connected earlier, setText()
    // would run refresh(), which uses the link error label, the move note and the save bar, none
    // of them made yet.
    if (m_programme) {
        m_title->setText(tu::text(*m_programme, "title"));
        m_category->setText(tu::text(*m_programme, "category"));
        m_venue->setText(tu::trainingRoom(*m_programme));
        m_link->setText(tu::trainingLink(*m_programme));
        m_description->setPlainText(tu::text(*m_programme, "description"));
    }
    // Title and link can block saving and the category decides which chip is ticked, so these
    // three refresh the page as they change. Venue and description affect neither and are only
    // read in body().
    connect(m_title, &QLineEdit::textChanged, this, onChange);
    connect(m_category, &QLineEdit::textChanged, this, onChange);
    connect(m_link, &QLineEdit::textChanged, this, onChange);
    kids << label(QStringLiteral("Title"), kSlate, 12, 600) << m_title;
    kids << label(QStringLiteral("Category"), kSlate, 12, 600) << m_category;
    if (!m_categories.isEmpty()) {
        m_categoryChips = new QWidget;
        auto *flow = new FlowLayout(m_categoryChips, 7, 7);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &c : m_categories) {
            auto *chip = choiceChip(c, QStringLiteral("trainingEditorCategoryChip"));
            connect(chip, &QPushButton::clicked, this, [self, c] {
                if (self)
                    self->m_category->setText(c);
                // Clicking the chip whose category is already in the field changes no text, so
                // textChanged does not come. This call sets the chip's ticked state right in that
                // case too.
                if (self)
                    self->refresh();
            });
            flow->addWidget(chip);
        }
        kids << m_categoryChips;
    }
    m_trainerSearch = field(QStringLiteral("trainingTrainerSearch"),
                            QStringLiteral("Type 2 letters of a colleague's name, or an outside trainer's"));
    m_trainerSearch->addAction(icons::icon(QStringLiteral("co_present"), QColor::fromRgba(kSlate), 18),
                               QLineEdit::LeadingPosition);
    new WordCapitaliser(m_trainerSearch);
    m_options = new QListWidget;
    m_options->setObjectName(QStringLiteral("trainingTrainerOptions"));
    m_options->setMaximumHeight(320);
    // The list must not take the focus. If it did, a click on an option would first send FocusOut
    // to the search field, which closes the list before the click is handled.
    m_options->setFocusPolicy(Qt::NoFocus);
    m_options->setSelectionMode(QAbstractItemView::SingleSelection);
    m_options->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_options->setStyleSheet(QStringLiteral("QListWidget#trainingTrainerOptions { background: white; border: 1px solid #E3E9F2; "
                                            "border-radius: 12px; padding: 4px 0; outline: 0; }"
                                            "QListWidget#trainingTrainerOptions::item { background: transparent; border: none; }"));
    // Floats over the form under the field, not a row of it.
    m_optionsFloat = new FloatBelow(m_options, m_trainerSearch, this);
    effects::addShadow(m_options, effects::Shadow{14, QPoint(0, 6), QColor(15, 23, 42, 40), 12});
    // The arrow keys and rebuildOptions() both work by moving the current row, so this one
    // connection keeps the highlight in step with either.
    connect(m_options, &QListWidget::currentRowChanged, this, [self](int row) {
        if (self)
            self->highlightOption(row);
    });
    // Installed once the list and its float exist, as eventFilter() uses both.
    m_trainerSearch->installEventFilter(this);
    m_ghost = new TrainingGhostField(m_trainerSearch);
    m_ghost->hide();
    connect(m_trainerSearch, &QLineEdit::textChanged, this, [self] {
        if (!self)
            return;
        self->rebuildOptions();
        self->syncGhost();
    });
    // The options are worked out again from the same people, taken trainers and text that
    // rebuildOptions() used, so the row number means the same option as on screen. A row outside
    // that list does nothing.
    const auto choose = [self](int row) {
        if (!self)
            return;
        // Colleagues already on the program are passed as taken, so that the same person is not
        // offered twice.
        const QList<tt::Option> opts = tt::options(self->m_people, [&] {
            QSet<qint64> taken;
            for (const auto &t : self->m_trainers)
                if (t.employee)
                    taken.insert(*t.employee);
            return taken;
        }(), self->m_trainerSearch->text());
        if (row < 0 || row >= opts.size())
            return;
        const tt::Option o = opts.at(row);
        if (o.colleague)
            self->addColleague(*o.colleague);
        else
            self->addOutsider(o.outsider);
    };
    connect(m_options, &QListWidget::itemClicked, this, [self, choose](QListWidgetItem *item) {
        if (self)
            choose(self->m_options->row(item));
    });
    // Needs two typed characters besides surrounding spaces. With no current row, which is -1, the
    // first option is taken.
    connect(m_trainerSearch, &QLineEdit::returnPressed, this, [self, choose] {
        // Only an option shown is taken: not one whose list was closed with Escape.
        if (self && self->m_options->isVisible() && self->m_trainerSearch->text().trimmed().size() > 1)
            choose(std::max(0, self->m_options->currentRow()));
    });
    kids << label(QStringLiteral("Trainer"), kSlate, 12, 600) << m_trainerSearch;
    // Colleagues come from the staff list: a failure of it is told under the field.
    m_trainerPeopleFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString());
    m_trainerPeopleFailure->setObjectName(QStringLiteral("trainingTrainerPeopleFailure"));
    m_trainerPeopleFailure->hide();
    connect(m_trainerPeopleFailure, &ErrorRetryBlock::retryRequested, this, [this] {
        // A second retry while a load is running would start another one, so it is ignored. The
        // flag is raised before refresh() so that the failure disappears and the search is off
        // while the list is on its way.
        if (m_peopleLoading)
            return;
        m_peopleLoading = true;
        refresh();
        detach(loadPeople());
    });
    kids << m_trainerPeopleFailure;
    m_trainerCards = new QWidget;
    m_trainerCards->setObjectName(QStringLiteral("trainingTrainerCards"));
    new QVBoxLayout(m_trainerCards);
    m_trainerCards->layout()->setContentsMargins(0, 0, 0, 0);
    kids << m_trainerCards;
    m_modeBox = new QWidget;
    new QVBoxLayout(m_modeBox);
    m_modeBox->layout()->setContentsMargins(0, 0, 0, 0);
    kids << m_modeBox;
    // The label and the field share one box, so rebuildModes() can hide them together for a
    // program that is online only. Hiding keeps the typed venue in case the mode is switched back.
    m_venueBox = new QWidget;
    auto *vl = new QVBoxLayout(m_venueBox);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->addWidget(label(QStringLiteral("Venue"), kSlate, 12, 600));
    vl->addWidget(m_venue);
    kids << m_venueBox;
    m_linkBox = new QWidget;
    auto *ll = new QVBoxLayout(m_linkBox);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(label(QStringLiteral("Meeting link"), kSlate, 12, 600));
    ll->addWidget(m_link);
    m_linkError = label({}, 0xFFDC2626, 11.5);
    m_linkError->setObjectName(QStringLiteral("trainingEditorLinkError"));
    ll->addWidget(m_linkError);
    kids << m_linkBox;
    m_modeNote = new QWidget;
    new QVBoxLayout(m_modeNote);
    m_modeNote->layout()->setContentsMargins(0, 0, 0, 0);
    kids << m_modeNote;
    kids << label(QStringLiteral("What it covers"), kSlate, 12, 600) << m_description;
    PerfPanel::Options o;
    o.title = QStringLiteral("Program");
    o.icon = QStringLiteral("school");
    o.tint = QColor::fromRgba(kViolet);
    o.subtitle = QStringLiteral("What people see on their calendar");
    o.children = kids;
    return new PerfPanel(o);
}

// The fields get a pointer to m_when and edit it in place, so it has to stay a member that lives
// as long as they do. The callback then marks the page as edited and redraws what depends on the
// dates.
QWidget *TrainingProgramEditorScreen::whenPanel()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    m_whenFields = new TrainingWhenFields(&m_when, [self] {
        if (!self)
            return;
        if (self->m_leave)
            self->m_leave->markDirty();
        self->refresh();
    });
    m_moveNote = new WfNote(QStringLiteral("Moving the dates tells everyone on it and the trainers, by notification and "
                                           "mail. To tell them why, use Reschedule on the program instead."),
                            WfTone::Warn);
    m_moveNote->setObjectName(QStringLiteral("trainingEditorMoveNote"));
    PerfPanel::Options o;
    o.title = QStringLiteral("When");
    o.icon = QStringLiteral("event");
    o.tint = QColor::fromRgba(kViolet);
    o.subtitle = QStringLiteral("India time");
    o.children = {m_whenFields, m_moveNote};
    return new PerfPanel(o);
}

// Gives the grid one lasting widget to place. rebuildParticipants() replaces what is inside it on
// every refresh(), without the grid having to be laid out again.
QWidget *TrainingProgramEditorScreen::whoPanel()
{
    m_whoBox = new QWidget;
    m_whoBox->setObjectName(QStringLiteral("trainingWhoAttends"));
    new QVBoxLayout(m_whoBox);
    m_whoBox->layout()->setContentsMargins(0, 0, 0, 0);
    return m_whoBox;
}

// Two columns from a width of 980: 979 gives one and 980 gives two. While the number stays the
// same nothing is moved, so the many resize events of a dragged window cost little.
void TrainingProgramEditorScreen::placePanels()
{
    const int columns = width() >= 980 ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Removing a widget from the layout does not delete it. On the first call the panels are not
    // in the grid yet, and removing them has no effect.
    for (QWidget *w : {m_programPanel, m_whenPanel, m_whoPanel})
        m_grid->removeWidget(w);
    if (columns == 2) {
        m_grid->addWidget(m_programPanel, 0, 0);
        m_grid->addWidget(m_whenPanel, 1, 0);
        // Spans both rows, so the attendees stand beside the program and the dates together. The
        // top alignment keeps the panel at its own height instead of stretching it down the page.
        m_grid->addWidget(m_whoPanel, 0, 1, 2, 1, Qt::AlignTop);
        // The left column gets about three fifths of the width and the attendees two.
        m_grid->setColumnStretch(0, 3);
        m_grid->setColumnStretch(1, 2);
        m_grid->setRowStretch(2, 1);
    } else {
        m_grid->addWidget(m_programPanel, 0, 0);
        m_grid->addWidget(m_whenPanel, 1, 0);
        m_grid->addWidget(m_whoPanel, 2, 0);
        m_grid->setColumnStretch(0, 1);
        // A stretch factor stays set after a column is emptied. Without this reset the empty
        // second column would still take its share of the width.
        m_grid->setColumnStretch(1, 0);
    }
}

void TrainingProgramEditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_grid)
        placePanels();
}

// Sees the events of the trainer search before the field does. Returning true uses up the key;
// everything not handled falls through to the base class and works as in an ordinary text field.
bool TrainingProgramEditorScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_trainerSearch && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Deferred until the focus change is complete, because trainerCompletion() asks the field
        // whether it has the focus.
        QTimer::singleShot(0, this, [this] { syncGhost(); });
        // The list shows while the field is being typed in.
        if (event->type() == QEvent::FocusOut)
            m_optionsFloat->setWanted(false);
        else
            m_optionsFloat->setWanted(m_options->count() > 0);
    }
    const bool listShown = watched == m_trainerSearch && m_options->isVisible();
    // Accepting the override makes Qt deliver Escape to the field as a plain key press instead of
    // running a shortcut bound to it. That key press arrives next and closes the list in the
    // branch further down.
    if (watched == m_trainerSearch && event->type() == QEvent::ShortcutOverride && listShown
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept(); // Escape closes the list before anything else
        return true;
    }
    if (watched == m_trainerSearch && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && listShown) {
            m_optionsFloat->setWanted(false);
            return true;
        }
        // A hidden list counts as having no rows, so Up and Down are left to the text field then.
        const int n = listShown ? m_options->count() : 0;
        if (key->key() == Qt::Key_Down && n > 0) {
            // Stops at the last row instead of going round. From no current row, -1, Down goes to
            // row 0.
            m_options->setCurrentRow(std::min(n - 1, m_options->currentRow() + 1));
            return true;
        }
        if (key->key() == Qt::Key_Up && n > 0) {
            m_options->setCurrentRow(std::max(0, m_options->currentRow() - 1));
            return true;
        }
        // Right completes only where it has nothing else to do: with the cursor after the last
        // character and no text selected. Elsewhere it moves the cursor as usual.
        const bool atEnd = key->key() == Qt::Key_Right && !m_trainerSearch->hasSelectedText()
                           && m_trainerSearch->cursorPosition() == m_trainerSearch->text().size();
        // Takes the best match, the same one the ghost text is built from, whichever row is
        // highlighted. With no match the key is not used up, so Tab still moves on to the next
        // field.
        if (key->key() == Qt::Key_Tab || atEnd) {
            QSet<qint64> taken;
            for (const auto &t : m_trainers)
                if (t.employee)
                    taken.insert(*t.employee);
            const QList<QJsonObject> best = tt::matches(m_people, taken, m_trainerSearch->text());
            if (!best.isEmpty()) {
                addColleague(best.first());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs on each change of the search text and also from refresh(), since the staff list or the
// chosen trainers can change the options while the text stays the same. All rows are thrown away
// and made anew.
void TrainingProgramEditorScreen::rebuildOptions()
{
    QSet<qint64> taken;
    for (const auto &t : m_trainers)
        if (t.employee)
            taken.insert(*t.employee);
    const QList<tt::Option> opts = tt::options(m_people, taken, m_trainerSearch->text());
    m_options->clear();
    // The list is made just as tall as its rows. With a frame width of 1 the start is 8 + 2 + 2 =
    // 12, so three rows of 50 give 162, while eight give 412, which is cut to 320 and scrolls.
    int height = 8 + 2 * m_options->frameWidth() + 2; // padding and border
    for (const tt::Option &o : opts) {
        auto *item = new QListWidgetItem(m_options);
        auto *row = new TrainingTrainerOptionRow(o.colleague, o.outsider);
        item->setText(o.colleague ? person_name::personName(*o.colleague)
                                  : QStringLiteral("Add “%1” as an outside trainer").arg(o.outsider));
        // The row widget draws the option. The item keeps its text but in a transparent colour, so
        // the two are not painted over each other.
        item->setForeground(Qt::transparent);
        item->setSizeHint(row->sizeHint());
        m_options->setItemWidget(item, row);
        height += row->sizeHint().height();
    }
    m_options->setFixedHeight(std::min(320, height));
    // The focus test keeps the list from popping up when a refresh() comes from elsewhere, such as
    // the staff list arriving while another field is being typed in.
    m_optionsFloat->setWanted(!opts.isEmpty() && m_trainerSearch->hasFocus());
    // Making the first row current lets Enter take the first option straight away, and through
    // currentRowChanged it also sets the highlight.
    if (!opts.isEmpty())
        m_options->setCurrentRow(0);
}

// The row widgets cover the items, so the list's own selection colour would not do; each row is
// told whether it is the current one. Row -1, as after clearing the list, turns all highlights
// off.
void TrainingProgramEditorScreen::highlightOption(int row)
{
    for (int i = 0; i < m_options->count(); ++i)
        if (auto *r = qobject_cast<TrainingTrainerOptionRow *>(m_options->itemWidget(m_options->item(i))))
            r->setHighlighted(i == row);
    // Centred once the list has laid the rows out.
    QPointer<QListWidget> list = m_options;
    // The list may have been rebuilt with fewer rows by the time this runs, so the row is checked
    // again against the present count.
    QTimer::singleShot(0, this, [list, row] {
        if (list && row >= 0 && row < list->count())
            list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
    });
}

// Gives what the ghost text adds behind the typed text. With "as" typed and "Asha" as the best
// match it is "ha"; when the name does not begin with the typed text, the whole name follows an
// arrow. It is empty without focus, without a match or below two characters.
QString TrainingProgramEditorScreen::trainerCompletion() const
{
    const QString typed = m_trainerSearch->text();
    if (!m_trainerSearch->hasFocus() || typed.trimmed().size() < 2)
        return {};
    QSet<qint64> taken;
    for (const auto &t : m_trainers)
        if (t.employee)
            taken.insert(*t.employee);
    const QList<QJsonObject> found = tt::matches(m_people, taken, typed);
    if (found.isEmpty())
        return {};
    const QString name = person_name::personName(found.first());
    // The comparison ignores case but uses the text exactly as typed, spaces included, because the
    // cut is made at the typed length. A leading space therefore leads to the arrow form.
    if (name.toLower().startsWith(typed.toLower()))
        return name.mid(typed.size());
    return QStringLiteral("  →  ") + name;
}

// The ghost text repeats the typed text so that the addition lines up behind it, and the length
// passed along marks where the addition starts. With no completion it equals the typed text.
void TrainingProgramEditorScreen::syncGhost()
{
    const QString typed = m_trainerSearch->text();
    m_ghost->setGhost(typed + trainerCompletion(), int(typed.size()));
}

// The trainer is added before the field is cleared, because clearing emits textChanged, which
// rebuilds the options and must already find this colleague among the taken ones. refresh() then
// sees a changed trainer key and makes the card.
void TrainingProgramEditorScreen::addColleague(const QJsonObject &record)
{
    if (m_leave)
        m_leave->markDirty();
    m_trainers << TrainingTrainerDraft::colleague(record);
    m_trainerSearch->clear();
    m_trainerSearch->setFocus();
    refresh();
}

// Starts from a name alone; email and phone are typed into the card that refresh() builds next. An
// outside trainer has no employee id, so the sets of taken colleagues pass over this entry.
void TrainingProgramEditorScreen::addOutsider(const QString &name)
{
    if (m_leave)
        m_leave->markDirty();
    m_trainers << TrainingTrainerDraft::outsider(name);
    m_trainerSearch->clear();
    m_trainerSearch->setFocus();
    refresh();
}

// The index is the card's position in m_trainers. It stays right because a change to the list of
// trainers makes refresh() rebuild the cards with new positions. An index out of range removes
// nothing.
void TrainingProgramEditorScreen::removeTrainer(int index)
{
    if (m_leave)
        m_leave->markDirty();
    if (index >= 0 && index < m_trainers.size())
        m_trainers.removeAt(index);
    refresh();
}

// Someone with attendance or feedback on record is refused before the page is marked as edited.
// Their row has a lock in place of the remove button, so this is a second check behind the
// display.
void TrainingProgramEditorScreen::removeParticipant(qint64 id)
{
    if (m_locked.contains(id))
        return;
    if (m_leave)
        m_leave->markDirty();
    m_participants.erase(std::remove_if(m_participants.begin(), m_participants.end(),
                                        [id](const auto &p) { return p.first == id; }),
                         m_participants.end());
    refresh();
}

QList<qint64> TrainingProgramEditorScreen::participantIds() const
{
    QList<qint64> out;
    for (const auto &p : m_participants)
        out << p.first;
    return out;
}

// Makes the participants match the picker's answer, except that locked people stay whatever it
// says. Holding 1, 2 and 3 with 2 locked, an answer of 3 and 4 drops 1, keeps 2 and 3 and adds 4.
void TrainingProgramEditorScreen::applyPicked(const QSet<qint64> &ids)
{
    if (m_leave)
        m_leave->markDirty();
    m_participants.erase(std::remove_if(m_participants.begin(), m_participants.end(),
                                        [&](const auto &p) { return !ids.contains(p.first) && !m_locked.contains(p.first); }),
                         m_participants.end());
    // New people are taken from the loaded staff list, which has their records. An id already on
    // the program but absent from that list keeps the entry and record it had.
    for (const QJsonObject &person : m_people) {
        const qint64 id = person.value(QStringLiteral("id")).toInteger();
        if (!ids.contains(id))
            continue;
        auto it = std::find_if(m_participants.begin(), m_participants.end(), [id](const auto &p) { return p.first == id; });
        if (it != m_participants.end())
            it->second = person;
        else
            m_participants << qMakePair(id, person);
    }
    refresh();
}

// An empty set is ignored, so a program keeps at least one way to attend.
void TrainingProgramEditorScreen::setModes(const QSet<QString> &modes)
{
    if (m_leave)
        m_leave->markDirty();
    if (!modes.isEmpty())
        m_modes = modes;
    refresh();
}

// The link matters only when people can join online. A bad link left in the hidden field does not
// block an in-person program, and body() sends an empty one then. A blank link is accepted too.
std::optional<QString> TrainingProgramEditorScreen::linkError() const
{
    if (!m_modes.contains(QStringLiteral("ONLINE")))
        return std::nullopt;
    const QString typed = tu::trainingLinkTyped(m_link->text());
    if (!typed.isEmpty() && !tu::trainingIsLink(typed))
        return QStringLiteral("Not a meeting link — paste the whole link, e.g. ") + tu::sampleMeetingLink();
    return std::nullopt;
}

// Gives the first reason against saving, in the order title, dates, link, trainers, or nothing
// when the form can be saved. refresh() uses it to offer the save action, note() to explain, and
// save() to check once more.
std::optional<QString> TrainingProgramEditorScreen::blocker() const
{
    if (m_title->text().trimmed().isEmpty())
        return QStringLiteral("Give the program a title.");
    if (const auto b = m_when.blocker())
        return b;
    if (const auto l = linkError())
        return l;
    return tt::trainerBlocker(m_trainers);
}

// A blocker takes the place of the usual text, so the bar says why saving is off. Otherwise the
// text tells who will hear of it: a new program with three people and a trainer reads "The 3
// people named get a notification and a mail, and the trainers a mail."
QString TrainingProgramEditorScreen::note() const
{
    if (const auto b = blocker())
        return *b;
    const int n = int(m_participants.size());
    if (n == 0)
        return QStringLiteral("Nobody is named yet — it is on the calendar for HR only until you add people.");
    if (m_programme)
        return QStringLiteral("On the calendar of the %1 named. Anyone newly added is told by notification and mail.")
            .arg(countPhrase(n));
    return QStringLiteral("The %1 named get a notification and a mail%2.")
        .arg(countPhrase(n), m_trainers.isEmpty() ? QString() : QStringLiteral(", and the trainers a mail"));
}

// Builds the whole program from the form, not only what changed. The same object is sent for a new
// and an edited one, and it is also what the send fingerprint is made from.
QJsonObject TrainingProgramEditorScreen::body() const
{
    const bool inPerson = m_modes.contains(QStringLiteral("IN_PERSON"));
    const bool online = m_modes.contains(QStringLiteral("ONLINE"));
    QJsonArray trainers;
    for (const auto &t : m_trainers)
        trainers.append(t.toJson());
    QJsonArray participants;
    for (const auto &p : m_participants)
        participants.append(p.first);
    QJsonObject b;
    b.insert(QStringLiteral("title"), m_title->text().trimmed());
    b.insert(QStringLiteral("category"), m_category->text().trimmed());
    b.insert(QStringLiteral("trainers"), trainers);
    // Both ways of attending together become HYBRID, the reverse of what the constructor does. In
    // person is what remains when online is not chosen.
    b.insert(QStringLiteral("mode"), inPerson && online ? QStringLiteral("HYBRID") : online ? QStringLiteral("ONLINE")
                                                                                            : QStringLiteral("IN_PERSON"));
    // The venue and link fields keep their text while hidden, so what does not fit the mode is
    // sent as an empty text. Changing a hybrid program to online thus sends no venue, even though
    // the form still remembers it.
    b.insert(QStringLiteral("venue"), inPerson ? m_venue->text().trimmed() : QString());
    b.insert(QStringLiteral("meeting_link"), online ? tu::trainingLinkTyped(m_link->text()) : QString());
    b.insert(QStringLiteral("description"), m_description->toPlainText().trimmed());
    // The dates and times are merged in at the top level, next to the title and the rest. A key of
    // the same name set above would be overwritten here.
    const QJsonObject when = m_when.toJson();
    for (auto it = when.begin(); it != when.end(); ++it)
        b.insert(it.key(), it.value());
    b.insert(QStringLiteral("participants"), participants);
    return b;
}

// Redraws the picker and its note and shows the fields that fit the mode. refresh() calls it only
// when the set of modes has changed or nothing has been drawn yet.
void TrainingProgramEditorScreen::rebuildModes()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    clearLayout(m_modeBox->layout(), LayoutClear::HideAndDeleteLater);
    QList<TrainingSegment> segs;
    for (const auto &[code, text, icon] : {std::tuple{QStringLiteral("IN_PERSON"), QStringLiteral("In person"), QStringLiteral("meeting_room")},
                                           std::tuple{QStringLiteral("ONLINE"), QStringLiteral("Online"), QStringLiteral("videocam")}}) {
        TrainingSegment s{text, icon, m_modes.contains(code), {}, {}};
        // The last chosen way gets no tap handler, so it cannot be switched off; the tooltip tells
        // the user why nothing happens.
        if (s.selected && m_modes.size() == 1) {
            s.tooltip = QStringLiteral("At least one way to attend");
        } else {
            const QString c = code;
            s.onTap = [self, c] {
                if (!self)
                    return;
                // Works on a copy. With in person alone chosen, a tap on Online gives both, and a
                // tap on In person after that leaves online alone.
                QSet<QString> next = self->m_modes;
                if (next.contains(c))
                    next.remove(c);
                else
                    next.insert(c);
                // setModes() leads back to this method through refresh(), and that removes the
                // segment whose handler is still running. Waiting for the event loop lets the
                // handler finish first.
                QTimer::singleShot(0, self, [self, next] {
                    if (self)
                        self->setModes(next);
                });
            };
        }
        segs << s;
    }
    // The former picker was only marked for later deletion above, so m_modePicker still points to
    // an existing widget here. It must be set to the new one before the event loop runs again.
    auto *seg = new TrainingSegments(segs, m_modePicker);
    seg->setObjectName(QStringLiteral("trainingModePicker"));
    m_modePicker = seg;
    m_modeBox->layout()->addWidget(seg);
    const bool inPerson = m_modes.contains(QStringLiteral("IN_PERSON"));
    const bool online = m_modes.contains(QStringLiteral("ONLINE"));
    m_venueBox->setVisible(inPerson);
    m_linkBox->setVisible(online);
    clearLayout(m_modeNote->layout(), LayoutClear::HideAndDeleteLater);
    QString note;
    if (inPerson && online)
        note = QStringLiteral("Each attendee comes to the room or joins online — whichever suits them. ");
    note += QStringLiteral("On each day it runs, everyone named and the trainers get a notification and a mail with the "
                           "day's details");
    if (online)
        note += QStringLiteral(", the link included");
    note += QStringLiteral(". Change them that day and the new ones go out too.");
    m_modeNote->layout()->addWidget(new WfNote(note, WfTone::Info, QStringLiteral("mail")));
}

// Makes one card for each draft in m_trainers. The handlers keep the card's index, so the cards
// and the list have to stay in the same order and number.
void TrainingProgramEditorScreen::rebuildTrainers()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    // A remove button sits inside the card it removes, so this can run during that button's own
    // click. The cards are therefore deleted later, once the click has been dealt with.
    clearLayout(m_trainerCards->layout(), LayoutClear::HideAndDeleteLater);
    for (int i = 0; i < m_trainers.size(); ++i) {
        TrainingTrainerDraft &d = m_trainers[i];
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("trainingTrainerCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#trainingTrainerCard { background: white; border: 1px solid #E3E9F2; border-radius: 12px; }"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(10, 8, 10, 10);
        auto *head = new QHBoxLayout;
        // Without a staff record the avatar gets a small one with the name in both name fields.
        // That covers outside trainers, and colleagues of a saved program whose record has not
        // been loaded.
        head->addWidget(new WfAvatar(d.person ? d.person : std::optional<QJsonObject>(QJsonObject{{"full_name", d.name},
                                                                                                   {"username", d.name}}),
                                     32));
        auto *names = new QVBoxLayout;
        names->addWidget(label(d.name, kInk, 13, 700, false));
        if (d.person) {
            QStringList second;
            for (const char *k : {"employee_code", "designation_name"})
                if (!cleanPart(*d.person, k).isEmpty())
                    second << cleanPart(*d.person, k);
            if (!second.isEmpty())
                names->addWidget(label(second.join(QStringLiteral(" · ")), kSlate, 11.5, 400, false));
        }
        head->addLayout(names, 1);
        head->addWidget(d.employee ? new WfPill(QStringLiteral("Colleague"), QColor::fromRgba(kViolet), QStringLiteral("badge"), true)
                                   : new WfPill(QStringLiteral("Outside trainer"), QColor::fromRgba(kOrange), QStringLiteral("public"), true));
        head->addWidget(removeButton(QStringLiteral("trainingRemoveTrainer"),
                                     QStringLiteral("Remove trainer"), this,
                                     [this, i] { removeTrainer(i); }));
        col->addLayout(head);
        if (!d.employee) {
            auto *email = field(QStringLiteral("trainingTrainerEmail"), QStringLiteral("name@example.com"));
            email->setText(d.email);
            email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
            email->addAction(icons::icon(QStringLiteral("mail"), QColor::fromRgba(kSlate), 18), QLineEdit::LeadingPosition);
            auto *phone = field(QStringLiteral("trainingTrainerPhone"), QStringLiteral("+91 98765 43210"));
            phone->setText(d.phone);
            phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            phone->addAction(icons::icon(QStringLiteral("call"), QColor::fromRgba(kSlate), 18), QLineEdit::LeadingPosition);
            auto *emailNote = label({}, kSlate, 11);
            auto *phoneNote = label({}, 0xFFDC2626, 11);
            const bool addedNow = d.addedNow;
            // Everything is captured by value, including the pointers to the fields and labels, as
            // the function goes on being used after this method returns. It runs once for the
            // values already there and then on each change.
            const auto sync = [emailNote, phoneNote, email, phone, addedNow] {
                const QString e = email->text().trimmed();
                const QString p = phone->text().trimmed();
                // A blank email gets the grey reminder only for a trainer added in this session;
                // for a saved one it passes without remark. A filled one that does not look like
                // an address gets the red text instead.
                if (e.isEmpty() && addedNow) {
                    emailNote->setText(QStringLiteral("Needed — the invitation goes here"));
                    emailNote->setStyleSheet(QStringLiteral("color: #64748B;"));
                } else if (!e.isEmpty() && !tt::trainingLooksLikeEmail(e)) {
                    emailNote->setText(QStringLiteral("Doesn't look like an email"));
                    emailNote->setStyleSheet(QStringLiteral("color: #DC2626;"));
                } else {
                    emailNote->setText({});
                }
                phoneNote->setText(!p.isEmpty() && !tt::trainingLooksLikePhone(p) ? QStringLiteral("Digits, spaces, + - ( ) only")
                                                                                  : QString());
                emailNote->setVisible(!emailNote->text().isEmpty());
                phoneNote->setVisible(!phoneNote->text().isEmpty());
            };
            sync();
            // The draft is kept up to date on every keystroke, because body() and trainerBlocker()
            // read m_trainers and not the fields. The index is checked first, as a card waiting
            // for deletion may outlast its entry in the list.
            connect(email, &QLineEdit::textChanged, this, [self, i, sync](const QString &t) {
                if (!self || i >= self->m_trainers.size())
                    return;
                self->m_trainers[i].email = t;
                sync();
                self->m_bar->setNote(self->note());
                // The trainer key holds no email or phone, so this call leaves the card standing
                // and the cursor stays in the field. It can change whether saving is allowed.
                self->refresh();
            });
            connect(phone, &QLineEdit::textChanged, this, [self, i, sync](const QString &t) {
                if (!self || i >= self->m_trainers.size())
                    return;
                self->m_trainers[i].phone = t;
                sync();
                self->refresh();
            });
            auto *ec = new QVBoxLayout;
            ec->addWidget(label(QStringLiteral("Email"), kSlate, 11.5, 600));
            ec->addWidget(email);
            ec->addWidget(emailNote);
            auto *pc = new QVBoxLayout;
            pc->addWidget(label(QStringLiteral("Phone"), kSlate, 11.5, 600));
            pc->addWidget(phone);
            pc->addWidget(phoneNote);
            col->addWidget(new TrainingContactRow(ec, pc));
        } else {
            const QJsonObject p = d.person.value_or(QJsonObject());
            // A colleague's contacts are shown and not edited. They come from the draft, and a
            // missing one is written out in grey italics so that the gap is noticed.
            const auto fact = [&](const QString &icon, const QString &value, const QString &none) {
                auto *r = new QHBoxLayout;
                auto *i = new QLabel;
                i->setPixmap(icons::icon(icon, QColor::fromRgba(kSlate), 14).pixmap(14, 14));
                r->addWidget(i);
                auto *l = label(value.isEmpty() ? none : value, value.isEmpty() ? 0xFF94A3B8 : kInk, 12, 400, false);
                if (value.isEmpty()) {
                    QFont f = l->font();
                    f.setItalic(true);
                    l->setFont(f);
                }
                r->addWidget(l, 1);
                col->addLayout(r);
            };
            fact(QStringLiteral("mail"), d.email, QStringLiteral("No email on record"));
            fact(QStringLiteral("phone"), d.phone, QStringLiteral("No phone on record"));
            col->addWidget(label(QStringLiteral("Filled in from their HR record."), 0xFF94A3B8, 11));
        }
        m_trainerCards->layout()->addWidget(card);
    }
}

// Rebuilt whole on every refresh(). That is harmless here because the panel has no text input that
// could lose its focus.
void TrainingProgramEditorScreen::rebuildParticipants()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    clearLayout(m_whoBox->layout(), LayoutClear::HideAndDeleteLater);
    // Sorts the member itself and not a copy, so participantIds() and body() also give the people
    // in name order. People with equal sort keys keep their order, and the rows do not jump about
    // between two calls.
    std::stable_sort(m_participants.begin(), m_participants.end(), [](const auto &a, const auto &b) {
        return person_name::personSortKey(a.second) < person_name::personSortKey(b.second);
    });
    const int n = int(m_participants.size());
    QList<QWidget *> kids;
    if (m_peopleLoading) {
        auto *bar = new QProgressBar;
        // A range from 0 to 0 makes Qt show a busy bar without a percentage.
        bar->setRange(0, 0);
        bar->setFixedHeight(3);
        bar->setTextVisible(false);
        kids << bar;
    }
    const auto openPicker = [self] {
        if (self)
            detach(self->addPeople());
    };
    // The old message stays in m_peopleFailure during a retry, so the loading flag has to be
    // tested as well to hide it meanwhile.
    const bool peopleFailed = !m_peopleLoading && !m_peopleFailure.isEmpty();
    if (peopleFailed) {
        auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                            QStringLiteral("Employees could not be loaded: ") + m_peopleFailure);
        failure->setObjectName(QStringLiteral("trainingPeopleFailure"));
        connect(failure, &ErrorRetryBlock::retryRequested, this, [this] {
            // The flag goes up before refresh(), so the rebuilt panel shows the busy bar in place
            // of this block and turns the picker off until the answer comes.
            m_peopleLoading = true;
            refresh();
            detach(loadPeople());
        });
        kids << failure;
    }
    // The large button appears only when picking is possible and nobody is named. It opens the
    // same picker as the small one in the panel's header.
    if (n == 0 && !m_peopleLoading && !peopleFailed) {
        auto *b = new QPushButton(QStringLiteral("Pick who attends"));
        b->setObjectName(QStringLiteral("trainingPickWhoAttends"));
        workforce_ui::wfSecondaryButton(b, QColor::fromRgba(kViolet));
        connect(b, &QPushButton::clicked, this, openPicker);
        kids << b;
    }
    bool anyLocked = false;
    for (int i = 0; i < n; ++i) {
        const qint64 id = m_participants.at(i).first;
        const QJsonObject person = m_participants.at(i).second;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("trainingParticipant_%1").arg(id));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 2, 0, 2);
        rl->addWidget(new WfAvatar(person, 32));
        auto *names = new QVBoxLayout;
        names->addWidget(label(person_name::personName(person), kInk, 13, 700, false));
        if (!codeAndDepartment(person).isEmpty())
            names->addWidget(label(codeAndDepartment(person), kSlate, 11.5, 400, false));
        rl->addLayout(names, 1);
        // Locked people get an icon with the reason in place of the remove button, and one such
        // row is enough to add the explanation below the list.
        if (m_locked.contains(id)) {
            anyLocked = true;
            auto *lock = new QLabel;
            lock->setObjectName(QStringLiteral("trainingParticipantLock"));
            lock->setToolTip(QStringLiteral("Attendance or feedback on record"));
            lock->setPixmap(icons::icon(QStringLiteral("lock"), QColor::fromRgba(kSlate), 16).pixmap(16, 16));
            rl->addWidget(lock);
        } else {
            rl->addWidget(removeButton(QStringLiteral("trainingParticipantRemove"),
                                       QStringLiteral("Remove"), this,
                                       [this, id] { removeParticipant(id); }));
        }
        kids << row;
    }
    if (anyLocked)
        kids << new WfNote(QStringLiteral("People with a lock have their attendance or feedback on record, so they stay on the program."),
                           WfTone::Info);
    auto *pick = textButton(QStringLiteral("Pick people"), QStringLiteral("group_add"), kViolet);
    pick->setObjectName(QStringLiteral("trainingPickPeople"));
    // No picker over a list that failed to load: it would offer nobody as if there were none.
    pick->setEnabled(!m_peopleLoading && !peopleFailed);
    connect(pick, &QPushButton::clicked, this, openPicker);
    PerfPanel::Options o;
    o.title = QStringLiteral("Who attends");
    o.icon = QStringLiteral("groups");
    o.tint = QColor::fromRgba(kViolet);
    o.subtitle = n == 0 ? QStringLiteral("Nobody named yet") : countPhrase(n) + QStringLiteral(" named");
    o.trailing = pick;
    o.children = kids;
    m_whoBox->layout()->addWidget(new PerfPanel(o));
}

// The one place that brings the page in line with the state. It may be called as often as wanted
// and runs on many keystrokes, so the parts that hold input or handle clicks are rebuilt only when
// their key has changed.
void TrainingProgramEditorScreen::refresh()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    // A chip is ticked when its text equals the trimmed category, capitals included. Typing a
    // known category by hand ticks its chip as well.
    if (m_categoryChips)
        for (QPushButton *chip : m_categoryChips->findChildren<QPushButton *>())
            chip->setChecked(chip->text() == m_category->text().trimmed());
    // Trainer cards are rebuilt only when the list changes, so typing keeps its focus.
    const QString trainerKey = [this] {
        // Colleagues go in by id and outsiders by name with a prefix, so a colleague with id 7 and
        // an outsider called Asha give "7|o:Asha". The prefix keeps an outsider named with digits
        // apart from an id.
        QStringList k;
        for (const auto &t : m_trainers)
            k << (t.employee ? QString::number(*t.employee) : QStringLiteral("o:") + t.name);
        return k.join(QLatin1Char('|'));
    }();
    // The number of cards is compared too, so that equal keys cannot hide a difference between the
    // cards on screen and the list of drafts.
    if (m_trainerCards->property("key").toString() != trainerKey || m_trainerCards->layout()->count() != m_trainers.size()) {
        m_trainerCards->setProperty("key", trainerKey);
        rebuildTrainers();
        // The rebuild has made new input fields, so the leave guard is given the container again.
        if (m_leave)
            m_leave->watch(m_trainerCards);
    }
    // A set has no fixed order, so the same two modes may give either of two keys. The worst
    // result is one rebuild that was not needed.
    const QString modeKey = QStringList(m_modes.values()).join(QLatin1Char(','));
    if (m_modeBox->property("key").toString() != modeKey || m_modeBox->layout()->count() == 0) {
        m_modeBox->setProperty("key", modeKey);
        rebuildModes();
    }
    const std::optional<QString> le = linkError();
    m_linkError->setText(le.value_or(QString()));
    m_linkError->setVisible(le.has_value());
    // m_was is set only when editing, so a new program does not show this note. Putting the dates
    // back as they were hides it again.
    m_moveNote->setVisible(m_was && !m_when.sameAs(*m_was));
    rebuildParticipants();
    // Off until the staff list has come: over a failed one it would offer outside trainers
    // alone, as if no colleague had the name.
    const bool peopleFailed = !m_peopleLoading && !m_peopleFailure.isEmpty();
    if (m_trainerSearch)
        m_trainerSearch->setEnabled(!m_peopleLoading && !peopleFailed);
    if (m_trainerPeopleFailure) {
        m_trainerPeopleFailure->setMessage(
            peopleFailed ? QStringLiteral("Employees could not be loaded: ") + m_peopleFailure
                         : QString());
        m_trainerPeopleFailure->setVisible(peopleFailed);
    }
    // Called even when the search text has not changed, because the people on offer and the
    // trainers already taken may have.
    if (m_trainerSearch)
        rebuildOptions();
    m_bar->setNote(note());
    m_bar->setSaving(m_saving);
    // The bar gets an empty function while something blocks the save or a save is running, so
    // there is nothing for it to start. Otherwise the action checks that the screen still exists
    // and starts save().
    m_bar->setSaveAction(!blocker() && !m_saving ? std::function<void()>([self] {
        if (self)
            detach(self->save());
    })
                                                 : std::function<void()>());
}

// Fetches the staff list and takes over the result, or keeps the error text for the failure
// blocks. Callers that retry raise m_peopleLoading first; here it is lowered again after success
// and failure alike. peopleLoaded comes in both cases.
QCoro::Task<> TrainingProgramEditorScreen::loadPeople()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    std::optional<QString> failure;
    QJsonArray list;
    try {
        auto t = HrmsService::fetchEmployees();
        const QJsonArray a = co_await std::move(t);
        list = a;
    } catch (const AppError &e) {
        failure = failureText(AppError::userText(e.message()));
    } catch (const std::exception &e) {
        failure = failureText(app_messages::describeApiError(e));
    }
    // The screen may have been closed during the wait. Up to this point only local variables are
    // used, and no member may be touched before this check.
    if (!self)
        co_return;
    if (failure) {
        m_peopleFailure = *failure;
        if (m_live->isLive())
            workforce_ui::wfSnack(this, *failure, true);
    } else {
        // Cleared together with the list, since a leftover message from an earlier try would keep
        // the search and the picker turned off.
        m_peopleFailure.clear();
        m_people.clear();
        for (const QJsonValue &v : list) {
            const QJsonObject p = v.toObject();
            // A blank status counts as still employed. Anyone with another status is not offered
            // for picking, but a person already on the program stays there, as this filter does
            // not touch m_participants.
            const QString status = person_name::str(p.value(QStringLiteral("status"))).toUpper();
            if (status.isEmpty() || status == u"ACTIVE" || status == u"ON_LEAVE")
                m_people << p;
        }
        std::stable_sort(m_people.begin(), m_people.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return person_name::personSortKey(a) < person_name::personSortKey(b);
        });
        // People put in from the saved program carry only a few fields, so their records are
        // replaced with the full ones of the same id. Those not found in the list keep what they
        // had.
        for (const QJsonObject &p : m_people) {
            const qint64 id = p.value(QStringLiteral("id")).toInteger();
            for (auto &entry : m_participants)
                if (entry.first == id)
                    entry.second = p;
            for (auto &t : m_trainers)
                if (t.employee && *t.employee == id)
                    t.person = p;
        }
        // The trainers' ids are the same as before, so the key alone would not show that their
        // records have changed. Emptying the stored one makes refresh() build the cards again, now
        // with job title and avatar.
        m_trainerCards->setProperty("key", QString());
    }
    if (m_live->isLive()) {
        // Must be lowered before refresh(), which reads it to decide whether the search and the
        // picker are on.
        m_peopleLoading = false;
        refresh();
    }
    emit peopleLoaded();
}

// The ids now on the program go in as ticked and the locked ones as fixed. Closing the picker
// without confirming gives no value and changes nothing, which is not the same as confirming an
// empty choice.
QCoro::Task<> TrainingProgramEditorScreen::addPeople()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    QSet<qint64> chosen;
    for (const auto &p : m_participants)
        chosen.insert(p.first);
    auto t = pickTrainingPeople(this, m_people, chosen, m_locked);
    const std::optional<QSet<qint64>> picked = co_await std::move(t);
    if (!self || !picked)
        co_return;
    applyPicked(*picked);
}

// Checks the blockers again although the bar offers no action while there is one, since the form
// may have changed between the click and this call. A second call during a running save returns at
// once.
QCoro::Task<> TrainingProgramEditorScreen::save()
{
    QPointer<TrainingProgramEditorScreen> self(this);
    if (blocker() || m_saving)
        co_return;
    // Set before refresh() and before the first wait, so that the bar shows the saving state and a
    // second click finds nothing to run.
    m_saving = true;
    refresh();
    // Taken once, before waiting. The fingerprint and the request are then made from the same
    // content, and what is typed during the save is not part of it.
    const QJsonObject b = body();
    const std::optional<qint64> id =
        m_programme ? std::optional<qint64>(m_programme->value(QStringLiteral("id")).toInteger()) : std::nullopt;
    // Captures the body and the id but not the screen, so the request itself does not depend on
    // any field of the form. The key is passed on only when creating; an update goes by the
    // program's id.
    send::SendStep step = [b, id](QString key) -> QCoro::Task<send::Outcome> {
        try {
            if (id) {
                auto call = HrmsService::updateTrainingProgram(*id, b);
                const QJsonObject r = co_await std::move(call);
                co_return send::Outcome::done(r);
            }
            auto call = HrmsService::createTrainingProgramKeyed(b, key);
            const QJsonObject r = co_await std::move(call);
            co_return send::Outcome::done(r);
        } catch (...) {
            // Turns every exception into an outcome, so a failed request reaches the code below as
            // a result and m_saving is lowered on that path as well.
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    auto running = m_send->run(send::fingerprint(b), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    // Lowered before the refresh() further down, which would otherwise keep the save action off
    // after a failure.
    m_saving = false;
    if (outcome.ok() && m_live->isLive()) {
        // Done before the page is closed; with the form still marked as edited, the leave guard
        // would ask about unsaved input that has in fact been saved.
        m_leave->markClean();
        emit saveFinished(true);
        // The server's reply is handed back as the result of the route, so the screen that opened
        // the editor can use the saved program.
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, outcome.reply.toVariantMap());
        co_return;
    }
    // After a failure the form stays open with all that was typed, and this gives the save action
    // back for another try.
    if (m_live->isLive())
        refresh();
    emit saveFinished(false);
}

// ---- People picker

QCoro::Task<std::optional<QSet<qint64>>> pickTrainingPeople(QWidget *context, QList<QJsonObject> people,
                                                            QSet<qint64> chosenIn, QSet<qint64> locked)
{
    // What the dialog's handlers share. Only the coroutine below owns it; the handlers hold weak
    // pointers. A strong one inside redraw, which is stored in the state, would keep the state
    // alive for good.
    struct State
    {
        QSet<qint64> chosen;
        QString search;
        QString department;
        std::function<void()> redraw;
    };
    auto state = std::make_shared<State>();
    state->chosen = chosenIn;
    // Each department is taken once and blanks are skipped, so people without a department are
    // found under "Everyone" or by searching.
    QStringList departments;
    for (const QJsonObject &p : people) {
        const QString d = cleanPart(p, "department_name");
        if (!d.isEmpty() && !departments.contains(d))
            departments << d;
    }
    std::sort(departments.begin(), departments.end());
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<State> weak = state;
    auto *search = new AssetSearchField(QStringLiteral("Search by name or code"), [weak](const QString &t) {
        if (auto s = weak.lock()) {
            s->search = t;
            // redraw is set further down, after the widgets it uses exist, and is emptied when the
            // dialog has been answered, so it is tested before each call here.
            if (s->redraw)
                s->redraw();
        }
    });
    search->setObjectName(QStringLiteral("trainingPeopleSearch"));
    col->addWidget(search);
    QList<QPushButton *> deptChips;
    if (!departments.isEmpty()) {
        auto *strip = new QWidget;
        auto *sl = new QHBoxLayout(strip);
        sl->setContentsMargins(0, 0, 0, 0);
        // The empty value stands first and means no department filter. It is labelled "Everyone".
        QStringList values{QString()};
        values << departments;
        for (const QString &v : values) {
            auto *chip = choiceChip(v.isEmpty() ? QStringLiteral("Everyone") : v, QStringLiteral("trainingDeptChip"));
            // Keeps the real filter value beside the label, as the two differ for "Everyone";
            // redraw compares this value to decide which chip is ticked.
            chip->setProperty("value", v);
            QObject::connect(chip, &QPushButton::clicked, chip, [weak, v] {
                if (auto s = weak.lock()) {
                    s->department = v;
                    if (s->redraw)
                        s->redraw();
                }
            });
            deptChips << chip;
            sl->addWidget(chip);
        }
        sl->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidget(strip);
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(34);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        col->addWidget(scroll);
    }
    auto *everyone = new QCheckBox;
    everyone->setObjectName(QStringLiteral("trainingEveryoneShown"));
    QFont bold = everyone->font();
    bold.setBold(true);
    everyone->setFont(bold);
    col->addWidget(everyone);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E3E9F2;"));
    col->addWidget(divider);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("trainingPeopleList"));
    list->setFixedHeight(340);
    // Lets the view measure one row and use its height for all, which keeps a long staff list
    // quick. It holds only as long as the delegate draws rows of equal height.
    list->setUniformItemSizes(true);
    // A view does not take ownership of its delegate, so the list is made the delegate's parent
    // and deletes it.
    list->setItemDelegate(new TrainingPersonDelegate(list));
    col->addWidget(list);
    auto *nobody = label(QStringLiteral("Nobody matches."), 0xFF94A3B8, 12.5);
    nobody->setAlignment(Qt::AlignCenter);
    col->addWidget(nobody);

    WfFormDialog::Options o;
    o.title = QStringLiteral("Who attends");
    o.icon = QStringLiteral("group_add");
    o.content = content;
    o.submitLabel = QStringLiteral("Done");
    o.tint = QColor::fromRgba(kViolet);
    o.width = 520;
    // The dialog can be destroyed together with its context while the answer is awaited, so it is
    // held by a pointer that turns null in that case.
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("trainingPeoplePicker"));
    // A person has to pass both filters: the chosen department exactly, and the search text
    // anywhere in their searchable text. A blank value, or a search of spaces only, lets everyone
    // through that filter.
    const auto shownPeople = [people, weak]() {
        QList<QJsonObject> out;
        auto s = weak.lock();
        if (!s)
            return out;
        const QString q = s->search.trimmed().toLower();
        for (const QJsonObject &p : people) {
            if (!s->department.isEmpty() && cleanPart(p, "department_name") != s->department)
                continue;
            if (!q.isEmpty() && !person_name::personHaystack(p).contains(q))
                continue;
            out << p;
        }
        return out;
    };
    // Raised while redraw fills the list, so that changes made by the code are not taken for ticks
    // by the user. Both functions outlive this scope's locals, so the flag is on the heap and is
    // deleted with the dialog.
    bool *syncing = new bool(false);
    QObject::connect(dialog, &QObject::destroyed, [syncing] { delete syncing; });
    // Draws the dialog from the state. The ticks live in the chosen set and not in the list, so
    // somebody ticked and then hidden by a search stays chosen and is ticked again when the search
    // is cleared.
    state->redraw = [weak, dialog, list, everyone, nobody, deptChips, shownPeople, locked, syncing] {
        auto s = weak.lock();
        if (!s || !dialog)
            return;
        *syncing = true;
        const QList<QJsonObject> shown = shownPeople();
        for (QPushButton *c : deptChips)
            c->setChecked(c->property("value").toString() == s->department);
        list->clear();
        // Starts as false for an empty list, so "Everyone" is not ticked when nobody matches.
        // Otherwise it stays true only if each person shown is chosen.
        bool all = !shown.isEmpty();
        for (const QJsonObject &p : shown) {
            const qint64 id = p.value(QStringLiteral("id")).toInteger();
            const QString second = codeAndDepartment(p);
            auto *item = new QListWidgetItem(person_name::personName(p));
            item->setData(TrainingPersonDelegate::IdRole, id);
            item->setData(TrainingPersonDelegate::SecondRole, second);
            item->setData(TrainingPersonDelegate::InitialsRole, person_name::personInitials(p));
            item->setData(TrainingPersonDelegate::ColorRole, WfAvatar::colorFor(p));
            Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
            // Locked people are listed without the enabled flag, so their tick is visible but
            // cannot be changed.
            if (!locked.contains(id))
                f |= Qt::ItemIsEnabled;
            item->setFlags(f);
            item->setCheckState(s->chosen.contains(id) ? Qt::Checked : Qt::Unchecked);
            all = all && s->chosen.contains(id);
            list->addItem(item);
        }
        list->setVisible(!shown.isEmpty());
        nobody->setVisible(shown.isEmpty());
        everyone->setText(QStringLiteral("Everyone shown (%1)").arg(shown.size()));
        // Setting the box from code does not emit clicked, the signal its handler listens to, so
        // this does not tick or clear anybody.
        everyone->setChecked(all);
        everyone->setEnabled(!shown.isEmpty());
        // The number counts everyone chosen, also those the filters hide at the moment. With 12
        // chosen and 3 shown the button reads "Done · 12".
        dialog->setSubmit(QStringLiteral("Done · %1").arg(s->chosen.size()), [dialog] {
            if (dialog)
                dialog->accept();
        });
        *syncing = false;
    };
    QObject::connect(list, &QListWidget::itemChanged, dialog, [weak, syncing](QListWidgetItem *item) {
        auto s = weak.lock();
        if (!s || *syncing)
            return;
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        if (item->checkState() == Qt::Checked)
            s->chosen.insert(id);
        else
            s->chosen.remove(id);
        // redraw clears the list and with it the very item this signal is about, so it has to wait
        // until the signal has been handled. It brings the count and the "Everyone" box up to
        // date.
        QTimer::singleShot(0, [weak] {
            if (auto st = weak.lock(); st && st->redraw)
                st->redraw();
        });
    });
    // Works only on the people shown, so with a department picked the others keep their ticks.
    // Clearing leaves locked people chosen: with 1, 2 and 3 shown and 2 locked, it removes 1 and
    // 3.
    QObject::connect(everyone, &QCheckBox::clicked, dialog, [weak, shownPeople, locked](bool on) {
        auto s = weak.lock();
        if (!s)
            return;
        for (const QJsonObject &p : shownPeople()) {
            const qint64 id = p.value(QStringLiteral("id")).toInteger();
            if (on)
                s->chosen.insert(id);
            else if (!locked.contains(id))
                s->chosen.remove(id);
        }
        s->redraw();
    });
    // Fills the list once before the dialog opens; without it the dialog would come up empty until
    // the first search or click.
    state->redraw();
    auto waiting = workforce_ui::wfShowDialog(dialog, context);
    const int answer = co_await std::move(waiting);
    // Copied before the clean-up, so the result no longer depends on the dialog or the shared
    // state.
    const QSet<qint64> chosen = state->chosen;
    // Emptied so that a redraw still waiting in the event loop finds nothing to call. It also lets
    // go of the copies of the staff list that the function holds.
    state->redraw = {};
    if (dialog)
        dialog->deleteLater();
    // Any answer but Done gives no value, which tells the caller to leave the participants alone.
    // Done with nobody ticked gives an empty set, and applyPicked() then removes everyone who is
    // not locked.
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return chosen;
}
