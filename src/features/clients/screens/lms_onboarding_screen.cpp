/*
 * Shows one lead's onboarding form and keeps it in step with the state held by the controller.
 * buildForm() creates the widgets once; input goes into the controller's state, and refresh() with
 * fillForm() copies that state back into the widgets. Typed names and contacts stop at the state,
 * while category, sub-category, product and document changes also call refresh(), because other
 * parts of the form depend on them. m_filling is set during the copy, so the change signals it
 * causes are not taken for input. A submit press shows the field messages before the controller is
 * asked to send.
 */
#include "features/clients/screens/lms_onboarding_screen.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/section_card.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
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
#include <QResizeEvent>
#include <QVBoxLayout>

namespace lch = lms_onboarding_choices;

namespace {

// Picks the caption of the name field from category and sub-category; fillForm() adds the " *".
// With no category chosen yet the first test already holds, so the personal caption shows. "Non
// Individual" with "HUF" gives "HUF Name", and "Non Individual" with no sub-category falls through
// to the company caption.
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

// The order of the steps matters: the frame supplies the widget that buildForm() fills, and the
// guard and the first refresh() need the finished form. The signals are connected before load()
// starts, so that no change it reports is missed.
LMSOnboardingScreen::LMSOnboardingScreen(qint64 leadId, QWidget *parent)
    : QWidget(parent), m_ctl(new LmsOnboardingController(leadId, this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsOnboardingScreen"));
    m_frame = lms_form_kit::addFrame(this, [this] { detach(m_ctl->load()); });

    buildForm();
    // Takes m_form, which is null until buildForm() has run.
    m_leave = new LeaveGuard(m_form);

    connect(m_ctl, &LmsOnboardingController::changed, this, &LMSOnboardingScreen::refresh);
    lms_form_kit::showNotes(this, m_live, m_ctl);
    connect(m_ctl, &LmsOnboardingController::switchToAssociateForm, this, [this] {
        lms_form_kit::openOtherForm(this, lms_onboarding_routes::associateForm, m_ctl->leadId());
    });
    // m_leave is read when the signal arrives, not when the lambda is made.
    connect(m_ctl, &LmsOnboardingController::submitted, this, [this] {
        lms_form_kit::closeSubmitted(this, m_leave, QStringLiteral("Submitted successfully"));
    });
    // Shows the state before the load. As long as loaded() is false this stops at the frame and
    // leaves the fields unfilled.
    refresh();
    detach(m_ctl->load());
}

LMSOnboardingScreen::~LMSOnboardingScreen() = default;

namespace {

const QColor kLmsAccent(0xFF004B93);

// A titled section of the form over its fields.
QFormLayout *lmsSection(QVBoxLayout *column, QWidget *form, const QString &icon,
                        const QString &title, const char *name)
{
    auto *body = new QWidget;
    auto *fields = new QFormLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto *card = new SectionCard(icon, title, kLmsAccent, body, form);
    card->setObjectName(QLatin1String(name));
    column->addWidget(card);
    return fields;
}

} // namespace

// Runs once, from the constructor, and creates widgets without the lead's values; those come with
// fillForm(). It also registers the error labels and connects the inputs to the controller's
// state.
void LMSOnboardingScreen::buildForm()
{
    m_form = m_frame->form();
    auto *column = new QVBoxLayout(m_form);
    column->setSpacing(14);

    m_lockBanner =
        new QLabel(QStringLiteral("This onboarding is locked (Pending Approval)"), m_form);
    m_lockBanner->setObjectName(QStringLiteral("lmsLockBanner"));
    m_lockBanner->setStyleSheet(QStringLiteral("color:#D32F2F;font-weight:bold;"));
    column->addWidget(m_lockBanner);

    {
        auto *body = new QWidget;
        auto *typeColumn = new QVBoxLayout(body);
        typeColumn->setContentsMargins(0, 0, 0, 0);
        m_type = new OnboardingTypeSelect(QStringLiteral("CLIENT"), {}, true, {}, body);
        typeColumn->addWidget(m_type);
        m_typeNote = wrappedLabel({}, QStringLiteral("color:#616161;font-size:12px;"), QStringLiteral("lmsTypeNote"), body);
        typeColumn->addWidget(m_typeNote);
        auto *card = new SectionCard(QStringLiteral("how_to_reg"), QStringLiteral("Onboarding As"),
                                     kLmsAccent, body, m_form);
        card->setObjectName(QStringLiteral("lmsSectionType"));
        column->addWidget(card);
    }
    // The chosen code goes to the controller and is not written into the state here. The selector
    // is set again from the state's onboardingType at the next fillForm(), so it then shows the
    // type that the state really holds.
    connect(m_type, &OnboardingTypeSelect::changed, this,
            [this](const QString &code) { detach(m_ctl->changeType(code)); });

    auto *products = new ProductMultiSelect({}, {}, m_form);
    // Kept as a plain QWidget pointer; fillForm() casts it back with static_cast, which is valid
    // only as long as a ProductMultiSelect is stored here.
    m_productsCard = products;
    column->addWidget(products);
    connect(products, &ProductMultiSelect::toggled, this, [this](const QString &code) {
        m_ctl->state().toggleProduct(code);
        refresh();
    });

    // Adds a row whose field has an error label, and files that label under the key. The key must
    // equal the field name in LmsFieldProblem, since showFieldErrors() matches the two by text;
    // under any other key the problem's message would not appear.
    const auto errorRow = [this](QFormLayout *fields, QWidget *label, QWidget *field,
                                 const QString &key) {
        QLabel *error = nullptr;
        fields->addRow(label, lms_form_kit::withError(field, &error));
        m_errors.insert(key, error);
    };
    const auto errorRowText = [errorRow, this](QFormLayout *fields, const QString &label,
                                               QWidget *field, const QString &key) {
        errorRow(fields, new QLabel(label, m_form), field, key);
    };

    QFormLayout *basic = lmsSection(column, m_form, QStringLiteral("badge"),
                                    QStringLiteral("Basic Information"), "lmsSectionBasic");
    // Category and sub-category share one form row, so errorRow() does not fit. Both get their own
    // error label, entered in m_errors by hand, and the common parent widget lets fillForm() hide
    // the pair in one call.
    m_categoryRow = new QWidget(m_form);
    auto *catRow = new QHBoxLayout(m_categoryRow);
    catRow->setContentsMargins(0, 0, 0, 0);
    m_category = lms_form_kit::combo(lch::categories(), m_form, QStringLiteral("lmsCategory"));
    m_subCategory = new QComboBox(m_form);
    m_subCategory->setObjectName(QStringLiteral("lmsSubCategory"));
    QLabel *categoryError = nullptr;
    QLabel *subCategoryError = nullptr;
    catRow->addWidget(lms_form_kit::withError(m_category, &categoryError), 1);
    catRow->addWidget(lms_form_kit::withError(m_subCategory, &subCategoryError), 1);
    m_errors.insert(QStringLiteral("category"), categoryError);
    m_errors.insert(QStringLiteral("subCategory"), subCategoryError);
    m_categoryLabel = new QLabel(QStringLiteral("Category *"), m_form);
    basic->addRow(m_categoryLabel, m_categoryRow);
    // An empty text is the blank entry and is not stored, so it cannot replace a category already
    // chosen. A real choice calls refresh(), as the sub-category list, the name caption and the
    // documents follow from it.
    connect(m_category, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling || text.isEmpty())
            return;
        m_ctl->state().chooseCategory(text);
        refresh();
    });
    // refresh() refills this same combo while its signal is still being handled. Without the
    // m_filling test, restoring the choice there would call chooseSubCategory() and refresh()
    // again from inside the fill.
    connect(m_subCategory, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_filling || text.isEmpty())
            return;
        m_ctl->state().chooseSubCategory(text);
        refresh();
    });

    m_nameLabel = new QLabel(m_form);
    m_name = new QLineEdit(m_form);
    m_name->setObjectName(QStringLiteral("lmsName"));
    errorRow(basic, m_nameLabel, m_name, QStringLiteral("name"));
    // textEdited is sent for typing but not for setText(), so this needs no m_filling test, unlike
    // the combos.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_ctl->state().name = t; });

    m_associate = new QPushButton(m_form);
    m_associate->setObjectName(QStringLiteral("lmsAssociate"));
    m_associateLabel = new QLabel(QStringLiteral("Associate *"), m_form);
    // The button and the failure block sit in one box, so the failure with its retry appears right
    // under the button in the same form row.
    auto *associateBox = new QWidget(m_form);
    auto *associateColumn = new QVBoxLayout(associateBox);
    associateColumn->setContentsMargins(0, 0, 0, 0);
    associateColumn->setSpacing(4);
    m_associate->setParent(associateBox);
    associateColumn->addWidget(m_associate);
    m_associatesFailure =
        new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), associateBox);
    m_associatesFailure->setObjectName(QStringLiteral("lmsAssociatesFailure"));
    m_associatesFailure->hide();
    associateColumn->addWidget(m_associatesFailure);
    basic->addRow(m_associateLabel, associateBox);
    connect(m_associate, &QPushButton::clicked, this, &LMSOnboardingScreen::openAssociateSearch);
    connect(m_associatesFailure, &ErrorRetryBlock::retryRequested, this, [this] {
        // Blocks a second press while the fetch runs; fillForm() enables the retry again.
        m_associatesFailure->setRetryEnabled(false);
        detach(m_ctl->fetchAssociates());
    });

    m_occupation = lms_form_kit::occupationField(
        lch::occupations(), m_form, QStringLiteral("lmsOccupation"),
        [this](const QString &occupation) { m_ctl->state().occupation = occupation; });
    errorRowText(basic, QStringLiteral("Occupation *"), m_occupation, QStringLiteral("occupation"));

    QFormLayout *other = lmsSection(column, m_form, QStringLiteral("info_outline"),
                                    QStringLiteral("Other Details"), "lmsSectionOther");
    m_heardFrom = lms_form_kit::combo(lch::howHeard(), m_form, QStringLiteral("lmsHeardFrom"));
    errorRowText(other, QStringLiteral("How did you hear about us? *"), m_heardFrom,
                 QStringLiteral("heardFrom"));

    QFormLayout *assignment = lmsSection(column, m_form, QStringLiteral("support_agent"),
                                         QStringLiteral("Assignment"), "lmsSectionAssignment");
    m_rm = new QComboBox(m_form);
    m_rm->setObjectName(QStringLiteral("lmsRm"));
    // The call also sets m_rmFailure through its pointer argument, and fillForm() later passes
    // that block to showListFailure(). Its callback reloads only the choices of this combo, not
    // the whole form.
    assignment->addRow(
        QStringLiteral("Relationship Manager"),
        lms_form_kit::withListFailure(m_rm, &m_rmFailure, [this] { detach(m_ctl->reloadRm()); }));
    // Here and for m_rm below, signals sent while fillForm() loads the lists are ignored.
    // Otherwise a passing selection in a half-filled list could overwrite the stored heardFrom or
    // rmId.
    connect(m_heardFrom, &QComboBox::currentTextChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().heardFrom = lms_form_kit::choiceOf(m_heardFrom);
    });
    connect(m_rm, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_ctl->state().rmId = lms_form_kit::userOf(m_rm);
    });

    QFormLayout *contact = lmsSection(column, m_form, QStringLiteral("contact_phone"),
                                      QStringLiteral("Contact Details"), "lmsSectionContact");
    // Makes one contact row. The member pointer tells which string of the state the edit writes
    // to: with &LmsClientFormState::contactEmail, typing changes contactEmail alone. state() is
    // called anew on each edit, so no reference to the state is kept.
    const auto textField = [this, contact, errorRowText](const QString &label, const QString &name,
                                                          QString LmsClientFormState::*member,
                                                          const QString &key) {
        auto *edit = new QLineEdit(m_form);
        edit->setObjectName(name);
        errorRowText(contact, label, edit, key);
        connect(edit, &QLineEdit::textEdited, this,
                [this, member](const QString &t) { m_ctl->state().*member = t; });
        return edit;
    };
    m_contactName = textField(QStringLiteral("Contact Name *"), QStringLiteral("lmsContactName"),
                              &LmsClientFormState::contactName, QStringLiteral("contactName"));
    m_contactEmail = textField(QStringLiteral("Contact Email"), QStringLiteral("lmsContactEmail"),
                               &LmsClientFormState::contactEmail, QStringLiteral("contactEmail"));
    m_contactNumber =
        textField(QStringLiteral("Contact Number"), QStringLiteral("lmsContactNumber"),
                  &LmsClientFormState::contactNumber, QStringLiteral("contactNumber"));
    // Typing is limited to digits, ten at most: "98765" is accepted, a hyphen or an eleventh digit
    // is refused. Zero digits match as well, so the field can be emptied.
    m_contactNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_contactNumber));
    m_relation = lms_form_kit::combo(lch::relations(), m_form, QStringLiteral("lmsRelation"));
    // Drops the first entry of the list before the signal below is connected, so that the change
    // of selection this causes does not write to the state.
    m_relation->removeItem(0);
    contact->addRow(QStringLiteral("Relation *"), m_relation);
    connect(m_relation, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_ctl->state().relation = t.isEmpty() ? QStringLiteral("SELF") : t;
    });

    // Only the empty container is made here. rebuildDocuments() fills m_documents, since the tiles
    // depend on the type and category.
    auto *docs = new QWidget;
    m_documents = new QVBoxLayout(docs);
    m_documents->setContentsMargins(0, 0, 0, 0);
    auto *docCard = new SectionCard(QStringLiteral("folder_open"), QStringLiteral("Documents"),
                                    kLmsAccent, docs, m_form);
    docCard->setObjectName(QStringLiteral("lmsSectionDocuments"));
    column->addWidget(docCard);

    m_submit = new QPushButton(m_form);
    m_submit->setObjectName(QStringLiteral("lmsSubmit"));
    column->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // The checks show their messages under their fields from the first press on.
        m_showErrors = true;
        showFieldErrors();
        // A typed occupation that is no option is never sent in place of the one chosen before.
        if (!lms_form_kit::occupationError(m_occupation->text(), lch::occupations()).isEmpty())
            return;
        detach(m_ctl->submit());
    });
    m_ctl->sendGuard()->addControl(m_submit);
    // Takes up spare height at the bottom, so the sections keep together at the top of a tall
    // page.
    column->addStretch(1);

    // While the form goes out: a dark layer over the page with a card that says so.
    m_submitting = new QWidget(this);
    m_submitting->setObjectName(QStringLiteral("lmsSubmittingOverlay"));
    m_submitting->setAttribute(Qt::WA_StyledBackground);
    // The rules select by object name, so they must change together with the names set here.
    // Naming the two widgets also keeps the backgrounds off the label and the spinner inside the
    // card.
    m_submitting->setStyleSheet(
        QStringLiteral("#lmsSubmittingOverlay { background: rgba(0,0,0,140); }"
                       "#lmsSubmittingCard { background: white; border-radius: 14px; }"));
    auto *overlay = new QVBoxLayout(m_submitting);
    auto *card = new QWidget(m_submitting);
    card->setObjectName(QStringLiteral("lmsSubmittingCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(28, 24, 28, 24);
    cardColumn->setSpacing(14);
    cardColumn->addWidget(new Spinner(32, 3, kLmsAccent, card), 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("Uploading documents...\n"
                                           "This can take a minute on a slow connection."),
                            card);
    text->setObjectName(QStringLiteral("lmsSubmittingText"));
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::PlainText);
    cardColumn->addWidget(text);
    overlay->addWidget(card, 0, Qt::AlignCenter);
    m_submitting->hide();
}

