/*
 * Builds the edit form of one lead and saves what was changed in it. m_values is a working copy
 * taken from m_lead: dropdowns, chips and stars write into it as they are used, while the text
 * fields are copied in by readTexts() when save() starts. The constructor builds the cards and the
 * bar first, then starts the role check, which goes on to the team lists, and the read of the
 * recovery case. These coroutines may resume after the form is gone, so they check a QPointer to
 * it before touching members. save() compares m_values with m_lead, sends the difference through
 * the send guard and ends in cancelled(), saved() or a failure that keeps the form open.
 */
#include "features/lead_list/widgets/lead_edit_form.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/add_lead_associate_search.h"
#include "features/leads/widgets/add_lead_look.h"
#include "features/leads/widgets/ledger_colors.h"
#include "features/leads/widgets/ledger_product_chip.h"
#include "features/leads/widgets/onboarding_type_chip_groups.h"
#include "features/leads/widgets/product_chip_groups.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace add_lead_look;

namespace {

// One press of "Save changes": the PATCH and the recovery case, their outcome kept in out.
QCoro::Task<send::Outcome> saveStep(Lead lead, LeadEditValues values, QJsonObject changes,
                                    std::shared_ptr<lead_edit_save::Outcome> out)
{
    // The parameters live in this coroutine's own frame, so they can be moved from, and the send
    // does not depend on the form still existing.
    QCoro::Task<lead_edit_save::Outcome> sending =
        lead_edit_save::send(std::move(lead), std::move(values), std::move(changes));
    *out = co_await sending;
    // out is filled before this test, so a failed save also leaves its details there. save() needs
    // them to tell whether the PATCH had already gone through.
    if (!out->error)
        co_return send::Outcome::done();
    co_return send::Outcome::fromStatus(out->status, *out->error, out->kind);
}

constexpr int scrollMs = 250;
constexpr QRgb failureRed = palette::red600;
// These two client types decide which onboarding fields are shown and which are emptied, see
// pickClientType() and refreshOnboarding().
const QString kAssociateClient = QStringLiteral("ASSOCIATE_CLIENT");
const QString kClient = QStringLiteral("CLIENT");

// Returns a frame without a parent, which the caller has to place in a layout, and hands out
// through body the layout that takes the fields below the title.
QFrame *card(const QString &name, const QString &title, QVBoxLayout **body)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    // The rule names this one frame. A plain QFrame rule would draw the fill and border on the
    // labels inside too, since QLabel is a QFrame.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                        "border-radius: %4px; }")
                             .arg(name, color(cardFill).name(), color(cardBorder).name())
                             .arg(cardRadius));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(fieldGap);
    layout->addWidget(theme::plainLabel(title, color(ink),
                                        add_lead_look::font(sectionTitleSize, theme::weightBold)));
    *body = layout;
    return frame;
}

// The label doubles as placeholder, visible while the index is -1, and as tooltip, which still
// names the field once a value covers the placeholder.
QComboBox *dropdown(const QString &name, const QString &label)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setPlaceholderText(label);
    box->setToolTip(label);
    return box;
}

// Selects the item with this value, or nothing when none has it.
void selectValue(QComboBox *box, const QVariant &value)
{
    box->setCurrentIndex(value.isValid() ? box->findData(value) : -1);
}

// Plain text keeps a message with angle brackets from being read as markup. Hidden at first, the
// label takes no room in the card until showPhoneErrors() shows it.
QLabel *errorLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(errorSheet());
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

} // namespace

