#pragma once

// The leads card's table (model/view, a painted row per lead with its facts) and its pager.

#include <QStyledItemDelegate>
#include <QListView>
#include <QTableView>
#include <QWidget>
#include <functional>

class InsightsLeadsModel;
class QPushButton;
class QLabel;

class InsightsLeadsDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The page of leads: fixed 52 px rows, columns in their weights, odd rows shaded; the view
// grows to its rows so the dashboard's one scroll area scrolls it.
class InsightsLeadsTable : public QTableView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    explicit InsightsLeadsTable(InsightsLeadsModel *model, QWidget *parent = nullptr);
    void fitColumns();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void leadOpened(qint64 leadId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    InsightsLeadsModel *m_model;
};

// The narrow layout: one compact row per lead (status bar, name, phone and source, next step and
// last activity; the status pill, detail and creation day at the right).
class InsightsNarrowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    // The third line of a row ("" for a closed lead).
    static QString stepLine(const InsightsLeadsModel &model, int row);
    static QString contactLine(const InsightsLeadsModel &model, int row);
};

class InsightsLeadRows : public QListView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    explicit InsightsLeadRows(InsightsLeadsModel *model, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void leadOpened(qint64 leadId);

private:
    InsightsLeadsModel *m_model;
};

class InsightsPager : public QWidget
{
    Q_OBJECT
public:
    InsightsPager(int page, int pageCount, qint64 first, qint64 last, qint64 total, bool busy,
                  std::function<void(int)> goTo, QWidget *parent = nullptr);
    QString rangeText() const;
    // The shown controls' texts, in order ("…" for a gap).
    QStringList numberTexts() const;
    QPushButton *button(const QString &text) const;
    QPushButton *previous() const { return m_prev; }
    QPushButton *next() const { return m_next; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_range = nullptr;
    QWidget *m_controls = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QList<QWidget *> m_items;
};
