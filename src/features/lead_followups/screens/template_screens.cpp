/*
 * Builds the card list and the edit form that the template pages derive from, and runs their
 * loading, deleting and saving as coroutines. A load passes through loadList, which stores the
 * answer in the page's own list, moves the state view on and ends in settle(), where the page's
 * rebuildList() draws the cards. buildList() has to run before all of that, because it creates the
 * layout, the state view and the delete guard the other list methods use. Deletes and saves pass
 * through a SendGuard each. The page can be closed during any wait, so the coroutines hold a
 * QPointer to it and test that before touching a member.
 */
#include "features/lead_followups/screens/template_screens.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/lms_access.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_followups/screens/page_frame.h"
#include "features/lead_followups/screens/template_delete.h"
#include "features/lead_followups/services/email_template_service.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace template_screens {

QString cleaned(QString text)
{
    // Takes out the prefix wherever it stands, not just at the start: "Exception: Exception: no
    // access " becomes "no access".
    text.remove(QStringLiteral("Exception: "));
    return text.trimmed();
}

void redSnack(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Kind::Error, 4000);
}

} // namespace template_screens

// Call it once, before load(), loadRight() or rebuildList(), which use the pointers set here
// without testing them. The caller places the returned widget.
QWidget *TemplateListScreen::buildList(QWidget *parent, const QString &newName,
                                       std::function<void()> onNew, const QString &glyph,
                                       const QString &emptyName)
{
    auto *quick = new QWidget(parent);
    auto *quickLayout = new QVBoxLayout(quick);
    quickLayout->setContentsMargins(0, 8, 0, 0);
    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    m_add = new QPushButton(QStringLiteral("+ New"), quick);
    m_add->setObjectName(newName);
    m_add->setToolTip(QStringLiteral("New template"));
    // Hidden until loadRight() has its answer, in step with m_mayEdit, which starts false: nobody
    // sees an edit control before the right is known.
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, std::move(onNew));
    toolbar->addWidget(m_add);
    quickLayout->addLayout(toolbar);
    auto *scroll = new QScrollArea(quick);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because the scroll area takes ownership in setWidget().
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setSpacing(8);
    scroll->setWidget(m_list);
    auto *empty =
        new QLabel(glyph + QStringLiteral("\nNo templates yet\nCreate one to reuse across leads"));
    empty->setObjectName(emptyName);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:#64748B;"));
    m_state = new LoadedStateView(scroll, quick);
    m_state->setObjectName(QStringLiteral("templatesState"));
    m_state->setEmptyWidget(empty);
    m_state->setLoadingText(QStringLiteral("Loading templates…"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit has failed there; a load's own end has
    // settled already.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // loadList clears m_loading before it reports its own failure, so this branch acts just
        // for a load that is still waiting when the view gives up on it.
        if ((p == LoadedStateView::Phase::Failed || p == LoadedStateView::Phase::Stale) &&
            m_loading)
            settle();
    });
    m_remove = new send::SendGuard(this, {QStringLiteral("the template"), QStringLiteral("deleted")});
    // confirmAndRemove shows the failure text itself; with the guard's messages on as well, the
    // user could be told twice.
    m_remove->setShowsErrors(false);
    // The list widget is registered rather than the buttons, because the cards are replaced on
    // each rebuild while their parent stays.
    m_remove->addControl(m_list); // every card's buttons
    quickLayout->addWidget(m_state, 1);
    return quick;
}

// The key is taken by value: a coroutine keeps its parameters in its own frame, whereas a
// reference could dangle once the caller has gone on.
QCoro::Task<> TemplateListScreen::loadRight(QString screenKey)
{
    QPointer<TemplateListScreen> self(this);
    auto asking = LmsAccess::canEditScreen(screenKey);
    const bool may = co_await std::move(asking);
    if (!self)
        co_return;
    m_mayEdit = may;
    m_add->setVisible(may);
    // addCard reads m_mayEdit when it makes a card, so cards drawn before this answer have no
    // buttons and must be drawn again. The list and the right load independently, and either may
    // come first.
    rebuildList();
}

