#include "features/approval_queues/screens/tl_associates_screens.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/lms_dashboards/widgets/lms_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
QLabel *tlText(const QString &t, const QString &style, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
} // namespace

TlAssociatesScreen::TlAssociatesScreen(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(mode == Mode::Search ? QStringLiteral("tlBaSearch") : QStringLiteral("tlOnboardedBas"));
    m_live = new LiveState(this, this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tlContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#tlContent{background:#F8F9FA;}"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 12);
    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("tlField"));
    m_field->setClearButtonEnabled(true);
    m_field->setPlaceholderText(mode == Mode::Search ? QStringLiteral("Search your team's Associate by name or code")
                                                     : QStringLiteral("Filter by Associate name, Associate code or team member"));
    col->addWidget(m_field);
    m_caption = tlText(mode == Mode::Search ? QStringLiteral("Showing BAs managed by you and your team members.") : QString(),
                       QStringLiteral("color:#64748B;font-size:11px;"), content, QStringLiteral("tlCaption"));
    col->addWidget(m_caption);
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(350);
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(load()); });
    if (mode == Mode::Search) {
        connect(m_field, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            m_debounce->stop();
            detach(load());
        });
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t.isEmpty()) { // the clear button
                m_debounce->stop();
                detach(load());
            }
        });
    } else {
        connect(m_field, &QLineEdit::textChanged, this, &TlAssociatesScreen::render);
    }
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setSpacing(8);
    scroll->setWidget(cards);
    col->addWidget(scroll, 1);
    lms_frame::Options o;
    o.title = mode == Mode::Search ? QStringLiteral("Associate Code Search") : QStringLiteral("Onboarded BAs");
    QPointer<QWidget> keep(content);
    o.builder = [keep](bool) -> QWidget * {
        auto *holder = new QWidget;
        auto *l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        if (keep) {
            keep->setParent(holder);
            l->addWidget(keep);
            keep->show();
        }
        return holder;
    };
    o.onRefresh = [this]() -> QCoro::Task<> { return load(); };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    render();
    detach(load());
}

QList<QJsonObject> TlAssociatesScreen::rowsOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    QList<QJsonObject> rows;
    for (const QJsonValue &v : doc.array()) {
        const QJsonValue id = v.toObject().value(QStringLiteral("id"));
        if (!v.isObject() || !id.isDouble() || id.toDouble() != double(id.toInteger()))
            throw AppError(QStringLiteral("Unexpected response from the server."));
        rows.append(v.toObject());
    }
    return rows;
}

QCoro::Task<> TlAssociatesScreen::load()
{
    QPointer<TlAssociatesScreen> self(this);
    const quint64 request = ++m_request;
    m_loading = true;
    m_error.clear();
    render();
    QString path;
    QString failurePrefix;
    if (m_mode == Mode::Search) {
        net::QueryParts q;
        q.append({QStringLiteral("q"), m_field->text().trimmed()});
        path = ApiConfig::api(net::withQuery(QStringLiteral("/lms/tl/ba-search/"), q));
        failurePrefix = QStringLiteral("Failed to search BAs (%1)");
    } else {
        path = ApiConfig::api(QStringLiteral("/lms/onboarded-bas/"));
        failurePrefix = QStringLiteral("Failed to load onboarded BAs (%1)");
    }
    std::optional<QList<QJsonObject>> got;
    QString failure;
    try {
        QCoro::Task<std::optional<QString>> tokenTask = TokenStorage::getAccessToken();
        const std::optional<QString> token = co_await std::move(tokenTask);
        net::Headers h;
        h.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString()));
        h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        QCoro::Task<net::Response> asking = net::get(path, h);
        const net::Response r = co_await std::move(asking);
        if (r.status != 200)
            throw AppError(failurePrefix.arg(r.status), r.status);
        got = rowsOf(r.body);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || request != m_request || !m_live->isLive())
        co_return;
    m_loading = false;
    m_answered = true;
    if (got)
        m_rows = std::move(*got);
    else
        m_error = failure_text::readable(failure).replace(QStringLiteral("Exception: "), QString());
    render();
}

QList<QJsonObject> TlAssociatesScreen::visible() const
{
    if (m_mode == Mode::Search)
        return m_rows;
    const QString f = m_field->text().trimmed().toLower();
    if (f.isEmpty())
        return m_rows;
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_rows) {
        QStringList hay;
        for (const char *k : {"name", "ba_code", "lead_name", "onboarded_by"})
            hay << r.value(QLatin1String(k)).toString();
        if (hay.join(QLatin1Char(' ')).toLower().contains(f))
            out.append(r);
    }
    return out;
}

QString TlAssociatesScreen::countText() const
{
    return m_caption->text();
}

