/*
 * Shows one invoice from a JSON object and runs three asynchronous jobs on it: loading, e-mailing
 * and opening the PDF. Each job changes the member state first and then calls render(), which
 * writes that state into the widgets, so no job sets up labels or tiles by itself. A send goes
 * through the send guard, which is given one step that posts and one that reads the invoice again
 * to find out whether the post took effect. After each wait a job first makes sure that the dialog
 * still exists, and load and send also stop once it has been closed.
 */
#include "features/sales/widgets/sale_invoice_dialog.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/widgets/sale_notes_look.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

SaleInvoiceDialog::SaleInvoiceDialog(qint64 saleId, std::optional<QJsonObject> invoice,
                                     QWidget *parent)
    : QDialog(parent), m_saleId(saleId), m_invoice(std::move(invoice))
{
    setObjectName(QStringLiteral("saleInvoiceDialog"));
    setWindowTitle(QStringLiteral("Invoice"));
    m_send = new send::SendGuard(this, {QStringLiteral("the invoice"), QStringLiteral("sent")});
    // Failures are told in the dialog's own message line, which the notifier below and send()
    // fill.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        // The guard can still speak after the dialog was closed; its text is dropped then.
        if (m_closed)
            return;
        m_message = text;
        m_messageIsError = send::toldAsFailure(tone);
        render();
    });
    setStyleSheet(sale_notes_look::styleSheet());
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(this, backdrop);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(sale_notes_look::smallGap + 2);
    titleRow->addWidget(sale_notes_look::icon(QStringLiteral("receipt_long"),
                                              sale_notes_look::green, theme::iconSize, this));
    auto *title = sale_notes_look::label(QStringLiteral("Invoice"), sale_notes_look::ink,
                                         sale_notes_look::titleText + 2, theme::weightBold, this);
    title->setObjectName(QStringLiteral("invoiceTitle"));
    titleRow->addWidget(title, 1);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sale_notes_look::gap - 2);

    auto *header = new QFrame(content);
    header->setObjectName(QStringLiteral("invoiceHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(sale_notes_look::gap, sale_notes_look::gap - 2,
                                     sale_notes_look::gap, sale_notes_look::gap - 2);
    headerLayout->setSpacing(2);
    m_invoiceNo = sale_notes_look::label(QString(), sale_notes_look::ink,
                                         sale_notes_look::titleText, theme::weightBold, header);
    m_invoiceNo->setObjectName(QStringLiteral("invoiceNo"));
    m_clientLine = sale_notes_look::label(QString(), sale_notes_look::grey,
                                          sale_notes_look::bodyText, theme::weightRegular, header);
    m_clientLine->setObjectName(QStringLiteral("invoiceClientLine"));
    m_clientLine->setWordWrap(true);
    headerLayout->addWidget(m_invoiceNo);
    headerLayout->addWidget(m_clientLine);
    column->addWidget(header);

    m_download = new QPushButton(icons::icon(QStringLiteral("download"),
                                             sale_notes_look::color(theme::primary),
                                             sale_notes_look::iconSmall),
                                 QStringLiteral("Download Invoice"), content);
    m_download->setObjectName(QStringLiteral("downloadInvoice"));
    m_download->setMinimumHeight(40);
    connect(m_download, &QPushButton::clicked, this, [this] { detach(downloadInvoice()); });
    column->addWidget(m_download);

    auto *caption =
        sale_notes_look::label(QStringLiteral("Send by email"), sale_notes_look::grey,
                               sale_notes_look::bodyText, theme::weightSemiBold, content);
    caption->setObjectName(QStringLiteral("sendCaption"));
    column->addWidget(caption);

    // The order matters: render() reaches the tiles by position, 0 for the client, 1 for the BA
    // and 2 for both.
    m_tiles << makeTile(QStringLiteral("sendClient"), QStringLiteral("person"),
                        QStringLiteral("Send to Client"), toClient)
            << makeTile(QStringLiteral("sendBa"), QStringLiteral("handshake"),
                        QStringLiteral("Send to BA"), toBa)
            << makeTile(QStringLiteral("sendBoth"), QStringLiteral("group"),
                        QStringLiteral("Send to Both"), toBoth);
    // makeTile() creates the buttons under the dialog; here they move into the content page, so
    // they come and go with the rest of the invoice.
    for (const Tile &tile : std::as_const(m_tiles)) {
        tile.button->setParent(content);
        column->addWidget(tile.button);
    }

    m_messageLabel =
        sale_notes_look::label(QString(), sale_notes_look::darkGreen, sale_notes_look::bodyText,
                               theme::weightMedium, content);
    m_messageLabel->setObjectName(QStringLiteral("sendMessage"));
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);
    column->addStretch(1);
    // The invoice, or its load and its failure with Retry.
    m_state = new LoadedStateView(content, this);
    m_state->setMinimumHeight(sale_notes_look::loaderBoxHeight);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("invoiceClose"));
    close->setProperty(theme::variantProperty, theme::variantText);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(sale_notes_look::padding + 8, sale_notes_look::padding + 4,
                               sale_notes_look::padding + 8, sale_notes_look::padding);
    layout->setSpacing(sale_notes_look::gap + 4);
    layout->addLayout(titleRow);
    layout->addWidget(m_state, 1);
    layout->addLayout(actions);
    // The side margins of padding + 8 are added twice, left and right, so the limits hold for the
    // content between them and not for the whole window.
    setMinimumWidth(sale_notes_look::dialogMinWidth + 2 * (sale_notes_look::padding + 8));
    setMaximumWidth(sale_notes_look::dialogMaxWidth + 2 * (sale_notes_look::padding + 8));

    // An invoice that was handed in counts as a load that is finished at once: begin() gives the
    // number that succeed() needs, and nothing is fetched.
    if (m_invoice)
        m_state->succeed(m_state->begin(), 1);
    // Does nothing while there is no invoice; load() renders again when it has one.
    render();
    if (!m_invoice)
        detach(load());
}

