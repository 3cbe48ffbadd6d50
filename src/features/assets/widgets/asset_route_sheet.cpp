/*
 * Builds the form that routes a returned asset and sends the choice to the server.
 * showAssetRouteSheet() opens the form in a SheetHost and waits for that sheet's result. The
 * form's look hangs on three things: the chosen destination, the error text and the send guard's
 * busy state. refresh() redraws tiles, repair fields, error labels and submit button from them, so
 * a change to one of them must be followed by refresh(). submit() checks and copies the input and
 * runs the request through the guard; success closes the sheet with true, failure leaves it open
 * with an error.
 */
#include "features/assets/widgets/asset_route_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/sheet_host.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace asset_common;

namespace asset_route {

// Read at the start of each change, so a new value does not affect a tile already moving. Zero or
// less makes setOn() apply the final look at once.
int tileChangeMs = 140;

namespace {

// One choice on the sheet. The status is the key refresh() compares with m_destination and also
// the value sent to the server; title and icon appear on the tile and again on the submit button.
struct Destination
{
    QString status;
    QString title;
    QString icon;
    QString description;
};

// The order here is the tile order, and refresh() pairs tile i with entry i, so tiles must be
// built from this list without skipping or sorting. The list is static, so references and pointers
// into it stay valid after the call.
const QList<Destination> &destinations()
{
    static const QList<Destination> list{
        {QStringLiteral("IN_STOCK"), QStringLiteral("Back to stock"), QStringLiteral("inventory_2"),
         QStringLiteral("Checked and fine — ready for the next person.")},
        {QStringLiteral("UNDER_REPAIR"), QStringLiteral("Send for repair"), QStringLiteral("build"),
         QStringLiteral("Needs fixing before anyone else gets it.")},
        {QStringLiteral("RETIRED"), QStringLiteral("Retire it"), QStringLiteral("do_not_disturb_on"),
         QStringLiteral("End of life — keep the record, stop using it.")},
        {QStringLiteral("LOST"), QStringLiteral("Mark as lost"), QStringLiteral("report_gmailerrorred"),
         QStringLiteral("It never came back, or came back missing.")},
    };
    return list;
}

// Gives #rrggbb, which drops any alpha; use tinted() where the colour must be see-through.
QString css(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// The alpha runs from 0 to 255, not 0 to 1: 140 is about 55 percent opaque.
QString tinted(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("color:#0F172A;font-weight:700;font-size:13px;margin-top:6px;"));
    return l;
}

// Linear blend per channel, alpha included: t = 0 gives a, t = 1 gives b, and black to white at
// 0.5 gives mid grey. t is not clamped, so callers must keep it within 0 to 1.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// One destination: white with a hairline, or tinted when chosen; the change runs over
// tileChangeMs.
class DestinationTile : public QPushButton
{
public:
    // The child labels let mouse events through, so a click on the icon, text or radio mark still
    // reaches the button. look(0) comes last because it draws into m_icon and m_radio.
    DestinationTile(const Destination &d) : m_d(d), m_tint(assetStatusTint(d.status))
    {
        setObjectName(QStringLiteral("routeTo_") + d.status);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(64);
        auto *tl = new QHBoxLayout(this);
        tl->setContentsMargins(12, 8, 12, 8);
        m_icon = new QLabel;
        m_icon->setObjectName(QStringLiteral("tileIcon"));
        m_icon->setFixedSize(36, 36);
        m_icon->setAlignment(Qt::AlignCenter);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        tl->addWidget(m_icon);
        auto *texts = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                                     .arg(d.title.toHtmlEscaped(), d.description.toHtmlEscaped()));
        texts->setWordWrap(true);
        texts->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->setStyleSheet(QStringLiteral("color:#0F172A;font-size:12px;background:transparent;"));
        tl->addWidget(texts, 1);
        m_radio = new QLabel;
        m_radio->setObjectName(QStringLiteral("tileRadio"));
        m_radio->setFixedSize(18, 18);
        m_radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        tl->addWidget(m_radio);
        m_anim = new QVariantAnimation(this);
        m_anim->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { look(v.toReal()); });
        look(0);
    }

