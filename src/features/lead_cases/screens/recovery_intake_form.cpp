/*
 * Asks the questions of a recovery case in seven sections, prefills them from the stored case or
 * the lead, and saves them once the answers are complete. Typed answers live in the input widgets,
 * the others in m_choices, m_shares and m_dob; refresh() redraws the form from both. The
 * constructor builds the widgets, then load() fetches and fills, and only after that can save()
 * run. save() takes the answers as JSON from collect(), checks them, sends them through m_send and
 * closes the dialog on success. The function at the end opens the dialog and hands back what was
 * saved.
 */
#include "features/lead_cases/screens/recovery_intake_form.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_cases/models/case_rules.h"
#include "features/lead_cases/widgets/case_fetch.h"
#include "features/lead_cases/widgets/case_form_run.h"
#include "features/lead_cases/widgets/case_text_question.h"
#include "features/lead_cases/widgets/lead_cases_look.h"
#include "features/leads/services/recovery_service.h"
#include "features/leads/widgets/geo_suggest_field.h"
#include "features/leads/widgets/state_city_fields.h"

#include <algorithm>
#include <memory>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace case_look;

namespace {

using Options = QList<QPair<QString, QString>>;

// pillQuestion() compares its options with this list by content to choose the done and danger
// tints, so a question offering the same two pairs gets them too.
const Options kYesNo{{QStringLiteral("YES"), QStringLiteral("Yes")},
                     {QStringLiteral("NO"), QStringLiteral("No")}};

// These must stay equal to the codes in kYesNo: the pills store the codes of that list, while
// refresh() and collect() compare the stored answers with these.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// The text questions: key, label, required.
struct TextQ
{
    const char *key;
    const char *label;
    bool required;
};
const TextQ kTextQuestions[] = {
    {"full_name", "Lead Full Name", true},
    {"mobile", "Mobile Number", true},
    {"whatsapp", "WhatsApp Number", true},
    {"email", "Email ID", false},
    {"pincode", "PIN Code", false},
    {"companies_count", "How many companies are involved?", true},
    {"companies_involved", "Which company's shares are involved?", true},
    {"approx_value", "Approx share value?", true},
    {"investment_proof_detail", "If yes, please specify investment proof", true},
};

// Searches the table from the top; a key it lacks comes back as its own label, so a mistyped key
// shows up on the form as raw text.
QString labelOf(const QString &key)
{
    for (const TextQ &q : kTextQuestions)
        if (key == QLatin1String(q.key))
            return QString::fromUtf8(q.label);
    return key;
}

// In a yes/no question YES takes the done colour and any other code the danger colour; the pills
// of other questions use the brand colour.
QColor pillTint(const QString &value, bool yesNo)
{
    if (!yesNo)
        return color(brand);
    return value == kYes ? color(case_look::done) : color(danger);
}

} // namespace

