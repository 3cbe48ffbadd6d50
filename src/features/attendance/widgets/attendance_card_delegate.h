#pragma once

// Draws the cards of the attendance lists: a register day card, a breakdown day tile and an
// employee tally card. A click on the actions area (the right 40 px) asks for the actions
// menu; a click elsewhere is a tap.

#include <QDate>
#include <QStyledItemDelegate>

class AttendanceCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Kind { RegisterDay, BreakdownDay, Employee };

    explicit AttendanceCardDelegate(Kind kind, QObject *parent = nullptr);

    void setShowPerson(bool show) { m_showPerson = show; }
    void setCanEdit(bool canEdit) { m_canEdit = canEdit; }
    bool canEdit() const { return m_canEdit; }
    // Whether a day card offers its actions menu.
    bool hasMenu(const QJsonObject &record) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void tapped(const QModelIndex &index);
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintDay(QPainter *painter, const QRect &rect, const QJsonObject &record) const;
    void paintEmployee(QPainter *painter, const QRect &rect, const QJsonObject &record) const;

    Kind m_kind;
    bool m_showPerson = true;
    bool m_canEdit = false;
};
