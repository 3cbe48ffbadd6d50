#pragma once

// Paints one inbox row: avatar, title and time, the last message with its mark, badges and
// unread count, and the team line of pills (wrapped to the row's width).

#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

struct WaConversation;
class WaInboxListModel;

class QFontMetrics;

namespace wa_inbox_tile {

struct Badge
{
    QString text;
    QColor color;
    QString icon;
    int maxWidth = 0; // 0: as wide as the text
    bool ad = false;  // drawn as the ad's badge
};

// The bot badge (at most one) and "STOP" of the second line.
QList<Badge> messageBadges(const WaConversation &c);
// The team line: lead, ad, status, agent, the first three labels and "+N".
QList<Badge> teamLine(const WaConversation &c, std::optional<qint64> me);
// The unread badge's text: the count, "99+" above 99.
QString unreadText(qint64 unread);

// A pill's width for its text (and icon), at most its maxWidth.
int pillWidth(const Badge &b, const QFontMetrics &fm);
// The text a pill of the given width shows: whole when it fits, else cut with an ellipsis.
QString pillText(const Badge &b, const QFontMetrics &fm, int width);

} // namespace wa_inbox_tile

class WaInboxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    WaInboxDelegate(WaInboxListModel *model, QObject *parent = nullptr);

    // The selected row gets a grey background only in the wide layout.
    void setWide(bool wide) { m_wide = wide; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    WaInboxListModel *m_model = nullptr;
    bool m_wide = false;
};
