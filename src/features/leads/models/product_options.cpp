#include "features/leads/models/product_options.h"

namespace {

struct CatalogState
{
    QJsonObject catalog;
    bool canManage = false;
    QJsonObject fieldFlags;
};

CatalogState &state()
{
    static CatalogState s;
    return s;
}

} // namespace

bool ProductOptions::applyCatalog(const QJsonObject &payload)
{
    if (payload.isEmpty())
        return false;
    state().catalog = payload;
    return true;
}

QJsonObject ProductOptions::catalog()
{
    return state().catalog;
}

bool ProductOptions::canManage()
{
    return state().canManage;
}

void ProductOptions::setCanManage(bool canManage)
{
    state().canManage = canManage;
}

QJsonObject ProductOptions::fieldFlags()
{
    return state().fieldFlags;
}

void ProductOptions::setFieldFlags(const QJsonObject &flags)
{
    state().fieldFlags = flags;
}