LeadEditForm::LeadEditForm(const Lead &lead, std::optional<Section> focus, QWidget *parent)
    : QWidget(parent), m_lead(lead), m_values(LeadEditValues::fromLead(lead)),
      m_leave(new LeaveGuard(this)),
      m_send(new send::SendGuard(this, {QStringLiteral("the lead"), QStringLiteral("saved")}))
{
    m_send->setShowsErrors(false); // failures show in the pane's own look
    setObjectName(QStringLiteral("leadEditForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("leadEditScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(add_lead_look::padding, add_lead_look::padding,
                               add_lead_look::padding, add_lead_look::padding);
    column->setSpacing(rowGap);
    column->addWidget(buildBasic());
    // This card and the assignment card are kept as members because scrollTo() needs their
    // positions.
    column->addWidget(m_onboardingCard = buildOnboarding());
    column->addWidget(buildDetails());
    column->addWidget(buildProducts());
    column->addWidget(m_assignmentCard = buildAssignment());
    column->addStretch(1);
    // The content gets its layout before it goes into the scroll area, as QScrollArea needs for
    // showing it properly. The bar is added outside the area, so Cancel and Save stay in view
    // while the cards scroll.
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buildBar());
    m_leave->watch(this);

    // The build methods leave the onboarding fields all visible and the stars without icons; these
    // two calls bring them in line with m_values for the first time.
    refreshOnboarding();
    refreshStars();
    // The task runs up to its first wait right here, and that part already uses m_assignment, so
    // this must stay after buildAssignment().
    detach(checkRole());
    // The stored case is read here only for a lead that holds the product when the form opens;
    // ticking the product later starts no read.
    if (m_values.holds(lead_edit_save::kRecovery))
        loadRecoveryCase();
    if (focus) {
        const Section section = *focus;
        // Waits for a turn of the event loop: during construction the cards have no final position
        // and the scroll bar no range, so the goal would come out wrong. With this as context, the
        // call is dropped if the form is deleted first.
        QTimer::singleShot(0, this, [this, section] { scrollTo(section); });
    }
}

// The text typed here does not reach m_values by itself; a new field made with this also needs its
// line in readTexts().
QLineEdit *LeadEditForm::field(const QString &name, const QString &label, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(label);
    edit->setToolTip(label);
    return edit;
}

QWidget *LeadEditForm::buildBasic()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(QStringLiteral("leadEditBasic"), QStringLiteral("Basic"), &body);
    m_name = field(QStringLiteral("editName"), QStringLiteral("Name"), m_values.name);
    body->addWidget(m_name);
    m_phone = field(QStringLiteral("editPhone"), QStringLiteral("Phone"), m_values.phone);
    m_altPhone = field(QStringLiteral("editAltPhone"), QStringLiteral("Alternate phone"),
                       m_values.alternatePhone);
    m_phoneError = errorLabel(QStringLiteral("editPhoneError"));
    m_altPhoneError = errorLabel(QStringLiteral("editAltPhoneError"));
    m_email = field(QStringLiteral("editEmail"), QStringLiteral("Email"), m_values.email);
    // The hint only shapes on-screen keyboards and does not restrict typing, so the numbers are
    // still checked by phoneErrors() at save.
    for (QLineEdit *phone : {m_phone, m_altPhone})
        phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // textEdited comes from the user's typing only. The old message goes at the first keystroke,
    // and the next save judges the number anew.
    connect(m_phone, &QLineEdit::textEdited, m_phoneError, &QLabel::hide);
    connect(m_altPhone, &QLineEdit::textEdited, m_altPhoneError, &QLabel::hide);
    // A converted lead's numbers and e-mail are not edited here.
    if (!m_lead.isConverted()) {
        body->addWidget(m_phone);
        body->addWidget(m_phoneError);
        body->addWidget(m_altPhone);
        body->addWidget(m_altPhoneError);
        body->addWidget(m_email);
    } else {
        // The fields exist for a converted lead as well, because readTexts() reads them and
        // showPhoneErrors() writes to the labels. Kept hidden under the frame, they hand the
        // lead's values back unchanged and are freed with the card.
        for (QWidget *w : std::initializer_list<QWidget *>{m_phone, m_altPhone, m_phoneError,
                                                           m_altPhoneError, m_email}) {
            w->setParent(frame);
            w->hide();
        }
    }
    return frame;
}

