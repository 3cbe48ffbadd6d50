/*
 * Collects a remark and a file path and sends them as one upload for a sale. pickFile() only
 * records the path; save() copies the inputs, describes what the sale should show afterwards, and
 * passes the upload step and that check to m_send. The outcome decides the end: success closes the
 * dialog, while a refusal or failure is shown on the messages widget and leaves the inputs in
 * place. m_send's busy state blocks both a second save and closing, and m_leave stands before any
 * other dismissal.
 */
#include "features/sales/widgets/sale_delivery_attachment_dialog.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/leave_guard.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/sale_register_look.h"
#include "features/sales/services/sale_checks.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = sale_register_look;

namespace {

// Parameters are by value, so they stay valid across the await. A failure other than a time-out
// gets a prefix: "too large" becomes "Upload Failed: too large", and a blank message becomes
// "Upload Failed". A time-out keeps its message, since whether the upload arrived is not known.
QCoro::Task<send::Outcome> postAttachment(qint64 saleId, QString note, QString path)
{
    CrmOutcome result = co_await CRMService::uploadDeliveryAttachment(saleId, note, path);
    if (!result.ok && !result.timedOut()) {
        const QString detail = result.message.trimmed();
        result.message = detail.isEmpty() ? QStringLiteral("Upload Failed")
                                          : QStringLiteral("Upload Failed: ") + detail;
    }
    // Unsent: the dialog stays open with the note and the file.
    co_return crm_send::outcome(result, net::Typed::Kept);
}

} // namespace

SaleDeliveryAttachmentDialog::SaleDeliveryAttachmentDialog(qint64 saleId, QWidget *messages,
                                                           QWidget *parent,
                                                           QString storedAttachment)
    : QDialog(parent), m_saleId(saleId), m_messages(messages), m_stored(std::move(storedAttachment))
{
    setObjectName(QStringLiteral("deliveryAttachmentDialog"));
    setWindowTitle(QStringLiteral("Upload Attachment"));
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::icon(QStringLiteral("local_shipping"), look::color(look::indigo), 22)
                        .pixmap(22, 22));
    auto *title = new QLabel(QStringLiteral("Upload Attachment"), this);
    title->setObjectName(QStringLiteral("attachmentTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(16);
    title->setFont(f);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);

    auto *noteLabel = new QLabel(QStringLiteral("Attachment Note"), this);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("attachmentNote"));
    m_note->setPlaceholderText(QStringLiteral("Enter attachment remarks"));
    // Room for two lines of text plus 16 px: a line spacing of 17 gives 50 px.
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 2 + 16);

    m_pick = new QPushButton(QStringLiteral("Select Attachment"), this);
    m_pick->setObjectName(QStringLiteral("selectAttachment"));
    m_pick->setIcon(icons::icon(QStringLiteral("upload"), look::color(look::indigo), 18));
    connect(m_pick, &QPushButton::clicked, this, [this] { detach(pickFile()); });
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("attachmentFileName"));
    // File names are shown literally; with the label's automatic format, a name containing tags
    // could be rendered as rich text.
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->hide();

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("attachmentCancel"));
    connect(cancel, &QPushButton::clicked, this, &SaleDeliveryAttachmentDialog::reject);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("attachmentSave"));
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note);
    layout->addWidget(m_pick);
    layout->addWidget(m_fileName);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    m_send =
        new send::SendGuard(this, {QStringLiteral("the attachment"), QStringLiteral("uploaded")});
    // Cancel and the file button are held along with Save, so neither the dialog nor the chosen
    // file changes under a running upload.
    m_send->addControls({m_save, cancel, m_pick});
    // save() shows refusals and failures itself, on the messages widget rather than through the
    // guard.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        if (m_messages)
            purchase_list_ui::showUnknownOutcome(m_messages, text);
    });
    m_leave = new LeaveGuard(this);
}

bool SaleDeliveryAttachmentDialog::isSaving() const
{
    return m_send->isBusy();
}

// Cancel, Escape and closing the window all arrive here. While a send is busy the request is
// dropped. The lambda names QDialog::reject() explicitly, because a plain reject() would call this
// override again.
void SaleDeliveryAttachmentDialog::reject()
{
    if (m_send->isBusy())
        return;
    m_leave->leave([this] { QDialog::reject(); });
}

QCoro::Task<> SaleDeliveryAttachmentDialog::pickFile()
{
    QPointer<SaleDeliveryAttachmentDialog> self(this);
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile({});
    // Tests self first, as the dialog can be gone by the time the selector answers. A cancelled
    // pick leaves an earlier file and its label as they were.
    if (!self || !picked || picked->path.isEmpty())
        co_return;
    m_filePath = picked->path;
    m_pick->setText(QStringLiteral("Change Attachment"));
    // Shows the part after the last slash: "/tmp/a/proof.pdf" gives "proof.pdf", and a path
    // without a slash is shown whole.
    m_fileName->setText(m_filePath.section(QLatin1Char('/'), -1));
    m_fileName->show();
    m_leave->markDirty();
}

QCoro::Task<> SaleDeliveryAttachmentDialog::save()
{
    if (m_send->isBusy())
        co_return;
    QPointer<SaleDeliveryAttachmentDialog> self(this);
    // The messages widget is tracked separately from the dialog, as either may be destroyed during
    // the await.
    QPointer<QWidget> messages(m_messages);
    const qint64 id = m_saleId;
    const QString note = m_note->toPlainText();
    const QString path = m_filePath;
    // The step and the check capture copies and not this, so they can still run after the dialog
    // is destroyed.
    send::SendStep step = [id, note, path](QString) { return postAttachment(id, note, path); };
    // A file makes the sale's attachment change; a remark alone shows as its deal note.
    sale_checks::Expect expect;
    // The field named previous has two uses: for FieldEquals it carries the remark just entered,
    // for FieldChanged the attachment stored before this upload.
    if (path.isEmpty()) {
        expect.kind = sale_checks::Expect::Kind::FieldEquals;
        expect.text = QStringLiteral("deal_note");
        expect.previous = note;
    } else {
        expect.kind = sale_checks::Expect::Kind::FieldChanged;
        expect.text = QStringLiteral("delivery_attachment");
        expect.previous = m_stored;
    }
    send::CheckStep check = [id, expect] { return sale_checks::saleShows(id, expect); };
    // Made from everything that is sent, so changing the sale, remark or file changes the bytes,
    // and an unchanged retry repeats them. Sale 7 with remark "ok" and no file gives "7", "ok" and
    // an empty part, split by newlines.
    const QByteArray body = QByteArray::number(id) + '\n' + note.toUtf8() + '\n' + path.toUtf8();
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // No member may be touched before this test, because the await may have outlasted the dialog.
    if (!self)
        co_return;
    if (outcome.ok()) {
        if (messages)
            purchase_list_ui::showInfo(messages, QStringLiteral("Attachment Uploaded"));
        // Clears the unsaved mark before closing, since the picked file has now been sent.
        m_leave->markClean();
        accept();
        co_return;
    }
    // Other unsuccessful kinds get no message here; the notifier set in the constructor shows the
    // guard's own text.
    if (messages && (outcome.kind == send::Outcome::Kind::Refused ||
                     outcome.kind == send::Outcome::Kind::Failed))
        purchase_list_ui::showError(messages, outcome.message);
}
