#pragma once

// The display pieces of the improvement plan screens: the plan card, a timeline entry, an item
// with its status, a date field, a caption and a block of free text. They draw what they are
// given and hand taps back; none calls the server.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

// One plan in a plan list.
class PipCard : public QWidget
{
    Q_OBJECT
public:
    PipCard(const QJsonObject &plan, std::function<void()> onTap, bool showEmployee,
            QWidget *parent = nullptr);
    // The card's title and subtitle lines as drawn.
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // The texts of its chips, in order.
    QStringList chips() const { return m_chips; }
    // "2 of 5 met"; empty without items.
    QString progressText() const { return m_progress; }
    // 0 to 1; -1 without items.
    qreal progressFill() const { return m_fill; }

private:
    QString m_title;
    QString m_subtitle;
    QStringList m_chips;
    QString m_progress;
    qreal m_fill = -1;
};

// One entry of a plan's timeline (a check-in, an update, an extension).
class PipTimelineEntry : public QWidget
{
    Q_OBJECT
public:
    explicit PipTimelineEntry(const QJsonObject &entry, QWidget *parent = nullptr);
};

// A plan item's title with a drop-down of its status; a choice is handed to onChange.
class PipItemStatusRow : public QWidget
{
    Q_OBJECT
public:
    PipItemStatusRow(const QString &title, const QString &status,
                     std::function<void(const QString &)> onChange, QWidget *parent = nullptr);
    QComboBox *picker() const { return m_picker; }

private:
    QComboBox *m_picker = nullptr;
};

// A tappable date box: the label and the date as "5 Mar 2025" (a text that is not a date shows
// unchanged); empty, the label stands inside it.
class PipDateField : public QWidget
{
    Q_OBJECT
public:
    PipDateField(const QString &label, const std::optional<QString> &date,
                 std::function<void()> onTap, QWidget *parent = nullptr);
    void setDate(const std::optional<QString> &date);
    QString shownDate() const;
    static QString dateText(const QString &isoDate);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_label;
    std::optional<QString> m_date;
    std::function<void()> m_onTap;
};

namespace pip_ui {
// A caption in small spaced capitals.
QLabel *fieldLabel(const QString &text);
// Free text in the body style; "Nothing written." in light grey when blank.
QLabel *body(const QString &text);
} // namespace pip_ui
