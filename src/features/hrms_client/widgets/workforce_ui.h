#pragma once

// The workforce control family: the common page frame, card surfaces and layout controls of the
// HRMS screens and of many administration and report screens. The controls hold no business
// data and call no service; a screen builds them with what it has and owns what it passes in.
// The status, person and dialog controls of the family are in workforce_controls.h.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/widgets/pill.h"

#include <functional>
#include <optional>

class AuroraBand;
class HeaderIconButton;
class Navigator;
class QHBoxLayout;
class QLabel;
class QPainter;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;

// A surface: fill, border, corner and shadow.
struct WfSurface
{
    QColor fill;
    QColor border;
    qreal borderWidth = 1;
    int radius = 16;
    QColor shadow; // the card shadow's colour (invalid: none)
    int shadowOffsetY = 0;
    int shadowBlur = 0;

    // Paints the surface (shadow, fill, border) into rect. bounds, when given, is what the
    // painted widget covers: a corner of rect with no room beside it on either of its sides
    // shows no shadow (cut at the widget's edges, the shadow would fill the square behind the
    // rounding).
    void paint(QPainter &painter, const QRectF &rect, const QRectF &bounds = QRectF()) const;
};

class Wf
{
public:
    // White, a 1-px border in line colour, corner radius and the card shadow.
    static WfSurface card(int radius = 16);
    // One of eight accent colours, the same for equal texts (0xFF2563EB for the empty text).
    static QColor tint(const QString &text);
};

// One figure of the scaffold's stat strip; the value is white when no colour is given.
struct WfStat
{
    QString value;
    QString label;
    std::optional<QColor> color;
};

// A stat of the strip as one pill: the value in its own colour, then the caption in capitals.
class WfStatPill : public PillLabel
{
    Q_OBJECT
public:
    explicit WfStatPill(const WfStat &stat, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    QString caption() const { return text(); }
    QColor valueColor() const { return m_valueColor; }
    QStringList shownTexts() const override { return {m_value, text()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
    QColor m_valueColor;
    QFont m_valueFont;
};

// One tab of WfTabs.
struct WfTab
{
    QString key;
    QString label;
    QString icon;    // Material icon name; none when empty
    QString tooltip; // none when empty
    std::optional<int> count;

    // The label, or "label (count)" when a count is given.
    QString text() const;
};

// The page of a workforce screen: a 48-high bar painted with the header gradient holding the
// leading button, the title (and, while the window is at least 600 wide, the subtitle) and the
// actions; a stat strip when stats are given; the body; the bottom bar and floating button.
class WorkforceScaffold : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QString subtitle;
        QWidget *body = nullptr;
        QWidget *leading = nullptr;
        QList<QWidget *> actions;
        QList<WfStat> stats;
        QWidget *floatingAction = nullptr;
        QWidget *bottomBar = nullptr;
    };

    explicit WorkforceScaffold(const Options &options, QWidget *parent = nullptr);
    // A scaffold of options that fills screen, edge to edge.
    static WorkforceScaffold *fill(QWidget *screen, const Options &options);
    // The bar's refresh button (tooltip "Reload") named name; a click runs onReload while
    // context (the button itself when null) lives.
    static HeaderIconButton *reloadButton(const QString &name, QObject *context,
                                          std::function<void()> onReload);

    // The strip under the bar; null while there are no stats.
    QWidget *statStrip() const { return m_hasStats ? m_statStrip : nullptr; }
    // Replaces the stats; an empty list hides the strip.
    void setStats(const QList<WfStat> &stats);
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *body() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToWindow();

    QVBoxLayout *m_column = nullptr;
    QWidget *m_statStrip = nullptr;
    QHBoxLayout *m_statPills = nullptr;
    bool m_hasStats = false;
    QLabel *m_subtitle = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_fab = nullptr;
    HeaderIconButton *m_back = nullptr;
    QPointer<QWidget> m_watchedWindow;
    QPointer<Navigator> m_watchedNavigator;
};

// child centred and at most 1440 wide; with shrink only as tall as the child.
class WfContent : public QWidget
{
    Q_OBJECT
public:
    WfContent(QWidget *child, bool shrink, QWidget *parent = nullptr);
};

// A full-width white bar with a line-coloured bottom border, child inset by the paddings.
class WfToolbar : public QWidget
{
    Q_OBJECT
public:
    WfToolbar(QWidget *child, int horizontalPadding, int verticalPadding = 12,
              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A caption row: upper-cased title, optional count badge, a divider, optional trailing control;
// the subtitle under it when given.
class WfSectionLabel : public QWidget
{
    Q_OBJECT
public:
    WfSectionLabel(const QString &title, const QString &count = {}, const QColor &color = {},
                   const QString &subtitle = {}, QWidget *trailing = nullptr,
                   QWidget *parent = nullptr);
};

// A row of equal-width, top-aligned cells; a null cell stays empty but keeps its share.
class WfLine : public QWidget
{
    Q_OBJECT
public:
    WfLine(const QList<QWidget *> &cells, int gap, QWidget *parent = nullptr);
};

// A scrolling grid of cards: header, lines of `columns` cells (a short last line keeps the
// width of the others), footer, 10 apart. Lines are built as they come into view.
class WfCardGrid : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int index)>;

