/*
 * Shows one broadcast with its set-up cards, report and action bar, and sends the edits and
 * commands made there. open() checks the right and starts the loads. A broadcast to be shown
 * enters through take(), which rebuilds the cards or, over unsaved edits, just the status and
 * numbers. Commands go through run(), which admits one at a time and turns failures into messages.
 * A ticket drawn before a request keeps an older answer from replacing a newer one. Coroutines
 * test a QPointer after waiting, since the page may be gone.
 */
#include "features/wa_broadcasts/broadcasts/broadcast_detail_screen.h"

#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/widgets/snack_bar.h"

#include "features/wa_broadcasts/broadcasts/broadcast_audience_sheet.h"
#include "features/wa_broadcasts/broadcasts/broadcast_card.h"
#include "features/wa_broadcasts/broadcasts/broadcast_report.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/access_right.h"
#include "core/session/lms_access.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/page_back.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bc_look;
using wa_broadcast::Broadcast;
using wa_broadcast::BroadcastOptions;
using wa_broadcast::BroadcastService;

// Reads one value rule leniently. Anything but an object gives a default spec, and a missing or
// null source keeps the default source.
ValueSpec ValueSpec::fromJson(const QJsonValue &v)
{
    ValueSpec s;
    if (!v.isObject())
        return s;
    const QJsonObject o = v.toObject();
    const QJsonValue source = o.value(QStringLiteral("source"));
    // A source that is not a string is turned into one, so the number 3 becomes "3" rather than an
    // empty string.
    if (!source.isUndefined() && !source.isNull())
        s.source = source.isString() ? source.toString() : source.toVariant().toString();
    s.text = o.value(QStringLiteral("text")).toVariant().toString();
    s.column = o.value(QStringLiteral("column")).toVariant().toString();
    return s;
}

// The column is written only for the column source, so one picked earlier and then given up for
// fixed text is not sent along.
QJsonObject ValueSpec::toJson() const
{
    QJsonObject o{{QStringLiteral("source"), source}, {QStringLiteral("text"), text}};
    if (source == QLatin1String("column"))
        o.insert(QStringLiteral("column"), column);
    return o;
}

namespace {

// Gives the file endings the picker offers for a header kind. The comparison is case-sensitive, so
// the kind has to come in capitals as the template holds it; any kind but IMAGE and VIDEO gets
// pdf.
QStringList headerTypes(const QString &kind)
{
    if (kind == QLatin1String("IMAGE"))
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    if (kind == QLatin1String("VIDEO"))
        return {QStringLiteral("mp4"), QStringLiteral("3gp")};
    return {QStringLiteral("pdf")};
}

QString filledButton(QRgb colour)
{
    return QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 14px; "
                          "border-radius: 8px; font-weight: 600; } QPushButton:disabled { "
                          "background: #CBD5E1; }")
        .arg(hex(colour));
}

} // namespace

// Builds the parts that stay for the page's life: top bar, two scroll areas, report, action bar
// and timer. The set-up cards come later from buildSetup(), once there is a broadcast to fill
// them, so until then their pointers are null and the functions that use them test for that.
BroadcastDetailScreen::BroadcastDetailScreen(qint64 id, QWidget *parent)
    : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("broadcastDetailScreen"));
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("made")});
    // An outcome nobody can confirm gets its own kind of snack bar; other messages from the guard
    // are shown as failures. run() shows the success texts itself.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (send::toldUnconfirmed(tone))
            SnackBar::show(this, text, send::snackKind(tone));
        else
            meta_display::snack(this, text, false);
    });
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#broadcastDetailScreen { background: %1; }").arg(hex(pageGround)));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("broadcastAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#broadcastAppBar { background: white; border-bottom: 1px "
                                      "solid %1; }")
                           .arg(hex(border)));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(8, 6, 8, 6);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("broadcastBack"));
    back->setIcon(icons::icon(QStringLiteral("arrow_back")));
    page_back::attach(back);
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    bh->addWidget(back);
    m_title = new QLabel(QStringLiteral("Broadcast"), bar);
    m_title->setObjectName(QStringLiteral("broadcastTitle"));
    // The name is typed by people, so it is shown as plain text; a "<" in it would otherwise be
    // able to switch the label to rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf = theme::scaledFont(tf, 1.15);
    m_title->setFont(tf);
    bh->addWidget(m_title, 1);
    m_download = new QToolButton(bar);
    m_download->setObjectName(QStringLiteral("broadcastDownload"));
    m_download->setIcon(icons::icon(QStringLiteral("download")));
    m_download->setToolTip(QStringLiteral("Download report (Excel)"));
    m_download->setAutoRaise(true);
    bh->addWidget(m_download);
    m_delete = new QToolButton(bar);
    m_delete->setObjectName(QStringLiteral("broadcastDelete"));
    m_delete->setIcon(icons::icon(QStringLiteral("delete"), QColor::fromRgba(failRed)));
    m_delete->setToolTip(QStringLiteral("Delete"));
    m_delete->setAutoRaise(true);
    bh->addWidget(m_delete);
    root->addWidget(bar);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    connect(m_download, &QToolButton::clicked, this, [this] { detach(download()); });
    connect(m_delete, &QToolButton::clicked, this, [this] { detach(deleteFlow()); });

    auto *content = new QWidget;
    // Holds the set-up area beside the report area. applyWidth() hides the second one on a narrow
    // page instead of turning the direction.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, content);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    m_setupScroll = new QScrollArea(content);
    m_setupScroll->setObjectName(QStringLiteral("broadcastSetupScroll"));
    m_setupScroll->setWidgetResizable(true);
    m_setupScroll->setFrameShape(QFrame::NoFrame);
    auto *setup = new QWidget;
    setup->setObjectName(QStringLiteral("broadcastSetup"));
    m_setupLayout = new QVBoxLayout(setup);
    m_setupLayout->setContentsMargins(14, 14, 14, 14);
    m_setupLayout->setSpacing(12);
    m_setupScroll->setWidget(setup);
    // The two parts are remembered apart from their scroll areas because applyWidth() moves them
    // between parents.
    m_setupPart = setup;
    m_reportScroll = new QScrollArea(content);
    m_reportScroll->setWidgetResizable(true);
    m_reportScroll->setFrameShape(QFrame::NoFrame);
    auto *reportHolder = new QWidget;
    auto *rv = new QVBoxLayout(reportHolder);
    rv->setContentsMargins(14, 14, 14, 14);
    m_report = new BroadcastReport(id, reportHolder);
    rv->addWidget(m_report);
    rv->addStretch();
    m_reportScroll->setWidget(reportHolder);
    m_reportPart = reportHolder;
    m_columns->addWidget(m_setupScroll);
    m_columns->addWidget(m_reportScroll, 1);
    m_state = new LoadedStateView(content, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);

    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("broadcastActionBar"));
    m_actionBar->setAttribute(Qt::WA_StyledBackground, true);
    m_actionBar->setStyleSheet(QStringLiteral("#broadcastActionBar { background: white; "
                                              "border-top: 1px solid %1; }")
                                   .arg(hex(border)));
    auto *ah = new QHBoxLayout(m_actionBar);
    ah->setContentsMargins(14, 10, 14, 10);
    m_left = new QPushButton(m_actionBar);
    m_left->setObjectName(QStringLiteral("broadcastLeftAction"));
    m_left->setStyleSheet(outlinedSheet());
    m_right = new QPushButton(m_actionBar);
    m_right->setObjectName(QStringLiteral("broadcastRightAction"));
    ah->addWidget(m_left, 1);
    ah->addWidget(m_right, 1);
    root->addWidget(m_actionBar);
    // One button serves several statuses, so the action is chosen by the status at the moment of
    // the click. The cases have to match the labels updateBars() sets: Schedule, Hold, and Cancel
    // for both SENDING and PAUSED.
    connect(m_left, &QPushButton::clicked, this, [this] {
        const QString s = m_broadcast ? m_broadcast->status : QString();
        if (s == QLatin1String("DRAFT"))
            detach(schedule());
        else if (s == QLatin1String("SCHEDULED"))
            detach(simple(QStringLiteral("pause"), QStringLiteral("On hold")));
        else
            detach(cancelFlow());
    });
    // Every status but SENDING leads to sendNow(), which itself tells a resume from a start.
    connect(m_right, &QPushButton::clicked, this, [this] {
        const QString s = m_broadcast ? m_broadcast->status : QString();
        if (s == QLatin1String("SENDING"))
            detach(simple(QStringLiteral("pause"), QStringLiteral("Paused")));
        else
            detach(sendNow());
    });
    // With no broadcast yet this hides the download and delete buttons and the whole action bar.
    updateBars();

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    // One read at a time: a poll over a read still running would drop it, and a server that
    // does not answer would never be told.
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Only a live broadcast is polled; for the others the timer keeps ticking without sending
        // anything.
        if (m_broadcast && m_broadcast->isLive() &&
            m_state->phase() != LoadedStateView::Phase::Loading)
            detach(refresh());
    });
    m_timer->start();
    // These openers do not go through the buttons of the Numbers card, so they test canEdit
    // themselves.
    screen_openers::declare(this, QStringLiteral("paste numbers"), [this] {
        if (m_broadcast && m_broadcast->canEdit)
            detach(addPasted());
    });
    screen_openers::declare(this, QStringLiteral("add LMS leads"), [this] {
        if (m_broadcast && m_broadcast->canEdit)
            detach(addLeads());
    });

    detach(open());
}

