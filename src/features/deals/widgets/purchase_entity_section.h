#pragma once

// "Entity Details" of the share-purchase form: the buying entity and the product (type-ahead
// over the lists the form fetched), the vendor search with the associate and introducer that
// come with a vendor, the deal date, the signed-in user, and "Create Entity".

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class ProductAutocompleteField;
class QAction;
class QLineEdit;
class QListView;
class RecoveryField;
class RecoveryReadOnly;
class VendorMatchModel;
namespace send {
class SendGuard;
}

class PurchaseEntitySection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinVendorSearch = 3;

    explicit PurchaseEntitySection(QWidget *parent = nullptr);
    ~PurchaseEntitySection() override;

    // The option lists fetched by the form.
    void setOptions(const QList<QJsonObject> &entities, const QList<QJsonObject> &products,
                    const QList<QJsonObject> &vendors);
    QList<QJsonObject> entities() const { return m_entities; }
    void setUserName(const QString &name);

    // The choices; ids are the JSON values as text.
    std::optional<QString> entityId() const { return m_entityId; }
    std::optional<QString> entityName() const { return m_entityName; }
    std::optional<QString> productId() const { return m_productId; }
    std::optional<QString> productName() const { return m_productName; }
    std::optional<QString> supplierId() const { return m_supplierId; }
    std::optional<QString> vendorName() const { return m_vendorName; }
    std::optional<QString> associateId() const { return m_associateId; }
    std::optional<QString> associateName() const { return m_associateName; }
    bool viaAssociate() const { return m_viaAssociate; }
    std::optional<QString> introducerName() const { return m_introducerName; }
    std::optional<QString> introducerCode() const { return m_introducerCode; }
    // "yyyy-MM-dd"; today's local date at first.
    QString dealDate() const { return m_dealDate; }

    // Entity, product and vendor chosen.
    bool isReady() const;

    // The vendors matching the typed text ("Minimum 3 characters required" below three
    // characters); no request is made.
    void searchVendor();
    QList<QJsonObject> vendorMatches() const;
    // Takes the vendor with its associate and introducer.
    void chooseVendor(const QJsonObject &vendor);

    // The "Create Entity" action; disabled while a creation runs.
    QPushButton *createEntityButton() const { return m_createEntity; }
    // Asks for a name and creates the entity; the new one becomes the chosen entity.
    QCoro::Task<> createEntity();
    // Opens the date picker (2020-01-01 to 2100-01-01, today selected).
    QCoro::Task<> pickDealDate();
    // Empties the entity, product and vendor choices and their texts; the date stays.
    void clear();

signals:
    // A choice, the vendor or the date changed: the form works its figures out again.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseEntity(const std::optional<QJsonObject> &entity);
    void chooseProduct(const std::optional<QJsonObject> &product);
    void clearVendor();
    // Shows the matches list, as high as its rows up to its limit; hides it when empty.
    void fitMatches();
    void refresh();

    LiveState *m_live = nullptr;
    QList<QJsonObject> m_entities;
    QList<QJsonObject> m_products;
    QList<QJsonObject> m_vendors;

    std::optional<QString> m_entityId, m_entityName;
    std::optional<QString> m_productId, m_productName;
    std::optional<QString> m_supplierId, m_vendorName;
    std::optional<QString> m_associateId, m_associateName;
    bool m_viaAssociate = false;
    std::optional<QString> m_introducerName, m_introducerCode;
    QString m_dealDate;
    QString m_userName;
    bool m_creating = false;
    send::SendGuard *m_createSend = nullptr;

    ProductAutocompleteField *m_entityField = nullptr;
    ProductAutocompleteField *m_productField = nullptr;
    QLineEdit *m_vendorSearch = nullptr;
    QAction *m_vendorSearchAction = nullptr;
    QListView *m_matchesView = nullptr;
    VendorMatchModel *m_matches = nullptr;
    RecoveryReadOnly *m_associateCell = nullptr;
    RecoveryReadOnly *m_introducerCell = nullptr;
    RecoveryField *m_dateCell = nullptr;
    QLineEdit *m_dateInput = nullptr;
    RecoveryReadOnly *m_userCell = nullptr;
    QPointer<QPushButton> m_createEntity;
};
