#pragma once

// The one screen on which a vendor is added (no vendor) or edited (a vendor from the
// directory). It closes with true after a save; the directory then reloads.

#include "features/masters/vendor/vendor.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class IntroducerPickerField;
class LeaveGuard;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SearchableDropdown;
class SectionCard;
struct VendorFormValues;
namespace send {
class SendGuard;
}

class VendorFormScreen : public QWidget
{
    Q_OBJECT
public:
    explicit VendorFormScreen(std::optional<Vendor> vendor = std::nullopt,
                              QWidget *parent = nullptr);
    ~VendorFormScreen() override;

    bool isLoading() const { return m_loading; }
    bool isEditMode() const { return m_vendor.has_value(); }
    // The look-ups; each that fails says why with Retry under its field. The address and bank
    // fields still take typed text; the people lists stay empty until Retry fills them.
    enum class Lookup {
        States,
        Districts,
        Pincodes,
        Banks,
        Branches,
        Ifsc,
        Associates,
        SalesPersons,
        Rms
    };
    // Why the look-up failed; empty when it answered (or is running).
    QString lookupFailure(Lookup which) const { return m_lookupFailures.at(int(which)); }
    ErrorRetryBlock *lookupFailureBlock(Lookup which) const
    {
        return m_lookupBlocks.at(int(which));
    }
    // The vendor the form saves to: the edited one, or the one it has created.
    std::optional<qint64> vendorId() const { return m_vendorId; }
    // A document held for upload; empty when none.
    QString pickedFile(const QString &field) const { return m_picked.value(field); }
    // Holds path for field after the type and size checks; false (with a message) when refused.
    bool holdFile(const QString &field, const QString &path);

    // Documents: allow-listed types under a size cap.
    static QStringList allowedDocumentTypes();
    static constexpr qint64 kMaxDocumentBytes = 10 * 1024 * 1024;

    QCoro::Task<> save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TextField
    {
        QString label;
        QLineEdit *edit = nullptr;
        QLabel *error = nullptr;
        QWidget *box = nullptr;
        std::function<QString(const QString &)> validate;
    };
    struct DocRow
    {
        QString field;
        QString title;
        QLabel *status = nullptr;
        QLabel *mark = nullptr;
        QPushButton *choose = nullptr;
        QPushButton *remove = nullptr;
        QWidget *box = nullptr;
    };

    QWidget *buildBody();
    QWidget *buildFooter();
    TextField *addText(const QString &name, const QString &label, bool required = false);
    SearchableDropdown *addChoice(const QString &name, const QString &label, QWidget **box);
    QWidget *boxed(const QString &caption, QWidget *control, QLabel **error = nullptr);
    DocRow *addDoc(const QString &field, const QString &title);
    SectionCard *section(const QString &icon, const QString &title, QList<QWidget *> fields,
                         QList<QWidget *> wide = {});
    void relayout();
    void layoutSection(SectionCard *card);

    void setTextChoices(SearchableDropdown *dd, const QStringList &items, const QString &current);
    void setIdChoices(SearchableDropdown *dd, const QList<QVariantMap> &maps,
                      const std::optional<qint64> &current,
                      const std::function<QString(const QVariantMap &)> &label);
    void refreshCascades();
    void refreshDocRow(DocRow *row);
    void setVendorType(const QString &type);

    QCoro::Task<> initialLoad();
    QCoro::Task<> onStateChanged(QString state);
    QCoro::Task<> onDistrictChanged(QString district);
    QCoro::Task<> onBankChanged(QString bank);
    QCoro::Task<> onBranchChanged(QString branch);
    // The look-ups for the state, district (city), bank and branch as they stand.
    QCoro::Task<> loadStates();
    QCoro::Task<> loadBanks();
    QCoro::Task<> loadDistricts();
    QCoro::Task<> loadPincodes();
    QCoro::Task<> loadBranches();
    QCoro::Task<> loadIfsc();
    // The associates, sales persons and RMs to choose from.
    QCoro::Task<> loadAssociates();
    QCoro::Task<> loadSalesPersons();
    QCoro::Task<> loadRMs();
    // Puts a people list's answer (or its failure) into its drop-down.
    void setPeople(Lookup which, const QList<QVariantMap> &list, const QString &failure);
    // Puts the failure line of which under field inside box; returns box.
    QWidget *withLookupFailure(QWidget *box, Lookup which);
    void showLookupFailures();
    void onPincodePicked(const QString &pincode);
    QCoro::Task<> pickFile(QString field);
    void fill(const Vendor &v);

    bool validate();
    VendorFormValues values() const;
    QString storedPath(const QString &field) const;
    void showMessage(const QString &text, bool error);

    std::optional<Vendor> m_vendor;
    std::optional<qint64> m_vendorId;
    std::optional<QString> m_loadedPurchases;
    bool m_loading = true;
    bool m_fillFailed = false;
    bool m_holderEdited = false;

    // Choices and hidden texts.
    QString m_profile, m_vendorType, m_depository;
    QString m_state, m_district, m_city, m_pincode, m_bank, m_branch;
    QString m_associateLabel, m_introducerName;
    bool m_introducerFromAssociate = false;
    std::optional<qint64> m_ba, m_introducer, m_salesPerson, m_rm;
    std::optional<QString> m_introducerDisplay, m_introducerCode;

    QStringList m_states, m_districts, m_pincodes, m_banks, m_branches;
    QList<QVariantMap> m_associates, m_salesPersons, m_rms;
    bool m_districtsLoading = false, m_pincodesLoading = false, m_branchesLoading = false;
    int m_districtLoad = 0, m_pincodeLoad = 0, m_branchLoad = 0, m_ifscLoad = 0;
    static constexpr int kLookups = int(Lookup::Rms) + 1;
    std::array<QString, kLookups> m_lookupFailures;
    std::array<ErrorRetryBlock *, kLookups> m_lookupBlocks{};

    QHash<QString, QString> m_picked;   // field -> local path
    QHash<QString, QString> m_uploaded; // field -> path sent for the vendor kept in m_vendorId

    QHash<QString, TextField *> m_texts;
    QList<TextField *> m_textOrder;
    QHash<QString, DocRow *> m_docs;
    QPlainTextEdit *m_address = nullptr;
    SearchableDropdown *m_typeField = nullptr, *m_profileField = nullptr,
                       *m_associateField = nullptr, *m_salesField = nullptr, *m_rmField = nullptr,
                       *m_stateField = nullptr, *m_districtField = nullptr,
                       *m_pincodeField = nullptr, *m_bankField = nullptr,
                       *m_branchField = nullptr, *m_depositoryField = nullptr;
    QWidget *m_associateBox = nullptr;
    QStackedWidget *m_pincodeStack = nullptr, *m_branchStack = nullptr;
    QLabel *m_branchCaption = nullptr;
    IntroducerPickerField *m_introducerField = nullptr;

    QStackedWidget *m_pages = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_holder;
    QList<SectionCard *> m_sections; // in the one-column order
    QHash<SectionCard *, QPair<QList<QWidget *>, QList<QWidget *>>> m_sectionFields;
    int m_columns = 0;
    QLabel *m_note = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_fillNote = nullptr;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_send = nullptr;
};