// Builds the body and the save bar before the first refresh(), because refresh() uses widgets of
// both, such as m_place and m_save. load() starts last, when the form it fills is complete.
RecoveryIntakeForm::RecoveryIntakeForm(const Lead &lead, QWidget *parent)
    : GuardedDialog<QDialog>(parent), m_lead(lead)
{
    setObjectName(QStringLiteral("recoveryIntakeForm"));
    setWindowTitle(QStringLiteral("Recovery Case Form"));
    fitCaseDialog(this, parent, 660, 780);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header
    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(18, 14, 12, 14);
    auto *icon = new QLabel(header);
    icon->setPixmap(icons::icon(QStringLiteral("assignment"), color(brand), 22).pixmap(22, 22));
    h->addWidget(icon);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Recovery Case Form"), header);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(16);
    title->setFont(tf);
    titles->addWidget(title);
    auto *name = new QLabel(header);
    // Plain text, so markup characters in a name are shown as typed. The name is cut to 480 pixels
    // to keep a long one from widening the dialog, and the tool tip holds it whole.
    name->setTextFormat(Qt::PlainText);
    name->setText(name->fontMetrics().elidedText(lead.name, Qt::ElideRight, 480));
    name->setToolTip(lead.name);
    name->setStyleSheet(QStringLiteral("color:%1;").arg(color(muted).name()));
    titles->addWidget(name);
    h->addLayout(titles, 1);
    m_close = new QPushButton(icons::icon(QStringLiteral("close"), color(muted), 18), QString(),
                              header);
    m_close->setObjectName(QStringLiteral("intakeClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setFlat(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(m_close);
    root->addWidget(header);

    // Body
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildBody());
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("intakeState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load the case form"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);

    // Save bar
    auto *bar = new QWidget(this);
    auto *b = new QHBoxLayout(bar);
    b->setContentsMargins(18, 10, 18, 14);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    m_cancel->setProperty(theme::variantProperty, theme::variantOutlined);
    m_cancel->setObjectName(QStringLiteral("intakeCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(icons::icon(QStringLiteral("save"), Qt::white, 16),
                             QStringLiteral("Save Form"), bar);
    m_save->setObjectName(QStringLiteral("intakeSave"));
    m_save->setProperty("primary", true);
    // Push buttons in a QDialog are auto-default, so without these two lines Enter in a line edit
    // could press Save.
    m_save->setDefault(false);
    m_save->setAutoDefault(false);
    // Off until load() has filled the form; refresh() then turns it on from m_loaded, and save()
    // checks the same flag.
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    m_saveSpinner = new Spinner(14, 2, Qt::white, m_save);
    m_saveSpinner->setObjectName(QStringLiteral("intakeSaveSpinner"));
    // The spinner is a child of the button and lies on top of it, so it must let clicks through to
    // the button.
    m_saveSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_saveSpinner->hide();
    b->addWidget(m_cancel, 1);
    b->addWidget(m_save, 2);
    root->addWidget(bar);

    m_send = new send::SendGuard(this, {QStringLiteral("the case form"), QStringLiteral("saved")});
    m_send->addControls({m_save, m_cancel, m_close});
    // save() reports failures in its own snack bar, so the guard's messages are turned off to
    // avoid showing two.
    m_send->setShowsErrors(false);

    refresh();
    detach(load());
}

RecoveryIntakeForm::~RecoveryIntakeForm() = default;

// Creates the questions and registers what refresh() later shows, hides or rewrites. The keys
// given here are the ones prefill() and collect() look up, so a key must be changed in all of
// these places together.
QWidget *RecoveryIntakeForm::buildBody()
{
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(18, 8, 18, 18);
    v->setSpacing(sectionGap);
    QVBoxLayout *in = nullptr;

    // Each section() call points "in" at the new card's inner layout, so the questions added after
    // it land in that card.
    v->addWidget(section(1, QStringLiteral("BASIC LEAD DETAILS"), color(palette::blue700), &in));
    auto *note = new QLabel(
        QStringLiteral("Auto-filled from the lead \u2014 edit here if the case details differ."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:%1;").arg(color(muted).name()));
    in->addWidget(note);
    in->addWidget(textQuestion(QStringLiteral("full_name"), labelOf("full_name"), true, 1));
    in->addWidget(textQuestion(QStringLiteral("mobile"), labelOf("mobile"), true, 1));
    in->addWidget(whatsappRow());
    in->addWidget(textQuestion(QStringLiteral("email"), labelOf("email"), false, 1));
    m_place = new StateCityFields;
    m_place->setObjectName(QStringLiteral("intakePlace"));
    in->addWidget(m_place);
    in->addWidget(textQuestion(QStringLiteral("pincode"), labelOf("pincode"), false, 1, 6));
    in->addWidget(dobRow());

    v->addWidget(section(2, QStringLiteral("SHARE & CASE DETAILS"), color(palette::teal600), &in));
    in->addWidget(textQuestion(QStringLiteral("companies_count"), labelOf("companies_count"),
                               true, 1));
    in->addWidget(textQuestion(QStringLiteral("companies_involved"),
                               labelOf("companies_involved"), true, 2));
    in->addWidget(pillQuestion(QStringLiteral("folio_type"),
                               QStringLiteral("Single folio or Multiple folios?"),
                               {{QStringLiteral("SINGLE"), QStringLiteral("Single Folio")},
                                {QStringLiteral("MULTIPLE"), QStringLiteral("Multiple Folio")}},
                               false));
    in->addWidget(textQuestion(QStringLiteral("approx_value"), labelOf("approx_value"), true, 1));
    in->addWidget(pillQuestion(QStringLiteral("shares_in_name_of"),
                               QStringLiteral("Shares are in the name of?"),
                               {{QStringLiteral("SELF"), QStringLiteral("Self")},
                                {QStringLiteral("MOTHER_FATHER"), QStringLiteral("Mother/Father")},
                                {QStringLiteral("GRANDPARENT"), QStringLiteral("Grandparent")},
                                {QStringLiteral("SPOUSE"), QStringLiteral("Spouse")}},
                               true));
    in->addWidget(pillQuestion(QStringLiteral("joint_holder"), QStringLiteral("Any joint holder?"),
                               kYesNo, false));
    // Follow-up questions go into m_rows under a name that refresh() looks up; this one is visible
    // only while joint_holder is YES.
    m_rows.insert(QStringLiteral("joint_holder_alive"),
                  pillQuestion(QStringLiteral("joint_holder_alive"),
                               QStringLiteral("Is the joint holder alive?"), kYesNo, false, true));
    in->addWidget(m_rows.value(QStringLiteral("joint_holder_alive")));

    v->addWidget(
        section(3, QStringLiteral("SHARE CERTIFICATE DETAILS"), color(palette::indigo600), &in));
    in->addWidget(pillQuestion(QStringLiteral("certificate_available"),
                               QStringLiteral("Share certificate available?"), kYesNo, false));
    m_rows.insert(QStringLiteral("certificate_specify"),
                  pillQuestion(QStringLiteral("certificate_specify"),
                               QStringLiteral("If yes \u2014 please specify"),
                               {{QStringLiteral("PARTIAL"), QStringLiteral("Partial Certificate")},
                                {QStringLiteral("ALL"), QStringLiteral("All Certificates")}},
                               false, true));
    in->addWidget(m_rows.value(QStringLiteral("certificate_specify")));
    // The two lost-case questions share one container and one m_rows entry, so a single visibility
    // switch covers both and the tag above them.
    auto *lost = new QWidget;
    lost->setObjectName(QStringLiteral("lostCaseBlock"));
    auto *lv = new QVBoxLayout(lost);
    lv->setContentsMargins(24, 0, 0, 0);
    auto *tag = new QLabel(QStringLiteral("If No (Lost Case)"));
    tag->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:4px;padding:2px 8px;"
                                      "font-weight:600;")
                           .arg(color(danger).name(), color(dangerFill).name()));
    lv->addWidget(tag, 0, Qt::AlignLeft);
    lv->addWidget(pillQuestion(QStringLiteral("investment_proof_available"),
                               QStringLiteral("Any investment proof available?"), kYesNo, false));
    // Built as required, but refresh() shows its error only while investment_proof_available is
    // YES.
    lv->addWidget(textQuestion(QStringLiteral("investment_proof_detail"),
                               labelOf("investment_proof_detail"), true, 2));
    m_rows.insert(QStringLiteral("lost"), lost);
    in->addWidget(lost);

    v->addWidget(section(4, QStringLiteral("DIVIDEND & IEPF STATUS"), color(palette::amber700), &in));
    in->addWidget(pillQuestion(QStringLiteral("dividend_encashed_7y"),
                               QStringLiteral("Have you encashed the dividend in the last 7 years?"),
                               kYesNo, false));
    // Created empty; refresh() writes its text and colours from the dividend answer and hides it
    // while there is none.
    m_iepfTag = new QLabel;
    m_iepfTag->setObjectName(QStringLiteral("iepfTag"));
    in->addWidget(m_iepfTag, 0, Qt::AlignLeft);

    v->addWidget(section(5, QStringLiteral("NAME CHANGE DETAILS"), color(palette::violet600), &in));
    in->addWidget(pillQuestion(QStringLiteral("name_changed"),
                               QStringLiteral("Is there any change in name?"), kYesNo, false));
    m_rows.insert(QStringLiteral("name_change_type"),
                  pillQuestion(QStringLiteral("name_change_type"),
                               QStringLiteral("Is the change minor or major?"),
                               {{QStringLiteral("MINOR"), QStringLiteral("Minor")},
                                {QStringLiteral("MAJOR"), QStringLiteral("Major")}},
                               false, true));
    in->addWidget(m_rows.value(QStringLiteral("name_change_type")));

    v->addWidget(section(6, QStringLiteral("LEGAL DOCUMENTS"), color(palette::rose600), &in));
    in->addWidget(pillQuestion(QStringLiteral("succession_certificate"),
                               QStringLiteral("Is Succession Certificate available?"), kYesNo, false));
    in->addWidget(pillQuestion(QStringLiteral("legal_heir_certificate"),
                               QStringLiteral("Is Legal Heir Certificate available?"), kYesNo, false));
    in->addWidget(pillQuestion(QStringLiteral("will_available"), QStringLiteral("Is Will available?"),
                               kYesNo, false));
    in->addWidget(pillQuestion(QStringLiteral("gazette_notification"),
                               QStringLiteral("Is Gazette Notification available?"), kYesNo, false));

    v->addWidget(section(7, QStringLiteral("OLD RECORDS PROOFS"), color(palette::blueGrey600), &in));
    in->addWidget(pillQuestion(QStringLiteral("old_name_proof"),
                               QStringLiteral("Is old name proof available?"), kYesNo, false));
    in->addWidget(pillQuestion(QStringLiteral("old_address_proof"),
                               QStringLiteral("Is old address proof available?"), kYesNo, false));
    v->addStretch();
    return body;
}

// Returns the card and hands its inner layout out through "into", which must not be null. The card
// has no parent until the caller adds it to a layout.
QWidget *RecoveryIntakeForm::section(int number, const QString &title, const QColor &band,
                                     QVBoxLayout **into)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("intakeSection%1").arg(number));
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the card's object name, such as #intakeSection3, so the border does not
    // spread to the widgets inside the card.
    card->setStyleSheet(QStringLiteral("#intakeSection%1{background:white;border:1px solid %2;"
                                       "border-radius:8px;}")
                            .arg(number)
                            .arg(color(border).name()));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 12);
    v->setSpacing(10);
    auto *head = new QLabel(QStringLiteral("%1   %2").arg(number).arg(title));
    head->setStyleSheet(bandSheet(band) + QStringLiteral("padding:8px 12px;font-weight:700;"));
    v->addWidget(head);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(12, 0, 12, 0);
    inner->setSpacing(10);
    v->addLayout(inner);
    *into = inner;
    return card;
}

