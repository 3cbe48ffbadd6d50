#include "features/approval_queues/screens/ba_document_status_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/approval_queues/screens/notices.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/clients/models/ba_document_status.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/crm_client/services/client_service.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QLabel *baText(const QString &t, const QString &style, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}
QString chipLabel(const QString &filter)
{
    if (filter == u"ALL")
        return QStringLiteral("All");
    if (filter == u"NOT_RECORDED")
        return QStringLiteral("Not Recorded");
    return BaDocumentStatus::label(filter);
}
} // namespace

BaDocumentStatusScreen::BaDocumentStatusScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("baDocumentStatus"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#baDocumentStatus{background:#F8F9FA;}"));
    m_live = new LiveState(this, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("baBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(48);
    bar->setStyleSheet(QStringLiteral("#baBar{background:#004B93;} QLabel{color:white;font-weight:700;font-size:16px;}"));
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(16, 0, 12, 0);
    bl->addWidget(new QLabel(QStringLiteral("BA Document Status"), bar), 1);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), bar);
    m_refresh->setObjectName(QStringLiteral("baRefresh"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { detach(load()); });
    bl->addWidget(m_refresh);
    col->addWidget(bar);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("baSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, BA code, PAN, RM or document..."));
    connect(m_search, &QLineEdit::textChanged, this, &BaDocumentStatusScreen::render);
    inner->addWidget(m_search);
    auto *chips = new QHBoxLayout;
    for (const char *f : {"PARTIALLY_COMPLETE", "FULLY_COMPLETE", "NOT_RECORDED", "ALL"}) {
        const QString filter = QLatin1String(f);
        auto *chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("baChip_") + filter);
        chip->setCheckable(true);
        const QString colour = (filter == u"ALL" || filter == u"NOT_RECORDED") ? QStringLiteral("#455A64")
                                                                                  : BaDocumentStatus::color(filter).name();
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#334155;border:1px solid #E2E8F0;border-radius:14px;padding:5px 12px;}"
                                           "QPushButton:checked{color:%1;font-weight:700;border-color:%1;}").arg(colour));
        connect(chip, &QPushButton::clicked, this, [this, filter] { setFilter(filter); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    inner->addLayout(chips);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(baText(QStringLiteral("Loading…"), QStringLiteral("color:#64748B;qproperty-alignment:AlignCenter;"), m_stack));
    m_errorLabel = baText({}, QStringLiteral("color:#D32F2F;qproperty-alignment:AlignCenter;"), m_stack, QStringLiteral("baError"));
    m_stack->addWidget(m_errorLabel);
    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("baRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    auto *cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setSpacing(10);
    scroll->setWidget(cards);
    m_stack->addWidget(scroll);
    inner->addWidget(m_stack, 1);
    col->addLayout(inner, 1);
    render();
    detach(load());
}

QString BaDocumentStatusScreen::statusOf(const QJsonObject &row)
{
    const QString s = row.value(QStringLiteral("document_status")).toString();
    return s.isEmpty() ? QStringLiteral("NOT_RECORDED") : s;
}

int BaDocumentStatusScreen::count(const QString &filter) const
{
    if (filter == u"ALL")
        return int(m_rows.size());
    return int(std::count_if(m_rows.begin(), m_rows.end(), [&](const QJsonObject &r) { return statusOf(r) == filter; }));
}

QList<QJsonObject> BaDocumentStatusScreen::visible() const
{
    const QString q = m_search->text().trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_rows) {
        if (m_filter != u"ALL" && statusOf(r) != m_filter)
            continue;
        if (!q.isEmpty()) {
            QStringList hay;
            for (const char *k : {"name", "ba_code", "pan_no", "rm_name", "document_remarks"})
                hay << r.value(QLatin1String(k)).toString();
            for (const QJsonValue &m : r.value(QStringLiteral("missing_documents")).toArray())
                hay << m.toString();
            if (!hay.join(QLatin1Char('\n')).toLower().contains(q))
                continue;
        }
        out.append(r);
    }
    return out;
}

void BaDocumentStatusScreen::setFilter(const QString &filter)
{
    m_filter = filter;
    render();
}

QCoro::Task<> BaDocumentStatusScreen::load()
{
    QPointer<BaDocumentStatusScreen> self(this);
    m_loading = true;
    m_refresh->setEnabled(false);
    render();
    std::optional<QVariantMap> got;
    QString failure;
    try {
        QCoro::Task<QVariantMap> asking = ClientService::fetchBaDocumentStatusList();
        QVariantMap answer = co_await std::move(asking);
        got = std::move(answer);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    m_loading = false;
    m_refresh->setEnabled(true);
    if (got) {
        const QJsonObject o = QJsonObject::fromVariantMap(*got);
        m_rows.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("rows")).toArray())
            if (v.isObject())
                m_rows.append(v.toObject());
        m_options.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("options")).toArray())
            m_options << v.toVariant().toString();
        m_mayEdit = o.value(QStringLiteral("can_edit")) == QJsonValue(true);
        m_error.clear();
    } else {
        m_error = failure_text::readable(failure);
    }
    render();
}