    // Moves the tile to the chosen or plain look. It can be called on every refresh: a tile
    // already resting at its target returns early, and one in mid-change carries on from its
    // current level without a jump.
    void setOn(bool on)
    {
        // A checkable button toggles itself when clicked, so clicking the chosen tile again would
        // uncheck it; this puts the checked state back in line with m_destination.
        setChecked(on);
        const qreal target = on ? 1.0 : 0.0;
        // qFuzzyCompare is unreliable when a value is 0, so both sides are shifted by 1: level 0
        // against target 0 compares 1 with 1. A running animation must not return here, since its
        // level may equal the target while it is heading the other way.
        if (qFuzzyCompare(m_level + 1, target + 1) && m_anim->state() != QAbstractAnimation::Running)
            return;
        m_anim->stop();
        // A hidden tile jumps straight to its look, so the sheet first appears with the initial
        // choice already tinted.
        if (tileChangeMs <= 0 || !isVisible()) {
            look(target);
            return;
        }
        m_anim->setDuration(tileChangeMs);
        m_anim->setStartValue(m_level);
        m_anim->setEndValue(target);
        m_anim->start();
    }
    qreal level() const { return m_level; }

private:
    // Draws the tile at level t, from 0 for plain to 1 for chosen. Both the animation and setOn()
    // change the look through here, so m_level and the changeLevel property match what is drawn.
    void look(qreal t)
    {
        m_level = t;
        setProperty("changeLevel", t);
        const QColor hair(0xFFE3E9F2);
        // At full level the background is white with 22/255 of the tint laid over it, worked out
        // as an opaque colour because name() below carries no alpha. A tint channel of 0 ends at
        // 233 of 255, a channel of 255 stays at 255.
        const QColor bg = mix(QColor(Qt::white), QColor::fromRgbF(1 - (1 - m_tint.redF()) * 22 / 255.0,
                                                                   1 - (1 - m_tint.greenF()) * 22 / 255.0,
                                                                   1 - (1 - m_tint.blueF()) * 22 / 255.0),
                              t);
        // The QPushButton selector keeps the border and background off the child labels, which
        // have styles of their own.
        setStyleSheet(QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:12px;}")
                          .arg(bg.name(), t >= 0.5 ? QStringLiteral("1.5") : QStringLiteral("1"),
                               mix(hair, m_tint, t).name()));
        const QColor ic = mix(QColor(0xFF94A3B8), m_tint, t);
        m_icon->setPixmap(icons::icon(m_d.icon, ic, 20).pixmap(20, 20));
        m_icon->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;").arg(tinted(ic, 28)));
        // The radio mark has no in-between picture, so it flips halfway, at the same level where
        // the border thickens.
        const bool on = t >= 0.5;
        m_radio->setPixmap(icons::icon(on ? QStringLiteral("radio_button_checked")
                                          : QStringLiteral("radio_button_unchecked"),
                                       ic, 18)
                               .pixmap(18, 18));
    }

    Destination m_d;
    QColor m_tint;
    QLabel *m_icon = nullptr;
    QLabel *m_radio = nullptr;
    QVariantAnimation *m_anim = nullptr;
    // The -1 lies outside the 0 to 1 range and lasts only until the constructor calls look(0).
    qreal m_level = -1;
};

class RouteSheet : public QWidget
{
public:
    // A condition that is missing or not among conditionCodes() falls back to GOOD, so the tabs
    // start on a code they contain. The guard must exist before build(), which registers controls
    // with it and connects to its signal. Its own error display is off because setError() shows
    // failures inside the form.
    explicit RouteSheet(const QJsonObject &asset) : m_asset(asset)
    {
        setObjectName(QStringLiteral("assetRouteSheet"));
        const QString cond = text(asset.value(QStringLiteral("condition")));
        m_condition = conditionCodes().contains(cond) ? cond : QStringLiteral("GOOD");
        m_send = new send::SendGuard(this, {QStringLiteral("the routing"), QStringLiteral("saved")});
        m_send->setShowsErrors(false);
        build();
    }

    // Called once the sheet is open, which is after the constructor has run build(). Until then
    // m_sheet is null, so code that uses it checks first.
    void setSheet(SheetHost *sheet) { m_sheet = sheet; }
    QCoro::Task<> submit();

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeTiles();
    }

