#pragma once

// The reporting hierarchy as a tree of person cards under one card for the organisation,
// joined by straight connectors, in a pan-and-zoom view with its own zoom buttons. Cards fold
// and unfold their reports; a tapped card opens the person.

#include "features/employees/org/hierarchy_layout.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QToolButton;

struct OrgHierarchyInputs
{
    QJsonArray roots;
    QString organisationName;
    QSet<QString> *expandedKeys = nullptr; // the screen's set, changed in place
    std::function<void()> onToggle;
    std::function<void(QJsonObject)> onOpen;
    std::function<QColor(QJsonObject)> colorOf;
    bool searching = false;
    std::function<bool(QJsonObject)> isShown;
    QString frameKey;
};

class OrgHierarchyChart : public QWidget
{
    Q_OBJECT
public:
    explicit OrgHierarchyChart(QWidget *parent = nullptr);

    void setInputs(OrgHierarchyInputs inputs);
    static void collectKeys(const QJsonArray &list, QSet<QString> &keys) { hierarchy::collectKeys(list, keys); }

    const hierarchy::Layout &layout() const { return m_layout; }
    hierarchy::View view() const { return m_view; }
    bool isFramed() const { return m_shown; }
    void zoomBy(qreal factor);
    void frameAll();
    void frameTop();
    // Folds or unfolds key, keeping its card still on screen.
    void toggle(const QString &key);
    // Where a chart point shows in the widget.
    QPointF toView(QPointF chart) const;
    // "Collapse" / "Expand" for a card that folds, else "N direct, T in total".
    QString pillTooltip(const QString &key) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    void frameIfNeeded();
    const hierarchy::Placed *cardAt(QPointF chart) const;
    bool canToggle(const hierarchy::Node &node) const;

    OrgHierarchyInputs m_in;
    std::shared_ptr<hierarchy::Node> m_tree;
    hierarchy::Layout m_layout;
    hierarchy::View m_view;
    bool m_needsFraming = true;
    bool m_shown = false;
    QString m_frameKey;
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_dragged = false;
    QWidget *m_controls = nullptr;
};
