/*
 * Runs a one-page form whose data lives in the controller's state, not in the widgets. Edits are
 * written to that state at once; those that alter other parts of the page then call refresh(),
 * which sets the title and load face and, once the record is loaded, has fillForm() copy the state
 * back into the widgets. During that copy m_filling mutes the drop-down handlers, so showing a
 * value is not taken for choosing one. Submit turns on the field messages and sends only when the
 * checks pass; controller signals then close the page or open the client form.
 */
#include "features/clients/screens/lms_onboarding_associate_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_onboarding_associate_controller.h"
#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/widgets/lms_onboarding_form_kit.h"
#include "features/clients/widgets/master_fields.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/leads/widgets/product_multi_select.h"
#include "features/sheet_kit/widgets/introducer_picker_field.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

namespace lasch = lms_onboarding_choices;
namespace laform = lms_associate_form;

QLabel *lasSection(const QString &title, QWidget *parent)
{
    auto *label = new QLabel(title, parent);
    label->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;margin-top:8px;"));
    return label;
}

QString lasRequired(const QString &label, bool required)
{
    return required ? label + QStringLiteral(" *") : label;
}

} // namespace

AssociateLMSOnboardingScreen::AssociateLMSOnboardingScreen(qint64 leadId, QWidget *parent)
    : QWidget(parent), m_ctl(new LmsAssociateOnboardingController(leadId, this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsAssociateOnboardingScreen"));
    // The frame comes first because buildForm() places its widgets inside m_frame->form(). The
    // callback runs the same load as the constructor's last line.
    m_frame = lms_form_kit::addFrame(this, [this] { detach(m_ctl->load()); });

    buildForm();
    // Must be set before a document tile can report a change, since that callback dereferences
    // m_leave.
    m_leave = new LeaveGuard(m_frame->form());

    connect(m_ctl, &LmsAssociateOnboardingController::changed, this,
            &AssociateLMSOnboardingScreen::refresh);
    lms_form_kit::showNotes(this, m_live, m_ctl);
    connect(m_ctl, &LmsAssociateOnboardingController::switchToClientForm, this, [this] {
        lms_form_kit::openOtherForm(this, lms_onboarding_routes::clientForm, m_ctl->leadId());
    });
    // The submission runs detached, so its end may come when the page is no longer live; nothing
    // is closed then.
    connect(m_ctl, &LmsAssociateOnboardingController::submitted, this, [this] {
        if (m_live->isLive())
            lms_form_kit::closeSubmitted(this, m_leave, QStringLiteral("Submitted Successfully"));
    });
    // Shows the controller's starting state first, so the title and load face do not have to wait
    // for the first changed signal.
    refresh();
    detach(m_ctl->load());
}

AssociateLMSOnboardingScreen::~AssociateLMSOnboardingScreen() = default;

// Runs once, from the constructor. It creates the widgets and connects them, while the values come
// later from fillForm(); anything that depends on the state therefore belongs there and not here.
void AssociateLMSOnboardingScreen::buildForm()
{
    QWidget *page = m_frame->form();
    auto *column = new QVBoxLayout(page);

    column->addWidget(lasSection(QStringLiteral("Onboarding As"), page));
    m_type = new OnboardingTypeSelect(
        QStringLiteral("ASSOCIATE"), {}, false,
        QStringLiteral(
            "Choosing a Client or Introducer option moves this onboarding to that form."),
        page);
    column->addWidget(m_type);
    // The type is not written to the state here: the controller handles the change as a detached
    // task, and fillForm() disables the selector while isChangingType() holds.
    connect(m_type, &OnboardingTypeSelect::changed, this,
            [this](const QString &code) { detach(m_ctl->changeType(code)); });

    column->addWidget(lasSection(QStringLiteral("Products"), page));
    m_products = new ProductMultiSelect({}, {}, page);
    column->addWidget(m_products);
    connect(m_products, &ProductMultiSelect::toggled, this, [this](const QString &code) {
        laform::toggleProduct(m_ctl->state(), code);
        refresh();
    });

    // Each change goes straight into the state; fillForm() shows the state back.
    const auto choice = [this](QComboBox *box,
                               std::optional<QString> LmsAssociateFormState::*member) {
        // currentTextChanged also fires when code sets the box, so without the m_filling check
        // fillForm() would write back what it is just showing. Only the messages are redone
        // afterwards, not the whole page.
        connect(box, &QComboBox::currentTextChanged, this, [this, box, member] {
            if (m_filling)
                return;
            m_ctl->state().*member = lms_form_kit::choiceOf(box);
            showFieldErrors();
        });
    };
    const auto text = [this](QLineEdit *edit, QString LmsAssociateFormState::*member) {
        // textEdited fires for typing but not for setText(), so this handler needs no m_filling
        // check.
        connect(edit, &QLineEdit::textEdited, this, [this, member](const QString &t) {
            m_ctl->state().*member = t;
            showFieldErrors();
        });
    };
    // A field with its message line under it.
    const auto checked = [this](QWidget *field, const QString &key) {
        // The key must equal the field name that laform::fieldProblems() reports.
        // showFieldErrors() looks messages up by it, so a problem with an unregistered key would
        // show nowhere.
        QLabel *error = nullptr;
        QWidget *box = lms_form_kit::withError(field, &error);
        m_errors.insert(key, error);
        return box;
    };
    const auto lineEdit = [page](const QString &name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(name);
        return edit;
    };

    column->addWidget(lasSection(QStringLiteral("Basic Information"), page));
    auto *basic = new QFormLayout;
    column->addLayout(basic);
    m_category = lms_form_kit::combo(lasch::categories(), page, QStringLiteral("lmsCategory"));
    basic->addRow(QStringLiteral("Category *"), checked(m_category, QStringLiteral("category")));
    // Goes through chooseCategory() instead of a plain member write, and then refreshes
    // everything, because the sub category list and the document section are both derived from the
    // category.
    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (m_filling || t.isEmpty())
            return;
        laform::chooseCategory(m_ctl->state(), t);
        refresh();
    });
    m_subCategoryLabel = new QLabel(QStringLiteral("Sub Category *"), page);
    m_subCategory = new QComboBox(page);
    m_subCategory->setObjectName(QStringLiteral("lmsSubCategory"));
    basic->addRow(m_subCategoryLabel, checked(m_subCategory, QStringLiteral("subCategory")));
    connect(m_subCategory, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (m_filling || t.isEmpty())
            return;
        m_ctl->state().subCategoryChoice = t;
        refresh();
    });
    m_nameLabel = new QLabel(page);
    m_name = lineEdit(QStringLiteral("lmsName"));
    basic->addRow(m_nameLabel, checked(m_name, QStringLiteral("name")));
    text(m_name, &LmsAssociateFormState::name);
    m_occupation = lms_form_kit::occupationField(
        lasch::occupations(), page, QStringLiteral("lmsOccupation"),
        [this](const QString &occupation) { m_ctl->state().occupationChoice = occupation; });
    // Wired by hand instead of through checked(), because the message label is also kept as a
    // member: the typing handler below clears this one message directly.
    basic->addRow(QStringLiteral("Occupation *"),
                  lms_form_kit::withError(m_occupation, &m_occupationError));
    m_errors.insert(QStringLiteral("occupation"), m_occupationError);
    // Typing only clears the message. The stored choice changes through the callback given to
    // occupationField(), so text and state can differ until submit compares the text with the
    // options.
    connect(m_occupation, &QLineEdit::textEdited, this,
            [this] { lms_form_kit::showError(m_occupationError, {}); });

    column->addWidget(lasSection(QStringLiteral("Other Details"), page));
    auto *other = new QFormLayout;
    column->addLayout(other);
    m_heardFrom = lms_form_kit::combo(lasch::howHeard(), page, QStringLiteral("lmsHeardFrom"));
    other->addRow(QStringLiteral("How did you hear about us? *"),
                  checked(m_heardFrom, QStringLiteral("howHeard")));
    choice(m_heardFrom, &LmsAssociateFormState::howHeardChoice);
    m_clientManagement = lms_form_kit::combo(lasch::clientManagements(), page,
                                             QStringLiteral("lmsClientManagement"));
    other->addRow(QStringLiteral("Client Management *"),
                  checked(m_clientManagement, QStringLiteral("clientManagement")));
    choice(m_clientManagement, &LmsAssociateFormState::clientManagementChoice);
    m_introducer = new IntroducerPickerField(
        [](QString q) { return ClientService::searchIntroducers(std::move(q)); }, page);
    m_introducer->setObjectName(QStringLiteral("lmsIntroducer"));
    m_introducer->setLabel(QStringLiteral("Introducer"));
    other->addRow(m_introducer);
    connect(m_introducer, &IntroducerPickerField::selected, this, [this](const QVariantMap &row) {
        LmsAssociateFormState &s = m_ctl->state();
        // Keeps a missing value apart from an empty one. A row without "introducer_code" yields an
        // invalid QVariant and so nullopt, while a code of "" stays an empty string.
        const auto optText = [](const QVariant &v) {
            return v.isNull() || !v.isValid() ? std::nullopt : std::optional<QString>(v.toString());
        };
        s.introducerId = lasch::asId(row.value("id"));
        s.introducerDisplayName = optText(row.value("name"));
        s.introducerDisplayCode = optText(row.value("introducer_code"));
        refresh();
    });
    // All three values are reset together, so no name or code of the former introducer stays
    // behind without its id.
    connect(m_introducer, &IntroducerPickerField::clearRequested, this, [this] {
        LmsAssociateFormState &s = m_ctl->state();
        s.introducerId.reset();
        s.introducerDisplayName.reset();
        s.introducerDisplayCode.reset();
        refresh();
    });
    m_grade = lms_form_kit::combo(lasch::grades(), page, QStringLiteral("lmsGrade"));
    other->addRow(QStringLiteral("Grade *"), checked(m_grade, QStringLiteral("grade")));
    choice(m_grade, &LmsAssociateFormState::gradeChoice);

    column->addWidget(lasSection(QStringLiteral("Assignment"), page));
    auto *assignment = new QFormLayout;
    column->addLayout(assignment);
    m_rm = new QComboBox(page);
    m_rm->setObjectName(QStringLiteral("lmsRm"));
    // The retry reloads just the manager choices, not the whole record, so the other entries are
    // not fetched again.
    assignment->addRow(
        QStringLiteral("Relationship Manager"),
        lms_form_kit::withListFailure(m_rm, &m_rmFailure, [this] { detach(m_ctl->reloadRm()); }));
    // Listens to the index, which changes even between two users with the same displayed name.
    // Refilling the list moves the index too, and the m_filling check keeps that from overwriting
    // rmId.
    connect(m_rm, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().rmId = lms_form_kit::userOf(m_rm);
    });

    column->addWidget(lasSection(QStringLiteral("Contact Details"), page));
    auto *contact = new QFormLayout;
    column->addLayout(contact);
    m_contactName = lineEdit(QStringLiteral("lmsContactName"));
    contact->addRow(QStringLiteral("Contact Name *"),
                    checked(m_contactName, QStringLiteral("contactName")));
    text(m_contactName, &LmsAssociateFormState::contactName);
    m_contactNumberLabel = new QLabel(page);
    m_contactNumber = lineEdit(QStringLiteral("lmsContactNumber"));
    // The hint merely steers on-screen keyboards; the validator does the filtering. It accepts
    // zero to ten digits, so an eleventh is refused, but a number of four digits can still be
    // typed and is left to the checks at submit.
    m_contactNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    // Typing takes digits only; a prefilled number is shown as loaded.
    m_contactNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_contactNumber));
    contact->addRow(m_contactNumberLabel,
                    checked(m_contactNumber, QStringLiteral("contactNumber")));
    text(m_contactNumber, &LmsAssociateFormState::contactNumber);
    m_contactEmailLabel = new QLabel(page);
    m_contactEmail = lineEdit(QStringLiteral("lmsContactEmail"));
    contact->addRow(m_contactEmailLabel, checked(m_contactEmail, QStringLiteral("contactEmail")));
    text(m_contactEmail, &LmsAssociateFormState::contactEmail);
    m_relation = lms_form_kit::combo(lasch::relations(), page, QStringLiteral("lmsRelation"));
    // relationChoice is a plain text with no unset value, so the first entry is dropped and the
    // field gets no message line. This happens before the connect below, so the removal cannot
    // write to the state.
    m_relation->removeItem(0);
    contact->addRow(QStringLiteral("Relation *"), m_relation);
    connect(m_relation, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling && !t.isEmpty())
            m_ctl->state().relationChoice = t;
    });

    column->addWidget(lasSection(QStringLiteral("Documents"), page));
    // The documents get a container and layout of their own, so rebuildDocuments() can empty it
    // without touching the rest of the page.
    auto *docs = new QWidget(page);
    m_documents = new QVBoxLayout(docs);
    m_documents->setContentsMargins(0, 0, 0, 0);
    column->addWidget(docs);

    m_submit = new QPushButton(page);
    m_submit->setObjectName(QStringLiteral("lmsSubmit"));
    column->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // The checks show their messages under their fields from the first press on; a
        // failed one keeps the form from going out.
        m_showErrors = true;
        // Shown before the checks return, so a press that sends nothing still tells the user why.
        showFieldErrors();
        // A typed text that is no option is never sent in place of the one chosen before.
        if (!lms_form_kit::occupationError(m_occupation->text(), lasch::occupations()).isEmpty())
            return;
        if (!laform::fieldProblems(m_ctl->state()).isEmpty())
            return;
        detach(m_ctl->submit());
    });
    m_ctl->sendGuard()->addControl(m_submit);
    column->addStretch(1);
}