// Registers the field under its key in m_texts when the builder returns a multi-line edit,
// otherwise in m_lines. prefill() and collect() look for a given key in one of the two maps only,
// so moving a question between one line and several means changing them as well.
QWidget *RecoveryIntakeForm::textQuestion(const QString &key, const QString &label, bool required,
                                          int lines, int maxLength)
{
    const case_text_question::Question q =
        case_text_question::build(key, label, required, lines, QString());
    if (q.text) {
        connect(q.text, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
        m_texts.insert(key, q.text);
    } else {
        QLineEdit *edit = q.line;
        // Zero means no limit; the PIN code passes 6.
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        // The hints steer an on-screen keyboard and check nothing: letters typed into approx_value
        // are kept and sent as text.
        if (key == QLatin1String("mobile") || key == QLatin1String("whatsapp"))
            edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        else if (key == QLatin1String("email"))
            edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        else if (key == QLatin1String("pincode") || key == QLatin1String("companies_count") ||
                 key == QLatin1String("approx_value"))
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        connect(edit, &QLineEdit::textChanged, this, [this] { refresh(); });
        m_lines.insert(key, edit);
    }
    // Only an error label that exists is registered, so refresh() can walk m_errors without
    // testing for null.
    if (q.error)
        m_errors.insert(key, q.error);
    return q.box;
}

// The line edit is fetched from m_lines, so textQuestion() must have run first and built a
// single-line field.
QWidget *RecoveryIntakeForm::whatsappRow()
{
    QWidget *box = textQuestion(QStringLiteral("whatsapp"), labelOf("whatsapp"), true, 1);
    QLineEdit *edit = m_lines.value(QStringLiteral("whatsapp"));
    m_sameAsMobile = new QPushButton(QStringLiteral("Same as mobile"), edit);
    m_sameAsMobile->setObjectName(QStringLiteral("sameAsMobile"));
    m_sameAsMobile->setFlat(true);
    m_sameAsMobile->setCursor(Qt::PointingHandCursor);
    // Copies once, trimmed. A later change of the mobile number is not carried over; refresh()
    // then enables the button again, as the two differ, unless the mobile number is blank.
    connect(m_sameAsMobile, &QPushButton::clicked, this, [this] {
        m_lines.value(QStringLiteral("whatsapp"))
            ->setText(m_lines.value(QStringLiteral("mobile"))->text().trimmed());
    });
    auto *row = new QHBoxLayout(edit);
    row->setContentsMargins(0, 0, 2, 0);
    row->addStretch();
    row->addWidget(m_sameAsMobile);
    // Keeps the last 130 pixels clear, so that typed text does not run beneath the button.
    edit->setTextMargins(0, 0, 130, 0);
    return box;
}

QWidget *RecoveryIntakeForm::dobRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(QStringLiteral("Date of Birth")));
    m_dobButton = new QPushButton(icons::icon(QStringLiteral("calendar_today"), color(muted), 16),
                                  QStringLiteral("Tap to select"));
    m_dobButton->setObjectName(QStringLiteral("field_dob"));
    m_dobButton->setStyleSheet(QStringLiteral("text-align:left;padding:6px 10px;"));
    connect(m_dobButton, &QPushButton::clicked, this, [this] { detach(pickDob()); });
    v->addWidget(m_dobButton);
    return box;
}

