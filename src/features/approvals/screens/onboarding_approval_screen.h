#pragma once

// "Onboarding Approvals": the master onboardings (clients, associates, introducers) that wait
// for a decision. The approver searches and filters them by type, opens one in its onboarding
// form in review mode, and approves or rejects it from the form; the decision is sent from here,
// the record leaves the list and the form closes. Entry needs an onboarding approval right.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class DeskCardDelegate;
class DeskCardModel;
class LiveState;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
struct DeskCard;

class OnboardingApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    // onboardingType: the initial type filter (an onboarding-type code), none for all.
    explicit OnboardingApprovalScreen(std::optional<QString> onboardingType = {},
                                      QWidget *parent = nullptr);
    ~OnboardingApprovalScreen() override;

    // The right check or a load runs.
    bool isLoading() const { return m_checking || m_loading; }
    // The right check found no onboarding approval right: nothing is loaded.
    bool isRefused() const { return m_refused; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    // The loaded records that pass the type filter and the search, in the answer's order.
    QList<QJsonObject> visibleRows() const;
    std::optional<QString> typeFilter() const { return m_typeFilter; }
    void setTypeFilter(std::optional<QString> filter);
    DeskCardModel *model() const { return m_model; }
    QListView *cardList() const { return m_list; }
    DeskCardDelegate *delegate() const { return m_delegate; }

    QCoro::Task<> load();
    // Sends decisions: one at a time, a time-out settled by reloading the pending list.
    send::SendGuard *decisionGuard() const { return m_decide; }
    // Opens the review form of the visible record number n.
    void review(int n);

    // The card of a record.
    static DeskCard cardOf(const QJsonObject &record);
    // The tone of a type code.
    static QColor typeColor(const QString &code);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> approve(QJsonObject record, QVariantMap documentStatus,
                          std::shared_ptr<QPointer<QWidget>> form);
    QCoro::Task<> reject(QJsonObject record, QString reason,
                         std::shared_ptr<QPointer<QWidget>> form);
    // The record's id and type, or the failure shown when either is missing.
    bool decidable(const QJsonObject &record);
    // Drops the decided record, closes its form and confirms.
    void decided(const QJsonObject &record, QPointer<QWidget> form, const QString &text,
                 int durationMs);
    void setLoading(bool loading);
    void refresh();
    void rebuildChips();
    void showError(const QString &text);
    QCoro::Task<> decide(QJsonObject record, send::SendStep step, QString doneText,
                         std::shared_ptr<QPointer<QWidget>> form);

    LiveState *m_live = nullptr;
    send::SendGuard *m_decide = nullptr;
    CommonAppBar *m_bar = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_veil = nullptr; // blurred over the content while a load runs
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_refusal = nullptr;
    DeskCardModel *m_model = nullptr;
    DeskCardDelegate *m_delegate = nullptr;

    QList<QJsonObject> m_rows;
    QList<QJsonObject> m_visible;
    std::optional<QString> m_typeFilter;
    QString m_query;
    bool m_checking = true;
    bool m_loading = false;
    bool m_refused = false;
};
