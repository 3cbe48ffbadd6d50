/*
 * Builds the sheet that sends one lead a WhatsApp message and runs each of its actions as a
 * coroutine. Construction lays out the widgets, then starts two separate loads: the template chips
 * and the user's feature flags, which decide whether the file and approved template buttons
 * appear. A picked chip replaces the text of the message box, and send() reads that box, so later
 * edits are what goes out. The sheet can be destroyed while a coroutine waits, so its coroutines
 * hold a QPointer to it and check that before touching members again.
 */
#include "features/lead_followups/widgets/whatsapp_send_sheet.h"

#include "core/async.h"
#include "core/json.h"
#include "core/services/whatsapp_helper.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_send_tools.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;letter-spacing:1px;"));
    return l;
}

} // namespace

WhatsAppSendSheet::WhatsAppSendSheet(const QString &name, const QString &phone,
                                     const QHash<QString, QString> &mergeValues, QWidget *parent)
    : LeadSendSheet(
          {.title = QStringLiteral("Send WhatsApp"),
           .badge = QStringLiteral("💬"),
           .badgeStyle = QStringLiteral("background:#DCFCE7;border-radius:18px;font-size:16px;"),
           .chipSpacing = 6,
           .chipName = QStringLiteral("whatsAppTemplateChip"),
           .selectedChipStyle = QStringLiteral("QPushButton{background:#00B853;color:white;border-radius:13px;"
                                               "padding:4px 12px;border:none;}"),
           .chipStyle = QStringLiteral("QPushButton{background:#ECFDF5;color:#065F46;border-radius:13px;"
                                       "padding:4px 12px;border:1px solid #A7F3D0;}"),
           .templatesRoute = QStringLiteral("/lms/whatsapp-templates")},
          name, parent),
      m_name(name), m_phone(phone), m_values(mergeValues)
{
    setObjectName(QStringLiteral("whatsAppSendSheet"));
    setWindowTitle(QStringLiteral("Send WhatsApp"));
    setMinimumWidth(480);
    setMaximumWidth(600);
    QVBoxLayout *root = rootLayout();
    root->setSpacing(10);
    addTemplateRow(caption(QStringLiteral("TEMPLATE"), this));
    root->addWidget(caption(QStringLiteral("MESSAGE"), this));
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("whatsAppMessage"));
    m_message->setPlaceholderText(QStringLiteral("Message to send..."));
    // The height follows the font: at a line spacing of 16 pixels it is 16 × 4 + 18 = 82.
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 4 + 18);
    // selectTemplate() puts the same greeting back when no template is picked, so the two texts
    // have to change together.
    m_message->setPlainText(QStringLiteral("Hello ") + name);
    root->addWidget(m_message);
    QPushButton *manage = manageButton(this);
    manage->setObjectName(QStringLiteral("whatsAppManageTemplates"));
    root->addWidget(manage, 0, Qt::AlignLeft);

    m_extraRow = new QWidget(this);
    auto *extra = new QHBoxLayout(m_extraRow);
    extra->setContentsMargins(0, 0, 0, 0);
    m_approved = new QPushButton(QStringLiteral("Approved template"), m_extraRow);
    m_approved->setObjectName(QStringLiteral("whatsAppApproved"));
    m_file = new QPushButton(QStringLiteral("Send file"), m_extraRow);
    m_file->setObjectName(QStringLiteral("whatsAppSendFile"));
    extra->addWidget(m_approved, 1);
    extra->addWidget(m_file, 1);
    // Both buttons and their row start hidden and loadFlags() reveals them, so a feature is not
    // offered before the user's flags are known.
    m_approved->hide();
    m_file->hide();
    m_extraRow->hide();
    connect(m_approved, &QPushButton::clicked, this, [this] { detach(sendApproved()); });
    connect(m_file, &QPushButton::clicked, this, [this] { detach(sendFile()); });
    root->addWidget(m_extraRow);

    m_send = new QPushButton(QStringLiteral("💬  Send"), this);
    m_send->setObjectName(QStringLiteral("whatsAppSend"));
    m_send->setMinimumHeight(40);
    m_send->setStyleSheet(QStringLiteral("QPushButton{background:#00B853;color:white;font-weight:700;"
                                         "border-radius:8px;border:none;}"));
    connect(m_send, &QPushButton::clicked, this, [this] { detach(send()); });
    root->addWidget(m_send);
    rebuildChips();
    // The loads start last because a QCoro task runs at once up to its first suspension:
    // loadFlags() may reach m_extraRow, m_approved and m_file before the constructor returns.
    detach(load());
    detach(loadFlags());
}

QString WhatsAppSendSheet::message() const
{
    return m_message->toPlainText();
}

void WhatsAppSendSheet::setMessage(const QString &text)
{
    m_message->setPlainText(text);
}

QList<LeadSendSheet::Chip> WhatsAppSendSheet::chips() const
{
    return chipsOf(m_templates);
}

void WhatsAppSendSheet::pickChip(int index)
{
    selectTemplate(templateAt(m_templates, index));
}

// Keeps just the template's id as the selection; none clears it and brings back the greeting.
// Either way the box is overwritten, including text the user typed.
void WhatsAppSendSheet::selectTemplate(std::optional<WhatsAppTemplate> tpl)
{
    m_selected = tpl ? std::optional<qint64>(tpl->id) : std::nullopt;
    m_message->setPlainText(tpl ? WhatsAppMergeFields::render(tpl->content, m_values)
                                : QStringLiteral("Hello ") + m_name);
    rebuildChips();
}

