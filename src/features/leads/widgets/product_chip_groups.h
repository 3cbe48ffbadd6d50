#pragma once

// Every active product of the catalogue as chips, grouped by category and platform, then the
// selected codes that are no active product (retired or unknown) under "Previously selected".
// The control keeps no selection of its own: a tap emits toggled() and the owner passes the
// new selection back with setProducts(). It redraws when the catalogue is replaced.

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

class ProductChipGroups : public QWidget
{
    Q_OBJECT
public:
    // Draws one chip: parent, code, label, selected, locked, and the tap action (empty when
    // locked).
    using ChipBuilder =
        std::function<QWidget *(QWidget *parent, const QString &code, const QString &label,
                                bool selected, bool locked, std::function<void()> onTap)>;

    static const QString kLegacyTitle; // "Previously selected"

    ProductChipGroups(const QStringList &products, const QSet<QString> &locked,
                      ChipBuilder chipBuilder, QWidget *parent = nullptr);

    QStringList products() const { return m_products; }
    void setProducts(const QStringList &products);
    QSet<QString> locked() const { return m_locked; }
    void setLocked(const QSet<QString> &locked);

signals:
    // A chip was tapped: flip this code in the selection. It is the selection's own spelling
    // when the chip shows a selected code.
    void toggled(const QString &code);

private:
    void rebuild();
    QWidget *chip(QWidget *parent, const QString &code, const QString &label);
    // The selected entry that names code, or an empty text.
    QString selectedEntry(const QString &code) const;

    QStringList m_products;
    QSet<QString> m_locked;
    ChipBuilder m_builder;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};
