#pragma once

// The rows of the contact-view report: the wide table (avatar and name, the party block, a
// tinted count pill per field, total, date and time, chevron) and the narrow cards (viewer,
// party block, one chip per field and the last view), both drawn by delegates over a model.

#include "features/meetings/models/meeting_party.h"

#include <QColor>
#include <QList>
#include <QListView>
#include <QString>
#include <QTableView>

namespace contact_views {

struct Field
{
    QString key;
    QString label;
    QString icon;
    QRgb color;
};

// Mobile, email, address: the order of the tiles, the columns and the chips.
const QList<Field> &fields();
int countOf(const CrmContactViewRow &row, const QString &key);
// The column widths for a table width: 3, 4, 1, 1, 1, 1, 2, 1 shares of what the fixed 24-px
// last column leaves, then 24.
QList<int> columnWidths(int width);
// A chip's tool tip: label, ": " and the count.
QString chipTip(const Field &field, int count);
// "view" for exactly 1, else "views", after the number.
QString viewsText(int total);

} // namespace contact_views

class ContactViewTable : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    explicit ContactViewTable(QWidget *parent = nullptr);
    void setRows(const QList<CrmContactViewRow> &rows);
    const QList<CrmContactViewRow> &rows() const { return m_rows; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void spread();
    QList<CrmContactViewRow> m_rows;
};

class ContactViewCards : public QListView
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 122;
    static constexpr int kGap = 8;
    explicit ContactViewCards(QWidget *parent = nullptr);
    void setRows(const QList<CrmContactViewRow> &rows);
    const QList<CrmContactViewRow> &rows() const { return m_rows; }
    // Where the chip of a row's field (by index) sits in its card drawn at card.
    QRect chipRect(const QRect &card, int row, int field) const;

signals:
    void rowTapped(int row);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QList<CrmContactViewRow> m_rows;
};
