#pragma once

// The form pieces of the asset screens: a titled section card, a two-up field row that stacks
// when narrow, and a date field that is picked, never typed.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// A white card with a tinted header band (icon box, title, subtitle, optional action) and the
// children one under another.
class AssetFormSection : public QWidget
{
    Q_OBJECT
public:
    AssetFormSection(const QString &icon, const QString &title, const QColor &tint,
                     const QString &subtitle = {}, QWidget *action = nullptr,
                     QWidget *parent = nullptr);
    void addWidget(QWidget *child);
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;

private:
    QLabel *m_subtitle = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// Two fields side by side from 520 wide, else the first above the second.
class AssetFieldRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSideBySide = 520;
    AssetFieldRow(QWidget *first, QWidget *second = nullptr, QWidget *parent = nullptr);
    bool sideBySide() const { return m_side; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(bool side);
    QWidget *m_first;
    QWidget *m_second;
    bool m_side = false;
    bool m_placed = false;
};

// Two stacks of widgets side by side in the given shares from breakpoint wide, top-aligned;
// narrower, every widget one under another, the left stack first.
class AssetColumns : public QWidget
{
    Q_OBJECT
public:
    AssetColumns(QList<QWidget *> left, QList<QWidget *> right, int breakpoint, int leftShare = 1,
                 int rightShare = 1, int spacing = 14, QWidget *parent = nullptr);
    bool sideBySide() const { return m_side; }
    int breakpoint() const { return m_breakpoint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(bool side);
    QList<QWidget *> m_left;
    QList<QWidget *> m_right;
    int m_breakpoint;
    int m_leftShare;
    int m_rightShare;
    int m_spacing;
    bool m_side = false;
    bool m_placed = false;
};

// A date shown as "d MMM yyyy" (or the placeholder); a press opens the date picker and a
// clear button, when clearable and set, empties it. Values are "yyyy-MM-dd" or empty.
class AssetDateField : public QWidget
{
    Q_OBJECT
public:
    AssetDateField(const QString &label, const QString &icon, const QString &placeholder,
                   bool clearable, std::function<void(const QString &)> onChange,
                   QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString shownText() const;
    QToolButton *clearButton() const { return m_clear; }
    // Opens the picker as a press does.
    void pick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    QString m_value;
    QString m_placeholder;
    bool m_clearable;
    std::function<void(const QString &)> m_onChange;
    QLabel *m_text = nullptr;
    QLabel *m_calendar = nullptr;
    QToolButton *m_clear = nullptr;
};

// A small white card: an icon tile in the colour beside the value (bold, one line, elided)
// over the label in small grey capitals.
class AssetFigure : public QWidget
{
    Q_OBJECT
public:
    AssetFigure(const QString &label, const QString &value, const QString &icon, const QColor &color,
                QWidget *parent = nullptr);
    QString value() const { return m_value; }
    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    // The value as drawn now (elided when narrow).
    QString shownValue() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    QString m_label;
    QString m_value;
    QColor m_color;
    QLabel *m_valueLabel = nullptr;
};

struct AppInputDecoration;

namespace asset_ui {

// The asset field look whose label stays floated, so the hint reads in the empty field.
AppInputDecoration assetHintedInput(const QString &label, const QString &icon, const QString &hint);

// The platform date picker from 1 Jan 1990 to 1 Jan 2100, opened on current ("yyyy-MM-dd")
// or today; the pick as "yyyy-MM-dd", none when cancelled.
QCoro::Task<std::optional<QString>> pickAssetDate(QWidget *context, QString current);

// A busy button reads busyText after a small turning spinner in color. Idle stops it and
// clears the icon; the caller then sets its own text and icon.
void setButtonBusy(QPushButton *button, bool busy, const QString &busyText, const QColor &color);
bool buttonSpins(QPushButton *button);

// A small word-wrapped note in color, grey by default.
QLabel *smallNote(const QString &text, const QString &color = QStringLiteral("#64748B"));

} // namespace asset_ui

// A labelled read-only value ("—" in grey when empty).
QWidget *assetReadOnly(const QString &label, const QString &value, const QString &helper = {});