QWidget *LeadEditForm::buildOnboarding()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame =
        card(QStringLiteral("leadEditOnboarding"), QStringLiteral("Onboarding As"), &body);
    m_types = new OnboardingTypeChipGroups(
        [this](QWidget *parent, const QString &code) -> QWidget * {
            // A choice chip draws the type chosen apart from the others.
            auto *chip = new LeadChoiceChip(OnboardingTypeOptions::label(code),
                                            LeadChoiceChip::Style::Filled, parent);
            chip->setObjectName(QStringLiteral("editType_") + code);
            // The picked look is taken from m_values when the chip is made, which is why a change
            // of type has to go through the rebuild in refreshOnboarding().
            chip->setPicked(code == m_values.clientType);
            connect(chip, &LeadChoiceChip::clicked, this, [this, code] { pickClientType(code); });
            return chip;
        },
        OnboardingTypeChipGroups::editLeadOptions());
    body->addWidget(m_types);

    m_associate = new QToolButton;
    m_associate->setObjectName(QStringLiteral("editAssociate"));
    m_associate->setToolTip(QStringLiteral("Associate"));
    m_associate->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_associate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_associate, &QToolButton::clicked, this, [this] { openAssociateSearch(); });
    body->addWidget(m_associate);

    auto *row = new QHBoxLayout;
    row->setSpacing(columnGap);
    m_occupation = dropdown(QStringLiteral("editOccupation"), QStringLiteral("Occupation"));
    for (const LeadFieldOption &o : LeadFieldOptions::occupations())
        m_occupation->addItem(o.label, o.code);
    selectValue(m_occupation, m_values.occupation ? QVariant(*m_values.occupation) : QVariant());
    // activated fires for the user's choice only, not for setCurrentIndex(). Selecting a value in
    // code therefore leaves m_values alone, and code that clears a box must reset the value
    // itself.
    connect(m_occupation, &QComboBox::activated, this,
            [this](int index) { m_values.occupation = m_occupation->itemData(index).toString(); });
    m_company =
        field(QStringLiteral("editCompany"), QStringLiteral("Company name"), m_values.companyName);
    row->addWidget(m_occupation, 1);
    row->addWidget(m_company, 1);
    body->addLayout(row);
    return frame;
}

