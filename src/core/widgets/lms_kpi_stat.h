#pragma once

// One KPI figure of the LMS screens: the value in large display digits in its colour, the
// label under it in small muted letters, both centred.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

class LmsKpiStat : public QWidget
{
    Q_OBJECT
public:
    LmsKpiStat(const QString &label, int value, const QColor &color, QWidget *parent = nullptr);

    QString label() const;
    int value() const { return m_value; }
    QColor color() const { return m_color; }
    void setValue(int value);

private:
    int m_value = 0;
    QColor m_color;
    QLabel *m_valueText = nullptr;
    QLabel *m_labelText = nullptr;
};
