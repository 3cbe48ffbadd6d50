/*
 * Reports which ads brought WhatsApp chats and lets the user manage tracking codes and ad names.
 * checkAndLoad() asks whether the user may see it, load() then fetches the report for m_period
 * into m_reply, and render() rebuilds the whole content from m_reply, m_busy and m_metaRefreshing.
 * Row changes go through changeRow(), which marks the row busy, sends the change and loads again.
 * Coroutines test a QPointer after a wait before they touch a member, and m_request lets a newer
 * load discard the answer of an older one.
 */
#include "features/wa_control/ads/wa_ad_sources_screen.h"

#include "features/wa_control/widgets/wa_control_widgets.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/session/live_state.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/spinner.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QPainter>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace wa_bots_look;

namespace {

// A change whose answer the screen does not read (it loads again).
QCoro::Task<> waAnswerDropped(QCoro::Task<QJsonObject> sending)
{
    // Awaiting drops the returned object but still rethrows a failure, so changeRow() can report
    // it.
    co_await std::move(sending);
}

// QRgb values are 0xAARRGGBB; the leading FF makes them opaque, which matters because chip() reads
// them with fromRgba().
constexpr QRgb kGreen = 0xFF008069;
constexpr QRgb kMeta = 0xFF1877F2;
constexpr QRgb kGoogle = 0xFF188038;
constexpr QRgb kOrange = 0xFFE67E22;

// Matches the channel value exactly, in capitals; "OTHER" and unknown channels get the neutral
// grey.
QRgb channelColor(const QString &channel)
{
    if (channel == u"META")
        return kMeta;
    if (channel == u"GOOGLE")
        return kGoogle;
    return grey;
}

// Reads a JSON list leniently. A missing or non-array value gives an empty list, and entries that
// are not objects are left out: [{...}, 3, {...}] yields two objects. The drawing code can
// therefore run on an empty m_reply before the first load.
QList<QJsonObject> objects(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &item : v.toArray())
        if (item.isObject())
            out.append(item.toObject());
    return out;
}

// Whole number of a field, cut towards zero: 12.9 gives 12. A missing field, null or a number sent
// as a string such as "7" gives 0.
qint64 n(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? qint64(std::trunc(v.toDouble())) : 0;
}

// Text of a field that may arrive as a string or a number. Numbers are written with up to 15
// significant digits, so 120 gives "120"; longer ids need to arrive as strings to be shown in
// full. Missing, null and boolean values give an empty string, which callers take as "not there".
QString str(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QString::fromLatin1(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return {};
}

QLabel *chip(const QString &t, QRgb colour, QWidget *parent)
{
    QLabel *l = text(t, parent);
    l->setWordWrap(false);
    const QColor c = QColor::fromRgba(colour);
    // The text uses the full colour and the background the same colour at alpha 30 of 255, about
    // 12 %, so one value gives a matching pair.
    l->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 6px; "
                                    "padding: 1px 6px; font-size: 11px; font-weight: 700;")
                         .arg(c.name())
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue()));
    return l;
}

// Shows a switched-off row at 55 % opacity: a cover over it, transparent to the mouse, paints
// the card's own white at the remaining 45 %, and follows the row's geometry.
class DimCover : public QWidget
{
public:
    explicit DimCover(QWidget *row) : QWidget(row)
    {
        setObjectName(QStringLiteral("waAdsDimCover"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The cover is a child of the row but not in its layout, so nothing resizes it by itself;
        // watching the row's events keeps it at full size.
        row->installEventFilter(this);
        setGeometry(row->rect());
        raise();
    }
    static constexpr qreal kShownOpacity = 0.55;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Besides resizing, a child added later would be stacked above the cover and look
        // undimmed, so the cover is raised again on these events.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
            event->type() == QEvent::ChildAdded) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // The filter only observes; returning true would keep the event from the row itself.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor under(Qt::white); // the card's fill
        // Alpha is 1.0 - 0.55 = 0.45. Black text under the cover comes out at about 0.45 * 255 =
        // 115, a mid grey, while white areas stay white.
        under.setAlphaF(1.0 - kShownOpacity);
        p.fillRect(rect(), under);
    }
};

} // namespace

WaAdSourcesScreen::WaAdSourcesScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waAdSourcesScreen"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#waAdSourcesScreen { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new BotPageBar(QStringLiteral("Ad sources"), this);
    QToolButton *refresh = iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), bar,
                                      QStringLiteral("waAdsRefresh"));
    // Until the right is confirmed, refreshing repeats the check instead of asking for a report
    // the user may not be allowed to see.
    connect(refresh, &QToolButton::clicked, this,
            [this] { detach(m_allowed ? load() : checkAndLoad()); });
    bar->addAction(refresh);
    root->addWidget(bar);
    QScrollArea *scroll = centredColumn(this, 1000, &m_column, QStringLiteral("waAdsScroll"));
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("waAdsState"));
    m_state->setEmptyText(QStringLiteral("Ad sources are not enabled for you."));
    root->addWidget(m_state, 1);
    // A failed check asks again; a failed read of the report reads again.
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(m_allowed ? load() : checkAndLoad()); });
    // The report is drawn while hidden behind the spinner: once on show, its tiles take the
    // columns of the width they have.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // The zero timer lets the event loop finish laying out the newly shown rows before
        // fitColumns() measures the width.
        if (p == LoadedStateView::Phase::Rows)
            QTimer::singleShot(0, this, [this] { fitColumns(); });
    });
    // Pulling the report down reloads it under the report on show.
    QPointer<WaAdSourcesScreen> self(this);
    // Ignored while the spinner, an error or the "not enabled" text is showing; those states have
    // their own ways to load again.
    pull_to_refresh::attach(scroll, [self] {
        if (self && self->m_allowed && self->m_state->showsRows())
            detach(self->load());
    });
    // The group lives as long as the screen, while render() replaces the buttons in it. This one
    // connection therefore keeps working, with the button id serving as the number of days.
    m_periods = new QButtonGroup(this);
    // Stays at the end of the column: render() inserts the content at index 0, above this stretch,
    // so short content sits at the top.
    m_column->addStretch();
    m_periods->setExclusive(true);
    connect(m_periods, &QButtonGroup::idClicked, this, [this](int days) { setPeriod(days); });
    // Looks the button up by name at the time of the call, because each render() makes a new one.
    screen_openers::declare(this, QStringLiteral("new code"), [self] {
        if (auto *b = self ? self->findChild<QPushButton *>(QStringLiteral("waAdsNewCode")) : nullptr)
            b->click();
    });
    // Builds the content once with an empty m_reply, so zero counts and empty notices are in place
    // before checkAndLoad() starts.
    render();
    detach(checkAndLoad());
}

