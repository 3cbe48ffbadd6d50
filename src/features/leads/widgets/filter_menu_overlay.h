#pragma once

// The frame shared by the lead list's filter pop-ups: a clear layer over the window (a press
// beside the panels closes it), panels that fade in and out over 150 ms, and the ticked rows
// the panels list.

#include "features/shell/widgets/nav_overlay.h"

#include <QFrame>
#include <QPointer>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

class FilterMenuOverlay : public NavOverlay
{
    Q_OBJECT
public:
    // label: the barrier's accessible name ("Close user filter").
    FilterMenuOverlay(QWidget *context, const QString &label);

    // The layer that holds the panels; it covers the overlay.
    QWidget *layer() const { return card(); }
    // The size the panels are kept inside (8 px from every edge).
    QSize screenSize() const { return size(); }

    // Fades out, then closes.
    void dismiss();

    // Shows the overlay as a route named name on context's navigator; completes once it has
    // closed, however it closed.
    static QCoro::Task<> run(FilterMenuOverlay *overlay, const QString &name);

protected:
    // Puts the panels in place for the overlay's current size.
    virtual void placePanels() = 0;

    QRect cardGeometry() const override { return rect(); }
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fadeTo(qreal end);

    bool m_closing = false;
    qreal m_opacity = 0; // where the last fade has got to
};

// A white card with a rounded outline and a soft black shadow.
class FilterMenuPanel : public QFrame
{
    Q_OBJECT
public:
    explicit FilterMenuPanel(QWidget *parent = nullptr);

signals:
    // The pointer entered the panel.
    void entered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
};

// One row of a filter pop-up: a tick box (off, some, on), a label, an optional count and an
// optional chevron. A press anywhere but the chevron emits clicked(); the chevron emits
// chevronClicked(); the pointer entering emits entered().
class FilterMenuRow : public QWidget
{
    Q_OBJECT
public:
    enum class Tick { None, Off, Some, On };

    struct Look
    {
        int height = 32; // least height
        int inset = 12;
        int checkSize = 16;
        qreal labelSize = 12.5;
        qreal countSize = 11;
        bool wrap = false; // the label wraps instead of being cut
    };

    FilterMenuRow(const QString &label, const Look &look, QWidget *parent = nullptr);

    QString label() const;
    Tick tick() const { return m_tick; }
    void setTick(Tick tick);
    // The label's weight and colour; italic for names that stand for "nobody".
    void setLabelStyle(int weight, QRgb color, bool italic = false);
    // Empty: no count.
    void setCount(const QString &count, QRgb color);
    QString count() const;
    void setChevron(bool shown, bool highlighted = false);
    bool hasChevron() const;
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

signals:
    void clicked();
    void chevronClicked();
    void entered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    Look m_look;
    Tick m_tick = Tick::None;
    bool m_highlighted = false;
    QLabel *m_check = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_chevron = nullptr;
};

// A thin divider in its 9 px band.
QWidget *filterMenuDivider(QWidget *parent);
