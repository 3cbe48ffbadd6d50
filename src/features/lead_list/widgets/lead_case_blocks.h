#pragma once

// The case-form blocks of a lead's overview (the unlisted-share requirement card and the
// recovery-of-shares section), registered by the area that builds them. Without a factory the
// block is left out of the overview.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

struct Lead;
struct LeadPlace;
class QWidget;

namespace lead_case_blocks {

// What the recovery section hands back to the pane.
struct RecoveryCallbacks
{
    std::function<void()> refresh;                      // after its own changes
    std::function<void(const LeadPlace &)> placeSaved;  // the form saved a place
    std::function<void(const QString &)> emailReported; // an address it asked for
    std::function<QCoro::Task<>()> quotePending;        // a quotation was not shared
    std::function<QCoro::Task<>()> quoteShared;         // the quotation was e-mailed
};

using UnlistedCardFactory = std::function<QWidget *(
    const Lead &lead, std::function<void(const LeadPlace &)> placeSaved, QWidget *parent)>;
using RecoverySectionFactory =
    std::function<QWidget *(const Lead &lead, RecoveryCallbacks callbacks, QWidget *parent)>;

void setUnlistedCardFactory(UnlistedCardFactory factory);
void setRecoverySectionFactory(RecoverySectionFactory factory);
const UnlistedCardFactory &unlistedCardFactory();
const RecoverySectionFactory &recoverySectionFactory();

} // namespace lead_case_blocks
