#pragma once

// The small bars of the "My Leads" screen: the search field with its animated border, the
// count bar under the list header, the stat strip of the narrow layout, the campaign chip and
// the round buttons of the narrow top bar.

#include <QFrame>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <optional>

class PillLabel;
class QLabel;
class QLineEdit;
class QPropertyAnimation;

namespace lead_list_bars {

// Below this window width the screen takes its narrow layout.
inline constexpr int compactBelow = 768;
inline constexpr int searchWidthWide = 280;
inline constexpr int campaignChipMaxWidth = 190;
inline constexpr int searchDebounceMs = 400;
inline constexpr int refreshedSnackMs = 900;

// "1 lead", "2 leads".
QString leadCountText(int count);
// The campaign chip's label.
QString campaignLabel(std::optional<qint64> campaignId, const std::optional<QString> &name);
// The address a call goes to: the phone exactly as stored.
QString callAddress(const QString &phone);

} // namespace lead_list_bars

// The search box: a search icon, the text, and a clear button while it holds text. Its
// border turns brand blue with a soft glow while it holds text.
class LeadSearchField : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(qreal focusLevel READ focusLevel WRITE setFocusLevel)
public:
    // compact: the hint "Search"; else "Search by name, phone or email".
    explicit LeadSearchField(bool compact, QWidget *parent = nullptr);

    QString text() const;
    // Sets the text without reporting a change.
    void setTextQuietly(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }

    qreal focusLevel() const { return m_level; }
    void setFocusLevel(qreal level);

signals:
    // Every change of the text, the clear button's included.
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(bool animate);

    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    qreal m_level = 0;
};

// The strip over the rows: "N leads", "of M", the number-check chip and the new-lead pill.
class LeadCountBar : public QWidget
{
    Q_OBJECT
public:
    struct Figures
    {
        int visible = 0;
        int source = 0;
        int pendingChecks = 0;
        int fresh = 0;
        bool checksNumbers = false;   // the role checks numbers (TL, ADMIN)
        bool numberCheckOnly = false; // the number-check view is on
        int skipped = 0;              // leads of the answer that could not be read
    };

    explicit LeadCountBar(QWidget *parent = nullptr);
    void setFigures(const Figures &figures);

    QString countText() const;
    QString ofText() const; // empty when hidden
    bool isCheckChipShown() const;
    QString checkChipText() const;
    QString newPillText() const;
    QString skippedText() const; // empty when hidden

signals:
    void numberCheckToggled();

private:
    QLabel *m_count = nullptr;
    QLabel *m_of = nullptr;
    QLabel *m_skipped = nullptr;
    QToolButton *m_check = nullptr;
    PillLabel *m_fresh = nullptr;
    bool m_checkOn = false;
    int m_checkStyledOn = -1; // the number-check filter the chip is styled for; -1: not yet
};

// The narrow list's four figures (or one for the lost view); the two "today" cells toggle
// their quick filters.
class LeadStatStrip : public QWidget
{
    Q_OBJECT
public:
    struct Figures
    {
        bool onlyLost = false;
        int visible = 0; // the lost view's one figure
        int open = 0;
        int hot = 0;
        int todayFollowUp = 0;
        int todayMeeting = 0;
        QString quickFilter;
    };

    explicit LeadStatStrip(QWidget *parent = nullptr);
    void setFigures(const Figures &figures);
    // The cells' (value, label) in order, for reading back.
    QList<std::pair<QString, QString>> cells() const;

signals:
    void quickFilterToggled(const QString &key);

private:
    void rebuild();

    Figures m_figures;
    bool m_built = false;
};

// A round 34 px button of the narrow top bar. filled: brand blue with a white icon.
class LeadRoundButton : public QToolButton
{
    Q_OBJECT
public:
    LeadRoundButton(const QString &icon, const QString &tooltip, QWidget *parent = nullptr);
    void setFilled(bool filled);
    // The red count at the top right corner; 0 hides it.
    void setBadge(int count);
    int badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_filled = false;
    int m_badge = 0;
};
