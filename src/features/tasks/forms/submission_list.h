#pragma once

// The request lists of the forms hub: a model of FormSubmission rows and a delegate that paints
// each row as a request card (form, reference, status, who raised it and when, the decision).

#include "features/tasks/forms/forms_service.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;
class QStackedLayout;

class SubmissionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit SubmissionListModel(bool showsWho, QObject *parent = nullptr);
    void setRows(QList<FormSubmission> rows);
    void setShowsWho(bool shows);
    bool showsWho() const { return m_showsWho; }
    const FormSubmission &at(int row) const { return m_rows.at(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "Approved by Meera · 3 Mar 2025, 10:15 AM IST"; empty for a request not decided.
    static QString decisionLine(const FormSubmission &s);

private:
    QList<FormSubmission> m_rows;
    bool m_showsWho = false;
};

class SubmissionCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list with its empty state.
class SubmissionListView : public QWidget
{
    Q_OBJECT
public:
    SubmissionListView(bool showsWho, QWidget *parent = nullptr);
    void setRows(QList<FormSubmission> rows);
    void setEmpty(const QString &title, const QString &message);
    SubmissionListModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    bool showsEmpty() const;
    QString emptyMessage() const;
    void activateRow(int row);

signals:
    void opened(const FormSubmission &submission);
    void refreshRequested();

private:
    SubmissionListModel *m_model = nullptr;
    QListView *m_view = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyMessage = nullptr;
};