// type_identity_t keeps fetch out of template deduction, so List is deduced from into alone and a
// plain function pointer can still convert to the std::function. into has to be a member of the
// page, as it is written to whenever the page is found alive after the wait.
template <class List>
QCoro::Task<> TemplateListScreen::loadList(
    std::type_identity_t<std::function<QCoro::Task<List>(int *skipped)>> fetch, List *into)
{
    QPointer<TemplateListScreen> self(this);
    // One list without filters: every load is the list again.
    const int run = m_state->beginReload();
    m_loading = true;
    // Comes after beginReload(), because clearCards() asks the view whether rows are on show and
    // has to see the state of the new load.
    rebuildList();
    std::optional<QString> failure;
    int skipped = 0;
    try {
        // skipped lives in this coroutine's frame, so the pointer stays good while the fetch is
        // suspended.
        auto fetching = fetch(&skipped);
        List list = co_await std::move(fetching);
        if (!self || !m_state->isCurrent(run))
            co_return;
        *into = std::move(list);
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    } catch (...) {
        // An empty text still makes the optional hold a value, so an unknown exception ends in
        // fail() and not in succeed().
        failure = QString();
    }
    // The test inside the try is passed over when the fetch throws, so page and run are tested
    // again here. A late error of an older load must not replace the state of a newer one.
    if (!self || !m_state->isCurrent(run))
        co_return;
    // Cleared before fail(): a phase change that reaches the handler in buildList() with the flag
    // still set would settle the same load twice, with two rebuilds and two loaded() signals.
    m_loading = false;
    if (failure)
        m_state->fail(run, *failure);
    else
        m_state->succeed(run, into->size(), skipped);
    // Has to follow fail() or succeed(), since the rebuild depends on the phase they leave behind.
    settle();
}

void TemplateListScreen::settle()
{
    m_loading = false;
    rebuildList();
    // Sent last, so that a listener finds isLoading() false and the new cards in place.
    emit loaded();
}

bool TemplateListScreen::clearCards()
{
    // The old cards vanish at once but are freed later, so a rebuild begun from a card's own
    // button does not destroy that button in the middle of its click.
    clearLayout(m_listLayout, LayoutClear::HideAndDeleteLater);
    // Loading, failure and no templates are the view's; a reload keeps the cards on show.
    if (!m_state->showsRows()) {
        // With no rows the stretch is the layout's sole item and the caller adds nothing more.
        // When rows are shown, the caller adds its cards and then its own stretch.
        m_listLayout->addStretch(1);
        return false;
    }
    return true;
}

// Appends one card at the end of the layout, so cards appear in the order of the calls. Absent
// optionals leave out their line altogether instead of showing an empty one.
void TemplateListScreen::addCard(const CardNames &names, const Card &card,
                                 std::function<void()> edit, std::function<void()> remove)
{
    auto *frame = new QFrame(m_list);
    frame->setObjectName(names.card);
    // The rule names the frame's object name because QLabel is itself a QFrame: a bare QFrame rule
    // would draw a border round each label in the card too.
    frame->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid "
                                        "#E2E8F0;border-radius:10px;}")
                             .arg(names.card));
    auto *cv = new QVBoxLayout(frame);
    auto *top = new QHBoxLayout;
    auto *name = new QLabel(card.name, frame);
    // Names are typed by users; left to detect the format, QLabel would show "<b>Hi</b>" as a bold
    // Hi instead of the text as written.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight:700;"));
    top->addWidget(name, 1);
    if (m_mayEdit) {
        auto *editButton = new QToolButton(frame);
        editButton->setObjectName(names.edit);
        editButton->setIcon(icons::icon(QStringLiteral("edit"), QColor(0xFF475569), 18));
        editButton->setAutoRaise(true);
        editButton->setToolTip(QStringLiteral("Edit"));
        connect(editButton, &QToolButton::clicked, this, std::move(edit));
        auto *del = new QToolButton(frame);
        del->setObjectName(names.remove);
        // An emoji glyph keeps its own colours: the icon is drawn in the delete red.
        del->setIcon(icons::icon(QStringLiteral("delete"), QColor(0xFFDC2626), 18));
        del->setAutoRaise(true);
        del->setToolTip(QStringLiteral("Delete"));
        connect(del, &QToolButton::clicked, this, std::move(remove));
        top->addWidget(editButton);
        top->addWidget(del);
    }
    cv->addLayout(top);
    if (card.subject) {
        auto *subject = new QLabel(frame);
        subject->setTextFormat(Qt::PlainText);
        // Cuts by drawn width, 640 pixels in the label's font, so the number of characters kept
        // varies with the text.
        subject->setText(subject->fontMetrics().elidedText(*card.subject, Qt::ElideRight, 640));
        subject->setStyleSheet(QStringLiteral("color:#0F172A;"));
        cv->addWidget(subject);
    }
    auto *content = wrappedLabel({}, {}, {}, frame);
    QString shown = card.content;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // Three lines "a", "b", "c" become "a", "b…", while a text of exactly two lines stays whole.
    if (lines.size() > 2)
        shown = lines.mid(0, 2).join(QLatin1Char('\n')) + QStringLiteral("…");
    // The length is measured after the cut to two lines. A single line of 300 characters shows its
    // first 240 and "…"; a text cut both ways ends in one "…", as the first one falls beyond the
    // 240.
    content->setText(shown.size() > 240 ? shown.left(240) + QStringLiteral("…") : shown);
    content->setStyleSheet(QStringLiteral("color:#334155;"));
    cv->addWidget(content);
    if (card.createdBy) {
        auto *by = new QLabel(QStringLiteral("by ") + *card.createdBy, frame);
        by->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:11px;"));
        cv->addWidget(by);
    }
    m_listLayout->addWidget(frame);
}

