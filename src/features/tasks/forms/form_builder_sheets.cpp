/*
 * Builds and runs the two entry sheets for request-form questions: one for a single question or
 * heading, one for a pasted list. Both lay out their controls in the constructor, hold what was
 * typed and hand the result on by signal; neither closes itself or touches the form's question
 * list. In the single sheet the answer type decides which boxes show, and finish() checks the
 * input before it emits. In the bulk sheet, text flows through reread() into two lists matched by
 * position, from which rebuildRows() redraws the line panels and the Add button.
 */
#include "features/tasks/forms/form_builder_sheets.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "features/tasks/common/tasks_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = tasks_look;
namespace fb = form_builder;

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    return look::text(text, 12, true, look::slate, parent);
}

// Shows labels and keeps the codes as item data, so callers read the choice with currentData().
// The starting row is chosen before a caller can connect anything, which keeps the building of a
// box from firing its change handlers.
QComboBox *typeCombo(const QList<FormChoice> &types, const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const FormChoice &c : types)
        box->addItem(c.label, c.value);
    const int at = box->findData(current);
    // findData() gives -1 for a code that is not listed. With a row of its own for that code, an
    // entry opened and saved unchanged keeps its type instead of turning into the first one in the
    // list.
    if (at >= 0)
        box->setCurrentIndex(at);
    else {
        box->addItem(current, current); // a code not in the list shows as itself
        box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

} // namespace

