/*
 * Shows either a fixed approver's name or a combo box of approvers, and the constructor decides
 * which one for the widget's lifetime. In both cases m_field holds the titled field, but m_combo
 * stays null for a fixed approver, and isFixed() and value() tell the two apart by that. User
 * choices go out through onChanged, while validation reads the combo's current index.
 */
#include "features/sheet_kit/widgets/recovery_approver_field.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QComboBox>
#include <QListView>
#include <QVBoxLayout>

namespace {
constexpr int kMinNameChars = 12;
} // namespace

// A fixed approver wins over everything else: approvers, value, onChanged and enabled are then not
// used.
RecoveryApproverField::RecoveryApproverField(const QJsonArray &approvers,
                                             std::optional<qint64> value,
                                             std::function<void(qint64)> onChanged,
                                             const std::optional<QJsonObject> &fixedApprover,
                                             bool enabled, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryApproverField"));
    QVBoxLayout *column = recovery_look::columnLayout(this);
    const QString title = QStringLiteral("Send For Approval To");

    if (fixedApprover) {
        RecoveryReadOnlyOptions options;
        options.required = true;
        m_field = new RecoveryReadOnly(
            title, recovery_table_widgets::recoveryPersonName(QJsonValue(*fixedApprover)), options,
            this);
        column->addWidget(m_field);
        // Returning here keeps m_combo null, which is the mark of the read-only form.
        return;
    }

    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("approverCombo"));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(kMinNameChars);
    if (auto *view = qobject_cast<QListView *>(m_combo->view()))
        view->setTextElideMode(Qt::ElideRight);
    // Position in the combo, which differs from the position in the array once entries are
    // skipped. With ids "x", 5, 7 and value 7, the first entry is dropped and 7 is added when
    // count() is 1, so selected becomes 1.
    int selected = -1;
    for (const QJsonValue &entry : approvers) {
        if (!entry.isObject())
            continue;
        const QJsonObject person = entry.toObject();
        const auto id = recovery_approval_widgets::integerId(person.value(QStringLiteral("id")));
        if (!id)
            continue;
        // count() is read before addItem(), so it is the index the new item will get. The check on
        // selected keeps the first match if an id occurs twice.
        if (value && *value == *id && selected < 0)
            selected = m_combo->count();
        m_combo->addItem(recovery_approval_widgets::valueText(person.value(QStringLiteral("name"))),
                         QVariant::fromValue(*id));
    }
    // Needed even for -1, because the combo box selects its first item by itself. Someone would
    // otherwise appear chosen without the user's doing, and validation would pass. It runs before
    // the connections below, so the initial value is not reported through onChanged.
    m_combo->setCurrentIndex(selected);
    RecoveryInputArgs look;
    look.dropdown = true;
    look.hint = approvers.isEmpty() ? QStringLiteral("No approver set up")
                                    : QStringLiteral("Select approver");
    recovery_form_widgets::recoveryInput(look).apply(m_combo);
    // A disabled combo keeps its selection, so value() still returns the preselected id.
    m_combo->setEnabled(enabled);
    if (onChanged) {
        // activated reports only the user's own choices, so setting the index from code does not
        // call onChanged.
        connect(m_combo, &QComboBox::activated, this, [this, onChanged](int index) {
            if (index >= 0)
                onChanged(m_combo->itemData(index).toLongLong());
        });
    }

    RecoveryFieldOptions options;
    options.required = true;
    m_field = new RecoveryField(title, m_combo, options, this);
    // An empty text means valid. The check is on the index, not on the id.
    m_field->setValidator([combo = m_combo] {
        return combo->currentIndex() < 0 ? QStringLiteral("Pick who approves it") : QString();
    });
    // Clears a shown error as soon as someone is selected. currentIndexChanged also covers
    // selections made from code, which activated would miss.
    connect(m_combo, &QComboBox::currentIndexChanged, m_field, [field = m_field](int index) {
        if (index >= 0 && !field->errorText().isEmpty())
            field->setErrorText(QString());
    });
    column->addWidget(m_field);
}

// Nothing is returned for a fixed approver too, so callers need isFixed() to tell that from an
// open choice.
std::optional<qint64> RecoveryApproverField::value() const
{
    if (!m_combo || m_combo->currentIndex() < 0)
        return std::nullopt;
    return m_combo->currentData().toLongLong();
}
