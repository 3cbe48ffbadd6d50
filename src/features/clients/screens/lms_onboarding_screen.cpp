#include "features/clients/screens/lms_onboarding_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/lms_onboarding_controller.h"
#include "features/clients/widgets/lms_onboarding_form_kit.h"
#include "features/clients/widgets/master_fields.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/leads/widgets/product_multi_select.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lch = lms_onboarding_choices;

namespace {

QString lmsNameLabel(const LmsClientFormState &s)
{
    if (s.category != QLatin1String("Non Individual"))
        return QStringLiteral("Full Name as per PAN Card");
    if (s.subCategory == QLatin1String("HUF"))
        return QStringLiteral("HUF Name");
    if (s.subCategory == QLatin1String("Partnership"))
        return QStringLiteral("Partnership Name as per PAN Card");
    return QStringLiteral("Company Name as per PAN Card");
}

} // namespace

LMSOnboardingScreen::LMSOnboardingScreen(qint64 leadId, QWidget *parent)
    : QWidget(parent), m_ctl(new LmsOnboardingController(leadId, this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsOnboardingScreen"));
    auto *outer = new QVBoxLayout(this);
    m_frame = new LmsFormFrame(this);
    outer->addWidget(m_frame);
    connect(m_frame, &LmsFormFrame::retryRequested, this, [this] { detach(m_ctl->load()); });

    buildForm();
    m_leave = new LeaveGuard(m_form);

    connect(m_ctl, &LmsOnboardingController::changed, this, &LMSOnboardingScreen::refresh);
    connect(m_ctl, &LmsOnboardingController::problem, this, [this](const QString &text) {
        if (m_live->isLive())
            SnackBar::show(this, text, SnackBar::Kind::Error);
    });
    connect(m_ctl, &LmsOnboardingController::notice, this, [this](const QString &text) {
        if (m_live->isLive())
            SnackBar::show(this, text, SnackBar::Kind::Info);
    });
    connect(m_ctl, &LmsOnboardingController::switchToAssociateForm, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            detach(nav->replace(lms_onboarding_routes::associateForm,
                                {{lms_onboarding_routes::argLeadId, m_ctl->leadId()}}));
    });
    connect(m_ctl, &LmsOnboardingController::submitted, this, [this] {
        SnackBar::show(this, QStringLiteral("Submitted successfully"), SnackBar::Kind::Success,
                       4000);
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
    });
    refresh();
    detach(m_ctl->load());
}

LMSOnboardingScreen::~LMSOnboardingScreen() = default;

