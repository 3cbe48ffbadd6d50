/*
 * Builds a modal-style form from a JSON options object and turns the user's taps into an approval
 * mode and a third approver. The constructor first reads the options into members, then builds the
 * cards, and refresh() copies the state onto them. Taps and combo choices change m_mode,
 * m_pickOther or m_picked and go through refresh() again, so the widgets hold no state of their
 * own that matters to the result. canSend() gates both the Send button and accept(), and
 * currentPick() is what the caller reads after acceptance.
 */
#include "features/sheet_kit/widgets/recovery_approval_picker.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The mode strings do several jobs at once: card title, part of the object name, value compared in
// refresh(), and the mode handed back in currentPick(). Changing one changes all of these.
const QString kAnd = QStringLiteral("AND");
const QString kOr = QStringLiteral("OR");
constexpr int kMinNameChars = 12;

// A key that is absent or holds something other than a list reads as an empty list, so the loops
// in the constructor need no checks of their own.
QJsonArray listOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isArray() ? v.toArray() : QJsonArray();
}

} // namespace

// Order matters here: m_default must be read before m_pickOther is derived from it, and refresh()
// comes last because it uses the other card, the combo, the explanation and the Send button
// without null checks.
RecoveryApprovalPicker::RecoveryApprovalPicker(const QJsonObject &options, QWidget *parent)
    : QDialog(parent), m_mode(kAnd)
{
    using namespace recovery_look;
    using recovery_approval_widgets::integerId;
    using recovery_approval_widgets::valueText;
    setObjectName(QStringLiteral("recoveryApprovalPicker"));

    const QString nameKey = QStringLiteral("name");
    const QString idKey = QStringLiteral("id");
    for (const QJsonValue &entry : listOf(options, QStringLiteral("fixed"))) {
        if (entry.isObject())
            m_fixedNames.append(valueText(entry.toObject().value(nameKey)));
    }
    for (const QJsonValue &entry : listOf(options, QStringLiteral("others"))) {
        if (!entry.isObject())
            continue;
        const QJsonObject person = entry.toObject();
        // People without a whole-number id are left out, since the id is what gets sent. Every
        // entry of m_others therefore has an id, which the combo loop below relies on when it
        // dereferences person.id.
        if (const auto id = integerId(person.value(idKey)))
            m_others.append({id, valueText(person.value(nameKey))});
    }
    const QJsonValue third = options.value(QStringLiteral("default_third"));
    // Any object here creates the default card, even if its id is not a whole number. In that case
    // the name is shown, but thirdApprover() gives nothing and Send stays disabled until another
    // user is picked.
    if (third.isObject())
        m_default = Person{integerId(third.toObject().value(idKey)),
                           valueText(third.toObject().value(nameKey))};
    // Each entry counts, even one whose text is empty, because canSend() looks only at whether the
    // list is empty.
    for (const QJsonValue &name : listOf(options, QStringLiteral("missing")))
        m_missing.append(valueText(name));
    // Without a default there is no default card to select, so the choice starts on the other
    // user.
    m_pickOther = !m_default.has_value();

    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        this, QStringLiteral("Who approves this deal?"), nullptr, pickerWidth);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because the scroll area takes ownership in setWidget() below, once
    // the layout is filled.
    auto *body = new QWidget;
    QVBoxLayout *column = columnLayout(body, cardGap);

    if (!m_missing.isEmpty()) {
        QLabel *note = recovery_form_widgets::recoveryPopupNote(
            m_missing.join(QStringLiteral(", ")) +
                QStringLiteral(" cannot approve Recovery of Shares deals yet. Ask an admin to "
                               "give them the approve permission."),
            body);
        note->setObjectName(QStringLiteral("approvalMissingNote"));
        column->addWidget(note);
    }

    auto *modes = new QHBoxLayout;
    modes->setSpacing(cardGap);
    modes->addWidget(buildModeCard(kAnd, QStringLiteral("Each of them approves")), 1);
    // "Any one of them" only where the server allows it.
    const QJsonValue allowOr = options.value(QStringLiteral("allow_or"));
    // Only a real JSON true adds the OR card; 1 or "true" does not. The AND card is there in
    // either case and matches the initial m_mode, so one mode card is selected from the start.
    if (allowOr.isBool() && allowOr.toBool())
        modes->addWidget(buildModeCard(kOr, QStringLiteral("Any one of them approves")), 1);
    column->addLayout(modes);

    // When there is no default, the three m_default widget pointers stay null and refresh() has to
    // skip them.
    if (m_default) {
        m_defaultCard = new QFrame(body);
        m_defaultCard->setObjectName(QStringLiteral("approvalChoiceDefault"));
        RecoveryTapArea *row = buildChoiceRow(m_defaultCard, QStringLiteral("approvalDefaultRow"));
        // Both choice rows name their labels "radio" and "choiceText", so the search has to start
        // from the row itself; from the dialog it could return the label of the wrong card.
        m_defaultRadio = row->findChild<QLabel *>(QStringLiteral("radio"));
        m_defaultText = row->findChild<QLabel *>(QStringLiteral("choiceText"));
        connect(row, &RecoveryTapArea::clicked, this, [this] { setPickOther(false); });
        column->addWidget(m_defaultCard);
    }

    // Built even when there is nobody else to pick; the combo is then empty and its hint says so.
    m_otherCard = new QFrame(body);
    m_otherCard->setObjectName(QStringLiteral("approvalChoiceOther"));
    RecoveryTapArea *otherRow = buildChoiceRow(m_otherCard, QStringLiteral("approvalOtherRow"));
    m_otherRadio = otherRow->findChild<QLabel *>(QStringLiteral("radio"));
    m_otherText = otherRow->findChild<QLabel *>(QStringLiteral("choiceText"));
    connect(otherRow, &RecoveryTapArea::clicked, this, [this] { setPickOther(true); });

    m_combo = new QComboBox(m_otherCard);
    m_combo->setObjectName(QStringLiteral("approvalOtherCombo"));
    // The width hint follows the minimum of 12 characters and not the longest name, so a long name
    // cannot widen the dialog. The popup list cuts long names with an ellipsis instead.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(kMinNameChars);
    if (auto *view = qobject_cast<QListView *>(m_combo->view()))
        view->setTextElideMode(Qt::ElideRight);
    for (const Person &person : std::as_const(m_others))
        m_combo->addItem(person.name, QVariant::fromValue(*person.id));
    // Adding the first item to an empty combo box makes it current. Resetting to -1 avoids showing
    // a user as chosen while m_picked is still empty.
    m_combo->setCurrentIndex(-1);
    RecoveryInputArgs comboLook;
    comboLook.dropdown = true;
    comboLook.hint = m_others.isEmpty() ? QStringLiteral("No other approver set up")
                                        : QStringLiteral("Select user");
    recovery_form_widgets::recoveryInput(comboLook).apply(m_combo);
    // activated comes only from a user's choice, not from setCurrentIndex(), so refresh() can set
    // the index without ending up here again. It also fires when the shown user is chosen again,
    // which lets a remembered pick be reselected while the default card is active.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Must be stored before setPickOther(), whose refresh() reads m_picked to set the combo
        // and the Send button.
        m_picked = m_combo->itemData(index).toLongLong();
        setPickOther(true);
    });
    // The cast depends on buildChoiceRow() having installed a QVBoxLayout on the card. The combo
    // goes below the tap row, not inside it.
    static_cast<QVBoxLayout *>(m_otherCard->layout())->addWidget(m_combo);
    column->addWidget(m_otherCard);

    m_explanation = label(QString(), "modeExplanation", body);
    m_explanation->setObjectName(QStringLiteral("approvalExplanation"));
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);
    column->addStretch(1);
    scroll->setWidget(body);
    frame.content->addWidget(scroll);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("approvalCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Push buttons in a QDialog are auto-default, which lets Enter press them. It is turned off
    // for both buttons so that Enter does not send the deal by way of the dialog's default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_send = new QPushButton(QStringLiteral("Send for Approval"), this);
    m_send->setObjectName(QStringLiteral("approvalSend"));
    m_send->setAutoDefault(false);
    // The condition is checked again at the click, so acceptance from this button means that the
    // third approver is known and nobody is missing the permission.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (canSend())
            accept();
    });
    frame.actions->addWidget(cancel);
    frame.actions->addWidget(m_send);
    refresh();
}