BroadcastDetailScreen::~BroadcastDetailScreen() = default;

// Decides whether the page may load at all, in this order: the view right, then a usable id, then
// the data. The first two end in a failure without a retry button, since asking again would change
// neither.
QCoro::Task<> BroadcastDetailScreen::open()
{
    QPointer<BroadcastDetailScreen> self(this);
    const int shown = m_state->begin();
    // The page's LMS right, as the list's; the server still decides what is shown.
    QCoro::Task<> reading = LmsAccess::load();
    co_await std::move(reading);
    // Stops when the page is gone or when a newer load has taken over the state view during the
    // wait.
    if (!self || !m_state->isCurrent(shown))
        co_return;
    if (!LmsAccess::can(wa_broadcasts_routes::broadcastsModule, QStringLiteral("view"))) {
        m_state->setRetryVisible(false);
        m_state->setFailureIcon(QStringLiteral("lock"));
        m_state->fail(shown, AccessRight::refusalMessage());
        co_return;
    }
    if (m_id <= 0) { // opened by its route alone: nothing to ask for
        m_state->setRetryVisible(false);
        m_state->fail(shown, QStringLiteral("No broadcast is chosen. Open one from WhatsApp "
                                            "Broadcasts."));
        co_return;
    }
    // The options load beside the broadcast and nobody waits for them. Either may arrive first,
    // which is why loadOptions() rebuilds the cards only when a broadcast is there.
    detach(loadOptions());
    QCoro::Task<> loading = load();
    co_await std::move(loading);
}

