#pragma once

// The period pickers of the meetings overview: a month of a bounded span, and a range of days.

#include <QDate>
#include <QDialog>
#include <optional>

class QLabel;
class QDateEdit;
class QToolButton;
class QGridLayout;

class CrmMeetingsMonthPicker : public QDialog
{
    Q_OBJECT

public:
    CrmMeetingsMonthPicker(const QDate &initial, const QDate &first, const QDate &last,
                           QWidget *parent = nullptr);

    int year() const { return m_year; }
    void setYear(int year);
    // Whether (year, month) lies between first's and last's months.
    bool isPickable(int month) const;
    // After accept: the first day of the picked month.
    QDate picked() const { return m_picked; }
    void pick(int month);

private:
    void refresh();

    QDate m_initial;
    QDate m_first;
    QDate m_last;
    int m_year;
    QDate m_picked;
    QLabel *m_yearLabel = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QList<QToolButton *> m_months;
};

