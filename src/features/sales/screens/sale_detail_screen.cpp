/*
 * Fetches one share sale by its id and shows it as a scrollable card with a coloured band, titled
 * sections of label and value lines, and rows that open its PDF notes. A load starts in the
 * constructor and can be repeated from the app bar or the retry signal; the state view numbers
 * each load so that a reply overtaken by a newer one is dropped. A good reply goes into m_sale,
 * then into the bar title, and then into a card built from scratch. The free functions above the
 * class turn the sale into plain section data first and into widgets second, so which lines appear
 * is decided apart from how they look.
 */
#include "features/sales/screens/sale_detail_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/widgets/sale_detail_look.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace look = sale_detail_look;

namespace {

enum SaleDetailPage { SaleDetailLoadingPage, SaleDetailErrorPage, SaleDetailSalePage };

// One line of a section: icon, label, value, and how it is drawn.
struct SaleDetailLine
{
    // The defaults let a line be written with just icon and label when its value is filled in
    // later, as the optional lines do. The arguments are positional, so a line that wants a copy
    // button but no highlight has to spell out the value and the false before it.
    SaleDetailLine(QString i, QString l, QString v = {}, bool h = false, QString c = {})
        : icon(std::move(i)), label(std::move(l)), value(std::move(v)), highlight(h),
          copyLabel(std::move(c))
    {}
    QString icon;
    QString label;
    QString value;
    bool highlight = false;
    QString copyLabel; // a copy button after the value when set
};

struct SaleDetailSection
{
    QString title;
    QList<SaleDetailLine> lines;
};

// Takes whole paise: 250050 stands for 2500.50 rupees. The rates are doubles and go through
// saleDetailRate; a qint64 converts to double silently, so the compiler won't catch the wrong
// helper being called.
QString saleDetailRupees(qint64 paise)
{
    return currency_format::formatPaiseSymbol(paise);
}

QString saleDetailRate(double value)
{
    return currency_format::formatInrSymbol(value);
}

QString saleDetailPercent(double value)
{
    return currency_format::formatPercent(value);
}

// Decides which lines a sale gets and in what order; the card draws the result as it stands.
// Sections are added even when none of their optional lines apply, so the last one can consist of
// its title alone.
QList<SaleDetailSection> saleDetailSections(const ShareSale &s)
{
    QList<SaleDetailSection> out;
    // Appends the line only when the backend value is present, copying the value into it first. A
    // value that is present but empty still produces a line with a blank right side; texts that
    // should vanish when empty are tested separately further down.
    const auto optional = [](QList<SaleDetailLine> &lines, const std::optional<QString> &value,
                             SaleDetailLine line) {
        if (!value)
            return;
        line.value = *value;
        lines.append(line);
    };

    SaleDetailSection general{QStringLiteral("General Information"), {}};
    // A reference into the section, so the appends below fill general itself. The section is
    // copied into the result once complete; a line appended after that copy would not be shown.
    auto &g = general.lines;
    g.append({QStringLiteral("tag"), QStringLiteral("Sale Code"), s.saleCode, false,
              QStringLiteral("Sale code")});
    g.append({QStringLiteral("inventory_2"), QStringLiteral("Product"), s.productLongName});
    g.append({QStringLiteral("person"), QStringLiteral("Client"), s.clientName});
    optional(g, s.clientCode, {QStringLiteral("badge"), QStringLiteral("Client Code")});
    optional(g, s.baName, {QStringLiteral("handshake"), QStringLiteral("Associate")});
    // The empty value and the false only hold the places before the copy label. The real code
    // replaces the empty value before the line is stored, so the copy button gets the code and not
    // an empty text.
    optional(g, s.baCode,
             {QStringLiteral("qr_code"),
              QStringLiteral("Associate Code"),
              {},
              false,
              QStringLiteral("Associate code")});
    g.append({QStringLiteral("event"), QStringLiteral("Date"), s.saleDate});
    g.append({QStringLiteral("format_list_numbered"), QStringLiteral("Quantity"),
              currency_format::formatCount(s.quantity)});
    optional(g, s.rmName, {QStringLiteral("support_agent"), QStringLiteral("RM")});
    optional(g, s.employeeCode, {QStringLiteral("badge"), QStringLiteral("Employee Code")});
    out.append(general);

    SaleDetailSection rates{QStringLiteral("Rates & Commitments"), {}};
    rates.lines.append({QStringLiteral("currency_rupee"), QStringLiteral("Client Rate"),
                        saleDetailRate(s.landingRateToClient), true});
    // Tests presence and not size, so a rate of 0 that was sent is still shown. The associate TDS
    // and due lines below work the other way: they are plain numbers and are left out at 0.
    if (s.landingRateToBa)
        rates.lines.append({QStringLiteral("currency_rupee"), QStringLiteral("Associate Rate"),
                            saleDetailRate(*s.landingRateToBa)});
    rates.lines.append({QStringLiteral("savings"), QStringLiteral("Associate Commitment"),
                        currency_format::formatPaise(s.baCommitment)});
    out.append(rates);

    SaleDetailSection taxes{QStringLiteral("Taxes & Duties"), {}};
    auto &t = taxes.lines;
    t.append({QStringLiteral("percent"), QStringLiteral("Stamp %"),
              saleDetailPercent(s.stampDutyPercent)});
    t.append({QStringLiteral("receipt_long"), QStringLiteral("Stamp Value"),
              saleDetailRupees(s.stampDutyValue)});
    t.append({QStringLiteral("percent"), QStringLiteral("TDS %"), saleDetailPercent(s.tdsPercent)});
    t.append(
        {QStringLiteral("receipt"), QStringLiteral("TDS Value"), saleDetailRupees(s.tdsValue)});
    if (s.baTdsPercent > 0)
        t.append({QStringLiteral("percent"), QStringLiteral("Associate TDS %"),
                  saleDetailPercent(s.baTdsPercent)});
    if (s.baTdsAmount > 0)
        t.append({QStringLiteral("receipt"), QStringLiteral("Associate TDS Amt"),
                  saleDetailRupees(s.baTdsAmount)});
    out.append(taxes);

    SaleDetailSection totals{QStringLiteral("Final Calculations"), {}};
    auto &f = totals.lines;
    f.append({QStringLiteral("payments"), QStringLiteral("Total"), saleDetailRupees(s.totalPayment),
              true});
    f.append(
        {QStringLiteral("trending_up"), QStringLiteral("Net Sale"), saleDetailRupees(s.netSale)});
    f.append({QStringLiteral("account_balance_wallet"), QStringLiteral("Associate Sale"),
              saleDetailRupees(s.baSaleAmount)});
    f.append({QStringLiteral("download_done"), QStringLiteral("Already Received"),
              saleDetailRupees(s.alreadyReceived)});
    f.append({QStringLiteral("pending_actions"), QStringLiteral("Due Client"),
              saleDetailRupees(s.duePaymentClient), true});
    if (s.duePaymentBa > 0)
        f.append({QStringLiteral("pending"), QStringLiteral("Due Associate"),
                  saleDetailRupees(s.duePaymentBa)});
    f.append({QStringLiteral("account_balance"), QStringLiteral("Net Receivable"),
              saleDetailRupees(s.netReceivable)});
    out.append(totals);

    SaleDetailSection status{QStringLiteral("Status & Notes"), {}};
    auto &st = status.lines;
    optional(st, s.deliveryStatus, {QStringLiteral("local_shipping"), QStringLiteral("Delivery")});
    optional(st, s.paymentStatus, {QStringLiteral("payment"), QStringLiteral("Payment")});
    optional(st, s.clientTdsStatus,
             {QStringLiteral("fact_check"), QStringLiteral("Client TDS Status")});
    optional(st, s.stampDutyStatus, {QStringLiteral("gavel"), QStringLiteral("Stamp Duty Status")});
    // Like the associate rate, a commission of 0 is shown as long as the value is present.
    if (s.associateCommission)
        st.append({QStringLiteral("monetization_on"), QStringLiteral("Commission"),
                   saleDetailRupees(*s.associateCommission)});
    optional(st, s.associatePaymentStatus,
             {QStringLiteral("payments"), QStringLiteral("Associate Payment")});
    // Needs both tests: the first guards the dereference, the second drops a reason that is
    // present but blank. The note below follows the same rule.
    if (s.rejectionReason && !s.rejectionReason->isEmpty())
        st.append(
            {QStringLiteral("block"), QStringLiteral("Rejection Reason"), *s.rejectionReason});
    if (s.dealNote && !s.dealNote->isEmpty())
        st.append({QStringLiteral("sticky_note_2"), QStringLiteral("Note"), *s.dealNote});
    out.append(status);
    return out;
}

QFrame *saleDetailDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setProperty("saleDetailRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

// The label is fixed to the size of the pixmap, so icons of one size take the same width and the
// texts beside them line up from row to row.
QLabel *saleDetailIcon(const QString &name, QRgb colour, int size, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    icon->setPixmap(icons::icon(name, look::color(colour), size).pixmap(size, size));
    icon->setFixedSize(size, size);
    return icon;
}

// icon, label in two fifths of the width, value right-aligned in the other three.
QWidget *saleDetailFieldLine(const SaleDetailLine &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("saleLine"));
    row->setProperty("label", line.label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, look::lineGap / 2, 0, look::lineGap / 2);
    layout->setSpacing(look::lineGap * 2);
    layout->addWidget(saleDetailIcon(line.icon, look::muted, look::fieldIcon, row), 0,
                      Qt::AlignTop);
    auto *label = look::label(line.label, look::muted, look::bodyText, theme::weightMedium, row);
    label->setObjectName(QStringLiteral("lineLabel"));
    label->setWordWrap(true);
    layout->addWidget(label, 2);

    auto *valueBox = new QHBoxLayout;
    valueBox->setSpacing(4);
    valueBox->addStretch(1);
    // A highlighted line differs in colour, size and weight, the weight being one step of 100
    // above bold. The key figures, such as Client Rate, Total and Due Client, use it.
    auto *value = line.highlight ? look::label(line.value, look::highlight, look::highlightText,
                                               theme::weightBold + 100, row)
                                 : look::label(line.value, look::ink, look::bodyText,
                                               theme::weightSemiBold, row);
    value->setObjectName(QStringLiteral("lineValue"));
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets the user select and copy a value that has no copy button of its own.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueBox->addWidget(value, 1);
    if (!line.copyLabel.isEmpty()) {
        auto *copy = new CopyCodeButton(line.value, line.copyLabel, look::copyIcon, {}, row);
        copy->setObjectName(QStringLiteral("lineCopy"));
        valueBox->addWidget(copy);
    }
    layout->addLayout(valueBox, 3);
    return row;
}

QWidget *saleDetailSectionTitle(const QString &title, QWidget *parent)
{
    auto *label = look::label(title, look::ink, look::sectionText, theme::weightBold, parent);
    label->setObjectName(QStringLiteral("sectionTitle"));
    return label;
}

} // namespace

