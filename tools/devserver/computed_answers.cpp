#include "computed_answers.h"

#include "purchase_charges.h"

#include <QMap>

namespace norvane::devserver {

namespace {

const QMap<QString, ComputedAnswerInfo> &table()
{
    static const QMap<QString, ComputedAnswerInfo> answers{
        {QStringLiteral("vendor_tds_preview"),
         {purchase_charges::vendorTdsPreview, {QStringLiteral("tds")}}},
        {QStringLiteral("purchase_edit_charges"),
         {purchase_charges::editCharges, {QStringLiteral("tds"), QStringLiteral("purchases")}}},
    };
    return answers;
}

} // namespace

const ComputedAnswerInfo *computedAnswer(const QString &name)
{
    const auto it = table().constFind(name);
    return it == table().constEnd() ? nullptr : &*it;
}

QStringList computedAnswerNames()
{
    return table().keys();
}

} // namespace norvane::devserver
