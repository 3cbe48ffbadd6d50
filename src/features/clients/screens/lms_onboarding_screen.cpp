#include "features/clients/screens/lms_onboarding_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/lms_onboarding_controller.h"
#include "features/clients/widgets/master_fields.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/leads/widgets/product_multi_select.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lch = lms_onboarding_choices;

namespace {

QComboBox *lmsCombo(const QStringList &items, QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(QString());
    box->addItems(items);
    return box;
}

void lmsShowChoice(QComboBox *box, const std::optional<QString> &value)
{
    const int at = value ? box->findText(*value) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

std::optional<QString> lmsChoiceOf(const QComboBox *box)
{
    const QString text = box->currentText();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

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
    auto *bar = new QHBoxLayout;
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"),
                                      QColor::fromRgb(0x0F172A), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this);
    });
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lmsOnboardingTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    bar->addWidget(back);
    bar->addWidget(m_title, 1);
    outer->addLayout(bar);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    auto *loading = new QWidget(m_pages);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new AppLoader(40, {}, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_error = new ErrorRetryBlock(m_pages);
    m_error->setObjectName(QStringLiteral("lmsLoadError"));
    m_pages->addWidget(m_error);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(m_ctl->load()); });

    buildForm();

    connect(m_ctl, &LmsOnboardingController::changed, this, &LMSOnboardingScreen::refresh);
    connect(m_ctl, &LmsOnboardingController::problem, this, [this](const QString &text) {
        if (m_live->isLive())
            SnackBar::show(this, text, SnackBar::Kind::Error);
    });
    connect(m_ctl, &LmsOnboardingController::switchToAssociateForm, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            detach(nav->replace(lms_onboarding_routes::associateForm,
                                {{lms_onboarding_routes::argLeadId, m_ctl->leadId()}}));
    });
    connect(m_ctl, &LmsOnboardingController::submitted, this, [this] {
        SnackBar::show(this, QStringLiteral("Submitted successfully"), SnackBar::Kind::Success,
                       4000);
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
    });
    refresh();
    detach(m_ctl->load());
}

LMSOnboardingScreen::~LMSOnboardingScreen() = default;

void LMSOnboardingScreen::buildForm()
{
    auto *scroll = new QScrollArea(m_pages);
    scroll->setWidgetResizable(true);
    m_form = new QWidget(scroll);
    scroll->setWidget(m_form);
    m_pages->addWidget(scroll);
    auto *column = new QVBoxLayout(m_form);

    m_lockBanner = new QLabel(QStringLiteral("This onboarding is locked (Pending Approval)"), m_form);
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
    m_category = lmsCombo(lch::categories(), m_categoryRow, QStringLiteral("lmsCategory"));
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
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) { m_ctl->state().name = t; });

    m_associate = new QPushButton(m_form);
    m_associate->setObjectName(QStringLiteral("lmsAssociate"));
    form->addRow(QStringLiteral("Associate *"), m_associate);
    connect(m_associate, &QPushButton::clicked, this, &LMSOnboardingScreen::openAssociateSearch);

    m_occupation = lmsCombo(lch::occupations(), m_form, QStringLiteral("lmsOccupation"));
    form->addRow(QStringLiteral("Occupation *"), m_occupation);
    m_heardFrom = lmsCombo(lch::howHeard(), m_form, QStringLiteral("lmsHeardFrom"));
    form->addRow(QStringLiteral("How did you hear about us? *"), m_heardFrom);
    m_rm = new QComboBox(m_form);
    m_rm->setObjectName(QStringLiteral("lmsRm"));
    form->addRow(QStringLiteral("Relationship Manager"), m_rm);
    connect(m_occupation, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().occupation = lmsChoiceOf(m_occupation);
    });
    connect(m_heardFrom, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().heardFrom = lmsChoiceOf(m_heardFrom);
    });
    connect(m_rm, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        const QVariant id = m_rm->currentData();
        m_ctl->state().rmId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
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
    m_contactNumber = textField(QStringLiteral("Contact Number"),
                                QStringLiteral("lmsContactNumber"),
                                &LmsClientFormState::contactNumber);
    m_contactNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_contactNumber));
    m_relation = lmsCombo(lch::relations(), m_form, QStringLiteral("lmsRelation"));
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
    column->addStretch(1);
}

