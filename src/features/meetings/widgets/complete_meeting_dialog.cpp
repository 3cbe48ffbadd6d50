/*
 * Collects the notes that complete a meeting, if wished rewritten by the AI service, and hands
 * them back through outcome(). tidy() swaps the notes for the AI text and remembers the earlier
 * ones in m_before, undo() puts them back, and submit() stores the result and accepts. What the
 * widgets show is derived in refresh() from m_tidying, m_before and m_summary. Cancelling goes
 * through reject(), which keeps a draft under the meeting's id for the constructor to restore.
 * submit() leaves a kept draft in place; removing it is up to whoever calls dropDraft().
 */
#include "features/meetings/widgets/complete_meeting_dialog.h"

#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_look.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "core/theme/icons.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The suggestion panel flips its box when tapped anywhere.
class SuggestionPanel : public QFrame
{
public:
    // Set by the dialog once the check box exists; while it is null a click on the panel changes
    // nothing.
    QCheckBox *box = nullptr;

protected:
    // A left click that hits the box is consumed by the box and does not arrive here, so it is not
    // flipped twice.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && box)
            box->toggle();
        QFrame::mouseReleaseEvent(event);
    }
};

// The kept drafts of this session: a sign-out or sign-in forgets them.
QHash<qint64, CompleteMeetingDraft> &drafts()
{
    // Both statics live as long as the program. The generation is compared on each access, so
    // drafts stored under generation 4 are cleared by the first call that sees 5, before that call
    // can return them.
    static QHash<qint64, CompleteMeetingDraft> kept;
    static quint64 session = net::sessionGeneration();
    if (session != net::sessionGeneration()) {
        kept.clear();
        session = net::sessionGeneration();
    }
    return kept;
}

} // namespace

QString followUpChannelLabel(const QString &code)
{
    if (code == QLatin1String("CALL"))
        return QStringLiteral("Call");
    if (code == QLatin1String("WHATSAPP"))
        return QStringLiteral("WhatsApp");
    if (code == QLatin1String("MESSAGE"))
        return QStringLiteral("Message");
    if (code == QLatin1String("EMAIL"))
        return QStringLiteral("Email");
    if (code == QLatin1String("VISIT"))
        return QStringLiteral("Visit");
    // Empty and unknown codes end here, and so does "call", since the comparisons are
    // case-sensitive.
    return QStringLiteral("Follow up");
}