// Runs question, send and reload in turn, and ends quietly if the user declines or the page goes
// away during a wait.
template <class Service>
QCoro::Task<> TemplateListScreen::confirmAndRemove(QString name, qint64 id)
{
    // Tested before the question, so no second dialog opens while a delete is still running.
    if (m_remove->isBusy())
        co_return;
    QPointer<TemplateListScreen> self(this);
    auto asking = confirm_dialog::ask(this, QStringLiteral("Delete template?"),
                                      QStringLiteral("\"%1\" will be removed for everyone.").arg(name),
                                      QStringLiteral("Delete"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    auto running = template_delete::run<Service>(m_remove, id);
    const send::Outcome outcome = co_await std::move(running);
    // An ignored send has no result of its own, so it brings neither a message nor a reload.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        template_screens::redSnack(this, template_delete::failureText(outcome));
    // NotDone gets no red message but does reload, so the fresh list shows whether the template is
    // still there. After a refusal or failure the cards stay as they are.
    if (outcome.ok() || outcome.kind == send::Outcome::Kind::NotDone) {
        auto reloading = load();
        co_await std::move(reloading);
    }
}

// Fills the fields from the given texts, joins the save button to its guard and frames the body
// last. A subclass supplies save(), which the button calls.
TemplateFormScreen::TemplateFormScreen(const Look &look, const QString &name,
                                       const QString &subject, const QString &content,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(look.objectName);
    const QString heading = look.editing ? QStringLiteral("Edit Template") : QStringLiteral("New Template");
    // Must stay without a parent until framed() below, which tells by the missing parent that no
    // frame has taken the body.
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 16, 24, 16);
    auto *header = new QHBoxLayout;
    auto *back = new QToolButton(body);
    back->setObjectName(QStringLiteral("formBack"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        // Asks first while the form holds typed input.
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    header->addWidget(back);
    auto *title = new QLabel(heading, body);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    header->addWidget(title, 1);
    v->addLayout(header);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("templateName"));
    m_name->setPlaceholderText(QStringLiteral("Template name"));
    m_name->setText(name);
    v->addWidget(m_name);
    if (look.withSubject) {
        m_subject = new QLineEdit(body);
        m_subject->setObjectName(QStringLiteral("templateSubject"));
        m_subject->setPlaceholderText(QStringLiteral("Subject"));
        m_subject->setText(subject);
        v->addWidget(m_subject);
    }
    m_message = new QPlainTextEdit(body);
    m_message->setObjectName(QStringLiteral("templateMessage"));
    m_message->setPlaceholderText(QStringLiteral("Message"));
    // The height follows the font: with a line spacing of 16 and 6 lines it is 16 * 6 + 18 = 114
    // pixels.
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * look.messageLines + 18);
    m_message->setPlainText(content);
    v->addWidget(m_message);
    auto *label = new QLabel(QStringLiteral("INSERT MERGE FIELD"), body);
    label->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;"));
    v->addWidget(label);
    auto *chips = new QWidget(body);
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &key : WhatsAppMergeFields::keys()) {
        auto *chip = new QPushButton(QStringLiteral("{{%1}}").arg(key), chips);
        chip->setObjectName(QStringLiteral("mergeChip_") + key);
        // A click on a chip leaves the focus in the message, so insertField() still sees
        // hasFocus() and respects the cursor's place.
        chip->setFocusPolicy(Qt::NoFocus);
        connect(chip, &QPushButton::clicked, this, [this, key] { insertField(key); });
        flow->addWidget(chip);
    }
    v->addWidget(chips);
    v->addStretch(1);
    m_save = new QPushButton(look.editing ? QStringLiteral("Save changes") : QStringLiteral("Create template"), body);
    m_save->setObjectName(QStringLiteral("templateSave"));
    m_save->setMinimumHeight(40);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    v->addWidget(m_save);
    m_send = new send::SendGuard(this, {QStringLiteral("the template"), QStringLiteral("saved")});
    m_send->setShowsErrors(false);
    m_send->addControl(m_save);
    page_frame::framed(this, heading, body);
    // Created last, when the fields hold their first texts and sit inside the page, so filling
    // them in comes before anything the guard may notice.
    m_leave = new LeaveGuard(this);
}