// Lets the user pick a date from 1 January 1920 to today and keeps it as ISO text. The dialog may
// be destroyed while the picker is open, so self is tested before a member is touched again; a
// cancelled pick leaves the old date.
QCoro::Task<> RecoveryIntakeForm::pickDob()
{
    QPointer<RecoveryIntakeForm> self(this);
    const QDate today = date_utils::todayIst();
    // Without a stored date, or with one that is not ISO, the picker opens on 1 January thirty
    // years back: with today in 2024, on 1 January 1994.
    QDate initial = m_dob ? QDate::fromString(*m_dob, Qt::ISODate) : QDate();
    if (!initial.isValid())
        initial = QDate(today.year() - 30, 1, 1);
    auto picking = date_pick::pickDate(this, initial, QDate(1920, 1, 1), today);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    m_dob = picked->toString(Qt::ISODate);
    refresh();
}

// Lists the new pills in m_pills under the key, where refresh() and prefill() find them. The multi
// flag only makes choose() work on m_shares; refresh() and prefill() recognise the multi-answer
// question by the key shares_in_name_of, so a second such question would need a list and handling
// of its own.
QWidget *RecoveryIntakeForm::pillQuestion(const QString &key, const QString &label,
                                          const Options &options, bool multi, bool indented)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("question_") + key);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(indented ? 24 : 0, 0, 0, 0);
    v->setSpacing(5);
    auto *caption = wrappedLabel(label + QStringLiteral(" *"));
    v->addWidget(caption);
    auto *pills = new QWidget;
    auto *flow = new FlowLayout(pills, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const bool yesNo = options == kYesNo;
    for (const auto &option : options) {
        auto *pill = new QPushButton(option.second);
        pill->setObjectName(QStringLiteral("pill_%1_%2").arg(key, option.first));
        pill->setCheckable(true);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setStyleSheet(pillSheet(pillTint(option.first, yesNo)));
        // refresh() rewrites the button text with a mark in front, so the code and the bare label
        // are kept as properties.
        pill->setProperty("value", option.first);
        pill->setProperty("label", option.second);
        const QString value = option.first;
        // The clicked signal is not sent by setChecked(), so refresh() can set the pills without
        // coming back to choose().
        connect(pill, &QPushButton::clicked, this,
                [this, key, value, multi] { choose(key, value, multi); });
        m_pills[key].append(pill);
        flow->addWidget(pill);
    }
    v->addWidget(pills);
    auto *missing = new QLabel(QStringLiteral("Pick an answer"));
    missing->setObjectName(QStringLiteral("missing_") + key);
    missing->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(color(danger).name()));
    missing->hide();
    m_missing.insert(key, missing);
    v->addWidget(missing);
    return box;
}

