#pragma once

// "New Purchase Deal": the entry form of a share purchase. It works out stamp duty, vendor TDS,
// associate TDS, the total purchase payment and the dues as the user types (one shared
// arithmetic, in paise), asks the server for the vendor TDS preview 400 ms after the inputs
// settle, and posts the purchase. Closes with true after a successful save.

#include "core/load_guard.h"
#include "features/deals/models/purchase_arithmetic.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
namespace send {
class SendGuard;
}
class QDateTime;
class PurchaseEntitySection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class RecoveryField;
class RecoverySheetBar;
class RecoverySheetLayout;
class RecoverySheetSection;
class RecoverySubmitButton;
class LoadedStateView;

class BuyShareScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPreviewDelayMs = 400;

    // Where the vendor TDS preview for the current inputs stands.
    enum class PreviewState {
        None,     // no vendor or no usable quantity and rate: nothing to ask
        Pending,  // waiting for the debounce or for the answer
        Accepted, // the server's preview for exactly these inputs is held
        Failed,   // the request failed or was refused: the TDS is not known
    };
    Q_ENUM(PreviewState)

    explicit BuyShareScreen(QWidget *parent = nullptr);
    ~BuyShareScreen() override;

    // How long the inputs must settle before the preview is asked (kPreviewDelayMs).
    void setPreviewDelay(int ms);

    bool isLoading() const { return m_loading; }
    // A save (and, after a time-out, its check) is running: Save and Cancel are locked.
    bool isSaving() const;
    // Saved while the form could not close: it was emptied and Save stays locked.
    bool isSaved() const { return m_saved; }
    LeaveGuard *leaveGuard() const { return m_leave; }
    PreviewState previewState() const { return m_previewState; }
    // The held preview (only while Accepted).
    std::optional<QJsonObject> preview() const { return m_preview; }
    QString tdsMode() const { return m_tdsMode; }
    QString stampDutyPaidBy() const { return m_stampPaidBy; }
    purchase_arithmetic::Micros vendorTdsPercent() const { return m_tdsPercent; }

    // The figures shown now (all 0 while the numbers are refused).
    purchase_arithmetic::PurchaseFigures figures() const { return m_figures; }
    // Why the typed numbers cannot be saved; empty when they can.
    QString refusal() const { return m_refusal; }
    // The body a save would post now.
    QJsonObject purchaseBody() const;

    PurchaseEntitySection *entitySection() const { return m_entity; }

    // Fetches products, vendors and entities; a failure shows the error with "Retry".
    QCoro::Task<> loadDropdowns();
    // Checks the choices, the numbers and the vendor TDS preview, then posts the purchase
    // through the send guard. After a time-out the buy report is searched for the deal: found,
    // the form is done as if saved; otherwise Save posts again with the same key.
    QCoro::Task<> save();

private:
    struct Inputs;
    Inputs readInputs() const;
    purchase_arithmetic::PurchaseDeal dealOf(const Inputs &inputs) const;

    QCoro::Task<> loadUser();
    void calc();
    void refreshTds(const Inputs &inputs);
    QCoro::Task<> fetchPreview();
    void finishSaved();
    void setPreviewFailed();
    void refreshView();
    void buildPanel();
    void updatePanel();
    QString tdsExplanation() const;
    enum class MessageKind { Info, Success, Error };
    void showMessage(const QString &text, MessageKind kind, int durationMs = 0);
    void goTo(QWidget *section);
    void cancel();

    QWidget *buildSheet();
    QWidget *numberField(QLineEdit *&edit, const QString &name, const QString &hint,
                         const QString &icon);

    LiveState *m_live = nullptr;
    bool m_loading = true;
    bool m_saved = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    QString m_stampPaidBy;
    QString m_tdsMode;
    purchase_arithmetic::Micros m_tdsPercent = 0;
    purchase_arithmetic::PurchaseFigures m_figures;
    QString m_refusal;
    bool m_showRefusal = false;

    std::optional<QJsonObject> m_preview;
    PreviewState m_previewState = PreviewState::None;
    QString m_previewKey;
    QString m_previewError;
    LoadGuard m_previewLoads;
    QTimer *m_previewTimer = nullptr;

    LoadedStateView *m_state = nullptr;
    RecoverySheetLayout *m_sheet = nullptr;
    PurchaseEntitySection *m_entity = nullptr;
    RecoverySheetSection *m_entitySectionFrame = nullptr;
    RecoverySheetSection *m_pricingSection = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_landingRate = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_rateToAssociate = nullptr;
    QLineEdit *m_dueIntroducer = nullptr;
    QWidget *m_rateToAssociateCell = nullptr;
    QComboBox *m_paidBy = nullptr;
    QComboBox *m_tdsModeBox = nullptr;
    QLabel *m_tdsLabel = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QWidget *m_panelContent = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    struct Panel;
    std::unique_ptr<Panel> m_panel;
    RecoverySubmitButton *m_panelSubmit = nullptr;
    RecoverySubmitButton *m_barSubmit = nullptr;
    QPushButton *m_cancel = nullptr;
    RecoverySheetBar *m_bar = nullptr;
};
