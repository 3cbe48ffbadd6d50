/*
 * Holds the one map shared by the header's templates, built on first use.
 */
#include "core/service_locator.h"

std::unordered_map<std::type_index, std::any> &ServiceLocator::map()
{
    static std::unordered_map<std::type_index, std::any> objects;
    return objects;
}