private:
    void build();
    void placeTiles();
    void refresh();
    void setError(const QString &error);

    QJsonObject m_asset;
    // Must hold a status found in destinations(), because refresh() looks up the matching entry
    // and uses it without a null check.
    QString m_destination = QStringLiteral("IN_STOCK");
    QString m_condition;
    // Keeps the date when another destination is picked, so it is still there on return to repair;
    // submit() sends it only for a repair.
    QString m_expected;
    // One text for both error labels; refresh() picks the label by destination. Empty means no
    // error.
    QString m_error;
    QPointer<SheetHost> m_sheet;
    send::SendGuard *m_send = nullptr;
    QList<DestinationTile *> m_tiles;
    QGridLayout *m_grid = nullptr;
    // Zero matches neither layout, so the first placeTiles() call places the tiles.
    int m_columns = 0;
    QWidget *m_repair = nullptr;
    QLineEdit *m_vendor = nullptr;
    QLineEdit *m_contact = nullptr;
    AssetDateField *m_expectedField = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_vendorError = nullptr;
    QLabel *m_noteError = nullptr;
    QPushButton *m_submit = nullptr;
};

// Creates all widgets and wires them up. Their handlers store a value or clear the error, and call
// refresh() where the look depends on it.
void RouteSheet::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = state_page::scrolled();
    outer->addWidget(scroll);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("routeBody"));
    body->setStyleSheet(QStringLiteral("#routeBody{background:white;}"));
    scroll->setWidget(body);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(20, 12, 20, 20);
    col->setSpacing(10);

    // Head
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(QStringLiteral("assignment_return"), QColor(0xFF7C3AED), 44));
    auto *names = new QVBoxLayout;
    auto *name = new QLabel(text(m_asset.value(QStringLiteral("name"))));
    name->setObjectName(QStringLiteral("routeAssetName"));
    name->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;"));
    names->addWidget(name);
    // Only known parts are collected, so a missing tag, name or date leaves no stray separator in
    // the line.
    QStringList parts;
    const QString tag = text(m_asset.value(QStringLiteral("asset_tag")));
    if (!tag.isEmpty())
        parts << tag;
    const QString by = text(m_asset.value(QStringLiteral("returned_by_name")));
    if (!by.isEmpty())
        parts << QStringLiteral("returned by ") + by;
    if (!text(m_asset.value(QStringLiteral("return_date"))).isEmpty())
        parts << QStringLiteral("on ") + assetDate(m_asset.value(QStringLiteral("return_date")));
    auto *sub = new QLabel(parts.join(QStringLiteral(" · ")));
    sub->setObjectName(QStringLiteral("routeAssetLine"));
    sub->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
    names->addWidget(sub);
    head->addLayout(names, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("routeClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 20));
    close->setAutoRaise(true);
    // Closing this way makes showAssetRouteSheet() complete with false. The busy check keeps a
    // click from ending the sheet while a request runs.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_sheet && !m_send->isBusy())
            m_sheet->done(false);
    });
    m_send->addControl(close);
    head->addWidget(close, 0, Qt::AlignTop);
    col->addLayout(head);

    const QString notes = text(m_asset.value(QStringLiteral("returned_notes"))).trimmed();
    if (!notes.isEmpty())
        col->addWidget(new WfNote(QStringLiteral("“") + notes + QStringLiteral("”"), WfTone::Warn,
                                  QStringLiteral("format_quote")));

    col->addWidget(caption(QStringLiteral("Where does it go?")));
    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    for (const Destination &d : destinations()) {
        auto *tile = new DestinationTile(d);
        // The tiles share no button group; refresh() unchecks the others. The error is cleared
        // because it may concern the previous destination, such as a missing repair shop after
        // switching to LOST.
        connect(tile, &QPushButton::clicked, this, [this, s = d.status] {
            m_destination = s;
            m_error.clear();
            refresh();
        });
        m_send->addControl(tile);
        m_tiles << tile;
    }
    placeTiles();
    col->addLayout(m_grid);

    col->addWidget(caption(QStringLiteral("Condition it came back in")));
    QList<WfTab> tabs;
    for (const QString &c : conditionCodes())
        tabs.append({c, assetLabel(c), {}, {}, std::nullopt});
    // Only stores the code, without refresh(), because nothing else on the sheet depends on the
    // condition.
    auto *condTabs = new WfTabs(tabs, m_condition, [this](const QString &key) { m_condition = key; });
    condTabs->setObjectName(QStringLiteral("routeCondition"));
    col->addWidget(condTabs);

    // Shop, shop error, contact and expected date share this parent, so refresh() shows or hides
    // them together.
    m_repair = new QWidget;
    auto *rl = new QVBoxLayout(m_repair);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    rl->addWidget(caption(QStringLiteral("Repair shop")));
    m_vendor = new QLineEdit;
    m_vendor->setObjectName(QStringLiteral("routeVendor"));
    asset_ui::assetHintedInput(QStringLiteral("Given to"), QStringLiteral("storefront"), QStringLiteral("Vendor / technician"))
        .apply(m_vendor);
    // Typing removes an outdated error. Checking for one first avoids restyling the whole form on
    // each keystroke.
    connect(m_vendor, &QLineEdit::textEdited, this, [this] {
        if (!m_error.isEmpty()) {
            m_error.clear();
            refresh();
        }
    });
    rl->addWidget(m_vendor);
    m_vendorError = new QLabel;
    m_vendorError->setObjectName(QStringLiteral("routeVendorError"));
    m_vendorError->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    m_vendorError->setWordWrap(true);
    rl->addWidget(m_vendorError);
    m_contact = new QLineEdit;
    m_contact->setObjectName(QStringLiteral("routeContact"));
    m_contact->setPlaceholderText(QStringLiteral("Contact"));
    m_contact->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    asset_ui::assetInput(QStringLiteral("Contact"), QStringLiteral("call")).apply(m_contact);
    m_expectedField = new AssetDateField(QStringLiteral("Expected back"), QStringLiteral("event_repeat"),
                                         QStringLiteral("Not set"), true, [this](const QString &v) {
                                             m_expected = v;
                                             refresh();
                                         });
    m_expectedField->setObjectName(QStringLiteral("routeExpected"));
    m_send->addControl(m_expectedField);
    rl->addWidget(new AssetFieldRow(m_contact, m_expectedField));
    col->addWidget(m_repair);

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("routeNote"));
    m_note->setPlaceholderText(QStringLiteral("Note (optional) — What you found when you checked it."));
    m_note->setFixedHeight(64);
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit{background:#F4F7FC;border:1px solid "
                                         "#E3E9F2;border-radius:10px;padding:6px;}") +
                          theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
    col->addWidget(m_note);
    m_noteError = new QLabel;
    m_noteError->setObjectName(QStringLiteral("routeNoteError"));
    m_noteError->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    m_noteError->setWordWrap(true);
    col->addWidget(m_noteError);

    m_submit = new QPushButton;
    m_submit->setObjectName(QStringLiteral("routeSubmit"));
    m_submit->setMinimumHeight(44);
    m_submit->setCursor(Qt::PointingHandCursor);
    // submit() is a coroutine and a slot cannot await it, so it is detached and reports through
    // the form itself.
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    m_send->addControl(m_submit);
    col->addWidget(m_submit);
    col->addStretch(1);
    // Ties the sheet's lock to the guard, so it is released whenever the guard stops being busy,
    // whether the request succeeded or failed.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        if (m_sheet)
            m_sheet->setDismissLocked(busy);
        refresh();
    });
    // Has to come after all widgets are created, since refresh() touches the repair block, both
    // error labels and the submit button.
    refresh();
}

