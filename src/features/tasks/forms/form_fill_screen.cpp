/*
 * Shows a request form to fill in, checks the answers and sends them with the attached files. The
 * page is drawn from state: rebuild() makes the controls from the form, answers, files and errors,
 * and the controls write back through setAnswer(), pickFiles() and removeFile(). submit() checks
 * locally, sends through the guard, then closes the page or redraws it with the errors that came
 * back. A back step during a send is held until the outcome is known. Coroutines that wait for a
 * dialog or the server test a QPointer before they touch the page again.
 */
#include "features/tasks/forms/form_fill_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/tasks/common/submit_bar.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_ui.h"
#include "features/tasks/tasks/task_models.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tasks_look;

namespace {

// Decides what counts as unanswered for a required question. A key never set reads as undefined
// and a cleared rating as null, both blank. A tick box is blank until ticked, so a stored false is
// blank too. Text of nothing but spaces and an empty list are blank; a number, even 0, is not.
bool isBlank(const QJsonValue &v, const QString &type)
{
    if (v.isNull() || v.isUndefined())
        return true;
    if (type == u"CHECKBOX")
        return !(v.isBool() && v.toBool());
    if (v.isString())
        return v.toString().trimmed().isEmpty();
    if (v.isArray())
        return v.toArray().isEmpty();
    return false;
}

QString fileSizeText(qint64 mb)
{
    return QStringLiteral("%1 MB").arg(mb);
}

} // namespace