    WfCardGrid(int itemCount, Builder builder, int columns, const QMargins &padding,
               QWidget *header = nullptr, QWidget *footer = nullptr, QWidget *parent = nullptr);

    // 3 when width is at least 3 times minCardWidth, 2 when at least twice, else 1.
    static int columnsFor(qreal width, qreal minCardWidth);

    int lineCount() const;
    int builtLineCount() const { return m_built; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildVisibleLines();

    int m_count = 0;
    int m_columns = 1;
    Builder m_builder;
    int m_built = 0;
    int m_builtHeight = 0; // what the header and the built lines ask for
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_lines = nullptr;
};

// The interactive card surface. Only a card with a tap action reacts to the pointer: hovered
// it takes an accent border and shadow and lifts 2 up. A ticked card keeps its accent border
// and tinted surface.
namespace hr_look {
class PressRipple;
}

class WfCard : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QMargins padding = QMargins(16, 16, 16, 16);
        QMargins margin;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
        QColor accent; // brand blue when invalid
        bool ticked = false;
    };

    WfCard(QWidget *child, const Options &options, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isTicked() const { return m_options.ticked; }
    // The surface as drawn now (at rest, hovered or ticked).
    WfSurface surface() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);
    QColor accent() const;

    Options m_options;
    bool m_hovered = false;
    bool m_longPressed = false;
    qreal m_hoverT = 0;
    QVariantAnimation *m_anim = nullptr;
    QTimer *m_longPress = nullptr;
    hr_look::PressRipple *m_ripple = nullptr; // made on the first press
};

// A segmented tab strip; tapping a tab other than the selected one reports its key.
class WfTabs : public QWidget
{
    Q_OBJECT
public:
    WfTabs(const QList<WfTab> &tabs, const QString &selectedKey,
           std::function<void(const QString &key)> onChange, QWidget *parent = nullptr);

    static constexpr int kChangeMs = 160;

    QString selectedKey() const { return m_selected; }
    // Moves the selection; the change of look runs over kChangeMs, ease-out.
    void setSelectedKey(const QString &key);
    // How selected a tab looks now: 0 not at all, 1 fully; -1 for an unknown key.
    qreal selectionLevel(const QString &key) const;
    bool isAnimating() const;

private:
    void restyle();

    QList<WfTab> m_tabs;
    QString m_selected;
    std::function<void(const QString &)> m_onChange;
    QList<QWidget *> m_buttons;
    QList<qreal> m_level; // per tab, as drawn
    QList<qreal> m_from;
    QList<qreal> m_to;
    QVariantAnimation *m_change = nullptr;
};

// Pulsing placeholder cards while a screen loads: rows cards of rowHeight, 10 apart.
class WfSkeletonList : public QWidget
{
    Q_OBJECT
public:
    WfSkeletonList(int rows, int rowHeight, const QMargins &padding = QMargins(16, 4, 16, 16),
                   QWidget *parent = nullptr);

    int rows() const { return m_rows; }
    bool isPulsing() const;
    // The opacity the list is drawn at now (0.5 to 0.8).
    qreal opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_rows;
    int m_rowHeight;
    QMargins m_padding;
    QVariantAnimation *m_pulse = nullptr;
};
