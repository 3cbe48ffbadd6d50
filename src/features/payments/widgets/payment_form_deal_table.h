#pragma once

// The body of the payment form's "Selected Deals" card: "Loading deals..." while the deals
// load, the failure with a retry when the load failed, "No pending deals to show" when the
// party has no offered deal, else the deal table (table id "payment_form_screen"). Each row
// carries its check box, copyable deal code, pay amount field, the settle cell (with the stamp
// column) and, on a client sale, the stamp and TDS chips. Also the card's "N selected" badge.
//
// Object names: "dealsLoading", "dealsError", "dealsEmpty", "dealTable"; per row
// "dealCheck", "payAmountField"; the badge "dealsCountBadge".

#include <QLabel>
#include <QPointer>
#include <QWidget>

class LoadedStateView;
class PaymentFormController;
class PaymentFormDealModel;
class QLineEdit;
class ResizableDataTable;

class PaymentFormDealTable : public QWidget
{
    Q_OBJECT
public:
    enum Page { LoadingPage, ErrorPage, EmptyPage, TablePage };
    static constexpr char kTableId[] = "payment_form_screen";

    // form: the payment form screen, over which the settle cells tell their outcome.
    PaymentFormDealTable(PaymentFormController *controller, QWidget *form,
                         QWidget *parent = nullptr);

    Page page() const;
    PaymentFormDealModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    // The widget of a row's cell (check box, code, pay field, settle cell, chips); null for
    // a cell without one or one not shown.
    QWidget *cellWidget(int row, int cell) const;

    // Accepts digits with at most one point and two decimals; empty is allowed.
    static bool isPayAmountText(const QString &text);

private:
    void rebuild();
    void followSelection();
    void fitHeight();
    // The number of the load shown, begun when none runs.
    int currentLoad();

    QPointer<PaymentFormController> m_controller;
    QPointer<QWidget> m_form;
    PaymentFormDealModel *m_model = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    ResizableDataTable *m_table = nullptr;
};

// "N selected", following the controller's ticked deals.
class PaymentDealCountBadge : public QLabel
{
    Q_OBJECT
public:
    explicit PaymentDealCountBadge(PaymentFormController *controller, QWidget *parent = nullptr);

private:
    void follow();

    QPointer<PaymentFormController> m_controller;
};