// Gathers the current messages by field key and then goes over all registered labels, not just
// those with a problem. Before the first submit press the collection is empty, which clears every
// label. If two problems name the same field, the later one is shown.
void LMSOnboardingScreen::showFieldErrors()
{
    const LmsClientFormState &s = m_ctl->state();
    QHash<QString, QString> messages;
    if (m_showErrors) {
        for (const LmsFieldProblem &p : s.fieldProblems())
            messages.insert(p.field, p.message);
        // A typed occupation that is no option is told as such.
        const QString occupation = lms_form_kit::occupationError(m_occupation->text(),
                                                                 lch::occupations());
        // The typed text alone decides the occupation message: an entry from fieldProblems() under
        // this key is either replaced or removed.
        if (!occupation.isEmpty())
            messages.insert(QStringLiteral("occupation"), occupation);
        else
            messages.remove(QStringLiteral("occupation"));
    }
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        lms_form_kit::showError(it.value(), messages.value(it.key()));
}

void LMSOnboardingScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the layer as large as the page, even while hidden, so it fits at once when a submit
    // shows it. buildForm() has created it by the time the page can be resized.
    m_submitting->setGeometry(rect());
}

// Entry point for every update, from the controller's changed signal and from the form's own
// handlers. Title and load state are set each time, but the fields are left alone until the data
// is loaded, so they never show values from an unloaded state.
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

