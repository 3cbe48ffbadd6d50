#pragma once

// The building blocks of the case-form cards of a lead: a titled card with a state chip
// (LedgerCard), its buttons (LedgerButton, with a drop-down form), the chip (LedgerStateChip)
// and the case-form summary card (CaseFormCard) that the recovery section and the unlisted
// card share.

#include "features/lead_cases/widgets/lead_cases_look.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class PillLabel;
class QLabel;
class QMenu;
class QVBoxLayout;
class Spinner;

class LedgerButton : public QPushButton
{
    Q_OBJECT
public:
    struct Options
    {
        QString icon;
        QString label; // empty: an icon-only button
        QColor iconColor;
        bool primary = false;
        QString trailing; // an icon after the label
        QString tooltip;
        case_look::Corners corners = case_look::Corners::All;
    };

    explicit LedgerButton(const Options &options, QWidget *parent = nullptr);

    // No action disables the button.
    void setAction(std::function<void()> action);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setIconName(const QString &icon, const QColor &color = {});
    void setTrailing(const QString &icon);
    QString label() const { return m_options.label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void refresh();

    Options m_options;
    std::function<void()> m_action;
    bool m_busy = false;
    Spinner *m_spinner = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_trail = nullptr;
};

class LedgerStateChip : public QWidget
{
    Q_OBJECT
public:
    LedgerStateChip(const QString &text, bool done, QWidget *parent = nullptr);
    void setState(const QString &text, bool done);
    QString text() const;
    bool isDone() const { return m_done; }

private:
    PillLabel *m_pill = nullptr;
    bool m_done = false;
};

class LedgerCard : public QWidget
{
    Q_OBJECT
public:
    LedgerCard(const QString &icon, const QString &title, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    LedgerStateChip *chip() const { return m_chip; }
    // The button at the right of the title row (the card takes it over; null removes it).
    void setAction(QWidget *action);
    // The content under the title row (the card takes it over, replacing the one before).
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_subtitle = nullptr;
    LedgerStateChip *m_chip = nullptr;
    QWidget *m_actionSlot = nullptr;
    QWidget *m_action = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_bodyHolder = nullptr;
};

// A drop-down button: a LedgerButton whose tap opens its menu (the arrow turns while open);
// busy, it opens nothing.
class LedgerDropdown : public LedgerButton
{
    Q_OBJECT
public:
    LedgerDropdown(const QString &icon, const QString &label,
                   case_look::Corners corners = case_look::Corners::All, QWidget *parent = nullptr);

    // One entry: a 16 px icon, the text and, when given, a grey hint line. An entry without
    // an action is disabled. Choosing one closes the menu and runs it.
    QAction *addEntry(const QString &icon, const QColor &color, const QString &text,
                      std::function<void()> action, const QString &hint = {});
    void clearEntries();
    QMenu *menu() const { return m_menu; }
    void setDropdownBusy(bool busy);

private:
    QMenu *m_menu = nullptr;
};

// The two halves of a split button side by side, the right half over the left by 1 px so the
// two share one border.
class LedgerSplit : public QWidget
{
    Q_OBJECT
public:
    LedgerSplit(QWidget *left, QWidget *right, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();

    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
};

class CaseFormCard : public LedgerCard
{
    Q_OBJECT
public:
    using Facts = QList<QPair<QString, QString>>;

    CaseFormCard(const QString &title, QWidget *parent = nullptr);

    // The card's state; no open action disables its button.
    void setState(const QString &subtitle, bool started, bool complete, const Facts &facts,
                  std::function<void()> open);
    LedgerButton *openButton() const { return m_open; }

private:
    LedgerButton *m_open = nullptr;
};