// Loads the choices for sources, rates and lead filters. A failure leaves the page usable: it is
// kept as text for the Numbers card, whose retry calls this again.
QCoro::Task<> BroadcastDetailScreen::loadOptions()
{
    QPointer<BroadcastDetailScreen> self(this);
    m_optionsFailure.reset();
    m_optionsLoading = true;
    // Takes an old failure line off the card while the new request runs. Before the first
    // broadcast this call returns at once.
    buildNumbersCard();
    try {
        QCoro::Task<BroadcastOptions> asking = BroadcastService::options();
        const BroadcastOptions o = co_await std::move(asking);
        if (!self)
            co_return;
        m_options = std::make_unique<BroadcastOptions>(o);
        m_optionsLoading = false;
        if (m_broadcast) {
            // A rebuild fills the fields from the specs, not from what is typed in them, so with
            // unsaved edits the Message card keeps the sources it has.
            if (!m_dirty && !m_headerFile)
                buildMessageCard();
            buildNumbersCard();
            buildSpeedCard();
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The editors offer their fallbacks; the lead picker waits for the options, and says so.
        m_optionsLoading = false;
        m_optionsFailure = wa_dialog_kit::failureText(e);
        buildNumbersCard();
    }
}

// Loads the broadcast at first opening and on retry, then the report's rows. A failed read ends
// here and leaves the report as it was.
QCoro::Task<> BroadcastDetailScreen::load()
{
    QPointer<BroadcastDetailScreen> self(this);
    // The page shows one broadcast: a load over it is that broadcast again, and keeps the
    // typed edits as a refresh does.
    const bool over = m_state->showsRows();
    const int shown = m_state->beginReload();
    // The ticket is drawn before the request goes out, so tickets order the answers by when they
    // were asked for and not by when they arrive.
    const int t = ticket();
    try {
        QCoro::Task<Broadcast> getting = BroadcastService::get(m_id);
        const Broadcast b = co_await std::move(getting);
        if (!self)
            co_return;
        // The edits are reset on the first load and on a later one without unsaved changes. Over a
        // page with typed edits or a picked file the argument is false and they stay.
        take(b, !over || (!m_dirty && !m_headerFile), t);
        m_state->succeed(shown, 1);
    } catch (const std::exception &e) {
        if (self)
            m_state->fail(shown, wa_dialog_kit::failureText(e));
        co_return;
    }
    co_await m_report->loadRows();
}

// Reads the broadcast and its rows again for the timer, after numbers were added or cleared, and
// after a command whose result is unknown.
QCoro::Task<> BroadcastDetailScreen::refresh()
{
    QPointer<BroadcastDetailScreen> self(this);
    // The broadcast on show again: a failure keeps it under the not-current notice.
    const int shown = m_state->beginReload();
    // Drawn before waiting, as in load(): a save started during this read gets a higher ticket and
    // wins.
    const int t = ticket();
    try {
        QCoro::Task<Broadcast> getting = BroadcastService::get(m_id);
        const Broadcast b = co_await std::move(getting);
        if (!self)
            co_return;
        // A picked header file is an unsaved edit too.
        take(b, !m_dirty && !m_headerFile, t);
        m_state->succeed(shown, 1);
    } catch (const std::exception &e) {
        if (self)
            m_state->fail(shown, wa_dialog_kit::failureText(e));
        co_return;
    }
    if (self)
        co_await m_report->loadRows();
}

// Makes b the broadcast on show. With resetEdits the edit state is seeded anew and all cards are
// rebuilt; without it, typed values survive. Say a poll draws ticket 7 and a save draws 8 and
// answers first: m_adopted becomes 8, and the poll's late answer is dropped because 7 is less than
// 8.
void BroadcastDetailScreen::take(const Broadcast &b, bool resetEdits, int t)
{
    if (t < m_adopted)
        return; // an answer to an older request than the one shown
    m_adopted = t;
    // Noted before m_broadcast is replaced. The first broadcast has no cards to update, so it must
    // take the rebuilding path whatever resetEdits says.
    const bool first = !m_broadcast;
    m_broadcast = std::make_unique<Broadcast>(b);
    m_title->setText(b.name.isEmpty() ? QStringLiteral("Broadcast") : b.name);
    if (resetEdits || first) {
        // seed() has to run before buildSetup(), because the editors are built from the specs and
        // keep pointers into them.
        seed();
        buildSetup();
    } else {
        // Status, counts and report change; the typed edits stay.
        clearLayout(m_statusRow, LayoutClear::Retire);
        // Repeats what buildSetup() puts in this row, so a change to one has to be made in the
        // other.
        m_statusRow->addWidget(new BroadcastStatusChip(b.status, b.statusLabel));
        if (b.status == QLatin1String("SCHEDULED") && !b.scheduledAt.isEmpty())
            m_statusRow->addWidget(textLabel(
                QStringLiteral("starts ") + meta_display::shortDateTime(b.scheduledAt), nullptr));
        m_statusRow->addStretch();
        buildNumbersCard();
    }
    // The report and the bars follow the new broadcast on both paths, since neither holds typed
    // edits.
    m_report->setBroadcast(b);
    updateBars();
}

// Copies the editable values out of the broadcast and forgets unsaved changes, the picked header
// file included. The spec lists are replaced here, so editors built earlier must not be used
// afterwards; take() rebuilds them right away.
void BroadcastDetailScreen::seed()
{
    const Broadcast &b = *m_broadcast;
    m_rate = b.ratePerMinute;
    const QJsonArray body = b.params.value(QStringLiteral("body")).toArray();
    // The template decides how many values there are. If it needs 3 and 2 are stored, the third
    // starts as a default spec; if 5 are stored, the last two are ignored. Without a template the
    // stored number counts.
    const qint64 n = b.tpl ? b.tpl->needsBody : body.size();
    m_bodySpecs.clear();
    for (qint64 i = 0; i < n; ++i)
        m_bodySpecs.append(i < body.size() ? ValueSpec::fromJson(body.at(i)) : ValueSpec{});
    m_headerSpec.reset();
    // An empty m_headerSpec means the header takes no text, and then neither an editor nor a
    // "header" entry is made.
    if (b.tpl && b.tpl->needsHeaderText >= 1)
        m_headerSpec = ValueSpec::fromJson(b.params.value(QStringLiteral("header")));
    m_buttonSpecs.clear();
    if (b.tpl) {
        const QJsonObject buttons = b.params.value(QStringLiteral("buttons")).toObject();
        // The stored object is keyed by the button's index as text: index 1 is looked up as "1". A
        // key that is not there gives a default spec.
        for (int index : b.tpl->needsUrlButtons)
            m_buttonSpecs.append(
                {index, ValueSpec::fromJson(buttons.value(QString::number(index)))});
    }
    m_headerFile.reset();
    m_dirty = false;
}

// Throws away all set-up cards and makes them again from m_broadcast. It needs the specs from
// seed(), and it replaces the name, rate and test fields, so whatever was typed in those is lost.
void BroadcastDetailScreen::buildSetup()
{
    clearLayout(m_setupLayout, LayoutClear::Retire);
    // These entries belong to the cards just retired; left in place, syncSpecTexts() could copy
    // old texts into the new specs.
    m_valueFields.clear();
    const Broadcast &b = *m_broadcast;
    QVBoxLayout *body = nullptr;
    m_setupLayout->addWidget(broadcast_card::make(QStringLiteral("Broadcast"), nullptr, &body));
    m_nameField = new QLineEdit(b.name);
    m_nameField->setObjectName(QStringLiteral("broadcastName"));
    m_nameField->setPlaceholderText(QStringLiteral("Name"));
    m_nameField->setEnabled(b.canEdit);
    // textEdited is emitted for typing but not for setText(), so filling the field by code does
    // not count as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { markDirty(); });
    body->addWidget(m_nameField);
    // Kept as a member so that take() can renew the status without rebuilding the card around it.
    m_statusRow = new QHBoxLayout;
    m_statusRow->addWidget(new BroadcastStatusChip(b.status, b.statusLabel));
    if (b.status == QLatin1String("SCHEDULED") && !b.scheduledAt.isEmpty())
        m_statusRow->addWidget(textLabel(
            QStringLiteral("starts ") + meta_display::shortDateTime(b.scheduledAt), nullptr));
    m_statusRow->addStretch();
    body->addLayout(m_statusRow);

    m_messageCard = broadcast_card::make(QStringLiteral("Message"), nullptr, &m_messageBody);
    m_setupLayout->addWidget(m_messageCard);
    m_numbersCard = broadcast_card::make(QStringLiteral("Numbers"), nullptr, &m_numbersBody);
    m_setupLayout->addWidget(m_numbersCard);
    QVBoxLayout *speed = nullptr;
    QWidget *speedCard = broadcast_card::make(QStringLiteral("Speed & test"), nullptr, &speed,
                                              QStringLiteral("broadcastSpeedCard"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("Send about")));
    m_rateBox = new QComboBox;
    m_rateBox->setObjectName(QStringLiteral("broadcastRate"));
    rateRow->addWidget(m_rateBox);
    rateRow->addWidget(new QLabel(QStringLiteral("messages a minute")));
    rateRow->addStretch();
    speed->addLayout(rateRow);
    speed->addWidget(textLabel(QStringLiteral("Slower is safer for a new number: Meta watches how "
                                              "many people block or report it."),
                               nullptr));
    auto *testRow = new QHBoxLayout;
    m_testField = new QLineEdit;
    m_testField->setObjectName(QStringLiteral("broadcastTestNumber"));
    m_testField->setPlaceholderText(QStringLiteral("Your WhatsApp number for a test"));
    m_testField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    testRow->addWidget(m_testField, 1);
    m_testButton = new QPushButton(QStringLiteral("Send test"));
    m_testButton->setObjectName(QStringLiteral("broadcastSendTest"));
    m_testButton->setStyleSheet(outlinedSheet());
    testRow->addWidget(m_testButton);
    speed->addLayout(testRow);
    speed->addWidget(
        textLabel(QStringLiteral("The test uses the first customer's values."), nullptr));
    m_setupLayout->addWidget(speedCard);
    m_setupLayout->addStretch();
    connect(m_testButton, &QPushButton::clicked, this, [this] { detach(sendTest()); });
    // activated comes from a user's choice only, so the setCurrentIndex() in buildSpeedCard() does
    // not mark the page as edited.
    connect(m_rateBox, &QComboBox::activated, this, [this](int index) {
        m_rate = m_rateBox->itemData(index).toLongLong();
        markDirty();
    });
    // The builders come last because they fill the layouts and the rate box made above.
    buildMessageCard();
    buildNumbersCard();
    buildSpeedCard();
}

// Refills the rate box from the options, or from a fixed list until they are loaded. It returns at
// once while the cards do not exist yet.
void BroadcastDetailScreen::buildSpeedCard()
{
    if (!m_rateBox)
        return;
    const Broadcast &b = *m_broadcast;
    const QList<qint64> rates =
        m_options ? m_options->rates : QList<qint64>{10, 20, 30, 60, 120};
    m_rateBox->clear();
    for (qint64 r : rates)
        m_rateBox->addItem(QString::number(r), r);
    // A stored rate need not be among those offered. With 45 and the fixed list the index is -1,
    // the box shows "45" as its placeholder, and m_rate stays 45 and is saved as such until
    // another rate is picked.
    const int at = rates.indexOf(m_rate);
    m_rateBox->setPlaceholderText(QString::number(m_rate));
    m_rateBox->setCurrentIndex(at);
    m_rateBox->setEnabled(b.canEdit);
    m_testButton->setEnabled(!m_busy);
}

// Gives the text the preview shows for one value: fixed text as it is, anything else as a name in
// angle quotes. A column "City" becomes ‹City›, and a source the options do not list shows its raw
// key.
QString BroadcastDetailScreen::placeholderFor(const ValueSpec &spec) const
{
    if (spec.source == QLatin1String("text"))
        return spec.text;
    if (spec.source == QLatin1String("column"))
        return QStringLiteral("‹") + (spec.column.isEmpty() ? QStringLiteral("column") : spec.column) +
               QStringLiteral("›");
    QString label = spec.source;
    if (m_options)
        for (const auto &s : m_options->sources)
            if (s.first == spec.source)
                label = s.second;
    // Before the options arrive this is the one key that gets a readable label, the same as in
    // specEditor()'s own short list.
    if (!m_options && spec.source == QLatin1String("name"))
        label = QStringLiteral("Customer name");
    return QStringLiteral("‹") + label + QStringLiteral("›");
}

// Copies the texts from the fields into the specs. The fields are matched by position: header
// first if there is one, then the body values, then the buttons. With a header, two body values
// and one button they are fields 0, 1 and 2, and 3. buildMessageCard() must append them in exactly
// this order.
void BroadcastDetailScreen::syncSpecTexts()
{
    int i = 0;
    auto next = [this, &i](ValueSpec &spec) {
        // A spec without a field keeps its text, as happens between clearing the list and building
        // the new editors.
        if (i < m_valueFields.size() && m_valueFields.at(i))
            spec.text = m_valueFields.at(i)->text();
        // Counts up even when the field is missing, or the later specs would get their neighbour's
        // text.
        ++i;
    };
    if (m_headerSpec)
        next(*m_headerSpec);
    for (ValueSpec &s : m_bodySpecs)
        next(s);
    for (auto &p : m_buttonSpecs)
        next(p.second);
}

// Builds the editor of one value: source, text and, for the column source, the column. The
// handlers keep the raw spec pointer, so the optional or list it points into may be replaced only
// together with the card. The text field goes back through field for m_valueFields.
QWidget *BroadcastDetailScreen::specEditor(ValueSpec *spec, const QString &label, QLineEdit **field)
{
    const bool canEdit = m_broadcast->canEdit;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 0, 4);
    auto *title = new QLabel(label, w);
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *row = new QHBoxLayout;
    auto *source = new QComboBox(w);
    source->setObjectName(QStringLiteral("specSource"));
    // Until options with sources are there, fixed text and the customer's name can still be
    // chosen.
    QList<QPair<QString, QString>> sources =
        m_options && !m_options->sources.isEmpty()
            ? m_options->sources
            : QList<QPair<QString, QString>>{{QStringLiteral("text"), QStringLiteral("Fixed text")},
                                             {QStringLiteral("name"),
                                              QStringLiteral("Customer name")}};
    int chosen = -1, textAt = -1;
    for (int i = 0; i < sources.size(); ++i) {
        source->addItem(sources.at(i).second, sources.at(i).first);
        if (sources.at(i).first == spec->source)
            chosen = i;
        if (sources.at(i).first == QLatin1String("text"))
            textAt = i;
    }
    // When the spec's source is not on offer the box shows fixed text, but spec->source itself
    // stays as it was until the user picks something.
    source->setCurrentIndex(chosen >= 0 ? chosen : textAt);
    source->setEnabled(canEdit);
    row->addWidget(source, 5);
    auto *text = new QLineEdit(spec->text, w);
    text->setObjectName(QStringLiteral("specText"));
    text->setPlaceholderText(spec->source == QLatin1String("text") ? QStringLiteral("Text")
                                                                   : QStringLiteral("If blank, use..."));
    text->setEnabled(canEdit);
    row->addWidget(text, 6);
    v->addLayout(row);
    *field = text;
    connect(text, &QLineEdit::textEdited, this, [this] {
        markDirty();
        updatePreview();
    });
    // A new source changes which widgets the editor needs, so the whole card is built again.
    connect(source, &QComboBox::activated, this, [this, spec, source](int index) {
        // Must come before the rebuild, which fills the fields from the specs and would otherwise
        // lose everything typed so far.
        syncSpecTexts();
        const QString key = source->itemData(index).toString();
        spec->source = key.isEmpty() ? QStringLiteral("text") : key;
        // Starts with the first column of the uploaded list, so that choosing this source does not
        // leave the column empty. A column chosen earlier is kept.
        if (spec->source == QLatin1String("column") && spec->column.isEmpty() &&
            !m_broadcast->columns.isEmpty())
            spec->column = m_broadcast->columns.first();
        markDirty();
        // Queued because the rebuild retires the very combo box whose signal is being handled.
        // With the page as context, the call is dropped if the page goes first.
        QMetaObject::invokeMethod(this, [this] { buildMessageCard(); }, Qt::QueuedConnection);
    });
    if (spec->source == QLatin1String("column")) {
        if (!m_broadcast->columns.isEmpty()) {
            auto *column = new QComboBox(w);
            column->setObjectName(QStringLiteral("specColumn"));
            column->setPlaceholderText(QStringLiteral("Excel column"));
            column->addItems(m_broadcast->columns);
            // A column that a newer list no longer has gives index -1, and the box then shows its
            // placeholder.
            column->setCurrentIndex(int(m_broadcast->columns.indexOf(spec->column)));
            column->setEnabled(canEdit);
            connect(column, &QComboBox::activated, this, [this, spec, column](int index) {
                spec->column = index >= 0 ? column->itemText(index) : QString();
                markDirty();
                updatePreview();
            });
            v->addWidget(column);
        } else {
            v->addWidget(
                textLabel(QStringLiteral("Upload an Excel list first to pick its column."), w));
        }
    }
    return w;
}