void WaAdSourcesScreen::setPeriod(int days)
{
    // Kept even when loading is not allowed yet; the load() that follows a successful check then
    // uses the chosen period.
    m_period = days;
    if (m_allowed)
        detach(load());
}

// ---- reading ----

QString WaAdSourcesScreen::countText(const QJsonValue &value, const QString &unit)
{
    // A missing or non-numeric count is taken as 0. Only exactly 1 stays singular: "0 chats", "1
    // chat", "2 chats".
    const qint64 c = value.isDouble() ? qint64(std::trunc(value.toDouble())) : 0;
    return QString::number(c) + QLatin1Char(' ') + unit + (c == 1 ? QString() : QStringLiteral("s"));
}

// Turns the answer into a message and a flag for the failure colour. With unnamed 0 it is good
// news whatever was named. Named 2 and unnamed 1 gives "2 named, 1 still without a name" in the
// normal colour; named 0 and unnamed 3 counts as a failure, as the refresh brought nothing.
QPair<QString, bool> WaAdSourcesScreen::metaRefreshText(const QJsonObject &answer)
{
    const qint64 named = n(answer, QStringLiteral("ads_named"));
    const qint64 unnamed = n(answer, QStringLiteral("unnamed"));
    if (unnamed == 0)
        return {QStringLiteral("All ads have names"), false};
    return {QString::number(named) + QStringLiteral(" named, ") + QString::number(unnamed) +
                QStringLiteral(" still without a name"),
            named == 0};
}

int WaAdSourcesScreen::tileColumns(int width)
{
    // The limits are inclusive: 760 px gives three columns, 759 gives two, 480 still two and 479
    // one.
    return width >= 760 ? 3 : width >= 480 ? 2 : 1;
}

bool WaAdSourcesScreen::figuresBeside(int columnWidth)
{
    // The first width that answers true is 592, since 592 - 32 = 560; at 591 the figures go below
    // the name.
    return columnWidth - 32 >= 560;
}

// ---- loading and changes ----

QCoro::Task<> WaAdSourcesScreen::checkAndLoad()
{
    QPointer<WaAdSourcesScreen> self(this);
    // Shares its counter with load(), so a check and a report read started later also cancel each
    // other's late answers.
    const quint64 request = ++m_request;
    const int ticket = m_state->begin();
    m_error.reset();
    try {
        const WaInbox inbox = co_await WhatsAppInboxService::fetchInboxFull();
        // The order matters: self goes first, because m_live and m_request are members and must
        // not be read once the screen is gone.
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        // Only an answer changes m_allowed. After a failed check it keeps its value, so the
        // refresh and retry buttons choose the same path as before.
        m_allowed = inbox.canAds;
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        m_error = wa_control_widgets::waError(e);
        m_state->fail(ticket, *m_error);
        co_return;
    }
    if (!m_allowed) {
        // A decision, not a failure: said plainly, with nothing to retry.
        m_error = QStringLiteral("Ad sources are not enabled for you.");
        // A count of 0 makes the state view show its empty text, which the constructor set to this
        // same sentence.
        m_state->succeed(ticket, 0);
        co_return;
    }
    // Runs outside the try block, and load() takes its own request number and ticket, so errors in
    // the report are handled there and not as a failed check.
    co_await load();
}

QCoro::Task<> WaAdSourcesScreen::load()
{
    QPointer<WaAdSourcesScreen> self(this);
    const quint64 request = ++m_request;
    // The period is the view: a reload of the period on show runs under its report and a
    // failure keeps it, not current; another period's failure shows alone.
    const int ticket = m_state->beginView(QString::number(m_period));
    m_error.reset();
    try {
        const QJsonObject reply = co_await WaAutomationService::adSources(m_period);
        if (!self || !m_live->isLive() || request != m_request)
            co_return; // closed, or a newer load was started
        // Replaced only by a complete, current answer; after a failure the cards can still be
        // drawn from the previous report.
        m_reply = reply;
        m_error.reset();
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive() || request != m_request)
            co_return;
        m_error = wa_control_widgets::waError(e);
        m_state->fail(ticket, *m_error);
        co_return;
    }
    // Drawn before succeed(), so the view already holds the new report when it switches to its
    // rows. The count is 1 even without chats, because each card brings its own empty notice.
    render();
    m_state->succeed(ticket, 1);
}

void WaAdSourcesScreen::toast(const QString &t, bool failure)
{
    // Nothing pops up for a screen that is not visible. The qualified name is needed because this
    // member hides the free toast() of the same name, and a plain call would look for the member.
    if (isVisible())
        wa_bots_look::toast(this, t, failure ? 0xFFC0392B : kGreen);
}

