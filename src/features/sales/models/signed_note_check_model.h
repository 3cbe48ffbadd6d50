#pragma once

// The rows of the signed deal note check, kept as the server sent them, with what the screen
// shows of each: the texts of the table, the verification state and whether its verify button
// may be pressed. Rows whose verify request is in flight are marked busy.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace signed_note_check {

enum Column {
    SnoColumn,
    DealCodeColumn,
    SalePersonColumn,
    SaleDateColumn,
    ClientColumn,
    DealNoteColumn,
    SignedNoteColumn,
    VerifyColumn,
    ColumnCount
};

enum Role {
    SaleIdRole = Qt::UserRole + 1, // qint64; invalid when the row has no whole-number id
    SaleCodeRole,
    DocumentRole, // the document address of the two document columns, "" when none
    VerifiedRole,
    SignedRole,
    BusyRole,
    AllowedRole, // signed, or the user may verify unsigned notes
    VerifiedTextRole,
    SearchTextRole,
    RowRole,    // the row object
    SerialRole, // the position among the rows shown, from 1 (SignedNoteCheckFilter)
};

enum class Filter { Pending, Verified, All };

// An absent value gives ""; ISO dates and date-times show as dd-MM-yyyy (the India day of a
// moment); any other text is shown as it is.
QString formatDate(const QJsonValue &value);
// An absent value gives ""; otherwise "₹1,23,456.50" (a text that is not a number counts as 0).
QString formatAmount(const QJsonValue &value);
// Only the JSON value true counts.
bool isVerified(const QJsonObject &row);
bool isSigned(const QJsonObject &row);
// "Verified (before this check)" without verified_by and verified_at; else the ones present,
// joined with " • ".
QString verifiedText(const QJsonObject &row);
// The lower-cased texts a search looks in, joined with single spaces.
QString searchText(const QJsonObject &row);
std::optional<qint64> saleId(const QJsonObject &row);

} // namespace signed_note_check

class SignedNoteCheckModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SignedNoteCheckModel(QObject *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    // The first row with that sale id; none when there is none.
    std::optional<QJsonObject> rowOf(qint64 saleId) const;

    void setBusy(qint64 saleId, bool busy);
    bool isBusy(qint64 saleId) const { return m_busy.contains(saleId); }
    bool anyBusy() const { return !m_busy.isEmpty(); }
    void setCanVerifyUnsigned(bool can);
    bool canVerifyUnsigned() const { return m_canVerifyUnsigned; }

    int pendingCount() const;
    int verifiedCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void rowsChangedFor(qint64 saleId);

    QList<QJsonObject> m_rows;
    QStringList m_search; // per row
    QSet<qint64> m_busy;
    bool m_canVerifyUnsigned = false;
};