// A null question means a new entry with empty fields. For a heading, m_type, m_hint,
// m_placeholder, m_choices and m_required stay null, so code that runs for both variants has to
// test m_heading or the pointer first.
QuestionSheet::QuestionSheet(const BuilderQuestion *question, bool heading, QRgb accent,
                             QList<FormChoice> types, KeyMaker keyFor, QWidget *parent)
    : QWidget(parent), m_keyFor(std::move(keyFor))
{
    setObjectName(QStringLiteral("questionSheet"));
    setMinimumWidth(520);
    setMaximumWidth(620);
    m_editing = question != nullptr;
    // The entry is copied, so the caller's pointer is not needed after construction and finish()
    // still has the stored key at hand.
    if (question)
        m_original = *question;
    // An entry that is already a heading opens as one even when the caller passes false.
    m_heading = heading || (question && question->isHeading());
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(8);
    const QString title = m_heading ? (m_editing ? QStringLiteral("Edit heading") : QStringLiteral("Add heading"))
                                    : (m_editing ? QStringLiteral("Edit question") : QStringLiteral("Add question"));
    auto *head = new QHBoxLayout;
    auto *t = look::text(title, 16, true, look::ink, this);
    t->setObjectName(QStringLiteral("questionSheetTitle"));
    head->addWidget(t, 1);
    auto *close = look::iconButton(QStringLiteral("close"), QStringLiteral("Close"), look::slate, this);
    connect(close, &QToolButton::clicked, this, &QuestionSheet::cancelled);
    head->addWidget(close);
    col->addLayout(head);
    if (m_heading) {
        auto *note = look::text(QStringLiteral("A heading breaks a long form into blocks. The questions you add under it "
                                               "read as its own -- down to the next heading. Nobody answers a heading."),
                                12, false, look::slate, this);
        note->setWordWrap(true);
        col->addWidget(note);
    } else {
        col->addWidget(caption(QStringLiteral("Answer type"), this));
        m_type = typeCombo(types, question ? question->type : QStringLiteral("TEXT"), this);
        m_type->setObjectName(QStringLiteral("questionType"));
        // The boxes that syncType() shows and hides do not exist yet at this point. That works
        // because typeCombo() has already set its row, so no change fires before the explicit call
        // at the end of this branch.
        connect(m_type, &QComboBox::currentIndexChanged, this, [this] { syncType(); });
        col->addWidget(m_type);
    }
    col->addWidget(caption(m_heading ? QStringLiteral("Heading *") : QStringLiteral("Question *"), this));
    m_label = new QLineEdit(question ? question->label : QString(), this);
    m_label->setObjectName(QStringLiteral("questionLabel"));
    m_label->setMaxLength(200);
    m_label->setPlaceholderText(m_heading ? QStringLiteral("e.g. Bank address") : QStringLiteral("e.g. Which laptop is affected?"));
    m_label->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
    col->addWidget(m_label);
    m_error = look::text(QString(), 12, true, look::redAccent, this);
    m_error->setObjectName(QStringLiteral("questionError"));
    m_error->hide();
    col->addWidget(m_error);
    // finish() shows the message; the next change to the text takes it away, so it does not stay
    // beside a corrected label.
    connect(m_label, &QLineEdit::textChanged, this, [this] { m_error->hide(); });
    if (!m_heading) {
        col->addWidget(caption(QStringLiteral("Hint under the question"), this));
        m_hint = new QLineEdit(question ? question->hint : QString(), this);
        m_hint->setObjectName(QStringLiteral("questionHint"));
        m_hint->setMaxLength(300);
        m_hint->setPlaceholderText(QStringLiteral("Read under it in smaller type. Optional."));
        m_hint->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
        col->addWidget(m_hint);
        // Caption and field share one wrapper, so syncType() hides both with one call and leaves
        // no caption standing alone.
        m_placeholderBox = new QWidget(this);
        auto *pcol = new QVBoxLayout(m_placeholderBox);
        pcol->setContentsMargins(0, 0, 0, 0);
        pcol->addWidget(caption(QStringLiteral("Placeholder inside the box"), m_placeholderBox));
        m_placeholder = new QLineEdit(question ? question->placeholder : QString(), m_placeholderBox);
        m_placeholder->setObjectName(QStringLiteral("questionPlaceholder"));
        m_placeholder->setMaxLength(120);
        m_placeholder->setStyleSheet(look::fieldSheet(QStringLiteral("QLineEdit")));
        pcol->addWidget(m_placeholder);
        col->addWidget(m_placeholderBox);
        m_choicesBox = new QWidget(this);
        auto *ccol = new QVBoxLayout(m_choicesBox);
        ccol->setContentsMargins(0, 0, 0, 0);
        ccol->addWidget(caption(QStringLiteral("Choices, one per line *"), m_choicesBox));
        // The list is edited as text: {"Low", "Urgent"} opens as two lines, and finish() splits
        // them at the line breaks again.
        m_choices = new QPlainTextEdit(question ? question->choices.join(u'\n') : QString(), m_choicesBox);
        m_choices->setObjectName(QStringLiteral("questionChoices"));
        m_choices->setPlaceholderText(QStringLiteral("Low\nNormal\nUrgent"));
        m_choices->setFixedHeight(90);
        connect(m_choices, &QPlainTextEdit::textChanged, this, [this] { m_error->hide(); });
        ccol->addWidget(m_choices);
        col->addWidget(m_choicesBox);
        m_required = new QCheckBox(QStringLiteral("Must be answered"), this);
        m_required->setObjectName(QStringLiteral("questionRequired"));
        // Without a question the left side is false, so a new entry starts unticked and the null
        // pointer is not read.
        m_required->setChecked(question && question->required);
        col->addWidget(m_required);
        // The starting type sent no change signal, so its boxes are set here.
        syncType();
    }
    // The key is shown because it stays fixed for such an entry: finish() keeps it whatever the
    // new wording is.
    if (m_editing && m_original.stored) {
        auto *stored = look::text(QStringLiteral("Stored as \"%1\". Rewording the question is safe; the answers already "
                                                 "given keep their own wording on the requests they were part of.")
                                      .arg(m_original.key),
                                  11, false, look::slate, this);
        stored->setWordWrap(true);
        col->addWidget(stored);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = look::flatButton(QStringLiteral("Cancel"), look::slate, this);
    cancel->setObjectName(QStringLiteral("questionCancel"));
    connect(cancel, &QPushButton::clicked, this, &QuestionSheet::cancelled);
    buttons->addWidget(cancel);
    if (!m_editing) {
        // Offered for new entries alone, since an edit concerns one existing entry. The doubled
        // ampersand shows as a single one; a lone & in a button's text would mark a shortcut
        // letter.
        auto *next = look::outlinedButton(QStringLiteral("Add && next"), accent, {}, this);
        next->setObjectName(QStringLiteral("questionAddNext"));
        connect(next, &QPushButton::clicked, this, [this] { finish(true); });
        buttons->addWidget(next);
    }
    auto *ok = look::filledButton(m_editing ? QStringLiteral("Save") : QStringLiteral("Add"), accent, {}, this);
    ok->setObjectName(QStringLiteral("questionDone"));
    connect(ok, &QPushButton::clicked, this, [this] { finish(false); });
    buttons->addWidget(ok);
    col->addLayout(buttons);
}

// Asks isHidden() and not isVisible(): a label in a sheet that is not on screen counts as not
// visible, yet its message stands once show() has been called on it.
QString QuestionSheet::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

// Hiding a box keeps its text, so switching to another type and back brings the typed choices
// back. finish() drops what the final type does not use. A heading has no type box, so there is
// nothing to switch.
void QuestionSheet::syncType()
{
    if (!m_type)
        return;
    const QString type = m_type->currentData().toString();
    m_placeholderBox->setVisible(fb::takesPlaceholder(type));
    m_choicesBox->setVisible(fb::takesChoices(type));
}

// Checks first and emits last: at the first problem it shows a message and returns without a
// signal. A receiver of finished() therefore gets a trimmed, non-empty label and, for a choice
// type, at least one choice. The again flag is passed on as it came; the fields are not cleared
// here.
void QuestionSheet::finish(bool again)
{
    const QString label = m_label->text().trimmed();
    if (label.isEmpty()) {
        m_error->setText(m_heading ? QStringLiteral("Give the section a heading") : QStringLiteral("Write the question"));
        m_error->show();
        return;
    }
    // A heading has no type box to read, so its code is set directly.
    const QString type = m_heading ? QStringLiteral("SECTION") : m_type->currentData().toString();
    QStringList choices;
    // The pointer is null for a heading. Blank lines and outer spaces are dropped, so " Low ", ""
    // and "Urgent" give {"Low", "Urgent"}; equal lines are both kept.
    if (m_choices) {
        for (const QString &line : m_choices->toPlainText().split(u'\n')) {
            if (!line.trimmed().isEmpty())
                choices << line.trimmed();
        }
    }
    // The type decides, not the text: choices left over under another type raise no message, while
    // a choice type with nothing but blank lines does.
    if (fb::takesChoices(type) && choices.isEmpty()) {
        m_error->setText(QStringLiteral("A choice question needs at least one choice"));
        m_error->show();
        return;
    }
    BuilderQuestion q;
    // A stored entry keeps its key, because answers are filed under it. A new entry, or an edited
    // one that is not stored yet, gets a key made from the label as it reads now.
    q.key = m_editing && m_original.stored ? m_original.key : m_keyFor(label);
    q.label = label;
    // m_heading is tested before the field in these lines, since the heading variant has no such
    // field to read.
    q.hint = m_heading ? QString() : m_hint->text().trimmed();
    q.type = type;
    q.required = !m_heading && m_required->isChecked();
    // Text left in a box the type does not use is not carried along: choices typed first and then
    // a switch to a type without choices give an empty list.
    q.choices = fb::takesChoices(type) ? choices : QStringList();
    q.placeholder = !m_heading && fb::takesPlaceholder(type) ? m_placeholder->text().trimmed() : QString();
    q.stored = m_editing && m_original.stored;
    emit finished(q, again);
}

// The handlers connected along the way reach widgets created further down, such as m_rowsLayout,
// m_missing and m_add. Nothing may therefore change the text, the type box or the tick box before
// the constructor's last line.
BulkSheet::BulkSheet(QRgb accent, QList<FormChoice> types, QWidget *parent)
    : QWidget(parent), m_types(std::move(types)), m_accent(accent)
{
    setObjectName(QStringLiteral("bulkSheet"));
    setMinimumWidth(520);
    setMaximumWidth(620);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(look::text(QStringLiteral("Add several questions"), 16, true, look::ink, this), 1);
    auto *close = look::iconButton(QStringLiteral("close"), QStringLiteral("Close"), look::slate, this);
    connect(close, &QToolButton::clicked, this, &BulkSheet::cancelled);
    head->addWidget(close);
    col->addLayout(head);
    col->addWidget(caption(QStringLiteral("One question per line"), this));
    m_lines = new QPlainTextEdit(this);
    m_lines->setObjectName(QStringLiteral("bulkLines"));
    m_lines->setPlaceholderText(QStringLiteral("Bank name\nBranch\nIFSC code\nAccount number"));
    m_lines->setFixedHeight(110);
    connect(m_lines, &QPlainTextEdit::textChanged, this, [this] { reread(); });
    col->addWidget(m_lines);
    m_defaultLabel = caption(QStringLiteral("Answer type"), this);
    col->addWidget(m_defaultLabel);
    m_defaultType = typeCombo(m_types, m_defaultTypeCode, this);
    m_defaultType->setObjectName(QStringLiteral("bulkDefaultType"));
    // Choosing a common type overwrites the type of the lines already listed, including those set
    // one by one. Their choices text stays, so it shows again if a line goes back to a choice
    // type. Lines typed later start with this type too.
    connect(m_defaultType, &QComboBox::currentIndexChanged, this, [this] {
        m_defaultTypeCode = m_defaultType->currentData().toString();
        for (Line &l : m_lineSettings)
            l.type = m_defaultTypeCode;
        rebuildRows();
    });
    col->addWidget(m_defaultType);
    m_allRequired = new QCheckBox(QStringLiteral("All must be answered"), this);
    m_allRequired->setObjectName(QStringLiteral("bulkAllRequired"));
    // Ticking or unticking resets the flag on the lines already listed, and reread() uses the
    // current state for lines added later.
    connect(m_allRequired, &QCheckBox::toggled, this, [this](bool on) {
        for (Line &l : m_lineSettings)
            l.required = on;
        rebuildRows();
    });
    col->addWidget(m_allRequired);
    m_note = look::text(QStringLiteral("Each line gets its own answer type once it is typed -- and its own choices, if you "
                                       "make it a choice question."),
                        12, false, look::slate, this);
    m_note->setWordWrap(true);
    col->addWidget(m_note);
    m_rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_rows);
    m_missing = look::text(QString(), 12, true, look::redAccent, this);
    m_missing->setObjectName(QStringLiteral("bulkMissing"));
    m_missing->setWordWrap(true);
    col->addWidget(m_missing);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = look::flatButton(QStringLiteral("Cancel"), look::slate, this);
    connect(cancel, &QPushButton::clicked, this, &BulkSheet::cancelled);
    buttons->addWidget(cancel);
    m_add = look::filledButton(QStringLiteral("Add"), accent, {}, this);
    m_add->setObjectName(QStringLiteral("bulkAdd"));
    // items() runs at the click, so it picks up ticks and choices that were stored without a
    // redraw.
    connect(m_add, &QPushButton::clicked, this, [this] { emit added(items()); });
    buttons->addWidget(m_add);
    col->addLayout(buttons);
    // Has to come last, as it ends in rebuildRows(), which uses the label, note, rows, message and
    // button made above. With no text yet it sets the empty state: the note shown and Add
    // disabled.
    reread();
}