// The mode is kept on the card as the "mode" property, and refresh() compares that with m_mode to
// decide which card looks selected. A new mode therefore needs only another call here, plus its
// wording in chain() and refresh().
QWidget *RecoveryApprovalPicker::buildModeCard(const QString &mode, const QString &line)
{
    using namespace recovery_look;
    auto *card = new RecoveryTapArea(this);
    card->setObjectName(QStringLiteral("approvalMode") + mode);
    card->setProperty("mode", mode);
    setRole(card, "modeCard");
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // both cards equally wide
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(2);
    QLabel *title = label(mode, "modeTitle", card);
    QLabel *text = label(line, "modeLine", card);
    text->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(text);
    connect(card, &RecoveryTapArea::clicked, this, [this, mode] { setMode(mode); });
    m_modeCards.append(card);
    return card;
}

// Fills an empty card with a tappable row and returns the row, in which the caller finds the two
// labels by name. The text stays empty and the radio unchecked until refresh() runs.
RecoveryTapArea *RecoveryApprovalPicker::buildChoiceRow(QFrame *card, const QString &objectName)
{
    using namespace recovery_look;
    setRole(card, "choiceCard");
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(cardGap);
    auto *row = new RecoveryTapArea(card);
    row->setObjectName(objectName);
    setRole(row, "choiceRow");
    QHBoxLayout *line = rowLayout(row, cardGap);
    QLabel *radio =
        iconLabel(QStringLiteral("radio_button_unchecked"), color(hintGrey), radioIcon, row);
    radio->setObjectName(QStringLiteral("radio"));
    QLabel *text = label(QString(), "choiceText", "choiceText", row);
    text->setWordWrap(true);
    line->addWidget(radio, 0, Qt::AlignTop);
    line->addWidget(text, 1);
    column->addWidget(row);
    return row;
}