// Copies the whole state into the widgets and can be run any number of times. m_filling must stay
// true from the first change to the last, so an early return added here would have to reset it, or
// the combos would stop storing choices.
void LMSOnboardingScreen::fillForm()
{
    m_filling = true;
    const LmsClientFormState &s = m_ctl->state();
    const bool introducer = OnboardingTypeOptions::isIntroducer(s.onboardingType);
    const bool needsAssociate = OnboardingTypeOptions::needsAssociate(s.onboardingType);
    m_lockBanner->setVisible(s.locked);
    m_type->setSelected(s.onboardingType);
    m_typeNote->setText(
        introducer
            ? QStringLiteral("An introducer is onboarded on personal and KYC details only -- no "
                             "products.")
            : QStringLiteral("Choosing an Associate option moves this onboarding to the "
                             "Associate form."));
    m_type->setEnabled(!m_ctl->isChangingType());
    m_productsCard->setVisible(!introducer);
    static_cast<ProductMultiSelect *>(m_productsCard)->setProducts(s.products);
    // The row and its caption are separate widgets and have to be hidden together. An introducer
    // has neither products nor a category here, and rebuildDocuments() accepts the missing
    // category for that type.
    m_categoryRow->setVisible(!introducer);
    m_categoryLabel->setVisible(!introducer);
    lms_form_kit::showChoice(m_category, s.category);
    // The choices depend on the category, so the list is built anew each time: a blank entry
    // first, then the options, then the stored choice. With no category it holds what
    // subCategories() returns for an empty string, and the combo is hidden.
    m_subCategory->clear();
    m_subCategory->addItem(QString());
    m_subCategory->addItems(lch::subCategories(s.category.value_or(QString())));
    lms_form_kit::showChoice(m_subCategory, s.subCategory);
    m_subCategory->setVisible(s.category.has_value());
    m_nameLabel->setText(lmsNameLabel(s) + QStringLiteral(" *"));
    // setText() moves the cursor to the end, so it is called only for a real difference. A refresh
    // during typing then leaves the cursor in place. The occupation and contact fields below are
    // treated the same way.
    if (m_name->text() != s.name)
        m_name->setText(s.name);
    m_associate->setVisible(needsAssociate);
    m_associateLabel->setVisible(needsAssociate);
    m_associate->setText(s.selectedAssociateName());
    const QString associatesFailure = m_ctl->associatesFailure();
    if (!associatesFailure.isEmpty())
        m_associatesFailure->setMessage(associatesFailure);
    m_associatesFailure->setRetryEnabled(true);
    // A failed fetch matters only to types that need an associate, so for others the block stays
    // hidden even when a message is present.
    m_associatesFailure->setVisible(needsAssociate && !associatesFailure.isEmpty());
    if (m_occupation->text() != s.occupation.value_or(QString()))
        m_occupation->setText(s.occupation.value_or(QString()));
    lms_form_kit::showChoice(m_heardFrom, s.heardFrom);
    lms_form_kit::showUsers(m_rm, m_ctl->rmChoices(), s.rmId);
    lms_form_kit::showListFailure(m_rm, m_rmFailure, m_ctl->rmFailure());
    // The three edits share one compare-and-set step; each pair joins a field with its value in
    // the state.
    for (auto [edit, text] :
         {std::pair{m_contactName, s.contactName}, std::pair{m_contactEmail, s.contactEmail},
          std::pair{m_contactNumber, s.contactNumber}})
        if (edit->text() != text)
            edit->setText(text);
    m_relation->setCurrentText(s.relation);
    rebuildDocuments();
    // A lock takes precedence over a running submission in the caption.
    m_submit->setText(s.locked                ? QStringLiteral("Onboarding Locked")
                      : m_ctl->isSubmitting() ? QStringLiteral("Submitting...")
                                              : QStringLiteral("Submit Onboarding"));
    m_submit->setEnabled(m_ctl->canSubmit());
    m_form->setEnabled(!s.locked);
    m_submitting->setVisible(m_ctl->isSubmitting());
    // The overlay has to lie above its sibling widgets to cover them, so it is raised each time it
    // is shown.
    if (m_submitting->isVisible())
        m_submitting->raise();
    // Comes after the fields are filled, because the occupation check reads the text in the widget
    // and not the state.
    showFieldErrors();
    m_filling = false;
}

