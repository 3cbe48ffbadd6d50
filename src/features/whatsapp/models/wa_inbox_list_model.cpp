/*
 * Keeps the full row list and beside it a list of positions into it, which is all that a view gets
 * to see. Each setter stores its value and ends in refilter(), which puts every row through
 * passes() inside a model reset, so a view loses its indexes and selection on each of these calls.
 * The row counts and the checks for agents and ads run over all rows, so narrowing the list does
 * not change them.
 */
#include "features/whatsapp/models/wa_inbox_list_model.h"

#include "features/whatsapp/widgets/whatsapp_look.h"

#include <algorithm>

namespace {

QString digitsOf(const QString &text)
{
    // Signs, spaces and dashes go, so "+91 98-76" gives "919876" and differently written numbers
    // can be compared.
    QString out;
    for (const QChar ch : text)
        if (ch.isDigit())
            out.append(ch);
    return out;
}

WaLeadStage stageOf(const WaConversation &c)
{
    return waLeadStage(c.isLead, c.leadStatus);
}

} // namespace

WaInboxListModel::WaInboxListModel(QObject *parent) : QAbstractListModel(parent) {}

int WaInboxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant WaInboxListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the visible positions, not all rows, because at() looks it up
    // there first and must not be given a row past the end.
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const WaConversation &c = at(index.row());
    if (role == Qt::DisplayRole)
        return c.title();
    if (role == Qt::ToolTipRole)
        return c.phone;
    return {};
}

void WaInboxListModel::setRows(const QList<WaConversation> &rows, std::optional<qint64> me)
{
    m_rows = rows;
    m_me = me;
    refilter();
}

void WaInboxListModel::setFilter(Filter filter)
{
    m_filter = filter;
    refilter();
}

void WaInboxListModel::setLabelId(std::optional<qint64> labelId)
{
    m_labelId = labelId;
    refilter();
}

void WaInboxListModel::setSearch(const QString &text)
{
    m_search = text;
    refilter();
}

void WaInboxListModel::setSelectedPhone(const QString &phone)
{
    // Under the unread filter the chat just opened leaves the visible list here, and the one
    // opened before returns if its own count is still above 0.
    m_selected = phone;
    refilter(); // the open chat's unread count no longer counts
}

bool WaInboxListModel::hasSelectedRow() const
{
    // Looks through all rows, so a selected chat that the filter hides still counts as present.
    return !m_selected.isEmpty() &&
           std::any_of(m_rows.begin(), m_rows.end(),
                       [this](const WaConversation &c) { return c.phone == m_selected; });
}

qint64 WaInboxListModel::unreadOf(const WaConversation &c) const
{
    return c.phone == m_selected ? 0 : c.unread;
}

int WaInboxListModel::unreadRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [this](const WaConversation &c) { return unreadOf(c) > 0; }));
}

int WaInboxListModel::waitingRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const WaConversation &c) { return c.awaitingReply; }));
}

int WaInboxListModel::mineRows() const
{
    // Two empty optionals compare equal, so without this check an unknown user would own every
    // unassigned row.
    if (!m_me)
        return 0;
    return int(std::count_if(m_rows.begin(), m_rows.end(), [this](const WaConversation &c) {
        return c.team.assignedTo == m_me;
    }));
}

bool WaInboxListModel::anyAgent() const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const WaConversation &c) { return c.team.assignedTo.has_value(); });
}

bool WaInboxListModel::anyAd() const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const WaConversation &c) { return c.ad.has_value(); });
}

int WaInboxListModel::findPhone(const QList<WaConversation> &rows, const QString &phone)
{
    QString wanted = digitsOf(phone);
    if (wanted.isEmpty())
        return -1;
    // Dropping all but the last ten digits lets a number with a country code match a row stored
    // without one. A shorter number is used whole, so "210" finds the first row that ends in 210.
    if (wanted.size() > 10)
        wanted = wanted.right(10);
    for (int i = 0; i < rows.size(); ++i)
        if (digitsOf(rows[i].phone).endsWith(wanted))
            return i;
    return -1;
}

bool WaInboxListModel::passes(const WaConversation &c) const
{
    switch (m_filter) {
    case Filter::all:
        break;
    case Filter::unread:
        if (unreadOf(c) < 1)
            return false;
        break;
    case Filter::waiting:
        if (!c.awaitingReply)
            return false;
        break;
    case Filter::mine:
        if (!m_me || c.team.assignedTo != m_me)
            return false;
        break;
    case Filter::unassigned:
        if (c.team.assignedTo)
            return false;
        break;
    case Filter::resolved:
        if (c.team.status != QLatin1String("RESOLVED"))
            return false;
        break;
    // A converted lead is left out here and shows under Filter::converted, so no row passes both.
    case Filter::leads:
        if (!c.isLead || stageOf(c) == WaLeadStage::converted)
            return false;
        break;
    case Filter::converted:
        if (stageOf(c) != WaLeadStage::converted)
            return false;
        break;
    case Filter::fresh:
        if (c.isLead)
            return false;
        break;
    case Filter::bot:
        if (!c.bot)
            return false;
        break;
    case Filter::ads:
        if (!c.ad)
            return false;
        break;
    }
    // The label and the search narrow further what the chip let through; a row has to pass all
    // three.
    if (m_labelId && std::none_of(c.team.labels.begin(), c.team.labels.end(),
                                  [this](const WaLabel &l) { return l.id == *m_labelId; }))
        return false;
    const QString q = m_search.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return c.title().toLower().contains(q) || c.phone.contains(q) ||
           c.profileName.toLower().contains(q) || c.lastMessage.toLower().contains(q) ||
           (c.ad && c.ad->label.toLower().contains(q));
}

void WaInboxListModel::refilter()
{
    // Only positions are stored, so they must be rebuilt whenever m_rows changes. Appending them
    // in rising order keeps the server's order.
    beginResetModel();
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows[i]))
            m_visible.append(i);
    endResetModel();
}