// A click on the chosen pill clears the answer: with joint_holder at YES, another click on Yes
// leaves none, while a click on No replaces it. In a multi question each click adds or removes one
// value and leaves the others.
void RecoveryIntakeForm::choose(const QString &key, const QString &value, bool multi)
{
    if (multi) {
        if (m_shares.contains(value))
            m_shares.removeAll(value);
        else
            m_shares.append(value);
    } else {
        const std::optional<QString> now = m_choices.value(key);
        m_choices.insert(key, now == value ? std::optional<QString>() : value);
    }
    if (leaveGuard())
        leaveGuard()->markDirty();
    // Qt has already toggled the clicked pill by itself; this brings the pills back in line with
    // the stored answers.
    refresh();
}

// Fills the form from a stored answer map, or from the lead alone when the map is empty. The
// setText() calls fire textChanged, which runs refresh() on a half-filled form, so load()
// refreshes once more at the end.
void RecoveryIntakeForm::prefill(const QJsonObject &saved)
{
    const auto text = [&saved](const char *key) {
        return case_rules::valueText(saved.value(QLatin1String(key)));
    };
    // An empty stored value falls back to the lead's: an email saved as blank comes back as the
    // email of the lead.
    const auto orLead = [&](const char *key, const QString &leadValue) {
        const QString s = text(key);
        return s.isEmpty() ? leadValue : s;
    };
    m_lines.value(QStringLiteral("full_name"))->setText(orLead("full_name", m_lead.name));
    m_lines.value(QStringLiteral("mobile"))->setText(orLead("mobile", m_lead.phone));
    // No fallback here: the lead's phone goes into the mobile field only, and the user can copy it
    // across with the button.
    m_lines.value(QStringLiteral("whatsapp"))->setText(text("whatsapp"));
    m_lines.value(QStringLiteral("email"))->setText(orLead("email", m_lead.email.value_or(QString())));
    m_place->stateField()->setText(orLead("state", m_lead.state.value_or(QString())));
    m_place->cityField()->setText(orLead("city", m_lead.city.value_or(QString())));
    m_lines.value(QStringLiteral("pincode"))->setText(orLead("pincode", m_lead.pincode.value_or(QString())));
    m_lines.value(QStringLiteral("companies_count"))->setText(text("companies_count"));
    m_texts.value(QStringLiteral("companies_involved"))->setPlainText(text("companies_involved"));
    m_lines.value(QStringLiteral("approx_value"))->setText(text("approx_value"));
    m_texts.value(QStringLiteral("investment_proof_detail"))
        ->setPlainText(text("investment_proof_detail"));
    m_shares.clear();
    // Only a list is a choice; any other stored value reads as none.
    for (const QJsonValue &v : saved.value(QStringLiteral("shares_in_name_of")).toArray()) {
        // Empty and repeated values are dropped: SELF, SELF, SPOUSE gives SELF and SPOUSE.
        const QString s = case_rules::valueText(v);
        if (!s.isEmpty() && !m_shares.contains(s))
            m_shares.append(s);
    }
    // Kept even when it is not a valid date; refresh() then shows the text as stored and collect()
    // sends it back unchanged.
    const QString dob = text("dob");
    m_dob = dob.isEmpty() ? std::optional<QString>() : dob;
    // Walks the pills that were built, so a new single-answer question is prefilled without a line
    // here. A stored code that no pill offers is kept as the answer too.
    for (auto it = m_pills.cbegin(); it != m_pills.cend(); ++it) {
        if (it.key() == QLatin1String("shares_in_name_of"))
            continue;
        const QString s = case_rules::valueText(saved.value(it.key()));
        m_choices.insert(it.key(), s.isEmpty() ? std::optional<QString>() : s);
    }
}