// Lays the tiles out row by row for the current width. With two columns, tile 3 lands in row 1,
// column 1; with one column, in row 3, column 0. It returns early while the column count is
// unchanged, so ordinary resizing does not rebuild the grid.
void RouteSheet::placeTiles()
{
    const int columns = width() >= kTwoByTwo ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QPushButton *t : m_tiles)
        m_grid->removeWidget(t);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
}

// Derives the visible state from m_destination, m_error and the guard, and changes none of them,
// so it can be called at any time after build().
void RouteSheet::refresh()
{
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setOn(destinations().at(i).status == m_destination);
    const bool repair = m_destination == u"UNDER_REPAIR";
    m_repair->setVisible(repair);
    // A repair error stands under the shop field; for other destinations that block is hidden, so
    // the text goes under the note instead.
    m_vendorError->setText(repair ? m_error : QString());
    m_vendorError->setVisible(repair && !m_error.isEmpty());
    m_noteError->setText(repair ? QString() : m_error);
    m_noteError->setVisible(!repair && !m_error.isEmpty());
    const Destination *d = nullptr;
    for (const Destination &x : destinations())
        if (x.status == m_destination)
            d = &x;
    const QColor tint = assetStatusTint(m_destination);
    m_submit->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:12px;"
                                           "font-weight:700;}QPushButton:disabled{background:%2;}")
                                .arg(css(tint), tinted(tint, 140)));
    // While busy the button keeps its progress text; title and icon are set again only when the
    // guard is idle, which also restores them after a failed request.
    asset_ui::setButtonBusy(m_submit, m_send->isBusy(), QStringLiteral("Moving…"), Qt::white);
    if (!m_send->isBusy()) {
        m_submit->setText(d->title);
        m_submit->setIcon(icons::icon(d->icon, Qt::white, 18));
    }
}

