/*
 * Records the selection and text of the focused text field, and puts the selection back after the
 * window has been inactive. After start(), focus changes choose the field to listen to, and the
 * field's own signals run capture(). windowLostFocus() takes a last record and freezes it;
 * windowRegainedFocus() starts attempts, made by a timer and by focus changes, until restoreNow()
 * reports that it is done or the limit timer ends them. Recording resumes only then, so signals
 * raised by the restore itself do not replace the record.
 */
#include "core/widgets/selection_keeper.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace {

// The text field a focus widget stands for: the widget itself, or the line edit of an
// editable combo box or a spin box.
QWidget *editorOf(QWidget *w)
{
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QPlainTextEdit *>(w))
        return w;
    // A combo box that is not editable has no line edit, so the result is null and it counts as no
    // text field.
    if (auto *box = qobject_cast<QComboBox *>(w))
        return box->lineEdit();
    if (qobject_cast<QAbstractSpinBox *>(w))
        return w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

int textLength(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return int(edit->text().size());
    // A document's count includes its final paragraph separator, so an empty document counts 1 and
    // has length 0.
    if (auto *edit = qobject_cast<const QTextEdit *>(field))
        return std::max(0, edit->document()->characterCount() - 1);
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(field))
        return std::max(0, edit->document()->characterCount() - 1);
    return 0;
}

void applySelection(QWidget *field, SelectionKeeper::Selection s)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        // The length is negative when the caret is before the anchor: base 8 and extent 3 give
        // setSelection(8, -5), which leaves the caret at 3.
        if (s.base == s.extent)
            edit->setCursorPosition(s.extent);
        else
            edit->setSelection(s.base, s.extent - s.base);
        return;
    }
    auto apply = [&](auto *edit) {
        QTextCursor cursor = edit->textCursor();
        // The first call moves anchor and caret together, the second only the caret. textCursor()
        // returns a copy, so nothing changes in the field until setTextCursor().
        cursor.setPosition(s.base);
        cursor.setPosition(s.extent, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    };
    if (auto *edit = qobject_cast<QTextEdit *>(field))
        apply(edit);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
        apply(edit);
}

} // namespace

SelectionKeeper::SelectionKeeper(QObject *parent)
    : QObject(parent), m_frameTimer(new QTimer(this)), m_limitTimer(new QTimer(this))
{
    m_frameTimer->setSingleShot(true);
    // An interval of 0 fires once the pending events are handled, among them focus changes that
    // come with the window's activation.
    m_frameTimer->setInterval(0);
    connect(m_frameTimer, &QTimer::timeout, this, &SelectionKeeper::restoreAttempt);
    m_limitTimer->setSingleShot(true);
    m_limitTimer->setInterval(kRestoreLimitMs);
    // At the limit there is one last attempt, and recording resumes whatever its result.
    connect(m_limitTimer, &QTimer::timeout, this, [this] {
        restoreNow();
        finishRestore();
    });
}

SelectionKeeper::~SelectionKeeper()
{
    stop();
}

QWidget *SelectionKeeper::focusedEditable()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible())
        return nullptr;
    return editorOf(focus);
}

SelectionKeeper::Selection SelectionKeeper::selectionOf(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field)) {
        const int caret = edit->cursorPosition();
        if (!edit->hasSelectedText())
            return {caret, caret};
        const int start = edit->selectionStart();
        const int end = edit->selectionEnd();
        // A line edit reports its selection in text order, so the anchor is the end where the
        // caret is not: for 3 to 8 with the caret at 3 this gives {8, 3}.
        return {caret == start ? end : start, caret};
    }
    auto read = [](const QTextCursor &c) { return Selection{c.anchor(), c.position()}; };
    if (auto *edit = qobject_cast<const QTextEdit *>(field))
        return read(edit->textCursor());
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(field))
        return read(edit->textCursor());
    return {};
}

QString SelectionKeeper::textOf(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (auto *edit = qobject_cast<const QTextEdit *>(field))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(field))
        return edit->toPlainText();
    return {};
}

void SelectionKeeper::start()
{
    if (m_started)
        return;
    m_started = true;
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, &SelectionKeeper::onFocusChanged);
    // A field that already has the focus sends no focus change, so it is picked up here.
    onFocusChanged();
}

void SelectionKeeper::stop()
{
    if (!m_started)
        return;
    m_started = false;
    cancelRestore();
    disconnect(m_focusConnection);
    unsubscribe();
    forget();
}

void SelectionKeeper::setRestoreLimit(int ms)
{
    m_limitTimer->setInterval(ms);
}

void SelectionKeeper::windowLostFocus()
{
    // If the window loses focus again during a restore, recording is still off and capture() does
    // nothing, so the earlier record survives. Otherwise capture() has to run before the flag is
    // cleared, since it checks it.
    cancelRestore();
    capture();
    m_recording = false;
}