// Brings the settings to the length of the labels, so that both lists have one entry per line;
// items() and rebuildRows() index one by the size of the other. Settings go by position: with two
// lines set up, a third gets the current defaults, and going back to two drops the last entry.
void BulkSheet::reread()
{
    m_labels = fb::bulkLabels(m_lines->toPlainText());
    const int before = int(m_lineSettings.size());
    while (m_lineSettings.size() < m_labels.size())
        m_lineSettings.append({m_defaultTypeCode, m_allRequired->isChecked(), QString()});
    while (m_lineSettings.size() > m_labels.size())
        m_lineSettings.removeLast();
    Q_UNUSED(before);
    rebuildRows();
}

// A position outside the list is ignored: a row's type box queues this call, and the list can have
// shrunk before it runs. The redraw is needed because a choice type brings a choices field and can
// block Add.
void BulkSheet::setLineType(int line, const QString &type)
{
    if (line >= 0 && line < m_lineSettings.size()) {
        m_lineSettings[line].type = type;
        rebuildRows();
    }
}

// Redraws the rows so that the line's field shows the given text; typing in that field takes
// another path, without a redraw.
void BulkSheet::setLineChoices(int line, const QString &text)
{
    if (line >= 0 && line < m_lineSettings.size()) {
        m_lineSettings[line].choices = text;
        rebuildRows();
    }
}