QCoro::Task<> WhatsAppSendSheet::load()
{
    QPointer<WhatsAppSendSheet> self(this);
    auto loading = fetchTemplates(m_templates, [] { return WhatsAppTemplateService::fetch(); });
    co_await std::move(loading);
    if (self)
        emit loaded();
}

QCoro::Task<> WhatsAppSendSheet::loadFlags()
{
    if (m_loadingFlags)
        co_return;
    QPointer<WhatsAppSendSheet> self(this);
    // Set before the wait, so a second call during a running check returns at once; an existing
    // Retry is disabled for the same stretch.
    m_loadingFlags = true;
    if (m_flagsFailure)
        m_flagsFailure->setRetryEnabled(false);
    MetaTemplateService::Flags flags;
    QString failure;
    try {
        auto asking = MetaTemplateService::myFlags();
        MetaTemplateService::Flags answer = co_await std::move(asking);
        flags = answer;
    } catch (const std::exception &e) {
        // The failure is kept as text and flags stays as constructed, so the code below serves
        // both outcomes.
        failure = app_messages::failureText(e);
    }
    if (!self)
        co_return;
    m_loadingFlags = false;
    // A failed check is told with Retry, never read as features that are off.
    ErrorRetryBlock::showLine(
        m_flagsFailure, this,
        failure.isEmpty() ? QString()
                          : QStringLiteral("WhatsApp features could not be loaded: ") + failure,
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("whatsAppFlagsFailure"));
            connect(line, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadFlags()); });
            // Takes the position of m_extraRow in the layout and pushes that row down, so the
            // failure line sits right above the buttons it is about.
            rootLayout()->insertWidget(rootLayout()->indexOf(m_extraRow), line);
        });
    // A line that stays after another failure had its Retry disabled above and needs it back.
    if (m_flagsFailure)
        m_flagsFailure->setRetryEnabled(true);
    m_canSchedule = flags.schedule;
    m_approved->setVisible(flags.templateSend);
    m_file->setVisible(flags.media);
    m_extraRow->setVisible(flags.templateSend || flags.media);
    emit flagsChecked();
}

// Sends the trimmed text and then closes the sheet, whether the result is true or false. Blank
// text or a send already running does nothing.
QCoro::Task<> WhatsAppSendSheet::send()
{
    const QString text = message().trimmed();
    if (text.isEmpty() || m_sending)
        co_return;
    QPointer<WhatsAppSendSheet> self(this);
    // The notice is shown on the parent, since the sheet closes right after it. The parent gets
    // its own QPointer because it too may be gone when the wait ends.
    QPointer<QWidget> host = parentWidget();
    m_sending = true;
    m_send->setText(QStringLiteral("Sending…"));
    auto sending = WhatsAppHelper::sendMessage(text, m_phone);
    const bool sent = co_await std::move(sending);
    if (!self)
        co_return;
    m_sentByBackend = sent;
    // Say which happened: the backend sent it, or WhatsApp was opened to send it by hand.
    if (host)
        SnackBar::show(host, sent ? QStringLiteral("Message sent on WhatsApp")
                                  : QStringLiteral("WhatsApp opened with the message — send it there"),
                       sent ? SnackBar::Kind::Success : SnackBar::Kind::Info, 4000);
    accept();
}

QCoro::Task<> WhatsAppSendSheet::sendFile()
{
    QPointer<WhatsAppSendSheet> self(this);
    auto picking = pickAndSendWhatsAppFile(this, m_phone);
    const bool sent = co_await std::move(picking);
    // A false result leaves the sheet open with its text, so the user can still send something
    // else.
    if (!self || !sent)
        co_return;
    if (parentWidget())
        SnackBar::show(parentWidget(), QStringLiteral("File sent on WhatsApp"),
                       SnackBar::Kind::Success, 4000);
    accept();
}

QCoro::Task<> WhatsAppSendSheet::sendApproved()
{
    QPointer<WhatsAppSendSheet> self(this);
    // m_canSchedule comes from the same loadFlags() answer that made this button visible, so it is
    // set before a click can get here.
    auto showing = TemplateSendSheet::show(this, m_phone, m_name, m_canSchedule);
    const bool sent = co_await std::move(showing);
    if (self && sent)
        accept();
}

QHash<QString, QString> whatsapp_send_sheet::mergeValuesOf(const QJsonObject &lead)
{
    // toArray() gives an empty array when the field is missing or not a list, and the product is
    // then an empty string; for ["A", "B"] it is "A".
    const QJsonArray products = lead.value(QStringLiteral("products")).toArray();
    return {{QStringLiteral("name"), json::text(lead, QStringLiteral("name"))},
            {QStringLiteral("phone"), json::text(lead, QStringLiteral("phone"))},
            {QStringLiteral("company"), json::text(lead, QStringLiteral("company_name"))},
            {QStringLiteral("product"), products.isEmpty() ? QString() : json::text(products.first())},
            {QStringLiteral("status"), json::text(lead, QStringLiteral("status"))}};
}

// The strings and values are taken by value because the coroutine can outlive the caller's
// variables. The sheet deletes itself when it closes, so nothing here frees it.
QCoro::Task<> whatsapp_send_sheet::open(QWidget *context, QString name, QString phone,
                                        QHash<QString, QString> values)
{
    auto *sheet = new WhatsAppSendSheet(name, phone, values, context ? context->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto running = dialog_run::run(sheet, context);
    co_await std::move(running);
}
