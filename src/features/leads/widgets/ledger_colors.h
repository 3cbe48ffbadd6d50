#pragma once

// Lead statuses as the lead screens draw them: one label and one pair of colours per status
// code, and the status line with what the lead holds in its stage.

#include <QColor>
#include <QString>

#include <utility>

struct Lead;

class LedgerColors
{
public:
    // The status's label; any other code comes back unchanged (codes are compared exactly).
    static QString statusLabel(const QString &status);
    // (text colour, background colour) of the status; grey for any other code.
    static std::pair<QColor, QColor> forStatus(const QString &status);
    // The status label followed by " · " and what the lead holds in its stage: the held
    // details of an Engaged, Prospect or Lost lead, else the contact outcome of an Attempted
    // or Lost lead.
    static QString statusWithSub(const Lead &lead);
};
