#include "features/lms_dashboards/screens/lms_home_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/lms_section_card.h"
#include "core/widgets/profile_avatar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/services/dashboard_service.h"
#include "features/lms_dashboards/widgets/broadcast_banner.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/lms_dashboards/widgets/lms_insight_card.h"
#include "features/tasks/tasks/task_dashboard_card.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

LmsHomeScreen::LmsHomeScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lmsHomeScreen"));
    m_live = new LiveState(this, this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("lmsHomeContent"));
    m_content->setStyleSheet(QStringLiteral("QWidget#lmsHomeContent{background:#F8F9FA;}"));
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(0);
    auto *greet = new QHBoxLayout;
    greet->setSpacing(14);
    m_avatar = new ProfileAvatar(m_content);
    m_avatar->setBackgroundColor(QColor(0xFF004B93));
    m_avatar->setForegroundColor(Qt::white);
    m_avatar->setPreviewOnTap(true);
    greet->addWidget(m_avatar);
    m_greeting = new QLabel(m_content);
    m_greeting->setObjectName(QStringLiteral("homeGreeting"));
    m_greeting->setTextFormat(Qt::RichText);
    m_greeting->setWordWrap(true);
    greet->addWidget(m_greeting, 1);
    m_column->addLayout(greet);
    m_column->addSpacing(20);
    auto *insight = new LmsInsightCard(m_content);
    m_column->addWidget(insight);
    m_column->addSpacing(12);
    m_column->addWidget(new BroadcastBanner(m_content));
    m_column->addSpacing(12);
    m_column->addWidget(new TaskDashboardCard(QStringLiteral("lms"), m_content));
    m_column->addSpacing(20);
    auto *quoteHolder = new QWidget(m_content);
    m_quoteBox = new QVBoxLayout(quoteHolder);
    m_quoteBox->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(quoteHolder);
    m_column->addStretch(1);

    lms_frame::Options o;
    o.title = QStringLiteral("Home");
    o.builder = [this](bool wide) { return buildContent(wide); };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    renderGreeting();
    renderQuote();
    detach(loadUsername());
    detach(loadQuote());
}

QWidget *LmsHomeScreen::buildContent(bool wide)
{
    m_wide = wide;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("lmsHomeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (QScrollArea *old = qobject_cast<QScrollArea *>(m_content->parentWidget()
                                                           ? m_content->parentWidget()->parentWidget()
                                                           : nullptr))
        old->takeWidget();
    scroll->setWidget(m_content);
    m_column->setContentsMargins(wide ? 32 : 18, 28, wide ? 32 : 18, wide ? 28 : 110);
    renderGreeting();
    return scroll;
}

QString LmsHomeScreen::greetingText() const
{
    const QString weekday =
        QLocale(QLocale::English).dayName(date_utils::todayIst().dayOfWeek(), QLocale::LongFormat);
    return QStringLiteral("Hi ") + dashboard_rules::greetingName(m_name) + QStringLiteral(", ") +
           QStringLiteral("Happy ") + weekday + QStringLiteral("!");
}

void LmsHomeScreen::renderGreeting()
{
    const QString weekday =
        QLocale(QLocale::English).dayName(date_utils::todayIst().dayOfWeek(), QLocale::LongFormat);
    const int size = m_wide ? 28 : 22;
    m_greeting->setFont(lm_look::display(size));
    m_greeting->setText(QStringLiteral("<span style='color:#1E293B'>Hi %1, </span>"
                                       "<span style='color:#004B93'>Happy %2!</span>")
                            .arg(dashboard_rules::greetingName(m_name).toHtmlEscaped(), weekday));
    m_avatar->setName(m_name);
    m_avatar->setRadius(m_wide ? 27 : 22);
    m_avatar->setFontSize(m_wide ? 22 : 18);
}

void LmsHomeScreen::renderQuote()
{
    clearLayout(m_quoteBox, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_quoteBox->parentWidget();
    if (m_quoteLoading) {
        auto *loader = new AppLoader(40, {}, host);
        loader->setObjectName(QStringLiteral("quoteLoader"));
        m_quoteBox->addSpacing(24);
        m_quoteBox->addWidget(loader, 0, Qt::AlignHCenter);
        m_quoteBox->addSpacing(24);
        return;
    }
    if (!m_quote)
        return;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *text = lm_look::label(*m_quote, lm_look::display(16, 600), lm_look::ink, body,
                                QStringLiteral("quoteText"));
    text->setWordWrap(true);
    col->addWidget(text);
    if (!m_author.isEmpty())
        col->addWidget(lm_look::label(QStringLiteral("- ") + m_author, lm_look::ui(12.5), lm_look::muted,
                                      body, QStringLiteral("quoteAuthor")));
    auto *card = new LmsSectionCard(QStringLiteral("Quote of the Day"), QStringLiteral("format_quote"),
                                    body, nullptr, host);
    card->setObjectName(QStringLiteral("quoteCard"));
    m_quoteBox->addWidget(card);
}

QCoro::Task<> LmsHomeScreen::loadUsername()
{
    QPointer<LmsHomeScreen> self(this);
    QCoro::Task<QString> naming = AuthService::resolveDisplayName();
    const QString name = co_await std::move(naming);
    if (!self || !m_live->isLive())
        co_return;
    m_name = name;
    renderGreeting();
    emit nameLoaded();
}

QCoro::Task<> LmsHomeScreen::loadQuote()
{
    QPointer<LmsHomeScreen> self(this);
    std::optional<QJsonObject> got;
    try {
        QCoro::Task<QJsonObject> asking = DashboardService::fetchDailyQuote();
        QJsonObject answer = co_await std::move(asking);
        got = answer;
    } catch (const std::exception &) {
    }
    if (!self || !m_live->isLive())
        co_return;
    if (got) {
        const QString text = json::text(got->value(QStringLiteral("text")));
        m_quote = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        m_author = json::text(got->value(QStringLiteral("author")));
    }
    m_quoteLoading = false;
    renderQuote();
    emit quoteLoaded();
}
