/*
 * Keeps unsaved input from being lost by asking before a form goes. Living guards sit in one
 * shared list, and each turns changed when its watched controls report a user's edit. Exits meet
 * in two questions: confirm() for one guard, reached through leave(), and confirmWithin() for the
 * changed forms under a widget, used when a window closes. Both are coroutines, and forms and
 * guards can be destroyed while one waits, so what is used afterwards is held by QPointer and
 * tested again. A bypass counter lets exits through unasked.
 */
#include "core/widgets/leave_guard.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/sheet_host.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Entries can read as null, so loops over the list test them. The order is that of construction,
// which decides the guard dirtyWithin() returns and the wording confirmWithin() uses.
QList<QPointer<LeaveGuard>> &guards()
{
    static QList<QPointer<LeaveGuard>> all;
    return all;
}

// A count and not a flag, so that bypasses can nest: two alive make 2, and when one ends the 1
// left still silences the questions.
int &bypassDepth()
{
    static int depth = 0;
    return depth;
}

// Walks up the parents, w itself included, and on past window borders: a form in a dialog whose
// parent lies in root counts as inside. A null w or root gives false.
bool isInside(const QWidget *w, const QWidget *root)
{
    for (; w; w = w->parentWidget())
        if (w == root)
            return true;
    return false;
}

// The one question before typed input goes; true to discard.
QCoro::Task<bool> askDiscard(QWidget *near, QString question = {}, QString title = {},
                             QString discardLabel = {})
{
    if (title.isEmpty())
        title = LeaveGuard::title();
    if (discardLabel.isEmpty())
        discardLabel = QStringLiteral("Discard");
    Navigator *nav = Navigator::of(near);
    auto *dialog = new QDialog(nav ? static_cast<QWidget *>(nav->host()) : near);
    dialog->setObjectName(QStringLiteral("leaveGuardDialog"));
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("leaveGuardTitle"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setTextFormat(Qt::PlainText);
    auto *body = new QLabel(question.isEmpty() ? LeaveGuard::text() : question, dialog);
    body->setObjectName(QStringLiteral("leaveGuardText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *keep =
        buttons->addButton(QStringLiteral("Keep editing"), QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("leaveGuardKeep"));
    keep->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    QPushButton *discard = buttons->addButton(discardLabel, QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("leaveGuardDiscard"));
    // What throws the typed input away never looks like the way back to it.
    confirm_dialog::markDestructive(discard);
    // Wired straight to the dialog, because a button of DestructiveRole makes the box emit neither
    // accepted nor rejected.
    QObject::connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(discard, &QPushButton::clicked, dialog, &QDialog::accept);
    keep->setDefault(true);
    // A question's room, as the other questions over the window have.
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    body->setMinimumWidth(280);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addWidget(buttons);
    int code = QDialog::Rejected;
    if (nav) {
        code = co_await nav->showDialog(dialog, QStringLiteral("leaveGuard"));
    } else {
        code = dialog->exec();
        dialog->deleteLater();
    }
    // Escape and closing the dialog reject it, so they count as keep editing; of the two buttons
    // only Discard accepts.
    co_return code == QDialog::Accepted;
}

// Stands in front of a window's close event. The event has to be answered at once while the user
// takes time, so a close with changed forms is refused, the question asked, and the window closed
// again from code after a discard.
class WindowCloseFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || LeaveGuard::bypassed() || m_closing)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || LeaveGuard::dirtyGuards(window).isEmpty())
            return false;
        // ignore() makes the window stay open; returning true below also keeps the event from the
        // window's own closeEvent().
        event->ignore();
        // A second close while the question is open is refused as well, but asks nothing more.
        if (!m_asking)
            detach(askThenClose(window));
        return true;
    }