CompleteMeetingDialog::CompleteMeetingDialog(qint64 meetingId, QWidget *parent)
    : QDialog(parent), m_meetingId(meetingId)
{
    setObjectName(QStringLiteral("completeMeetingDialog"));
    setFixedWidth(420);
    const QString red = mtg::css(QColor::fromRgba(mtg::red));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(8);
    auto *title = crm_meetings_ui::namedLabel(QStringLiteral("completeTitle"),
                                              QStringLiteral("font-size:16px;font-weight:bold;"));
    title->setText(QStringLiteral("Complete Meeting"));
    column->addWidget(title);
    auto *label = crm_meetings_ui::namedLabel(
        QString(),
        QStringLiteral("font-size:12.5px;color:%1;").arg(mtg::css(QColor::fromRgba(mtg::muted))));
    label->setText(QStringLiteral("Meeting notes *"));
    column->addWidget(label);
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("completeNotes"));
    m_notes->setMinimumHeight(72);
    m_notes->setMaximumHeight(170);
    crm_meetings_ui::mtgInputDecoration(
        m_notes, QStringLiteral("What was discussed, decisions, next steps -- rough notes in any "
                                "language are fine"));
    column->addWidget(m_notes);
    m_missing = crm_meetings_ui::namedLabel(QStringLiteral("completeMissing"),
                                            QStringLiteral("font-size:11.5px;color:%1;").arg(red));
    m_missing->setText(QStringLiteral("Add a note to complete the meeting"));
    m_missing->hide();
    column->addWidget(m_missing);

    auto *aiRow = new QHBoxLayout;
    m_tidy = new QPushButton;
    m_tidy->setObjectName(QStringLiteral("completeTidy"));
    crm_meetings_ui::mtgTextButton(m_tidy, QColor::fromRgba(mtg::brandBlue));
    m_undo = new QPushButton(QStringLiteral("Undo"));
    m_undo->setObjectName(QStringLiteral("completeUndo"));
    crm_meetings_ui::mtgTextButton(m_undo);
    aiRow->addWidget(m_tidy);
    aiRow->addWidget(m_undo);
    aiRow->addStretch();
    column->addLayout(aiRow);
    m_aiMessage = crm_meetings_ui::namedLabel(
        QStringLiteral("completeAiMessage"), QStringLiteral("font-size:11.5px;color:%1;").arg(red));
    column->addWidget(m_aiMessage);

    // Kept in a variable of its own type because m_suggestion is a plain QFrame pointer, through
    // which box could not be set below.
    auto *panel = new SuggestionPanel;
    m_suggestion = panel;
    m_suggestion->setObjectName(QStringLiteral("completeSuggestion"));
    m_suggestion->setCursor(Qt::PointingHandCursor);
    m_suggestion->setStyleSheet(
        QStringLiteral("#completeSuggestion{background:%1;border-radius:8px;}")
            .arg(mtg::css(QColor::fromRgba(mtg::brandBlue), 0.06)));
    auto *sRow = new QHBoxLayout(m_suggestion);
    m_tick = new QCheckBox;
    m_tick->setObjectName(QStringLiteral("completeTick"));
    m_tick->setChecked(true);
    panel->box = m_tick;
    sRow->addWidget(m_tick, 0, Qt::AlignTop);
    auto *sTexts = new QVBoxLayout;
    m_suggestionText =
        crm_meetings_ui::namedLabel(QStringLiteral("completeSuggestionText"),
                                    QStringLiteral("font-size:12.5px;font-weight:600;"));
    m_reason = crm_meetings_ui::namedLabel(
        QStringLiteral("completeReason"),
        QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(QColor::fromRgba(mtg::muted))));
    sTexts->addWidget(m_suggestionText);
    sTexts->addWidget(m_reason);
    sRow->addLayout(sTexts, 1);
    column->addWidget(m_suggestion);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"));
    cancel->setObjectName(QStringLiteral("completeCancel"));
    crm_meetings_ui::mtgTextButton(cancel);
    auto *go = new QPushButton(QStringLiteral("CONTINUE"));
    m_continue = go;
    go->setObjectName(QStringLiteral("completeContinue"));
    crm_meetings_ui::mtgTextButton(go, QColor::fromRgba(mtg::brandBlue));
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, [this] { submit(); });
    connect(m_tidy, &QPushButton::clicked, this, [this] { tidy(); });
    connect(m_undo, &QPushButton::clicked, this, [this] { undo(); });
    // Any edit hides the warning without testing the notes again: typing one space is enough, and
    // the next CONTINUE brings it back.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_missing->hide(); });
    // The kept m_before and m_summary show only through the refresh() at the end, which brings
    // back Undo and the suggestion along with the text.
    if (const std::optional<CompleteMeetingDraft> kept = keptDraft(m_meetingId)) {
        m_notes->setPlainText(kept->notes);
        m_before = kept->before;
        m_summary = kept->summary;
        m_tick->setChecked(kept->ticked);
    }
    m_notes->setFocus();
    refresh();
}

// The notes are taken untrimmed, so a reopened dialog shows the text as it was left.
CompleteMeetingDraft CompleteMeetingDialog::draft() const
{
    CompleteMeetingDraft d;
    d.notes = m_notes->toPlainText();
    d.before = m_before;
    d.summary = m_summary;
    d.ticked = m_tick->isChecked();
    return d;
}

// A blank draft with nothing to undo erases an older one for the meeting. Blank notes with a
// before text are kept, because Undo can still bring that text back.
void CompleteMeetingDialog::keepDraft(qint64 meetingId, const CompleteMeetingDraft &draft)
{
    if (draft.notes.trimmed().isEmpty() && !draft.before)
        drafts().remove(meetingId);
    else
        drafts().insert(meetingId, draft);
}

void CompleteMeetingDialog::dropDraft(qint64 meetingId)
{
    drafts().remove(meetingId);
}

// Returns a copy, so later changes to the table do not reach the caller's draft.
std::optional<CompleteMeetingDraft> CompleteMeetingDialog::keptDraft(qint64 meetingId)
{
    const auto it = drafts().constFind(meetingId);
    if (it == drafts().cend())
        return std::nullopt;
    return *it;
}

