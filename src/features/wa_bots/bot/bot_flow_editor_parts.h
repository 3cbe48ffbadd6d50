/*
 * Supplies the bot flow editor with its step type strings, pixel widths, small form builders and
 * starting values. The builders copy a value into a new widget and write nothing back, so a caller
 * that wants the edits connects its own handler to the returned control. Object names tie the
 * pieces together: captions, help lines and subtitles take theirs from the name of the control
 * they belong to. Everything is inline so that several source files can include the header without
 * duplicate definitions.
 */
#pragma once

// What the files of the bot flow editor share: the step types and sizes, and the captions,
// inputs, switches and defaults its cards and dialogs are made of.

#include "core/widgets/app_switch.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"
#include "features/wa_bots/wa_bots_look.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace bot_flow_editor_parts {

using namespace wa_bots_look;

// Window widths in pixels. Crossing 720 redraws the step cards and shows or hides the text of the
// AI button; from 1100 the preview stands beside the steps, and below that a button in the bar
// opens it.
inline constexpr int kWideWindow = 720;
inline constexpr int kPreviewFrom = 1100;
// The side panel is made 16 wider than this, which its right margin uses up, so the preview keeps
// the full 380.
inline constexpr int kPreviewWidth = 380;
inline constexpr int kPersonWidth = 260;

// Types are compared as exact, case-sensitive strings. A step may hold some other type, so each
// lookup by type ends in a fallback.
inline const QString kButtons = QStringLiteral("BUTTONS");
inline const QString kList = QStringLiteral("LIST");
inline const QString kText = QStringLiteral("TEXT");
inline const QString kEnd = QStringLiteral("END");
// renameProblem refuses keys that start with "__", so a typed step key cannot collide with this
// value.
inline const QString kCustom = QStringLiteral("__custom__");

// The values are 0xAARRGGBB, so a new colour needs the leading FF or QColor::fromRgba reads it as
// transparent.
inline QRgb typeColor(const QString &type)
{
    if (type == kButtons)
        return 0xFF008069;
    if (type == kList)
        return 0xFF6C4AB6;
    if (type == kText)
        return 0xFF027EB5;
    if (type == kEnd)
        return 0xFFB45309;
    return 0xFF667781;
}

inline QString typeIcon(const QString &type)
{
    if (type == kButtons)
        return QStringLiteral("smart_button");
    if (type == kList)
        return QStringLiteral("list");
    if (type == kText)
        return QStringLiteral("keyboard");
    if (type == kEnd)
        return QStringLiteral("flag");
    return QStringLiteral("help_outline");
}

// Drops the alpha byte: 0xFF008069 becomes "#008069".
inline QString hexOf(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexRgb);
}

// A caption over a control, with an optional help line under it.
inline QWidget *labelled(const QString &label, QWidget *control, const QString &help,
                         QWidget *parent)
{
    // Set the object name of control before this call, because it is read here: "botName" gives
    // "botNameLabel" and "botNameHelp".
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    QLabel *caption = greyText(label, w);
    caption->setObjectName(control->objectName() + QStringLiteral("Label"));
    v->addWidget(caption);
    // lineEdit and textArea return widgets without a parent; from here on w owns the control and
    // deletes it.
    control->setParent(w);
    v->addWidget(control);
    if (!help.isEmpty()) {
        QLabel *h = greyText(help, w, control->objectName() + QStringLiteral("Help"));
        // A font holds either a pixel or a point size and reports -1 for the other, hence the two
        // branches. A 12 px font shrinks to 10.8 and rounds to 11; a 9 px font would round to 8
        // and is held at 9.
        QFont f = h->font();
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(9, qRound(f.pixelSize() * 0.9)));
        else if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * 0.9);
        h->setFont(f);
        v->addWidget(h);
    }
    return w;
}

inline QLineEdit *lineEdit(const QString &value, int maxLength, const QString &hint,
                           const QString &objectName)
{
    auto *e = new QLineEdit;
    e->setObjectName(objectName);
    // The limit goes in before the text, so a longer value is cut to maxLength. Zero or less
    // leaves the default limit of QLineEdit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setPlaceholderText(hint);
    e->setText(value);
    return e;
}

