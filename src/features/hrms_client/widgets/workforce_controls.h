#pragma once

// The status, person and dialog-free controls of the workforce family: empty panels,
// notes in three tones, pills, chips, figures, avatars and name blocks.

#include "core/widgets/pill.h"
#include "features/hrms_client/models/person_name.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

// The tone of a WfNote.
enum class WfTone { Info, Warn, Ok };

// How a tone looks: colour, default icon, whether it sits in a box.
struct WfToneLook
{
    QColor color;
    QString icon;
    bool boxed = false;
    QColor textColor;
    int textWeight = 400;

    static WfToneLook of(WfTone tone);
};

// Centred: a disc holding the icon, the title, the text and the action when given.
class WfEmpty : public QWidget
{
    Q_OBJECT
public:
    WfEmpty(const QString &icon, const QString &title, const QString &text = {},
            QWidget *action = nullptr, const QColor &color = {}, QWidget *parent = nullptr);
};

// A one-line note in a tone; icon, when given, replaces the tone's icon (the colour stays).
class WfNote : public QWidget
{
    Q_OBJECT
public:
    WfNote(const QString &text, WfTone tone, const QString &icon = {}, const QMargins &margin = {},
           QWidget *parent = nullptr);
    WfTone tone() const { return m_tone; }
    QString iconName() const { return m_icon; }

private:
    WfTone m_tone;
    QString m_icon;
};

// The workforce pill's look, for painting one where no widget stands (a list delegate): fully
// rounded, the colour at 12 % fill and 22 % border, the text upper-cased in the colour, the icon
// in the colour before it.
namespace wf_pill {
QFont font(bool compact);
int iconSize(bool compact);
pill::Style style(const QColor &color, bool compact, bool withIcon);
QSize sizeFor(const QString &text, const QColor &color, const QString &icon, bool compact,
              const QPaintDevice *device = nullptr);
// Paints the pill inside area at its own width, aligned by alignment; returns its rectangle.
QRect paint(QPainter *painter, const QRect &area, const QString &text, const QColor &color,
            const QString &icon, bool compact, Qt::Alignment alignment = Qt::AlignLeft);
} // namespace wf_pill

// A fully rounded status pill, text upper-cased, drawn by the one pill painter (an icon, when
// given, in the room before the text).
class WfPill : public PillLabel
{
    Q_OBJECT
public:
    WfPill(const QString &text, const QColor &color, const QString &icon = {}, bool compact = false,
           QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    int m_iconSize = 0;
};

// A small metadata chip; slate (also the default) writes its text in the darker slate. Drawn by
// the one pill painter (the icon in the room before the text); squeezed, it elides its text.
class WfMetaChip : public PillLabel
{
    Q_OBJECT
public:
    WfMetaChip(const QString &text, const QString &icon = {}, const QColor &color = {},
               QWidget *parent = nullptr);
    QColor textColor() const { return m_textColor; }
    QColor chipColor() const { return m_color; }
    QString iconName() const { return m_icon; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    QColor m_textColor;
};

// A figure with its caption under it.
class WfAmount : public QWidget
{
    Q_OBJECT
public:
    WfAmount(const QString &value, const QString &caption, qreal size, const QColor &color = {},
             Qt::Alignment alignment = Qt::AlignLeft, QWidget *parent = nullptr);
};

// A round avatar with the person's initials, tinted by the person's user name.
class WfAvatar : public QWidget
{
    Q_OBJECT
public:
    WfAvatar(const person_name::Person &person, int size, const QColor &color = {},
             QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString initials() const { return m_initials; }
    // Wf::tint of "username" (when the key is there, even empty), else of "full_name".
    static QColor colorFor(const person_name::Person &person);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QColor m_color;
    QString m_initials;
};

// The person's name and, when it is not the name itself, the e-mail under it.
class WfIdentity : public QWidget
{
    Q_OBJECT
public:
    WfIdentity(const person_name::Person &person, qreal size = 14, const QString &fallback = {},
               QWidget *parent = nullptr);
};

// A person card's head row, 10 apart: the avatar, then the identity taking the spare width.
QHBoxLayout *wfPersonHead(const person_name::Person &person, int avatarSize, qreal nameSize);

