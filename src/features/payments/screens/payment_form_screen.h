#pragma once

// "New Payment Entry": one payment made (PAY, admins only: to an associate or a vendor) or
// received (RECEIVE: from a client), spread over the party's open deals, with its mode,
// reference, company bank account and proof, submitted for approval. Every business value is
// the state of the screen's own PaymentFormController; the screen shows it and calls it.
// Closes with true after a submission (the opener reloads).
//
// Body width classes: narrow below 640 (fields stacked, side padding 10), medium (side by
// side, 20), wide from 1024 (28).

#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class LiveState;
class PaymentDealCountBadge;
class PaymentFormController;
class PaymentFormDealTable;
class PaymentFormProgress;
class LoadedStateView;
class PaymentPartyResults;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
struct PaymentParty;

class LeaveGuard;

class PaymentFormScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentFormScreen(QWidget *parent = nullptr);
    ~PaymentFormScreen() override;

    PaymentFormController *controller() const { return m_controller; }
    PaymentFormDealTable *dealTable() const { return m_deals; }
    LeaveGuard *leaveGuard() const { return m_leave; }
    PaymentPartyResults *partyResults() const { return m_results; }

    // The body's width class, as laid out.
    bool isNarrow() const { return m_narrow; }
    int sidePadding() const;
    // "62.50%"; the bar's fill (0..1) the progress moves to.
    QString progressText() const;
    qreal progressRatio() const;

    // The proof's name: the path after its last "/" or "\".
    static QString proofName(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBasics();
    QWidget *buildPaymentInfo();
    QWidget *buildBottomBar();
    void layoutForWidth(int width);
    void followDirection();
    void followRights();
    void followParty();
    void followResults();
    void followPartyState();
    void followSelection();
    void followDetails();
    void followSubmitting(bool submitting);
    void showProof();
    QCoro::Task<> chooseParty(PaymentParty party);
    QCoro::Task<> pickPaymentDate();
    QCoro::Task<> openBankManager();
    void open(const QString &route);

    PaymentFormController *m_controller = nullptr;

    LeaveGuard *m_leave = nullptr;

    QString m_proofSeen;
    LiveState *m_live = nullptr;
    bool m_narrow = false;

    CommonAppBar *m_bar = nullptr;
    QToolButton *m_tds = nullptr;
    QToolButton *m_stamp = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<QBoxLayout *> m_rows; // the responsive rows

    QComboBox *m_type = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_clearParty = nullptr;
    PaymentPartyResults *m_results = nullptr;
    LoadedStateView *m_partyState = nullptr;
    int m_partyLoad = 0;
    PaymentFormDealTable *m_deals = nullptr;
    PaymentDealCountBadge *m_badge = nullptr;

    QLineEdit *m_total = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_utr = nullptr;
    QComboBox *m_bank = nullptr;
    QLabel *m_bankEmpty = nullptr;
    ErrorRetryBlock *m_bankError = nullptr;
    QToolButton *m_manageBanks = nullptr;
    QLabel *m_percent = nullptr;
    PaymentFormProgress *m_progress = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QWidget *m_proof = nullptr;
    QLabel *m_proofIcon = nullptr;
    QLabel *m_proofText = nullptr;
    QLabel *m_proofImage = nullptr;

    QLabel *m_allocated = nullptr;
    QLabel *m_dealTotal = nullptr;
    QPushButton *m_submit = nullptr;
    QWidget *m_submitSpinner = nullptr;

    QString m_searchLabel;
    QString m_bankLabel;
};
