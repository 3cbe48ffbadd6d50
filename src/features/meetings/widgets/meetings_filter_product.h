#pragma once

// The product filter of the meetings screens: any number of products and whole product
// categories from the catalogue; a party holding any of them matches.

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;
class QToolButton;
class QVBoxLayout;

// The picked codes of the product picker, in the order they were picked.
class CrmProductPicks
{
public:
    explicit CrmProductPicks(const QStringList &selected = {});

    bool contains(const QString &code) const { return m_picked.contains(code); }
    bool isEmpty() const { return m_picked.isEmpty(); }
    int size() const { return static_cast<int>(m_picked.size()); }
    // Picks a category in place of its single products, or drops it when picked.
    void toggleCategory(const QString &categoryCode);
    void toggleProduct(const QString &code);
    void clear() { m_picked.clear(); }
    // Catalogue order: a picked category (without its products), else its picked products;
    // then the codes the catalogue does not list, in the order they were picked.
    QStringList ordered() const;

private:
    QStringList m_picked;
};

class CrmProductFilter : public QWidget
{
    Q_OBJECT

public:
    explicit CrmProductFilter(QWidget *parent = nullptr);

    // "All products", or each code's label ("<category> (all)" for a category), joined by ", ".
    static QString labelOf(const QStringList &codes);

    void setSelected(const QStringList &selected);
    QStringList selected() const { return m_selected; }
    void setOnChanged(std::function<void(QStringList)> onChanged);
    void openPicker();

private:
    QStringList m_selected;
    std::function<void(QStringList)> m_onChanged;
    QPushButton *m_field = nullptr;
    QToolButton *m_clear = nullptr;
};

class CrmProductPickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CrmProductPickerDialog(const QStringList &selected, QWidget *parent = nullptr);

    // After accept: the picked codes in order (empty: all products).
    QStringList result() const { return m_picks.ordered(); }
    CrmProductPicks &picks() { return m_picks; }

private:
    void rebuild();

    CrmProductPicks m_picks;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_apply = nullptr;
};
