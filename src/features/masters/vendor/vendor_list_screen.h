#pragma once

// The vendor master directory ("Vendor Management"): every vendor in one load, searched on the
// client, as a resizable table (or cards on a narrow body); add, edit, delete, open a
// vendor's documents, and export the whole directory as a workbook or a PDF.

#include "features/masters/vendor/vendor.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LoadedStateView;
class PillLabel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class RegisterProxy;
class ResizableHeaderRow;
class TableColumnSizes;
class VendorListDelegate;
class VendorListModel;
namespace send {
class SendGuard;
}

class VendorListScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 720;

    explicit VendorListScreen(QWidget *parent = nullptr);
    ~VendorListScreen() override;

    bool isLoading() const;
    VendorListModel *model() const { return m_model; }
    RegisterProxy *proxy() const { return m_proxy; }
    QTableView *table() const { return m_table; }
    bool isNarrow() const { return m_narrow; }
    // "120 vendors", "1 vendor", "3 of 120".
    static QString countText(qsizetype shown, qsizetype loaded);

    QCoro::Task<> load();
    QCoro::Task<> openForm(std::optional<Vendor> vendor);
    QCoro::Task<> confirmDelete(Vendor vendor);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    send::SendGuard *m_delete = nullptr; // one delete at a time
    QWidget *buildToolbar();
    void setSearch(const QString &text);
    void refreshBody();
    void placeAddButton();

    VendorListModel *m_model = nullptr;
    RegisterProxy *m_proxy = nullptr;
    TableColumnSizes *m_sizes = nullptr;
    VendorListDelegate *m_delegate = nullptr;
    QTableView *m_table = nullptr;
    QListView *m_cards = nullptr;
    ResizableHeaderRow *m_header = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    PillLabel *m_count = nullptr;
    QLabel *m_noMatch = nullptr;
    HeaderIconButton *m_pdf = nullptr;
    HeaderIconButton *m_excel = nullptr;
    QPushButton *m_add = nullptr;
    bool m_narrow = false;
};