inline QPlainTextEdit *textArea(const QString &value, int minLines, int maxLines, int maxLength,
                                const QString &hint, const QString &objectName)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(objectName);
    e->setPlaceholderText(hint);
    e->setPlainText(value);
    // The 14 extra pixels come on top of the text lines: with a line spacing of 16, three lines
    // give 3 * 16 + 14 = 62.
    const int line = e->fontMetrics().lineSpacing();
    e->setMinimumHeight(line * minLines + 14);
    e->setMaximumHeight(line * maxLines + 14);
    if (maxLength > 0) {
        // QPlainTextEdit has no length limit of its own, so the excess is cut after each change.
        // The connection is made after the first setPlainText, so that call does not trigger it.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, maxLength] {
            const QString t = e->toPlainText();
            if (t.size() > maxLength) {
                QTextCursor c = e->textCursor();
                // This emits textChanged again, but the nested call finds the text within the
                // limit and stops there. Replacing the text also resets the cursor, so it is put
                // at the end afterwards.
                e->setPlainText(t.left(maxLength));
                c.movePosition(QTextCursor::End);
                e->setTextCursor(c);
            }
        });
    }
    return e;
}

// A switch with its title and the line under it.
inline AppSwitch *switchRow(QVBoxLayout *into, const QString &title, const QString &subtitle,
                            bool on, const QString &objectName, QWidget *parent,
                            QLabel **subtitleLabel = nullptr)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    v->addWidget(text(title, row));
    QLabel *sub = greyText(subtitle, row, objectName + QStringLiteral("Subtitle"));
    v->addWidget(sub);
    // Hands the label to callers that need to change the line under the title later.
    if (subtitleLabel)
        *subtitleLabel = sub;
    h->addLayout(v, 1);
    auto *sw = new AppSwitch(row);
    sw->setObjectName(objectName);
    // Set before the switch is returned, so the starting state does not reach a handler the caller
    // connects.
    sw->setChecked(on);
    h->addWidget(sw, 0, Qt::AlignVCenter);
    into->addWidget(row);
    return sw;
}

// Adds the (id, name) entries to box and selects current, or the first when it is not among them.
inline void fillPersonBox(QComboBox *box, const QList<QPair<qint64, QString>> &entries,
                          std::optional<qint64> current)
{
    int selected = 0;
    for (const auto &[id, label] : entries) {
        // The count before addItem is the index the entry is about to get. This holds for a box
        // that already has items too, but the fallback 0 means the first entry only when box came
        // in empty.
        if (current && id == *current)
            selected = box->count();
        box->addItem(label, id);
    }
    box->setCurrentIndex(selected);
}

inline QString personLabel(const WaAssignee &p)
{
    return p.name.isEmpty() ? p.username : p.name;
}

// The step a new flow starts with when there is neither a template nor a usable sample. Its option
// ids follow the pattern of uniqueOptionId, so the next option added gets "o3".
inline BotStep defaultFirstStep()
{
    BotStep s;
    s.key = QStringLiteral("welcome");
    s.type = kButtons;
    s.message = QStringLiteral("Hi! \U0001F44B Welcome to Brevanta Capital. How can we help you?");
    s.saveAs = QStringLiteral("interest");
    s.buttonText = QStringLiteral("Choose");
    BotOption a;
    a.id = QStringLiteral("o1");
    a.label = QStringLiteral("Invest");
    BotOption b;
    b.id = QStringLiteral("o2");
    b.label = QStringLiteral("Talk to an expert");
    s.options = {a, b};
    return s;
}

// The text depends on whether the flow has English text, so touch sets it again after edits that
// leave the cards standing.
inline QString languageNote(bool hasEnglish)
{
    return hasEnglish ? QStringLiteral("The chat runs in the language the customer picks. Typing "
                                       "\"English\" or \"Hindi\" later switches it.")
                      : QStringLiteral("Add English text to the steps below -- until then there "
                                       "is nothing to switch to, so the bot skips this question.");
}

// The id should be unused within its step; uniqueOptionId finds one.
inline BotOption blankOption(const QString &id)
{
    BotOption o;
    o.id = id;
    return o;
}

} // namespace bot_flow_editor_parts