bool TlAssociatesScreen::copyCode(int row)
{
    const QList<QJsonObject> shown = visible();
    if (row < 0 || row >= shown.size())
        return false;
    const QString code = shown.at(row).value(QStringLiteral("ba_code")).toString();
    if (code.isEmpty())
        return false;
    QApplication::clipboard()->setText(code);
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.durationMs = 900;
    SnackBar::show(this, QStringLiteral("Copied ") + code, o);
    return true;
}

void TlAssociatesScreen::render()
{
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const QList<QJsonObject> shown = visible();
    if (m_mode == Mode::Onboarded) {
        const qsizetype n = shown.size();
        m_caption->setText(m_loading ? QStringLiteral("Loading your team's onboarded BAs...")
                                     : QStringLiteral("%1 Associate%2 master-onboarded from your team's leads.")
                                           .arg(n)
                                           .arg(n == 1 ? QString() : QStringLiteral("s")));
    }
    QWidget *host = m_cards->parentWidget();
    const QString typed = m_field->text().trimmed();
    if (m_loading && m_rows.isEmpty()) {
        m_cards->addWidget(tlText(QStringLiteral("Loading…"), QStringLiteral("color:#004B93;qproperty-alignment:AlignCenter;"), host));
    } else if (!m_error.isEmpty()) {
        m_cards->addWidget(tlText(m_error, QStringLiteral("color:#DC2626;qproperty-alignment:AlignCenter;"), host, QStringLiteral("tlError")));
    } else if (shown.isEmpty() && (m_answered || m_mode == Mode::Onboarded)) {
        QString message;
        if (!typed.isEmpty())
            message = QStringLiteral("No Associate matches \"") + typed + QStringLiteral("\".");
        else
            message = m_mode == Mode::Search ? QStringLiteral("No BAs found for your team yet.")
                                             : QStringLiteral("No Associate from your team has completed master onboarding yet.");
        m_cards->addWidget(tlText(message, QStringLiteral("color:#64748B;qproperty-alignment:AlignCenter;"), host, QStringLiteral("tlEmpty")));
    } else {
        for (int i = 0; i < shown.size(); ++i) {
            const QJsonObject &r = shown.at(i);
            auto *card = new QPushButton(host);
            card->setObjectName(QStringLiteral("tlCard"));
            card->setCursor(Qt::PointingHandCursor);
            card->setStyleSheet(QStringLiteral("#tlCard{background:white;border:1px solid #E2E8F0;border-radius:12px;text-align:left;}"));
            auto *cl = new QHBoxLayout(card);
            auto *left = new QVBoxLayout;
            QString title = r.value(QStringLiteral("name")).toString();
            QString sub;
            if (m_mode == Mode::Search) {
                const QString manager = r.value(QStringLiteral("sales_manager")).toString();
                sub = QStringLiteral("Sales Manager: ") + (manager.isEmpty() ? QStringLiteral("--") : manager);
            } else {
                if (title.isEmpty())
                    title = r.value(QStringLiteral("lead_name")).toString();
                QStringList parts;
                if (!r.value(QStringLiteral("onboarded_by")).toString().isEmpty())
                    parts << r.value(QStringLiteral("onboarded_by")).toString();
                const QDateTime at = QDateTime::fromString(r.value(QStringLiteral("onboarded_at")).toString(), Qt::ISODate);
                if (at.isValid())
                    parts << at.toLocalTime().toString(QStringLiteral("dd MMM yyyy"));
                sub = parts.isEmpty() ? QStringLiteral("Onboarded") : parts.join(QStringLiteral("  •  "));
            }
            left->addWidget(tlText(title.isEmpty() ? QStringLiteral("(No name)") : title, QStringLiteral("font-weight:700;color:#1E293B;"), card));
            left->addWidget(tlText(sub, QStringLiteral("color:#64748B;font-size:11px;"), card));
            cl->addLayout(left, 1);
            const QString code = r.value(QStringLiteral("ba_code")).toString();
            auto *right = new QVBoxLayout;
            right->addWidget(tlText(code.isEmpty() ? QStringLiteral("--") : code,
                                    QStringLiteral("color:#00B853;background:#DFF7E9;border-radius:8px;padding:2px 8px;font-weight:700;"), card,
                                    QStringLiteral("tlCode")));
            right->addWidget(tlText(QStringLiteral("Tap to copy"), QStringLiteral("color:#94A3B8;font-size:10px;"), card));
            cl->addLayout(right);
            card->setMinimumHeight(64);
            connect(card, &QPushButton::clicked, this, [this, i] { copyCode(i); });
            m_cards->addWidget(card);
        }
    }
    m_cards->addStretch(1);
}
