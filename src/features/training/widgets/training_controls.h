#pragma once

// The shared controls of the training screens: stars, the check-in button, the segmented
// control, file lines and cards, and the feedback dialog.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;

namespace send {
class SendGuard;
}

namespace training_kit {
inline constexpr QRgb kViolet = 0xFF7C3AED;
inline constexpr QRgb kInk = 0xFF0F172A;
inline constexpr QRgb kSlate = 0xFF64748B;
inline constexpr QRgb kBrand = 0xFF004B93;
inline constexpr QRgb kAmber = 0xFFB45309;
inline constexpr QRgb kGreen = 0xFF0E9F6E;
inline constexpr QRgb kRed = 0xFFDC2626;
inline constexpr QRgb kOrange = 0xFFEA580C;
inline constexpr QRgb kStar = 0xFFF59E0B;
inline QColor rgb(QRgb v) { return QColor::fromRgba(v); }
// One decimal, halves away from zero: 4.25 gives 4.3.
QString oneDecimal(double v);
QLabel *label(const QString &text, QRgb color = kInk, qreal size = 13, int weight = 400,
              bool wrap = true);
QPushButton *textButton(const QString &text, const QString &icon = {}, QRgb color = kBrand);
// A choice chip (checkable): white with a hairline border, violet tint when checked.
QPushButton *choiceChip(const QString &text, const QString &objectName);
// The failure text: a leading "Exception: " removed.
QString failureText(const QString &message);
// "Give feedback" (primary, with giveIcon) or, once given, "Edit feedback" (secondary).
QPushButton *feedbackButton(bool given, const QString &giveIcon);
// The small close button of a list row: a tap runs onRemove on the next turn of the event loop
// (the row goes in the redraw it causes), while context lives.
QToolButton *removeButton(const QString &objectName, const QString &tooltip, QObject *context,
                          std::function<void()> onRemove);
} // namespace training_kit

// Five stars for a value from 0 to 5 (halves shown).
class TrainingStars : public QWidget
{
    Q_OBJECT
public:
    TrainingStars(std::optional<double> value, int size, QWidget *parent = nullptr);
    // "full", "half" or "empty" for positions 1 to 5.
    QStringList kinds() const { return m_kinds; }

private:
    QStringList m_kinds;
};

// One rating from 1 to 5. An optional rating is cleared by tapping its lit value again.
class TrainingStarInput : public QWidget
{
    Q_OBJECT
public:
    TrainingStarInput(const QString &caption, std::optional<int> value,
                      std::function<void(std::optional<int>)> onChange, bool optional,
                      QWidget *parent = nullptr);
    QToolButton *star(int n) const { return m_stars.value(n - 1); }
    std::optional<int> value() const { return m_value; }
    static QString word(std::optional<int> value);

private:
    void restyle();
    std::optional<int> m_value;
    bool m_optional;
    std::function<void(std::optional<int>)> m_onChange;
    QList<QToolButton *> m_stars;
    QLabel *m_word = nullptr;
};

// "Mark me present": sends the check-in once and hands the server's record to onDone.
class TrainingCheckInButton : public QWidget
{
    Q_OBJECT
public:
    TrainingCheckInButton(const QJsonObject &programme, std::function<void(QJsonObject)> onDone,
                          QWidget *parent = nullptr);
    QPushButton *button() const { return m_button; }

signals:
    void finished(bool ok);

private:
    QCoro::Task<> checkIn();
    qint64 m_id = 0;
    std::function<void(QJsonObject)> m_onDone;
    QPushButton *m_button = nullptr;
    send::SendGuard *m_send = nullptr;
};

// One segment of TrainingSegments; one without an action is inert.
struct TrainingSegment
{
    QString label;
    QString icon;
    bool selected = false;
    std::function<void()> onTap;
    QString tooltip;
};

class TrainingSegments : public QWidget
{
    Q_OBJECT
public:
    // replacing: the control this one takes the place of; its looks change from that one's
    // over 160 ms (a control drawn afresh shows its looks at once).
    explicit TrainingSegments(const QList<TrainingSegment> &segments, const TrainingSegments *replacing = nullptr,
                              QWidget *parent = nullptr);
    QPushButton *segment(int index) const { return m_buttons.value(index); }
    // How selected a segment looks now, 0 to 1.
    double look(int index) const;

    // The change of looks (160 ms); 0 changes them at once.
    static void setChangeMs(int ms);
    static int changeMs();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle(double t);

    QList<TrainingSegment> m_segments;
    QList<double> m_from;
    QList<double> m_look;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_shadows;
};

// One file entry: icon, name, detail line; a tap opens it.
class TrainingFileLine : public QWidget
{
    Q_OBJECT
public:
    explicit TrainingFileLine(const QJsonObject &entry, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QJsonObject m_entry;
};

// The card of a report or material item.
class TrainingFileCard : public QWidget
{
    Q_OBJECT
public:
    TrainingFileCard(const QJsonObject &item, const QString &caption,
                     std::function<void()> onDelete = {}, QWidget *pill = nullptr,
                     QWidget *parent = nullptr);
};

namespace training_ui {
// Opens a file entry: a viewable type through the document opener; video, audio, archives and
// anything else are saved to a folder the person picks, never run.
QCoro::Task<> openTrainingFile(QWidget *context, QJsonObject entry);
QCoro::Task<> showTrainingFiles(QWidget *context, QJsonObject item);

struct DialogResult
{
    std::optional<QJsonObject> record; // the server's record after a send
    bool closedWhileSending = false;   // the opener reloads: the server may have taken it
};
QCoro::Task<DialogResult> showTrainingFeedbackDialog(QWidget *context, QJsonObject programme);
} // namespace training_ui