QWidget *LeadEditForm::buildDetails()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(QStringLiteral("leadEditDetails"), QStringLiteral("Details"), &body);
    m_city = field(QStringLiteral("editCity"), QStringLiteral("City"), m_values.city);
    body->addWidget(m_city);
    auto *place = new QHBoxLayout;
    m_state = field(QStringLiteral("editState"), QStringLiteral("State"), m_values.state);
    m_pincode = field(QStringLiteral("editPincode"), QStringLiteral("PIN code"), m_values.pincode);
    m_pincode->setMaxLength(pincodeLength);
    m_pincode->setInputMethodHints(Qt::ImhDigitsOnly);
    place->addWidget(m_state, 3);
    place->addWidget(m_pincode, 2);
    body->addLayout(place);

    auto *kinds = new QHBoxLayout;
    m_category = dropdown(QStringLiteral("editCategory"), QStringLiteral("Lead category"));
    for (const QString &code : LeadFieldOptions::leadCategories())
        m_category->addItem(code, code);
    selectValue(m_category, m_values.leadCategory ? QVariant(*m_values.leadCategory) : QVariant());
    connect(m_category, &QComboBox::activated, this,
            [this](int index) { m_values.leadCategory = m_category->itemData(index).toString(); });
    m_source = dropdown(QStringLiteral("editSource"), QStringLiteral("Source"));
    // The code serves as text and value here, unlike the occupations, which show their label.
    for (const LeadFieldOption &o : LeadFieldOptions::sources())
        m_source->addItem(o.code, o.code);
    selectValue(m_source, m_values.source ? QVariant(*m_values.source) : QVariant());
    connect(m_source, &QComboBox::activated, this,
            [this](int index) { m_values.source = m_source->itemData(index).toString(); });
    kinds->addWidget(m_category, 1);
    kinds->addWidget(m_source, 1);
    body->addLayout(kinds);

    auto *rating = new QHBoxLayout;
    rating->addWidget(theme::plainLabel(QStringLiteral("Lead rating"), color(muted),
                                        add_lead_look::font(captionSize)));
    // Counted from 1 so that i is the rating itself: the star at m_stars[0] is named editStar1 and
    // sets a rating of 1.
    for (int i = 1; i <= 5; ++i) {
        auto *star = new QToolButton;
        star->setObjectName(QStringLiteral("editStar%1").arg(i));
        star->setAutoRaise(true);
        star->setIconSize(QSize(starSize, starSize));
        connect(star, &QToolButton::clicked, this, [this, i] {
            m_values.rating = i;
            m_leave->markDirty();
            refreshStars();
        });
        m_stars.append(star);
        rating->addWidget(star);
    }
    rating->addStretch(1);
    body->addLayout(rating);

    m_remarks = new QPlainTextEdit(m_values.remarks);
    m_remarks->setObjectName(QStringLiteral("editRemarks"));
    m_remarks->setPlaceholderText(QStringLiteral("Remarks"));
    // Room for three lines of text plus the padding twice. With a line spacing of 16 and a padding
    // of 12 that would be 3 * 16 + 2 * 12 = 72 pixels.
    m_remarks->setFixedHeight(m_remarks->fontMetrics().lineSpacing() * 3 + 2 * cardPadding);
    body->addWidget(m_remarks);
    return frame;
}

QWidget *LeadEditForm::buildProducts()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(QStringLiteral("leadEditProducts"), QStringLiteral("Products"), &body);
    m_products = new ProductChipGroups(m_values.products, {}, &ledgerProductChip);
    m_products->setObjectName(QStringLiteral("editProducts"));
    connect(m_products, &ProductChipGroups::toggled, this, [this](const QString &code) {
        // removeOne() tells whether the code was there, so one call both tests and removes. With A
        // and B chosen, a press on A leaves B; another press appends A again, giving B, A. The new
        // list then goes back to the chips so that they show what m_values holds.
        if (!m_values.products.removeOne(code))
            m_values.products.append(code);
        m_leave->markDirty();
        m_products->setProducts(m_values.products);
    });
    body->addWidget(m_products);
    return frame;
}

