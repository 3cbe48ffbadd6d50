/*
 * Creates or edits a customer record outside the lead flow, or searches for the customer to edit.
 * The mode and the customer id decide in the constructor which of two faces is built, and that
 * choice holds for the life of the page. The form face shows the controller's record with a footer
 * and a leave guard; the search face lists matches, and picking one ends in a new page of this
 * class that has an id. Both faces redraw themselves from the controller when its signals arrive.
 * The faces are connected before the controller is registered, because registering starts its
 * loading.
 */
#include "features/clients/screens/direct_onboarding_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "features/clients/models/direct_onboarding_controller.h"
#include "features/clients/models/onboarding_form_registry.h"
#include "features/clients/widgets/direct_onboarding_form.h"
#include "features/clients/widgets/onboarding_load_state.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using DSCtl = DirectOnboardingController;

namespace {

// Gives each customer type the accent used for its badge, pill and code. A type not named here, an
// empty one included, gets the blue at the end.
QColor directTypeColour(const QString &type)
{
    if (type == QLatin1String("ASSOCIATE"))
        return QColor(0x00B853);
    if (type == QLatin1String("ASSOCIATE_CLIENT"))
        return QColor(0x7C3AED);
    if (type == QLatin1String("ASSOCIATE_AS_CLIENT"))
        return QColor(0x0D9488);
    return QColor(0x004B93);
}

QLabel *directPlainLabel(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *label = new QLabel(text, parent);
    // A QLabel otherwise guesses the format from its text; with plain text a name such as
    // "<b>Rao</b>" appears as it was typed instead of being rendered as markup.
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// One search row: badge, name, type pill, code chip, phone and e-mail, edit icon.
QWidget *directResultCard(const QVariantMap &row, QWidget *parent, std::function<void()> onTap)
{
    const QString type = row.value(QStringLiteral("type")).toString();
    const QColor colour = directTypeColour(type);
    const QString name = row.value(QStringLiteral("name")).toString().trimmed();
    const QString code = row.value(QStringLiteral("code")).toString().trimmed();
    const QString phone = row.value(QStringLiteral("phone")).toString().trimmed();
    const QString email = row.value(QStringLiteral("email")).toString().trimmed();

    // The whole card is one button. The plain labels on it don't handle mouse presses, so a click
    // on a name or badge still reaches the card.
    auto *card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("customerCard"));
    card->setProperty("typeColour", colour.name());
    card->setStyleSheet(QStringLiteral("#customerCard{background:white;border:1px solid #E2E8F0;"
                                       "border-radius:12px;text-align:left;}"));
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without a minimum height the card's rows would be squeezed.
    card->setMinimumHeight(96);
    auto *line = new QHBoxLayout(card);
    // The name's first letter in upper case, else the first letter of the type, else "?". "asha"
    // gives "A", a nameless "ASSOCIATE" also gives "A", and a row with neither gives "?".
    QString letter = name.isEmpty() ? type.left(1) : name.left(1).toUpper();
    if (letter.isEmpty())
        letter = QStringLiteral("?");
    auto *badge = directPlainLabel(letter, card, QStringLiteral("cardBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:20px;"
                                        "font-weight:700;")
                             .arg(colour.name()));
    line->addWidget(badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = directPlainLabel(name.isEmpty() ? QStringLiteral("No Name") : name, card,
                                   QStringLiteral("cardName"));
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    texts->addWidget(title);
    auto *chips = new QHBoxLayout;
    auto *pill =
        directPlainLabel(OnboardingTypeOptions::label(type), card, QStringLiteral("cardType"));
    pill->setStyleSheet(QStringLiteral("color:%1;border:1px solid %1;border-radius:8px;"
                                       "padding:1px 6px;font-size:11px;")
                            .arg(colour.name()));
    chips->addWidget(pill);
    auto *chip = directPlainLabel(code.isEmpty() ? QStringLiteral("No code") : code, card,
                                  QStringLiteral("cardCode"));
    // A missing code is shown in grey as "No code", so it isn't taken for a real code in the
    // type's colour.
    chip->setStyleSheet(code.isEmpty()
                            ? QStringLiteral("color:#94A3B8;font-size:11px;")
                            : QStringLiteral("color:%1;font-size:11px;").arg(colour.name()));
    chips->addWidget(chip);
    chips->addStretch();
    texts->addLayout(chips);
    if (!phone.isEmpty())
        texts->addWidget(
            directPlainLabel(QStringLiteral("☎ ") + phone, card, QStringLiteral("cardPhone")));
    if (!email.isEmpty())
        texts->addWidget(
            directPlainLabel(QStringLiteral("✉ ") + email, card, QStringLiteral("cardEmail")));
    line->addLayout(texts, 1);
    auto *edit = new QLabel(card);
    edit->setPixmap(icons::icon(QStringLiteral("edit"), colour, 18).pixmap(18, 18));
    line->addWidget(edit);
    QObject::connect(card, &QPushButton::clicked, card, std::move(onTap));
    return card;
}

// The footer: note, Cancel and the primary button; below 760 wide the note goes and the
// buttons share the width one to two.
class DirectFooter : public QWidget
{
public:
    // The row order matters to apply, which addresses the layout by index: 0 is the note, 1 the
    // stretch, 2 Cancel and 3 the primary button. An item added in between would shift the stretch
    // factors onto the wrong widgets.
    DirectFooter(QLabel *note, QPushButton *cancel, QPushButton *primary, QWidget *parent)
        : QWidget(parent), m_note(note), m_cancel(cancel), m_primary(primary)
    {
        setObjectName(QStringLiteral("directFooter"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            QStringLiteral("#directFooter{background:white;border-top:1px solid #E2E8F0;}"));
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(16, 10, 16, 10);
        m_row->addWidget(note);
        m_row->addStretch();
        m_row->addWidget(cancel);
        m_row->addWidget(primary);
        // The wide form is the starting state; the first resize event replaces it if the footer
        // turns out narrower.
        apply(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Judged by the footer's own width: 760 is still wide, 759 is narrow.
        apply(event->size().width() >= 760);
        QWidget::resizeEvent(event);
    }

private:
    void apply(bool wide)
    {
        m_note->setVisible(wide);
        if (wide) {
            // Fixed widths set minimum and maximum together. With the buttons fixed and their
            // stretch at zero, the spacer takes the free space and pushes them to the right.
            m_cancel->setFixedWidth(140);
            m_primary->setFixedWidth(200);
            m_row->setStretch(3, 0);
            m_row->setStretch(2, 0);
        } else {
            // Both limits of the fixed widths must be lifted first, or the buttons could not
            // follow the stretch factors. If 300 is left for the two, Cancel gets about 100 and
            // the primary button about 200.
            m_cancel->setMinimumWidth(0);
            m_cancel->setMaximumWidth(QWIDGETSIZE_MAX);
            m_primary->setMinimumWidth(0);
            m_primary->setMaximumWidth(QWIDGETSIZE_MAX);
            m_row->setStretch(2, 1);
            m_row->setStretch(3, 2);
        }
    }

    QLabel *m_note;
    QPushButton *m_cancel;
    QPushButton *m_primary;
    QHBoxLayout *m_row = nullptr;
};

} // namespace

DirectOnboardingScreen::DirectOnboardingScreen(QString mode, QString customerType,
                                               std::optional<qint64> customerId, QWidget *parent)
    : QWidget(parent), m_mode(std::move(mode)), m_type(std::move(customerType)),
      m_customerId(customerId)
{
    setObjectName(QStringLiteral("directOnboardingScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#directOnboardingScreen{background:#F1F5F9;}"));
    // Created before the faces, since building them reads the controller's state and connects to
    // its signals. The tag is kept in a member so that the destructor unregisters under the very
    // tag used here.
    m_ctl = std::make_shared<DSCtl>(m_mode, m_type, m_customerId);
    m_tag = DSCtl::tagFor(m_mode, m_type, m_customerId);
    // Only a record that will be asked for is waited for: never a spinner for nothing.
    m_waitingForDetail = m_customerId && m_mode != QLatin1String("CREATE");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = m_mode == QLatin1String("EDIT") ? QStringLiteral("Edit Customer")
                                                : QStringLiteral("Direct Onboarding");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    // The customer type is shown in the bar for the form only; the search has no single customer
    // whose type could be named.
    if (!isEditSearch()) {
        m_typeLabel = directPlainLabel({}, nullptr, QStringLiteral("directTypeLabel"));
        m_typeLabel->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
        bar.headerContent = m_typeLabel;
    }
    m_bar = new CommonAppBar(std::move(bar), this);
    column->addWidget(m_bar);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);
    // Just one face is built, so code shared by both, such as resizeEvent and the leaving methods,
    // tests the form's members before it uses them.
    if (isEditSearch())
        buildSearchFace(column);
    else
        buildFormFace(column);

    // Opens the chosen customer on a new page with mode EDIT and an id. That combination makes
    // isEditSearch false there, so the new page shows the form.
    connect(m_ctl.get(), &DSCtl::openEditRequested, this, [this](const QString &type, qint64 id) {
        if (Navigator *nav = Navigator::of(this))
            detach(nav->push(crm_desk_routes::directOnboarding,
                             {{crm_desk_routes::argMode, QStringLiteral("EDIT")},
                              {crm_desk_routes::argCustomerType, type},
                              {crm_desk_routes::argCustomerId, id}}));
    });

    // Registering starts the controller (option lists, then the record in the edit face).
    onboarding_form_registry::put(m_tag, m_ctl);

    // Back waits while a save runs; otherwise the leave guard asks before typing is dropped.
    const QPointer<DirectOnboardingScreen> self(this);
    // Returning true while a save runs holds Back up. The guarded pointer makes the handler answer
    // false if it is asked after the page is gone.
    Navigator::setBackHandler(this, [self] { return self && self->m_ctl->isSaving(); });
}

DirectOnboardingScreen::~DirectOnboardingScreen()
{
    onboarding_form_registry::removeIfOwn(m_tag, m_ctl.get());
}

bool DirectOnboardingScreen::isEditSearch() const
{
    // EDIT without an id means the customer has yet to be found; EDIT with an id, or another mode,
    // leads to the form.
    return m_mode == QLatin1String("EDIT") && !m_customerId;
}

bool DirectOnboardingScreen::isLoading() const
{
    // The flag covers the time before the controller's first load has ended, when the controller
    // itself may not report loading yet. Without it an empty form could appear for a moment.
    return m_ctl->isLoading() || m_waitingForDetail;
}

// ---- Form faces

void DirectOnboardingScreen::buildFormFace(QVBoxLayout *)
{
    m_formView = new QWidget;
    auto *formColumn = new QVBoxLayout(m_formView);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    m_scroll = new QScrollArea(m_formView);
    m_scroll->setObjectName(QStringLiteral("directScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget;
    m_formMargins = new QHBoxLayout(holder);
    m_formMargins->setContentsMargins(16, 16, 16, 16);
    // The form's stretch of 1000 against 1 on either side gives it nearly the whole width until it
    // reaches its maximum of 1480; the rest then goes equally to the sides. An inner width of 1880
    // leaves 200 left and right.
    m_form = new DirectOnboardingForm(m_ctl.get(), holder);
    m_form->setMaximumWidth(1480);
    // Centred once the window is wider than the form's 1480.
    m_formMargins->addStretch(1);
    m_formMargins->addWidget(m_form, 1000);
    m_formMargins->addStretch(1);
    m_scroll->setWidget(holder);
    formColumn->addWidget(m_scroll, 1);

    m_footerNote = directPlainLabel(
        m_ctl->isCreate() ? QStringLiteral("Fields marked * are required")
                          : QStringLiteral("Changes are saved to the customer's record"),
        m_formView, QStringLiteral("footerNote"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_formView);
    m_cancel->setObjectName(QStringLiteral("directCancel"));
    m_primary = new QPushButton(m_formView);
    m_primary->setObjectName(QStringLiteral("directPrimary"));
    formColumn->addWidget(new DirectFooter(m_footerNote, m_cancel, m_primary, m_formView));
    // The load state view is given the form view as its content, and it is this view, not the
    // form, that becomes the page in the stack.
    m_formState = new LoadedStateView(m_formView, m_pages);
    m_formState->setObjectName(QStringLiteral("directLoadState"));
    connect(m_formState, &LoadedStateView::retryRequested, this, [this] {
        // Failed option lists are fetched again first; the record is asked for again only when the
        // lists report no error.
        if (!m_ctl->optionsError().isEmpty())
            detach(m_ctl->reloadOptions());
        else
            detach(m_ctl->loadDetail());
    });
    m_pages->addWidget(m_formState);

    // The controller is shared and may outlive the form; once the form is gone the check passes
    // instead of reaching a destroyed widget.
    m_ctl->setFieldValidator(
        [form = QPointer<DirectOnboardingForm>(m_form)] { return !form || form->validate(); });
    m_leave = new LeaveGuard(m_form);
    // The controller knows every unsaved change (picked files too), against its last load or save.
    const auto followChanges = [this] {
        if (m_ctl->hasUnsavedChanges())
            m_leave->markDirty();
        else
            m_leave->markClean();
    };
    // Text edits have a signal of their own, so both are needed to keep the guard in step. Going
    // back to the saved values marks the page clean again, as the comparison is made anew each
    // time.
    connect(m_ctl.get(), &DSCtl::stateChanged, m_leave, followChanges);
    connect(m_ctl.get(), &DSCtl::textChanged, m_leave, followChanges);
    connect(m_cancel, &QPushButton::clicked, this, [this] { requestLeave(); });
    connect(m_primary, &QPushButton::clicked, this, [this] { detach(m_ctl->save(this)); });
    connect(m_ctl.get(), &DSCtl::loadingChanged, this, [this] {
        // The flag must be cleared before the footer is refreshed, because isLoading() reads it
        // and would otherwise keep the spinner up.
        if (!m_ctl->isLoading())
            m_waitingForDetail = false;
        refreshFooter();
    });
    connect(m_ctl.get(), &DSCtl::savingChanged, this, &DirectOnboardingScreen::refreshFooter);
    connect(m_ctl.get(), &DSCtl::stateChanged, this, [this] {
        refreshFooter();
        refreshBar();
    });
    connect(m_ctl.get(), &DSCtl::scrollToTopRequested, this,
            [this] { m_scroll->verticalScrollBar()->setValue(0); });
    // A close asked for by the controller goes straight to closeWith, without the question that
    // Cancel may raise through the leave guard.
    connect(m_ctl.get(), &DSCtl::closeRequested, this,
            [this](bool result) { closeWith(QVariant(result)); });
    refreshFooter();
    refreshBar();
}

void DirectOnboardingScreen::refreshBar()
{
    if (!m_typeLabel)
        return;
    const QString label = OnboardingTypeOptions::label(m_ctl->onboardingType());
    m_typeLabel->setText(label);
    m_typeLabel->setVisible(!label.isEmpty());
}

void DirectOnboardingScreen::refreshFooter()
{
    // Redraws the load state and the footer together, so both rest on the same error. The record's
    // error comes first, then that of the option lists, then a missing customer id.
    QString loadError = m_ctl->loadError();
    if (loadError.isEmpty())
        loadError = m_ctl->optionsError();
    // An edit without a record to edit is no form to send.
    if (loadError.isEmpty() && !m_ctl->isCreate() && !m_customerId)
        loadError = net::InvalidIdError(QStringLiteral("the customer")).message();
    m_pages->setCurrentWidget(m_formState);
    onboarding_load_state::show(m_formState, m_formLoad, isLoading(), loadError,
                                m_ctl->optionsSkipped());
    const bool saving = m_ctl->isSaving();
    // A new record is created; for an existing one an introducer is updated and other types are
    // sent for approval.
    if (m_ctl->isCreate())
        m_primary->setText(QStringLiteral("Create"));
    else
        m_primary->setText(m_ctl->isIntroducer() ? QStringLiteral("Update")
                                                 : QStringLiteral("Send for Approval"));
    m_primary->setIcon(
        icons::icon(saving ? QStringLiteral("hourglass_top") : QStringLiteral("check"), Qt::white));
    // Sending needs a finished load, no error and no running save, and it stays off while the
    // controller reports panBoth. Cancel depends on the save alone, so a failed load can still be
    // left.
    m_primary->setEnabled(!isLoading() && loadError.isEmpty() && !saving && !m_ctl->panBoth());
    m_cancel->setEnabled(!saving);
}

void DirectOnboardingScreen::resizeEvent(QResizeEvent *event)
{
    // Side margins: 16 from a 760 wide window, else 8.
    if (m_formMargins) {
        // Measured on the whole window, whereas the footer goes by its own width, so the two need
        // not switch at the same moment.
        const int side = window()->width() >= 760 ? 16 : 8;
        m_formMargins->setContentsMargins(side, 16, side, 16);
    }
    QWidget::resizeEvent(event);
}

// ---- Leaving

void DirectOnboardingScreen::requestLeave(const QVariant &result)
{
    // Leaving is ignored during a save, as Back is. The guard's callback may come after the page
    // has been destroyed, hence the guarded pointer in it.
    if (m_ctl->isSaving())
        return;
    if (!m_leave) {
        closeWith(result);
        return;
    }
    const QPointer<DirectOnboardingScreen> self(this);
    m_leave->leave([self, result] {
        if (self)
            self->closeWith(result);
    });
}

void DirectOnboardingScreen::closeWith(const QVariant &result)
{
    // Marked clean first, so that closing the route doesn't bring up the question about unsaved
    // input that has been answered or no longer applies.
    if (m_leave)
        m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, result);
}

// ---- Edit search

void DirectOnboardingScreen::buildSearchFace(QVBoxLayout *)
{
    auto *page = new QWidget(m_pages);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *band = new QWidget(page);
    band->setObjectName(QStringLiteral("searchBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#searchBand{background:white;}"));
    auto *bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(16, 16, 16, 12);
    auto *heading = directPlainLabel(QStringLiteral("Find the customer to edit"), band);
    heading->setStyleSheet(QStringLiteral("font-size:18px;font-weight:700;"));
    bandColumn->addWidget(heading);
    m_searchLine = directPlainLabel({}, band, QStringLiteral("searchLine"));
    bandColumn->addWidget(m_searchLine);
    m_search = new QLineEdit(band);
    m_search->setObjectName(QStringLiteral("customerSearchField"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    bandColumn->addWidget(m_search);
    column->addWidget(band);

    m_searchProgress = new QProgressBar(page);
    m_searchProgress->setObjectName(QStringLiteral("searchProgress"));
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
    m_searchProgress->setRange(0, 0);
    m_searchProgress->setTextVisible(false);
    m_searchProgress->setFixedHeight(2);
    // The strip keeps its height of 2 when the bar inside is hidden, so the results don't jump
    // each time a search starts or ends.
    auto *strip = new QWidget(page);
    strip->setFixedHeight(2);
    (new QVBoxLayout(strip))->setContentsMargins(0, 0, 0, 0);
    strip->layout()->addWidget(m_searchProgress);
    column->addWidget(strip);

    // refreshSearch picks the pages by number: the empty notice has to be added first, as 0, and
    // the scroll area second, as 1.
    m_results = new QStackedWidget(page);
    auto *empty = new QWidget(m_results);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(
        icons::icon(QStringLiteral("person_search"), QColor(0x94A3B8), 64).pixmap(64, 64));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = directPlainLabel({}, empty, QStringLiteral("searchEmptyTitle"));
    m_emptyTitle->setStyleSheet(QStringLiteral("font-size:16px;font-weight:600;"));
    emptyColumn->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(directPlainLabel(QStringLiteral("Try a name, client / Associate code, "
                                                           "phone or email"),
                                            empty),
                           0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_results->addWidget(empty);
    auto *scroll = new QScrollArea(m_results);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_results->addWidget(scroll);
    column->addWidget(m_results, 1);
    m_pages->addWidget(page);

    // Every change is reported to the controller. A field holding only blanks counts as emptied
    // too. The refresh at the end updates the empty page's title at once, without waiting for the
    // controller's signal.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_ctl->customerSearchTyped(text);
        // An emptied field clears the results at once, without a request.
        if (text.trimmed().isEmpty())
            detach(m_ctl->searchCustomer(text));
        refreshSearch();
    });
    connect(m_ctl.get(), &DSCtl::stateChanged, this, &DirectOnboardingScreen::refreshSearch);
    refreshSearch();
}

void DirectOnboardingScreen::refreshSearch()
{
    // Draws the search face from the controller: texts that fit the user's access, the busy bar,
    // then either the empty notice or the cards.
    const bool panOnly = m_ctl->panOnlySearch();
    m_searchLine->setText(panOnly
                              ? QStringLiteral("Your access matches customers on PAN only.")
                              : QStringLiteral("Clients, associates and introducers -- pick one "
                                               "to open its details."));
    m_search->setPlaceholderText(panOnly
                                     ? QStringLiteral("Search by PAN number...")
                                     : QStringLiteral("Search by name, code, phone or email..."));
    m_searchProgress->setVisible(m_ctl->isSearchingCustomers());
    const QList<QVariantMap> rows = m_ctl->customerResults();
    if (rows.isEmpty()) {
        // With nothing typed the title invites a search; with text in the field it says that none
        // were found.
        m_emptyTitle->setText(m_search->text().trimmed().isEmpty()
                                  ? QStringLiteral("Search a customer to edit")
                                  : QStringLiteral("No customers found"));
        m_results->setCurrentIndex(0);
        // Forgetting the rows last shown makes the next non-empty result build its list anew.
        m_shownResults.clear();
        return;
    }
    m_results->setCurrentIndex(1);
    // This method also runs on each keystroke, so unchanged rows keep their cards and the scroll
    // position instead of being built again.
    if (rows == m_shownResults)
        return;
    m_shownResults = rows;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("customerResults"));
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(16, 12, 16, 16);
    listColumn->addWidget(directPlainLabel(
        QStringLiteral("%1 %2 found")
            .arg(rows.size())
            .arg(rows.size() == 1 ? QStringLiteral("customer") : QStringLiteral("customers")),
        list, QStringLiteral("resultCount")));
    auto *cards = new QWidget(list);
    auto *flow = new FlowLayout(cards, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    // From 900 on there are two columns, below that one. The 12 must equal the layout's gap: 1000
    // gives (1000 - 12) / 2 = 494 per card, and 899 gives a single card of 899. Integer division
    // rounds down, so two cards and the gap always fit on the line.
    flow->setWidthRule([](int available, QWidget *) {
        const int cols = available >= 900 ? 2 : 1;
        return (available - 12 * (cols - 1)) / cols;
    });
    // Each card holds its own copy of the row and a guarded pointer to the controller, so a click
    // neither depends on the result list of the moment nor reaches a destroyed controller.
    const QPointer<DSCtl> ctl(m_ctl.get());
    for (const QVariantMap &row : rows) {
        flow->addWidget(directResultCard(row, cards, [ctl, row] {
            if (ctl)
                ctl->selectCustomer(row);
        }));
    }
    cards->setMaximumWidth(1480);
    listColumn->addWidget(cards);
    listColumn->addStretch();
    // The cast relies on page 1 being the scroll area added in buildSearchFace. Setting the new
    // list deletes the previous one with its cards.
    static_cast<QScrollArea *>(m_results->widget(1))->setWidget(list);
}