// Builds the bar, the scroll area and the state view before the first load, because load() uses
// the state view at once and the bar and scroll area when the reply arrives.
SaleDetailScreen::SaleDetailScreen(qint64 saleId, QWidget *parent)
    : QWidget(parent), m_saleId(saleId), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("saleDetailScreen"));
    setProperty("saleDetailRole", QStringLiteral("page"));
    // A QWidget subclass does not paint a background from a style sheet unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());

    CommonAppBar::Options bar;
    bar.title = titleFor(std::nullopt);
    // Returns the task to the bar instead of detaching it, so the bar can wait for the refresh to
    // end. The retry signal below has nobody to wait for the task, so there it is detached.
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    m_bar = new CommonAppBar(std::move(bar), this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saleScroll"));
    m_scroll->setProperty("saleDetailRole", QStringLiteral("scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_state = new LoadedStateView(m_scroll, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    screen_layout::barOverBody(this, m_bar, m_state);

    // Has to stay last. The coroutine runs straight away up to its first suspension, so its
    // opening lines execute inside this constructor.
    detach(load());
}

SaleDetailScreen::~SaleDetailScreen() = default;

// Without a sale the title is the bare "Sale Detail"; with a sale whose code is SS-104 it becomes
// "Sale Detail — SS-104".
QString SaleDetailScreen::titleFor(const std::optional<ShareSale> &sale)
{
    if (!sale)
        return QStringLiteral("Sale Detail");
    return QStringLiteral("Sale Detail — ") + sale->saleCode;
}

// Reads the title back from the bar's label, so it reports what the bar holds. The full text is
// used because the drawn text may be shortened to fit. Empty when the bar has no such label.
QString SaleDetailScreen::title() const
{
    const auto *label = m_bar->findChild<ElidedLabel *>(QStringLiteral("appBarTitle"));
    return label ? label->fullText() : QString();
}

// Idle counts as loading too, so a caller asking before the first load has begun is not told that
// a result is there.
bool SaleDetailScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle ||
           m_state->phase() == LoadedStateView::Phase::Loading;
}

// Each run ends in one of three ways: dropped without a signal when the screen is gone or a newer
// load has taken over, failed, or succeeded. The last two emit loadFinished as their final step,
// after the state view has been updated.
QCoro::Task<> SaleDetailScreen::load()
{
    QPointer<SaleDetailScreen> self(this);
    const int load = m_state->begin();
    const CrmObject reply = co_await CRMService::fetchSaleDetail(m_saleId);
    // The user may close the screen or refresh while the request is out. The pointer must be
    // tested first, since m_state is a member and can't be read once the screen is deleted.
    if (!self || !m_state->isCurrent(load))
        co_return;
    QString failure;
    std::optional<ShareSale> sale;
    if (reply.ok) {
        // A reply can arrive intact and still not parse as a sale. Catching the exception here
        // turns that into the same error page as a failed request; uncaught, it would leave the
        // coroutine with the state view still loading.
        try {
            sale = ShareSale::fromJson(reply.value);
        } catch (const std::exception &e) {
            failure = app_messages::describeApiError(e);
        }
    } else {
        // The backend's own text is preferred. With no text, a status of 404 gives "Request failed
        // (404)", so the failure is never an empty string, which the code below reads as success.
        failure = reply.error.isEmpty() ? QStringLiteral("Request failed (%1)").arg(reply.status)
                                        : reply.error;
    }
    // Stored on success as well, when it is empty, which clears the error of an earlier load.
    m_loadError = failure;
    // Leaves m_sale, the title and the card untouched, so after a failed refresh they still hold
    // the last sale that loaded.
    if (!failure.isEmpty()) {
        m_state->fail(load, QStringLiteral("Couldn't load sale detail\n") + failure);
        emit loadFinished();
        co_return;
    }
    // The order matters: rebuildCard() reads m_sale, and the state view is told of success only
    // once the new card is in the scroll area, so the old card is not presented as the new result.
    m_sale = sale;
    if (auto *label = m_bar->findChild<ElidedLabel *>(QStringLiteral("appBarTitle")))
        label->setFullText(titleFor(m_sale));
    rebuildCard();
    m_state->succeed(load, 1);
    emit loadFinished();
}

// Requires m_sale to hold a value, as it is dereferenced without a test; load() calls this right
// after setting it. The whole card is built anew each time, so no widget from an earlier load
// needs updating.
void SaleDetailScreen::rebuildCard()
{
    const ShareSale &s = *m_sale;
    auto *holder = new QWidget;
    holder->setProperty("saleDetailRole", QStringLiteral("clear"));
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(look::pagePadding, look::pagePadding, look::pagePadding,
                               look::pagePadding);
    // The stretches 1, 100 and 1 centre the card. At a free width of 1020 the card gets about 1000
    // and each side 10; once the card reaches its maximum width, the rest is shared equally by the
    // two sides.
    centre->addStretch(1);

    auto *card = new QFrame(holder);
    card->setObjectName(QStringLiteral("saleCard"));
    card->setProperty("saleDetailRole", QStringLiteral("card"));
    card->setMaximumWidth(look::cardMaxWidth);
    // Maximum keeps the card from growing taller than its content when there is height to spare.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    centre->addWidget(card, 100);
    centre->addStretch(1);

    auto *cardLayout = new QVBoxLayout(card);
    // No margin at the sides or top, so the band reaches the card's edges. The band and the body
    // bring their own padding; only the bottom padding comes from here.
    cardLayout->setContentsMargins(0, 0, 0, look::cardPadding);
    cardLayout->setSpacing(0);

    // The band: receipt icon, the code as a copyable code, the status chip under it.
    auto *band = new QFrame(card);
    band->setObjectName(QStringLiteral("saleBand"));
    band->setProperty("saleDetailRole", QStringLiteral("band"));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(look::cardPadding, look::cardPadding, look::cardPadding,
                                   look::cardPadding);
    bandLayout->setSpacing(look::sectionGap);
    bandLayout->addWidget(
        saleDetailIcon(QStringLiteral("receipt_long"), look::highlight, look::bandIcon, band), 0,
        Qt::AlignTop);
    auto *bandText = new QVBoxLayout;
    bandText->setSpacing(look::lineGap);
    const TextStyle codeStyle{look::font(look::codeText, theme::weightBold),
                              look::color(look::highlight)};
    auto *code = new CopyableCode(s.saleCode, QStringLiteral("Sale code"), codeStyle,
                                  QStringLiteral("-"), look::dialogCopyIcon, band);
    code->setObjectName(QStringLiteral("saleCode"));
    bandText->addWidget(code);
    bandText->addWidget(statusChip(s.status, band), 0, Qt::AlignLeft);
    bandLayout->addLayout(bandText, 1);
    cardLayout->addWidget(band);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(look::cardPadding, look::sectionGap, look::cardPadding, 0);
    body->setSpacing(look::lineGap);
    const QList<SaleDetailSection> sections = saleDetailSections(s);
    for (int i = 0; i < sections.size(); ++i) {
        // Dividers go between sections, not above the first, which follows the band directly. Five
        // sections get four dividers, and the documents block adds its own.
        if (i > 0)
            body->addWidget(saleDetailDivider(card));
        body->addWidget(saleDetailSectionTitle(sections.at(i).title, card));
        for (const SaleDetailLine &line : sections.at(i).lines)
            body->addWidget(saleDetailFieldLine(line, card));
    }

    // Turns a missing address into an empty one, so both cases are handled by one test. The
    // documents block, with its divider and title, appears when at least one address is left.
    const QString dealNote = s.dealNotePdf.value_or(QString());
    const QString signedNote = s.signedDealNotePdf.value_or(QString());
    if (!dealNote.isEmpty() || !signedNote.isEmpty()) {
        body->addWidget(saleDetailDivider(card));
        body->addWidget(saleDetailSectionTitle(QStringLiteral("Documents"), card));
        if (!dealNote.isEmpty())
            body->addWidget(documentRow(QStringLiteral("picture_as_pdf"),
                                        QStringLiteral("Deal Note"), dealNote,
                                        QStringLiteral("openDealNote"), card));
        if (!signedNote.isEmpty())
            body->addWidget(documentRow(QStringLiteral("verified"),
                                        QStringLiteral("Signed Deal Note"), signedNote,
                                        QStringLiteral("openSignedDealNote"), card));
    }
    cardLayout->addLayout(body);

    auto *outer = new QWidget;
    outer->setProperty("saleDetailRole", QStringLiteral("clear"));
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(holder);
    // The scroll area stretches this widget to the height of the viewport. The stretch takes up
    // the surplus, which keeps a short card at the top.
    outerLayout->addStretch(1);
    m_scroll->setWidget(outer); // deletes the card of the previous load
}

// Matches the status exactly, capitals included, and gives any other text the neutral tone while
// still showing it. One tone serves both parts of the chip: tinted for the fill, full for the
// text.
QWidget *SaleDetailScreen::statusChip(const QString &status, QWidget *parent) const
{
    QRgb tone = look::otherStatus;
    if (status == QLatin1String("APPROVED"))
        tone = look::approved;
    else if (status == QLatin1String("PENDING"))
        tone = look::pending;
    else if (status == QLatin1String("REJECTED"))
        tone = look::rejected;
    pill::Style style;
    style.background = look::tint(tone, look::chipFillOpacity);
    style.foreground = look::color(tone);
    style.padding = 10;
    style.radius = look::chipRadius;
    auto *chip = new PillLabel(status, style, parent);
    chip->setFont(look::font(look::smallText, theme::weightBold));
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setProperty("tone", look::color(tone).name());
    return chip;
}

QWidget *SaleDetailScreen::documentRow(const QString &icon, const QString &label,
                                       const QString &address, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("documentRow"));
    row->setProperty("label", label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, look::lineGap / 2, 0, look::lineGap / 2);
    layout->setSpacing(look::lineGap * 2);
    layout->addWidget(saleDetailIcon(icon, look::muted, look::fieldIcon, row));
    layout->addWidget(look::label(label, look::muted, look::bodyText, theme::weightMedium, row), 1);
    auto *open = new QPushButton(
        icons::icon(QStringLiteral("open_in_new"), look::color(look::link), look::cellIcon),
        QStringLiteral("Open"), row);
    open->setObjectName(name);
    open->setProperty("saleDetailRole", QStringLiteral("open"));
    open->setCursor(Qt::PointingHandCursor);
    // The address is copied into the lambda because the parameter is a reference that ends with
    // this call. The button pointer is valid when the lambda runs, since the button's own click
    // triggers it.
    connect(open, &QPushButton::clicked, this,
            [this, open, address] { detach(openDocument(open, address)); });
    layout->addWidget(open);
    return row;
}

// The address is taken by value so that the coroutine keeps its own copy. A reload during the wait
// deletes the button together with the lambda that held the address.
QCoro::Task<> SaleDetailScreen::openDocument(QPushButton *button, QString address)
{
    // The opener reports its own failures; the button waits for it so the document is not
    // fetched twice.
    QPointer<QPushButton> guard(button);
    button->setEnabled(false);
    co_await media_auth::openRemoteDocument(this, address);
    // The button is gone if the card was rebuilt in the meantime; the new card has a fresh,
    // enabled button. After the wait only this guard is used, not a member of the screen, which
    // may have been closed too.
    if (guard)
        guard->setEnabled(true);
}