private:
    QCoro::Task<> askThenClose(QWidget *window)
    {
        QPointer<QWidget> w(window);
        QPointer<WindowCloseFilter> self(this);
        m_asking = true;
        const bool go = co_await LeaveGuard::confirmWithin(window);
        if (!self || !w)
            co_return;
        m_asking = false;
        if (!go)
            co_return;
        // Lets the close made here through the filter without another question, even if a guard in
        // the window is changed at that moment.
        m_closing = true;
        w->close();
        m_closing = false;
    }

    bool m_asking = false;
    bool m_closing = false;
};

} // namespace

LeaveGuard::LeaveGuard(QWidget *form) : QObject(form), m_form(form)
{
    guards().append(this);
    if (form)
        watch(form);
}

LeaveGuard::~LeaveGuard()
{
    // QPointers to this guard turn null only in ~QObject, which runs later, so the entry is still
    // found by its address. The second pass drops entries that are already null.
    guards().removeAll(QPointer<LeaveGuard>(this));
    guards().removeAll(QPointer<LeaveGuard>());
}

// Picks for each kind of control a signal that tells the user's hand from code filling the form;
// where the signal cannot tell, focus decides. findChildren() leaves out root itself.
void LeaveGuard::watch(QWidget *root)
{
    if (!root)
        return;
    const auto edited = [this] { markDirty(); };
    // Each control is connected once, however often watch() runs.
    const QVariant mark = QVariant::fromValue(quintptr(this));
    const auto fresh = [&mark](QObject *o) {
        if (o->property("norvaneLeaveGuard") == mark)
            return false;
        o->setProperty("norvaneLeaveGuard", mark);
        return true;
    };
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        if (!fresh(e))
            continue;
        // A drop-down's or spin box's own line edit is watched through its owner.
        if (qobject_cast<QComboBox *>(e->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        // textEdited is silent on setText(), so loading a form does not mark it changed.
        connect(e, &QLineEdit::textEdited, this, edited);
    }
    for (QTextEdit *e : root->findChildren<QTextEdit *>()) {
        if (!fresh(e))
            continue;
        QTextEdit *edit = e;
        // textChanged also fires when code sets the text, so it counts only while the edit has the
        // focus and is writable.
        connect(e, &QTextEdit::textChanged, this, [this, edit] {
            if (edit->hasFocus() && !edit->isReadOnly())
                markDirty();
        });
    }
    for (QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>()) {
        if (!fresh(e))
            continue;
        QPlainTextEdit *edit = e;
        connect(e, &QPlainTextEdit::textChanged, this, [this, edit] {
            if (edit->hasFocus() && !edit->isReadOnly())
                markDirty();
        });
    }
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        if (!fresh(c))
            continue;
        // activated follows a user's choice; setCurrentIndex() does not emit it.
        connect(c, &QComboBox::activated, this, edited);
        if (c->isEditable() && c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, edited);
    }
    for (QAbstractSpinBox *s : root->findChildren<QAbstractSpinBox *>()) {
        if (!fresh(s))
            continue;
        QAbstractSpinBox *box = s;
        // The value signals fire for setValue() as well, hence the focus test. QDateEdit and
        // QTimeEdit fall under the QDateTimeEdit case.
        const auto changed = [this, box] {
            if (box->hasFocus())
                markDirty();
        };
        if (auto *d = qobject_cast<QDateTimeEdit *>(s))
            connect(d, &QDateTimeEdit::dateTimeChanged, this, changed);
        else if (auto *i = qobject_cast<QSpinBox *>(s))
            connect(i, &QSpinBox::valueChanged, this, changed);
        else if (auto *dd = qobject_cast<QDoubleSpinBox *>(s))
            connect(dd, &QDoubleSpinBox::valueChanged, this, changed);
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!fresh(b))
            continue;
        // clicked and not toggled, which setChecked() from code emits too. Checkability is read on
        // this first pass, so a button has to be checkable before it is watched.
        if (b->isCheckable())
            connect(b, &QAbstractButton::clicked, this, edited);
    }
}

void LeaveGuard::markDirty()
{
    setDirty(true);
}

