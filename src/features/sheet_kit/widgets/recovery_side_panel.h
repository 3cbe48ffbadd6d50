#pragma once

// The parts of the sheet's side panel and bottom bar: the brand-blue panel, its checklist
// lines, the submit button and the bar that replaces the panel on narrow windows.

#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QList>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QLabel;
class ElidedLabel;
class RecoveryFitLabel;
class Spinner;

// Brand-blue panel: children stacked in a scrolling upper part, footer pinned at the bottom.
class RecoverySidePanel : public QWidget
{
    Q_OBJECT
public:
    RecoverySidePanel(const QList<QWidget *> &children, QWidget *footer, QWidget *parent = nullptr);
};

// One checklist line: state icon, label, detail at the right; the whole row calls onTap.
class RecoveryPanelCheck : public RecoveryTapArea
{
    Q_OBJECT
public:
    RecoveryPanelCheck(const QString &label, const QString &detail, RecoveryCheck state,
                       std::function<void()> onTap = {}, QWidget *parent = nullptr);

    RecoveryCheck state() const { return m_state; }
    void setState(RecoveryCheck state);
    void setDetail(const QString &detail);
    // The icon name and colour drawn for a state.
    static QString iconName(RecoveryCheck state);
    static QColor iconColor(RecoveryCheck state);

private:
    RecoveryCheck m_state;
    QLabel *m_icon = nullptr;
    QLabel *m_detail = nullptr;
};

// The sheet's main button: leading spinner while busy (the label stays), else a forward arrow.
// Without an action it is disabled and drawn faded; it is also disabled while busy, so that a
// save cannot be sent twice.
class RecoverySubmitButton : public QPushButton
{
    Q_OBJECT
public:
    RecoverySubmitButton(const QString &label, bool busy, std::function<void()> onPressed,
                         bool onDark = false, QWidget *parent = nullptr);

    QString label() const;
    bool isBusy() const { return m_busy; }
    bool isOnDark() const { return m_onDark; }
    void setBusy(bool busy);
    void setOnPressed(std::function<void()> onPressed);
    // The fill and label colours drawn now.
    QColor fillColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // A label longer than the button's room ("... for Approval Again") takes a smaller size
    // until it fits, never cut.
    void fitLabel();

    std::function<void()> m_onPressed;
    bool m_busy = false;
    bool m_onDark = false;
    Spinner *m_spinner = nullptr;
    QLabel *m_arrow = nullptr;
    RecoveryFitLabel *m_label = nullptr;
};

// The white strip under a narrow sheet: caption over value at the left, the button at the
// right.
class RecoverySheetBar : public QWidget
{
    Q_OBJECT
public:
    RecoverySheetBar(const QString &caption, const QString &value, QWidget *button,
                     QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setValue(const QString &value);
    QString caption() const;
    QString value() const;

private:
    ElidedLabel *m_caption = nullptr;
    ElidedLabel *m_value = nullptr;
};
