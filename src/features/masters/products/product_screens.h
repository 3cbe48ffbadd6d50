#pragma once

// The product master: the searchable list with its exports, and the create and edit forms.
// Both forms close with true after a save; the list then reloads.

#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LeaveGuard;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
namespace send {
class SendGuard;
}

class ProductTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProducts(QList<QVariantMap> products);
    void setQuery(const QString &query);
    const QList<QVariantMap> &products() const { return m_all; }
    const QVariantMap &shownAt(int row) const { return m_all.at(m_shown.at(row)); }
    int loadedCount() const { return int(m_all.size()); }

    // Whether product matches the search (code, ISIN, short and long name joined by blanks).
    static bool matches(const QVariantMap &product, const QString &query);
    // The list's date and time of "created_at" in India time: "dd-MM-yy" and "hh:mm a".
    static QString createdDate(const QVariantMap &product);
    static QString createdTime(const QVariantMap &product);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void refilter();
    QList<QVariantMap> m_all;
    QList<int> m_shown;
    QString m_query;
};

class ProductListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductListScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    ProductTableModel *model() const { return m_model; }
    QCoro::Task<> load();

private:
    QCoro::Task<> openForm(QString route, QVariantMap args);
    void refreshBody();

    ProductTableModel *m_model = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    QTableView *m_table = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    HeaderIconButton *m_excel = nullptr;
    HeaderIconButton *m_pdf = nullptr;
    QPushButton *m_add = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The create form (no product) and the edit form (the product of a list row).
class ProductFormScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductFormScreen(std::optional<QVariantMap> product = std::nullopt,
                               QWidget *parent = nullptr);

    QCoro::Task<> save();

private:
    std::optional<QVariantMap> m_product;
    QLineEdit *m_isin = nullptr;
    QLineEdit *m_short = nullptr;
    QLineEdit *m_long = nullptr;
    QPushButton *m_save = nullptr;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_send = nullptr;
};
