#pragma once

// The read-only cards above the status update form, built from the deal overview record: the
// sign-up details (which host the form's Deal Code, Folio No. and Acquired By cells), the
// documents with their holders and claimants, the couriers and the status update history.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the cards are built from.
struct DealOverviewState
{
    std::optional<QJsonObject> deal{};
    std::optional<qint64> correctingId{};
    std::optional<QJsonObject> record{};
    bool loading = false;
    std::optional<QString> error{};
    std::function<void()> retry{};
    std::function<void(const QJsonObject &file)> openFile{};

    // The record can be shown: loaded, and its latest fetch did not fail.
    bool contentShown() const { return record.has_value() && !error.has_value(); }
};

// The form's cells placed in the sign-up card.
struct DealOverviewFormCells
{
    QWidget *dealCode = nullptr;
    QWidget *folioNo = nullptr;
    QWidget *acquiredBy = nullptr;
    QWidget *viewMore = nullptr; // under the details
};

namespace deal_overview_cards {

// The loaded-state block shown instead of the content: a thin progress bar while no record has
// come (failing after the time limit), the failure with "Retry"; nothing (null) when the
// content can be shown.
QWidget *pending(const DealOverviewState &state, QWidget *parent = nullptr);

// "Update SignUp Status". The Folio No., Acquired By and View More cells are used only when the
// content is shown; otherwise they are deleted.
QWidget *signUpCard(const DealOverviewState &state, DealOverviewFormCells cells,
                    QWidget *parent = nullptr);
// "Document Attachment Holder Details".
QWidget *documentsCard(const DealOverviewState &state, QWidget *parent = nullptr);
// "Courier Details".
QWidget *couriersCard(const DealOverviewState &state, QWidget *parent = nullptr);
// "Old Filled Details".
QWidget *historyCard(const DealOverviewState &state, QWidget *parent = nullptr);

} // namespace deal_overview_cards
