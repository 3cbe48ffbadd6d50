#pragma once

// What the purchase and sale registers' models share: the row buttons offered and the rows
// whose request is under way.

#include "core/register/register_model.h"

#include <QSet>

class DealRegisterModel : public RegisterModel
{
    Q_OBJECT
public:
    using RegisterModel::RegisterModel;

    // The row of the deal with that id, -1 when none.
    virtual int rowOf(qint64 id) const = 0;

    // Which row buttons are offered; a change repaints the button columns of every row.
    void setPermissions(bool canReverse, bool canDelete);
    bool canReverse() const { return m_canReverse; }
    bool canDelete() const { return m_canDelete; }

    // Marks a deal whose request is under way.
    void setBusy(qint64 id, bool busy);
    bool isBusy(qint64 id) const { return m_busy.contains(id); }

    // Whether the search index of the deal with that id is built (searchIndex(row) gives it,
    // built on first need).
    bool isIndexCached(qint64 id) const { return hasSearchIndex(rowOf(id)); }

protected:
    // The first and last column that show the row buttons.
    virtual int firstButtonColumn() const = 0;
    virtual int lastButtonColumn() const = 0;

private:
    QSet<qint64> m_busy;
    bool m_canReverse = false;
    bool m_canDelete = false;
};
