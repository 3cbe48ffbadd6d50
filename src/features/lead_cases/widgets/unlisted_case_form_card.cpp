/*
 * Shows a lead's unlisted share answers on a card and edits them in a dialog. The card fetches the
 * form, turns its answers into label and text pairs, and offers editing only when what it holds is
 * the latest answer for the lead on show. Opening the dialog suspends the card's coroutine until
 * the dialog ends; a saved form then replaces the card's copy without another fetch. In the dialog
 * the editors are kept in maps by question key, so prefilling, error marks and collecting all rely
 * on the same keys. Code after an await first checks that its widget still exists.
 */
#include "features/lead_cases/widgets/unlisted_case_form_card.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_cases/models/case_rules.h"
#include "features/lead_cases/widgets/case_form_run.h"
#include "features/lead_cases/widgets/case_text_question.h"
#include "features/lead_cases/widgets/ledger_widgets.h"
#include "features/leads/widgets/geo_suggest_field.h"
#include "features/leads/widgets/state_city_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace case_look;

// ---- Card

UnlistedCaseFormCard::UnlistedCaseFormCard(const Lead &lead,
                                           std::function<void(const LeadPlace &)> placeSaved,
                                           QWidget *parent)
    : QWidget(parent), m_lead(lead), m_placeSaved(std::move(placeSaved))
{
    setObjectName(QStringLiteral("unlistedCaseFormCard"));
    m_card = new CaseFormCard(QStringLiteral("Case form \u00B7 Unlisted Share"));
    m_state = new LoadedStateView(m_card, this);
    m_state->setObjectName(QStringLiteral("unlistedState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load the unlisted case form"));
    // Retry runs the same load() as the first showing, so a retried request also gets its own load
    // number and makes earlier replies stale.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_state);
    // render() and load() both use m_card and m_state, so neither may run before the two are
    // built.
    render();
    // An opener call takes the same path as the card's edit action, so it does nothing while
    // open() finds the answers not loaded or not current.
    screen_openers::declare(this, QStringLiteral("unlisted case form"), [this] { detach(open()); });
    detach(load());
}

// With the same id only the lead's data is swapped and the form stays. With another id the form is
// emptied and m_loaded cleared before render(), so the previous lead's answers are gone before the
// new request starts.
void UnlistedCaseFormCard::setLead(const Lead &lead)
{
    const bool other = lead.id != m_lead.id;
    m_lead = lead;
    if (other) {
        m_form = UnlistedCaseForm();
        m_loaded = false;
        render();
        detach(load());
    }
}

// Fetches the form for the lead held at the start. The id is copied because setLead() can replace
// m_lead during the await. A reply counts only if the card still exists, no later load has begun
// and the lead is the same.
QCoro::Task<> UnlistedCaseFormCard::load()
{
    QPointer<UnlistedCaseFormCard> self(this);
    const qint64 leadId = m_lead.id;
    // The form of the lead on show again keeps its answers on show; another lead's does not.
    const int load = m_state->beginView(QString::number(leadId));
    // When the view keeps its rows, m_loaded stays as it was and the old answers remain readable;
    // otherwise the card goes back to its loading text.
    if (!m_state->showsRows())
        m_loaded = false;
    // Cleared even when old answers stay on show, so they are read-only until this request
    // succeeds.
    m_current = false;
    render();
    std::optional<UnlistedCaseForm> fetched;
    try {
        auto fetching = UnlistedCaseService::fetch(leadId);
        auto answer = co_await std::move(fetching);
        fetched = std::move(answer);
    } catch (const std::exception &e) {
        // A late failure of a superseded request is dropped, or it would put an error over the
        // newer load.
        if (self && m_state->isCurrent(load) && m_lead.id == leadId) {
            m_state->fail(load, case_rules::errorText(e));
            render();
        }
        co_return;
    }
    // Only the answer for the lead shown now.
    if (!self || !m_state->isCurrent(load) || m_lead.id != leadId)
        co_return;
    // The form and both flags are set before render(), which reads them to choose the subtitle and
    // whether editing is offered.
    m_form = std::move(*fetched);
    m_loaded = true;
    m_current = true;
    render();
    m_state->succeed(load, 1);
}

