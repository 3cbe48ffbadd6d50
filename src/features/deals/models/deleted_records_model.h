#pragma once

// The rows of a recycle bin: deleted deal objects as the server sends them, each addressed by
// its id, with the rows whose restore or deletion is on its way marked busy. The roles every bin
// shares (the restore and delete-forever buttons, the code's placeholder, id, busy and sort key)
// are answered here; a bin's own cells come from recordData().

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QSet>

class DeletedRecordsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The code column shows "-" for a missing code; the action column holds the buttons.
    DeletedRecordsModel(int codeColumn, int actionColumn, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Keeps the records with a whole-number id above 0 (the others cannot be restored or
    // deleted); the number left out.
    int setRecords(const QList<QJsonObject> &records);
    const QList<QJsonObject> &records() const { return m_records; }
    // The row of the record with that id, -1 when none.
    int rowOf(qint64 id) const;
    // The text under key of the record with that id, trimmed; empty when none.
    QString textOf(qint64 id, const QString &key) const;

    void setBusy(qint64 id, bool busy);
    bool isBusy(qint64 id) const { return m_busy.contains(id); }

protected:
    // A bin's own roles for the record shown in that column; empty for the others.
    virtual QVariant recordData(const QJsonObject &record, int column, int role) const = 0;

private:
    int m_codeColumn;
    int m_actionColumn;
    QList<QJsonObject> m_records;
    QSet<qint64> m_busy;
};
