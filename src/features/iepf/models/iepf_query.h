#pragma once

// The desk's query: the search texts, the value filter, the sort, the page and its size, and
// the query keys they are sent as.

#include "core/net/query.h"

#include <QString>

struct IepfQuery
{
    QString company, investor, fhName, address, pincode, folio;
    QString valueOp; // "", "eq", "gt", "lt", "between"
    QString value, valueMin, valueMax;
    QString sortBy = QStringLiteral("id");
    QString sortOrder = QStringLiteral("desc");
    int pageSize = 20;

    // The list request's fifteen keys, in order: page, page_size, then the export's twelve.
    net::QueryParts pageParts(int page) const;
    // The export's twelve keys (no page, no page size).
    net::QueryParts filterParts() const;
    // Why the value filter cannot be sent ("Value must be a number."), else empty: each value
    // given must be a number, and with "between" the minimum no larger than the maximum.
    QString valueProblem() const;
};