// Rebuilds the Message card from the specs, the picked file and the options. Whoever calls it
// while typed text may be in the fields has to run syncSpecTexts() first, as pickHeader() and the
// source handler do.
void BroadcastDetailScreen::buildMessageCard()
{
    if (!m_messageBody)
        return;
    // Keep the title label (first item).
    clearLayoutItems(m_messageBody, LayoutClear::Retire, 1);
    // The fields, the preview and the save button were children of the items just retired. The
    // pointers are reset because updatePreview() and updateBars() go by whether they are null.
    m_valueFields.clear();
    m_preview = nullptr;
    m_saveButton = nullptr;
    const Broadcast &b = *m_broadcast;
    m_messageBody->addWidget(
        textLabel(QStringLiteral("Template: ") + b.templateName + QStringLiteral(" (") +
                      (b.tpl ? b.tpl->languageLabel : QString()) + QStringLiteral(")"),
                  nullptr));
    if (b.tpl) {
        m_preview = new MetaTemplatePreview;
        m_messageBody->addWidget(m_preview);
    }
    if (b.tpl && b.tpl->needsHeaderMedia) {
        const QString kind = b.tpl->needsHeaderMedia->toLower();
        // A file picked here and not yet saved comes first, then the one the server holds, then
        // the request to attach one.
        QString label = m_headerFile       ? m_headerFile->name
                        : !b.headerFile.isEmpty() ? QStringLiteral("Header: ") + b.headerFile
                                                  : QStringLiteral("Attach the ") + kind;
        auto *attach = new QPushButton(icons::icon(QStringLiteral("attach_file")), label);
        attach->setObjectName(QStringLiteral("broadcastAttach"));
        attach->setStyleSheet(outlinedSheet());
        attach->setEnabled(b.canEdit);
        connect(attach, &QPushButton::clicked, this, [this] { detach(pickHeader()); });
        m_messageBody->addWidget(attach, 0, Qt::AlignLeft);
    }
    const bool anySpec = m_headerSpec || !m_bodySpecs.isEmpty() || !m_buttonSpecs.isEmpty();
    if (anySpec)
        m_messageBody->addWidget(
            new MetaSectionLabel(QStringLiteral("Values for each customer")));
    // From here on the editors are made in the order header, body, buttons, and each field is
    // appended right after its editor; syncSpecTexts() relies on it.
    QLineEdit *field = nullptr;
    if (m_headerSpec) {
        m_messageBody->addWidget(specEditor(&*m_headerSpec, QStringLiteral("Header {{1}}"), &field));
        m_valueFields.append(field);
    }
    for (int i = 0; i < m_bodySpecs.size(); ++i) {
        // Template values count from 1, so the spec at index 0 is labelled {{1}}.
        m_messageBody->addWidget(
            specEditor(&m_bodySpecs[i], QStringLiteral("{{%1}}").arg(i + 1), &field));
        m_valueFields.append(field);
    }
    for (auto &p : m_buttonSpecs) {
        QString text = QStringLiteral("button");
        // The index comes from another list than the button texts, so it is checked against their
        // number; one outside it is simply called "button".
        if (b.tpl && p.first >= 0 && p.first < b.tpl->buttons.size())
            text = b.tpl->buttons.at(p.first).text;
        m_messageBody->addWidget(
            specEditor(&p.second, QStringLiteral("Link for '") + text + QStringLiteral("'"), &field));
        m_valueFields.append(field);
    }
    // The button is made whenever editing is allowed, and updateBars() shows it only while there
    // is something unsaved.
    if (b.canEdit) {
        m_saveButton = new QPushButton(icons::icon(QStringLiteral("save"), Qt::white),
                                       QStringLiteral("Save changes"));
        m_saveButton->setObjectName(QStringLiteral("broadcastSave"));
        m_saveButton->setStyleSheet(filledButton(deepBlue));
        connect(m_saveButton, &QPushButton::clicked, this, [this] { detach(save()); });
        m_messageBody->addWidget(m_saveButton, 0, Qt::AlignRight);
    }
    updatePreview();
    updateBars();
}