QWidget *LeadEditForm::buildAssignment()
{
    QVBoxLayout *body = nullptr;
    QFrame *frame =
        card(QStringLiteral("leadEditAssignment"), QStringLiteral("Assignment & Status"), &body);
    // Both pickers sit in one widget so that the loading, failure and ready states of the team
    // lists cover them together.
    auto *pickers = new QWidget;
    auto *row = new QHBoxLayout(pickers);
    row->setContentsMargins(0, 0, 0, 0);
    m_tl = dropdown(QStringLiteral("editAssignedTl"), QStringLiteral("Assigned TL"));
    m_user = dropdown(QStringLiteral("editAssignedUser"), QStringLiteral("Assigned User"));
    // This has to be activated rather than currentIndexChanged: fillAssignment() clears and
    // refills the boxes, and a handler that ran on those changes would overwrite the assigned ids
    // with 0.
    connect(m_tl, &QComboBox::activated, this,
            [this](int index) { m_values.assignedTlId = m_tl->itemData(index).toLongLong(); });
    connect(m_user, &QComboBox::activated, this,
            [this](int index) { pickAssignee(m_user->itemData(index).toLongLong()); });
    row->addWidget(m_tl, 1);
    row->addWidget(m_user, 1);
    m_assignment = new LoadedStateView(pickers);
    m_assignment->setObjectName(QStringLiteral("editAssignmentArea"));
    m_assignment->setLoadingText(QStringLiteral("Loading the team…"));
    m_assignment->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Retry repeats the lists only. The role needs no second look, since the lists are loaded only
    // after it was found not to be an officer's.
    connect(m_assignment, &LoadedStateView::retryRequested, this, [this] { detach(loadLists()); });
    body->addWidget(m_assignment);

    // The status box stands outside the loading area, so it stays usable while the lists load,
    // after they fail, and for an officer, whose pickers are hidden.
    m_status = dropdown(QStringLiteral("editStatus"), QStringLiteral("Lead Status"));
    QStringList statuses{QStringLiteral("NEW"), QStringLiteral("INTERESTED"),
                         QStringLiteral("FOLLOW_UP")};
    // A lead may have a status that is not offered here. It is then added as the last entry: a
    // LOST lead gets four entries with LOST selected, a NEW one just the three. Without this the
    // box would show no status for such a lead.
    if (!statuses.contains(m_values.status))
        statuses.append(m_values.status);
    for (const QString &code : statuses)
        m_status->addItem(LedgerColors::statusLabel(code), code);
    selectValue(m_status, m_values.status);
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_values.status = m_status->itemData(index).toString(); });
    body->addWidget(m_status);
    return frame;
}

QWidget *LeadEditForm::buildBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("leadEditBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(add_lead_look::padding, fieldGap, add_lead_look::padding, fieldGap);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("editCancel"));
    // Inside a dialog a push button is auto-default, and Enter in a text field could press it;
    // both buttons of the bar turn that off.
    m_cancel->setAutoDefault(false);
    // cancelled() is emitted from the callback handed to the leave guard, not straight from the
    // click, so it is the guard that lets the form go.
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { m_leave->leave([this] { emit cancelled(); }); });

    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("editSave"));
    m_save->setAutoDefault(false);
    m_saveFace = new QStackedWidget(m_save);
    auto *text = new QLabel(QStringLiteral("Save changes"));
    text->setObjectName(QStringLiteral("editSaveText"));
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *spinner = new Spinner(smallSpinner, 2, Qt::white);
    spinner->setObjectName(QStringLiteral("editSaveSpinner"));
    auto *spinnerBox = new QWidget;
    spinnerBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // The order matters: setSaving() picks page 0 for the text and page 1 for the spinner.
    m_saveFace->addWidget(text);
    m_saveFace->addWidget(spinnerBox);
    // The face covers the whole button, so it must let mouse events through or the button would
    // never be clicked.
    m_saveFace->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *faceLayout = new QHBoxLayout(m_save);
    faceLayout->setContentsMargins(0, 0, 0, 0);
    faceLayout->addWidget(m_saveFace);
    // The button has no text of its own, and its size hint knows nothing of the label laid over
    // it, so the width is set from the label's. It also stays the same when the spinner takes
    // over.
    m_save->setMinimumWidth(text->sizeHint().width() + 2 * add_lead_look::padding);
    m_save->setStyleSheet(QStringLiteral("QPushButton#editSave { background: %1; color: white; "
                                         "border-radius: %2px; } QLabel { color: white; }")
                              .arg(color(blue).name())
                              .arg(cardRadius / 2));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    return bar;
}

// A field hidden by the new type would still be part of the save, so what the type has no use for
// is emptied here rather than just hidden.
void LeadEditForm::pickClientType(const QString &code)
{
    m_values.clientType = code;
    m_leave->markDirty();
    if (code == kAssociateClient) {
        // Value and box are reset separately, because setting the index in code does not run the
        // handler that writes m_values.
        m_values.occupation.reset();
        m_occupation->setCurrentIndex(-1);
    } else {
        m_values.associateId.reset();
    }
    // Clearing the field is enough: readTexts() copies the empty text into m_values at save,
    // hidden or not.
    if (code == kClient)
        m_company->clear();
    refreshOnboarding();
}