// Throws away the document tiles and builds them again from the state. Deletion is deferred
// because a tile's own change callback leads here through refresh(), so the tile may still be
// running code.
void LMSOnboardingScreen::rebuildDocuments()
{
    clearLayout(m_documents, LayoutClear::DeleteLater);
    const LmsClientFormState &s = m_ctl->state();
    // Without a category the list of files is not known yet, so a hint takes its place. An
    // introducer has no category to choose and goes straight on to the files.
    if (!s.category && !OnboardingTypeOptions::isIntroducer(s.onboardingType)) {
        auto *note = new QLabel(
            QStringLiteral("Please select a Category first to view required documents."));
        note->setStyleSheet(QStringLiteral("color:grey;font-style:italic;"));
        m_documents->addWidget(note);
        return;
    }
    // The list can include files that are not mandatory; their titles get " (Optional)" added. The
    // callback fetches the documents by reference when it is called, so changes land in the
    // controller's state and not in a copy.
    for (const LmsDocument &doc : s.requiredFiles()) {
        auto *tile = lms_form_kit::editableDocumentTile(
            this,
            lms_onboarding_state::documentTitle(doc.key) +
                (doc.required ? QString() : QStringLiteral(" (Optional)")),
            doc.key, s.documents, [this]() -> LmsDocuments & { return m_ctl->state().documents; },
            [this] {
                // The documents are changed through the tiles' callbacks, so the guard is told
                // here that there is something unsaved.
                m_leave->markDirty();
                refresh();
            });
        m_documents->addWidget(tile);
    }
}