// The single way from state to screen, called by the controller's changed signal and by handlers
// whose edit affects other widgets. Until the record is loaded only the title and load face are
// updated, and the fields stay as they are.
void AssociateLMSOnboardingScreen::refresh()
{
    if (!m_live->isLive())
        return;
    m_frame->setTitle(OnboardingTypeOptions::label(m_ctl->state().selectedType) +
                      QStringLiteral(" Onboarding"));
    m_frame->showLoad(m_ctl->loaded(), m_ctl->isLoading(), m_ctl->loadError());
    if (m_ctl->loaded())
        fillForm();
}

// Copies the whole state into the widgets. m_filling must be true for the entire copy and false
// afterwards: an early return added in between would leave the drop-downs mute, and later choices
// would no longer reach the state.
void AssociateLMSOnboardingScreen::fillForm()
{
    m_filling = true;
    const LmsAssociateFormState &s = m_ctl->state();
    m_type->setSelected(s.selectedType);
    m_type->setEnabled(!m_ctl->isChangingType());
    m_products->setProducts(s.products);
    lms_form_kit::showChoice(m_category, s.categoryChoice);
    // The list depends on the category, so it is rebuilt each time. A combo box selects the first
    // item added to an empty list; the blank one takes that place, so no real sub category appears
    // chosen by itself.
    m_subCategory->clear();
    m_subCategory->addItem(QString());
    m_subCategory->addItems(lasch::subCategories(s.categoryChoice.value_or(QString())));
    lms_form_kit::showChoice(m_subCategory, s.subCategoryChoice);
    m_subCategoryLabel->setVisible(s.categoryChoice.has_value());
    // The parent is the box that checked() put around the field, so hiding it hides the message
    // line as well.
    m_subCategory->parentWidget()->setVisible(s.categoryChoice.has_value());
    m_nameLabel->setText(laform::nameLabel(s) + QStringLiteral(" *"));
    // Set only when different, because setText() moves the cursor to the end and drops the
    // selection.
    if (m_occupation->text() != s.occupationChoice.value_or(QString()))
        m_occupation->setText(s.occupationChoice.value_or(QString()));
    lms_form_kit::showChoice(m_heardFrom, s.howHeardChoice);
    lms_form_kit::showChoice(m_clientManagement, s.clientManagementChoice);
    m_introducer->setIntroducer(s.introducerId, s.introducerDisplayName, s.introducerDisplayCode);
    lms_form_kit::showChoice(m_grade, s.gradeChoice);
    lms_form_kit::showUsers(m_rm, m_ctl->rmChoices(), s.rmId);
    lms_form_kit::showListFailure(m_rm, m_rmFailure, m_ctl->rmFailure());
    // The star follows the state: "Contact Number" when the contact is optional, "Contact Number
    // *" when it is not.
    const bool optional = laform::contactOptional(s);
    m_contactNumberLabel->setText(lasRequired(QStringLiteral("Contact Number"), !optional));
    m_contactEmailLabel->setText(lasRequired(QStringLiteral("Contact Email"), !optional));
    // Same comparison as for the occupation: a refresh that arrives while the user types leaves an
    // unchanged field and its cursor alone.
    for (auto [edit, value] :
         {std::pair{m_name, s.name}, std::pair{m_contactName, s.contactName},
          std::pair{m_contactNumber, s.contactNumber}, std::pair{m_contactEmail, s.contactEmail}})
        if (edit->text() != value)
            edit->setText(value);
    m_relation->setCurrentText(s.relationChoice);
    rebuildDocuments();
    m_submit->setText(m_ctl->isSubmitting() ? QStringLiteral("Submitting...")
                                            : QStringLiteral("Submit Onboarding"));
    m_submit->setEnabled(m_ctl->canSubmit());
    m_filling = false;
    showFieldErrors();
}

