/*
 * Turns chip and date choices into a JSON filter, counts the leads it matches and sends the same
 * filter to add them. A choice goes through changed(), which voids a running count, redraws and
 * restarts a one-shot timer; when that fires, recount() asks for the number. refresh() derives the
 * labels and the Add button from the members, so members are set first and refresh() is called
 * after. The coroutines can outlive the sheet, so they test a QPointer after a wait before they
 * touch a member.
 */
#include "features/wa_broadcasts/broadcasts/broadcast_audience_sheet.h"

#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bc_look;
using wa_broadcast::BroadcastService;

BroadcastAudienceSheet::BroadcastAudienceSheet(qint64 id,
                                               const wa_broadcast::BroadcastOptions &options,
                                               QWidget *parent)
    : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("broadcastAudienceSheet"));
    // The list is filled once here and keeps its order, because the chip handlers made by
    // groupWidget() find their group by its index.
    m_groups = {{QStringLiteral("Status"), QStringLiteral("statuses"), options.statuses, {}},
                {QStringLiteral("Campaign"), QStringLiteral("campaign_ids"), options.campaigns, {}},
                {QStringLiteral("Product"), QStringLiteral("products"), options.products, {}},
                {QStringLiteral("Lead source"), QStringLiteral("sources"), options.leadSources, {}},
                {QStringLiteral("Owner (RM / Manager)"), QStringLiteral("owner_ids"), options.owners,
                 {}}};
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Add LMS leads"), this);
    QFont f = title->font();
    f.setBold(true);
    f = theme::scaledFont(f, 1.15);
    title->setFont(f);
    top->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("audienceClose"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setAutoRaise(true);
    top->addWidget(close);
    v->addLayout(top);
    connect(close, &QToolButton::clicked, this, [this] {
        if (SheetHost *sheet = SheetHost::of(this))
            sheet->dismiss();
    });

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *middle = new QWidget;
    auto *mv = new QVBoxLayout(middle);
    mv->setContentsMargins(0, 0, 0, 0);
    // A group without options gets no widget and its label stays null, which refresh() tests for.
    for (int i = 0; i < m_groups.size(); ++i)
        if (!m_groups.at(i).options.isEmpty())
            mv->addWidget(groupWidget(i));
    mv->addWidget(new MetaSectionLabel(QStringLiteral("Added between"), middle));
    auto *dates = new QHBoxLayout;
    m_fromButton = new QPushButton(middle);
    m_fromButton->setObjectName(QStringLiteral("audienceFrom"));
    m_toButton = new QPushButton(middle);
    m_toButton->setObjectName(QStringLiteral("audienceTo"));
    m_fromButton->setStyleSheet(outlinedSheet());
    m_toButton->setStyleSheet(outlinedSheet());
    m_clearDates = new QToolButton(middle);
    m_clearDates->setObjectName(QStringLiteral("audienceClearDates"));
    m_clearDates->setIcon(icons::icon(QStringLiteral("close")));
    m_clearDates->setToolTip(QStringLiteral("Clear dates"));
    dates->addWidget(m_fromButton);
    dates->addWidget(m_toButton);
    dates->addWidget(m_clearDates);
    dates->addStretch();
    mv->addLayout(dates);
    mv->addStretch();
    scroll->setWidget(middle);
    v->addWidget(scroll, 1);
    connect(m_fromButton, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_toButton, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    // Two empty dates lift both limits in one change, so a single count follows.
    connect(m_clearDates, &QToolButton::clicked, this, [this] { setDates({}, {}); });

    m_errorLabel = wrappedLabel({}, QStringLiteral("color: %1;").arg(hex(failRed)), QStringLiteral("audienceError"), this);
    v->addWidget(m_errorLabel);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("audienceAdd"));
    m_addButton->setMinimumHeight(42);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                              "border-radius: 8px; font-weight: 600; } "
                                              "QPushButton:disabled { background: #CBD5E1; }")
                                   .arg(hex(deepBlue)));
    v->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, [this] { detach(add()); });

    // Starting a running timer begins its interval again, so five quick clicks lead to one count,
    // kCountDelayMs after the last.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kCountDelayMs);
    connect(m_timer, &QTimer::timeout, this, [this] { detach(recount()); });
    // No count is held yet, so the Add button starts disabled; the first recount() runs without
    // waiting for the timer.
    refresh();
    detach(recount()); // all leads with a phone
}