// Rebuilds the card's whole content from m_form and the two load flags, so it has to be called
// after a change to any of them. Pairs follow the order of unlistedQuestions(), and questions with
// no answer text are left out.
void UnlistedCaseFormCard::render()
{
    CaseFormCard::Facts pairs;
    for (const case_rules::Question &q : case_rules::unlistedQuestions()) {
        const QString text = case_rules::unlistedAnswerText(q.key, m_form.caseForm.value(q.key));
        if (!text.isEmpty())
            pairs.append({q.label, text});
    }
    QString subtitle;
    if (!m_loaded) {
        subtitle = QStringLiteral("Loading...");
    } else if (pairs.isEmpty()) {
        subtitle = QStringLiteral("Not filled yet");
    } else {
        // If the list had 10 questions and 4 had text, this would read "4 of 10 answered", then
        // the saved time and the name, each only if present, joined by middle dots.
        QStringList parts{QStringLiteral("%1 of %2 answered")
                              .arg(pairs.size())
                              .arg(case_rules::unlistedQuestions().size())};
        const QString when = m_form.updatedAt
                                 ? date_utils::formatIst(*m_form.updatedAt,
                                                         QStringLiteral("d MMM, hh:mm a"))
                                 : QString();
        if (!when.isEmpty())
            parts << QStringLiteral("saved ") + when;
        if (m_form.updatedBy && !m_form.updatedBy->isEmpty())
            parts << QStringLiteral("by ") + *m_form.updatedBy;
        subtitle = parts.join(QStringLiteral(" \u00B7 "));
    }
    // The card keeps the edit callback after this call ends, so it holds a guarded pointer instead
    // of a bare this.
    QPointer<UnlistedCaseFormCard> self(this);
    // Answers not current are not edited: the form would send them back as they were.
    const bool editable = m_loaded && m_current;
    // Completeness uses the same check that save() applies, not the count of pairs, so a form can
    // be complete with optional questions blank. An empty function stands for "no editing".
    m_card->setState(subtitle, !pairs.isEmpty(),
                     unlisted_case_form::unlistedFormComplete(m_form.caseForm), pairs,
                     editable ? std::function<void()>([self] {
                         if (self)
                             detach(self->open());
                     })
                              : std::function<void()>());
}

// Edits the current answers and takes over the result. The guard at the top covers callers other
// than the card's own edit action, which is absent in that state.
QCoro::Task<> UnlistedCaseFormCard::open()
{
    QPointer<UnlistedCaseFormCard> self(this);
    if (!m_loaded || !m_current)
        co_return;
    const qint64 leadId = m_lead.id;
    auto opening = lead_cases::showUnlistedCaseForm(this, m_lead, m_form.caseForm);
    const std::optional<UnlistedCaseForm> saved = co_await std::move(opening);
    // Cancelling gives no form. If the lead changed while the dialog was open, the result belongs
    // to the earlier lead and must not land in this card.
    if (!self || !saved || m_lead.id != leadId)
        co_return;
    m_form = *saved;
    render();
    if (saved->place && m_placeSaved)
        m_placeSaved(*saved->place);
}

// ---- Dialog

namespace {

QString fieldText(const QJsonObject &answers, const QString &key)
{
    return case_rules::valueText(answers.value(key));
}

} // namespace