// Opens a search dialog whose list is filled from the controller's results. The controller
// outlives the dialog, so the connections use the dialog or its list as context and end when these
// are destroyed.
void LMSOnboardingScreen::openAssociateSearch()
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("lmsAssociateDialog"));
    // The dialog deletes itself on closing, which also frees the widgets below it.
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
    auto *failed = new ErrorRetryBlock(dialog);
    failed->setObjectName(QStringLiteral("lmsAssociateSearchFailure"));
    // Same height as the list, whose place it takes on a failure, so the dialog does not jump.
    failed->setFixedHeight(300);
    failed->hide();
    column->addWidget(failed);
    // Shows either the failure or the list, never both, and rebuilds the rows on each change
    // signal. It is not called on opening, so the list starts empty.
    const auto fill = [this, list, failed] {
        const QString failure = m_ctl->searchFailure();
        failed->setMessage(failure);
        failed->setVisible(!failure.isEmpty());
        list->setVisible(failure.isEmpty());
        list->clear();
        for (const QVariantMap &r : m_ctl->searchResults()) {
            auto *item = new QListWidgetItem(lch::textOf(r.value("name")) + QLatin1Char('\n') +
                                             lch::textOf(r.value("ba_code")));
            // The whole result travels with the row, so a click can pass it on without looking it
            // up again.
            item->setData(Qt::UserRole, r);
            list->addItem(item);
        }
    };
    connect(m_ctl, &LmsOnboardingController::changed, list, fill);
    const auto run = [this, query] { detach(m_ctl->searchAssociates(query->text())); };
    connect(search, &QPushButton::clicked, dialog, run);
    connect(query, &QLineEdit::returnPressed, dialog, run);
    connect(failed, &ErrorRetryBlock::retryRequested, dialog, run);
    connect(list, &QListWidget::itemClicked, dialog, [this, dialog](QListWidgetItem *item) {
        // The map is taken out of the item before the call starts. If the controller reports a
        // change during it, fill clears the list and deletes the item, so the item must not be
        // used after this line.
        m_ctl->chooseAssociate(item->data(Qt::UserRole).toMap());
        dialog->accept();
    });
    // Returns at once, unlike exec(); choosing a row is handled by the connection above.
    dialog->open();
}