void SelectionKeeper::windowRegainedFocus()
{
    // No field has been recorded, so there is nothing to wait for.
    if (!m_watching) {
        resumeRecording();
        return;
    }
    // A repeated call must not connect a second time or start the limit over.
    if (m_restoring)
        return;
    m_restoring = true;
    m_restoreFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, &SelectionKeeper::restoreAttempt);
    m_frameTimer->start();
    m_limitTimer->start();
}

bool SelectionKeeper::restoreNow()
{
    if (!m_watching || !m_savedSelection)
        return true;
    // A field that is hidden, deleted or not focused yet may be only late, so the attempt is to be
    // repeated. A deleted one stays null and is given up at the limit.
    if (!m_field || !m_field->isVisible() || focusedEditable() != m_field)
        return false;
    // Offsets recorded for another text would select the wrong letters, so a changed text ends the
    // restore and leaves the selection alone.
    if (textOf(m_field) != m_savedText.value_or(QString()))
        return true;
    const Selection current = selectionOf(m_field);
    if (current == *m_savedSelection)
        return true;
    const int length = textLength(m_field);
    const Selection target{std::clamp(m_savedSelection->base, 0, length),
                           std::clamp(m_savedSelection->extent, 0, length)};
    applySelection(m_field, target);
    return true;
}

void SelectionKeeper::capture()
{
    if (!m_recording || !m_field)
        return;
    const Selection s = selectionOf(m_field);
    if (!s.isValid())
        return;
    // Selection and text are saved as a pair, because restoreNow() trusts the offsets only while
    // the text still matches.
    m_savedSelection = s;
    m_savedText = textOf(m_field);
}

void SelectionKeeper::onFocusChanged()
{
    if (!m_recording)
        return;
    QWidget *field = focusedEditable();
    // Only the listening ends here. The field and its record stay, since the focus may have gone
    // because the window is losing it, and a restore then needs both.
    if (!field) {
        unsubscribe();
        return;
    }
    if (field != m_field) {
        unsubscribe();
        m_field = field;
        m_watching = true;
    }
    // This is needed for an unchanged field too, as losing the focus has dropped its connections.
    // The capture that follows replaces a record left from the previous field.
    subscribe();
    capture();
}

void SelectionKeeper::subscribe()
{
    unsubscribe();
    if (!m_field)
        return;
    // The three field classes share these signal names but no base class that declares them, so
    // the lambda takes the concrete type from its argument.
    auto listen = [this](auto *edit) {
        using Edit = std::remove_pointer_t<decltype(edit)>;
        m_fieldConnections << connect(edit, &Edit::textChanged, this, &SelectionKeeper::capture)
                           << connect(edit, &Edit::selectionChanged, this,
                                      &SelectionKeeper::capture);
    };
    if (auto *edit = qobject_cast<QLineEdit *>(m_field.data())) {
        listen(edit);
        m_fieldConnections << connect(edit, &QLineEdit::cursorPositionChanged, this,
                                      &SelectionKeeper::capture);
    } else if (auto *edit = qobject_cast<QTextEdit *>(m_field.data())) {
        listen(edit);
        m_fieldConnections << connect(edit, &QTextEdit::cursorPositionChanged, this,
                                      &SelectionKeeper::capture);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_field.data())) {
        listen(edit);
        m_fieldConnections << connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
                                      &SelectionKeeper::capture);
    }
}

void SelectionKeeper::unsubscribe()
{
    // Only the connections made by subscribe() are cut; others to the same field remain. For a
    // field deleted since, disconnect() simply returns false.
    for (const QMetaObject::Connection &c : std::as_const(m_fieldConnections))
        disconnect(c);
    m_fieldConnections.clear();
}

void SelectionKeeper::restoreAttempt()
{
    if (!m_restoring)
        return;
    if (restoreNow())
        finishRestore();
}

void SelectionKeeper::finishRestore()
{
    // The attempts are stopped before recording resumes, so no late timer or focus change can
    // apply the old record over a newer selection.
    cancelRestore();
    resumeRecording();
}

void SelectionKeeper::cancelRestore()
{
    m_restoring = false;
    m_frameTimer->stop();
    m_limitTimer->stop();
    disconnect(m_restoreFocusConnection);
}

void SelectionKeeper::resumeRecording()
{
    m_recording = true;
    // The focus may have moved while recording was off, so the current field is looked up and
    // captured anew.
    if (m_started)
        onFocusChanged();
}

void SelectionKeeper::forget()
{
    m_field = nullptr;
    // Cleared with the field, so that the next windowRegainedFocus() resumes recording at once
    // instead of waiting for a field.
    m_watching = false;
    m_savedSelection.reset();
    m_savedText.reset();
}
