#pragma once

// The add-lead panel: slides in from the right over the whole window, loads the caller's role,
// team and campaigns, and holds one new lead's fields in section cards under the AI compose
// card. "Create lead" saves the lead (opening a recovery case when it wants share recovery),
// a duplicate refusal lists the existing records with "Assign to me" on claimable leads, and
// administrators can import a sheet of leads. Shown as a dialog route: it closes with a map
// holding kLeadIdKey (the lead created or claimed), an empty map after an import, and a null
// value when closed without a lead.

#include "features/leads/models/add_lead_form.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

struct DuplicateEntry;
namespace send {
class SendGuard;
}
struct LeadAiDraft;
struct LeadImportResult;
class AddLeadDuplicateDialog;
class AddLeadSectionCard;
class LeaveGuard;
class AppIntlPhoneField;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LoadedStateView;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class QWidget;
class OnboardingTypeChipGroups;
class ProductChipGroups;

class AddLeadPanel : public QDialog
{
    Q_OBJECT
public:
    static const QString kLeadIdKey; // "leadId"

    explicit AddLeadPanel(QWidget *parent = nullptr);
    ~AddLeadPanel() override;

    // The route result of an outcome: {kLeadIdKey: id}, or an empty map without id.
    static QVariant outcome(std::optional<qint64> leadId);
    // The panel's width in a window of windowWidth.
    static int panelWidth(int windowWidth);

    const AddLeadForm &form() const { return m_form; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool twoColumns() const { return m_twoColumns; }
    QSet<QString> aiSections() const { return m_aiSections; }
    // The result once closed; null until then or when closed without a lead.
    QVariant closedWith() const { return m_result; }

signals:
    void contextLoaded();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QCoro::Task<> loadContext();
    QCoro::Task<> loadTeam();
    QCoro::Task<> submit();
    QCoro::Task<> showDuplicates(QList<DuplicateEntry> entries);
    QCoro::Task<> claim(qint64 id);
    QCoro::Task<> runAiFill();
    QCoro::Task<> importExcel();
    QCoro::Task<> downloadSkipped(LeadImportResult result);
    QCoro::Task<> openAssociateSearch();

    QWidget *buildHeader();
    QWidget *buildFooter();
    void buildBody();
    QWidget *buildForm();
    AddLeadSectionCard *buildAiCard();
    AddLeadSectionCard *buildBasic();
    AddLeadSectionCard *buildClient();
    AddLeadSectionCard *buildDetails();
    AddLeadSectionCard *buildProducts();
    AddLeadSectionCard *buildCampaign();
    AddLeadSectionCard *buildAssignment();
    void refreshTeamFailure();
    void rebuildPhoneField();
    void placeSections();
    void placeSheet();

    // Brings every control in line with the form; errors show for the fields touched, and for
    // every field once the whole form was validated.
    void refresh();
    void refreshErrors();
    void refreshAi();
    void fillCombo(QComboBox *combo, const QList<QPair<QString, QVariant>> &items,
                   const QVariant &current);
    void touch(const QString &field);
    void applyDraft(const LeadAiDraft &draft);
    void setGlow(qreal strength);
    void closeWith(const QVariant &result);
    bool isOpen() const;
    void snack(const QString &text, bool error = true);

    AddLeadForm m_form;
    bool m_loading = true;
    bool m_teamLoading = false;
    QString m_teamFailure; // the team list's failure, told in the assignment card with Retry
    bool m_saving = false;
    bool m_closed = false;
    bool m_twoColumns = false;
    bool m_validatedAll = false;
    QSet<QString> m_touched;
    std::optional<qint64> m_createdLeadId; // saved, while its recovery case is still missing
    QJsonObject m_createdBody;             // what that lead was last saved with
    QVariant m_result;
    int m_phoneGeneration = 0;
    QString m_shownType;

    // AI state
    std::optional<QString> m_aiNote;
    bool m_noteFromAi = false;
    QStringList m_talkingPoints;
    QSet<QString> m_aiSections;
    QVariantAnimation *m_glow = nullptr;

    QWidget *m_sheet = nullptr;
    QStackedWidget *m_body = nullptr;
    LoadedStateView *m_context = nullptr;
    QWidget *m_formArea = nullptr;
    QBoxLayout *m_columns = nullptr;
    QVBoxLayout *m_left = nullptr;
    QVBoxLayout *m_right = nullptr;
    QList<AddLeadSectionCard *> m_sections;
    AddLeadSectionCard *m_assignmentCard = nullptr;
    class ErrorRetryBlock *m_teamFailureLine = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_create = nullptr;
    QPointer<AddLeadDuplicateDialog> m_duplicates;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_send = nullptr;       // the create
    send::SendGuard *m_caseSend = nullptr;   // the new lead's recovery case
    send::SendGuard *m_claimSend = nullptr;  // "Assign to me" on a duplicate
    send::SendGuard *m_importSend = nullptr; // the Excel import
    send::SendGuard *m_aiSend = nullptr;     // the AI fill

    // Fields
    QComboBox *m_salutation = nullptr;
    QLineEdit *m_name = nullptr;
    QWidget *m_phoneHolder = nullptr;
    AppIntlPhoneField *m_phone = nullptr;
    QLineEdit *m_altPhone = nullptr;
    QLineEdit *m_email = nullptr;
    OnboardingTypeChipGroups *m_types = nullptr;
    QToolButton *m_associate = nullptr;
    QWidget *m_associateBox = nullptr;
    QComboBox *m_occupation = nullptr;
    QWidget *m_occupationBox = nullptr;
    QLineEdit *m_company = nullptr;
    QWidget *m_companyBox = nullptr;
    QList<QToolButton *> m_stars;
    QPlainTextEdit *m_address = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_state = nullptr;
    QLineEdit *m_pincode = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_source = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    ProductChipGroups *m_products = nullptr;
    QComboBox *m_campaign = nullptr;
    QComboBox *m_tl = nullptr;
    QWidget *m_tlBox = nullptr;
    QComboBox *m_user = nullptr;
    QComboBox *m_userCampaign = nullptr;
    QWidget *m_userCampaignBox = nullptr;
    QHash<QString, QLabel *> m_errors; // field key -> its error text

    // AI compose card
    QPlainTextEdit *m_aiText = nullptr;
    QPushButton *m_aiFill = nullptr;
    QLabel *m_aiNoteLabel = nullptr;
    QWidget *m_aiPoints = nullptr;
};