// m_pickOther is false only while a default exists, as only a tap on the default row clears it.
// With default id 7 and a remembered pick of 9, the result is 7 on the default card and 9 on the
// other.
std::optional<qint64> RecoveryApprovalPicker::thirdApprover() const
{
    if (m_pickOther)
        return m_picked;
    return m_default ? m_default->id : std::nullopt;
}

// A missing permission blocks sending whichever third approver is chosen.
bool RecoveryApprovalPicker::canSend() const
{
    return m_missing.isEmpty() && thirdApprover().has_value();
}

// The 0 is a placeholder for an unknown approver, so the result is meaningful for sending only
// when canSend() holds.
RecoveryApprovalPick RecoveryApprovalPicker::currentPick() const
{
    return {m_mode, thirdApprover().value_or(0)};
}

void RecoveryApprovalPicker::setMode(const QString &mode)
{
    m_mode = mode;
    refresh();
}

// m_picked is left alone, so going to the default card and back brings the earlier pick back.
void RecoveryApprovalPicker::setPickOther(bool pickOther)
{
    m_pickOther = pickOther;
    refresh();
}

// With fixed names A and B and last C this gives "A and B and C", or "A or B or C" in OR mode.
// Without fixed names it is just the last name.
QString RecoveryApprovalPicker::chain(const QString &last) const
{
    QStringList names = m_fixedNames;
    names.append(last);
    return names.join(m_mode == kOr ? QStringLiteral(" or ") : QStringLiteral(" and "));
}

// Every change of state ends here, and the whole view is set again each time, so repeated calls
// are harmless. A new piece of state that affects the look belongs here too.
void RecoveryApprovalPicker::refresh()
{
    using namespace recovery_look;
    for (QWidget *card : std::as_const(m_modeCards))
        setState(card, "selected", card->property("mode").toString() == m_mode);

    // The null check covers the default card, which may not exist. The two calls below pass
    // opposite values, so at most one card is selected.
    const auto showChoice = [](QFrame *card, QLabel *radio, bool selected) {
        if (!card)
            return;
        setState(card, "selected", selected);
        setIcon(radio,
                selected ? QStringLiteral("radio_button_checked")
                         : QStringLiteral("radio_button_unchecked"),
                color(selected ? brandBlue : hintGrey), radioIcon);
    };
    showChoice(m_defaultCard, m_defaultRadio, !m_pickOther);
    showChoice(m_otherCard, m_otherRadio, m_pickOther);
    // The label exists only if m_default was set, which is what makes reading its name valid.
    if (m_defaultText)
        m_defaultText->setText(chain(m_default->name));
    m_otherText->setText(chain(QStringLiteral("the user you pick")));

    // The combo shows the remembered pick even while the default card is chosen.
    int index = -1;
    // Looked up by id, stored as the same qint64 type as the item data. If two entries share an
    // id, the first one is shown.
    if (m_picked)
        index = m_combo->findData(QVariant::fromValue(*m_picked));
    m_combo->setCurrentIndex(index);

    m_explanation->setText(
        m_mode == kOr ? QStringLiteral("The first of them to approve or reject a case decides it.")
                      : QStringLiteral("Each case waits until every one of them has approved it. A "
                                       "rejection by any one sends it back."));
    m_send->setEnabled(canSend());
}