BroadcastAudienceSheet::~BroadcastAudienceSheet() = default;

// Builds the title and chips of one group and leaves the title label in the group for refresh() to
// rewrite. The widget has no parent until the caller's layout adopts it.
QWidget *BroadcastAudienceSheet::groupWidget(int index)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    Group &g = m_groups[index];
    g.label = new MetaSectionLabel(g.title, w);
    v->addWidget(g.label);
    auto *scroll = new QScrollArea(w);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(150);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const wa_broadcast::Option &o : std::as_const(g.options)) {
        auto *chip = new QPushButton(o.second, chips);
        chip->setObjectName(QStringLiteral("audienceChip"));
        chip->setProperty("group", g.key);
        chip->setProperty("code", o.first);
        chip->setCheckable(true);
        chip->setStyleSheet(chipSheet());
        const QString code = o.first;
        // The handler captures the index and the code by value. Capturing g would leave it with a
        // reference into a QList, which can dangle once the list detaches or reallocates.
        connect(chip, &QPushButton::toggled, this, [this, index, code](bool on) {
            if (on)
                m_groups[index].chosen.insert(code);
            else
                m_groups[index].chosen.remove(code);
            changed();
        });
        flow->addWidget(chip);
    }
    scroll->setWidget(chips);
    v->addWidget(scroll);
    return w;
}

// Builds the request body from the chosen options. A group with nothing chosen is left out, which
// is how "any" is expressed. With campaigns 7 and 12 offered in that order and clicked the other
// way round, the result is campaign_ids [7, 12].
QJsonObject BroadcastAudienceSheet::filters() const
{
    QJsonObject f;
    for (const Group &g : m_groups) {
        if (g.chosen.isEmpty())
            continue;
        QJsonArray list;
        // These two groups are sent as JSON numbers, the others as strings, although all codes are
        // held as strings.
        const bool ids = g.key == QLatin1String("campaign_ids") || g.key == QLatin1String("owner_ids");
        // In the options' order, so the same choice always sends the same body.
        for (const wa_broadcast::Option &o : g.options) {
            if (!g.chosen.contains(o.first))
                continue;
            if (ids) {
                bool whole = false;
                // The flag stays false for text such as "12a", for an empty code and for a number
                // too large for 64 bits. Both callers run filters() inside their try block, so the
                // throw ends up as the sheet's error text.
                const qint64 n = o.first.toLongLong(&whole);
                if (!whole)
                    throw AppError(QStringLiteral("'%1' has no usable id.").arg(o.second));
                list.append(n);
            } else {
                list.append(o.first);
            }
        }
        f.insert(g.key, list);
    }
    if (m_from)
        f.insert(QStringLiteral("created_from"), date_utils::apiDate(*m_from));
    if (m_to)
        f.insert(QStringLiteral("created_to"), date_utils::apiDate(*m_to));
    return f;
}

// Takes the dates as they come, even the wrong way round: refresh() then shows the error and
// recount() declines to ask.
void BroadcastAudienceSheet::setDates(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from = from;
    m_to = to;
    changed();
}

void BroadcastAudienceSheet::changed()
{
    // A count under way is for older filters: its answer is dropped.
    m_counts.invalidate();
    // A dropped count returns without touching this flag, so it has to be lowered here or the
    // button would stay at "Counting...".
    m_counting = false;
    refresh();
    m_timer->start();
}