// Brings the card in line with the chosen type. An associate client shows the associate button and
// the company, a client the occupation alone, and other types the occupation and the company.
// Called at construction, after a type is picked and after an associate is picked.
void LeadEditForm::refreshOnboarding()
{
    m_types->rebuild();
    const QString &type = m_values.clientType;
    m_associate->setVisible(type == kAssociateClient);
    m_occupation->setVisible(type != kAssociateClient);
    m_company->setVisible(type != kClient);
    // A missing name and an empty one both count as none chosen, and the button then shows its
    // muted prompt.
    const bool chosen = m_values.associateName && !m_values.associateName->isEmpty();
    m_associate->setText(chosen ? *m_values.associateName : QStringLiteral("Search Associate"));
    m_associate->setStyleSheet(QStringLiteral("QToolButton { color: %1; text-align: left; }")
                                   .arg(color(chosen ? ink : muted).name()));
}

void LeadEditForm::refreshStars()
{
    // No rating counts as 0 and leaves the stars all outlined. With a rating of 3, indexes 0 to 2
    // pass i + 1 <= 3 and are filled, while 3 and 4 stay outlined.
    const qint64 rating = m_values.rating.value_or(0);
    for (int i = 0; i < m_stars.size(); ++i) {
        const bool filled = i + 1 <= rating;
        m_stars[i]->setIcon(
            icons::icon(filled ? QStringLiteral("star") : QStringLiteral("star_border"),
                        color(star), starSize));
        m_stars[i]->setProperty("filled", filled);
    }
}

// Rebuilds both boxes from m_values. Clearing a box loses its selection, so the assigned id is
// selected again afterwards; an id that is unset or not among the items leaves the box on its
// placeholder.
void LeadEditForm::fillAssignment()
{
    auto fill = [](QComboBox *box, const QList<LeadIdItem> &items, std::optional<qint64> id) {
        box->clear();
        for (const LeadIdItem &item : items)
            box->addItem(item.text, item.id);
        selectValue(box, id ? QVariant(*id) : QVariant());
    };
    fill(m_tl, lead_edit_save::idItems(m_values.tls, m_values.assignedTlId, m_lead.assignedTlName),
         m_values.assignedTlId);
    fill(m_user,
         lead_edit_save::idItems(m_values.assignees, m_values.assignedUserId,
                                 m_lead.assignedUserName),
         m_values.assignedUserId);
}

void LeadEditForm::pickAssignee(qint64 userId)
{
    m_values.pickAssignee(userId);
    // Both boxes are redrawn, not just the one used, so that they show whatever m_values holds
    // after the pick. Before the lists are in there is nothing to fill them from.
    if (m_values.listsLoaded)
        fillAssignment();
}