// Builds and prefills all the inputs. refresh() touches the pills, the place fields and the
// buttons, so it may first run near the end, once they all exist.
UnlistedCaseFormDialog::UnlistedCaseFormDialog(const Lead &lead, const QJsonObject &answers,
                                               QWidget *parent)
    : GuardedDialog<QDialog>(parent), m_lead(lead)
{
    setObjectName(QStringLiteral("unlistedCaseFormDialog"));
    setWindowTitle(QStringLiteral("Unlisted Share Case Form"));
    fitCaseDialog(this, parent, 600, 680);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header = new QWidget;
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("background:%1;").arg(color(dialogBand).name()));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(18, 12, 12, 12);
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(QStringLiteral("description"), Qt::white, 22).pixmap(22, 22));
    h->addWidget(icon);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Unlisted Share Case Form"));
    title->setStyleSheet(QStringLiteral("color:white;font-weight:700;font-size:15px;"));
    titles->addWidget(title);
    auto *name = new QLabel;
    // Plain text keeps a name containing angle brackets from being read as markup.
    name->setTextFormat(Qt::PlainText);
    name->setText(name->fontMetrics().elidedText(lead.name, Qt::ElideRight, 420));
    name->setStyleSheet(QStringLiteral("color:white;"));
    titles->addWidget(name);
    h->addLayout(titles, 1);
    m_close = new QPushButton(icons::icon(QStringLiteral("close"), Qt::white, 18), QString());
    m_close->setObjectName(QStringLiteral("unlistedClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setFlat(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(m_close);
    root->addWidget(header);

    auto *body = new QWidget;
    auto *bv = new QVBoxLayout(body);
    bv->setContentsMargins(18, 14, 18, 14);
    auto *band = new QLabel(QStringLiteral("REQUIREMENT CAPTURE"));
    band->setStyleSheet(bandSheet(color(requirementBand)) +
                        QStringLiteral("padding:8px 12px;font-weight:700;"));
    bv->addWidget(band);
    auto *form = new QVBoxLayout;
    form->setSpacing(10);
    bv->addLayout(form);

    // Builds one question and files its editor under the key: multi-line ones in m_texts,
    // single-line ones in m_lines. collect() finds them by that key, so it must match the key in
    // unlistedQuestions(); a question without an editor would be collected as an empty string.
    const auto textField = [&](const QString &key, const QString &label, bool required,
                               int lines) -> QWidget * {
        const case_text_question::Question q =
            case_text_question::build(key, label, required, lines, fieldText(answers, key));
        if (q.text) {
            m_texts.insert(key, q.text);
        } else {
            // Connected only after build() has returned, so text set there cannot call refresh()
            // before the buttons exist.
            connect(q.line, &QLineEdit::textChanged, this, [this] { refresh(); });
            m_lines.insert(key, q.line);
        }
        if (q.error)
            m_errors.insert(key, q.error);
        return q.box;
    };
    form->addWidget(textField(QStringLiteral("product_requirement"),
                              QStringLiteral("Product / Requirement"), false, 2));
    form->addWidget(textField(QStringLiteral("company_share_name"),
                              QStringLiteral("Company / Share Name"), true, 1));
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(textField(QStringLiteral("quantity"), QStringLiteral("Quantity"), true, 1), 1);
    numbers->addWidget(textField(QStringLiteral("rate"), QStringLiteral("Rate"), true, 1), 1);
    numbers->addWidget(textField(QStringLiteral("investment_amount"),
                                 QStringLiteral("Investment Amount"), true, 1),
                       1);
    form->addLayout(numbers);
    // These are hints for input methods such as on-screen keyboards; they do not validate what is
    // typed.
    m_lines.value(QStringLiteral("quantity"))->setInputMethodHints(Qt::ImhDigitsOnly);
    m_lines.value(QStringLiteral("rate"))->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_lines.value(QStringLiteral("investment_amount"))
        ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for the user's typing but not for setText(), so opening a stored form
    // leaves its amount alone. The amount field is not connected, so it can be typed over until
    // quantity or rate is edited again.
    for (const char *key : {"quantity", "rate"})
        connect(m_lines.value(QLatin1String(key)), &QLineEdit::textEdited, this,
                [this] { updateAmount(); });

    auto *choiceBox = new QWidget;
    auto *cv = new QVBoxLayout(choiceBox);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(new QLabel(QStringLiteral("Buying / Selling *")));
    auto *pills = new QHBoxLayout;
    m_buying = new QPushButton(QStringLiteral("Buying"));
    m_buying->setObjectName(QStringLiteral("pill_BUYING"));
    m_selling = new QPushButton(QStringLiteral("Selling"));
    m_selling->setObjectName(QStringLiteral("pill_SELLING"));
    for (QPushButton *pill : {m_buying, m_selling}) {
        pill->setCheckable(true);
        pill->setStyleSheet(pillSheet(color(brand)));
        pills->addWidget(pill);
    }
    pills->addStretch();
    // A click on the chosen pill clears the choice: none becomes BUYING, a second click returns to
    // none, and a click while SELLING is set switches to BUYING. The change is reported to the
    // leave guard by hand, if there is one.
    connect(m_buying, &QPushButton::clicked, this, [this] {
        m_choice = m_choice == QStringLiteral("BUYING") ? std::nullopt
                                                        : std::optional(QStringLiteral("BUYING"));
        if (leaveGuard())
            leaveGuard()->markDirty();
        refresh();
    });
    connect(m_selling, &QPushButton::clicked, this, [this] {
        m_choice = m_choice == QStringLiteral("SELLING") ? std::nullopt
                                                         : std::optional(QStringLiteral("SELLING"));
        if (leaveGuard())
            leaveGuard()->markDirty();
        refresh();
    });
    cv->addLayout(pills);
    auto *choiceError = new QLabel(QStringLiteral("Pick buying or selling"));
    choiceError->setObjectName(QStringLiteral("error_buying_selling"));
    choiceError->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(color(danger).name()));
    choiceError->hide();
    m_choiceError = choiceError;
    cv->addWidget(choiceError);
    form->addWidget(choiceBox);
    // An empty answer must leave m_choice unset. An empty string held in it would count as a
    // choice and keep refresh() from showing the error.
    const QString stored = fieldText(answers, QStringLiteral("buying_selling"));
    if (!stored.isEmpty())
        m_choice = stored;

    m_place = new StateCityFields;
    m_place->setObjectName(QStringLiteral("unlistedPlace"));
    const QString city = fieldText(answers, QStringLiteral("city"));
    const QString state = fieldText(answers, QStringLiteral("state"));
    // The form's own state and city win, and the lead's fill in only where the form has none.
    // collect() reads these fields, so a value taken from the lead is saved with the form even if
    // untouched.
    m_place->stateField()->setText(state.isEmpty() ? lead.state.value_or(QString()) : state);
    m_place->cityField()->setText(city.isEmpty() ? lead.city.value_or(QString()) : city);
    form->addWidget(m_place);
    form->addWidget(textField(QStringLiteral("customer_expectations"),
                              QStringLiteral("Customer Expectations"), false, 3));
    form->addWidget(textField(QStringLiteral("other_details"),
                              QStringLiteral("Other Relevant Details"), false, 3));
    bv->addStretch();
    // Only the questions scroll; the header and the button bar sit outside the scroll area and
    // stay in view.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto *bar = new QWidget;
    auto *b = new QHBoxLayout(bar);
    b->setContentsMargins(18, 10, 18, 14);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantOutlined);
    m_cancel->setObjectName(QStringLiteral("unlistedCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(icons::icon(QStringLiteral("save"), Qt::white, 16),
                             QStringLiteral("Save Form"));
    m_save->setObjectName(QStringLiteral("unlistedSave"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    b->addWidget(m_cancel, 1);
    b->addWidget(m_save, 2);
    root->addWidget(bar);
    m_send = new send::SendGuard(this, {QStringLiteral("the case form"), QStringLiteral("saved")});
    // The guard's own error messages are off because save() reports refusals and failures itself;
    // otherwise they could be told twice.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::show(this, text, send::snackKind(tone), 4000);
    });
    m_send->addControls({m_save, m_cancel, m_close});
    refresh();
    // Runs last, when every input exists and holds its starting value.
    guardInputs();
}

