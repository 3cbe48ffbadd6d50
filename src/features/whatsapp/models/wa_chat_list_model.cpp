/*
 * Feeds the chat rows to a Qt view and turns a complete new list into the smallest tail change.
 * setEntries counts how many leading rows match by sameRow, updates delivery states inside that
 * stretch, then removes the old tail and inserts the new one. Views therefore keep the rows before
 * the first difference.
 */
#include "features/whatsapp/models/wa_chat_list_model.h"

namespace {

// Same row, apart from the delivery state of a message.
bool sameRow(const WaChatEntry &a, const WaChatEntry &b)
{
    // firstOfRun is part of a row's identity here, so a row that starts or stops heading a run is
    // replaced along with what follows it.
    if (a.kind != b.kind || a.firstOfRun != b.firstOfRun)
        return false;
    switch (a.kind) {
    case WaChatEntry::Kind::DayMark:
        return a.day == b.day;
    case WaChatEntry::Kind::Note:
        return a.note.id == b.note.id && a.note.text == b.note.text &&
               a.note.canDelete == b.note.canDelete;
    case WaChatEntry::Kind::Message:
        return a.message.id == b.message.id && a.message.message == b.message.message &&
               a.message.mediaUrl == b.message.mediaUrl;
    }
    return false;
}

bool sameStatus(const WaChatEntry &a, const WaChatEntry &b)
{
    return a.message.status == b.message.status;
}

} // namespace

WaChatListModel::WaChatListModel(QObject *parent) : QAbstractListModel(parent) {}

int WaChatListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant WaChatListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WaChatEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (e.kind == WaChatEntry::Kind::DayMark)
            return e.day;
        return e.kind == WaChatEntry::Kind::Note ? e.note.text : e.message.message;
    case KindRole:
        return int(e.kind);
    case IdRole:
        // A day mark also takes the message branch and gives the id of its unfilled message, so
        // KindRole has to be read first.
        return e.kind == WaChatEntry::Kind::Note ? e.note.id : e.message.id;
    case DirectionRole:
        return e.kind == WaChatEntry::Kind::Message ? e.message.direction : QString();
    case StatusRole:
        return e.kind == WaChatEntry::Kind::Message ? e.message.status : QString();
    case FirstOfRunRole:
        return e.firstOfRun;
    case DayRole:
        // buildEntries fills day for day marks only; it is empty for notes and messages.
        return e.day;
    default:
        return {};
    }
}

QHash<int, QByteArray> WaChatListModel::roleNames() const
{
    // Starts from the base names so that the standard roles, such as "display", keep working.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(IdRole, "entryId");
    names.insert(DirectionRole, "direction");
    names.insert(StatusRole, "status");
    names.insert(FirstOfRunRole, "firstOfRun");
    names.insert(DayRole, "day");
    return names;
}

// Example: 8 old rows, 9 new ones, first difference at row 5. Rows 0 to 4 stay, 5 to 7 are removed
// and 5 to 8 inserted. With 8 equal rows and one more, nothing is removed and only row 8 is
// inserted.
void WaChatListModel::setEntries(QList<WaChatEntry> entries)
{
    const qsizetype common = std::min(m_entries.size(), entries.size());
    qsizetype same = 0;
    while (same < common && sameRow(m_entries.at(same), entries.at(same)))
        ++same;

    // Rows unchanged at the start stay; only their delivery state may move on.
    for (qsizetype i = 0; i < same; ++i) {
        if (!sameStatus(m_entries.at(i), entries.at(i))) {
            m_entries[i] = entries.at(i);
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at, {StatusRole});
        }
    }
    if (m_entries.size() > same) {
        // The row range is inclusive, and the list may change only between the begin and end
        // calls, or views and persistent indexes go out of step.
        beginRemoveRows({}, int(same), int(m_entries.size() - 1));
        m_entries.resize(same);
        endRemoveRows();
    }
    if (entries.size() > same) {
        beginInsertRows({}, int(same), int(entries.size() - 1));
        // The whole list is moved in, including the leading rows; those match the old ones by
        // sameRow, so only the tail is announced as inserted.
        m_entries = std::move(entries);
        endInsertRows();
    }
}
