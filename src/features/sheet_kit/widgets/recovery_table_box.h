#pragma once

#include <QWidget>

class QAbstractScrollArea;
class QScrollArea;

// The frame of a table: the table takes at least the full width and scrolls sideways when it
// is wider, with a scrollbar that is always shown and 12 px of space under the table. A table
// view keeps its own scrolling; any other widget is put in a horizontal scroll area.
class RecoveryTableBox : public QWidget
{
    Q_OBJECT
public:
    explicit RecoveryTableBox(QWidget *table, QWidget *parent = nullptr);

    QWidget *table() const { return m_table; }
    // The area whose horizontal scrollbar scrolls the table.
    QAbstractScrollArea *scrollArea() const;

private:
    QWidget *m_table = nullptr;
    QScrollArea *m_area = nullptr;
};
