#pragma once

// A bar of filter controls. Compact: one row that scrolls sideways, with smaller text and
// denser inputs. Otherwise: the controls wrap onto as many lines as needed, centred
// vertically in each line.

#include <QList>
#include <QWidget>

class CompactFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit CompactFilterBar(const QList<QWidget *> &children, int spacing = 8, int runSpacing = 8,
                              bool compact = false, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    // The controls, in order.
    QList<QWidget *> filters() const { return m_children; }

private:
    QList<QWidget *> m_children;
    bool m_compact = false;
};