// Shows the template with the current values filled in. It does nothing while there is no preview,
// which is the case for a broadcast without a template.
void BroadcastDetailScreen::updatePreview()
{
    if (!m_preview || !m_broadcast || !m_broadcast->tpl)
        return;
    // The specs lag behind the fields while the user types, so they are brought up to date before
    // they are read.
    syncSpecTexts();
    const MetaTemplate &t = *m_broadcast->tpl;
    MetaTemplatePreview::Content c;
    c.headerFormat = t.headerFormat;
    c.headerText = m_headerSpec ? fillTemplate(t.headerText, {placeholderFor(*m_headerSpec)})
                                : t.headerText;
    QStringList values;
    for (const ValueSpec &s : std::as_const(m_bodySpecs))
        values.append(placeholderFor(s));
    c.body = fillTemplate(t.body, values);
    c.footer = t.footer;
    for (const MetaTplButton &btn : t.buttons)
        c.buttons.append(btn.text);
    // The same order of preference as on the attach button: the picked file before the stored one.
    // With neither, the name stays empty.
    if (m_headerFile)
        c.headerFileName = m_headerFile->name;
    else if (!m_broadcast->headerFile.isEmpty())
        c.headerFileName = m_broadcast->headerFile;
    m_preview->setContent(c);
}

// Rebuilds the Numbers card. It is called from several places, also before the first broadcast or
// its cards exist, hence the test at the top. The card holds no typed text, so it can be rebuilt
// over unsaved edits.
void BroadcastDetailScreen::buildNumbersCard()
{
    if (!m_numbersBody || !m_broadcast)
        return;
    clearLayoutItems(m_numbersBody, LayoutClear::Retire, 1);
    m_numberButtons.clear();
    const Broadcast &b = *m_broadcast;
    const qint64 total = b.report.total, queued = b.report.queued;
    // With 120 on the list and 45 queued the line reads "120 on the list  ·  45 waiting"; when all
    // are still queued, the second part is left out.
    QString line = QStringLiteral("%1 on the list").arg(total);
    if (queued != total)
        line += QStringLiteral("  ·  %1 waiting").arg(queued);
    auto *count = new QLabel(line);
    count->setObjectName(QStringLiteral("broadcastNumbersLine"));
    m_numbersBody->addWidget(count);
    auto *holder = new QWidget;
    auto *flow = new FlowLayout(holder, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes one button, puts it in the flow and records it in m_numberButtons. It captures the
    // locals by reference and is only called within this function.
    auto add = [&](const QString &objectName, const QString &icon, const QString &text,
                   bool enabled, std::function<void()> run) {
        auto *btn = new QPushButton(icons::icon(icon), text, holder);
        btn->setObjectName(objectName);
        btn->setStyleSheet(outlinedSheet());
        btn->setEnabled(enabled && !m_busy);
        // Keeps whether the button may be used apart from whether the page is busy. updateBars()
        // reads it to bring back the right state after a command.
        btn->setProperty("wantsEnabled", enabled);
        connect(btn, &QPushButton::clicked, this, std::move(run));
        flow->addWidget(btn);
        m_numberButtons.append(btn);
    };
    // The lead picker needs the options for its filters, so the button stays disabled until they
    // are loaded; uploading and pasting do not depend on them.
    add(QStringLiteral("broadcastAddLeads"), QStringLiteral("people"),
        QStringLiteral("Add LMS leads"), b.canEdit && m_options, [this] { detach(addLeads()); });
    // Explains why the lead button is disabled and offers another try. Someone who may not edit
    // has no use for the picker and does not see the line.
    if (b.canEdit && m_optionsFailure) {
        auto *line = new ErrorRetryBlock(
            ErrorRetryBlock::Style::Compact,
            QStringLiteral("LMS lead filters could not be loaded: ") + *m_optionsFailure);
        line->setObjectName(QStringLiteral("broadcastOptionsError"));
        line->setRetryEnabled(!m_optionsLoading);
        connect(line, &ErrorRetryBlock::retryRequested, this, [this] {
            if (!m_optionsLoading)
                detach(loadOptions());
        });
        m_numbersBody->addWidget(line);
    }
    add(QStringLiteral("broadcastUpload"), QStringLiteral("upload"),
        QStringLiteral("Upload Excel / CSV"), b.canEdit, [this] { detach(addFile()); });
    add(QStringLiteral("broadcastPaste"), QStringLiteral("content_paste"),
        QStringLiteral("Paste numbers"), b.canEdit, [this] { detach(addPasted()); });
    if (b.canEdit && queued > 0) {
        add(QStringLiteral("broadcastClear"), QStringLiteral("delete_sweep"),
            QStringLiteral("Clear unsent"), true, [this] { detach(clearUnsent()); });
        // last() is the button the add() call just above appended, so no other add() may come
        // between them.
        m_numberButtons.last()->setFlat(true);
        m_numberButtons.last()->setStyleSheet(QStringLiteral("color: %1;").arg(hex(failRed)));
    }
    m_numbersBody->addWidget(holder);
    m_numbersBody->addWidget(textLabel(
        QStringLiteral("Excel: a 'Phone' or 'Mobile' column, optional 'Name', and any other "
                       "columns you want to use as values. A number is on the list only once."),
        nullptr));
}

// While the flag is set, polls and reloads leave the typed values alone and save() has something
// to send. Only seed() clears it.
void BroadcastDetailScreen::markDirty()
{
    m_dirty = true;
    updateBars();
}

// Derives the visibility and enabled state of the page's buttons from the status, m_busy and the
// unsaved edits. Whatever changes one of these has to call it afterwards. It also works with no
// broadcast and with no cards built.
void BroadcastDetailScreen::updateBars()
{
    const Broadcast *b = m_broadcast.get();
    const QString s = b ? b->status : QString();
    m_download->setVisible(b != nullptr);
    // Deleting is offered for drafts and for broadcasts that have ended. A scheduled, sending or
    // paused one has to be cancelled first.
    m_delete->setVisible(b && (s == QLatin1String("DRAFT") || s == QLatin1String("DONE") ||
                               s == QLatin1String("CANCELLED")));
    m_download->setEnabled(!m_busy);
    m_delete->setEnabled(!m_busy);
    bool bar = true;
    // These labels and the click handlers in the constructor both branch on the status; a new
    // status or action has to be added in both places.
    const auto actions = [this](const QString &left, const QString &right, const QString &icon,
                                QRgb colour) {
        m_left->setText(left);
        m_right->setText(right);
        m_right->setIcon(icons::icon(icon, Qt::white));
        m_right->setStyleSheet(filledButton(colour));
    };
    if (s == QLatin1String("DRAFT")) {
        actions(QStringLiteral("Schedule"), QStringLiteral("Send now"), QStringLiteral("send"), okGreen);
    } else if (s == QLatin1String("SCHEDULED")) {
        actions(QStringLiteral("Hold (don't start)"), QStringLiteral("Send now"), QStringLiteral("send"),
                okGreen);
    } else if (s == QLatin1String("SENDING")) {
        actions(QStringLiteral("Cancel"), QStringLiteral("Pause"), QStringLiteral("pause"), amber);
    } else if (s == QLatin1String("PAUSED")) {
        actions(QStringLiteral("Cancel"), QStringLiteral("Resume"), QStringLiteral("play_arrow"), okGreen);
    } else {
        // A finished, cancelled or unknown status has no action, so the bar is hidden as a whole.
        bar = false;
    }
    m_actionBar->setVisible(bar);
    m_left->setEnabled(!m_busy);
    m_right->setEnabled(!m_busy);
    // A picked header file shows the button too, although m_dirty is not set for it.
    if (m_saveButton)
        m_saveButton->setVisible(b && b->canEdit && (m_dirty || m_headerFile));
    if (m_saveButton)
        m_saveButton->setEnabled(!m_busy);
    if (m_testButton)
        m_testButton->setEnabled(!m_busy);
    for (QPushButton *btn : std::as_const(m_numberButtons))
        btn->setEnabled(btn->property("wantsEnabled").toBool() && !m_busy);
}

void BroadcastDetailScreen::setBusy(bool busy)
{
    m_busy = busy;
    updateBars();
}

// Wraps run() for calls that return a JSON answer. The result is empty when the call failed and
// also when run() refused to start because another command was under way.
QCoro::Task<std::optional<QJsonObject>>
BroadcastDetailScreen::runForAnswer(std::function<QCoro::Task<QJsonObject>()> call)
{
    // run() takes a task without a result, so the answer travels through this shared object. It
    // stays valid even if the page is destroyed while the call runs.
    auto answer = std::make_shared<QJsonObject>();
    QCoro::Task<bool> running = run([call, answer]() -> QCoro::Task<> {
        QCoro::Task<QJsonObject> calling = call();
        *answer = co_await std::move(calling);
    });
    if (!co_await std::move(running))
        co_return std::nullopt;
    co_return *answer;
}

// Runs one command at a time for the page: buttons off, the call through the send guard, the
// success text, buttons on. It returns true only for a confirmed success with the page still
// there. An empty done means success is not announced; check, when given, can settle a result left
// open by a time-out.
QCoro::Task<bool> BroadcastDetailScreen::run(std::function<QCoro::Task<>()> task, QString done,
                                            std::function<QCoro::Task<send::CheckResult>()> check)
{
    // A second command is refused without a message, and the caller sees the same false as for a
    // failure.
    if (m_busy || m_send->isBusy())
        co_return false;
    QPointer<BroadcastDetailScreen> self(this);
    setBusy(true);
    // A lambda coroutine reads its captures from the lambda object and not from its own frame, so
    // task is copied into step, which has to live as long as the call.
    send::SendStep step = [task](QString) -> QCoro::Task<send::Outcome> {
        try {
            QCoro::Task<> running = task();
            co_await std::move(running);
        } catch (const std::exception &e) {
            // The outcome's kind is taken from the exception, and only its message is replaced by
            // the wording the rest of the page uses.
            send::Outcome failed = send::Outcome::fromError(std::current_exception());
            failed.message = wa_dialog_kit::failureText(e);
            co_return failed;
        }
        co_return send::Outcome::done();
    };
    // The fingerprint is built from the broadcast and the success text: for broadcast 12 and
    // "Paused" it is made from "12 Paused".
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QByteArray::number(m_id) + ' ' + done.toUtf8()), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return false;
    // Only success is announced here; the guard speaks through the notifier set in the
    // constructor.
    const bool ok = outcome.ok();
    if (ok && !done.isEmpty())
        meta_display::snack(this, done, true);
    setBusy(false);
    // Without a check nobody knows whether the command took effect, so the page reads the
    // broadcast again. This comes after setBusy(false), so the buttons do not wait for that read.
    if (outcome.kind == send::Outcome::Kind::Unconfirmed && !check) {
        QCoro::Task<> reading = refresh(); // show what the server holds now
        co_await std::move(reading);
    }
    co_return ok;
}

