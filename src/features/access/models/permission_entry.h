#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One code of a portal's permission catalogue.
struct PermissionEntry
{
    QString code;
    QString name;
    QString category = QStringLiteral("other");
    QString categoryLabel = QStringLiteral("Other");
    int categoryOrder = 999;
    int order = 999;
    QString summary;
    QString details;
    QString risk = QStringLiteral("low");        // "high", "medium", "low"
    QString enforced = QStringLiteral("server"); // "server", "menu", "none"
    bool adminExplicit = false;                  // even ADMIN needs the tick
    bool adminKnown = false;                     // the catalogue says how ADMIN gets it
    std::optional<QString> module;
    std::optional<QString> action;
    QStringList impliedBy;
    QStringList menus;

    bool legacy() const { return enforced == QLatin1String("none"); }
    bool menuOnly() const { return enforced == QLatin1String("menu"); }
    // What the search looks in, lower-cased.
    QString haystack() const;

    // Throws AppError when "module" or "action" is not text, or "implied_by" or "menus" is not
    // a list.
    static PermissionEntry fromJson(const QJsonObject &o);
    // Every record read and sorted by category order, order, then name; one unreadable record
    // fails the whole catalogue.
    static QList<PermissionEntry> readCatalogue(const QJsonArray &records);
};
