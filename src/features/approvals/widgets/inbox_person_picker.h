#pragma once

// "Select person": a bottom sheet over the inbox that lists the people of the approvals (who
// raised or decided one) with a filter field; picking one closes it with that person record.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListView;
class QLabel;

// The people whose lower-cased name holds the filter (trimmed, lower-cased); all for none.
class InboxPeopleModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { PersonRole = Qt::UserRole + 1 };

    explicit InboxPeopleModel(const QList<QJsonObject> &people, QObject *parent = nullptr);
    void setFilter(const QString &text);
    QJsonObject person(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_people;
    QList<int> m_shown;
};

class InboxPersonPicker : public QWidget
{
    Q_OBJECT
public:
    InboxPersonPicker(const QList<QJsonObject> &people, QWidget *parent = nullptr);

    // Opens the sheet over parent; completes with the chosen person (a QJsonObject), or a null
    // QVariant when it was dismissed.
    static QCoro::Task<QVariant> pick(QWidget *parent, QList<QJsonObject> people);

    QLineEdit *filterField() const { return m_filter; }
    QListView *list() const { return m_list; }
    InboxPeopleModel *model() const { return m_model; }
    // Closes the sheet with the shown row's person.
    void choose(int row);

private:
    InboxPeopleModel *m_model = nullptr;
    QLineEdit *m_filter = nullptr;
    QListView *m_list = nullptr;
};
