#pragma once

// What the files of the assistant screen share: its colours and texts, and the small buttons,
// notes and row sizing its views and sheets are made of.

#include "core/theme/icons.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace ai_assistant_parts {

// "2 saved chats could not be read." above a list that left items out.
inline QLabel *skippedNote(int skipped, const QString &noun, const QString &name, QWidget *parent)
{
    auto *note = new QLabel(QStringLiteral("%1 %2%3 could not be read.")
                                .arg(skipped)
                                .arg(noun, skipped == 1 ? QString() : QStringLiteral("s")),
                            parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #B45309; font-size: 12px; padding: 8px 16px;"));
    return note;
}

// Keeps a row at least as tall as its layout needs at the row's own width, so wrapped text is
// never clipped and rows of one line stand alike.
class RowHeightKeeper : public QObject
{
public:
    explicit RowHeightKeeper(QWidget *row) : QObject(row) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *row = static_cast<QWidget *>(watched);
            const int needed = row->layout() ? row->layout()->totalHeightForWidth(row->width()) : 0;
            if (needed > 0 && row->minimumHeight() != needed)
                row->setMinimumHeight(needed);
        }
        return false;
    }
};

inline const QColor kBlue(0x00, 0x4B, 0x93);
inline const QColor kAnswerInk(0x1E, 0x29, 0x3B);
inline const QColor kErrorInk(0xB3, 0x26, 0x1E);
inline const QString kUnavailableVoice =
    QStringLiteral("Voice input isn't available on this device.");
inline const QString kCantOpen = QStringLiteral("Couldn't open the app for this.");
inline const QString kHint =
    QStringLiteral("Poochiye ya kaam bataiye… (English / हिंदी / Hinglish)");
inline const QString kListeningHint = QStringLiteral("Boliye… (sun raha hoon)");

inline QToolButton *iconButton(const QString &icon, const QString &tip, const QColor &color,
                               QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icons::icon(icon, color, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A small control under an answer: an icon and, when given, its label, in slate.
inline QToolButton *tinyButton(const QString &icon, const QString &label, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icons::icon(icon, QColor(0x64, 0x74, 0x8B), 13));
    b->setIconSize(QSize(13, 13));
    b->setText(label);
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QToolButton { color: #64748B; font-size: 11px; padding: 3px 6px; border-radius: 6px; }"
        " QToolButton:hover { background: #EEF2F7; }"));
    return b;
}

inline QPushButton *smallButton(const QString &text, QWidget *parent, const QString &css = {})
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(css.isEmpty()
                         ? QStringLiteral("QPushButton { padding: 4px 10px; border: 1px "
                                          "solid #C9D4E3; border-radius: 6px; background: "
                                          "white; color: #004B93; }"
                                          "QPushButton:disabled { color: #9AA5B1; }")
                         : css);
    return b;
}

inline QString digits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

} // namespace ai_assistant_parts