FormFillScreen::FormFillScreen(FormTemplate form, FormsMeta meta, QWidget *parent)
    : QWidget(parent), m_form(std::move(form)), m_meta(std::move(meta))
{
    setObjectName(QStringLiteral("formFillScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#formFillScreen { background: %1; }").arg(QColor::fromRgba(look::page).name()));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new TasksPageBar(m_form.name, this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *center = new QHBoxLayout(outer);
    m_body = new QWidget(outer);
    m_body->setObjectName(QStringLiteral("fillBody"));
    m_body->setMaximumWidth(760);
    center->addWidget(m_body);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(14, 14, 14, 24);
    m_bodyLayout->setSpacing(12);
    scroll->setWidget(outer);
    col->addWidget(scroll, 1);
    submit_bar::Options submitBar;
    submitBar.barName = QStringLiteral("fillSubmitBar");
    submitBar.buttonName = QStringLiteral("fillSubmit");
    submitBar.text = QStringLiteral("Submit for approval");
    submitBar.busyText = QStringLiteral("Submitting...");
    submitBar.accent = forms_ui::formCategoryColor(m_form.category);
    submitBar.minHeight = 46;
    submitBar.texts = {QStringLiteral("the request"), QStringLiteral("sent")};
    // submit() is a coroutine and a click handler cannot wait for it, so it is detached. The guard
    // returned with the button is the one submit() sends through and the one isSubmitting() and
    // handleBack() ask.
    const submit_bar::Parts bar = submit_bar::make(this, submitBar, [this] { detach(submit()); });
    m_submit = bar.button;
    m_send = bar.guard;
    col->addWidget(bar.bar);
    Navigator::setBackHandler(this, [this] { return handleBack(); });
    // Answers are not dropped without asking (the controls are rebuilt, so changes are marked).
    auto *marker = new QWidget(this);
    marker->hide();
    // setAnswer() and pickFiles() mark it dirty; submit() marks it clean before it closes the
    // page.
    m_leave = new LeaveGuard(marker);
    rebuild();
}

bool FormFillScreen::isSubmitting() const
{
    return m_send->isBusy();
}

// Works from its parameters alone and returns pairs of key and message in question order, so the
// first pair is the topmost problem, which submit() shows as a notice. A question gets at most one
// message.
QList<QPair<QString, QString>> FormFillScreen::localErrors(const QList<FormFieldDef> &questions,
                                                           const QJsonObject &answers,
                                                           const QMap<QString, QList<PickedUpload>> &files,
                                                           const FormsMeta &meta,
                                                           const QMap<QString, qint64> &sizes)
{
    QList<QPair<QString, QString>> out;
    // Counted across the file questions, as the limit is for the whole request. With a limit of 3,
    // two files under one question and two under the next, the fourth file is reported under the
    // second question.
    int fileCount = 0;
    for (const FormFieldDef &q : questions) {
        if (q.isSection())
            continue;
        const QJsonValue v = answers.value(q.key);
        if (q.fieldType == u"FILE") {
            const QList<PickedUpload> picked = files.value(q.key);
            if (q.required && picked.isEmpty()) {
                out.append({q.key, q.label + QStringLiteral(" is required")});
                continue;
            }
            // Holds the first problem found. The loop goes on after it, so the remaining files
            // still count towards the limit for later questions.
            QString problem;
            for (const PickedUpload &f : picked) {
                ++fileCount;
                if (meta.maxFiles && fileCount > *meta.maxFiles && problem.isEmpty())
                    problem = QStringLiteral("%1 is one file too many: a request carries at most %2 files.")
                                  .arg(f.name)
                                  .arg(*meta.maxFiles);
                // A file without a recorded size reads as -1 and passes. The limit itself is
                // allowed: for 10 MB, 10485760 bytes pass and 10485761 do not. Without a limit in
                // the meta data there is no size check.
                const qint64 bytes = sizes.value(f.path, -1);
                if (meta.maxFileMb && bytes > *meta.maxFileMb * 1024 * 1024 && problem.isEmpty())
                    problem = QStringLiteral("%1 is larger than %2.").arg(f.name, fileSizeText(*meta.maxFileMb));
            }
            if (!problem.isEmpty())
                out.append({q.key, problem});
            continue;
        }
        // A blank optional answer gets past this test and also past the number check below, which
        // skips blank text.
        if (q.required && isBlank(v, q.fieldType)) {
            out.append({q.key, q.label + (q.fieldType == u"CHECKBOX" ? QStringLiteral(" must be ticked")
                                                                     : QStringLiteral(" is required"))});
            continue;
        }
        // The field's input filter limits the characters, not their order, so text like "1.2.3"
        // can be typed and has to be judged here.
        if ((q.fieldType == u"NUMBER" || q.fieldType == u"AMOUNT") && v.isString() &&
            !v.toString().trimmed().isEmpty() && !json::parsePlainNumber(v.toString().trimmed()))
            out.append({q.key, q.label + QStringLiteral(" must be a number")});
    }
    return out;
}

// Answers other than files are stored through here, which also marks the page as changed. The
// question's error label is found by name and hidden in place, because rebuild() would replace the
// field being typed in and lose the cursor.
void FormFillScreen::setAnswer(const QString &key, const QJsonValue &value)
{
    m_answers.insert(key, value);
    m_leave->markDirty();
    if (m_errors.contains(key)) {
        m_errors.remove(key);
        if (auto *e = m_body->findChild<QLabel *>(QStringLiteral("error_") + key))
            e->hide();
    }
}

// An index that does not fit is ignored. When the last file goes, the key stays in m_files and
// m_fileOrder with an empty list, which adds nothing to the uploads. The rebuild gives the
// remaining rows new indexes for their remove buttons.
void FormFillScreen::removeFile(const QString &key, int index)
{
    auto it = m_files.find(key);
    if (it == m_files.end() || index < 0 || index >= it->size())
        return;
    it->removeAt(index);
    rebuild();
}

// The page can be gone by the time the file dialog answers, so the guarded pointer is tested
// before a member is used. The key is taken by value, because the coroutine can outlive the string
// of the caller.
QCoro::Task<> FormFillScreen::pickFiles(QString key)
{
    QPointer<FormFillScreen> self(this);
    auto pick = platform::fileSelector().pickFiles({QStringLiteral("Attach files"), {}, false});
    const QList<platform::PickedFile> picked = co_await std::move(pick);
    // A cancelled dialog changes nothing and does not mark the page as changed.
    if (!self || picked.isEmpty())
        co_return;
    // m_files is sorted by key, so the order in which questions first got a file is kept
    // separately; submit() lines up the uploads by it. A key enters the list once.
    if (!m_fileOrder.contains(key))
        m_fileOrder.append(key);
    for (const platform::PickedFile &f : picked) {
        // Uploads and sizes both go by path, so a pick without one is skipped.
        if (f.path.isEmpty())
            continue;
        // New files join those already there, and a file picked twice is listed twice. If the
        // dialog gives no name, the last part of the path stands in.
        m_files[key].append({key, f.path, f.name.isEmpty() ? QFileInfo(f.path).fileName() : f.name});
        // A negative size from the dialog is replaced by the size on disk, which localErrors()
        // then compares with the limit.
        m_sizes.insert(f.path, f.size >= 0 ? f.size : QFileInfo(f.path).size());
    }
    m_errors.remove(key);
    m_leave->markDirty();
    rebuild();
}

// Ends in one of three ways: stopped by local problems with nothing sent, page closed after
// success, or page kept with its answers and files after another outcome, unless leaving was asked
// for meanwhile.
QCoro::Task<> FormFillScreen::submit()
{
    // A second click during a send does nothing.
    if (m_send->isBusy())
        co_return;
    setFocus();
    const auto problems = localErrors(m_form.fields, m_answers, m_files, m_meta, m_sizes);
    if (!problems.isEmpty()) {
        // The errors are replaced as a whole, so messages for questions corrected since the last
        // try disappear. The rebuild puts the new ones under their questions.
        m_errors.clear();
        for (const auto &[key, message] : problems)
            m_errors.insert(key, message);
        rebuild();
        look::snack(this, problems.first().second, true);
        co_return;
    }
    // Messages from an earlier try are cleared from the page before the new send starts.
    m_errors.clear();
    rebuild();
    // Flattened by m_fileOrder: if "photo" got files before "bill", the photos come first although
    // "bill" sorts before it.
    QList<PickedUpload> uploads;
    for (const QString &key : m_fileOrder)
        uploads.append(m_files.value(key));
    QPointer<FormFillScreen> self(this);
    // Copies for the step, which can still be running when the page is gone and therefore reads no
    // member.
    const QJsonObject answers = m_answers;
    const QString slug = m_form.slug;
    // Carry the step's results out, since the outcome says how the send ended but holds neither
    // the created request nor the messages by question. Step and caller share ownership, so
    // neither depends on the other's lifetime.
    auto created = std::make_shared<FormSubmission>();
    auto fieldErrors = std::make_shared<QMap<QString, QString>>();
    // Turns exceptions into outcomes. The form's own exception is caught first, as it carries the
    // messages by question that the catch-all would lose. Captures of a coroutine lambda live in
    // the lambda object and not in the coroutine frame, so step has to exist until the run is
    // over; it does, as a local of this waiting coroutine.
    send::SendStep step = [answers, slug, uploads, created, fieldErrors](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto call = FormsService::submit(answers, slug, uploads);
            FormSubmission s = co_await std::move(call);
            *created = s;
            co_return send::Outcome::done();
        } catch (const FormSubmitException &e) {
            *fieldErrors = e.fieldErrors();
            co_return send::Outcome::fromStatus(e.status(), e.message());
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // The fingerprint is taken over the template, the answers and the files, a file being its
    // question key and path, such as "bill|/tmp/a.pdf". File contents are not part of it.
    QJsonObject print{{"template", slug}, {"data", answers}};
    QJsonArray files;
    for (const PickedUpload &u : uploads)
        files.append(u.fieldKey + u'|' + u.path);
    print.insert(QStringLiteral("files"), files);
    auto running = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(running);
    // The page can have been destroyed during the wait, so no member may be used before this test.
    if (!self)
        co_return;
    if (outcome.ok()) {
        // Fetched before the route is closed, because the page goes with it; the notice is then
        // shown on the window that remains.
        QWidget *anchor = window();
        // Has to come before closing, or the person would be asked about leaving answers that have
        // just been sent.
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
        look::snack(anchor, created->reference + QStringLiteral(" sent for approval"), false);
        co_return;
    }
    // The map is filled when the form's own exception was caught and is empty otherwise, so other
    // failures give the notice without marking a question. Answers and files stay for another try.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed) {
        m_errors = *fieldErrors;
        rebuild();
        look::snack(this, AppError::userText(outcome.message), true);
    }
    // Success has returned above, so this is reached with the page still open after another
    // outcome.
    if (m_leaveAfterSend) {
        // Asked to leave while it was sent: the refused answers go with the page.
        m_leaveAfterSend = false;
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
    }
}

// False leaves the back step to its usual course; true means it has been dealt with. During a send
// the wish is noted in m_leaveAfterSend, and submit() acts on it once the outcome is there.
bool FormFillScreen::handleBack()
{
    if (!m_send->isBusy())
        return false;
    // The request is on its way: the page goes once the server has answered.
    m_leaveAfterSend = true;
    look::snack(this, QStringLiteral("Sending… the page closes once the server has answered."), false);
    return true;
}

// Draws the page anew from state. What was entered survives, because the controls store a change
// as it happens, but focus and cursor do not. It is therefore called after single actions such as
// a pick or a click on a star, not while text is typed.
void FormFillScreen::rebuild()
{
    // The old controls are deleted later and not at once, since some callers are click handlers of
    // the very controls being removed, such as a star or a file's remove button.
    clearLayout(m_bodyLayout, LayoutClear::DeleteLater);
    const QRgb accent = forms_ui::formCategoryColor(m_form.category);
    if (!m_form.description.isEmpty()) {
        auto *intro = new QFrame(m_body);
        intro->setObjectName(QStringLiteral("fillIntro"));
        intro->setStyleSheet(QStringLiteral("#fillIntro { background: %1; border-radius: 10px; }").arg(look::css(look::tint(accent, 0.07))));
        auto *row = new QHBoxLayout(intro);
        auto *icon = new QLabel(intro);
        icon->setPixmap(icons::icon(forms_ui::formIcon(m_form.icon), QColor::fromRgba(accent), 22).pixmap(22, 22));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text = look::text(m_form.description, 13, false, look::ink, intro);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        m_bodyLayout->addWidget(intro);
    }
    for (const FormFieldDef &q : m_form.fields)
        m_bodyLayout->addWidget(fieldWidget(q));
    auto *note = look::text(QStringLiteral("Your request goes to root / admin for approval. You'll be notified once it is decided."),
                            11, false, look::slate, m_body);
    note->setWordWrap(true);
    m_bodyLayout->addWidget(note);
    // Takes up the spare height, so a short form stays at the top instead of spreading out.
    m_bodyLayout->addStretch(1);
}

// Builds the block of one question: label, hint, control and error. Object names carry the
// question's key, which is how setAnswer() finds the error label. Starting values go in before the
// signals are connected, so drawing neither marks the page as changed nor clears an error.
QWidget *FormFillScreen::fieldWidget(const FormFieldDef &q)
{
    const QRgb accent = forms_ui::formCategoryColor(m_form.category);
    auto *block = new QWidget(m_body);
    block->setObjectName(QStringLiteral("question_") + q.key);
    auto *col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // A heading has no control, no error label and no answer, so it is finished here;
    // localErrors() skips it as well.
    if (q.isSection()) {
        auto *h = look::text(q.label.toUpper(), 13, true, accent, block);
        h->setStyleSheet(h->styleSheet() + QStringLiteral("border-left: 3px solid %1; padding-left: 8px;").arg(QColor::fromRgba(accent).name()));
        col->addWidget(h);
        return block;
    }
    const QString key = q.key;
    const bool hasError = m_errors.contains(key);
    const QString border = hasError ? QColor::fromRgba(look::redAccent).name() : QColor::fromRgba(look::border).name();
    const QString fieldCss = QStringLiteral("background: white; border: 1px solid %1; border-radius: 8px; padding: 6px;").arg(border);
    // A tick box carries the question's text itself, so the label is left out here and its hint is
    // added below the box instead.
    if (q.fieldType != u"CHECKBOX") {
        auto *label = look::text(q.label + (q.required ? QStringLiteral(" *") : QString()), 13, true, look::ink, block);
        label->setObjectName(QStringLiteral("label_") + key);
        col->addWidget(label);
        if (!q.helpText.isEmpty()) {
            auto *help = look::text(q.helpText, 11, false, look::slate, block);
            help->setWordWrap(true);
            col->addWidget(help);
        }
    }
    const QString type = q.fieldType;
    // Undefined for a question without an answer. toString() then gives empty text and toArray()
    // an empty list, so those controls start empty without a test of their own.
    const QJsonValue current = m_answers.value(key);
    if (type == u"TEXTAREA") {
        auto *edit = new QPlainTextEdit(current.toString(), block);
        edit->setObjectName(QStringLiteral("field_") + key);
        edit->setPlaceholderText(q.placeholder);
        edit->setFixedHeight(90);
        edit->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldCss) +
                            theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
        // QPlainTextEdit has no signal for typing alone, and textChanged also fires for text set
        // by code, so it is connected after the starting text is in.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, key, edit] { setAnswer(key, edit->toPlainText()); });
        col->addWidget(edit);
    } else if (type == u"DATE" || type == u"TIME") {
        const bool date = type == u"DATE";
        // The button doubles as the display: it shows the stored text, or a prompt in a lighter
        // colour while there is none.
        auto *b = new QPushButton(current.isString() ? current.toString()
                                                     : (date ? QStringLiteral("Select a date") : QStringLiteral("Select a time")),
                                  block);
        b->setObjectName(QStringLiteral("field_") + key);
        b->setIcon(icons::icon(date ? QStringLiteral("calendar_today") : QStringLiteral("schedule")));
        b->setMinimumHeight(38);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %2; %1 }")
                             .arg(fieldCss, QColor::fromRgba(current.isString() ? look::ink : look::slateLight).name()));
        connect(b, &QPushButton::clicked, this, [this, key, date] {
            // This lambda captures nothing and takes what it needs as parameters, which are copied
            // into the coroutine frame. Captures would live in the temporary lambda and be gone at
            // the end of the statement, before the dialog answers.
            detach([](QPointer<FormFillScreen> self, QString key, bool date) -> QCoro::Task<> {
                if (date) {
                    const QDate today = date_utils::todayIst();
                    // The limits run from 1 January 80 years back to 1 January ten years ahead:
                    // with today in 2025, from 1945-01-01 to 2035-01-01.
                    auto pick = date_pick::pickDate(self, today, QDate(today.year() - 80, 1, 1), QDate(today.year() + 10, 1, 1));
                    const std::optional<QDate> d = co_await std::move(pick);
                    if (self && d) {
                        // Stored as text with leading zeros, for example 2025-03-09. A closed
                        // dialog without a date leaves the earlier answer. The rebuild after it
                        // puts the new text on the button.
                        self->setAnswer(key, d->toString(QStringLiteral("yyyy-MM-dd")));
                        self->rebuild();
                    }
                } else {
                    auto pick = time_picker::pickTime(self, date_utils::toIst(date_utils::nowUtc()).time());
                    const std::optional<QTime> t = co_await std::move(pick);
                    if (self && t) {
                        // Stored in 24-hour form, so five past nine in the evening becomes
                        // "21:05".
                        self->setAnswer(key, t->toString(QStringLiteral("HH:mm")));
                        self->rebuild();
                    }
                }
            }(this, key, date));
        });
        col->addWidget(b);
    } else if (type == u"SELECT") {
        auto *drop = new SearchableDropdown(block);
        drop->setObjectName(QStringLiteral("field_") + key);
        QList<DropdownItem> items;
        for (const QString &o : q.options)
            items.append({o, o, {}, {}});
        drop->setItems(items);
        drop->setHint(QStringLiteral("Select"));
        // An answer that is not among the question's options is not selected, and the hint shows
        // instead.
        if (current.isString() && q.options.contains(current.toString()))
            drop->setValue(current.toString());
        connect(drop, &SearchableDropdown::changed, this, [this, key](const QVariant &v) {
            if (v.isValid())
                setAnswer(key, v.toString());
        });
        col->addWidget(drop);
    } else if (type == u"MULTISELECT") {
        auto *row = new QWidget(block);
        auto *flow = new FlowLayout(row, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        QStringList chosen;
        for (const QJsonValue &v : current.toArray())
            chosen << v.toString();
        for (int i = 0; i < q.options.size(); ++i) {
            const QString option = q.options.at(i);
            auto *c = new QPushButton(look::buttonText(option), row);
            c->setObjectName(QStringLiteral("field_%1_%2").arg(key).arg(i));
            c->setCheckable(true);
            c->setChecked(chosen.contains(option));
            c->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"
                                            "QPushButton:checked { background: %2; border-color: %3; color: %3; }")
                                 .arg(QColor::fromRgba(look::border).name(), look::css(look::tint(accent, 0.15)), QColor::fromRgba(accent).name()));
            // Reads the list from m_answers at the click, because the one used for drawing is out
            // of date after the first toggle; no redraw follows here. Options are kept in the
            // order of clicking: B and then A gives ["B", "A"]. Removal runs from the end, so the
            // entries still to be looked at do not shift. An emptied list counts as blank.
            connect(c, &QPushButton::toggled, this, [this, key, option](bool on) {
                QJsonArray list = m_answers.value(key).toArray();
                if (on)
                    list.append(option);
                else
                    for (int j = list.size() - 1; j >= 0; --j)
                        if (list.at(j).toString() == option)
                            list.removeAt(j);
                setAnswer(key, list);
            });
            flow->addWidget(c);
        }
        col->addWidget(row);
    } else if (type == u"CHECKBOX") {
        auto *tile = new QCheckBox(look::buttonText(q.label), block);
        tile->setObjectName(QStringLiteral("field_") + key);
        tile->setChecked(current.isBool() && current.toBool());
        tile->setStyleSheet(QStringLiteral("QCheckBox { %1 }").arg(fieldCss));
        // Unticking stores false and does not remove the answer; for a required question that
        // still counts as blank.
        connect(tile, &QCheckBox::toggled, this, [this, key](bool on) { setAnswer(key, on); });
        col->addWidget(tile);
        if (!q.helpText.isEmpty())
            col->addWidget(look::text(q.helpText, 11, false, look::slate, block));
    } else if (type == u"RATING") {
        auto *row = new QHBoxLayout;
        // A rating is stored as a number, and anything else reads as 0, which is "Not rated". With
        // 3 stored, stars 1 to 3 are filled and 4 and 5 are outlines.
        const int rating = current.isDouble() ? current.toInt() : 0;
        for (int n = 1; n <= 5; ++n) {
            auto *star = new QToolButton(block);
            star->setObjectName(QStringLiteral("field_%1_star%2").arg(key).arg(n));
            star->setToolTip(QString::number(n));
            star->setAutoRaise(true);
            star->setIcon(icons::icon(n <= rating ? QStringLiteral("star") : QStringLiteral("star_border"),
                                      QColor::fromRgba(n <= rating ? look::amber : look::border), 24));
            connect(star, &QToolButton::clicked, this, [this, key, n] {
                const QJsonValue now = m_answers.value(key);
                // A click on the star that equals the rating clears it to null: with 4 stored,
                // star 4 clears and star 2 sets 2. The icons are fixed when drawn, so the rebuild
                // is needed to show the change.
                setAnswer(key, now.isDouble() && now.toInt() == n ? QJsonValue() : QJsonValue(n));
                rebuild();
            });
            row->addWidget(star);
        }
        row->addWidget(look::text(rating > 0 ? QStringLiteral("%1 / 5").arg(rating) : QStringLiteral("Not rated"), 12, false, look::slate, block));
        row->addStretch(1);
        col->addLayout(row);
    } else if (type == u"FILE") {
        const QList<PickedUpload> files = m_files.value(key);
        auto *attach = look::outlinedButton(files.isEmpty() ? QStringLiteral("Attach file") : QStringLiteral("Add another"),
                                            hasError ? look::redAccent : accent, QStringLiteral("attach_file"), block);
        attach->setObjectName(QStringLiteral("field_") + key);
        connect(attach, &QPushButton::clicked, this, [this, key] { detach(pickFiles(key)); });
        auto *arow = new QHBoxLayout;
        arow->addWidget(attach);
        arow->addStretch(1);
        col->addLayout(arow);
        for (int i = 0; i < files.size(); ++i) {
            auto *row = new QHBoxLayout;
            auto *name = look::text(files.at(i).name, 12, false, look::ink, block);
            name->setObjectName(QStringLiteral("file_%1_%2").arg(key).arg(i));
            row->addWidget(name, 1);
            auto *remove = look::iconButton(QStringLiteral("close"), QStringLiteral("Remove"), look::slate, block);
            remove->setObjectName(QStringLiteral("removeFile_%1_%2").arg(key).arg(i));
            // The index belongs to this drawing of the rows. It stays right because a change to
            // the files is followed by a rebuild.
            connect(remove, &QToolButton::clicked, this, [this, key, i] { removeFile(key, i); });
            row->addWidget(remove);
            col->addLayout(row);
        }
    } else {
        // Types without a branch above end up here as a single line of text. Numbers and amounts
        // are stored as typed text too, which is why localErrors() parses them.
        auto *edit = new QLineEdit(current.toString(), block);
        edit->setObjectName(QStringLiteral("field_") + key);
        edit->setPlaceholderText(q.placeholder);
        edit->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldCss) +
                            theme::offFieldRule(QStringLiteral("QLineEdit")));
        // The filters limit which characters can be typed. A number can have a minus and an amount
        // cannot, so "-5" goes into the first but not the second; a phone number takes digits,
        // plus, hyphen and space.
        if (type == u"NUMBER")
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), edit));
        else if (type == u"AMOUNT") {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
            edit->addAction(icons::icon(QStringLiteral("currency_rupee")), QLineEdit::LeadingPosition);
        } else if (type == u"PHONE")
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+\\- ]*")), edit));
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString &t) { setAnswer(key, t); });
        col->addWidget(edit);
    }
    // Made even without an error and then hidden, so the label can be found by name for a question
    // that has a control. Its text comes from m_errors, so a new message needs a rebuild to
    // appear.
    auto *error = look::text(m_errors.value(key), 11, true, look::redAccent, block);
    error->setObjectName(QStringLiteral("error_") + key);
    error->setWordWrap(true);
    error->setVisible(hasError);
    col->addWidget(error);
    return block;
}
