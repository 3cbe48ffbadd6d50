/*
 * Shows one sale in a scrolling body between a fixed header and footer, and reports a click on
 * "Approve" or "Reject" by signal with the sale's id. The constructor copies the sale before
 * anything else, because body() reads its values from that copy and the footer's buttons read the
 * id from it later. body() first collects the lines as plain data and then builds the widgets from
 * them. The signals neither close the dialog nor make it busy; that is left to the code that
 * handles them. While setBusy(true) holds, the buttons, the backdrop and reject() are all locked.
 */
#include "features/sales/widgets/sale_approval_detail_dialog.h"

#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/deals/purchase_list_look.h"
#include "features/sales/sale_approval_look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = sale_approval_look;

namespace {

constexpr int kBodyMargin = 24;
constexpr int kCopyIcon = 14;

// Takes whole paise, unlike rate below, which takes a double. A rate of 12.5 passed here would be
// cut to 12 and read as 12 paise.
QString rupees(qint64 paise)
{
    return currency_format::formatPaiseSymbol(paise);
}

QString rate(double value)
{
    return currency_format::formatInrSymbol(value);
}

// Used for the associate commitment alone; the other paise amounts go through rupees.
QString plain(qint64 paise)
{
    return currency_format::formatPaise(paise);
}

QString percent(double value)
{
    return currency_format::formatPercent(value);
}

// name() writes "#rrggbb" without the alpha, so a half-transparent 0x80ff0000 comes out as
// "#ff0000".
QString hex(QRgb c)
{
    return QColor::fromRgba(c).name();
}

// One detail row as data. Rows are written as brace lists filled by position, so a highlighted row
// without a copy button needs an empty {} in the copyLabel place.
struct Line
{
    QString icon;
    QString label;
    QString value;
    QString copyLabel; // a copy button when set
    bool highlight = false;
};

// One line: icon, label (two fifths) and the value at the right (three fifths).
QWidget *lineWidget(const Line &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The object name contains the visible label, as in "detailRow:Client", so rewording a label
    // also changes the names of its row and value.
    row->setObjectName(QStringLiteral("detailRow:") + line.label);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    icon->setPixmap(icons::icon(line.icon, QColor::fromRgba(look::grey), look::rowIcon)
                        .pixmap(look::rowIcon, look::rowIcon));
    layout->addWidget(icon);
    QLabel *label =
        purchase_look::label(line.label, look::grey, look::bodyText, theme::weightMedium, row);
    label->setWordWrap(true);
    layout->addWidget(label, 2);
    auto *valueBox = new QHBoxLayout;
    valueBox->setSpacing(4);
    valueBox->addStretch(1);
    QLabel *value = line.highlight
                        ? purchase_look::label(line.value, look::darkIndigo, look::highlightText,
                                               look::weightExtraBold, row)
                        : purchase_look::label(line.value, look::ink, look::bodyText,
                                               theme::weightSemiBold, row);
    value->setObjectName(QStringLiteral("detailValue:") + line.label);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets the user select and copy a value that has no copy button.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueBox->addWidget(value, 1);
    // The button copies the value as shown. Only the sale code sets copyLabel, so the fixed object
    // name below occurs once in the dialog.
    if (!line.copyLabel.isEmpty()) {
        auto *copy = new CopyCodeButton(line.value, line.copyLabel, kCopyIcon, {}, row);
        copy->setObjectName(QStringLiteral("copySaleCode"));
        valueBox->addWidget(copy);
    }
    layout->addLayout(valueBox, 3);
    return row;
}

QLabel *sectionTitle(const QString &title, QWidget *parent)
{
    QLabel *label = purchase_look::label(title.toUpper(), look::indigo, look::sectionText,
                                         theme::weightBold, parent);
    label->setObjectName(QStringLiteral("detailSection"));
    // font() gives no access for changes in place, so the spacing is set on a copy that has to be
    // put back with setFont.
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(f);
    return label;
}

} // namespace

