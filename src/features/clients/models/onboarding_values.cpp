#include "features/clients/models/onboarding_values.h"

#include "core/app_error.h"

namespace onboarding_values {

QString storedText(const QVariantMap &m, const QString &key, int digits)
{
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', digits);
    }
    default:
        throw AppError(QStringLiteral("Unexpected value of \"%1\"").arg(key));
    }
}

} // namespace onboarding_values