void BaDocumentStatusScreen::render()
{
    for (QPushButton *chip : m_chips) {
        const QString f = chip->objectName().mid(7);
        chip->setText(chipLabel(f) + QStringLiteral(" (%1)").arg(count(f)));
        chip->setChecked(f == m_filter);
    }
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    QWidget *host = m_cards->parentWidget();
    const QList<QJsonObject> shown = visible();
    if (shown.isEmpty())
        m_cards->addWidget(baText(m_rows.isEmpty() ? QStringLiteral("No onboarded BAs yet.") : QStringLiteral("Nothing matches."),
                                QStringLiteral("color:#64748B;qproperty-alignment:AlignCenter;"), host, QStringLiteral("baEmpty")));
    for (const QJsonObject &r : shown) {
        const int index = int(m_rows.indexOf(r));
        auto *card = new QPushButton(host);
        card->setObjectName(QStringLiteral("baCard"));
        card->setStyleSheet(QStringLiteral("#baCard{background:white;border:1px solid #E2E8F0;border-radius:12px;text-align:left;}"));
        auto *cl = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        top->addWidget(baText(r.value(QStringLiteral("name")).toString(QStringLiteral("-")), QStringLiteral("font-weight:700;color:#1E293B;"), card), 1);
        const QString code = r.value(QStringLiteral("document_status")).toString();
        top->addWidget(baText(BaDocumentStatus::label(code),
                            QStringLiteral("color:%1;font-weight:700;border:1px solid %1;border-radius:8px;padding:1px 8px;")
                                .arg(BaDocumentStatus::color(code).name()),
                            card, QStringLiteral("baPill")));
        cl->addLayout(top);
        QStringList sub{r.value(QStringLiteral("ba_code")).toString()};
        if (!r.value(QStringLiteral("pan_no")).toString().isEmpty())
            sub << QStringLiteral("PAN ") + r.value(QStringLiteral("pan_no")).toString();
        if (!r.value(QStringLiteral("rm_name")).toString().isEmpty())
            sub << QStringLiteral("RM ") + r.value(QStringLiteral("rm_name")).toString();
        sub.removeAll(QString());
        cl->addWidget(baText(sub.join(QStringLiteral("  •  ")), QStringLiteral("color:#64748B;font-size:11px;"), card));
        QStringList missing;
        for (const QJsonValue &m : r.value(QStringLiteral("missing_documents")).toArray())
            missing << m.toString();
        if (!missing.isEmpty())
            cl->addWidget(baText(missing.join(QStringLiteral(" · ")), QStringLiteral("color:#C2410C;font-size:11px;"), card));
        const QString remarks = r.value(QStringLiteral("document_remarks")).toString().trimmed();
        if (!remarks.isEmpty())
            cl->addWidget(baText(remarks, QStringLiteral("color:#334155;"), card));
        auto *bottom = new QHBoxLayout;
        const QString by = r.value(QStringLiteral("updated_by")).toString();
        const QString at = r.value(QStringLiteral("updated_at")).toString();
        QString updated;
        if (!by.isEmpty() || !at.isEmpty())
            updated = QStringLiteral("Updated ") + (by.isEmpty() ? QString() : QStringLiteral("by ") + by + QLatin1Char(' '))
                      + (at.isEmpty() ? QString() : QStringLiteral("on ") + at);
        bottom->addWidget(baText(updated, QStringLiteral("color:#64748B;font-size:11px;"), card), 1);
        if (m_mayEdit) {
            auto *edit = new QPushButton(code.isEmpty() ? QStringLiteral("Record") : QStringLiteral("Update"), card);
            edit->setObjectName(QStringLiteral("baEdit"));
            connect(edit, &QPushButton::clicked, this, [this, index] { detach(this->edit(index)); });
            bottom->addWidget(edit);
        }
        cl->addLayout(bottom);
        card->setMinimumHeight(cl->sizeHint().height());
        const qint64 id = r.value(QStringLiteral("id")).toInteger();
        connect(card, &QPushButton::clicked, this, [this, id] {
            if (Navigator *nav = Navigator::of(this))
                detach(nav->push(approval_queues_routes::customerDetail,
                                 {{approval_queues_routes::argId, id}, {approval_queues_routes::argType, QStringLiteral("ASSOCIATE")}}));
        });
        m_cards->addWidget(card);
    }
    m_cards->addStretch(1);
}