// The caller works out backdated and ageDays; they only shape the warning in body() and are not
// kept.
SaleApprovalDetailDialog::SaleApprovalDetailDialog(const ShareSale &sale, bool backdated,
                                                   std::optional<int> ageDays, QWidget *parent)
    : QDialog(parent), m_sale(sale)
{
    setObjectName(QStringLiteral("saleApprovalDetail"));
    setWindowTitle(QStringLiteral("Sale Approval Detail"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Each single arg() call fills the lowest marker left, everywhere it occurs: first %1, then
    // all three uses of %2. The last call fills %3 to %9 in the order of its arguments, so a
    // colour added in the middle shifts those after it.
    setStyleSheet(QStringLiteral("#saleApprovalDetail { background: %1; border-radius: %2px; }"
                                 "#detailHeader { background: %3; border-top-left-radius: %2px;"
                                 " border-top-right-radius: %2px; }"
                                 "#backdatedWarning { background: %4; border: 1px solid %5;"
                                 " border-radius: 10px; }"
                                 "#rejectButton { color: %6; border: 1px solid %6; border-radius:"
                                 " 8px; padding: 8px 16px; background: transparent; }"
                                 "#approveButton { color: white; background: %7; border: none;"
                                 " border-radius: 8px; padding: 8px 16px; }"
                                 "#rejectButton:disabled, #approveButton:disabled { color: %8;"
                                 " border-color: %8; background: %9; }")
                      .arg(hex(look::white))
                      .arg(look::dialogRadius)
                      .arg(hex(look::paleIndigo), hex(look::backdatedFill),
                           hex(look::warningBorder), hex(look::failureRed), hex(look::approveGreen),
                           hex(palette::grey500), hex(palette::grey200)));
    DialogBackdropOptions options;
    // A click beside the dialog closes it; setBusy turns this off and on again.
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(this, options);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Only the body has a stretch factor, so it takes the spare height and scrolls while header
    // and footer stay in view. footer() also creates the two buttons that setBusy uses, so it has
    // to run before any call of that.
    root->addWidget(header());
    root->addWidget(body(backdated, ageDays), 1);
    root->addWidget(footer());

    // Used when there is no primary screen. Otherwise the dialog may take 85 % of the usable
    // height: 850 px out of 1000.
    int maxHeight = 700;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        maxHeight = int(screen->availableGeometry().height() * 0.85);
    setFixedWidth(look::dialogWidth);
    // The dialog opens at this height and can be made lower but not higher; its width is fixed.
    setMaximumHeight(maxHeight);
    resize(look::dialogWidth, maxHeight);
}

QWidget *SaleApprovalDetailDialog::header()
{
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("detailHeader"));
    head->setAttribute(Qt::WA_StyledBackground, true);
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(20, 14, 12, 14);
    auto *icon = new QLabel(head);
    icon->setPixmap(
        icons::icon(QStringLiteral("assignment_turned_in"), QColor::fromRgba(look::indigo), 26)
            .pixmap(26, 26));
    row->addWidget(icon);
    QLabel *title = purchase_look::label(QStringLiteral("Sale Approval Detail"), look::ink,
                                         look::titleText, theme::weightBold, head);
    title->setObjectName(QStringLiteral("detailTitle"));
    row->addWidget(title, 1);
    auto *close = new QToolButton(head);
    close->setObjectName(QStringLiteral("detailClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(look::grey), 22));
    // reject() is virtual, so the cross reaches the override below and does nothing while a
    // decision runs.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return head;
}

QWidget *SaleApprovalDetailDialog::body(bool backdated, std::optional<int> ageDays)
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailScroll"));
    // The content follows the width of the scroll area, which lets long labels and values wrap
    // instead of running out of view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent; it belongs to the scroll area from setWidget() at the end on.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailBody"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    column->setSpacing(4);

    if (backdated) {
        auto *warning = new QFrame(content);
        warning->setObjectName(QStringLiteral("backdatedWarning"));
        auto *row = new QHBoxLayout(warning);
        row->setContentsMargins(12, 10, 12, 10);
        auto *icon = new QLabel(warning);
        icon->setPixmap(
            icons::icon(QStringLiteral("event_busy"), QColor::fromRgba(look::warningText), 20)
                .pixmap(20, 20));
        row->addWidget(icon, 0, Qt::AlignTop);
        // An unknown age reads "several days old"; an age of 5 reads "5 days old".
        const QString age = ageDays ? QString::number(*ageDays) : QStringLiteral("several");
        QLabel *text = purchase_look::label(
            QStringLiteral("Sale date is ") + age +
                QStringLiteral(" days old (more than the 3-day auto-approve window) -- it needs "
                               "your review."),
            look::warningText, look::cellText, theme::weightSemiBold, warning);
        text->setObjectName(QStringLiteral("backdatedWarningText"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addWidget(warning);
        column->addSpacing(12);
    }

    const ShareSale &s = m_sale;
    // Unset and blank text both count as absent. The test also has to come before each dereference
    // of an optional text below.
    const auto present = [](const std::optional<QString> &text) {
        return text && !text->trimmed().isEmpty();
    };
    // Lines are collected per section before any widget is made, so the loop below knows which
    // section is the last.
    QList<std::pair<QString, QList<Line>>> sections;
    {
        // The sale code's fourth entry is its copyLabel; rows with three entries get no copy
        // button and no highlight.
        QList<Line> lines{{QStringLiteral("tag"), QStringLiteral("Sale Code"), s.saleCode,
                           QStringLiteral("Sale code")},
                          {QStringLiteral("inventory_2"), QStringLiteral("Product"), s.productName},
                          {QStringLiteral("person"), QStringLiteral("Client"), s.clientName}};
        // Lines appear in the order they are added, which puts the associate between client and
        // date.
        if (present(s.baName))
            lines.append({QStringLiteral("badge"), QStringLiteral("Associate"), *s.baName});
        lines.append({QStringLiteral("calendar_today"), QStringLiteral("Date"), s.saleDate});
        lines.append({QStringLiteral("layers"), QStringLiteral("Quantity"),
                      currency_format::formatCount(s.quantity)});
        sections.append({QStringLiteral("General Information"), lines});
    }
    {
        QList<Line> lines{{QStringLiteral("currency_rupee"),
                           QStringLiteral("Client Rate"),
                           rate(s.landingRateToClient),
                           {},
                           true}};
        // Tested for being set and not for its value, so an associate rate of 0 is still shown.
        if (s.landingRateToBa)
            lines.append({QStringLiteral("currency_rupee"), QStringLiteral("Associate Rate"),
                          rate(*s.landingRateToBa)});
        lines.append({QStringLiteral("handshake"), QStringLiteral("Associate Commitment"),
                      plain(s.baCommitment)});
        sections.append({QStringLiteral("Rates & Commitments"), lines});
    }
    {
        QList<Line> lines{
            {QStringLiteral("percent"), QStringLiteral("Stamp %"), percent(s.stampDutyPercent)},
            {QStringLiteral("receipt"), QStringLiteral("Stamp Value"), rupees(s.stampDutyValue)},
            {QStringLiteral("percent"), QStringLiteral("TDS %"), percent(s.tdsPercent)},
            {QStringLiteral("receipt"), QStringLiteral("TDS Value"), rupees(s.tdsValue)}};
        // Percentage and amount are tested separately, so either can appear alone. Zero hides
        // them, while the sale's own stamp and TDS lines are shown at zero too.
        if (s.baTdsPercent > 0)
            lines.append({QStringLiteral("percent"), QStringLiteral("Associate TDS %"),
                          percent(s.baTdsPercent)});
        if (s.baTdsAmount > 0)
            lines.append({QStringLiteral("receipt"), QStringLiteral("Associate TDS Amt"),
                          rupees(s.baTdsAmount)});
        sections.append({QStringLiteral("Taxes & Duties"), lines});
    }
    {
        QList<Line> lines{
            {QStringLiteral("account_balance_wallet"),
             QStringLiteral("Total"),
             rupees(s.totalPayment),
             {},
             true},
            {QStringLiteral("calculate"), QStringLiteral("Net Sale"), rupees(s.netSale)},
            {QStringLiteral("swap_horiz"), QStringLiteral("Associate Sale"),
             rupees(s.baSaleAmount)},
            {QStringLiteral("account_balance"),
             QStringLiteral("Due Client"),
             rupees(s.duePaymentClient),
             {},
             true}};
        // The associate's due is listed only above zero; the client's due is listed at any amount,
        // 0 included.
        if (s.duePaymentBa > 0)
            lines.append({QStringLiteral("account_balance"), QStringLiteral("Due Associate"),
                          rupees(s.duePaymentBa)});
        sections.append({QStringLiteral("Final Calculations"), lines});
    }
    {
        // Each line here is optional, but the section is added regardless, so its heading stands
        // alone when none applies.
        QList<Line> lines;
        if (present(s.deliveryStatus))
            lines.append(
                {QStringLiteral("local_shipping"), QStringLiteral("Delivery"), *s.deliveryStatus});
        if (present(s.paymentStatus))
            lines.append({QStringLiteral("payment"), QStringLiteral("Payment"), *s.paymentStatus});
        // A commission of 0 counts as set and is shown; only an unset one is left out.
        if (s.associateCommission)
            lines.append({QStringLiteral("payments"), QStringLiteral("Commission"),
                          rupees(*s.associateCommission)});
        if (present(s.associatePaymentStatus))
            lines.append({QStringLiteral("rule"), QStringLiteral("Associate Payment"),
                          *s.associatePaymentStatus});
        if (present(s.dealNote))
            lines.append({QStringLiteral("note"), QStringLiteral("Note"), *s.dealNote});
        sections.append({QStringLiteral("Status & Notes"), lines});
    }

    for (qsizetype i = 0; i < sections.size(); ++i) {
        column->addWidget(sectionTitle(sections.at(i).first, content));
        column->addSpacing(6);
        for (const Line &line : sections.at(i).second)
            column->addWidget(lineWidget(line, content));
        // Dividers go between sections only: the five sections get four, and none follows the
        // last.
        if (i + 1 < sections.size()) {
            auto *divider = new QFrame(content);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(hex(palette::grey200)));
            column->addSpacing(8);
            column->addWidget(divider);
            column->addSpacing(8);
        }
    }
    // Takes up spare height below the last section, so the rows stay together at the top.
    column->addStretch(1);
    // The scroll area takes ownership here. Qt asks for the content's layout to be in place before
    // this call, so it comes last.
    scroll->setWidget(content);
    return scroll;
}

QWidget *SaleApprovalDetailDialog::footer()
{
    auto *foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("detailFooter"));
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(20, 12, 20, 16);
    row->setSpacing(12);
    // The leading stretch pushes both buttons to the right edge.
    row->addStretch(1);
    m_reject = new QPushButton(QStringLiteral("Reject"), foot);
    m_reject->setObjectName(QStringLiteral("rejectButton"));
    m_reject->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(look::failureRed), 18));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one. With this off for both, Enter neither rejects nor approves a sale.
    m_reject->setAutoDefault(false);
    m_approve = new QPushButton(QStringLiteral("Approve"), foot);
    m_approve->setObjectName(QStringLiteral("approveButton"));
    m_approve->setIcon(icons::icon(QStringLiteral("check"), QColor::fromRgba(look::white), 18));
    m_approve->setAutoDefault(false);
    // m_busy is read at the time of the click. The signal carries the id of the dialog's own copy,
    // so it names the sale that was on show.
    connect(m_reject, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            emit rejectRequested(m_sale.id);
    });
    connect(m_approve, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            emit approveRequested(m_sale.id);
    });
    row->addWidget(m_reject);
    row->addWidget(m_approve);
    return foot;
}

// The caller sets this before it sends a decision and must clear it when that fails, or the user
// cannot close the dialog or try again.
void SaleApprovalDetailDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_approve->setEnabled(!busy);
    m_reject->setEnabled(!busy);
    // Held open while a decision runs: a click beside it or Escape does nothing.
    DialogBackdropOptions options = DialogBackdrop::options(this);
    // The present options are read and only this one is changed, so other backdrop settings
    // survive.
    options.dismissOnBackdrop = !busy;
    DialogBackdrop::setOptions(this, options);
}

// The header's cross and Escape both end here. Calls from code are ignored while busy as well, so
// closing the dialog this way after a decision needs setBusy(false) first.
void SaleApprovalDetailDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}
