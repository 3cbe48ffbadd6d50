/*
 * Fixes a text edit's height to a given number of text lines and keeps it right as its look
 * changes. fixTextLines attaches one keeper object to the edit as child and event filter, or
 * reuses the one already there. The keeper measures with textLinesHeight, at once and again after
 * style, font or parent changes.
 */
#include "core/widgets/text_lines.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {

// Puts the height right again once a change of look has reached the widget's frame (the frame
// takes its new widths after the event, so the measure waits for the event to end).
class TextLinesKeeper : public QObject
{
public:
    TextLinesKeeper(QAbstractScrollArea *edit, int lines) : QObject(edit), m_lines(lines)
    {
        setObjectName(QStringLiteral("textLinesKeeper"));
    }
    void setLines(int lines) { m_lines = lines; }
    void apply(QAbstractScrollArea *edit) const
    {
        const int height = textLinesHeight(edit, m_lines);
        // Skips the call when the height is already fixed at this value, which avoids a needless
        // new layout.
        if (edit->minimumHeight() != height || edit->maximumHeight() != height)
            edit->setFixedHeight(height);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Polish:
        case QEvent::ParentChange: {
            // The cast holds because fixTextLines installs this filter on the edit alone. The
            // QPointer covers an edit destroyed before the queued call runs.
            QPointer<QAbstractScrollArea> edit = static_cast<QAbstractScrollArea *>(watched);
            QMetaObject::invokeMethod(
                this, [this, edit] { if (edit) apply(edit); }, Qt::QueuedConnection);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    int m_lines;
};

qreal documentMargin(const QAbstractScrollArea *edit)
{
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(edit))
        return plain->document()->documentMargin();
    if (auto *rich = qobject_cast<const QTextEdit *>(edit))
        return rich->document()->documentMargin();
    return 0;
}

} // namespace

int textLinesHeight(QAbstractScrollArea *edit, int lines)
{
    // Polished, the frame's widths hold the style sheet's border and padding.
    edit->ensurePolished();
    const QMargins frame = edit->contentsMargins();
    // With frame widths of 1, a document margin of 4 and line spacing 17, three lines give 2 + 8 +
    // 51 = 61.
    int height = frame.top() + frame.bottom() +
                 int(std::ceil(2 * documentMargin(edit))) +
                 std::max(1, lines) * edit->fontMetrics().lineSpacing();
    if (edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += edit->horizontalScrollBar()->sizeHint().height();
    return height;
}

void fixTextLines(QAbstractScrollArea *edit, int lines)
{
    // The keeper class has no Q_OBJECT, so it is found by object name and then cast.
    auto *keeper = dynamic_cast<TextLinesKeeper *>(edit->findChild<QObject *>(
        QStringLiteral("textLinesKeeper"), Qt::FindDirectChildrenOnly));
    if (keeper) {
        keeper->setLines(lines);
    } else {
        keeper = new TextLinesKeeper(edit, lines);
        edit->installEventFilter(keeper);
    }
    keeper->apply(edit);
}