// Gives the answers as they are checked and sent: trimmed text, "" for a blank field, null for an
// unanswered choice and an array for the share holders. It changes nothing, so save() can call it
// twice.
QJsonObject RecoveryIntakeForm::collect() const
{
    const auto line = [this](const char *key) {
        return QJsonValue(m_lines.value(QLatin1String(key))->text().trimmed());
    };
    const auto choice = [this](const char *key) {
        const std::optional<QString> v = m_choices.value(QLatin1String(key));
        return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
    };
    // A follow-up counts only while its trigger has the given answer. When joint_holder goes from
    // YES to NO, joint_holder_alive is sent as null though m_choices still holds it, so going back
    // to YES brings the earlier answer up again.
    const auto when = [&](const char *trigger, const QString &value, const char *key) {
        return m_choices.value(QLatin1String(trigger)) == value ? choice(key)
                                                               : QJsonValue(QJsonValue::Null);
    };
    QJsonObject o;
    o.insert(QStringLiteral("full_name"), line("full_name"));
    o.insert(QStringLiteral("mobile"), line("mobile"));
    o.insert(QStringLiteral("whatsapp"), line("whatsapp"));
    o.insert(QStringLiteral("email"), line("email"));
    o.insert(QStringLiteral("city"), m_place->city().trimmed());
    o.insert(QStringLiteral("state"), m_place->state().trimmed());
    o.insert(QStringLiteral("pincode"), line("pincode"));
    // A missing date is sent as empty text, like the text fields, and not as null like the
    // choices.
    o.insert(QStringLiteral("dob"), m_dob.value_or(QString()));
    o.insert(QStringLiteral("companies_count"), line("companies_count"));
    o.insert(QStringLiteral("companies_involved"),
             m_texts.value(QStringLiteral("companies_involved"))->toPlainText().trimmed());
    o.insert(QStringLiteral("folio_type"), choice("folio_type"));
    o.insert(QStringLiteral("approx_value"), line("approx_value"));
    o.insert(QStringLiteral("shares_in_name_of"), QJsonArray::fromStringList(m_shares));
    o.insert(QStringLiteral("joint_holder"), choice("joint_holder"));
    o.insert(QStringLiteral("joint_holder_alive"),
             when("joint_holder", kYes, "joint_holder_alive"));
    o.insert(QStringLiteral("certificate_available"), choice("certificate_available"));
    o.insert(QStringLiteral("certificate_specify"),
             when("certificate_available", kYes, "certificate_specify"));
    o.insert(QStringLiteral("investment_proof_available"),
             when("certificate_available", kNo, "investment_proof_available"));
    // Depends on certificate_available alone, so text typed here is sent whatever
    // investment_proof_available says; outside a lost case it is empty text and not null.
    o.insert(QStringLiteral("investment_proof_detail"),
             m_choices.value(QStringLiteral("certificate_available")) == kNo
                 ? m_texts.value(QStringLiteral("investment_proof_detail"))->toPlainText().trimmed()
                 : QString());
    o.insert(QStringLiteral("dividend_encashed_7y"), choice("dividend_encashed_7y"));
    o.insert(QStringLiteral("name_changed"), choice("name_changed"));
    o.insert(QStringLiteral("name_change_type"), when("name_changed", kYes, "name_change_type"));
    // These have no trigger and are sent as chosen. A new question of this kind needs its key
    // added here, since collect() does not walk m_pills.
    for (const char *key : {"succession_certificate", "legal_heir_certificate", "will_available",
                            "gazette_notification", "old_name_proof", "old_address_proof"})
        o.insert(QLatin1String(key), choice(key));
    return o;
}

