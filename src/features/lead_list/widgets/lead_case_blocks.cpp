/*
 * Keeps one factory of each kind in a function-local static, created empty at first use, so
 * registering does not depend on the order in which globals are set up. Setting a factory again
 * replaces it, and the getters return a reference to the slot itself.
 */
#include "features/lead_list/widgets/lead_case_blocks.h"

#include <utility>

namespace lead_case_blocks {

namespace {

UnlistedCardFactory &unlistedSlot()
{
    static UnlistedCardFactory factory;
    return factory;
}

RecoverySectionFactory &recoverySlot()
{
    static RecoverySectionFactory factory;
    return factory;
}

} // namespace

void setUnlistedCardFactory(UnlistedCardFactory factory)
{
    unlistedSlot() = std::move(factory);
}

void setRecoverySectionFactory(RecoverySectionFactory factory)
{
    recoverySlot() = std::move(factory);
}

const UnlistedCardFactory &unlistedCardFactory()
{
    return unlistedSlot();
}

const RecoverySectionFactory &recoverySectionFactory()
{
    return recoverySlot();
}

} // namespace lead_case_blocks