void LMSOnboardingScreen::refresh()
{
    if (!m_live->isLive())
        return;
    const LmsClientFormState &s = m_ctl->state();
    m_title->setText(OnboardingTypeOptions::label(s.onboardingType) +
                     QStringLiteral(" Onboarding"));
    if (!m_ctl->loaded()) {
        m_error->setMessage(m_ctl->loadError());
        m_error->setRetryEnabled(!m_ctl->isLoading());
        m_pages->setCurrentIndex(m_ctl->loadError().isEmpty() || m_ctl->isLoading() ? 0 : 1);
        return;
    }
    m_pages->setCurrentIndex(2);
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
    lmsShowChoice(m_category, s.category);
    m_subCategory->clear();
    m_subCategory->addItem(QString());
    m_subCategory->addItems(lch::subCategories(s.category.value_or(QString())));
    lmsShowChoice(m_subCategory, s.subCategory);
    m_subCategory->setVisible(s.category.has_value());
    m_nameLabel->setText(lmsNameLabel(s) + QStringLiteral(" *"));
    if (m_name->text() != s.name)
        m_name->setText(s.name);
    m_associate->setVisible(needsAssociate);
    m_associate->setText(s.selectedAssociateName());
    lmsShowChoice(m_occupation, s.occupation);
    lmsShowChoice(m_heardFrom, s.heardFrom);
    m_rm->clear();
    m_rm->addItem(QString());
    for (const LmsUserChoice &c : m_ctl->rmChoices())
        m_rm->addItem(c.label, c.id);
    const int rmAt = s.rmId ? m_rm->findData(*s.rmId) : -1;
    m_rm->setCurrentIndex(rmAt < 0 ? 0 : rmAt);
    for (auto [edit, text] : {std::pair{m_contactName, s.contactName},
                              std::pair{m_contactEmail, s.contactEmail},
                              std::pair{m_contactNumber, s.contactNumber}})
        if (edit->text() != text)
            edit->setText(text);
    m_relation->setCurrentText(s.relation);
    rebuildDocuments();
    m_submit->setText(s.locked                  ? QStringLiteral("Onboarding Locked")
                      : m_ctl->isSubmitting() ? QStringLiteral("Submitting...")
                                              : QStringLiteral("Submit Onboarding"));
    m_submit->setEnabled(m_ctl->canSubmit());
    m_form->setEnabled(!s.locked);
    m_filling = false;
}

void LMSOnboardingScreen::rebuildDocuments()
{
    while (QLayoutItem *item = m_documents->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const LmsClientFormState &s = m_ctl->state();
    if (!s.category && !OnboardingTypeOptions::isIntroducer(s.onboardingType)) {
        auto *note = new QLabel(
            QStringLiteral("Please select a Category first to view required documents."));
        note->setStyleSheet(QStringLiteral("color:grey;font-style:italic;"));
        m_documents->addWidget(note);
        return;
    }
    for (const LmsDocument &doc : s.requiredFiles()) {
        master_fields::MasterFileField::Options options;
        options.label = lms_onboarding_state::documentTitle(doc.key) +
                        (doc.required ? QString() : QStringLiteral(" (Optional)"));
        options.stored = master_fields::MasterFileField::StoredStatus::UploadedTapTo;
        options.removeInMenu = false;
        auto *tile = new master_fields::MasterFileField(options);
        tile->setObjectName(QStringLiteral("lmsDoc_") + doc.key);
        const QString picked = s.documents.picked.value(doc.key);
        tile->setFile(picked.isEmpty() ? s.documents.stored.value(doc.key) : picked,
                      !picked.isEmpty());
        const QString key = doc.key;
        connect(tile, &master_fields::MasterFileField::removeRequested, this, [this, key] {
            m_ctl->state().documents.picked.remove(key);
            m_ctl->state().documents.stored.remove(key);
            refresh();
        });
        connect(tile, &master_fields::MasterFileField::pickRequested, this, [this, key] {
            QPointer<LMSOnboardingScreen> self(this);
            auto pick = [self, key]() -> QCoro::Task<> {
                const PickedDocument doc = co_await upload_file_utils::pickDocument();
                if (!self)
                    co_return;
                if (doc.path) {
                    self->m_ctl->state().documents.picked.insert(key, *doc.path);
                    self->refresh();
                } else if (doc.error) {
                    SnackBar::show(self, *doc.error, SnackBar::Kind::Error);
                }
            };
            detach(pick());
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
