#pragma once

// The sections of the direct onboarding form, bound to its controller: the PAN search, the
// type chooser, then the introducer layout or the customer layout. Every section follows the
// controller at once (type, category, sub-category, look-up, files); typed text goes straight
// into the controller.

#include "features/clients/models/direct_onboarding_controller.h"

#include <QHash>
#include <QMap>
#include <QWidget>

class DirectFileTile;
class DirectGeoFields;
class DirectPanBanner;
class DirectValueDropdown;
class DirectSearchPick;
class FlowLayout;
class OnboardingTypeSelect;
class ProductMultiSelect;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SectionCard;

namespace master_fields {
class MasterDateField;
class MasterTextField;
} // namespace master_fields

class DirectOnboardingForm : public QWidget
{
    Q_OBJECT
public:
    explicit DirectOnboardingForm(DirectOnboardingController *controller, QWidget *parent = nullptr);

    // Runs the checks of the shown fields; the first failing one is scrolled into view.
    bool validate();
    // The titles of the sections shown, in order.
    QStringList shownSections() const;
    QStringList shownDocuments() const;

private:
    using Text = DirectOnboardingController::Text;
    using Id = DirectOnboardingController::Id;

    SectionCard *card(const QString &icon, const QString &title, QWidget *body);
    QWidget *column(const QList<QWidget *> &rows);
    master_fields::MasterTextField *bind(master_fields::MasterTextField *field, Text text,
                                         const QString &name = {});
    master_fields::MasterTextField *text(const QString &label, Text field, const QString &name = {},
                                         std::function<QString(const QString &)> check = {},
                                         int maxLength = 0, bool upper = false);
    master_fields::MasterTextField *mobile(const QString &label, Text field, bool requiredInCreate,
                                           const QString &name);
    DirectValueDropdown *optionDropdown(const QString &label, Id field, const QString &name,
                                        std::function<QVariantList()> options);
    // An option list of the controller's drop-downs.
    std::function<QVariantList()> list(const QString &key) const;
    DirectValueDropdown *userDropdown(const QString &label, Id field, const QString &name);
    master_fields::MasterDateField *dateField(const QString &label,
                                              DirectOnboardingController::DateField field,
                                              const QString &name);

    void buildPanSearch();
    void buildTypeChooser();
    void buildIntroducerBasics();
    void buildCustomerBasics();
    void buildAddresses();
    void buildKyc();
    void buildBankAndPeople();
    void buildAssociateSections();
    void buildDocuments();

    void refresh();
    void refreshPan();
    void refreshType();
    void refreshDocuments();

    DirectOnboardingController *m_ctl;
    QVBoxLayout *m_column = nullptr;
    QList<SectionCard *> m_cards;
    QMultiHash<Text, master_fields::MasterTextField *> m_texts;
    QList<std::function<void()>> m_refreshers;

    QVBoxLayout *m_pendingSlot = nullptr;
    QWidget *m_pendingBanner = nullptr;
    QPushButton *m_panSearch = nullptr;
    DirectPanBanner *m_panBanner = nullptr;
    QLabel *m_typeNote = nullptr;
    OnboardingTypeSelect *m_typeSelect = nullptr;
    QHash<QString, QString> m_typeReasons;
    DirectPanBanner *m_noTypeBanner = nullptr;

    SectionCard *m_introBasics = nullptr;
    SectionCard *m_products = nullptr;
    SectionCard *m_basics = nullptr;
    SectionCard *m_contact = nullptr;
    SectionCard *m_commAddress = nullptr;
    SectionCard *m_bank = nullptr;
    SectionCard *m_managers = nullptr;
    SectionCard *m_servicing = nullptr;
    SectionCard *m_associateProfile = nullptr;
    SectionCard *m_demat = nullptr;
    SectionCard *m_login = nullptr;
    SectionCard *m_emergency = nullptr;
    SectionCard *m_documents = nullptr;

    ProductMultiSelect *m_productSelect = nullptr;
    QStringList m_shownProducts;
    master_fields::MasterTextField *m_fullName = nullptr;
    master_fields::MasterTextField *m_companyName = nullptr;
    master_fields::MasterDateField *m_dob = nullptr;
    master_fields::MasterDateField *m_incorporation = nullptr;
    QPushButton *m_associatePicker = nullptr;
    QWidget *m_commFields = nullptr;
    QWidget *m_cinGstRow = nullptr;
    DirectGeoFields *m_permGeo = nullptr;
    DirectGeoFields *m_commGeo = nullptr;
    QWidget *m_fileGrid = nullptr;
    FlowLayout *m_fileFlow = nullptr;
    QList<DirectFileTile *> m_tiles;
    QStringList m_tileKeys;
};
