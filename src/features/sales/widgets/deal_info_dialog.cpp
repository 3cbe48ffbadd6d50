/*
 * Shows one deal as headed sections of label and value lines in a scrolling dialog of limited
 * size. sectionsOf turns the row into plain text without touching widgets, and the constructor
 * lays that text out, so a further line of information needs a change only in sectionsOf. The
 * constructor's order matters: the shared frame comes first because it supplies the title, content
 * and actions that later steps fill, and the height is measured once the body is complete.
 */
#include "features/sales/widgets/deal_info_dialog.h"

#include "core/json.h"
#include "core/widgets/copyable_code.h"
#include "features/sales/models/signed_note_check_model.h"
#include "features/sales/widgets/sale_detail_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = sale_detail_look;
using namespace signed_note_check;

// Returns the sections in display order. An empty value is kept as it is here and becomes a dash
// only when it is drawn.
QList<DealInfoDialog::Section> DealInfoDialog::sectionsOf(const QJsonObject &row)
{
    const auto text = [&](const char *key) { return json::text(row, QString::fromLatin1(key)); };
    const auto amount = [&](const char *key) {
        return formatAmount(row.value(QString::fromLatin1(key)));
    };
    const QString longName = text("product_long_name");
    // The long name wins; the short one stands in only when the long one is empty.
    const QString product = longName.isEmpty() ? text("product_short_name") : longName;
    return {
        {QStringLiteral("Deal"),
         {{QStringLiteral("Deal Code"), text("sale_code")},
          {QStringLiteral("Sale Date"), formatDate(row.value(QStringLiteral("sale_date")))},
          {QStringLiteral("Sale Type"), text("sale_type")},
          {QStringLiteral("Sale Person"), text("sale_person")},
          {QStringLiteral("Approved On"), text("approved_at")}}},
        {QStringLiteral("Client"),
         {{QStringLiteral("Client Name"), text("client_name")},
          {QStringLiteral("Associate"), text("ba_name")},
          {QStringLiteral("PAN No."), text("pan_no")}}},
        {QStringLiteral("Shares"),
         {{QStringLiteral("Product"), product},
          {QStringLiteral("Quantity"), text("quantity")},
          {QStringLiteral("Rate"), amount("rate")}}},
        {QStringLiteral("Payment"),
         {{QStringLiteral("Total Payment"), amount("total_payment")},
          {QStringLiteral("Stamp Duty"), amount("stamp_duty_value")},
          {QStringLiteral("TDS"), amount("tds_value")},
          {QStringLiteral("Client Due"), amount("due_payment_client")},
          {QStringLiteral("Payment Received"), amount("payment_completed")}}},
        {QStringLiteral("Deal Note"),
         {{QStringLiteral("Sent To"), text("deal_note_recipient")},
          {QStringLiteral("Signed"),
           isSigned(row) ? QStringLiteral("Yes") : QStringLiteral("Not yet")},
          {QStringLiteral("Verification"),
           isVerified(row) ? verifiedText(row) : QStringLiteral("Pending")},
          {QStringLiteral("Share Delivery"), text("delivery_status_display")}}},
    };
}

DealInfoDialog::DealInfoDialog(const QJsonObject &row, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dealInfoDialog"));
    const QString code = json::text(row, QStringLiteral("sale_code"));
    const recovery_dialogs::Frame frame =
        recovery_dialogs::buildFrame(this, QStringLiteral("Deal ") + code);

    // The title with its copy button.
    auto *copy =
        new CopyCodeButton(code, QStringLiteral("Deal code"), look::dialogCopyIcon, {}, this);
    copy->setObjectName(QStringLiteral("dealInfoCopy"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    frame.title->setWordWrap(false);
    // Moves the title into a row of its own beside the copy button. Its index is read before the
    // removal, because removeWidget takes the label out of the layout without deleting it and the
    // new row must land in the same place.
    if (auto *root = qobject_cast<QVBoxLayout *>(layout())) {
        const int at = root->indexOf(frame.title);
        root->removeWidget(frame.title);
        titleRow->addWidget(frame.title);
        titleRow->addWidget(copy);
        titleRow->addStretch(1);
        root->insertLayout(at, titleRow);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dealInfoScroll"));
    // The body follows the viewport's width, so long values wrap instead of needing the horizontal
    // bar, which is turned off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look::lineGap);
    for (const Section &section : sectionsOf(row)) {
        auto *heading = look::label(section.heading.toUpper(), look::link, look::smallText,
                                    theme::weightBold, body);
        heading->setObjectName(QStringLiteral("dealInfoHeading"));
        column->addSpacing(look::lineGap);
        column->addWidget(heading);
        for (const auto &line : section.lines) {
            auto *lineWidget = new QWidget(body);
            lineWidget->setObjectName(QStringLiteral("dealInfoLine"));
            // The lines share one object name, so this property tells them apart.
            lineWidget->setProperty("label", line.first);
            auto *h = new QHBoxLayout(lineWidget);
            h->setContentsMargins(0, 0, 0, 0);
            auto *label = look::label(line.first, look::muted, look::bodyText, theme::weightRegular,
                                      lineWidget);
            // One fixed width for the labels makes the values start in one column.
            label->setFixedWidth(look::infoLabelWidth);
            auto *value = look::label(line.second.isEmpty() ? QStringLiteral("-") : line.second,
                                      look::ink, look::bodyText, theme::weightBold, lineWidget);
            value->setObjectName(QStringLiteral("dealInfoValue"));
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Top alignment keeps the label beside the first line of a wrapped value.
            h->addWidget(label, 0, Qt::AlignTop);
            h->addWidget(value, 1);
            column->addWidget(lineWidget);
        }
    }
    // Takes up spare height, so the lines are not spread apart.
    column->addStretch(1);
    scroll->setWidget(body);
    frame.content->addWidget(scroll);

    // At most 460 wide and 65 % of the window's height.
    const QWidget *window = parent ? parent->window() : nullptr;
    // Without a parent the primary screen's available height is used, and 800 when there is no
    // primary screen.
    const int windowHeight = window
                                 ? window->height()
                                 : (QGuiApplication::primaryScreen()
                                        ? QGuiApplication::primaryScreen()->availableSize().height()
                                        : 800);
    // The product is cut to a whole pixel: a share of 0.65 of 800 gives 520.
    const int maxHeight = int(windowHeight * look::infoMaxHeightShare);
    body->adjustSize();
    scroll->setFixedWidth(look::infoMaxWidth);
    // Short content keeps its own height and longer content scrolls. With a limit of 520, a hint
    // of 300 gives 302 and a hint of 900 gives 520.
    scroll->setFixedHeight(std::min(maxHeight, body->sizeHint().height() + 2));

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("dealInfoClose"));
    // Closing with this button accepts the dialog, so exec returns Accepted.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    frame.actions->addWidget(close);
}
