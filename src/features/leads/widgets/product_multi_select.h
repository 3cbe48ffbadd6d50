#pragma once

// The required "Products" field of the onboarding forms: the product chip groups with check
// chips, and "Select at least one product" while nothing is chosen. The owner keeps the
// selection: toggled() asks it to flip a code and setProducts() passes the result back.

#include <QSet>
#include <QStringList>
#include <QWidget>

class QLabel;
class ProductChipGroups;

class ProductMultiSelect : public QWidget
{
    Q_OBJECT
public:
    static const QString kEmptyText; // "Select at least one product"

    explicit ProductMultiSelect(const QStringList &products, const QSet<QString> &locked = {},
                                QWidget *parent = nullptr);

    QStringList products() const;
    void setProducts(const QStringList &products);
    void setLocked(const QSet<QString> &locked);
    ProductChipGroups *groups() const { return m_groups; }

    // The check chip of the field: objectName "productChip_" + code.
    static QWidget *checkChip(QWidget *parent, const QString &code, const QString &label,
                              bool selected, bool locked, std::function<void()> onTap);

signals:
    void toggled(const QString &code);

private:
    void updateEmptyNote();

    ProductChipGroups *m_groups = nullptr;
    QLabel *m_empty = nullptr;
};