void TemplateFormScreen::insertField(const QString &key)
{
    const QString token = QStringLiteral("{{%1}}").arg(key);
    QTextCursor cursor = m_message->textCursor();
    // setPlainText() leaves the cursor at 0, which here means that nobody has chosen a place yet.
    // Opening "Hello " and clicking a chip at once gives "Hello {{name}}" and not "{{name}}Hello
    // ". After a first insertion "touched" is set, and a cursor at 0 is taken as meant.
    if (!m_message->hasFocus() && !cursor.hasSelection() && cursor.position() == 0 &&
        !m_message->toPlainText().isEmpty() && !m_message->property("touched").toBool())
        cursor.movePosition(QTextCursor::End);
    // A selection is replaced by the token, as with typing.
    cursor.insertText(token);
    // textCursor() hands out a copy; unless it is set back, the visible cursor does not follow
    // this one past the token.
    m_message->setTextCursor(cursor);
    m_message->setProperty("touched", true);
    m_leave->markDirty();
}

// body serves just to fingerprint the send; what is written is whatever call holds. Unlike a
// delete, a save passes no check step to the guard.
QCoro::Task<> TemplateFormScreen::sendTemplate(QJsonObject body, std::function<QCoro::Task<>()> call)
{
    QPointer<TemplateFormScreen> self(this);
    const send::SendStep step = [call](QString) { return send::outcomeOf(call()); };
    auto sending = m_send->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        // Marked clean before the pop, so that the saved text no longer counts as unsaved input
        // when the form closes.
        m_leave->markClean();
        emit saved();
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
        co_return;
    }
    // Reached by each outcome that is neither a success nor ignored. The form stays open with its
    // text, so the user can try again.
    template_screens::redSnack(this, QStringLiteral("Save failed: ") +
                                         template_screens::cleaned(outcome.message));
}

// The two pages' lists.
template QCoro::Task<> TemplateListScreen::confirmAndRemove<EmailTemplateService>(QString, qint64);
// The template bodies live in this .cpp, so a page in another file links only against the
// instantiations listed here. A further service or list type needs its own line.
template QCoro::Task<> TemplateListScreen::confirmAndRemove<WhatsAppTemplateService>(QString,
                                                                                     qint64);
template QCoro::Task<> TemplateListScreen::loadList<QList<EmailTemplate>>(
    std::function<QCoro::Task<QList<EmailTemplate>>(int *)>, QList<EmailTemplate> *);
template QCoro::Task<> TemplateListScreen::loadList<QList<WhatsAppTemplate>>(
    std::function<QCoro::Task<QList<WhatsAppTemplate>>(int *)>, QList<WhatsAppTemplate> *);