QCoro::Task<> BaDocumentStatusScreen::edit(int row, std::optional<QVariantMap> answer)
{
    if (row < 0 || row >= m_rows.size())
        co_return;
    QPointer<BaDocumentStatusScreen> self(this);
    const QJsonObject r = m_rows.at(row);
    const qint64 id = r.value(QStringLiteral("id")).toInteger();
    if (!answer) {
        ba_document_status_dialog::Options o;
        o.initial = r.toVariantMap();
        o.options = m_options;
        const QString who = r.value(QStringLiteral("name")).toString().isEmpty() ? r.value(QStringLiteral("ba_code")).toString()
                                                                                : r.value(QStringLiteral("name")).toString();
        o.title = QStringLiteral("Document Status — ") + who;
        QCoro::Task<std::optional<QVariantMap>> asking = ba_document_status_dialog::showBaDocumentStatusDialog(this, o);
        std::optional<QVariantMap> chosen = co_await std::move(asking);
        if (!self || !chosen)
            co_return;
        answer = std::move(chosen);
    }
    std::optional<QVariantMap> reply;
    QString failure;
    try {
        QCoro::Task<QVariantMap> saving = ClientService::updateBaDocumentStatus(id, *answer);
        QVariantMap got = co_await std::move(saving);
        reply = std::move(got);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_live->isLive())
        co_return;
    if (!reply) {
        aq_notice::updateFailed(this, failure);
        co_return;
    }
    // The row changes at once, with the counts.
    QJsonObject updated = m_rows.at(row);
    const QJsonObject got = QJsonObject::fromVariantMap(*reply);
    for (auto it = got.begin(); it != got.end(); ++it)
        updated.insert(it.key(), *it);
    if (got.isEmpty())
        for (auto it = answer->begin(); it != answer->end(); ++it)
            updated.insert(it.key(), QJsonValue::fromVariant(*it));
    m_rows[row] = updated;
    render();
    aq_notice::success(this, QStringLiteral("Document Status Updated"),
                       r.value(QStringLiteral("name")).toString() + QStringLiteral(": ")
                           + BaDocumentStatus::label(updated.value(QStringLiteral("document_status")).toString()));
}