// Rebuilds all messages from nothing. Before the first press of submit the hash stays empty, and
// value() returns an empty string for an absent key, so every label is cleared; a corrected field
// loses its message the same way.
void AssociateLMSOnboardingScreen::showFieldErrors()
{
    QHash<QString, QString> messages;
    if (m_showErrors) {
        // insert() replaces an existing entry, so when one field has several problems the last one
        // is shown.
        for (const LmsFieldProblem &p : laform::fieldProblems(m_ctl->state()))
            messages.insert(p.field, p.message);
        // A typed occupation that is no option is told as such.
        const QString occupation =
            lms_form_kit::occupationError(m_occupation->text(), lasch::occupations());
        // Inserted after the field problems, so for the occupation this message wins over one
        // already collected.
        if (!occupation.isEmpty())
            messages.insert(QStringLiteral("occupation"), occupation);
    }
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        lms_form_kit::showError(it.value(), messages.value(it.key()));
}

void AssociateLMSOnboardingScreen::rebuildDocuments()
{
    // Deletion is deferred because the rebuild can be started by a tile's own callback, through
    // refresh(). Deleting at once could destroy the tile while its handler is still running.
    clearLayout(m_documents, LayoutClear::DeleteLater);
    const LmsAssociateFormState &s = m_ctl->state();
    if (!s.categoryChoice) {
        auto *note = new QLabel(
            QStringLiteral("Please select a Category first to view required documents."));
        note->setObjectName(QStringLiteral("lmsDocumentsNote"));
        note->setStyleSheet(QStringLiteral("color:grey;font-style:italic;"));
        m_documents->addWidget(note);
        return;
    }
    for (const LmsAssociateBox &box : laform::boxes(s)) {
        // The tile is drawn from s.documents, but changes go through the accessor, which fetches
        // the controller's current documents at the time of the call.
        auto *tile = lms_form_kit::editableDocumentTile(
            this, box.title, box.key, s.documents,
            [this]() -> LmsDocuments & { return m_ctl->state().documents; },
            [this] {
                // The guard is told of the change explicitly, then the refresh replaces every
                // tile, including the one that reported it.
                m_leave->markDirty();
                refresh();
            });
        m_documents->addWidget(tile);
    }
}