// Redraws everything that depends on the state and changes no state itself, so it can be called at
// any point after the constructor has made the widgets.
void BroadcastAudienceSheet::refresh()
{
    for (Group &g : m_groups)
        if (g.label)
            g.label->setText((g.chosen.isEmpty()
                                  ? g.title + QStringLiteral(" (any)")
                                  : g.title + QStringLiteral(" (%1)").arg(g.chosen.size()))
                                 .toUpper());
    m_fromButton->setText(m_from ? QStringLiteral("From ") + date_utils::apiDate(*m_from)
                                 : QStringLiteral("From: any"));
    m_toButton->setText(m_to ? QStringLiteral("To ") + date_utils::apiDate(*m_to)
                             : QStringLiteral("To: any"));
    m_clearDates->setVisible(m_from || m_to);
    // Equal dates are a valid one-day range. For dates the wrong way round this message replaces a
    // stored request error without erasing it, so that error shows again once the dates are put
    // right.
    const bool backwards = m_from && m_to && *m_from > *m_to;
    QString error = m_error.value_or(QString());
    if (backwards)
        error = QStringLiteral("The from date is after the to date.");
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    // No count yet reads as 0. A count of 1 gives "Add 1 lead with a phone" and 3 gives "Add 3
    // leads with a phone".
    const qint64 n = m_matching.value_or(0);
    if (m_counting)
        m_addButton->setText(QStringLiteral("Counting..."));
    else if (n > 0)
        m_addButton->setText(QStringLiteral("Add %1 lead%2 with a phone")
                                 .arg(n)
                                 .arg(n == 1 ? QString() : QStringLiteral("s")));
    else
        m_addButton->setText(QStringLiteral("No leads with a phone match"));
    m_addButton->setEnabled(!m_counting && !m_adding && n > 0 && !backwards);
}

// Asks how many leads the filters match. Several calls can overlap; the generation number lets
// just the newest one write its answer.
QCoro::Task<> BroadcastAudienceSheet::recount()
{
    if (m_from && m_to && *m_from > *m_to) {
        refresh();
        co_return; // refused: nothing is counted for dates the wrong way round
    }
    QPointer<BroadcastAudienceSheet> self(this);
    // begin() must come before the request: changed() or a later recount() makes this number
    // stale, and both the answer and the error are then ignored.
    const int gen = m_counts.begin();
    m_counting = true;
    refresh();
    try {
        const QJsonObject f = filters();
        QCoro::Task<qint64> counting = BroadcastService::previewLeads(m_id, f);
        const qint64 n = co_await std::move(counting);
        if (!self || !m_counts.isCurrent(gen))
            co_return;
        // A successful count also clears the error left by an earlier count or add.
        m_matching = n;
        m_error.reset();
    } catch (const std::exception &e) {
        if (!self || !m_counts.isCurrent(gen))
            co_return;
        m_error = wa_dialog_kit::failureText(e);
    }
    m_counting = false;
    refresh();
}

// Sends the filters and closes the sheet with the answer. It refuses to start while a count or
// another add is running; on failure the sheet stays open with the error shown and the button
// usable again.
QCoro::Task<> BroadcastAudienceSheet::add()
{
    if (m_adding || m_counting)
        co_return;
    QPointer<BroadcastAudienceSheet> self(this);
    m_adding = true;
    refresh();
    // Locks the sheet against dismissal during the call, so its answer still has a sheet to arrive
    // in. Both ways out of the call have to lift the lock.
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->setDismissLocked(true);
    try {
        const QJsonObject f = filters();
        QCoro::Task<QJsonObject> adding = BroadcastService::addLeads(m_id, f);
        const QJsonObject answer = co_await std::move(adding);
        if (!self)
            co_return;
        // The lock is lifted before done() ends the sheet. m_adding stays true on this path, so a
        // further click while the sheet closes cannot add the leads a second time.
        if (SheetHost *sheet = SheetHost::of(this)) {
            sheet->setDismissLocked(false);
            sheet->done(answer);
        }
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = wa_dialog_kit::failureText(e);
    }
    if (SheetHost *sheet = SheetHost::of(this))
        sheet->setDismissLocked(false);
    m_adding = false;
    refresh();
}

// Lets the user pick one end of the range, from 1 January 2020 up to today in Indian time. The
// dialog opens on the date already set, or on today; cancelling it keeps the old date and starts
// no count.
QCoro::Task<> BroadcastAudienceSheet::pickDate(bool from)
{
    QPointer<BroadcastAudienceSheet> self(this);
    const QDate today = date_utils::todayIst();
    const std::optional<QDate> set = from ? m_from : m_to;
    QCoro::Task<std::optional<QDate>> picking =
        date_pick::pickDate(this, set.value_or(today), QDate(2020, 1, 1), today);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    if (from)
        m_from = picked;
    else
        m_to = picked;
    changed();
}
