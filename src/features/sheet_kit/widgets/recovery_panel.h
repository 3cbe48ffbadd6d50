#pragma once

// Surroundings of the recovery desks' tables: the titled panel, the figure tile, the status
// chip and the page header.

#include "core/widgets/pill.h"

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;
class ElidedLabel;

// A white card: a header (title, an optional count pill, actions), a divider and the body.
// From 720 px the actions stand beside the title; narrower, each on its own line under it.
class RecoveryPanel : public QWidget
{
    Q_OBJECT
public:
    RecoveryPanel(const QString &title, QWidget *body, const QVariant &count = {},
                  const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    QWidget *body() const { return m_body; }
    // The count shown in the pill; the pill hides for an invalid count.
    void setCount(const QVariant &count);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWide(bool wide);

    QBoxLayout *m_head = nullptr;
    QWidget *m_titleBlock = nullptr;
    QList<QWidget *> m_actions;
    QWidget *m_body = nullptr;
    QLabel *m_count = nullptr;
    bool m_wide = true;
};

// A figure tile: tinted icon, then label over value (each one line, ellipsis).
class RecoveryStatTile : public QWidget
{
    Q_OBJECT
public:
    RecoveryStatTile(const QString &label, const QString &value, const QString &icon,
                     const QColor &color, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;

private:
    ElidedLabel *m_value = nullptr;
};

// A status pill: a dot and the label in the status's colours.
class RecoveryStatusChip : public PillLabel
{
    Q_OBJECT
public:
    RecoveryStatusChip(const QString &status, const QString &label, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    QString label() const { return text(); }
    QColor textColor() const;
    QColor backgroundColor() const;

private:
    QString m_status;
};

// The recovery page header: tinted icon, "RECOVERY OF SHARES", title and subtitle.
class RecoveryPageHeader : public QWidget
{
    Q_OBJECT
public:
    RecoveryPageHeader(const QString &icon, const QString &title, const QString &subtitle,
                       QWidget *parent = nullptr);
};