// Redraws what depends on the answers and changes no answer itself. It runs on every change of a
// text question, so it must not write into those fields: that would fire textChanged and call it
// again.
void RecoveryIntakeForm::refresh()
{
    const auto is = [this](const char *key, const QString &value) {
        return m_choices.value(QLatin1String(key)) == value;
    };
    m_rows.value(QStringLiteral("joint_holder_alive"))->setVisible(is("joint_holder", kYes));
    // This row and the lost-case block exclude each other, and while the certificate question is
    // unanswered neither is shown.
    m_rows.value(QStringLiteral("certificate_specify"))->setVisible(is("certificate_available", kYes));
    m_rows.value(QStringLiteral("lost"))->setVisible(is("certificate_available", kNo));
    m_rows.value(QStringLiteral("name_change_type"))->setVisible(is("name_changed", kYes));

    const std::optional<QString> dividend = m_choices.value(QStringLiteral("dividend_encashed_7y"));
    m_iepfTag->setVisible(dividend.has_value());
    if (dividend) {
        const bool nonIepf = *dividend == kYes;
        m_iepfTag->setText(QStringLiteral("\u2192 ") +
                           (nonIepf ? QStringLiteral("Non-IEPF Case") : QStringLiteral("IEPF Case")));
        m_iepfTag->setStyleSheet(
            QStringLiteral("color:%1;background:%2;border-radius:4px;padding:2px 8px;"
                           "font-weight:600;")
                .arg(nonIepf ? color(case_look::done).name() : color(amber).name(),
                     nonIepf ? color(case_look::doneFill).name() : color(amberFill).name()));
    }

    for (auto it = m_pills.cbegin(); it != m_pills.cend(); ++it) {
        const bool multi = it.key() == QLatin1String("shares_in_name_of");
        bool answered = false;
        for (QPushButton *pill : it.value()) {
            const QString value = pill->property("value").toString();
            const bool on = multi ? m_shares.contains(value) : m_choices.value(it.key()) == value;
            pill->setChecked(on);
            // The mark goes before the stored label and not before the current text, so marks do
            // not pile up from one refresh to the next.
            pill->setText((on ? QStringLiteral("\u2713 ") : QStringLiteral("\u25CB ")) +
                          pill->property("label").toString());
            answered = answered || on;
        }
        // A stored code that matches no pill lights none but still counts as answered, so the
        // "Pick an answer" message stays away.
        if (!multi && m_choices.value(it.key()))
            answered = true;
        // m_showMissing turns true when save() finds the form incomplete and stays true, so from
        // then on the messages come and go as the answers change.
        m_missing.value(it.key())->setVisible(m_showMissing && !answered);
    }
    // Looks in both maps, since a key sits in one or the other; spaces alone count as blank.
    const auto blank = [this](const QString &key) {
        if (QLineEdit *e = m_lines.value(key))
            return e->text().trimmed().isEmpty();
        if (QPlainTextEdit *e = m_texts.value(key))
            return e->toPlainText().trimmed().isEmpty();
        return false;
    };
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it) {
        bool shown = m_showMissing && blank(it.key());
        if (it.key() == QLatin1String("investment_proof_detail"))
            shown = shown && is("investment_proof_available", kYes);
        it.value()->setVisible(shown);
    }
    m_place->setShowErrors(m_showMissing);

    // Compared trimmed: "12345 " and "12345" are the same number, which turns the button off and
    // its icon into a check mark. A blank mobile number also turns it off but keeps the copy icon.
    const QString mobile = m_lines.value(QStringLiteral("mobile"))->text().trimmed();
    const QString whatsapp = m_lines.value(QStringLiteral("whatsapp"))->text().trimmed();
    const bool same = !mobile.isEmpty() && mobile == whatsapp;
    m_sameAsMobile->setEnabled(!mobile.isEmpty() && whatsapp != mobile);
    m_sameAsMobile->setIcon(same ? icons::icon(QStringLiteral("check"), color(case_look::done), 14)
                                 : icons::icon(QStringLiteral("content_copy"), color(muted), 14));

    // A stored 1990-04-05 is shown as 05/04/1990; text that is no ISO date is shown as it is.
    if (m_dob) {
        const QDate d = QDate::fromString(*m_dob, Qt::ISODate);
        m_dobButton->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : *m_dob);
    } else {
        m_dobButton->setText(QStringLiteral("Tap to select"));
    }
    // While a send is busy the button is left as it stands; otherwise typing during a save would
    // enable it again.
    if (!m_send || !m_send->isBusy())
        m_save->setEnabled(m_loaded);
}

// m_loaded drops before the first refresh(), which therefore disables Save for the time of the
// fetch. A fetch that fails leaves it disabled until a retry succeeds.
QCoro::Task<> RecoveryIntakeForm::load()
{
    QPointer<RecoveryIntakeForm> self(this);
    m_loaded = false;
    refresh();
    // The number identifies this attempt. A false result from forLoad() means there is nothing to
    // show for it, and load() ends without touching the fields.
    const int load = m_state->begin();
    // Filled through a reference during the await; as a local of the coroutine it stays alive
    // until load() ends.
    std::optional<RecoveryCase> found;
    QCoro::Task<bool> fetching = case_fetch::forLoad(this, m_state, load, m_lead.id, found);
    const bool current = co_await std::move(fetching);
    if (!self || !current)
        co_return;
    // Having no stored case is not a failure: the empty map makes prefill() use the lead's own
    // details.
    prefill(found ? found->intakeForm : QJsonObject());
    m_loaded = true;
    m_state->succeed(load, 1);
    refresh();
    // Comes after prefill(), so that values filled in by code do not count as edits of the user.
    // The first load sets the guard up, and a later one only marks it clean.
    if (leaveGuard())
        leaveGuard()->markClean();
    else
        guardInputs();
}

