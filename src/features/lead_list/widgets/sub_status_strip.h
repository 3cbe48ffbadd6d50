#pragma once

// The box under a lead's details that shows what the lead holds for its status (the call
// outcome of an Attempted lead; the product and stage detail of an Engaged or Prospect lead;
// the product and reason of a Lost one) and lets the user log another by tapping a chip. In
// pick mode (a status other than the lead's own) it is where a move that still needs its
// product is completed. The strip only reports taps; the pane logs them.

#include "features/leads/models/lead.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace sub_status_strip {

struct Chip
{
    QString label;
    QString product; // empty for a contact outcome
    QString detail;  // the outcome code, or the detail (empty in the "Product" row)
    bool selected = false;
    bool tappable = false;
};

struct Row
{
    QString caption; // upper-cased
    bool showCaption = false;
    QList<Chip> chips;
};

// What one strip shows, worked out from the lead alone.
struct Content
{
    QString status;
    bool pickMode = false;
    bool readOnly = false;
    QString title;        // the status label, upper-cased
    QString sub;          // " · " and what the lead holds, upper-cased, or " · PICK A SUB-STATUS"
    bool subHeld = false; // the sub part shows a held value (drawn in the status colour)
    QString note;
    QColor noteColor;
    QList<Row> rows;
};

// Which strip the pane shows for the lead, or none. paneLost: the pane was opened on a lost
// lead; openPick: the open sub-status pick.
std::optional<QString> stripStatus(const Lead &lead, bool paneLost,
                                   const std::optional<QString> &openPick);

// The strip of status for the lead.
Content contentFor(const Lead &lead, const QString &status);

// Scrolls the scroll area around strip so that the strip shows: first its top, then its
// bottom, each in an animated scroll; stops when the strip is hidden or gone.
void reveal(QWidget *strip);

} // namespace sub_status_strip

class SubStatusStrip : public QFrame
{
    Q_OBJECT
public:
    explicit SubStatusStrip(QWidget *parent = nullptr);

    // Rebuilds the strip of status for the lead.
    void setContent(const Lead &lead, const QString &status);
    const sub_status_strip::Content &content() const { return m_content; }
    // While a logging call runs no chip takes a tap.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

signals:
    // A contact outcome chip of the Attempted strip.
    void outcomeTapped(const QString &outcome);
    // A chip of an Engaged, Prospect or Lost strip (detail empty in the "Product" row).
    void detailTapped(const QString &status, const QString &product, const QString &detail);
    // The Cancel button of pick mode.
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *chipRow(const sub_status_strip::Row &row);
    QPushButton *chip(const sub_status_strip::Chip &chip);
    void updateChipsEnabled();

    sub_status_strip::Content m_content;
    QColor m_statusText;
    QColor m_statusFill;
    bool m_busy = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QList<QPushButton *> m_chips;
};
