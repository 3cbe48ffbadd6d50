#include "features/recovery_tracking/models/sign_up_list_index.h"

#include "core/register/parallel.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>
#include <algorithm>
#include <numeric>

namespace {

// Rows per parallel chunk when the search texts are made.
constexpr int kSignUpIndexChunk = 4096;

template <typename T, typename Text> void sortByLowerText(QList<T> &items, Text text)
{
    // As a stable sort comparing lower-cased texts, each lowered once.
    QList<std::pair<QString, T>> keyed;
    keyed.reserve(items.size());
    for (T &item : items)
        keyed.append({text(item).toLower(), std::move(item)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    items.clear();
    for (auto &entry : keyed)
        items.append(std::move(entry.second));
}

} // namespace

SignUpListIndex SignUpListIndex::build(QList<QJsonObject> rows,
                                       const QList<SignUpCaseStatus> &statuses)
{
    SignUpListIndex index;
    index.m_rows = std::move(rows);
    const int count = index.size();

    QStringList texts(count);
    QString *textAt = texts.data();
    const QJsonObject *rowAt = index.m_rows.constData();
    register_core::forEachChunk(count, register_core::chunkFor(count, kSignUpIndexChunk),
                                [&](int begin, int end) {
                                    for (int i = begin; i < end; ++i)
                                        textAt[i] = sign_up_rows::searchText(rowAt[i]);
                                });
    for (const QString &text : std::as_const(texts))
        index.m_search.append(text);
    texts = QStringList();

    for (const SignUpCaseStatus &s : statuses) {
        index.m_listedStatuses.insert(s.value);
        index.m_counts.insert(s.value, 0);
    }
    index.m_fields.reserve(std::size_t(count));
    std::vector<int> perStatus;
    for (int i = 0; i < count; ++i) {
        const QJsonObject &row = index.m_rows.at(i);
        index.m_fields.push_back(index.fieldsOf(row));
        const int status = index.m_fields.back().status;
        if (std::size_t(status) >= perStatus.size())
            perStatus.resize(std::size_t(status) + 1, 0);
        ++perStatus[std::size_t(status)];
        index.keepFirstKey(row, i);
    }
    for (std::size_t s = 0; s < perStatus.size(); ++s)
        index.m_counts[index.m_statusTexts.at(qsizetype(s))] += perStatus[s];
    index.rebuildOptions();
    return index;
}

int SignUpListIndex::idOf(QStringList &texts, QHash<QString, int> &ids, const QString &text)
{
    const auto it = ids.constFind(text);
    if (it != ids.constEnd())
        return it.value();
    texts.append(text);
    ids.insert(text, int(texts.size()) - 1);
    return int(texts.size()) - 1;
}

int SignUpListIndex::statusId(const QString &text)
{
    return idOf(m_statusTexts, m_statusIds, text);
}

int SignUpListIndex::companyId(const QString &text)
{
    return idOf(m_companyTexts, m_companyIds, text);
}

SignUpListIndex::RowFields SignUpListIndex::fieldsOf(const QJsonObject &row)
{
    RowFields fields;
    if (const std::optional<qint64> id =
            recovery_approval_widgets::integerId(row.value(QStringLiteral("client_id")))) {
        fields.clientId = *id;
        fields.hasClient = true;
    }
    fields.status = statusId(sign_up_rows::fieldText(row, "case_status"));
    if (const std::optional<QDate> d = sign_up_rows::contractDate(row)) {
        fields.day = d->toJulianDay();
        fields.hasDay = true;
    }
    const QJsonValue list = row.value(QStringLiteral("companies"));
    if (list.isArray()) {
        for (const QJsonValue &v : list.toArray()) {
            if (v.isString())
                fields.companies.append(companyId(v.toString()));
        }
    }
    return fields;
}

void SignUpListIndex::rebuildOptions()
{
    m_clients.clear();
    QSet<qint64> seenClients;
    QList<int> companyIds;
    std::vector<bool> seenCompanies(std::size_t(m_companyTexts.size()), false);
    for (int i = 0; i < size(); ++i) {
        const RowFields &fields = m_fields[std::size_t(i)];
        if (fields.hasClient && !seenClients.contains(fields.clientId)) {
            seenClients.insert(fields.clientId);
            const QJsonObject &row = m_rows.at(i);
            m_clients.append({fields.clientId, sign_up_rows::fieldText(row, "client_name"),
                              sign_up_rows::fieldText(row, "client_code")});
        }
        for (int company : fields.companies) {
            if (!seenCompanies[std::size_t(company)]) {
                seenCompanies[std::size_t(company)] = true;
                if (!m_companyTexts.at(company).isEmpty())
                    companyIds.append(company);
            }
        }
    }
    sortByLowerText(m_clients, [](const SignUpClientOption &c) { return c.name; });
    m_companies.clear();
    for (int company : std::as_const(companyIds))
        m_companies.append(m_companyTexts.at(company));
    sortByLowerText(m_companies, [](const QString &c) { return c; });
}

void SignUpListIndex::rebuildKeys()
{
    m_keys.clear();
    for (int i = 0; i < size(); ++i)
        keepFirstKey(m_rows.at(i), i);
}

void SignUpListIndex::keepFirstKey(const QJsonObject &row, int index)
{
    const QString key = sign_up_rows::rowKey(row);
    if (!m_keys.contains(key))
        m_keys.insert(key, index);
}

void SignUpListIndex::forgetVisible()
{
    m_hasVisible = false;
    m_visible.clear();
}

const QList<int> &SignUpListIndex::visible(const SignUpFilters &filters, const QString &search)
{
    if (m_hasVisible && m_visibleFilters == filters && m_visibleSearch == search)
        return m_visible;
    m_visible.clear();
    const QString q = search.trimmed().toLower();
    int status = -1;
    if (filters.caseStatus)
        status = m_statusIds.value(*filters.caseStatus, -2);
    int company = -1;
    if (filters.company)
        company = m_companyIds.value(*filters.company, -2);
    const bool filtered = filters != SignUpFilters{};
    const bool none = status == -2 || company == -2;
    const qint64 from = filters.from ? filters.from->toJulianDay() : 0;
    const qint64 to = filters.to ? filters.to->toJulianDay() : 0;
    const auto passes = [&](int i) {
        const RowFields &f = m_fields[std::size_t(i)];
        if (filters.clientId && (!f.hasClient || f.clientId != *filters.clientId))
            return false;
        if (company >= 0 && !f.companies.contains(company))
            return false;
        if (status >= 0 && f.status != status)
            return false;
        if (filters.from || filters.to) {
            if (!f.hasDay || (filters.from && f.day < from) || (filters.to && f.day > to))
                return false;
        }
        return true;
    };
    if (!none) {
        if (q.isEmpty()) {
            if (!filtered) {
                m_visible.resize(size());
                std::iota(m_visible.begin(), m_visible.end(), 0);
            } else {
                for (int i = 0; i < size(); ++i) {
                    if (passes(i))
                        m_visible.append(i);
                }
            }
        } else {
            const register_core::RowSet matched = m_narrowing.find(m_search, {q.toUtf8()});
            matched.forEach([&](int i) {
                if (!filtered || passes(i))
                    m_visible.append(i);
            });
        }
    }
    m_hasVisible = true;
    m_visibleFilters = filters;
    m_visibleSearch = search;
    return m_visible;
}

QList<QJsonObject> SignUpListIndex::visibleRows(const SignUpFilters &filters, const QString &search)
{
    QList<QJsonObject> out;
    const QList<int> &shown = visible(filters, search);
    out.reserve(shown.size());
    for (int i : shown)
        out.append(m_rows.at(i));
    return out;
}

bool SignUpListIndex::replaceRow(int index, const QJsonObject &row)
{
    if (index < 0 || index >= size())
        return false;
    const QJsonObject old = m_rows.at(index);
    const RowFields before = m_fields[std::size_t(index)];
    const RowFields after = fieldsOf(row);

    const QString oldStatus = m_statusTexts.at(before.status);
    if (--m_counts[oldStatus] == 0 && !m_listedStatuses.contains(oldStatus))
        m_counts.remove(oldStatus);
    m_counts[m_statusTexts.at(after.status)] += 1;

    const bool optionsChanged =
        before.hasClient != after.hasClient || before.clientId != after.clientId ||
        before.companies != after.companies ||
        sign_up_rows::fieldText(old, "client_name") !=
            sign_up_rows::fieldText(row, "client_name") ||
        sign_up_rows::fieldText(old, "client_code") != sign_up_rows::fieldText(row, "client_code");
    const bool keyChanged = sign_up_rows::rowKey(old) != sign_up_rows::rowKey(row);

    m_rows[index] = row;
    m_fields[std::size_t(index)] = after;
    m_search.set(index, sign_up_rows::searchText(row));
    m_narrowing.rowChanged(m_search, index);
    if (keyChanged)
        rebuildKeys();
    if (optionsChanged)
        rebuildOptions();
    forgetVisible();
    return optionsChanged;
}
