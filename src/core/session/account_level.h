#pragma once

// The signed-in user's level, designation and managed product as the application bar and the
// dock's user card show them. Each value is published with a change signal; nothing resets
// them at sign-out (the next sign-in or start overwrites them).

#include "core/load_guard.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountLevel : public QObject
{
    Q_OBJECT
public:
    // The object that announces changes.
    static AccountLevel &instance();

    // The level as shown, or none.
    static std::optional<QString> label();
    static std::optional<QString> designation();
    // The product the user manages, or none.
    static std::optional<QString> managedProduct();

    // Fills the three values from the session store, fetching the profile ("/api/auth/me/")
    // when the stored level or designation is missing. Failures are ignored.
    static QCoro::Task<> load();

    // None for a missing or blank level; "Admin" for "admin" in any case and spacing;
    // otherwise the trimmed level.
    static std::optional<QString> labelFor(const std::optional<QString> &level);

signals:
    void labelChanged();
    void designationChanged();
    void managedProductChanged();

private:
    AccountLevel() = default;
    static void setLabel(std::optional<QString> value);
    static void setDesignation(std::optional<QString> value);
    static void setManagedProduct(std::optional<QString> value);
    static QCoro::Task<> loadManagedProduct(int generation);

    std::optional<QString> m_label;
    std::optional<QString> m_designation;
    std::optional<QString> m_managedProduct;
    LoadGuard m_productLoads;
};
