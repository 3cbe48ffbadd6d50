/*
 * Collects one note in a sheet and hands it back as trimmed text. askNote builds the sheet through
 * noteSheet, shows it and suspends until a result arrives. Meanwhile the body widget reacts to
 * each text change by capping the length, updating the counter and switching the primary button,
 * and it finishes the sheet with the note. A draft passed in marks the sheet's leave guard dirty
 * from the start.
 */
#include "features/lead_list/widgets/lead_notes.h"

#include "core/widgets/leave_guard.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace look = lead_activity_look;

namespace {

constexpr int minLines = 4;
constexpr int maxLines = 8;

// The note field with its hint line and counter; keeps the text within maxLength and the
// sheet's primary button enabled only for a note that is not blank.
class NoteBody : public QWidget
{
public:
    NoteBody(LeadSheet *sheet, const QString &draft) : QWidget(sheet), m_sheet(sheet)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(look::detailGap * 3);
        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("noteField"));
        m_text->setTabChangesFocus(true);
        lead_sheet::leadSheetInput(m_text, QStringLiteral("Type a note..."));
        // Height is counted in text lines plus frame and document margin on both sides. With 16 px
        // lines, a 1 px frame and a 4 px margin, the field ranges from 16 * 4 + 10 = 74 px to 16 *
        // 8 + 10 = 138 px.
        const int line = QFontMetrics(m_text->font()).lineSpacing();
        const int frame = m_text->frameWidth() * 2 + int(m_text->document()->documentMargin() * 2);
        m_text->setMinimumHeight(line * minLines + frame);
        m_text->setMaximumHeight(line * maxLines + frame);
        layout->addWidget(m_text);

        auto *foot = new QHBoxLayout;
        auto *hint = look::label(
            QStringLiteral("Saved on the activity timeline with the date and time it was added."),
            look::muted, look::detailSize, theme::weightRegular, this);
        hint->setObjectName(QStringLiteral("noteHint"));
        hint->setWordWrap(true);
        hint->setMaximumHeight(QFontMetrics(hint->font()).lineSpacing() * 2 + 2);
        foot->addWidget(hint, 1);
        m_counter =
            look::label(QString(), look::faint, look::detailSize, theme::weightRegular, this);
        m_counter->setObjectName(QStringLiteral("noteCounter"));
        foot->addWidget(m_counter, 0, Qt::AlignTop);
        layout->addLayout(foot);

        // Connected before the draft is set, so an overlong draft is cut like typed text. The
        // counter label must exist by now, because onChanged writes to it.
        connect(m_text, &QPlainTextEdit::textChanged, this, [this] { onChanged(); });
        auto *leave = new LeaveGuard(this);
        sheet->setLeaveGuard(leave);
        if (!draft.isEmpty()) {
            // A note that was not saved comes back as typed, and is not dropped unasked.
            m_text->setPlainText(draft);
            m_text->moveCursor(QTextCursor::End);
            leave->markDirty();
        }
        connect(sheet, &LeadSheet::primaryTriggered, this, [this] {
            const QString note = m_text->toPlainText().trimmed();
            // Blank text leaves the sheet open even if the primary action fires.
            if (!note.isEmpty())
                m_sheet->finish(note);
        });
        // Without a draft no change signal has fired yet, so this call sets the counter to
        // "0/2000" and disables the button.
        onChanged();
        // Focus waits for the next event loop turn, and the timer is dropped if the field is
        // destroyed first.
        QTimer::singleShot(0, m_text, [text = m_text] { text->setFocus(); });
    }

private:
    void onChanged()
    {
        QString text = m_text->toPlainText();
        if (text.size() > lead_notes::maxLength) {
            text.truncate(lead_notes::maxLength);
            // Without the blocker, setPlainText would re-enter this method. It also resets the
            // cursor, hence the move to the end: pasting up to 2005 characters leaves the first
            // 2000 and "2000/2000".
            const QSignalBlocker block(m_text);
            m_text->setPlainText(text);
            m_text->moveCursor(QTextCursor::End);
        }
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(lead_notes::maxLength));
        m_sheet->setPrimaryEnabled(!text.trimmed().isEmpty());
    }

    LeadSheet *m_sheet = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
};

} // namespace

namespace lead_notes {

LeadSheet *noteSheet(const QString &leadName, const QString &draft)
{
    auto *sheet =
        new LeadSheet({QStringLiteral("note_add"), look::color(look::plum),
                       QStringLiteral("Add note"), leadName, QStringLiteral("Save note")});
    sheet->setObjectName(QStringLiteral("addNoteSheet"));
    sheet->addBody(new NoteBody(sheet, draft));
    return sheet;
}

// The strings are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<std::optional<QString>> askNote(QWidget *context, QString leadName, QString draft)
{
    LeadSheet *sheet = noteSheet(leadName, draft);
    const QVariant result = co_await lead_sheet::showLeadSheet(context, sheet);
    // A sheet closed without a result gives an empty string here, which becomes nullopt.
    const QString note = result.toString().trimmed();
    if (note.isEmpty())
        co_return std::nullopt;
    co_return note;
}

QString failureText(const std::exception &error)
{
    // Removes every occurrence of the prefix: "Exception: Exception: timeout" ends as "Failed to
    // add note: timeout".
    return QStringLiteral("Failed to add note: ") +
           QString::fromUtf8(error.what()).remove(QStringLiteral("Exception: "));
}

} // namespace lead_notes