void LeaveGuard::markClean()
{
    setDirty(false);
}

void LeaveGuard::setDirty(bool dirty)
{
    // Ten keystrokes in a clean form emit dirtyChanged(true) once.
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    emit dirtyChanged(dirty);
}

QCoro::Task<bool> LeaveGuard::confirm()
{
    if (!m_dirty || bypassed())
        co_return true;
    // An exit tried while this guard's own question is open is turned down, not queued.
    if (m_asking)
        co_return false;
    QPointer<LeaveGuard> self(this);
    m_asking = true;
    const bool discard =
        co_await askDiscard(m_form, m_questionText, m_questionTitle, m_discardLabel);
    // The guard may have gone with its form meanwhile: the answer still holds for the caller, but
    // no member may be touched.
    if (!self)
        co_return discard;
    m_asking = false;
    if (discard)
        markClean();
    co_return discard;
}

void LeaveGuard::leave(std::function<void()> closer)
{
    detach(leaveTask(QPointer<LeaveGuard>(this), std::move(closer)));
}

// Static, with self in a QPointer and closer held by value, because the task can outlive the guard
// while the question waits.
QCoro::Task<> LeaveGuard::leaveTask(QPointer<LeaveGuard> self, std::function<void()> closer)
{
    if (!self)
        co_return;
    const bool ok = co_await self->confirm();
    if (!ok || !self)
        co_return;
    // A closer replaces the built-in way out whole: no sheet is dismissed and no route closed
    // here.
    if (closer) {
        closer();
        co_return;
    }
    QWidget *form = self->form();
    if (!form)
        co_return;
    if (SheetHost *sheet = SheetHost::of(form)) {
        sheet->dismiss();
        co_return;
    }
    if (Navigator *nav = Navigator::of(form))
        nav->closeRoute(form);
}

LeaveGuard *LeaveGuard::dirtyWithin(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (const QPointer<LeaveGuard> &g : std::as_const(guards()))
        if (g && g->m_dirty && isInside(g->m_form, widget))
            return g;
    return nullptr;
}

QList<LeaveGuard *> LeaveGuard::dirtyGuards(const QWidget *window)
{
    QList<LeaveGuard *> out;
    for (const QPointer<LeaveGuard> &g : std::as_const(guards())) {
        if (!g || !g->m_dirty || !g->m_form)
            continue;
        if (window && g->m_form->window() != window && !isInside(g->m_form, window))
            continue;
        out.append(g);
    }
    return out;
}

QCoro::Task<bool> LeaveGuard::confirmWithin(QWidget *widget)
{
    if (bypassed())
        co_return true;
    // Fixed before the question, so a form first changed while it is open stays changed after a
    // discard. Three changed forms get one question, in the words of the guard made first.
    QList<QPointer<LeaveGuard>> changed;
    for (const QPointer<LeaveGuard> &g : std::as_const(guards()))
        if (g && g->m_dirty && g->m_form && (!widget || isInside(g->m_form, widget)))
            changed.append(g);
    if (changed.isEmpty())
        co_return true;
    QPointer<QWidget> near(widget ? widget : changed.first()->form());
    const QString question = changed.first()->m_questionText;
    const QString title = changed.first()->m_questionTitle;
    const QString discardLabel = changed.first()->m_discardLabel;
    const bool discard = co_await askDiscard(near, question, title, discardLabel);
    if (discard)
        for (const QPointer<LeaveGuard> &g : std::as_const(changed))
            if (g)
                g->markClean();
    co_return discard;
}

void LeaveGuard::guardWindow(QWidget *window)
{
    // The window owns its filter, which is deleted with it.
    if (window)
        window->installEventFilter(new WindowCloseFilter(window));
}

LeaveGuard::Bypass::Bypass()
{
    ++bypassDepth();
}

LeaveGuard::Bypass::~Bypass()
{
    --bypassDepth();
}

bool LeaveGuard::bypassed()
{
    return bypassDepth() > 0;
}
