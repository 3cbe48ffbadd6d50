#include "features/recovery/widgets/recovery_live_price.h"

#include "core/json.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kLivePricePauseMs = 700;

std::optional<double> quoteNumber(const QJsonValue &v)
{
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

QLabel *livePriceNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("livePriceNote"));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f = theme::scaledFont(f, 0.85);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, recovery_look::color(recovery_look::slate));
    label->setPalette(p);
    return label;
}

} // namespace

RecoveryLivePrice::RecoveryLivePrice(QLineEdit *field, std::function<void(const QString &)> onUse,
                                     bool enabled, std::shared_ptr<Memo> memo, QWidget *parent)
    : QWidget(parent), m_field(field), m_onUse(std::move(onUse)), m_enabled(enabled), m_memo(std::move(memo))
{
    setObjectName(QStringLiteral("recoveryLivePrice"));
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kLivePricePauseMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { fetch(false); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    auto *holder = new QWidget(this);
    outer->addWidget(holder);
    m_row = new QHBoxLayout(holder);
    m_row->setContentsMargins(0, 0, 0, 0);
    if (m_field)
        connect(m_field, &QLineEdit::textChanged, this, [this] { changed(); });
    const QString name = m_field ? m_field->text().trimmed() : QString();
    if (m_memo && m_memo->name == name && (m_memo->look == Look::done || m_memo->look == Look::failed)) {
        m_lastName = name;
        m_look = m_memo->look;
        m_company = m_memo->company;
        m_quotes = m_memo->quotes;
        redraw();
        return;
    }
    redraw();
    fetch(false);
}

void RecoveryLivePrice::remember()
{
    if (!m_memo)
        return;
    m_memo->name = m_lastName;
    m_memo->look = m_look;
    m_memo->company = m_company;
    m_memo->quotes = m_quotes;
}

bool RecoveryLivePrice::lookupPending() const
{
    return m_debounce->isActive();
}

void RecoveryLivePrice::flushPending()
{
    if (!m_debounce->isActive())
        return;
    m_debounce->stop();
    fetch(false);
}

QCoro::Task<> RecoveryLivePrice::refresh()
{
    return fetch(true);
}

void RecoveryLivePrice::changed()
{
    const QString name = m_field ? m_field->text().trimmed() : QString();
    if (name == m_lastName)
        return;
    m_debounce->start();
}

QCoro::Task<> RecoveryLivePrice::fetch(bool again)
{
    QPointer<RecoveryLivePrice> self(this);
    const QString name = m_field ? m_field->text().trimmed() : QString();
    if (!again && name == m_lastName && m_look != Look::idle)
        co_return;
    const int serial = ++m_serial;
    m_lastName = name;
    if (name.size() < 2) {
        m_look = Look::idle;
        m_company.reset();
        m_quotes.clear();
        redraw();
        co_return;
    }
    m_look = Look::loading;
    redraw();
    QJsonObject answer;
    bool failed = false;
    try {
        {
            auto awaiting = PhysicalShareSaleService::fetchCompanyPrice(name);
            auto awaited = co_await std::move(awaiting);
            answer = std::move(awaited);
        }
    } catch (...) {
        failed = true;
    }
    if (!self || serial != m_serial)
        co_return;
    if (failed) {
        m_look = Look::failed;
        redraw();
        co_return;
    }
    const QJsonValue company = answer.value(QStringLiteral("company"));
    m_company = company.isObject() ? std::optional<QJsonObject>(company.toObject()) : std::nullopt;
    m_quotes.clear();
    for (const QJsonValue &q : answer.value(QStringLiteral("quotes")).toArray()) {
        if (q.isObject())
            m_quotes.append(q.toObject());
    }
    m_look = Look::done;
    redraw();
}

QString RecoveryLivePrice::codesOf(const QJsonObject &company)
{
    QStringList parts;
    const QString nse = recovery_approval_widgets::valueText(company.value(QStringLiteral("nse_symbol"))).trimmed();
    const QString bse = recovery_approval_widgets::valueText(company.value(QStringLiteral("bse_code"))).trimmed();
    if (!nse.isEmpty())
        parts.append(QStringLiteral("NSE ") + nse);
    if (!bse.isEmpty())
        parts.append(QStringLiteral("BSE ") + bse);
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString RecoveryLivePrice::asOfNote(const QList<QJsonObject> &quotes)
{
    QList<QDateTime> times;
    for (const QJsonObject &q : quotes) {
        const QDateTime t = json::dateTime(q.value(QStringLiteral("as_of")));
        if (t.isValid())
            times.append(t);
    }
    if (times.isEmpty())
        return {};
    const QDateTime newest = *std::max_element(times.cbegin(), times.cend());
    return QStringLiteral("as of ") + date_utils::formatIst(newest, QStringLiteral("d MMM, hh:mm a"));
}

QString RecoveryLivePrice::chipText(const QJsonObject &quote)
{
    QString text = recovery_approval_widgets::valueText(quote.value(QStringLiteral("exchange"))) + QStringLiteral("  ");
    if (const auto price = quoteNumber(quote.value(QStringLiteral("price"))))
        text += recovery_table_widgets::recoveryMoney(*price);
    if (const auto change = quoteNumber(quote.value(QStringLiteral("change_pct")))) {
        text += (*change < 0 ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")) +
                QString::number(std::abs(*change), 'f', 2) + QLatin1Char('%');
    }
    return text;
}

void RecoveryLivePrice::useQuote(int index)
{
    if (!m_enabled || index < 0 || index >= m_quotes.size() || !m_onUse)
        return;
    const auto price = quoteNumber(m_quotes[index].value(QStringLiteral("price")));
    if (!price)
        return;
    m_onUse(QString::number(*price, 'f', 2));
}

QStringList RecoveryLivePrice::shownTexts() const
{
    QStringList out;
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget *w = m_row->itemAt(i)->widget();
        if (!w)
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            out.append(l->text());
        else if (auto *b = qobject_cast<QPushButton *>(w))
            out.append(b->text());
        for (QWidget *inner : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *b = qobject_cast<QPushButton *>(inner))
                out.append(b->text());
            else if (auto *l = qobject_cast<QLabel *>(inner))
                out.append(l->text());
        }
    }
    return out;
}

void RecoveryLivePrice::redraw()
{
    remember();
    clearLayout(m_row, LayoutClear::HideAndDeleteLater);
    QWidget *holder = m_row->parentWidget();
    auto withRefresh = [this, holder] {
        auto *button = new QToolButton(holder);
        button->setObjectName(QStringLiteral("livePriceRefresh"));
        button->setAutoRaise(true);
        button->setToolTip(QStringLiteral("Refresh live price"));
        button->setIcon(icons::icon(QStringLiteral("refresh"), recovery_look::color(recovery_look::slate), 16));
        connect(button, &QToolButton::clicked, this, [this] { refresh(); });
        m_row->addWidget(button);
    };
    setVisible(m_look != Look::idle);
    switch (m_look) {
    case Look::idle:
        return;
    case Look::loading:
        m_row->addWidget(new Spinner(12, 2, recovery_look::color(recovery_look::hintGrey), holder));
        m_row->addWidget(livePriceNote(QStringLiteral("Fetching live price..."), holder));
        break;
    case Look::failed:
        m_row->addWidget(livePriceNote(QStringLiteral("Live price could not be reached"), holder));
        withRefresh();
        break;
    case Look::done:
        if (!m_company) {
            m_row->addWidget(livePriceNote(QStringLiteral("Not on the BSE / NSE list, so no live price"), holder));
            break;
        }
        if (m_quotes.isEmpty()) {
            m_row->addWidget(livePriceNote(codesOf(*m_company) + QStringLiteral(": no live price (suspended or not traded)"), holder));
            withRefresh();
            break;
        }
        {
            auto *chips = new QWidget(holder);
            auto *flow = new FlowLayout(chips, 6, 6);
            for (int i = 0; i < m_quotes.size(); ++i) {
                const QJsonObject &quote = m_quotes[i];
                auto *chip = new QPushButton(chipText(quote), chips);
                chip->setObjectName(QStringLiteral("livePriceChip"));
                chip->setToolTip(QStringLiteral("Use as Price"));
                chip->setFlat(true);
                const auto change = quoteNumber(quote.value(QStringLiteral("change_pct")));
                const QRgb tone = !change ? recovery_look::slate
                                          : (*change < 0 ? recovery_look::statusRed : recovery_look::statusGreen);
                chip->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:8px;padding:4px 8px;color:%2;font-weight:600;}")
                                        .arg(recovery_look::color(recovery_look::statusBlueFill).name(),
                                             recovery_look::color(tone).name()));
                connect(chip, &QPushButton::clicked, this, [this, i] { useQuote(i); });
                flow->addWidget(chip);
            }
            const QString asOf = asOfNote(m_quotes);
            if (!asOf.isEmpty())
                flow->addWidget(livePriceNote(asOf, chips));
            m_row->addWidget(chips, 1);
            withRefresh();
        }
        break;
    }
    m_row->addStretch(1);
}
