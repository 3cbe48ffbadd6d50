#pragma once

// Paints the rows of a NotificationListModel: the tiles of the bell's and the category bar's
// drop-downs, the cards of the CRM and LMS notification screens, and the day headers. All
// texts are drawn as plain text.

#include <QDateTime>
#include <QStyledItemDelegate>
#include <functional>

class NotificationItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Look {
        BellTile,     // type label and age under the message
        CategoryTile, // age only
        ScreenCard,   // CRM screen: priority pill, clock and relative time
        LmsCard,      // LMS screen: type label and relative time
    };

    explicit NotificationItemDelegate(Look look, QObject *parent = nullptr);

    Look look() const { return m_look; }
    // Smaller icons, texts and paddings (windows narrower than 700).
    void setCompact(bool compact) { m_compact = compact; }
    bool isCompact() const { return m_compact; }
    // The clock of the age texts (tests); the current time when unset.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The age text a row shows for its created_at value.
    QString ageText(const QJsonValue &createdAt) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Metrics;
    struct Parts;
    Metrics metrics() const;
    Parts layout(const QModelIndex &index, int width) const;
    static int widthFor(const QStyleOptionViewItem &option);
    void paintHeader(QPainter *painter, const QRect &rect, const QString &text) const;

    Look m_look;
    bool m_compact = false;
    std::function<QDateTime()> m_clock;
};
