/*
 * Turns the raw strings and JSON values of a form request into what the screens draw: colours,
 * icon names, a chip, a dot and answer text. The functions keep no state apart from two constant
 * lookup tables, which are built on first use. Input that is not recognised gets a default instead
 * of an error. The status functions agree on the same three decided statuses, so a new status has
 * to be added to both.
 */
#include "features/tasks/forms/forms_ui.h"

#include "core/utils/currency_format.h"
#include "core/widgets/pill.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/forms/forms_service.h"
#include "features/tasks/tasks/task_models.h"

#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

namespace look = tasks_look;

QRgb forms_ui::formStatusColor(const QString &status)
{
    const QString s = status.toUpper();
    if (s == u"APPROVED")
        return look::formsGreen;
    if (s == u"REJECTED")
        return look::redAccent;
    if (s == u"CANCELLED")
        return 0xFF9E9E9E;
    // Everything else ends here, "PENDING" and an empty status included.
    return look::orange;
}

QString forms_ui::formStatusIcon(const QString &status)
{
    const QString s = status.toUpper();
    if (s == u"APPROVED")
        return QStringLiteral("check_circle");
    if (s == u"REJECTED")
        return QStringLiteral("cancel");
    if (s == u"CANCELLED")
        return QStringLiteral("remove_circle");
    return QStringLiteral("hourglass_top");
}

PillLabel *forms_ui::formStatusChip(const QString &status, const QString &label, QWidget *parent)
{
    // The colour follows the status, not the label, so the wording can change without changing the
    // look.
    auto *chip = look::pill(label.isEmpty() ? status : label, formStatusColor(status), parent);
    chip->setObjectName(QStringLiteral("formStatusChip"));
    return chip;
}

QRgb forms_ui::formCategoryColor(const QString &category)
{
    // Keys are upper case because the lookup upper-cases the category: "hr" finds "HR". A key in
    // lower case would not be found.
    static const QHash<QString, QRgb> colors{
        {"HR", 0xFF0EA5E9},      {"RECRUITMENT", 0xFF8B5CF6}, {"ADMIN", 0xFFF59E0B},
        {"FINANCE", 0xFF00B853}, {"ASSETS", 0xFF06B6D4},      {"EXIT", 0xFFEF4444},
        {"COMPLIANCE", 0xFF6366F1}};
    return colors.value(category.toUpper(), look::primary);
}

QIcon forms_ui::colourDot(QRgb color, int side)
{
    QPixmap dot(side, side);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    // Equal space on both sides: side 16 gives (16 - 8) / 2 = 4, so the dot covers 4 to 12.
    // Dividing by 2.0 keeps the half pixel of an odd side: 15 gives 3.5.
    const qreal inset = (side - 8) / 2.0;
    p.drawEllipse(QRectF(inset, inset, 8, 8));
    return QIcon(dot);
}

QString forms_ui::formIcon(const QString &name)
{
    static const QHash<QString, QString> icons{
        {"store", "storefront"},       {"payments", "payments"},
        {"receipt_long", "receipt_long"}, {"person_add", "person_add_alt_1"},
        {"fact_check", "fact_check"},  {"group_add", "group_add"},
        {"rate_review", "rate_review"}, {"laptop", "laptop_mac"},
        {"add_shopping_cart", "add_shopping_cart"}, {"build", "build"},
        {"inventory", "inventory_2"},  {"description", "description"},
        {"logout", "logout"},          {"assignment_turned_in", "assignment_turned_in"},
        {"checklist", "checklist"}};
    // Unlike the category lookup this one is case-sensitive: "store" gives "storefront", "Store"
    // gives "article".
    return icons.value(name, QStringLiteral("article"));
}

QString forms_ui::formQuestionCount(int count)
{
    return QStringLiteral("%1 question%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString forms_ui::formatAnswer(const FormFieldDef &question, const QJsonValue &answer)
{
    // An empty result means there is nothing to show. This test comes before the types, so an
    // unanswered CHECKBOX gives no text instead of "No".
    if (answer.isNull() || answer.isUndefined())
        return {};
    const QString &type = question.fieldType;
    if (type == u"CHECKBOX")
        return answer.isBool() && answer.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (type == u"RATING")
        return task_read::text(answer) + QStringLiteral(" / 5");
    if (type == u"AMOUNT") {
        const QString text = task_read::text(answer).trimmed();
        if (text.isEmpty())
            return {};
        // An amount that does not read as a number is shown as it was given.
        if (!currency_format::exactRupees(answer))
            return text;
        return currency_format::formatInrSymbol(answer);
    }
    // A MULTISELECT answer that is not an array goes on to the plain text at the end.
    if (type == u"MULTISELECT" && answer.isArray()) {
        QStringList items;
        for (const QJsonValue &v : answer.toArray())
            items << task_read::text(v);
        return items.join(QStringLiteral(", "));
    }
    if (answer.isArray() || answer.isObject())
        return {};
    return task_read::text(answer);
}