void RouteSheet::setError(const QString &error)
{
    m_error = error;
    refresh();
}

// Sends the current choice. Only the repair shop is mandatory, and only for UNDER_REPAIR; a name
// made of spaces counts as empty, though an accepted name is sent as typed.
QCoro::Task<> RouteSheet::submit()
{
    const bool repair = m_destination == u"UNDER_REPAIR";
    if (repair && m_vendor->text().trimmed().isEmpty()) {
        setError(QStringLiteral("Say who the asset was handed to for repair."));
        co_return;
    }
    m_error.clear();
    // The widget can be destroyed while the request is awaited, and this pointer then becomes
    // null.
    QPointer<RouteSheet> self(this);
    // Going through QVariant accepts the id as a JSON number or as a numeric string; a missing id
    // becomes 0.
    const qint64 id = m_asset.value(QStringLiteral("id")).toVariant().toLongLong();
    // The values are copied before the wait, so the step below needs nothing from the widget.
    // Repair fields go out empty for other destinations: a shop typed before switching to RETIRED
    // is not sent.
    const QString status = m_destination;
    const QString condition = m_condition;
    const QString note = m_note->toPlainText();
    const QString vendor = repair ? m_vendor->text() : QString();
    const QString contact = repair ? m_contact->text() : QString();
    const QString expected = repair ? m_expected : QString();
    // Holds the same seven values as the call below and serves only for the fingerprint. A value
    // added to the request belongs here too, or two different requests would get the same
    // fingerprint.
    const QJsonObject body{{QStringLiteral("id"), id},       {QStringLiteral("s"), status},
                           {QStringLiteral("c"), condition}, {QStringLiteral("n"), note},
                           {QStringLiteral("v"), vendor},    {QStringLiteral("ct"), contact},
                           {QStringLiteral("e"), expected}};
    send::SendStep step = [=](QString) {
        return send::outcomeOf(HrmsService::routeReturnedAsset(id, status, condition, note, vendor, contact, expected));
    };
    // Takes a cleared error off the screen before the request starts.
    refresh();
    auto sending = m_send->run(send::fingerprint(body), step);
    const send::Outcome outcome = co_await std::move(sending);
    // self must be tested first: if the widget is gone, reading m_sheet would touch freed memory.
    // If the sheet has closed, there is nowhere left to show the result.
    if (!self || !self->m_sheet || !self->m_sheet->isOpen())
        co_return;
    // An ignored run is neither success nor failure, so the sheet stays open with no error text.
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        setError(outcome.message);
        co_return;
    }
    const QString said = text(outcome.reply.value(QStringLiteral("outcome"))).trimmed();
    // The message goes on the sheet's parent so it does not depend on the closing sheet, and the
    // parent is fetched before done() is called.
    QWidget *anchor = m_sheet->parentWidget();
    if (!said.isEmpty() && anchor)
        workforce_ui::wfSnack(anchor, said);
    m_sheet->done(true);
}

} // namespace

// Opens the sheet, hands it to the form, then suspends until done() delivers a result. A result
// without a value converts to false, so only an explicit true counts as routed.
QCoro::Task<bool> showAssetRouteSheet(QWidget *parent, QJsonObject asset)
{
    auto *content = new RouteSheet(asset);
    SheetOptions o;
    o.width = 640;
    o.maxHeightFactor = 0.9;
    SheetHost *sheet = SheetHost::open(parent, content, o);
    content->setSheet(sheet);
    auto waiting = sheet->result();
    const QVariant result = co_await std::move(waiting);
    co_return result.toBool();
}

} // namespace asset_route