// QDialog also routes Escape and closing the window here, so they keep the draft just as CANCEL
// does. While a tidy is waiting, the text kept is still the user's own.
void CompleteMeetingDialog::reject()
{
    keepDraft(m_meetingId, draft());
    QDialog::reject();
}

// Has to run after a change to m_tidying, m_before, m_summary or the AI message, as none of them
// updates the widgets by itself.
void CompleteMeetingDialog::refresh()
{
    m_notes->setEnabled(!m_tidying);
    m_tidy->setEnabled(!m_tidying);
    // The notes are being rewritten: nothing goes on until the tidy has ended.
    m_continue->setEnabled(!m_tidying);
    m_tidy->setText(m_tidying   ? QStringLiteral("Tidying...")
                    : m_summary ? QStringLiteral("Tidy again")
                                : QStringLiteral("Tidy up with AI"));
    m_tidy->setIcon(m_tidying ? QIcon()
                              : icons::icon(QStringLiteral("auto_awesome"),
                                            QColor::fromRgba(mtg::brandBlue), 16));
    m_undo->setVisible(m_before.has_value() && !m_tidying);
    m_aiMessage->setVisible(!m_aiMessage->text().isEmpty());
    // A summary without a date shows no suggestion, though it still turns the button's text to
    // "Tidy again".
    const bool dated = m_summary && m_summary->nextFollowupDate;
    m_suggestion->setVisible(dated);
    if (dated) {
        // The fixed locale keeps day and month names in English, to match the rest of the
        // sentence, whatever the system language is.
        m_suggestionText->setText(
            QStringLiteral("Set next follow-up: ") + followUpChannelLabel(m_summary->channel) +
            QStringLiteral(" on ") +
            QLocale(QLocale::English, QLocale::UnitedKingdom)
                .toString(*m_summary->nextFollowupDate, QStringLiteral("ddd, d MMM")));
        m_reason->setText(m_summary->reason);
        m_reason->setVisible(!m_summary->reason.isEmpty());
    }
}

QCoro::Task<> CompleteMeetingDialog::tidy()
{
    // tidy() is public, so the disabled button alone would not stop a second request while one is
    // waiting.
    if (m_tidying)
        co_return;
    const QString notes = m_notes->toPlainText().trimmed();
    if (notes.isEmpty()) {
        m_aiMessage->setText(QStringLiteral("Type a few rough notes first, in any language."));
        refresh();
        co_return;
    }
    // Qt moves the focus to another widget when the focused one is disabled, which refresh() is
    // about to do; giving it up first avoids that jump.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_tidying = true;
    m_aiMessage->clear();
    refresh();
    QPointer<CompleteMeetingDialog> self(this);
    try {
        const CrmAiSummary summary = co_await CrmMeetingsService::aiSummary(m_meetingId, notes);
        if (!self)
            co_return;
        // Undo returns to the trimmed text that was sent. Notes "a" tidied to "b" and then to "c"
        // go back to "b", and no further, since undo() empties m_before.
        m_before = notes;
        m_summary = summary;
        m_tick->setChecked(true);
        m_notes->setPlainText(summary.notesText());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // After a failure the notes, m_before and m_summary are unchanged, so an earlier tidy can
        // still be undone.
        m_aiMessage->setText(crm_meetings_ui::errorText(e));
    }
    // Success and failure both pass here; without it the notes and buttons would stay disabled.
    m_tidying = false;
    refresh();
}

// The summary goes together with the AI text, so the suggested follow-up disappears and submit()
// returns the notes alone. Without a before text the notes stay as they are.
void CompleteMeetingDialog::undo()
{
    if (m_before)
        m_notes->setPlainText(*m_before);
    m_before.reset();
    m_summary.reset();
    refresh();
}

void CompleteMeetingDialog::submit()
{
    if (m_tidying)
        return;
    const QString notes = m_notes->toPlainText().trimmed();
    if (notes.isEmpty()) {
        m_missing->show();
        return;
    }
    CompleteMeetingResult result;
    result.notes = notes;
    // With the box unticked the summary is left out even if the notes are the AI's text, so its
    // presence tells the caller to set the follow-up.
    if (m_summary && m_summary->nextFollowupDate && m_tick->isChecked())
        result.summary = m_summary;
    // Stored before accept(), because code that runs on the dialog's closing may read outcome()
    // straight away.
    m_result = result;
    accept();
}