// Collects the edits in the form the update call sends. The header and the buttons appear only
// when the template has such values, and button values are keyed by index, so button 1 is stored
// under "1".
QJsonObject BroadcastDetailScreen::editPayload()
{
    syncSpecTexts();
    // Takes the spec by value, so only the copy being sent is trimmed and the text in the field
    // stays as typed.
    auto trimmed = [](ValueSpec s) {
        s.text = s.text.trimmed();
        return s;
    };
    QJsonArray body;
    for (const ValueSpec &s : std::as_const(m_bodySpecs))
        body.append(trimmed(s).toJson());
    QJsonObject params{{QStringLiteral("body"), body}};
    if (m_headerSpec)
        params.insert(QStringLiteral("header"), trimmed(*m_headerSpec).toJson());
    if (!m_buttonSpecs.isEmpty()) {
        QJsonObject buttons;
        for (const auto &p : std::as_const(m_buttonSpecs))
            buttons.insert(QString::number(p.first), trimmed(p.second).toJson());
        params.insert(QStringLiteral("buttons"), buttons);
    }
    return QJsonObject{{QStringLiteral("name"), m_nameField ? m_nameField->text().trimmed() : QString()},
                       {QStringLiteral("rate_per_minute"), m_rate},
                       {QStringLiteral("params"), params}};
}

// Sends unsaved edits and shows the broadcast that comes back. With nothing to save it returns
// true without a request, so sendNow(), schedule() and sendTest() can call it first and go on only
// if it succeeds. quiet leaves out the "Saved" message.
QCoro::Task<bool> BroadcastDetailScreen::save(bool quiet)
{
    if (!m_dirty && !m_headerFile)
        co_return true;
    QPointer<BroadcastDetailScreen> self(this);
    // The payload and the file are copied before the wait, so the request holds the edits as they
    // were when it started.
    const QJsonObject payload = editPayload();
    std::optional<platform::PickedFile> file;
    if (m_headerFile)
        file = *m_headerFile;
    const qint64 id = m_id;
    const int t = ticket();
    // Shared with the task so that the answer has somewhere to go even if this page is destroyed
    // meanwhile.
    auto saved = std::make_shared<std::optional<Broadcast>>();
    QCoro::Task<bool> running = run(
        [id, payload, file, saved]() -> QCoro::Task<> {
            QCoro::Task<Broadcast> updating = BroadcastService::update(id, payload, file);
            *saved = co_await std::move(updating);
        },
        quiet ? QString() : QStringLiteral("Saved"));
    const bool ok = co_await std::move(running);
    if (!self || !ok || !saved->has_value())
        co_return false;
    // The answer replaces the edit state: seed() clears m_dirty and drops the picked file, and
    // with that the save button disappears.
    take(**saved, true, t);
    co_return true;
}

// Sends an action that needs nothing but its name and shows the broadcast returned. action and
// done are taken by value because the coroutine still uses them after the caller's strings are
// gone.
QCoro::Task<> BroadcastDetailScreen::simple(QString action, QString done)
{
    QPointer<BroadcastDetailScreen> self(this);
    const qint64 id = m_id;
    const int t = ticket();
    auto answer = std::make_shared<std::optional<Broadcast>>();
    QCoro::Task<bool> running = run(
        [id, action, answer]() -> QCoro::Task<> {
            QCoro::Task<Broadcast> acting = BroadcastService::action(id, action);
            *answer = co_await std::move(acting);
        },
        done);
    const bool ok = co_await std::move(running);
    // The cards are rebuilt from the answer because a new status can also change canEdit, which
    // decides what is enabled on them.
    if (self && ok && answer->has_value())
        take(**answer, true, t);
}

