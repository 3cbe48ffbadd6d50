#pragma once

// The product master's backend client ("/crm/products/"). Any 2xx is success; a refusal
// throws AppError with the backend's message.

#include <QList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class ProductService
{
public:
    ProductService() = delete;

    // GET "/crm/products/": the products in server order.
    static QCoro::Task<QList<QVariantMap>> fetchProducts();
    // POST "/crm/products/" with {"isin_no", "short_name", "long_name"}: the new product.
    static QCoro::Task<QVariantMap> createProduct(QString isin, QString shortName, QString longName,
                                                  QString idempotencyKey = {});
    // PUT "/crm/products/<id>/" with the same body.
    static QCoro::Task<> updateProduct(qint64 id, QString isin, QString shortName,
                                       QString longName);
};
