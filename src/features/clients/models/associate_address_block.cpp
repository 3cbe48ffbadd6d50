#include "features/clients/models/associate_address_block.h"

#include "features/clients/models/onboarding_geo_lists.h"
#include "features/clients/models/state_codes.h"

#include <vector>

namespace {

QString addressText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
    }
    return v.toString();
}

} // namespace

using AB = AssociateAddressBlock;

AssociateAddressBlock::AssociateAddressBlock(OnDistrict onDistrict, OnSame onSame,
                                             QObject *parent)
    : QObject(parent), m_onDistrict(onDistrict), m_onSame(onSame)
{
}

AssociateAddressBlock::~AssociateAddressBlock()
{
    *m_alive = false;
}

const QList<AB::Part> &AssociateAddressBlock::parts()
{
    static const QList<Part> all{Part::Address, Part::State,  Part::StateCode,
                                 Part::District, Part::City, Part::Pincode};
    return all;
}

QString AssociateAddressBlock::key(Kind kind, Part part)
{
    static const char *const names[] = {"address", "state", "state_code",
                                        "district", "city", "pincode"};
    return (kind == Kind::Perm ? QStringLiteral("perm_") : QStringLiteral("comm_")) +
           QString::fromLatin1(names[static_cast<int>(part)]);
}

void AssociateAddressBlock::setText(Kind kind, Part part, const QString &value)
{
    if (m_texts.value(slot(kind, part)) == value)
        return;
    m_texts.insert(slot(kind, part), value);
    emit textChanged(kind, part);
}

void AssociateAddressBlock::copyPermanentToCommunication()
{
    for (Part part : parts())
        setText(Kind::Comm, part, text(Kind::Perm, part));
}

void AssociateAddressBlock::toggleCommSame(bool same)
{
    m_commSame = same;
    if (same) {
        copyPermanentToCommunication();
        if (m_onSame == OnSame::TextsAndLists) {
            m_lists.insert(slot(Kind::Comm, List::Districts), list(Kind::Perm, List::Districts));
            m_lists.insert(slot(Kind::Comm, List::Pincodes), list(Kind::Perm, List::Pincodes));
            m_failures.insert(slot(Kind::Comm, List::Districts),
                              failure(Kind::Perm, List::Districts));
            m_failures.insert(slot(Kind::Comm, List::Pincodes),
                              failure(Kind::Perm, List::Pincodes));
        }
    }
    emit changed();
}

QCoro::Task<> AssociateAddressBlock::loadStates()
{
    const auto alive = m_alive;
    QCoro::Task<onboarding_geo::Answer> fetching = onboarding_geo::states();
    const onboarding_geo::Answer states = co_await std::move(fetching);
    if (!*alive)
        co_return;
    for (Kind kind : {Kind::Perm, Kind::Comm}) {
        m_lists.insert(slot(kind, List::States), states.items);
        m_failures.insert(slot(kind, List::States), states.failure);
    }
    emit changed();
}

QCoro::Task<> AssociateAddressBlock::retry(Kind kind, List which)
{
    if (which == List::States) {
        co_await loadStates();
        co_return;
    }
    const QString key = text(kind, which == List::Pincodes ? Part::District : Part::State);
    if (!key.isEmpty())
        co_await lookUp(kind, which, key);
}

QCoro::Task<> AssociateAddressBlock::lookUp(Kind kind, List which, QString key)
{
    const auto alive = m_alive;
    const quint64 generation = ++m_generation[slot(kind, which)];
    m_loading.insert(slot(kind, which), true);
    m_failures.remove(slot(kind, which));
    emit changed();
    QCoro::Task<onboarding_geo::Answer> request =
        onboarding_geo::choices(which == List::Pincodes, key);
    const onboarding_geo::Answer answer = co_await std::move(request);
    // An answer for a choice the user has since changed is dropped.
    if (!*alive || generation != m_generation.value(slot(kind, which)))
        co_return;
    m_lists.insert(slot(kind, which), answer.items);
    m_failures.insert(slot(kind, which), answer.failure);
    m_loading.insert(slot(kind, which), false);
    emit changed();
}

QCoro::Task<> AssociateAddressBlock::onStateChanged(Kind kind, QString state)
{
    setText(kind, Part::State, state);
    setText(kind, Part::StateCode, state_codes::codeFor(state));
    setText(kind, Part::District, QString());
    setText(kind, Part::City, QString());
    setText(kind, Part::Pincode, QString());
    m_lists.insert(slot(kind, List::Districts), {});
    m_lists.insert(slot(kind, List::Pincodes), {});
    m_failures.remove(slot(kind, List::Pincodes));
    // A pincode look-up still running belongs to the old state.
    ++m_generation[slot(kind, List::Pincodes)];
    m_loading.insert(slot(kind, List::Pincodes), false);
    QCoro::Task<> districts = lookUp(kind, List::Districts, state);
    co_await districts;
}

QCoro::Task<> AssociateAddressBlock::onDistrictChanged(Kind kind, QString district)
{
    setText(kind, Part::District, district);
    setText(kind, Part::City, district);
    if (m_onDistrict == OnDistrict::ClearPincode)
        setText(kind, Part::Pincode, QString());
    m_lists.insert(slot(kind, List::Pincodes), {});
    QCoro::Task<> pincodes = lookUp(kind, List::Pincodes, district);
    co_await pincodes;
}

void AssociateAddressBlock::onPincodeChanged(Kind kind, const QString &pincode)
{
    setText(kind, Part::Pincode, pincode);
}

void AssociateAddressBlock::apply(const QVariantMap &record)
{
    for (Kind kind : {Kind::Perm, Kind::Comm}) {
        for (Part part : parts())
            setText(kind, part, addressText(record.value(key(kind, part))));
        if (text(kind, Part::StateCode).isEmpty() && !text(kind, Part::State).isEmpty())
            setText(kind, Part::StateCode, state_codes::codeFor(text(kind, Part::State)));
    }
    const QVariant same = record.value(QStringLiteral("comm_address_same"));
    m_commSame = same.typeId() == QMetaType::Bool && same.toBool();
    emit changed();
}

QCoro::Task<> AssociateAddressBlock::preload()
{
    const auto alive = m_alive;
    std::vector<QCoro::Task<>> lookups;
    for (Kind kind : {Kind::Perm, Kind::Comm}) {
        if (!text(kind, Part::State).isEmpty())
            lookups.push_back(lookUp(kind, List::Districts, text(kind, Part::State)));
        if (!text(kind, Part::District).isEmpty())
            lookups.push_back(lookUp(kind, List::Pincodes, text(kind, Part::District)));
    }
    for (QCoro::Task<> &t : lookups) {
        co_await t;
        if (!*alive)
            co_return;
    }
}

QList<QPair<QString, QVariant>> AssociateAddressBlock::fields() const
{
    QList<QPair<QString, QVariant>> out;
    for (Kind kind : {Kind::Perm, Kind::Comm}) {
        for (Part part : parts())
            out.append({key(kind, part), text(kind, part).trimmed()});
    }
    return out;
}
