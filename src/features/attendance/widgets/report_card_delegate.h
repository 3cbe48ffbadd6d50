#pragma once

// Paints a report row as a card: a bold title, a fixed number of grey lines, and pills at the
// right. Rows come from JsonRowsModel; what a row shows is given by the screen.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

struct ReportCard
{
    struct Pill
    {
        QString text;
        QColor color;
    };
    QString title;
    QStringList lines;
    QList<Pill> pills;
};

class ReportCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Describe = std::function<ReportCard(const QJsonObject &row)>;

    ReportCardDelegate(Describe describe, int lineCount, QObject *parent = nullptr);

    int rowHeight() const;
    ReportCard cardOf(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Describe m_describe;
    int m_lines;
};