QString BulkSheet::missingText() const
{
    QList<int> missing;
    for (int i = 0; i < m_lineSettings.size(); ++i) {
        if (fb::takesChoices(m_lineSettings.at(i).type) && fb::bulkChoices(m_lineSettings.at(i).choices).isEmpty())
            missing << i + 1;
    }
    return fb::choicesMissingText(missing);
}

// Needs the equal lengths that reread() leaves. Choices text kept from an earlier type is not
// handed out. Missing choices are not checked here; the Add button is disabled for them.
QList<BulkItem> BulkSheet::items() const
{
    QList<BulkItem> out;
    for (int i = 0; i < m_labels.size(); ++i) {
        const Line &l = m_lineSettings.at(i);
        out.append({m_labels.at(i), l.type, l.required,
                    fb::takesChoices(l.type) ? fb::bulkChoices(l.choices) : QStringList()});
    }
    return out;
}

// Draws the panels anew from m_labels and m_lineSettings. The old panels go, and focus and cursor
// with them, so the handlers of a row's tick box and choices field store their change without
// calling this.
void BulkSheet::rebuildRows()
{
    clearLayout(m_rowsLayout, LayoutClear::DeleteLater);
    const bool any = !m_labels.isEmpty();
    m_defaultLabel->setText(any ? QStringLiteral("Set every line to") : QStringLiteral("Answer type"));
    m_note->setVisible(!any);
    if (any)
        m_rowsLayout->addWidget(look::text(QStringLiteral("Each one, and how it is answered"), 12, true, m_accent, m_rows));
    for (int i = 0; i < m_labels.size(); ++i) {
        const Line &l = m_lineSettings.at(i);
        auto *panel = new QFrame(m_rows);
        panel->setObjectName(QStringLiteral("bulkLine"));
        panel->setStyleSheet(QStringLiteral("#bulkLine { background: #F4F7FC; border: 1px solid #E2E8F0; border-radius: 9px; }"));
        auto *pcol = new QVBoxLayout(panel);
        pcol->setContentsMargins(8, 6, 8, 6);
        auto *row = new QHBoxLayout;
        row->addWidget(look::text(QStringLiteral("%1.").arg(i + 1), 12, true, look::slate, panel));
        auto *label = look::text(m_labels.at(i), 13, false, look::ink, panel);
        row->addWidget(label, 1);
        auto *type = typeCombo(m_types, l.type, panel);
        type->setObjectName(QStringLiteral("bulk-type-%1").arg(i));
        // The call is queued because setLineType() redraws the rows and so discards the box whose
        // signal is still running. The code is read now, while the box exists; the index is
        // checked again on arrival.
        connect(type, &QComboBox::currentIndexChanged, this, [this, type, i] {
            QMetaObject::invokeMethod(this, [this, i, code = type->currentData().toString()] { setLineType(i, code); },
                                      Qt::QueuedConnection);
        });
        row->addWidget(type);
        auto *req = new QCheckBox(panel);
        req->setObjectName(QStringLiteral("bulk-required-%1").arg(i));
        req->setChecked(l.required);
        // Starts as the code, so a type missing from the list still has a name in the tooltip.
        QString typeLabel = l.type;
        for (const FormChoice &c : m_types)
            if (c.value == l.type)
                typeLabel = c.label;
        req->setToolTip(l.required ? typeLabel + QStringLiteral(", must be answered") : QStringLiteral("Not required"));
        connect(req, &QCheckBox::toggled, this, [this, i](bool on) {
            if (i < m_lineSettings.size())
                m_lineSettings[i].required = on;
        });
        row->addWidget(req);
        pcol->addLayout(row);
        if (fb::takesChoices(l.type)) {
            auto *choices = new QLineEdit(l.choices, panel);
            choices->setObjectName(QStringLiteral("bulk-choices-%1").arg(i));
            choices->setPlaceholderText(QStringLiteral("Low, Normal, Urgent"));
            // The same test that puts the line's number into the message below, so the red border
            // and the message agree when the rows are drawn.
            const bool none = fb::bulkChoices(l.choices).isEmpty();
            choices->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px "
                                                  "solid %1; border-radius: 6px; padding: 4px; }")
                                       .arg(none ? look::css(look::tint(look::redAccent, 0.6))
                                                 : QColor::fromRgba(look::border).name()) +
                                   theme::offFieldRule(QStringLiteral("QLineEdit")));
            // textEdited fires for typing and not for text set by code. A redraw here would
            // replace the field under the cursor, so the message text and the button are updated
            // directly.
            connect(choices, &QLineEdit::textEdited, this, [this, i](const QString &t) {
                if (i < m_lineSettings.size())
                    m_lineSettings[i].choices = t;
                m_missing->setText(missingText());
                m_add->setEnabled(!m_labels.isEmpty() && missingText().isEmpty());
            });
            pcol->addWidget(choices);
        }
        m_rowsLayout->addWidget(panel);
    }
    // Add shows the number of lines, "Add 4" for four, and is off without lines or while a choice
    // line lacks its choices.
    const QString missing = missingText();
    m_missing->setText(missing);
    m_missing->setVisible(!missing.isEmpty());
    m_add->setText(any ? QStringLiteral("Add %1").arg(m_labels.size()) : QStringLiteral("Add"));
    m_add->setEnabled(any && missing.isEmpty());
}