void LMSOnboardingScreen::buildForm()
{
    m_form = m_frame->form();
    auto *column = new QVBoxLayout(m_form);

    m_lockBanner =
        new QLabel(QStringLiteral("This onboarding is locked (Pending Approval)"), m_form);
    m_lockBanner->setObjectName(QStringLiteral("lmsLockBanner"));
    m_lockBanner->setStyleSheet(QStringLiteral("color:#D32F2F;font-weight:bold;"));
    column->addWidget(m_lockBanner);

    m_type = new OnboardingTypeSelect(QStringLiteral("CLIENT"), {}, true, {}, m_form);
    column->addWidget(m_type);
    connect(m_type, &OnboardingTypeSelect::changed, this,
            [this](const QString &code) { detach(m_ctl->changeType(code)); });

    auto *products = new ProductMultiSelect({}, {}, m_form);
    m_productsCard = products;
    column->addWidget(products);
    connect(products, &ProductMultiSelect::toggled, this, [this](const QString &code) {
        m_ctl->state().toggleProduct(code);
        refresh();
    });

    auto *form = new QFormLayout;
    column->addLayout(form);
    m_categoryRow = new QWidget(m_form);
    auto *catRow = new QHBoxLayout(m_categoryRow);
    catRow->setContentsMargins(0, 0, 0, 0);
    m_category =
        lms_form_kit::combo(lch::categories(), m_categoryRow, QStringLiteral("lmsCategory"));
    m_subCategory = new QComboBox(m_categoryRow);
    m_subCategory->setObjectName(QStringLiteral("lmsSubCategory"));
    catRow->addWidget(m_category);
    catRow->addWidget(m_subCategory);
    form->addRow(QStringLiteral("Category *"), m_categoryRow);
    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling || text.isEmpty())
            return;
        m_ctl->state().chooseCategory(text);
        refresh();
    });
    connect(m_subCategory, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling || text.isEmpty())
            return;
        m_ctl->state().chooseSubCategory(text);
        refresh();
    });

    m_nameLabel = new QLabel(m_form);
    m_name = new QLineEdit(m_form);
    m_name->setObjectName(QStringLiteral("lmsName"));
    form->addRow(m_nameLabel, m_name);
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_ctl->state().name = t; });

    m_associate = new QPushButton(m_form);
    m_associate->setObjectName(QStringLiteral("lmsAssociate"));
    form->addRow(QStringLiteral("Associate *"), m_associate);
    connect(m_associate, &QPushButton::clicked, this, &LMSOnboardingScreen::openAssociateSearch);

    m_occupation = lms_form_kit::combo(lch::occupations(), m_form, QStringLiteral("lmsOccupation"));
    form->addRow(QStringLiteral("Occupation *"), m_occupation);
    m_heardFrom = lms_form_kit::combo(lch::howHeard(), m_form, QStringLiteral("lmsHeardFrom"));
    form->addRow(QStringLiteral("How did you hear about us? *"), m_heardFrom);
    m_rm = new QComboBox(m_form);
    m_rm->setObjectName(QStringLiteral("lmsRm"));
    form->addRow(QStringLiteral("Relationship Manager"), m_rm);
    connect(m_occupation, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().occupation = lms_form_kit::choiceOf(m_occupation);
    });
    connect(m_heardFrom, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().heardFrom = lms_form_kit::choiceOf(m_heardFrom);
    });
    connect(m_rm, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().rmId = lms_form_kit::userOf(m_rm);
    });

    const auto textField = [this, form](const QString &label, const QString &name,
                                        QString LmsClientFormState::*member) {
        auto *edit = new QLineEdit(m_form);
        edit->setObjectName(name);
        form->addRow(label, edit);
        connect(edit, &QLineEdit::textEdited, this,
                [this, member](const QString &t) { m_ctl->state().*member = t; });
        return edit;
    };
    m_contactName = textField(QStringLiteral("Contact Name *"), QStringLiteral("lmsContactName"),
                              &LmsClientFormState::contactName);
    m_contactEmail = textField(QStringLiteral("Contact Email"), QStringLiteral("lmsContactEmail"),
                               &LmsClientFormState::contactEmail);
    m_contactNumber =
        textField(QStringLiteral("Contact Number"), QStringLiteral("lmsContactNumber"),
                  &LmsClientFormState::contactNumber);
    m_contactNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_contactNumber));
    m_relation = lms_form_kit::combo(lch::relations(), m_form, QStringLiteral("lmsRelation"));
    m_relation->removeItem(0);
    form->addRow(QStringLiteral("Relation *"), m_relation);
    connect(m_relation, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_ctl->state().relation = t.isEmpty() ? QStringLiteral("SELF") : t;
    });

    auto *docs = new QWidget(m_form);
    m_documents = new QVBoxLayout(docs);
    column->addWidget(new QLabel(QStringLiteral("Documents"), m_form));
    column->addWidget(docs);

    m_submit = new QPushButton(m_form);
    m_submit->setObjectName(QStringLiteral("lmsSubmit"));
    column->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(m_ctl->submit()); });
    m_ctl->sendGuard()->addControl(m_submit);
    column->addStretch(1);
}

void LMSOnboardingScreen::refresh()
{
    if (!m_live->isLive())
        return;
    const LmsClientFormState &s = m_ctl->state();
    m_frame->setTitle(OnboardingTypeOptions::label(s.onboardingType) +
                      QStringLiteral(" Onboarding"));
    m_frame->showLoad(m_ctl->loaded(), m_ctl->isLoading(), m_ctl->loadError());
    if (!m_ctl->loaded())
        return;
    fillForm();
}