// Asks Meta for missing ad names, tells the result and loads the report again. m_metaRefreshing
// blocks a second run and makes metaCard() draw its button disabled with a spinner.
QCoro::Task<> WaAdSourcesScreen::refreshMeta()
{
    if (m_metaRefreshing)
        co_return;
    QPointer<WaAdSourcesScreen> self(this);
    m_metaRefreshing = true;
    render();
    try {
        const QJsonObject answer = co_await WaAutomationService::refreshMetaAds();
        if (!self || !m_live->isLive())
            co_return;
        const auto [t, failure] = metaRefreshText(answer);
        toast(t, failure);
        // The flag is still set during this load, so the redraw inside it keeps the spinner until
        // the new names are in.
        co_await load();
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        toast(wa_control_widgets::waError(e), true);
    }
    if (!self || !m_live->isLive())
        co_return;
    // Clearing the flag does not change the screen by itself; the render() after it brings the
    // normal button back, also when the request or the load failed.
    m_metaRefreshing = false;
    render();
}

QCoro::Task<> WaAdSourcesScreen::nameAd(QJsonObject ad)
{
    // "id" identifies the row for requests and for m_busy, while "ad_id", shown in the title, is
    // the ad's own id. The two must not be swapped.
    const qint64 id = n(ad, QStringLiteral("id"));
    if (m_busy.contains(id))
        co_return;
    QPointer<WaAdSourcesScreen> self(this);
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("waAdNameDialog"));
    dialog->setWindowTitle(QStringLiteral("Ad ") + str(ad, "ad_id"));
    dialog->setFixedWidth(420);
    auto *form = new QFormLayout(dialog);
    auto *campaign = new QLineEdit(str(ad, "campaign_name"), dialog);
    auto *adset = new QLineEdit(str(ad, "adset_name"), dialog);
    auto *adName = new QLineEdit(str(ad, "ad_name"), dialog);
    campaign->setObjectName(QStringLiteral("waAdNameCampaign"));
    adset->setObjectName(QStringLiteral("waAdNameAdset"));
    adName->setObjectName(QStringLiteral("waAdNameAd"));
    form->addRow(QStringLiteral("Campaign"), campaign);
    form->addRow(QStringLiteral("Ad set (optional)"), adset);
    form->addRow(QStringLiteral("Ad (optional)"), adName);
    form->addRow(greyText(QStringLiteral("Leave all blank to let Meta name it."), dialog));
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setObjectName(QStringLiteral("waAdNameSave"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    form->addRow(buttons);
    auto shown = wa_dialog_kit::exec(this, dialog);
    const int result = co_await std::move(shown);
    // Cancelling ends here with nothing marked busy or sent, as changeRow() is what starts the
    // change.
    if (!self || result != QDialog::Accepted)
        co_return;
    // Trimmed, so a field holding only spaces counts as blank, which is how the user hands naming
    // back to Meta.
    const QString c = campaign->text().trimmed(), s = adset->text().trimmed(),
                  a = adName->text().trimmed();
    auto changing = changeRow(id, [id, a, s, c] {
        // The arguments run from ad to ad set to campaign, the reverse of the order of the fields
        // in the form. All three are strings, so the compiler would not notice a mix-up.
        return waAnswerDropped(WaAutomationService::nameMetaAd(QString::number(id), a, s, c));
    });
    co_await std::move(changing);
}

QCoro::Task<> WaAdSourcesScreen::setActive(qint64 id, bool on)
{
    // The switch of a busy row is drawn disabled; this also stops a call that comes from elsewhere
    // while a change is running.
    if (m_busy.contains(id))
        co_return;
    auto changing = changeRow(id, [id, on] {
        // Sends only the changed field. If the request fails, changeRow() redraws from the
        // unchanged m_reply and the switch returns to its former position.
        const QJsonObject change{{QStringLiteral("is_active"), on}};
        return waAnswerDropped(WaAutomationService::updateAdCode(id, change));
    });
    co_await std::move(changing);
}

QCoro::Task<> WaAdSourcesScreen::deleteCode(QJsonObject code)
{
    const qint64 id = n(code, QStringLiteral("id"));
    if (m_busy.contains(id))
        co_return;
    QPointer<WaAdSourcesScreen> self(this);
    const QString title = QStringLiteral("Delete ") + str(code, "code") + QLatin1Char('?');
    const QString body = QStringLiteral("Its links stop being counted. A code that already brought "
                                        "chats can only be switched off, so the report keeps them.");
    auto asked = wa_bots_look::ask(this, title, body, QStringLiteral("Cancel"),
                                   QStringLiteral("Delete"), QStringLiteral("waAdDeleteCode"),
                                   0xFFC0392B);
    const bool yes = co_await std::move(asked);
    // Both conditions count: the question may be declined, or the screen may be closed while it is
    // open.
    if (!self || !yes)
        co_return;
    auto changing = changeRow(id, [id] { return WaAutomationService::deleteAdCode(id); });
    co_await std::move(changing);
}

// Common path for changes to one row: mark it busy, redraw, send, then reload or show the error.
// Callers pass a function and not a running task, since a QCoro task starts when it is created and
// the row should be marked first.
QCoro::Task<> WaAdSourcesScreen::changeRow(qint64 id, std::function<QCoro::Task<>()> send)
{
    QPointer<WaAdSourcesScreen> self(this);
    m_busy.insert(id);
    render();
    try {
        // send is a by-value parameter, so the coroutine frame keeps the function object and what
        // it captured alive until the request has finished.
        auto t = send();
        co_await std::move(t);
        if (!self || !m_live->isLive())
            co_return;
        // Released before the reload, so that the render() inside load() already draws the row
        // with its controls enabled.
        m_busy.remove(id);
        co_await load();
    } catch (const std::exception &e) {
        if (!self || !m_live->isLive())
            co_return;
        toast(wa_control_widgets::waError(e), true);
    }
    if (!self)
        co_return;
    // Needed after an error, when the id is still in the set; after a success the removal changes
    // nothing. The redraw also covers a reload that failed, as load() does not render then and the
    // row would stay disabled on screen.
    m_busy.remove(id);
    render();
}

// Opens one dialog for two jobs: with a code it edits that code, without one it creates a new
// code. The request is sent while the dialog is open, so a refusal by the server appears under the
// fields and the typed text is kept. Only an accepted dialog reloads the report.
QCoro::Task<> WaAdSourcesScreen::editCode(std::optional<QJsonObject> code)
{
    QPointer<WaAdSourcesScreen> self(this);
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("waAdCodeDialog"));
    dialog->setWindowTitle(code ? QStringLiteral("Edit ") + str(*code, "code")
                                : QStringLiteral("New tracking code"));
    dialog->setFixedWidth(440);
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(heading(dialog->windowTitle(), dialog));
    auto *form = new QFormLayout;
    auto *channel = new QComboBox(dialog);
    channel->setObjectName(QStringLiteral("waAdCodeChannel"));
    const QList<QJsonObject> channels = objects(m_reply.value(QStringLiteral("channels")));
    // The choices come from the last report; these three stand in when it holds none, so a code
    // can still be made.
    if (channels.isEmpty()) {
        channel->addItem(QStringLiteral("Google Ads"), QStringLiteral("GOOGLE"));
        channel->addItem(QStringLiteral("Meta Ads"), QStringLiteral("META"));
        channel->addItem(QStringLiteral("Other"), QStringLiteral("OTHER"));
    } else {
        for (const QJsonObject &c : channels)
            channel->addItem(str(c, "label"), str(c, "value"));
    }
    // A new code starts on Google. findData() returns -1 for a value that is not in the box, and
    // the selection is then left alone.
    const int start = channel->findData(code ? str(*code, "channel") : QStringLiteral("GOOGLE"));
    if (start >= 0)
        channel->setCurrentIndex(start);
    auto *campaign = new QLineEdit(code ? str(*code, "campaign") : QString(), dialog);
    campaign->setObjectName(QStringLiteral("waAdCodeCampaign"));
    campaign->setPlaceholderText(QStringLiteral("IEPF Search - Delhi"));
    auto *message = new QPlainTextEdit(code ? str(*code, "message")
                                            : QStringLiteral("Hi, I want to know more"),
                                       dialog);
    message->setObjectName(QStringLiteral("waAdCodeMessage"));
    message->setMaximumHeight(60);
    form->addRow(QStringLiteral("Where the ad runs"), channel);
    form->addRow(QStringLiteral("Campaign name"), campaign);
    form->addRow(QStringLiteral("Ready message the customer sends"), message);
    // Stays null when editing: the code itself cannot be changed then, and the save handler below
    // tests this pointer before reading the field.
    QLineEdit *codeField = nullptr;
    if (!code) {
        codeField = new QLineEdit(dialog);
        codeField->setObjectName(QStringLiteral("waAdCodeCode"));
        codeField->setPlaceholderText(QStringLiteral("Blank = next free one, e.g. G-101"));
        // textEdited fires for typing but not for setText(), so rewriting the text here does not
        // call this handler again. setText() moves the cursor to the end, so its place is
        // restored; turning "g-101" into "G-101" then allows editing in the middle.
        connect(codeField, &QLineEdit::textEdited, codeField, [codeField](const QString &t) {
            const int at = codeField->cursorPosition();
            codeField->setText(t.toUpper());
            codeField->setCursorPosition(at);
        });
        form->addRow(QStringLiteral("Code (optional)"), codeField);
    }
    v->addLayout(form);
    QLabel *error = text(QString(), dialog, QStringLiteral("waAdCodeError"));
    error->setStyleSheet(QStringLiteral("color: #C0392B;"));
    error->hide();
    v->addWidget(error);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    QPushButton *save = filledButton(QStringLiteral("Save"), dialog, QStringLiteral("waAdCodeSave"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    // Decides between the two requests in run: a value means update, an empty optional means
    // create.
    const std::optional<qint64> id =
        code ? std::optional<qint64>(n(*code, QStringLiteral("id"))) : std::nullopt;
    QPointer<QDialog> guard(dialog);
    // Captureless: the dialog may go before the answer comes.
    const auto run = [](QPointer<QDialog> guard, std::optional<qint64> id, QString ch, QString camp,
                        QString msg, QString codeText, QPushButton *save, QPushButton *cancel,
                        QLabel *error) -> QCoro::Task<> {
        // Locks both buttons while the request runs, so that a second click cannot create the code
        // twice. The error handler unlocks them for another try.
        save->setEnabled(false);
        cancel->setEnabled(false);
        save->setText(QStringLiteral("Saving..."));
        error->hide();
        try {
            if (id) {
                const QJsonObject fields{{QStringLiteral("channel"), ch},
                                         {QStringLiteral("campaign"), camp},
                                         {QStringLiteral("message"), msg}};
                auto t = WaAutomationService::updateAdCode(*id, fields);
                co_await std::move(t);
            } else {
                auto t = WaAutomationService::createAdCode(ch, camp, msg, codeText);
                co_await std::move(t);
            }
            // Accepting only after the server has answered lets the waiting code below take
            // Accepted as "saved".
            if (guard)
                guard->accept();
        } catch (const std::exception &e) {
            // The label and buttons are children of the dialog and are held as raw pointers, so
            // they may be touched only while guard is still set.
            if (!guard)
                co_return;
            error->setText(wa_control_widgets::waError(e));
            error->show();
            save->setEnabled(true);
            cancel->setEnabled(true);
            save->setText(QStringLiteral("Save"));
        }
    };
    // Copies the pointers and the guard into the handler. The field values are read at the click
    // and passed by value, so the coroutine works on what was typed then and does not read the
    // fields again.
    connect(save, &QPushButton::clicked, dialog, [=] {
        QCoro::connect(run(guard, id, channel->currentData().toString(), campaign->text().trimmed(),
                           message->toPlainText().trimmed(),
                           codeField ? codeField->text().trimmed() : QString(), save, cancel, error),
                       dialog, [] {});
    });
    auto shown = wa_dialog_kit::exec(this, dialog);
    // Waits until the dialog closes. The screen may go in the meantime, so self is tested before
    // m_live is read.
    const int result = co_await std::move(shown);
    if (self && result == QDialog::Accepted && m_live->isLive())
        co_await load();
}

void WaAdSourcesScreen::copy(const QString &link, const QString &name)
{
    QGuiApplication::clipboard()->setText(link);
    // The name tells the two kinds of link apart, as in "Tracking link copied" and "Direct chat
    // link copied".
    toast(name + QStringLiteral(" copied"), false);
}

// ---- drawing ----

void WaAdSourcesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

// Redraws when the width crosses a layout limit, so that an ordinary resize does not rebuild the
// report. Going from 800 to 700 px changes three tiles into two and renders. The width is capped
// at 1000, the maximum given to centredColumn(), and nothing happens while the rows are hidden,
// since the constructor calls this again when they appear.
void WaAdSourcesScreen::fitColumns()
{
    const int w = m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
    if ((tileColumns(std::min(w, 1000)) != m_lastColumns ||
         figuresBeside(std::min(w, 1000)) != m_lastBeside) &&
        m_state->showsRows())
        render();
}

// Throws the old content away and builds everything anew from the current state. Widgets inside it
// do not outlive the next call, so other code should find them by object name or keep data, not
// pointers to them.
void WaAdSourcesScreen::render()
{
    if (m_content) {
        m_column->removeWidget(m_content);
        // Deleted later and not at once, because render() can run inside the click of a button
        // that belongs to this content, for example when refreshMeta() starts. It is taken out of
        // the layout first so that old and new are not laid out together.
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("waAdsContent"));
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    {
        auto *header = new QWidget(m_content);
        auto *h = new QHBoxLayout(header);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(heading(QStringLiteral("Which ad each chat came from"), header), 1);
        // The old period buttons still exist until their deferred deletion; leaving them in the
        // group would put two buttons with the same id in it. buttons() returns a list of its own,
        // so removing while looping is fine.
        for (QAbstractButton *b : m_periods->buttons())
            m_periods->removeButton(b);
        wa_control_widgets::addPeriodButtons(h, m_periods, m_period, QStringLiteral("waAdsPeriod_"),
                                             header);
        v->addWidget(header);
        v->addWidget(tiles(m_content));
        v->addWidget(campaignCard(m_content));
        v->addWidget(codesCard(m_content));
        v->addWidget(metaCard(m_content));
    }
    m_column->insertWidget(0, m_content);
    m_content->show();
}

QWidget *WaAdSourcesScreen::tiles(QWidget *parent)
{
    // Missing parts turn into empty objects, so before the first load each figure comes out as 0.
    const QJsonObject report = m_reply.value(QStringLiteral("report")).toObject();
    const QJsonObject total = report.value(QStringLiteral("total")).toObject();
    const QJsonObject meta = report.value(QStringLiteral("meta")).toObject();
    const QJsonObject google = report.value(QStringLiteral("google")).toObject();
    const auto num = [](const QJsonObject &o, const char *k) {
        return QString::number(n(o, QString::fromLatin1(k)));
    };
    struct Tile
    {
        QString name, caption, value, line;
        QRgb colour;
    };
    // The link clicks on the Google tile are read from the report itself and not from its "google"
    // part. The other two tiles show the converted count in that place.
    const QList<Tile> list{
        {QStringLiteral("total"), QStringLiteral("Chats from ads"), num(total, "chats"),
         num(total, "leads") + QStringLiteral(" leads \u00B7 ") + num(total, "converted") +
             QStringLiteral(" converted"),
         kGreen},
        {QStringLiteral("meta"), QStringLiteral("Meta (FB / Insta)"), num(meta, "chats"),
         num(meta, "leads") + QStringLiteral(" leads \u00B7 ") + num(meta, "converted") +
             QStringLiteral(" converted"),
         kMeta},
        {QStringLiteral("google"), QStringLiteral("Google Ads"), num(google, "chats"),
         num(google, "leads") + QStringLiteral(" leads \u00B7 ") + num(report, "clicks") +
             QStringLiteral(" link clicks"),
         kGoogle},
    };
    auto *w = new QWidget(parent);
    // A layout without a parent widget counts as width 0, which leads to a single column.
    const int width = m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
    const int cols = tileColumns(std::min(width, 1000));
    // Remembered so that fitColumns() can tell whether a new width would change the arrangement.
    m_lastColumns = cols;
    QList<QWidget *> cards;
    for (const Tile &t : list) {
        QFrame *c = card(w, QStringLiteral("waAdsTile_") + t.name);
        QVBoxLayout *cl = cardLayout(c);
        auto *top = new QHBoxLayout;
        top->addWidget(iconLabel(QStringLiteral("campaign"), t.colour, 18, c));
        top->addWidget(greyText(t.caption, c), 1);
        cl->addLayout(top);
        cl->addWidget(boldText(t.value, c, 24, QStringLiteral("waAdsValue_") + t.name));
        cl->addWidget(greyText(t.line, c, QStringLiteral("waAdsLine_") + t.name));
        cards << c;
    }
    wa_control_widgets::layTiles(w, cards, cols);
    return w;
}

// Draws one row per campaign, with chips and name on the left and four figures beside or below
// them. The width at drawing time decides which, so a resize across that limit needs a new
// render().
QWidget *WaAdSourcesScreen::campaignCard(QWidget *parent)
{
    QFrame *c = card(parent, QStringLiteral("waAdsCampaigns"));
    QVBoxLayout *v = cardLayout(c);
    v->addWidget(heading(QStringLiteral("By campaign"), c));
    v->addWidget(greyText(QStringLiteral("Chats = different numbers that wrote in. Leads and "
                                         "converted count those numbers' leads."),
                          c));
    const QList<QJsonObject> rows =
        objects(m_reply.value(QStringLiteral("report")).toObject().value(QStringLiteral("campaigns")));
    if (rows.isEmpty()) {
        v->addWidget(greyText(QStringLiteral("No chat came from an ad in the last ") +
                                  QString::number(m_period) + QStringLiteral(" days yet."),
                              c, QStringLiteral("waAdsNoCampaign")));
        return c;
    }
    int i = 0;
    for (const QJsonObject &r : rows) {
        auto *row = new QWidget(c);
        // Rows are numbered by position, so the name of a row refers to its place in this report
        // and not to a fixed campaign.
        row->setObjectName(QStringLiteral("waAdsCampaign_%1").arg(i++));
        auto *rl = new QGridLayout(row);
        rl->setContentsMargins(0, 6, 0, 6);
        auto *chips = new QHBoxLayout;
        const QString ch = str(r, "channel");
        const QString label = str(r, "channel_label");
        chips->addWidget(chip(label.isEmpty() ? ch : label, channelColor(ch), row));
        if (!str(r, "code").isEmpty())
            chips->addWidget(chip(str(r, "code"), grey, row));
        // Only a JSON true counts as named; a missing field, null or the number 1 also brings the
        // "name not known yet" chip.
        if (r.value(QStringLiteral("named")) != QJsonValue(true))
            chips->addWidget(chip(QStringLiteral("name not known yet"), kOrange, row));
        chips->addStretch();
        auto *left = new QVBoxLayout;
        left->addLayout(chips);
        left->addWidget(boldText(str(r, "campaign"), row));
        auto *figs = new QHBoxLayout;
        for (const char *k : {"chats", "leads", "converted", "clicks"}) {
            const QJsonValue val = r.value(QString::fromLatin1(k));
            const bool clicks = qstrcmp(k, "clicks") == 0;
            // Separates "no figure" from zero: 0 is shown as "0", a missing or null chats, leads
            // or converted as "-", and missing clicks as a blank, with the caption still below it.
            const QString shown = val.isUndefined() || val.isNull()
                                      ? (clicks ? QString() : QStringLiteral("-"))
                                      : str(r, k);
            auto *box = new QVBoxLayout;
            QLabel *fig = boldText(shown, row, 0, row->objectName() + QLatin1Char('_') + QLatin1String(k));
            fig->setAlignment(Qt::AlignCenter);
            fig->setMinimumWidth(56);
            box->addWidget(fig);
            QLabel *cap = greyText(QString::fromLatin1(k), row);
            cap->setAlignment(Qt::AlignCenter);
            box->addWidget(cap);
            figs->addLayout(box);
        }
        const int width = m_column->parentWidget() ? m_column->parentWidget()->width() : 0;
        const bool beside = figuresBeside(std::min(width, 1000));
        m_lastBeside = beside;
        rl->addLayout(left, 0, 0);
        // The layout has one parent only, so the figures go either straight into column 1 or into
        // the strip in the second grid row.
        if (beside) {
            rl->addLayout(figs, 0, 1);
        } else {
            // Under the name, scrolling sideways when the row is too narrow for all four.
            auto *strip = new QWidget;
            figs->setContentsMargins(0, 0, 0, 0);
            // The strip gets its layout before setWidget(), as the scroll area takes the size of
            // its contents from it.
            strip->setLayout(figs);
            auto *scroll = new QScrollArea(row);
            scroll->setObjectName(row->objectName() + QStringLiteral("_figures"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
            scroll->setWidget(strip);
            // Has to come after setWidget(), which switches the background fill of its widget on;
            // together with the viewport below, this lets the card show through.
            strip->setAutoFillBackground(false);
            scroll->viewport()->setAutoFillBackground(false);
            // Reserves room for the scroll bar under the figures: a strip of 40 px and a bar of 14
            // px make 54. Without it the bar would cut into the figures when it appears.
            scroll->setFixedHeight(strip->sizeHint().height() +
                                   scroll->horizontalScrollBar()->sizeHint().height());
            rl->addWidget(scroll, 1, 0);
        }
        rl->setColumnStretch(0, 1);
        v->addWidget(row);
    }
    return c;
}

// Draws the tracking codes with their switch, menu, counts and copy buttons. Each row's handlers
// capture the id, link or code object by value, so they do not depend on m_reply, which a later
// load replaces.
QWidget *WaAdSourcesScreen::codesCard(QWidget *parent)
{
    QFrame *c = card(parent, QStringLiteral("waAdsCodes"));
    QVBoxLayout *v = cardLayout(c);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Google Ads & other tracking codes"), c), 1);
    QPushButton *add = outlinedButton(QStringLiteral("New code"), c, QStringLiteral("waAdsNewCode"),
                                      QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, [this] { detach(editCode(std::nullopt)); });
    head->addWidget(add);
    v->addLayout(head);
    v->addWidget(greyText(
        QStringLiteral("WhatsApp doesn't say when a chat came from Google. Give each campaign a "
                       "code: its link opens WhatsApp with the ready message ending \"(Ref: "
                       "G-101)\", and a chat that arrives with the code is put on that campaign. "
                       "Put the tracking link on your landing page's WhatsApp button, since it "
                       "counts clicks; use the direct chat link where a redirect isn't allowed. "
                       "If the customer deletes the code before sending, we can't tell where the "
                       "chat came from."),
        c));
    const QList<QJsonObject> codes = objects(m_reply.value(QStringLiteral("codes")));
    if (codes.isEmpty())
        v->addWidget(greyText(QStringLiteral("No code yet. Make one per Google Ads campaign."), c,
                              QStringLiteral("waAdsNoCode")));
    for (const QJsonObject &code : codes) {
        const qint64 id = n(code, QStringLiteral("id"));
        // Anything but a JSON true is treated as off, so a code without this field is drawn dimmed
        // and with its switch off.
        const bool active = code.value(QStringLiteral("is_active")) == QJsonValue(true);
        const bool busy = m_busy.contains(id);
        auto *row = new QFrame(c);
        row->setObjectName(QStringLiteral("waAdsCode_%1").arg(id));
        row->setProperty("dimmed", !active);
        auto *rl = new QVBoxLayout(row);
        rl->setContentsMargins(0, 6, 0, 6);
        auto *first = new QHBoxLayout;
        QLabel *codeLabel = boldText(str(code, "code"), row);
        codeLabel->setStyleSheet(QStringLiteral("font-family: monospace;"));
        first->addWidget(codeLabel);
        const QString ch = str(code, "channel");
        const QString label = str(code, "channel_label");
        first->addWidget(chip(label.isEmpty() ? ch : label, channelColor(ch), row));
        QLabel *camp = text(str(code, "campaign"), row);
        // One line with a small minimum width: a long campaign name gives way, so the chips,
        // switch and menu keep their room.
        camp->setWordWrap(false);
        camp->setMinimumWidth(40);
        first->addWidget(camp, 1);
        auto *sw = new AppSwitch(row);
        sw->setObjectName(QStringLiteral("waAdsCodeSwitch_%1").arg(id));
        // Set before toggled is connected below; the other way round, drawing an active code would
        // itself send a change to the server.
        sw->setChecked(active);
        sw->setEnabled(!busy);
        sw->setToolTip(active ? QStringLiteral("On: chats with this code are counted")
                              : QStringLiteral("Off: the code is ignored"));
        connect(sw, &QCheckBox::toggled, this, [this, id](bool on) { detach(setActive(id, on)); });
        first->addWidget(sw);
        auto *more = new QToolButton(row);
        more->setObjectName(QStringLiteral("waAdsCodeMore_%1").arg(id));
        more->setIcon(icons::icon(QStringLiteral("more_vert"), QColor(0xFF54656F), 20));
        more->setAutoRaise(true);
        more->setToolTip(QStringLiteral("More"));
        // The button has no action of its own, so one click opens the menu directly.
        more->setPopupMode(QToolButton::InstantPopup);
        more->setEnabled(!busy);
        auto *menu = new QMenu(more);
        QAction *edit = menu->addAction(QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("waAdsCodeEdit"));
        QAction *del = menu->addAction(QStringLiteral("Delete"));
        del->setObjectName(QStringLiteral("waAdsCodeDelete"));
        connect(edit, &QAction::triggered, this, [this, code] { detach(editCode(code)); });
        connect(del, &QAction::triggered, this, [this, code] { detach(deleteCode(code)); });
        more->setMenu(menu);
        first->addWidget(more);
        rl->addLayout(first);
        QLabel *opens = greyText(QStringLiteral("Opens with: ") + str(code, "ready_text"), row);
        rl->addWidget(opens);
        // Reads for example "3 link clicks · 1 chat"; countText() picks the plural for each part.
        rl->addWidget(greyText(countText(code.value(QStringLiteral("clicks")), QStringLiteral("link click")) +
                                   QStringLiteral(" \u00B7 ") +
                                   countText(code.value(QStringLiteral("chats")), QStringLiteral("chat")),
                               row, QStringLiteral("waAdsCodeCounts_%1").arg(id)));
        auto *buttons = new QHBoxLayout;
        const QString link = str(code, "link");
        QPushButton *copyLink = outlinedButton(QStringLiteral("Copy tracking link"), row,
                                               QStringLiteral("waAdsCopyLink_%1").arg(id),
                                               QStringLiteral("content_copy"));
        connect(copyLink, &QPushButton::clicked, this,
                [this, link] { copy(link, QStringLiteral("Tracking link")); });
        buttons->addWidget(copyLink);
        const QString direct = str(code, "direct_link");
        // The second button appears only when the server gave a direct link, so there is no button
        // that would copy an empty text.
        if (!direct.isEmpty()) {
            QPushButton *copyDirect = outlinedButton(QStringLiteral("Copy direct chat link"), row,
                                                     QStringLiteral("waAdsCopyDirect_%1").arg(id),
                                                     QStringLiteral("content_copy"));
            connect(copyDirect, &QPushButton::clicked, this,
                    [this, direct] { copy(direct, QStringLiteral("Direct chat link")); });
            buttons->addWidget(copyDirect);
        }
        buttons->addStretch();
        rl->addLayout(buttons);
        // Made after the row's other children, so it lies on top of them. It lets the mouse
        // through, which keeps the switch usable for turning the code on again.
        if (!active)
            new DimCover(row);
        v->addWidget(row);
    }
    return c;
}

// Draws the ads Meta reported, with the names known so far and a button to type them in. The
// refresh button at the top reflects m_metaRefreshing, so refreshMeta() renders when it changes
// that flag.
QWidget *WaAdSourcesScreen::metaCard(QWidget *parent)
{
    QFrame *c = card(parent, QStringLiteral("waAdsMeta"));
    QVBoxLayout *v = cardLayout(c);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Meta click-to-WhatsApp ads"), c), 1);
    QPushButton *refresh = outlinedButton(QStringLiteral("Get names from Meta"), c,
                                          QStringLiteral("waAdsMetaRefresh"), QStringLiteral("sync"));
    refresh->setEnabled(!m_metaRefreshing);
    if (m_metaRefreshing) {
        // A small spinner in place of the icon while Meta is asked.
        refresh->setIcon(QIcon());
        auto *spin = new Spinner(14, 2, QColor(0xFF008069), refresh);
        spin->setObjectName(QStringLiteral("waAdsMetaSpinner"));
        // The leading spaces push the caption to the right of the spinner, which sits at x = 10
        // and is 14 px wide. The spinner is not in a layout, so it is centred by hand: a button 34
        // px high puts it at (34 - 14) / 2 = 10.
        refresh->setText(QStringLiteral("     ") + refresh->text());
        spin->move(10, (refresh->sizeHint().height() - 14) / 2);
    }
    connect(refresh, &QPushButton::clicked, this, [this] { detach(refreshMeta()); });
    head->addWidget(refresh);
    v->addLayout(head);
    v->addWidget(greyText(
        QStringLiteral("Every chat from a Facebook / Instagram ad that opens WhatsApp is caught on "
                       "its own. Meta only sends the ad's id; the campaign and ad set names are "
                       "asked from Meta every few minutes (the token needs ads_read on the ad "
                       "account). You can also type them in."),
        c));
    const QList<QJsonObject> ads = objects(m_reply.value(QStringLiteral("meta_ads")));
    // One banner is enough: the loop stops at the first ad that carries an error, and errors of
    // further ads are not shown.
    for (const QJsonObject &ad : ads)
        if (!str(ad, "error").isEmpty()) {
            QLabel *banner = text(str(ad, "error"), c, QStringLiteral("waAdsMetaError"));
            banner->setStyleSheet(QStringLiteral("background: #FDEBD0; color: #7E5109; "
                                                 "padding: 8px; border-radius: 8px;"));
            v->addWidget(banner);
            break;
        }
    if (ads.isEmpty())
        v->addWidget(greyText(QStringLiteral("No chat has come from a Meta ad yet."), c,
                              QStringLiteral("waAdsNoMeta")));
    for (const QJsonObject &ad : ads) {
        const qint64 id = n(ad, QStringLiteral("id"));
        auto *row = new QWidget(c);
        row->setObjectName(QStringLiteral("waAdsMetaAd_%1").arg(id));
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 6, 0, 6);
        auto *left = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        const QString name = str(ad, "campaign_name");
        top->addWidget(name.isEmpty()
                           ? greyText(QStringLiteral("Campaign name not known yet"), row)
                           : boldText(name, row));
        // The two chips are independent flags and each needs a JSON true, so an ad can carry both,
        // one or neither.
        if (ad.value(QStringLiteral("manual")) == QJsonValue(true))
            top->addWidget(chip(QStringLiteral("typed in"), grey, row));
        if (ad.value(QStringLiteral("pending")) == QJsonValue(true))
            top->addWidget(chip(QStringLiteral("asking Meta"), kMeta, row));
        top->addStretch();
        left->addLayout(top);
        QStringList names;
        // Collects only the names that are filled in, so the separator appears just when both are
        // known.
        for (const char *k : {"adset_name", "ad_name"})
            if (!str(ad, k).isEmpty())
                names << str(ad, k);
        if (!names.isEmpty())
            left->addWidget(text(names.join(QStringLiteral(" \u00B7 ")), row));
        if (!str(ad, "headline").isEmpty())
            left->addWidget(greyText(QStringLiteral("Ad: ") + str(ad, "headline"), row));
        left->addWidget(greyText(QStringLiteral("Ad id ") + str(ad, "ad_id") +
                                     QStringLiteral(" \u00B7 ") +
                                     countText(ad.value(QStringLiteral("chats")), QStringLiteral("chat")),
                                 row));
        rl->addLayout(left, 1);
        QToolButton *edit = iconButton(QStringLiteral("edit"), QStringLiteral("Type the names"), row,
                                       QStringLiteral("waAdsNameAd_%1").arg(id));
        // Disabled while a change for this id is running; nameAd() makes the same test before it
        // opens its dialog.
        edit->setEnabled(!m_busy.contains(id));
        connect(edit, &QToolButton::clicked, this, [this, ad] { detach(nameAd(ad)); });
        rl->addWidget(edit, 0, Qt::AlignTop);
        v->addWidget(row);
    }
    return c;
}

bool WaAdSourcesScreen::isLoading() const
{
    // Asks the state view instead of keeping a separate flag, so the answer matches the phase that
    // view is in.
    return m_state->phase() == LoadedStateView::Phase::Loading;
}
