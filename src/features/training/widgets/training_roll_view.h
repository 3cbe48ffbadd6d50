#pragma once

// The roll of a training programme as a list model and its view: one painted row per seat
// (initials, name, details, and the Present / Absent chips or the mark's pill), so a roll of
// thousands draws only the rows on show and a tap repaints one row.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QMap>
#include <QStyledItemDelegate>

class TrainingRollModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Seat
    {
        qint64 employee = 0;
        QString name;
        QString details;
        QString initials;
    };
    // ChangeRole: how far a row's chips are through their change to the mark (0 to 1, 1 when
    // none runs); FromRole: the mark they change from.
    enum Role { EmployeeRole = Qt::UserRole + 1, DetailsRole, MarkRole, InitialsRole, ChangeRole, FromRole };

    // The chips' change of look (140 ms); 0 changes them at once.
    static void setChangeMs(int ms);
    static int changeMs();

    explicit TrainingRollModel(QObject *parent = nullptr);

    void setSeats(const QList<Seat> &seats);
    void setMarks(const QMap<qint64, QString> &marks);
    void setMark(qint64 employee, const QString &mark);
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    int rowOf(qint64 employee) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    // Starts the chips' change on the rows whose mark moved away from these.
    void animate(const QHash<qint64, QString> &from);

    struct Change
    {
        QString from;
        class QVariantAnimation *anim = nullptr;
    };
    QHash<qint64, Change> m_changes;
    QList<Seat> m_seats;
    QHash<qint64, int> m_rows;
    QMap<qint64, QString> m_marks;
    bool m_editable = false;
};

class TrainingRollDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kRowHeight = 56;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Where the chip of a value sits in a row's rectangle.
    static QRect chipRect(const QRect &row, const QString &value);

signals:
    void tapped(qint64 employee, const QString &value);
};

class TrainingRollView : public QListView
{
    Q_OBJECT
public:
    explicit TrainingRollView(TrainingRollModel *model, QWidget *parent = nullptr);
    TrainingRollModel *rollModel() const { return m_model; }
    // Tall enough for every row up to ten, then it scrolls.
    void fitHeight();

signals:
    void tapped(qint64 employee, const QString &value);

private:
    TrainingRollModel *m_model;
};
