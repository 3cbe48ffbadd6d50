#pragma once

// The save bar at the bottom of an editing screen: a note (what still blocks saving, or what
// saving does), an optional secondary button and the primary save button. While saving, the
// button shows a spinner and "Saving…" and ignores presses; without a save action it stays
// disabled. The bar never calls anything itself: the caller owns the save.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class Spinner;

class PerfSaveBar : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    PerfSaveBar(const QString &note, const QString &buttonLabel, Action onSave = {},
                bool saving = false, const QColor &buttonColor = {},
                QWidget *secondary = nullptr, QWidget *parent = nullptr);

    void setNote(const QString &note);
    void setButtonLabel(const QString &label);
    void setSaveAction(Action onSave);
    void setSaving(bool saving);
    void setButtonColor(const QColor &color);
    // Replaces the secondary button (null removes it); the bar takes ownership.
    void setSecondary(QWidget *secondary);

    bool isSaving() const { return m_saving; }
    QString note() const;
    QLabel *noteLabel() const { return m_note; }
    QPushButton *button() const { return m_button; }
    QWidget *secondary() const { return m_secondary; }

    // The default colour of the primary button.
    static QColor defaultColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void pressed();

    QLabel *m_note = nullptr;
    QPushButton *m_button = nullptr;
    Spinner *m_spinner = nullptr;
    QHBoxLayout *m_row = nullptr;
    QPointer<QWidget> m_secondary;
    QString m_label;
    Action m_onSave;
    QColor m_color;
    bool m_saving = false;
};
