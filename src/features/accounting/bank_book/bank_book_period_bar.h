#pragma once

// The bank book's period bar: one chip per preset ("Custom" only while the period is custom),
// then the "From" and "To" date fields and whatever controls the screen adds after them, in a
// compact filter bar (one scrolling row when narrow). A picked date that passes the other end
// moves that end with it.

#include "features/accounting/bank_book/bank_book_format.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;
class CompactFilterBar;

class BankBookPeriodBar : public QWidget
{
    Q_OBJECT
public:
    // extras: controls placed after the date fields; the bar takes them over.
    explicit BankBookPeriodBar(const QList<QWidget *> &extras, QWidget *parent = nullptr);

    void setPeriod(bank_book::Preset preset, const QDate &from, const QDate &to);
    void setCompact(bool compact);
    // Sets narrow to whether screen is below the narrow width and makes the bar compact to
    // match; true when narrow changed.
    bool followWidth(const QWidget *screen, bool &narrow);

    QPushButton *chip(bank_book::Preset preset) const;
    QPushButton *fromField() const { return m_from; }
    QPushButton *toField() const { return m_to; }

    // The period after picking date for one end: (from, to) with the other end moved along
    // when the pick passes it.
    static QPair<QDate, QDate> picked(bool fromEnd, const QDate &date, const QDate &from,
                                      const QDate &to);
    // A date chosen on a calendar between 1 January 2015 and 1 January 2100; none when
    // dismissed.
    static QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial);

signals:
    void presetChosen(bank_book::Preset preset);
    void periodPicked(const QDate &from, const QDate &to);

private:
    QCoro::Task<> pick(bool fromEnd);
    void rebuild();

    QList<QPushButton *> m_chips;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
    QList<QWidget *> m_controls;
    QVBoxLayout *m_slot = nullptr;
    CompactFilterBar *m_bar = nullptr;
    bool m_compact = false;
    QDate m_fromDate, m_toDate;
};
