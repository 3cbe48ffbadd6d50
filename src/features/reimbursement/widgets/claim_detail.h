#pragma once

// The open card's body under its painted head: the submitted line, the description, the line breakdown
// (behind "View details"), the approver's month line, the approval timeline, the decision
// note and a bottom row with the payment mode and the actions the caller gives.

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace claim_detail {

struct Options
{
    bool approverCard = false; // flags shown, month line, designation line
    QWidget *rowActions = nullptr; // at the right of the bottom row (owned by the pane)
    QWidget *actions = nullptr;    // under everything (owned by the pane)
};

// A compact text button with a small icon and a bold label.
QPushButton *cardAction(const QString &icon, const QString &label,
                        const QColor &color = QColor(0xFF004B93));

// The timeline's five captions and the decision note's lines, as shown.
QStringList timelineCaptions(const QJsonObject &claim);
bool timelineShows(const QJsonObject &claim);
bool decisionShows(const QJsonObject &claim);
QStringList decisionLines(const QJsonObject &claim);
// The decision note's lines: an icon, the bold text and its time (India time), or a remark.
struct NoteLine
{
    QString icon;
    QString text;
    QString time;
    bool remark = false;
};
QList<NoteLine> noteLines(const QJsonObject &claim);
// The approver card's month line; empty when there is none.
QString monthLine(const QJsonObject &claim);
// The breakdown's rows as texts (meeting blocks, lines, advance line).
QStringList breakdownLines(const QJsonObject &claim, bool showFlags);

} // namespace claim_detail

class ClaimDetailPane : public QWidget
{
    Q_OBJECT
public:
    ClaimDetailPane(const QJsonObject &claim, const claim_detail::Options &options,
                    QWidget *parent = nullptr);
};

// The approval road's five steps in one painted row: each a bar, the step's mark and name, and
// its caption when it has one.
class ClaimTimeline : public QWidget
{
    Q_OBJECT
public:
    struct Step
    {
        QColor color;
        QString icon;
        QString name;
        QColor nameColor;
        QString caption;
        QColor captionColor;
    };
    explicit ClaimTimeline(const QJsonObject &claim, QWidget *parent = nullptr);
    const QList<Step> &steps() const { return m_steps; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kBar = 3;
    static constexpr int kGap = 3;
    static constexpr int kSpacing = 6;
    static constexpr int kIcon = 18;
    int lineHeight() const;

    QList<Step> m_steps;
    QFont m_nameFont;
    QFont m_captionFont;
    QFont m_iconFont;
};
