#include "features/recovery/screens/physical_share_case_payment_parts.h"

#include "core/widgets/error_retry_block.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringListModel>

namespace case_payment_parts {

QString cpsRupees(qint64 paise)
{
    return recovery_table_widgets::recoveryMoney(double(paise) / 100.0);
}

QString cpsRupeesText(const QString &text)
{
    const QString shown = recovery_table_widgets::recoveryMoney(QVariant(text));
    return shown.isEmpty() ? cpsRupees(0) : shown;
}

QString cpsIndexed(const QString &name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}

QString cpsCheckText(const QString &raw, const CpsTextArgs &args)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return args.required ? QStringLiteral("Required") : QString();
    if (args.integer && case_money::wholeNumber(text) < 1)
        return QStringLiteral("Must be at least 1");
    if (args.decimal && !case_money::number(text))
        return QStringLiteral("Enter a number");
    if (args.percent && case_money::number(text).value_or(0) > 100)
        return QStringLiteral("Cannot be over 100");
    return {};
}

// A labelled text field on a text of the sheet; onChanged runs after each edit.
QWidget *cpsTextInput(CpsRefreshers &refreshers, const QString &label, CpsRef ref,
                      const CpsTextArgs &args, bool saving, std::function<void()> onChanged)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(args.objectName);
    edit->setText(ref());
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Enter ") + label;
    recovery_form_widgets::recoveryInput(look).apply(edit);
    if (args.integer)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    else if (args.decimal)
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), edit));
    edit->setEnabled(!saving);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [ref, onChanged](const QString &t) {
        ref() = t;
        if (onChanged)
            onChanged();
    });
    QPointer<QLineEdit> guard(edit);
    refreshers.append([guard, ref] {
        if (guard && guard->text() != ref())
            guard->setText(ref());
    });
    RecoveryFieldOptions options;
    options.required = args.required;
    options.note = args.note;
    auto *field = new RecoveryField(label, edit, options);
    field->setValidator([ref, args] { return cpsCheckText(ref(), args); });
    return field;
}

// A labelled drop-down over (value, text) items. A held value that is not among the items is
// shown as stored and must be chosen again.
QWidget *cpsDropdown(const QString &label, const QString &objectName,
                     const std::optional<QString> &value,
                     const QList<QPair<QString, QString>> &items, bool saving,
                     std::function<void(const QString &)> onChange, const QString &hint,
                     bool required)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    for (const auto &item : items)
        combo->addItem(item.second, item.first);
    const int index = value ? combo->findData(*value) : -1;
    combo->setCurrentIndex(index);
    const bool stale = value && !value->isEmpty() && index < 0;
    RecoveryInputArgs look;
    look.dropdown = true;
    look.hint = stale ? QString(*value + QStringLiteral(" (stored, no longer offered)"))
                      : (hint.isEmpty() ? QString(QStringLiteral("Select ") + label) : hint);
    recovery_form_widgets::recoveryInput(look).apply(combo);
    combo->setPlaceholderText(look.hint);
    combo->setEnabled(!saving);
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onChange](int i) {
        if (i >= 0)
            onChange(combo->itemData(i).toString());
    });
    RecoveryFieldOptions options;
    options.required = required;
    auto *field = new RecoveryField(label, combo, options);
    QPointer<QComboBox> guard(combo);
    field->setValidator([guard, stale, required] {
        if (!guard || guard->currentIndex() >= 0)
            return QString();
        if (stale)
            return QStringLiteral("The stored value is no longer offered -- choose one");
        return required ? QStringLiteral("Required") : QString();
    });
    return field;
}

QList<QPair<QString, QString>> cpsOptionItems(const QList<QJsonObject> &options)
{
    QList<QPair<QString, QString>> items;
    for (const QJsonObject &o : options) {
        const QString value = valueText(o.value(QStringLiteral("value")));
        const QString label = valueText(o.value(QStringLiteral("label")));
        items.append({value, label.isEmpty() ? value : label});
    }
    return items;
}

QWidget *cpsGrid(const QList<RecoveryCell> &cells)
{
    return new RecoveryGrid(cells);
}

RecoveryReadOnly *cpsReadOnly(CpsRefreshers &refreshers, const QString &label,
                              std::function<QString()> value,
                              const RecoveryReadOnlyOptions &options, const QString &objectName)
{
    auto *field = new RecoveryReadOnly(label, value(), options);
    field->setObjectName(objectName);
    QPointer<RecoveryReadOnly> guard(field);
    refreshers.append([guard, value] {
        if (guard && guard->value() != value())
            guard->setValue(value());
    });
    return field;
}

QCoro::Task<> cpsSearchCompanies(std::shared_ptr<CpsCompanySearch> search, QString query)
{
    const int serial = ++search->serial;
    search->query = query;
    QList<QJsonObject> found;
    std::optional<QString> failure;
    try {
        {
            auto awaiting = PhysicalShareSaleService::searchCompanies(query);
            auto awaited = co_await std::move(awaiting);
            found = std::move(awaited);
        }
    } catch (...) {
        failure = recoveryFailureText(std::current_exception());
    }
    if (serial != search->serial || !search->model || !search->completer)
        co_return;
    if (search->failure) {
        search->failure->setVisible(failure.has_value());
        if (failure)
            search->failure->setMessage(QStringLiteral("Company search failed: ") + *failure);
    }
    if (failure)
        found.clear(); // neither an earlier search's companies nor an empty answer
    search->results = found;
    QStringList texts;
    for (const QJsonObject &c : std::as_const(found)) {
        const QString details = CaseForm::detailsOf(c);
        texts.append(details.isEmpty()
                         ? CaseForm::nameOf(c)
                         : QString(CaseForm::nameOf(c) + QStringLiteral(" -- ") + details));
    }
    search->model->setStringList(texts);
    if (found.isEmpty())
        search->completer->popup()->hide();
    else
        search->completer->complete();
}

} // namespace case_payment_parts