void LMSOnboardingScreen::fillForm()
{
    m_filling = true;
    const LmsClientFormState &s = m_ctl->state();
    const bool introducer = OnboardingTypeOptions::isIntroducer(s.onboardingType);
    const bool needsAssociate = OnboardingTypeOptions::needsAssociate(s.onboardingType);
    m_lockBanner->setVisible(s.locked);
    m_type->setSelected(s.onboardingType);
    m_type->setEnabled(!m_ctl->isChangingType());
    m_productsCard->setVisible(!introducer);
    static_cast<ProductMultiSelect *>(m_productsCard)->setProducts(s.products);
    m_categoryRow->setVisible(!introducer);
    lms_form_kit::showChoice(m_category, s.category);
    m_subCategory->clear();
    m_subCategory->addItem(QString());
    m_subCategory->addItems(lch::subCategories(s.category.value_or(QString())));
    lms_form_kit::showChoice(m_subCategory, s.subCategory);
    m_subCategory->setVisible(s.category.has_value());
    m_nameLabel->setText(lmsNameLabel(s) + QStringLiteral(" *"));
    if (m_name->text() != s.name)
        m_name->setText(s.name);
    m_associate->setVisible(needsAssociate);
    m_associate->setText(s.selectedAssociateName());
    lms_form_kit::showChoice(m_occupation, s.occupation);
    lms_form_kit::showChoice(m_heardFrom, s.heardFrom);
    lms_form_kit::showUsers(m_rm, m_ctl->rmChoices(), s.rmId);
    for (auto [edit, text] :
         {std::pair{m_contactName, s.contactName}, std::pair{m_contactEmail, s.contactEmail},
          std::pair{m_contactNumber, s.contactNumber}})
        if (edit->text() != text)
            edit->setText(text);
    m_relation->setCurrentText(s.relation);
    rebuildDocuments();
    m_submit->setText(s.locked                ? QStringLiteral("Onboarding Locked")
                      : m_ctl->isSubmitting() ? QStringLiteral("Submitting...")
                                              : QStringLiteral("Submit Onboarding"));
    m_submit->setEnabled(m_ctl->canSubmit());
    m_form->setEnabled(!s.locked);
    m_filling = false;
}

void LMSOnboardingScreen::rebuildDocuments()
{
    lms_form_kit::clearLayout(m_documents);
    const LmsClientFormState &s = m_ctl->state();
    if (!s.category && !OnboardingTypeOptions::isIntroducer(s.onboardingType)) {
        auto *note = new QLabel(
            QStringLiteral("Please select a Category first to view required documents."));
        note->setStyleSheet(QStringLiteral("color:grey;font-style:italic;"));
        m_documents->addWidget(note);
        return;
    }
    for (const LmsDocument &doc : s.requiredFiles()) {
        auto *tile = lms_form_kit::documentTile(
            lms_onboarding_state::documentTitle(doc.key) +
                (doc.required ? QString() : QStringLiteral(" (Optional)")),
            doc.key, s.documents);
        const QString key = doc.key;
        connect(tile, &master_fields::MasterFileField::removeRequested, this, [this, key] {
            m_ctl->state().documents.picked.remove(key);
            m_ctl->state().documents.stored.remove(key);
            m_leave->markDirty();
            refresh();
        });
        connect(tile, &master_fields::MasterFileField::pickRequested, this, [this, key] {
            lms_form_kit::pickDocumentFor(this, [this, key](const QString &path) {
                m_ctl->state().documents.picked.insert(key, path);
                m_leave->markDirty();
                refresh();
            });
        });
        m_documents->addWidget(tile);
    }
}

void LMSOnboardingScreen::openAssociateSearch()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("lmsAssociateDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    auto *row = new QHBoxLayout;
    auto *query = new QLineEdit(dialog);
    query->setPlaceholderText(QStringLiteral("Search associate..."));
    auto *search = new QPushButton(QStringLiteral("Search"), dialog);
    row->addWidget(query);
    row->addWidget(search);
    column->addLayout(row);
    auto *list = new QListWidget(dialog);
    list->setFixedHeight(300);
    column->addWidget(list);
    const auto fill = [this, list] {
        list->clear();
        for (const QVariantMap &r : m_ctl->searchResults()) {
            auto *item = new QListWidgetItem(lch::textOf(r.value("name")) + QLatin1Char('\n') +
                                             lch::textOf(r.value("ba_code")));
            item->setData(Qt::UserRole, r);
            list->addItem(item);
        }
    };
    connect(m_ctl, &LmsOnboardingController::changed, list, fill);
    const auto run = [this, query] { detach(m_ctl->searchAssociates(query->text())); };
    connect(search, &QPushButton::clicked, dialog, run);
    connect(query, &QLineEdit::returnPressed, dialog, run);
    connect(list, &QListWidget::itemClicked, dialog, [this, dialog](QListWidgetItem *item) {
        m_ctl->chooseAssociate(item->data(Qt::UserRole).toMap());
        dialog->accept();
    });
    dialog->open();
}