// Replaces the amount, even one typed by hand, whenever quantity and rate yield a value; without
// one the text stays. setText() still emits textChanged, so refresh() runs and can drop the
// field's error mark.
void UnlistedCaseFormDialog::updateAmount()
{
    const std::optional<QString> amount =
        case_rules::investmentAmount(m_lines.value(QStringLiteral("quantity"))->text(),
                                     m_lines.value(QStringLiteral("rate"))->text());
    QLineEdit *field = m_lines.value(QStringLiteral("investment_amount"));
    if (amount && field->text() != *amount)
        field->setText(*amount);
}

// Gives every question an entry, with blanks as empty strings and outer spaces removed: " 100 "
// becomes "100". The choice and the place have their own widgets and are handled before the map
// lookups, which give null for an unknown key.
QJsonObject UnlistedCaseFormDialog::collect() const
{
    QJsonObject o;
    for (const case_rules::Question &q : case_rules::unlistedQuestions()) {
        QString value;
        if (q.key == QLatin1String("buying_selling"))
            value = m_choice.value_or(QString());
        else if (q.key == QLatin1String("city"))
            value = m_place->city();
        else if (q.key == QLatin1String("state"))
            value = m_place->state();
        else if (QLineEdit *e = m_lines.value(q.key))
            value = e->text();
        else if (QPlainTextEdit *e = m_texts.value(q.key))
            value = e->toPlainText();
        o.insert(q.key, value.trimmed());
    }
    return o;
}