// Starts or resumes the sending after a question. Edits are saved first, so that the server's view
// of whether it can start, and the numbers in the question, belong to what is on the screen.
QCoro::Task<> BroadcastDetailScreen::sendNow()
{
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> saving = save(true);
    if (!co_await std::move(saving) || !self || !m_broadcast)
        co_return;
    // A copy, because a poll can replace m_broadcast while the question is open.
    const Broadcast b = *m_broadcast;
    // The server's reason for not being able to start is shown instead of the question.
    if (!b.startError.isEmpty()) {
        meta_display::snack(this, b.startError, false);
        co_return;
    }
    const qint64 q = b.report.queued;
    // Keeps the division below from dividing by zero. 100 numbers at 30 a minute give 100 * 60 /
    // 30 = 200 seconds; fractions of a second are cut off.
    const qint64 rate = m_rate > 0 ? m_rate : 1;
    const QString text =
        QStringLiteral("'%1' goes to %2 number(s) at about %3 a minute (%4).\n\nMeta charges for "
                       "every message. This can't be undone, but you can pause it.")
            .arg(b.templateName)
            .arg(q)
            .arg(m_rate)
            .arg(meta_display::etaText(q * 60 / rate));
    QCoro::Task<bool> asking = meta_display::ask(this, QStringLiteral("Send now?"), text,
                                                 QStringLiteral("Cancel"), QStringLiteral("Send"),
                                                 false);
    if (!co_await std::move(asking) || !self)
        co_return;
    // Decided by the copied status, so it fits the broadcast the question was about.
    const QString action =
        b.status == QLatin1String("PAUSED") ? QStringLiteral("resume") : QStringLiteral("start");
    co_await simple(action, QStringLiteral("Sending started"));
}

// Saves the edits, asks for a time and sends it with the start action. Cancelling the time picker
// changes nothing more, but the save has already happened by then.
QCoro::Task<> BroadcastDetailScreen::schedule()
{
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> saving = save(true);
    if (!co_await std::move(saving) || !self)
        co_return;
    QCoro::Task<std::optional<QDateTime>> picking = wa_dialog_kit::pickWhen(this, 60);
    const std::optional<QDateTime> when = co_await std::move(picking);
    if (!self || !when)
        co_return;
    // Checked after the picker closes, because time passes while it is open. At 10:00:00 a choice
    // of 10:00:59 is refused and 10:01:00 is accepted.
    if (*when < date_utils::nowUtc().addSecs(60)) {
        meta_display::snack(this, QStringLiteral("Pick a time in the future."), false);
        co_return;
    }
    const qint64 id = m_id;
    const int t = ticket();
    const QDateTime at = *when;
    auto answer = std::make_shared<std::optional<Broadcast>>();
    QCoro::Task<bool> running = run(
        [id, at, answer]() -> QCoro::Task<> {
            // The same action name sendNow() uses for a start; the added time is what makes it a
            // schedule. simple() cannot pass one, so its steps are repeated here.
            QCoro::Task<Broadcast> acting =
                BroadcastService::action(id, QStringLiteral("start"), at);
            *answer = co_await std::move(acting);
        },
        QStringLiteral("Scheduled for ") +
            meta_display::shortDateTime(BroadcastService::utcIso(at)));
    const bool ok = co_await std::move(running);
    if (self && ok && answer->has_value())
        take(**answer, true, t);
}

QCoro::Task<> BroadcastDetailScreen::cancelFlow()
{
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> asking = meta_display::ask(
        this, QStringLiteral("Cancel this broadcast?"),
        QStringLiteral("Numbers not sent yet will not be sent. This can't be undone."),
        QStringLiteral("Keep"), QStringLiteral("Cancel broadcast"), true);
    if (!co_await std::move(asking) || !self)
        co_return;
    // simple() reports a failure and leaves the page as it was, so nothing is left to handle here.
    co_await simple(QStringLiteral("cancel"), QStringLiteral("Cancelled"));
}

// Asks, deletes the broadcast and leaves the page. It is the one command that gives run() a check,
// since reading the broadcast again can tell whether the deletion took place.
QCoro::Task<> BroadcastDetailScreen::deleteFlow()
{
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> asking = meta_display::ask(
        this, QStringLiteral("Delete broadcast?"),
        QStringLiteral("The broadcast and its report are removed. Messages already sent stay in "
                       "the chats."),
        QStringLiteral("Keep"), QStringLiteral("Delete"), true);
    if (!co_await std::move(asking) || !self)
        co_return;
    const qint64 id = m_id;
    // After a time-out: deleted when the broadcast is no longer there.
    auto gone = [id]() -> QCoro::Task<send::CheckResult> {
        try {
            QCoro::Task<Broadcast> getting = BroadcastService::get(id);
            co_await std::move(getting);
        } catch (const AppError &e) {
            // For this check "found" means that the deletion is found to have happened. A 404
            // proves it, a broadcast that can still be read disproves it, and any other error
            // leaves the question open.
            if (e.status() == 404)
                co_return send::CheckResult::found();
            co_return send::CheckResult::unknown(wa_dialog_kit::failureText(e));
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(wa_dialog_kit::failureText(e));
        }
        co_return send::CheckResult::notFound();
    };
    QCoro::Task<bool> running = run(
        [id]() -> QCoro::Task<> {
            QCoro::Task<> removing = BroadcastService::remove(id);
            co_await std::move(removing);
        },
        {}, gone);
    const bool ok = co_await std::move(running);
    // Going back with true tells the page below that something changed; the back arrow goes back
    // without a value.
    if (self && ok)
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
}

// Exports the report of the broadcast as it was at the click: the copy is not affected by polls.
// It goes through run(), so the other commands are disabled until it ends.
QCoro::Task<> BroadcastDetailScreen::download()
{
    if (!m_broadcast)
        co_return;
    const Broadcast b = *m_broadcast;
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> running = run([self, b]() -> QCoro::Task<> {
        QCoro::Task<QString> exporting = BroadcastService::exportReport(self.data(), b);
        co_await std::move(exporting);
    });
    co_await std::move(running);
}

// Lets the user pick the media file the template's header needs. The file is only held here and
// goes to the server with the next save().
QCoro::Task<> BroadcastDetailScreen::pickHeader()
{
    if (!m_broadcast || !m_broadcast->tpl || !m_broadcast->tpl->needsHeaderMedia)
        co_return;
    QPointer<BroadcastDetailScreen> self(this);
    platform::PickOptions options;
    // Read before the wait, while the template tested above is certain to be there.
    options.extensions = headerTypes(*m_broadcast->tpl->needsHeaderMedia);
    QCoro::Task<std::optional<platform::PickedFile>> picking =
        platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The card is rebuilt below to show the file's name, and without this step texts typed since
    // the last sync would be lost.
    syncSpecTexts();
    m_headerFile = std::make_unique<platform::PickedFile>(*picked);
    buildMessageCard();
}

// Sends a test to the number typed in. Edits are saved first because the test call carries only
// the id and the number, so the values have to be on the server. An empty field does nothing.
QCoro::Task<> BroadcastDetailScreen::sendTest()
{
    // Read before save(), which may rebuild the cards and with them this field.
    const QString phone = m_testField ? m_testField->text().trimmed() : QString();
    if (phone.isEmpty())
        co_return;
    QPointer<BroadcastDetailScreen> self(this);
    QCoro::Task<bool> saving = save(true);
    if (!co_await std::move(saving) || !self)
        co_return;
    const qint64 id = m_id;
    // Holds the reason when the call itself went through but the test was turned down. run()
    // counts that as success, so it has to be looked at separately.
    auto refused = std::make_shared<std::optional<QString>>();
    QCoro::Task<bool> running = run([id, phone, refused]() -> QCoro::Task<> {
        QCoro::Task<std::optional<QString>> testing = BroadcastService::testSend(id, phone);
        *refused = co_await std::move(testing);
    });
    const bool ok = co_await std::move(running);
    if (!self || !ok)
        co_return;
    if (refused->has_value())
        meta_display::snack(this, **refused, false);
    else
        meta_display::snack(this, QStringLiteral("Test sent to ") + phone, true);
}

