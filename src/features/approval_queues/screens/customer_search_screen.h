#pragma once

// The customer desk: customers of every kind found by name, PAN, phone or e-mail, put on hold
// or released with a reason, and the customer base exported as the server builds it.

#include <QVariantMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace net {
struct Response;
}
namespace send {
class SendGuard;
}

class CustomerSearchScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerSearchScreen(QWidget *parent = nullptr);

    QCoro::Task<> search();
    // Deactivating needs a reason: without one nothing is sent. reason: given instead of
    // asking (empty: ask).
    QCoro::Task<> changeStatus(int row, bool activate, std::optional<QString> reason = std::nullopt);
    enum class Export { ClientsExcel, ClientsPdf, AssociatesExcel, AssociatesPdf };
    QCoro::Task<> exportData(Export which);

    const QList<QVariantMap> &results() const { return m_results; }
    bool isLoading() const { return m_loading; }
    bool exportAllowed() const { return m_exportAllowed; }
    bool mayManageStatus() const { return m_mayManage; }
    QPushButton *exportButton(Export which) const;
    QComboBox *typeBox() const { return m_type; }

    // The name a server's export is saved under: a bare base name and the export's own
    // extension; a name with a path, or none, gives fallback.
    static QString exportFileName(const QByteArray &contentDisposition, const QString &fallback,
                                  const QString &extension);

private:
    QCoro::Task<> loadPermissions();
    // The product choices; a failure shows under the pickers with Retry.
    QCoro::Task<> loadProducts();
    // The walk's way to the status dialog: a search when nothing is listed, then the first
    // card's status entry.
    QCoro::Task<> openFirstStatus();
    void renderResults();
    void updateExportButtons();

    LiveState *m_live = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_exportPanel = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_product = nullptr;
    class ErrorRetryBlock *m_productsFailure = nullptr;
    QList<QPushButton *> m_exports;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QList<QVariantMap> m_results;
    bool m_loading = false;
    bool m_mayManage = false;
    bool m_exportAllowed = false;
    quint64 m_request = 0;
    send::SendGuard *m_statusGuard = nullptr;
};