// Brings the widgets in line with m_choice, m_showErrors and m_saving. It can be called at any
// time after construction; setChecked() does not emit clicked, so the pill handlers are not run
// again.
void UnlistedCaseFormDialog::refresh()
{
    // Qt has already toggled a clicked pill by itself; setting both from m_choice keeps at most
    // one checked.
    m_buying->setChecked(m_choice == QStringLiteral("BUYING"));
    m_selling->setChecked(m_choice == QStringLiteral("SELLING"));
    m_buying->setText(m_buying->isChecked() ? QStringLiteral("\u2713 Buying") : QStringLiteral("Buying"));
    m_selling->setText(m_selling->isChecked() ? QStringLiteral("\u2713 Selling")
                                              : QStringLiteral("Selling"));
    m_choiceError->setVisible(m_showErrors && !m_choice);
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it) {
        const QLineEdit *e = m_lines.value(it.key());
        // Marks appear only after a rejected save has set m_showErrors, and vanish as the field
        // gets text. Spaces alone count as empty, in line with the trimming in collect(). A
        // multi-line question has no entry in m_lines, so its mark stays hidden.
        it.value()->setVisible(m_showErrors && e && e->text().trimmed().isEmpty());
    }
    m_place->setShowErrors(m_showErrors);
    for (QWidget *w : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_close)})
        w->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Form"));
}

// Checks the answers, sends them through the guard and closes the dialog only when a saved form is
// in hand. Other results leave it open with the inputs as typed.
QCoro::Task<> UnlistedCaseFormDialog::save()
{
    if (m_send->isBusy())
        co_return;
    const QJsonObject answers = collect();
    if (!unlisted_case_form::unlistedFormComplete(answers)) {
        m_showErrors = true;
        refresh();
        SnackBar::show(this, QStringLiteral("Fill every field marked * to save the case form"),
                       SnackBar::Kind::Error, 4000);
        co_return;
    }
    QPointer<UnlistedCaseFormDialog> self(this);
    const qint64 leadId = m_lead.id;
    // Shared between step, check and this coroutine, so either of the two can deliver the form
    // without touching the dialog, which may be gone by then.
    auto saved = std::make_shared<std::optional<UnlistedCaseForm>>();
    // Captures are by value for the same reason. They live in the lambda object, not in the
    // coroutine's frame, so that object has to outlive the task it starts.
    send::SendStep step = [leadId, answers, saved](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto saving = UnlistedCaseService::save(leadId, answers);
            UnlistedCaseForm answer = co_await std::move(saving);
            *saved = std::move(answer);
        } catch (const AppError &e) {
            co_return send::Outcome::fromStatus(e.status(), case_rules::errorText(e), e.kind());
        } catch (const std::exception &e) {
            co_return send::Outcome::fromStatus(0, case_rules::errorText(e));
        }
        co_return send::Outcome::done();
    };
    // After a time-out: whether the server holds these answers now.
    send::CheckStep check = [leadId, answers, saved]() -> QCoro::Task<send::CheckResult> {
        try {
            auto fetching = UnlistedCaseService::fetch(leadId);
            UnlistedCaseForm now = co_await std::move(fetching);
            // The whole object must match, keys and values alike, so one differing answer means
            // the save was not found. A failed fetch proves neither case and gives unknown.
            if (now.caseForm != answers)
                co_return send::CheckResult::notFound();
            *saved = std::move(now);
            co_return send::CheckResult::found();
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(case_rules::errorText(e));
        }
    };
    // Set before the send starts, so the buttons are disabled and the label reads "Saving..."
    // during the await.
    m_saving = true;
    refresh();
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(answers), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    m_saving = false;
    refresh();
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        SnackBar::show(this, QStringLiteral("Save failed: ") + outcome.message, SnackBar::Kind::Error, 4000);
    // Both tests are needed: the outcome must be good, and the optional must hold a form before it
    // is dereferenced below.
    if (!outcome.ok() || !*saved)
        co_return;
    // Stored before accept(), because the caller reads saved() once the dialog is done.
    m_saved = **saved;
    accept();
}

namespace lead_cases {

// Runs the dialog over the context's window and gives the saved form, or nothing if there is no
// context or the dialog ends without a save. Lead and answers are taken by value, so the coroutine
// keeps its own copies if the card changes meanwhile.
QCoro::Task<std::optional<UnlistedCaseForm>> showUnlistedCaseForm(QWidget *context, Lead lead,
                                                                  QJsonObject answers)
{
    if (!context)
        co_return std::nullopt;
    auto *dialog = new UnlistedCaseFormDialog(lead, answers, context->window());
    std::optional<UnlistedCaseForm> saved;
    // The callback writes to a local of this coroutine, which stays alive because run() is awaited
    // here. The cast holds because the dialog handed to run() is the one created above.
    QCoro::Task<> running = case_form_run::run(context, dialog, [&saved](QDialog *done) {
        saved = static_cast<UnlistedCaseFormDialog *>(done)->saved();
    });
    co_await std::move(running);
    co_return saved;
}

} // namespace lead_cases