QCoro::Task<> LeadEditForm::checkRole()
{
    QPointer<LeadEditForm> self(this);
    // The area enters its loading state before the role is known. The run number is not kept, as
    // loadLists() begins a run of its own.
    m_assignment->begin();
    std::optional<QString> role;
    // A role that cannot be read is not an error here: it stays empty, compares unequal to
    // OFFICER, and the lists are loaded as for other roles.
    try {
        role = co_await TokenStorage::getLMSRole();
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // Case and outer spaces do not matter, so " officer " counts too. The flag is kept for save(),
    // which then puts the lead's own assignment back.
    m_officer = role.value_or(QString()).trimmed().toUpper() == QLatin1String("OFFICER");
    if (m_officer) {
        m_assignment->hide();
        co_return;
    }
    co_await loadLists();
}

QCoro::Task<> LeadEditForm::loadLists()
{
    QPointer<LeadEditForm> self(this);
    const int load = m_assignment->begin();
    // Both requests are started before either is awaited, so they run side by side and the wait is
    // about as long as the slower one.
    QCoro::Task<QList<QJsonObject>> tlsTask = LeadsService::fetchTLs();
    QCoro::Task<QList<QJsonObject>> usersTask = LeadsService::fetchLmsAssignees();
    std::optional<QList<QJsonObject>> tls;
    std::optional<QList<QJsonObject>> users;
    QString failure;
    try {
        tls = co_await std::move(tlsTask);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The second list has its own try so that it is awaited even after the first failed. When both
    // fail, the message of the first is the one shown.
    try {
        users = co_await std::move(usersTask);
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = QString::fromUtf8(e.what());
    }
    // The form is checked first, since m_assignment is gone with it. The run number then drops an
    // answer that arrives after Retry has begun a newer run.
    if (!self || !m_assignment->isCurrent(load))
        co_return;
    // Either list missing: the failure with Retry; the present assignment is kept.
    if (!tls || !users) {
        m_assignment->fail(load,
                           failure.isEmpty() ? QStringLiteral("Could not load the team") : failure);
        co_return;
    }
    m_values.tls = *tls;
    m_values.assignees = *users;
    // Set only once both lists are stored; pickAssignee() relies on it before refilling the boxes.
    m_values.listsLoaded = true;
    fillAssignment();
    m_assignment->succeed(load, 1);
}

QCoro::Task<> LeadEditForm::loadRecoveryCase()
{
    QPointer<LeadEditForm> self(this);
    try {
        const std::optional<RecoveryCase> stored =
            co_await RecoveryService::fetchCase(m_lead.id);
        if (!self)
            co_return;
        // No stored case gives a default state, which is a known answer. That differs from a
        // failed read, which leaves m_values.recovery untouched.
        m_values.recovery = stored ? LeadRecoveryState{stored->followUpStage, stored->sendToBackend}
                                   : LeadRecoveryState{};
    } catch (const std::exception &) {
        // Stays unknown; the save reads it again before posting.
    }
}

QCoro::Task<> LeadEditForm::openAssociateSearch()
{
    QPointer<LeadEditForm> self(this);
    auto *dialog = new AddLeadAssociateSearch(this, AddLeadAssociateSearch::Look::Edit);
    // The dialog must outlive its closing, because picked() is read from it afterwards;
    // deleteLater() below then frees it. The guard covers the case that it was destroyed in the
    // meantime.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<AddLeadAssociateSearch> guard(dialog);
    dialog->setModal(true);
    dialog->open();
    co_await qCoro(dialog, &QDialog::finished);
    if (!self || !guard)
        co_return;
    const QVariantMap picked = dialog->picked();
    dialog->deleteLater();
    // Closed without a choice: the earlier associate stays and the form is not marked as changed.
    if (picked.isEmpty())
        co_return;
    m_values.associateId = picked.value(QStringLiteral("id")).toLongLong();
    m_leave->markDirty();
    const QVariant name = picked.value(QStringLiteral("name"));
    m_values.associateName = name.isNull() ? QString() : name.toString();
    refreshOnboarding();
}

// Has to run before anything in save() looks at m_values, which until then holds the texts the
// form was opened with or last read. Hidden fields are read as well.
void LeadEditForm::readTexts()
{
    m_values.name = m_name->text();
    m_values.phone = m_phone->text();
    m_values.alternatePhone = m_altPhone->text();
    m_values.email = m_email->text();
    m_values.companyName = m_company->text();
    m_values.city = m_city->text();
    m_values.state = m_state->text();
    m_values.pincode = m_pincode->text();
    m_values.remarks = m_remarks->toPlainText();
}

void LeadEditForm::showPhoneErrors(const lead_edit_save::PhoneErrors &errors)
{
    m_phoneError->setText(errors.phone.value_or(QString()));
    // A label without an error is hidden again, so a corrected number loses its old message. For a
    // converted lead the labels stay hidden along with their fields.
    m_phoneError->setVisible(errors.phone.has_value() && !m_lead.isConverted());
    m_altPhoneError->setText(errors.alternate.value_or(QString()));
    m_altPhoneError->setVisible(errors.alternate.has_value() && !m_lead.isConverted());
}

// Only the two buttons are disabled; the fields above can still be edited while a save runs.
void LeadEditForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_saveFace->setCurrentIndex(saving ? 1 : 0);
}

QCoro::Task<> LeadEditForm::save()
{
    // Covers a call that comes while an earlier save is still waiting, whatever the state of the
    // button.
    if (m_saving)
        co_return;
    readTexts();
    if (m_officer) {
        // An officer's save never carries an assignment.
        m_values.assignedTlId = m_lead.assignedTlId;
        m_values.assignedUserId = m_lead.assignedUserId;
    }
    const lead_edit_save::PhoneErrors errors = lead_edit_save::phoneErrors(m_lead, m_values);
    showPhoneErrors(errors);
    // Both messages already stand under their fields; the first one is also shown as the failure.
    // Nothing has been sent at this point.
    if (const std::optional<QString> first = errors.first()) {
        lead_activity_look::showFailure(this, *first, failureRed);
        co_return;
    }
    const QJsonObject changes = lead_edit_save::changes(m_lead, m_values);
    // Empty changes alone do not end the save: for a lead with the recovery product the step also
    // deals with the recovery case, which changes does not cover.
    if (changes.isEmpty() && !m_values.holds(lead_edit_save::kRecovery)) {
        m_leave->markClean(); // nothing differs from the lead
        emit cancelled();
        co_return;
    }
    setSaving(true);
    QPointer<LeadEditForm> self(this);
    // Shared between the step and this coroutine: it carries back the patched lead and the error
    // details, and it stays valid for a step that is still running after the form is gone.
    auto result = std::make_shared<lead_edit_save::Outcome>();
    // Copies fix what this press sends, since the fields stay editable during the save and the
    // step must not reach into the form.
    const Lead lead = m_lead;
    const LeadEditValues values = m_values;
    send::SendStep step = [lead, values, changes, result](QString) {
        return saveStep(lead, values, changes, result);
    };
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(lead.id, changes), std::move(step));
    const send::Outcome sent = co_await sending;
    if (!self)
        co_return;
    const lead_edit_save::Outcome &outcome = *result;
    // The save can fail halfway. Say a new name was patched and the recovery case then failed:
    // m_lead takes the new name, so a second press finds no changes left, yet still goes on
    // because the product is held, and tries the case again.
    if (!sent.ok()) {
        if (outcome.patched && !changes.isEmpty()) {
            // The server holds the new values now: the list shows them and the next save
            // compares with them.
            m_lead = outcome.lead;
            emit patched(outcome.lead);
        }
        // A time-out is told by the guard.
        if (!sent.timedOut)
            lead_activity_look::showFailure(this, outcome.error.value_or(sent.message), failureRed);
        // The form stays open with its entries and is not marked clean, so the user can press Save
        // again.
        setSaving(false);
        co_return;
    }
    // Marked clean before the signal goes out, because whoever receives it closes the form and no
    // unsaved edits should be on record by then.
    m_leave->markClean();
    // Saving stays set: the pane closes the form.
    emit saved(outcome.lead);
}

void LeadEditForm::scrollTo(Section section)
{
    QWidget *target = section == Section::Onboarding ? m_onboardingCard : m_assignmentCard;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The card's y is measured within the scrolled content, so it serves directly as a scroll
    // value. It is held within the bar's range: with a maximum of 400, a card at 120 scrolls to
    // 120 and one at 650 to 400, the very bottom.
    const int goal = qBound(bar->minimum(), target->y(), bar->maximum());
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(scrollMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(goal);
    // The animation deletes itself when it ends; having the form as parent, it is also freed if
    // the form closes halfway.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
