#pragma once

// The display controls of the performance screens and the rating scale (1 to 5, each with a
// fixed word and colour). The controls draw what they are given and hand taps back; none
// calls the server.

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace performance_common {

// A rating as sent by the server: a whole number (also a real with no fraction, 4.0, which the
// JSON reader cannot tell from 4) or a text that reads as one; none otherwise.
std::optional<int> readRating(const QJsonValue &value);
// "Needs improvement" .. "Outstanding" for 1 to 5, else "Not rated".
QString perfRatingWord(const QJsonValue &value);
// The rating's colour; outside 1 to 5 by threshold (4+ green, 3 blue, 2 amber, else red);
// grey without a rating.
QColor perfRatingTint(const QJsonValue &value);
// A plain-text label in the screens' text font, size and weight, and color; wrapped unless
// wrap is off.
QLabel *perfLabel(const QString &text, const QColor &color, qreal size, int weight, bool wrap = true);

} // namespace performance_common

// A bar and a verdict on how far a total of weights is from exactly 100 %.
class WeightMeter : public QWidget
{
    Q_OBJECT
public:
    WeightMeter(int total, const QString &verb, bool compact = false, QWidget *parent = nullptr);

    enum class State { Short, Complete, Over };
    static State stateOf(int total);
    static QColor colorOf(int total);
    static QString fullVerdict(int total, const QString &verb);
    static QString shortVerdict(int total);

    QString verdict() const;
    QColor color() const { return colorOf(m_total); }
    // The bar's fill, 0 to 1.
    qreal fill() const;

private:
    int m_total;
    bool m_compact;
    QLabel *m_text = nullptr;
};

// A caption over a rating and " / 5", optionally with the rating's word.
class RatingBadge : public QWidget
{
    Q_OBJECT
public:
    RatingBadge(const QJsonValue &value, const QString &caption, bool showWord = false,
                QWidget *parent = nullptr);
    // The texts on show, top to bottom.
    QStringList shownTexts() const;
    QColor valueColor() const { return m_color; }

private:
    QStringList m_texts;
    QColor m_color;
};

// Five cells for choosing a rating from 1 to 5; a tap reports the cell's number.
class RatingPicker : public QWidget
{
    Q_OBJECT
public:
    RatingPicker(std::optional<int> value, std::function<void(int)> onChange,
                 const QString &caption, QWidget *parent = nullptr);

    std::optional<int> value() const { return m_value; }
    // Shows another value (the caller decides what a tap changes).
    void setValue(std::optional<int> value);
    QPushButton *cell(int rating) const;
    QString bottomLine() const;

    static constexpr int kChangeMs = 140;
    // How chosen a cell looks now: 0 not at all, 1 fully; -1 outside 1 to 5.
    qreal selectionLevel(int rating) const;
    bool isAnimating() const;

private:
    void restyle();
    void paintCells();

    std::optional<int> m_value;
    std::function<void(int)> m_onChange;
    QList<QPushButton *> m_cells;
    QLabel *m_bottom = nullptr;
    QList<qreal> m_level{0, 0, 0, 0, 0}; // per cell, as drawn
    QList<qreal> m_from{0, 0, 0, 0, 0};
    QList<qreal> m_to{0, 0, 0, 0, 0};
    QVariantAnimation *m_change = nullptr;
};

// A titled card panel holding a column of controls.
class PerfPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QString icon;
        QList<QWidget *> children;
        QColor tint; // blue when invalid
        QString subtitle;
        QWidget *trailing = nullptr;
        QMargins margin{0, 0, 0, 14};
        QMargins inset{14, 14, 14, 15};
    };
    explicit PerfPanel(const Options &options, QWidget *parent = nullptr);
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    QMargins m_margin;
    QWidget *m_header = nullptr;
};
