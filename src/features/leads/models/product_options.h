#pragma once

// The product catalogue in memory: the catalogue answer last applied, whether the user may
// manage the catalogue, and its field flags.

#include <QJsonObject>

class ProductOptions
{
public:
    // Replaces the catalogue with payload; false (nothing applied) for an empty payload.
    static bool applyCatalog(const QJsonObject &payload);
    // The catalogue last applied; empty before the first.
    static QJsonObject catalog();

    static bool canManage();
    static void setCanManage(bool canManage);
    static QJsonObject fieldFlags();
    static void setFieldFlags(const QJsonObject &flags);
};