// Sums up an answer to adding numbers. 40 added, 3 duplicates, none invalid and a total of 120
// give "40 added, 3 already on the list. List: 120". Counts of zero are left out, except for the
// added ones.
void BroadcastDetailScreen::afterAdd(const QJsonObject &a)
{
    // A missing key reads as 0, so an answer without it just omits that part.
    auto n = [&a](const char *key) { return a.value(QLatin1String(key)).toInteger(); };
    QStringList parts{QStringLiteral("%1 added").arg(n("added"))};
    if (n("duplicate") > 0)
        parts.append(QStringLiteral("%1 already on the list").arg(n("duplicate")));
    if (n("invalid") > 0)
        parts.append(QStringLiteral("%1 not valid numbers").arg(n("invalid")));
    if (n("over_limit") > 0)
        parts.append(QStringLiteral("%1 over the limit").arg(n("over_limit")));
    meta_display::snack(this, parts.join(QStringLiteral(", ")) +
                                  QStringLiteral(". List: %1").arg(n("total")),
                        true);
    // The answer has counts but no broadcast, so the page is read again to renew the card and the
    // report.
    detach(refresh());
}

// Opens a dialog for pasted numbers and sends the text unparsed; taking the lines apart is left to
// the server.
QCoro::Task<> BroadcastDetailScreen::addPasted()
{
    QPointer<BroadcastDetailScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("broadcastPasteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Paste numbers"), dialog);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *edit = new QPlainTextEdit(dialog);
    edit->setObjectName(QStringLiteral("broadcastPasteText"));
    edit->setPlaceholderText(QStringLiteral(
        "One per line. 'Name, number' also works.\n9876543210\nAsha Rao, 9876500011"));
    // Room for 6 to 12 lines: at a line spacing of 16 pixels that is 108 to 204 pixels.
    edit->setMinimumSize(420, 6 * edit->fontMetrics().lineSpacing() + 12);
    edit->setMaximumHeight(12 * edit->fontMetrics().lineSpacing() + 12);
    v->addWidget(edit);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *add = new QPushButton(QStringLiteral("Add"), dialog);
    add->setObjectName(QStringLiteral("broadcastPasteAdd"));
    row->addWidget(cancel);
    row->addWidget(add);
    v->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(add, &QPushButton::clicked, dialog, &QDialog::accept);
    QString text;
    // The text is taken while the dialog is being accepted. It deletes itself on closing, so the
    // editor must not be read after the wait. text lives in the coroutine's frame, which outlasts
    // the dialog's signal.
    connect(dialog, &QDialog::accepted, dialog, [&text, edit] { text = edit->toPlainText(); });
    QCoro::Task<int> showing = wa_dialog_kit::exec(this, dialog);
    const int result = co_await std::move(showing);
    // Cancelling and accepting nothing but blanks both end here without a request.
    if (!self || result != QDialog::Accepted || text.trimmed().isEmpty())
        co_return;
    // The id and the text are copied into the call, so it does not depend on the page still being
    // there.
    const qint64 id = m_id;
    QCoro::Task<std::optional<QJsonObject>> running =
        runForAnswer([id, text] { return BroadcastService::addPasted(id, text); });
    const std::optional<QJsonObject> answer = co_await std::move(running);
    if (answer && self)
        afterAdd(*answer);
}

// Lets the user pick an Excel or CSV file and sends it as it is; cancelling the picker sends
// nothing.
QCoro::Task<> BroadcastDetailScreen::addFile()
{
    QPointer<BroadcastDetailScreen> self(this);
    platform::PickOptions options;
    options.extensions = {QStringLiteral("xlsx"), QStringLiteral("csv")};
    QCoro::Task<std::optional<platform::PickedFile>> picking =
        platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    const qint64 id = m_id;
    const platform::PickedFile file = *picked;
    QCoro::Task<std::optional<QJsonObject>> running =
        runForAnswer([id, file] { return BroadcastService::addFile(id, file); });
    const std::optional<QJsonObject> answer = co_await std::move(running);
    if (answer && self)
        afterAdd(*answer);
}

// Opens the lead picker and reports what it added. The sheet makes the request itself, so this
// does not go through run() and the page is not marked busy.
QCoro::Task<> BroadcastDetailScreen::addLeads()
{
    // The button is disabled without options, but the opener declared in the constructor can get
    // here before they are loaded.
    if (!m_options)
        co_return;
    QPointer<BroadcastDetailScreen> self(this);
    auto *sheet = new BroadcastAudienceSheet(m_id, *m_options);
    SheetOptions options;
    options.maxHeightFactor = 0.9;
    SheetHost *host = SheetHost::open(this, sheet, options);
    QCoro::Task<QVariant> waiting = host->result();
    const QVariant result = co_await std::move(waiting);
    // The sheet hands over a JSON object only after a successful add; closed in another way it
    // gives no such result and nothing is reported.
    if (self && result.canConvert<QJsonObject>() && !result.isNull())
        afterAdd(result.toJsonObject());
}

// Removes the numbers still waiting, without asking first. Only the number removed is read from
// the answer, so the new counts come from the refresh() at the end.
QCoro::Task<> BroadcastDetailScreen::clearUnsent()
{
    QPointer<BroadcastDetailScreen> self(this);
    const qint64 id = m_id;
    QCoro::Task<std::optional<QJsonObject>> running =
        runForAnswer([id] { return BroadcastService::clearUnsent(id); });
    const std::optional<QJsonObject> answer = co_await std::move(running);
    if (!answer || !self)
        co_return;
    meta_display::snack(
        this,
        QStringLiteral("Removed %1 number(s)").arg(answer->value(QStringLiteral("removed")).toInteger()),
        true);
    co_await refresh();
}

void BroadcastDetailScreen::applyWidth()
{
    // Wide: the set-up column (460) beside the report, each scrolling by itself. Narrow: one
    // scrolling column with the set-up above the report.
    const bool wide = width() >= kWideFrom;
    // m_wide is empty before the first call, so that one always arranges the page; later calls act
    // only when the width crosses kWideFrom.
    if ((m_wide && *m_wide == wide) || !m_setupPart || !m_reportPart)
        return;
    m_wide = wide;
    // The parts are taken out first because setWidget() deletes the widget a scroll area still
    // holds.
    QWidget *held = m_setupScroll->takeWidget(); // the set-up part, or the narrow column
    m_reportScroll->takeWidget();
    // Frees both parts from the narrow column. As its children they would be destroyed along with
    // it below.
    m_setupPart->setParent(nullptr);
    m_reportPart->setParent(nullptr);
    // Coming from the wide arrangement, held is the set-up part itself and must stay; coming from
    // the narrow one it is the wrapper column, which is no longer needed.
    if (held && held != m_setupPart.data())
        held->deleteLater();
    if (wide) {
        m_setupScroll->setWidget(m_setupPart);
        m_reportScroll->setWidget(m_reportPart);
        m_setupScroll->setFixedWidth(460);
        m_reportScroll->show();
    } else {
        auto *column = new QWidget;
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(m_setupPart);
        v->addWidget(m_reportPart);
        // setFixedWidth() sets both the minimum and the maximum, so both have to be undone before
        // the column can fill the page.
        m_setupScroll->setMinimumWidth(0);
        m_setupScroll->setMaximumWidth(QWIDGETSIZE_MAX);
        m_setupScroll->setWidget(column);
        m_reportScroll->hide();
    }
}

// The first resize makes the first arrangement; before it the parts sit where the constructor put
// them.
void BroadcastDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}