bool SaleInvoiceDialog::isLoading() const
{
    // Idle counts as loading too, so a dialog whose first load has not begun is not taken for a
    // finished one.
    return m_state->phase() == LoadedStateView::Phase::Loading ||
           m_state->phase() == LoadedStateView::Phase::Idle;
}

// Builds one tile as a button with its own layout: the icon and the spinner side by side, then the
// title, subtitle and sent line in a column. Only the fixed parts are set here; renderTile() fills
// in the rest and decides which of icon and spinner shows.
SaleInvoiceDialog::Tile SaleInvoiceDialog::makeTile(const QString &objectName, const QString &icon,
                                                    const QString &title, const QString &target)
{
    Tile tile;
    tile.target = target;
    tile.button = sale_notes_look::layoutButton(this);
    tile.button->setObjectName(objectName);
    tile.button->setProperty("saleNotesRole", QStringLiteral("tile"));
    tile.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tile.button->setCursor(Qt::PointingHandCursor);

    tile.icon =
        sale_notes_look::icon(icon, theme::primary, sale_notes_look::iconSmall + 4, tile.button);
    tile.icon->setObjectName(QStringLiteral("tileIcon"));
    tile.spinner = new Spinner(sale_notes_look::spinnerSmall, 2,
                               sale_notes_look::color(theme::primary), tile.button);
    tile.spinner->setObjectName(QStringLiteral("tileSpinner"));
    // Hidden from the start because the icon stands in the same row and only one of the two may
    // show.
    tile.spinner->hide();
    auto *titleLabel = sale_notes_look::label(
        title, sale_notes_look::ink, sale_notes_look::bodyText + 1, theme::weightBold, tile.button);
    titleLabel->setObjectName(QStringLiteral("tileTitle"));
    tile.subtitle = new ElidedLabel(QString(), tile.button);
    tile.subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    tile.subtitle->setFont(sale_notes_look::font(sale_notes_look::bodyText - 1));
    QPalette grey = tile.subtitle->palette();
    grey.setColor(QPalette::WindowText, sale_notes_look::color(sale_notes_look::grey));
    tile.subtitle->setPalette(grey);
    tile.sentLine =
        sale_notes_look::label(QString(), sale_notes_look::green, sale_notes_look::smallText,
                               theme::weightRegular, tile.button);
    tile.sentLine->setObjectName(QStringLiteral("tileSentLine"));
    tile.sentLine->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(titleLabel);
    texts->addWidget(tile.subtitle);
    texts->addWidget(tile.sentLine);
    auto *row = new QHBoxLayout(tile.button);
    row->setContentsMargins(sale_notes_look::gap, sale_notes_look::gap - 2, sale_notes_look::gap,
                            sale_notes_look::gap - 2);
    row->setSpacing(sale_notes_look::gap);
    row->addWidget(tile.icon, 0, Qt::AlignVCenter);
    row->addWidget(tile.spinner, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    // The labels lie on top of the button and would take the clicks meant for it. This has to run
    // after all children are made, as findChildren() sees only those that exist by now.
    for (QWidget *w : tile.button->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The connection outlives this call, so the lambda keeps its own copy of the target.
    const QString sendTo = target;
    connect(tile.button, &QPushButton::clicked, this, [this, sendTo] { detach(send(sendTo)); });
    return tile;
}

QString SaleInvoiceDialog::text(const QString &key) const
{
    return m_invoice ? json::text(*m_invoice, key).trimmed() : QString();
}

QString SaleInvoiceDialog::sentLine(const QJsonObject &invoice, const QString &atKey,
                                    const QString &emailKey)
{
    // A missing, empty or unreadable time gives an invalid date, which means that no copy was sent
    // and the tile gets no line.
    const QDateTime at = date_utils::reportDateValue(json::text(invoice, atKey).trimmed());
    if (!at.isValid())
        return {};
    return QStringLiteral("Sent to ") + json::text(invoice, emailKey).trimmed() +
           QStringLiteral(" on ") +
           date_utils::formatIst(at, QStringLiteral("dd MMM yyyy, hh:mm a"));
}

// Turns each entry of "results" into one line. For BA with "sent" false and no error, and CLIENT
// with "sent" true and the e-mail E, the message is "Client: sent to E", a line break, then "BA:
// not sent", and failed is true because one entry was not sent.
SaleInvoiceDialog::SendResult SaleInvoiceDialog::describeSend(const QJsonObject &reply)
{
    SendResult result;
    QStringList lines;
    const QJsonObject results = reply.value(QStringLiteral("results")).toObject();
    // A parsed object no longer holds the server's key order: the client's lines come first,
    // then the associate's.
    QStringList keys = results.keys();
    // QJsonObject hands out its keys sorted, so BA comes before CLIENT. The partition moves the
    // keys other than BA to the front and keeps their order: [BA, CLIENT] becomes [CLIENT, BA].
    std::stable_partition(keys.begin(), keys.end(), [](const QString &k) { return k != toBa; });
    for (const QString &key : std::as_const(keys)) {
        // Only the exact key BA gets the BA label; any other key is shown as Client.
        const QString label = key == toBa ? QStringLiteral("BA") : QStringLiteral("Client");
        const QJsonObject entry = results.value(key).toObject();
        // Only a JSON true counts as sent. A missing value, the text "true" or the number 1 goes
        // to the failure branch.
        if (entry.value(QStringLiteral("sent")) == QJsonValue(true)) {
            lines << label + QStringLiteral(": sent to ") +
                         json::text(entry, QStringLiteral("email"));
        } else {
            result.failed = true;
            const QString error = json::text(entry, QStringLiteral("error"));
            lines << label + QStringLiteral(": ") +
                         (error.isEmpty() ? QStringLiteral("not sent") : error);
        }
    }
    result.message = lines.join(QLatin1Char('\n'));
    return result;
}

// QDialog's accept() and reject() both end here, so this one place catches the Close button as
// well as the Escape key.
void SaleInvoiceDialog::done(int result)
{
    // Set before the base call, which emits the finished signals, so that code run by them already
    // finds the dialog marked as closed.
    m_closed = true;
    QDialog::done(result);
}

// Takes a number from the state view, fetches, and uses the reply only if that number is still the
// current one. With a retry started while an older fetch runs, the older reply is dropped and
// cannot overwrite the newer one.
QCoro::Task<> SaleInvoiceDialog::load()
{
    const QPointer<SaleInvoiceDialog> self(this);
    const int load = m_state->begin();
    m_error.clear();
    auto fetching = CRMService::fetchSaleInvoice(m_saleId);
    const CrmObject reply = co_await std::move(fetching);
    // The order of the tests matters: self is null once the dialog was deleted during the wait,
    // and then no member may be read.
    if (!self || m_closed || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        // Kept in m_error as well, so that error() returns the same text the view shows.
        m_error = AppError::userText(reply.error);
        m_state->fail(load, m_error);
        co_return;
    }
    m_invoice = reply.value;
    m_state->succeed(load, 1);
    // The labels and tiles are still blank after a first load; this fills them from the invoice
    // just stored.
    render();
}

namespace {

// Both arguments are taken by value, as the coroutine frame must own them across the wait. The
// dialog is not used here, so the post can finish after it is gone.
QCoro::Task<send::Outcome> postInvoice(qint64 saleId, QString target)
{
    auto sending = CRMService::sendSaleInvoice(saleId, target);
    const CrmObject reply = co_await std::move(sending);
    co_return crm_send::outcome(reply);
}

// The check after a time-out: the invoice read again; sent when each addressee's "sent at"
// moved on from what the dialog showed.
QCoro::Task<send::CheckResult> invoiceSent(qint64 saleId, bool client, bool ba, QString clientAt,
                                           QString baAt)
{
    auto fetching = CRMService::fetchSaleInvoice(saleId);
    const CrmObject reply = co_await std::move(fetching);
    // A failed read proves nothing about the send, so the answer is unknown and not notFound.
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    // The time is compared as text, without parsing. From empty to T1 counts as moved, and so does
    // T1 to T2; T1 again or an empty value does not.
    const auto moved = [&reply](const char *key, const QString &before) {
        const QString now = json::text(reply.value, QLatin1String(key)).trimmed();
        return !now.isEmpty() && now != before;
    };
    // Only the addressees of this send are tested. For a send to both, one time that stayed the
    // same is enough for notFound.
    if ((client && !moved("sent_to_client_at", clientAt)) || (ba && !moved("sent_to_ba_at", baAt)))
        co_return send::CheckResult::notFound();
    // The found record is the invoice, as a send's answer carries it.
    co_return send::CheckResult::found(QJsonObject{{QStringLiteral("invoice"), reply.value}});
}

} // namespace

// Runs one send from click to result. It marks the target as busy, notes the present "sent at"
// times, lets the guard run the post and, where needed, the check, then stores the new invoice and
// the message. A call during a running send or without an invoice returns at once and changes
// nothing.
QCoro::Task<> SaleInvoiceDialog::send(QString target)
{
    if (!m_sending.isEmpty() || !m_invoice)
        co_return;
    const QPointer<SaleInvoiceDialog> self(this);
    // Must be set before the first wait: it turns a second click away, and the render below uses
    // it to disable all tiles and show the spinner on this one.
    m_sending = target;
    m_message.reset();
    render();

    const qint64 id = m_saleId;
    // Each flag excludes only the other party: toClient gives client alone, toBa gives ba alone,
    // and toBoth gives both.
    const bool client = target != toBa;
    const bool ba = target != toClient;
    // Read before the post, because the check needs the times from before this send to see whether
    // they moved.
    const QString clientAt = text(QStringLiteral("sent_to_client_at"));
    const QString baAt = text(QStringLiteral("sent_to_ba_at"));
    // The steps hold copies and not the dialog, so they stay valid if it is deleted while the
    // guard still runs them.
    send::SendStep step = [id, target](QString) { return postInvoice(id, target); };
    send::CheckStep check = [id, client, ba, clientAt, baAt] {
        return invoiceSent(id, client, ba, clientAt, baAt);
    };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QByteArray::number(id) + target.toUtf8()), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // As in load(), the pointer is tested before the member.
    if (!self || m_closed)
        co_return;
    if (outcome.ok()) {
        const QJsonValue invoice = outcome.reply.value(QStringLiteral("invoice"));
        // The invoice in the reply carries the new sent times for the tiles. A reply without an
        // invoice object leaves the shown one in place.
        if (invoice.isObject())
            m_invoice = invoice.toObject();
        // Here the reply was built by invoiceSent() and holds only the invoice. It has no
        // "results" to make lines from, so a fixed sentence is shown.
        if (outcome.confirmedByCheck) {
            m_message = QStringLiteral("The invoice was sent.");
            m_messageIsError = false;
        } else {
            const SendResult result = describeSend(outcome.reply);
            m_message = result.message;
            m_messageIsError = result.failed;
        }
    } else if (outcome.kind != send::Outcome::Kind::Ignored) {
        // An ignored outcome does not come here, so the message stays as it is: empty since the
        // reset above, or as the notifier set it.
        m_message = AppError::userText(outcome.message);
        m_messageIsError = true;
    }
    // Cleared before rendering, otherwise the tiles would stay disabled and the spinner would go
    // on.
    m_sending.clear();
    render();
}

QCoro::Task<> SaleInvoiceDialog::downloadInvoice()
{
    const QString url = text(QStringLiteral("pdf_url"));
    // Does nothing without a link, or while an earlier opening still runs.
    if (url.isEmpty() || m_opening)
        co_return;
    const QPointer<SaleInvoiceDialog> self(this);
    m_opening = true;
    render();
    auto opening = media_auth::openRemoteDocument(this, url);
    co_await std::move(opening);
    // Only deletion ends the job here. If the dialog was merely closed, m_opening is still taken
    // back.
    if (!self)
        co_return;
    m_opening = false;
    render();
}

// Applies the state of the send to one tile. During a send to the BA all tiles are disabled, but
// only the BA tile swaps its icon for the spinner.
void SaleInvoiceDialog::renderTile(Tile &tile, bool allowed, const QString &subtitle,
                                   const QString &sent)
{
    tile.allowed = allowed;
    const bool mine = !m_sending.isEmpty() && m_sending == tile.target;
    // Two conditions meet here: the tile's own one, kept in allowed, and that no send runs to any
    // recipient.
    tile.button->setEnabled(allowed && m_sending.isEmpty());
    tile.icon->setVisible(!mine);
    tile.spinner->setVisible(mine);
    tile.subtitle->setFullText(subtitle);
    tile.sentLine->setText(sent);
    // An empty line is hidden so that it takes no height in the tile.
    tile.sentLine->setVisible(!sent.isEmpty());
}

// Rewrites all changing widgets from the members, so it can be called after any change and as
// often as needed. Without an invoice it leaves early, and a message set by then appears with the
// next render that has one.
void SaleInvoiceDialog::render()
{
    if (!m_invoice)
        return;
    const QJsonObject &invoice = *m_invoice;
    m_invoiceNo->setText(text(QStringLiteral("invoice_no")));
    m_clientLine->setText(text(QStringLiteral("client_name")) + QStringLiteral("  -  ") +
                          text(QStringLiteral("sale_code")));
    // Needs a link and no opening under way, the same two conditions that downloadInvoice() tests.
    m_download->setEnabled(!text(QStringLiteral("pdf_url")).isEmpty() && !m_opening);

    const QString clientEmail = text(QStringLiteral("client_email"));
    const QString baName = text(QStringLiteral("ba_name"));
    const QString baEmail = text(QStringLiteral("ba_email"));
    const bool hasBa = invoice.value(QStringLiteral("has_ba")) == QJsonValue(true);

    renderTile(m_tiles[0], !clientEmail.isEmpty(),
               clientEmail.isEmpty() ? QStringLiteral("No email on file") : clientEmail,
               sentLine(invoice, QStringLiteral("sent_to_client_at"),
                        QStringLiteral("sent_to_client_email")));
    renderTile(
        m_tiles[1], !baEmail.isEmpty(),
        baEmail.isEmpty() ? baName + QStringLiteral(" - no email on file")
                          : baName + QStringLiteral(" - ") + baEmail,
        sentLine(invoice, QStringLiteral("sent_to_ba_at"), QStringLiteral("sent_to_ba_email")));
    // One address is enough: with only the BA's on file, the client tile is disabled while this
    // one and the BA tile can be used. It has no sent line of its own, as the other two tiles show
    // both times.
    renderTile(m_tiles[2], !clientEmail.isEmpty() || !baEmail.isEmpty(),
               QStringLiteral("Client and BA"), QString());
    // Without a BA these tiles are hidden, not just disabled. Only a JSON true in has_ba shows
    // them.
    m_tiles[1].button->setVisible(hasBa);
    m_tiles[2].button->setVisible(hasBa);

    m_messageLabel->setVisible(m_message.has_value());
    // The colour goes into the label's palette each time, because the same label shows successes
    // and failures in turn.
    if (m_message) {
        m_messageLabel->setText(*m_message);
        QPalette p = m_messageLabel->palette();
        p.setColor(QPalette::WindowText,
                   sale_notes_look::color(m_messageIsError ? sale_notes_look::red
                                                           : sale_notes_look::darkGreen));
        m_messageLabel->setPalette(p);
    }
}