QCoro::Task<> RecoveryIntakeForm::save()
{
    if (!m_loaded)
        co_return;
    QPointer<RecoveryIntakeForm> self(this);
    // The check runs on the collected answers, so a follow-up that does not apply is judged by the
    // null or empty text collect() gives it, not by what its hidden widget holds.
    const recovery_intake_form::Progress progress = recovery_intake_form::recoveryProgress(collect());
    if (!progress.complete()) {
        m_showMissing = true;
        refresh();
        SnackBar::show(this, QStringLiteral("Fill every field marked * to save the case form"),
                       SnackBar::Kind::Error, 4000);
        co_return;
    }
    // One snapshot serves the request, the fingerprint and m_saved.form, so the answers handed
    // back are the ones that were sent.
    const QJsonObject answers = collect();
    const qint64 leadId = m_lead.id;
    // Shared with the step and not kept in the dialog, since the step may finish after the dialog
    // is gone; for the same reason it captures the lead's id and not "this".
    auto result = std::make_shared<std::optional<RecoveryService::IntakeSaved>>();
    auto failure = std::make_shared<QString>();
    showSaving(true);
    // The captures live in the lambda object and not in its coroutine frame, so step is a named
    // local that stays alive across the await below.
    send::SendStep step = [leadId, answers, result,
                           failure](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto saving = RecoveryService::saveIntakeForm(leadId, answers);
            auto saved = co_await std::move(saving);
            *result = std::move(saved);
        } catch (const std::exception &e) {
            *failure = case_rules::errorText(e);
            // The failure goes two ways: its text is kept for the snack bar, and the exception
            // itself is passed on to the guard as the outcome.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(answers), step);
    const send::Outcome outcome = co_await std::move(sending);
    // Members are used from here on, so a dialog destroyed during the send must be ruled out
    // first.
    if (!self)
        co_return;
    showSaving(false);
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // An outcome without a stored result counts as a failure too, because the place is read from
    // that result below.
    if (!outcome.ok() || !result->has_value()) {
        // The text caught in the step comes first; it is empty when the step did not throw, and
        // then the outcome's own message is used.
        const QString why = failure->isEmpty() ? outcome.message : *failure;
        SnackBar::show(this, QStringLiteral("Save failed: ") + why, SnackBar::Kind::Error, 4000);
        refresh();
        co_return;
    }
    // Set before accept(), so that the answers are in place when the closed dialog is read through
    // saved().
    m_saved.form = answers;
    m_saved.place = (*result)->place;
    accept();
}

// Changes only the look of the button; whether it can be pressed is decided elsewhere, in
// refresh() for one.
void RecoveryIntakeForm::showSaving(bool saving)
{
    // "Saving..." with a small spinner where the save icon stands.
    m_save->setText(saving ? QStringLiteral("Saving...") : QStringLiteral("Save Form"));
    m_save->setIcon(saving ? QIcon() : icons::icon(QStringLiteral("save"), Qt::white, 16));
    m_saveSpinner->setVisible(saving);
    if (saving) {
        // The new text is measured and taken as centred, and the spinner goes to its left. With a
        // button 200 wide, text 60 wide and a 14-pixel spinner, x is 70 - 8 - 14 = 48; on a narrow
        // button it stops at 4.
        const int text = m_save->fontMetrics().horizontalAdvance(m_save->text());
        const int gap = 8;
        const int x = (m_save->width() - text) / 2 - gap - m_saveSpinner->width();
        m_saveSpinner->move(std::max(4, x), (m_save->height() - m_saveSpinner->height()) / 2);
        m_saveSpinner->raise();
    }
}

namespace lead_cases {

// Opens the form over the window of context; without a context the result is empty at once. The
// lead is taken by value because the coroutine then keeps its own copy, while a reference could
// dangle across the await.
QCoro::Task<std::optional<recovery_intake_form::Saved>> showRecoveryIntakeForm(QWidget *context,
                                                                               Lead lead)
{
    if (!context)
        co_return std::nullopt;
    auto *form = new RecoveryIntakeForm(lead, context->window());
    std::optional<recovery_intake_form::Saved> saved;
    // The cast relies on run() passing back the very form it was given. The local is captured by
    // reference, which holds because this coroutine awaits the run before it returns; if the
    // callback is not called, the result stays empty.
    QCoro::Task<> running = case_form_run::run(context, form, [&saved](QDialog *done) {
        saved = static_cast<RecoveryIntakeForm *>(done)->saved();
    });
    co_await std::move(running);
    co_return saved;
}

} // namespace lead_cases
