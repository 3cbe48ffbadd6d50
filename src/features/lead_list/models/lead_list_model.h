#pragma once

// Every lead the "My Leads" screen has loaded, as one list newest first: the open leads and,
// for an administrator, the lost leads, sorted together so that any filtered subset is already
// in the order shown. Each row is a compact record (LeadRecord: its filter keys and the lead's
// JSON text); a whole Lead is decoded only when one row is read. LeadFilterProxy picks the
// rows. Leads whose creation time cannot be read come after all dated ones, in the order they
// arrived.
//
// A large list is prepared off the UI thread (prepare(): the rows, their keys and their order)
// and then put in with one reset (setPrepared()).

#include "core/register/register_model.h"
#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_record.h"
#include "features/lead_list/models/lead_row_keys.h"
#include "features/leads/models/lead.h"

#include <QList>
#include <QThreadPool>
#include <optional>
#include <vector>

class LeadListModel : public RegisterModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        StatusRole,
        PhoneRole,
        LostRole,    // the row is a lost lead
        IsNewRole,   // the server still calls the lead new
    };

    explicit LeadListModel(QObject *parent = nullptr);

    // The statuses that stay in the open leads but never show as rows.
    static bool isHeldStatus(const QString &status);

    struct Row
    {
        LeadOrigin origin = LeadOrigin::Listable;
        LeadRecordPtr record; // never null
        const LeadRowKeys &keys() const { return record->keys; }
    };
    // Every row of a list, worked out by prepare().
    struct Prepared
    {
        std::vector<Row> rows;
        std::vector<qint64> ids;  // the lead id of each row
        std::vector<int> newRows; // rows whose lead isNew, ascending
    };
    // The rows of open leads (any "WON" or "LOST" among them left out) and lost leads, in the
    // order shown. Safe on any thread; call prepareCatalogue() on the UI thread first. pool:
    // where the work is split (null: the global pool).
    static Prepared prepare(LeadRecords open, LeadRecords lost, QThreadPool *pool = nullptr);
    static Prepared prepare(const QList<Lead> &open, const QList<Lead> &lost,
                            QThreadPool *pool = nullptr);
    // Builds what prepare() reads on first use (the product catalogue).
    static void prepareCatalogue();
    // Replaces every row with prepared ones, in one reset.
    void setPrepared(Prepared prepared);

    // Counts every change of the leads (replaced or changed in place).
    quint64 revision() const { return m_revision; }

    // Replaces every row: open leads (any "WON" or "LOST" among them left out) and lost leads.
    void setLeads(const QList<Lead> &open, const QList<Lead> &lost);
    // Replaces the lost leads only.
    void setLostLeads(const QList<Lead> &lost);
    // Puts lead in place of every lead with its id, in both lists, order kept; a lead in
    // neither list is not added. Rows change in place; an open lead now won or lost leaves its
    // row; a new creation time moves the lead (the rows are sorted again). False when no lead
    // has its id.
    bool replaceLead(const Lead &lead);
    // Takes every lost lead with id out, row by row (the other rows stay as they are). False
    // when none has it.
    bool removeLostLead(qint64 id);

    // The records of the open leads without "WON" and "LOST" (or of the lost leads), newest
    // first; they share their texts with the rows.
    LeadRecords records(bool lost) const;
    // The same as whole leads, each one decoded: for small lists and tests.
    QList<Lead> leads() const;
    QList<Lead> lostLeads() const;
    int lostCount() const { return m_lostCount; }

    Lead leadAt(int row) const;
    const LeadRecordPtr &recordAt(int row) const { return m_rows[std::size_t(row)].record; }
    qint64 idAt(int row) const { return m_ids[std::size_t(row)]; }
    // The first open (or lost) lead with id; none when there is none.
    std::optional<Lead> findLead(qint64 id, bool lost) const;
    // Whether an open (or lost) lead has id.
    bool hasLead(qint64 id, bool lost) const;
    const LeadRowKeys &keysAt(int row) const { return m_rows[std::size_t(row)].keys(); }
    LeadOrigin originAt(int row) const { return m_rows[std::size_t(row)].origin; }
    // The rows whose lead the server still calls new, ascending (usually few of all).
    const std::vector<int> &newRows() const { return m_newRows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;

private:
    void removeRowAt(int row);
    int rowOf(qint64 id, bool lost) const;

    std::vector<Row> m_rows;
    // The lead id of each row, apart from the rows, so that a lookup by id reads no lead.
    std::vector<qint64> m_ids;
    std::vector<int> m_newRows;
    int m_lostCount = 0;
    quint64 m_revision = 0;
};
