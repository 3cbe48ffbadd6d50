#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/layout_clear.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/widgets/activity_monitor_parts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

void ActivityMonitorScreen::render()
{
    using namespace activity_monitor;
    const QStringList stats = statTexts();
    QStringList html;
    for (int i = 0; i < stats.size(); ++i)
        html << (i == 2 ? QStringLiteral("<span style='color:#FECACA'>%1</span>").arg(stats.at(i)) : stats.at(i));
    m_stats->setText(html.join(QStringLiteral("&nbsp;&nbsp;·&nbsp;&nbsp;")));
    m_liveButton->setEnabled(m_summary.has_value());
    m_liveButton->setText(m_liveFeed ? QStringLiteral("❚❚ Pause") : QStringLiteral("▶ Go live"));
    m_liveButton->setToolTip(m_liveFeed ? QStringLiteral("Pause the feed") : QStringLiteral("Go live"));
    m_reload->setEnabled(!m_loading);
    m_download->setEnabled(!m_downloading);
    m_download->setText(m_downloading ? QStringLiteral("… Download the report") : QStringLiteral("⬇ Download the report"));
    // Chips.
    clearLayout(m_chips, LayoutClear::HideAndDeleteLater);
    auto *chipRow = new QHBoxLayout;
    QList<AssetFilter> filters{{QStringLiteral("ALL"), QStringLiteral("All"), std::nullopt, QColor(0xFF004B93), QString()}};
    for (const ActivityCategory &c : activityCategories())
        filters.append({c.code, c.label, std::nullopt, QColor::fromRgba(c.color), QString()});
    auto *bar = new AssetFilterBar(filters, m_filters.category,
                                   [this](const QString &code) {
                                       ActivityFilters f = m_filters;
                                       f.category = code;
                                       applyFilters(f);
                                   },
                                   m_chips->parentWidget());
    chipRow->addWidget(bar, 1);
    // "Failed only": white with a grey mark when off, tinted red (10 % fill, 45 % border) with a
    // check when on; the change takes 150 ms.
    auto *failedOnly = new QPushButton(m_filters.errorsOnly ? QStringLiteral("✔ Failed only") : QStringLiteral("⚠ Failed only"),
                                       m_chips->parentWidget());
    failedOnly->setObjectName(QStringLiteral("activityFailedOnly"));
    failedOnly->setCheckable(true);
    failedOnly->setChecked(m_filters.errorsOnly);
    const qreal target = m_filters.errorsOnly ? 1.0 : 0.0;
    failedOnly->setStyleSheet(failedOnlyCss(m_failedShown));
    m_failedChip = failedOnly;
    if (m_failedTarget != target) {
        m_failedTarget = target;
        if (!m_failedAnim) {
            // Lives with the screen: the chip is built again on every redraw.
            m_failedAnim = new QVariantAnimation(this);
            m_failedAnim->setObjectName(QStringLiteral("activityFailedOnlyAnimation"));
            m_failedAnim->setDuration(150);
            connect(m_failedAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_failedShown = v.toReal();
                if (m_failedChip)
                    m_failedChip->setStyleSheet(failedOnlyCss(m_failedShown));
            });
        }
        m_failedAnim->stop();
        m_failedAnim->setStartValue(m_failedShown);
        m_failedAnim->setEndValue(target);
        m_failedAnim->start();
    }
    connect(failedOnly, &QPushButton::clicked, this, [this] {
        ActivityFilters f = m_filters;
        f.errorsOnly = !f.errorsOnly;
        applyFilters(f);
    });
    chipRow->addWidget(failedOnly);
    m_chips->addLayout(chipRow);
    // The width the chips and the toggle take when none is hidden behind a scroll bar.
    const QScrollArea *chipScroll = bar->findChild<QScrollArea *>();
    const int chipsWidth = (chipScroll && chipScroll->widget() ? chipScroll->widget()->sizeHint().width()
                                                               : bar->sizeHint().width())
                           + chipRow->spacing() + failedOnly->sizeHint().width();
    clearLayout(m_person, LayoutClear::HideAndDeleteLater);
    if (!m_filters.username.isEmpty()) {
        // A capsule with the person's avatar, "Only <name>" and a close mark that shows everyone.
        const QString name = nameFor(m_filters.username, m_summary, m_rows);
        auto *chip = new QFrame(m_person->parentWidget());
        chip->setObjectName(QStringLiteral("activityPersonFilter"));
        chip->setStyleSheet(QStringLiteral("QFrame#activityPersonFilter{background:rgba(0,75,147,0.10);border:1px solid rgba(0,75,147,0.30);border-radius:14px;}"));
        auto *ch = new QHBoxLayout(chip);
        ch->setContentsMargins(4, 2, 6, 2);
        ch->setSpacing(6);
        ch->addWidget(new WfAvatar(personOf(m_filters.username, name == m_filters.username ? QString() : name), 22, {}, chip));
        auto *only = lm_look::label(QStringLiteral("Only ") + name, lm_look::ui(12, 700), lm_look::brandBlue, chip);
        only->setMaximumWidth(220);
        only->setText(only->fontMetrics().elidedText(only->text(), Qt::ElideRight, 220));
        ch->addWidget(only);
        auto *clear = new QToolButton(chip);
        clear->setObjectName(QStringLiteral("activityPersonClear"));
        clear->setText(QStringLiteral("✕"));
        clear->setToolTip(QStringLiteral("Show everyone"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setStyleSheet(QStringLiteral("QToolButton{border:none;color:#004B93;font-weight:700;}"));
        connect(clear, &QToolButton::clicked, this, [this] { pickPerson(m_filters.username); });
        ch->addWidget(clear);
        m_person->addWidget(chip, 0, Qt::AlignLeft);
    }
    // Feed header and live badge.
    m_feedHeader->setText(m_rows.isEmpty() ? QStringLiteral("Newest first")
                                           : QStringLiteral("Newest first  ·  %1 on screen  ·  tap a row for details").arg(m_rows.size()));
    activity_monitor::setBadgeLive(m_liveBadge, m_liveFeed);
    m_liveBadge->setToolTip(m_liveFeed ? QStringLiteral("Updating every 5 seconds -- tap to pause")
                                       : QStringLiteral("Paused -- tap to go live"));
    m_liveBadge->setEnabled(m_summary.has_value());
    // Narrow windows carry the panels inside the feed.
    clearLayout(m_inline, LayoutClear::HideAndDeleteLater);
    const bool narrow = figuresShown() && !isWide();
    m_footer->setVisible(narrow);
    if (narrow) {
        const QString warning = recorderWarning(*m_summary);
        if (!warning.isEmpty()) {
            auto *w = new WfNote(warning, WfTone::Warn, QStringLiteral("warning_amber"), {}, m_inline->parentWidget());
            w->setObjectName(QStringLiteral("activityRecorderWarning"));
            m_inline->addWidget(w);
        }
        // "Active now" over a line of people that scrolls sideways.
        QFrame *stripCard = panel(QStringLiteral("bolt"), QStringLiteral("Active now"), countBadge(m_summary->online.size(), nullptr),
                                  m_inline->parentWidget());
        auto *stripScroll = new QScrollArea(m_inline->parentWidget());
        stripScroll->setObjectName(QStringLiteral("activityActiveStrip"));
        stripScroll->setFrameShape(QFrame::NoFrame);
        stripScroll->setWidgetResizable(true);
        stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stripScroll->setFixedHeight(m_summary->online.isEmpty() ? 24 : 52);
        stripScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        auto *stripBox = new QWidget;
        stripBox->setObjectName(QStringLiteral("activityActiveStripBox"));
        stripBox->setStyleSheet(QStringLiteral("QWidget#activityActiveStripBox{background:transparent;}"));
        auto *strip = new QHBoxLayout(stripBox);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(8);
        stripScroll->setWidget(stripBox);
        if (m_summary->online.isEmpty())
            strip->addWidget(lm_look::label(QStringLiteral("Nobody in the last ") + QString::number(m_summary->onlineMinutes) +
                                                QStringLiteral(" minutes."),
                                            lm_look::ui(12), lm_look::muted, m_inline->parentWidget()));
        for (const ActivePerson &person : m_summary->online) {
            // The avatar with its online dot, the name (at most 140 wide) over how long ago.
            auto *chip = new QPushButton(m_inline->parentWidget());
            chip->setObjectName(QStringLiteral("activePersonChip"));
            chip->setAccessibleName(displayName(person.username, person.name));
            chip->setFixedHeight(44);
            const bool on = person.username == m_filters.username;
            chip->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:22px;background:%1;}")
                                    .arg(on ? QStringLiteral("rgba(0,75,147,0.14)") : QStringLiteral("#EEF2F7")));
            auto *ch = new QHBoxLayout(chip);
            ch->setContentsMargins(6, 4, 12, 4);
            ch->setSpacing(8);
            ch->addWidget(activity_monitor::onlineAvatar(personOf(person.username, person.name), 32, chip));
            auto *texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto *name = lm_look::label(displayName(person.username, person.name), lm_look::ui(12, 700),
                                        on ? lm_look::brandBlue : lm_look::ink, chip);
            name->setMaximumWidth(140);
            name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, 140));
            texts->addWidget(name);
            texts->addWidget(lm_look::label(ago(person.at), lm_look::ui(10.5), lm_look::muted, chip));
            ch->addLayout(texts);
            for (QWidget *w : chip->findChildren<QWidget *>())
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            const QString user = person.username;
            connect(chip, &QPushButton::clicked, this, [this, user] { pickPerson(user); });
            strip->addWidget(chip);
        }
        strip->addStretch(1);
        stripCard->layout()->addWidget(stripScroll);
        m_inline->addWidget(stripCard);
        clearLayout(m_footerLayout, LayoutClear::HideAndDeleteLater);
        auto *note = new WfNote(recorderFooter(*m_summary), WfTone::Info, QStringLiteral("history"), {}, m_footer);
        note->setObjectName(QStringLiteral("activityFooterNote"));
        m_footerLayout->addWidget(note);
    }
    // Body: the content at most 1440 wide and centred, 16 at the sides below that.
    const int w = width() > 0 ? width() : 1280;
    const int gutter = w > 1472 ? (w - 1440) / 2 : 16;
    m_main->setContentsMargins(gutter, 12, gutter, 12);
    // The search and the chips share one line from a content width of 1000 when every chip
    // fits beside the search, else two lines; the figures of the title bar wrap only below 1000.
    const bool wideContent = w - 2 * gutter >= 1000;
    const QMargins toolMargins = m_toolbar->layout()->contentsMargins();
    const int toolWidth = w - toolMargins.left() - toolMargins.right();
    const bool oneLine = wideContent && 380 + m_toolLine->spacing() + chipsWidth <= toolWidth;
    m_stats->setWordWrap(!wideContent);
    m_toolLine->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (oneLine)
        m_search->setFixedWidth(380);
    else {
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_model->setRows(&m_rows, m_fresh);
    const bool placeholder = !m_summary && !m_error;
    if (placeholder && m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
    else if (!placeholder)
        m_pulse->stop();
    // Before the first summary the body holds the placeholder (or the failure) alone.
    m_toolbar->setVisible(m_summary.has_value());
    m_progressLine->setVisible(m_summary.has_value());
    m_progress->setVisible(m_loading);
    m_feedHead->setVisible(m_summary.has_value());
    m_inlineBox->setVisible(m_summary.has_value());
    m_personFade->select(m_filters.username);
    m_categoryFade->select(m_filters.category);
    // The failure, alone or over rows not current, is the state block's.
    if (!m_summary) {
        m_stack->setCurrentIndex(0);
        m_side->setVisible(false);
        return;
    }
    if (m_rows.isEmpty() && !m_loading) {
        const bool plain = m_filters.isEmpty();
        m_emptyTitle->setText(plain ? QStringLiteral("Nothing recorded yet") : QStringLiteral("Nothing matches"));
        m_emptyText->setText(plain ? QStringLiteral("Actions show up here the moment anybody does something.")
                                   : QStringLiteral("No recorded action fits this search and these filters."));
        m_clear->setVisible(!plain);
        m_stack->setCurrentIndex(1);
    } else {
        m_stack->setCurrentIndex(2);
    }
    m_side->setVisible(isWide() && figuresShown());
    renderSide();
}

void ActivityMonitorScreen::renderSide()
{
    using namespace activity_monitor;
    clearLayout(m_sideColumn, LayoutClear::HideAndDeleteLater);
    const ActivitySummary &s = *m_summary;
    QFrame *active = panel(QStringLiteral("bolt"), QStringLiteral("Active now"), countBadge(s.online.size(), nullptr), m_side);
    for (const ActivePerson &p : s.online) {
        // Avatar with its online dot, the name over the last action (or device), the time and portal.
        auto *b = activity_monitor::personLine(p.username, m_personFade, active);
        b->setAccessibleName(displayName(p.username, p.name));
        const bool selected = p.username == m_filters.username;
        auto *lh = new QHBoxLayout(b);
        lh->setContentsMargins(6, 4, 6, 4);
        lh->addWidget(activity_monitor::onlineAvatar(personOf(p.username, p.name), 36, b));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(lm_look::label(displayName(p.username, p.name), lm_look::ui(12.5, 700), selected ? lm_look::brandBlue : lm_look::ink, b));
        const QString doing = p.lastAction.isEmpty() ? p.device : p.lastAction;
        if (!doing.isEmpty())
            texts->addWidget(lm_look::label(doing, lm_look::ui(11), lm_look::muted, b));
        lh->addLayout(texts, 1);
        auto *side = new QVBoxLayout;
        side->setSpacing(2);
        side->addWidget(lm_look::label(ago(p.at), lm_look::ui(10.5), lm_look::muted, b), 0, Qt::AlignRight);
        if (!p.portal.isEmpty())
            side->addWidget(portalTag(p.portal, b), 0, Qt::AlignRight);
        lh->addLayout(side);
        for (QWidget *w : b->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString user = p.username;
        connect(b, &QPushButton::clicked, this, [this, user] { pickPerson(user); });
        active->layout()->addWidget(b);
    }
    if (s.online.isEmpty()) {
        auto *nobody = lm_look::label(QStringLiteral("Nobody has done anything in the last ") + QString::number(s.onlineMinutes) +
                                          QStringLiteral(" minutes."),
                                      lm_look::ui(12), lm_look::muted, active);
        nobody->setWordWrap(true);
        active->layout()->addWidget(nobody);
    }
    m_sideColumn->addWidget(active);
    QFrame *day = panel(QStringLiteral("insights"), QStringLiteral("Last 24 hours"), nullptr, m_side);
    auto *figures = new QWidget(day);
    figures->setObjectName(QStringLiteral("dayFigures"));
    auto *fh = new QHBoxLayout(figures);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(8);
    fh->addWidget(figure(QString::number(s.total), QStringLiteral("actions"), {}, figures), 1);
    fh->addWidget(figure(QString::number(s.errors), QStringLiteral("failed"),
                         s.errors >= 1 ? QColor::fromRgba(lm_look::red) : QColor(), figures), 1);
    day->layout()->addWidget(figures);
    const auto bars = dayBars(s);
    const qreal scale = bars.isEmpty() ? 1 : qreal(std::max<qint64>(1, bars.first().second));
    for (const auto &[c, n] : bars) {
        auto *b = activity_monitor::categoryBar(c, n, n / scale, m_categoryFade, day);
        const QString code = c.code;
        connect(b, &QPushButton::clicked, this, [this, code] { pickCategory(code); });
        day->layout()->addWidget(b);
    }
    m_sideColumn->addWidget(day);
    const QString warning = recorderWarning(s);
    auto *state = new WfPill(warning.isEmpty() ? QStringLiteral("Healthy") : QStringLiteral("Attention"),
                             warning.isEmpty() ? QColor(0x0E, 0x9F, 0x6E) : QColor::fromRgba(lm_look::red), {}, true);
    state->setObjectName(QStringLiteral("recorderState"));
    QFrame *rec = panel(QStringLiteral("checklist"), QStringLiteral("Recorder"), state, m_side);
    if (!warning.isEmpty()) {
        auto *w = new WfNote(warning, WfTone::Warn, QStringLiteral("warning_amber"), {}, rec);
        w->setObjectName(QStringLiteral("recorderWarning"));
        rec->layout()->addWidget(w);
    }
    const auto keyValue = [&](const QString &k, const QString &v) {
        auto *row = new QWidget(rec);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(lm_look::label(k, lm_look::ui(12), lm_look::muted, row), 1);
        h->addWidget(lm_look::label(v, lm_look::ui(12, 700), lm_look::ink, row));
        rec->layout()->addWidget(row);
    };
    keyValue(QStringLiteral("Rows stored"), QString::number(s.totalRows));
    keyValue(QStringLiteral("Kept for"), QString::number(s.retentionDays) + QStringLiteral(" days"));
    if (s.oldestRow.isValid())
        keyValue(QStringLiteral("Oldest entry"), date_utils::formatIst(s.oldestRow, QStringLiteral("d MMM yyyy")));
    keyValue(QStringLiteral("Recording"), s.scope);
    m_sideColumn->addWidget(rec);
    m_sideColumn->addStretch(1);
}
