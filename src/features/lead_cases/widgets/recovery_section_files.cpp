// The documents and quotation cards of the recovery section.

#include "features/lead_cases/widgets/recovery_shares_section.h"

#include "core/async.h"
#include "core/export/bytes_file_saver.h"
#include "core/export/export_files.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_cases/widgets/case_send.h"
#include "features/lead_cases/widgets/client_email_dialog.h"
#include "features/lead_cases/widgets/ledger_widgets.h"
#include "features/leads/services/recovery_service.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

using namespace case_look;
using case_rules::MailKind;

namespace {

// Builds a label that shows its text literally. QLabel's default mode guesses the format, so a
// file name such as <b>x</b> would lose its tags and turn bold; Qt::PlainText shows it as typed.
// File names, document labels and uploader names come from stored data, so route them through
// here. The label has no parent yet; the layout that takes it gives it one.
QLabel *plainText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A disabled button gets the faint colour baked into its icon, so the tint must be chosen here
// together with the enabled state. Enabling the button later would leave the grey icon in place;
// the cards build a new button instead. It is returned without a parent, for the caller's layout
// to adopt.
QToolButton *docAction(const QString &icon, const QColor &tint, const QString &tip, bool enabled)
{
    auto *b = new QToolButton;
    b->setFixedSize(30, 30);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setIcon(icons::icon(icon, enabled ? tint : color(faint), 16));
    b->setEnabled(enabled);
    return b;
}

} // namespace

// ---- Documents

QWidget *RecoverySharesSection::documentsCard()
{
    // The card is drawn from one snapshot of the list, so the chip's count, the numbers and the
    // rows agree. The chip reads "Pending" for no documents, "1 file" for one and "3 files" for
    // three.
    const QList<RecoveryDocument> docs = documents();
    auto *card = new LedgerCard(QStringLiteral("folder"), QStringLiteral("Documents"));
    card->setObjectName(QStringLiteral("documentsCard"));
    card->setSubtitle(QStringLiteral("Share certificates, KYC, legal papers and agreements"));
    card->chip()->setState(docs.isEmpty() ? QStringLiteral("Pending")
                                          : QString::number(docs.size()) + QStringLiteral(" file") +
                                                (docs.size() == 1 ? QString() : QStringLiteral("s")),
                           !docs.isEmpty());
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    // The handlers below start coroutines on the section and may be reached from widgets that a
    // rebuild is replacing, so they hold a QPointer and test it before using the section.
    QPointer<RecoverySharesSection> self(this);
    auto *menu = new LedgerDropdown(QStringLiteral("upload_file"), QStringLiteral("Upload Document"));
    menu->setObjectName(QStringLiteral("documentTypeMenu"));
    for (const case_rules::DocumentType &type : case_rules::documentTypes()) {
        // Copied out of the loop's reference because the lambda runs long after this loop, when an
        // entry is chosen.
        const QString code = type.code;
        // While an upload runs each type gets an empty action, which disables its entry; the busy
        // state set after the loop also keeps the menu shut. Both come from m_uploadingDocs at
        // build time, so a change of that flag shows only after the card is built again.
        menu->addEntry(QStringLiteral("add"), color(brand), type.label,
                       m_uploadingDocs ? std::function<void()>() : [self, code] {
                           if (self)
                               detach(self->uploadDocument(code));
                       });
    }
    menu->setDropdownBusy(m_uploadingDocs);
    v->addWidget(menu, 0, Qt::AlignLeft);
    if (docs.isEmpty()) {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("documentsEmpty"));
        empty->setAttribute(Qt::WA_StyledBackground);
        // The rule is tied to the object name so that it styles this box alone. A bare declaration
        // would pass down to the child labels as well, giving each its own background and rounded
        // corners.
        empty->setStyleSheet(QStringLiteral("#documentsEmpty{background:%1;border-radius:8px;}")
                                 .arg(color(soft).name()));
        auto *h = new QHBoxLayout(empty);
        auto *icon = new QLabel;
        icon->setPixmap(icons::icon(QStringLiteral("cloud_upload"), color(faint), 18).pixmap(18, 18));
        h->addWidget(icon);
        h->addWidget(plainText(QStringLiteral("No files yet. Uploaded documents show up here.")), 1);
        v->addWidget(empty);
    } else {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("documentsList"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#documentsList{border:1px solid %1;border-radius:8px;}")
                               .arg(color(border).name()));
        auto *list = new QVBoxLayout(box);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        // Maps document ids to the number shown in the badge. An id the map does not hold reads as
        // 0 below, and documentRow draws no badge for 0.
        const QHash<qint64, int> numbers = case_rules::documentNumbers(docs);
        for (qsizetype i = 0; i < docs.size(); ++i) {
            // The separator goes before a row and is skipped for the first, so three documents get
            // two lines and none touches the box's own border.
            if (i > 0) {
                auto *line = new QWidget;
                line->setFixedHeight(1);
                line->setAttribute(Qt::WA_StyledBackground);
                line->setStyleSheet(QStringLiteral("background:%1;").arg(color(border).name()));
                list->addWidget(line);
            }
            list->addWidget(documentRow(docs.at(i), numbers.value(docs.at(i).id, 0)));
        }
        v->addWidget(box);
    }
    card->setBody(body);
    return card;
}

// Builds one line of the documents list: a tile for the file kind, the label with its badge and
// file name, the upload details, then the view and delete buttons. The row keeps no link to the
// list; what its handlers need is copied into them, so it may be thrown away and rebuilt at will.
QWidget *RecoverySharesSection::documentRow(const RecoveryDocument &document, int number)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("document_%1").arg(document.id));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(10, 8, 6, 8);
    h->setSpacing(10);
    const case_rules::FileKind kind = case_rules::fileKind(document.file);
    auto *tileLabel = new QLabel;
    tileLabel->setObjectName(QStringLiteral("documentKind"));
    tileLabel->setProperty("kindIcon", kind.icon);
    tileLabel->setFixedSize(28, 28);
    tileLabel->setAlignment(Qt::AlignCenter);
    tileLabel->setStyleSheet(
        QStringLiteral("background:%1;border-radius:6px;").arg(kind.fill.name()));
    tileLabel->setPixmap(icons::icon(kind.icon, kind.color, 16).pixmap(16, 16));
    h->addWidget(tileLabel);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    auto *label = plainText(case_rules::documentLabel(document));
    label->setObjectName(QStringLiteral("documentLabel"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    line->addWidget(label);
    // Only positive numbers get a badge. The caller passes 0 for a document without a number, so 0
    // must stay reserved for that.
    if (number > 0) {
        auto *badge = plainText(QStringLiteral("#%1").arg(number));
        badge->setObjectName(QStringLiteral("documentNumber"));
        badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:4px;"
                                            "padding:0 5px;font-size:11px;")
                                 .arg(color(brandFill).name(), color(brand).name()));
        line->addWidget(badge);
    }
    // The name given at upload is preferred; without one, the name is taken from the file's
    // address. If that yields nothing either, the string is empty and a stretch fills the space so
    // that the label stays at the left.
    const QString fileName = !document.originalName.isEmpty()
                                 ? document.originalName
                                 : case_rules::fileNameFromUrl(document.file).value_or(QString());
    if (!fileName.isEmpty()) {
        auto *name = plainText(fileName);
        name->setObjectName(QStringLiteral("documentFileName"));
        name->setToolTip(fileName);
        name->setStyleSheet(QStringLiteral("color:%1;").arg(color(muted).name()));
        name->setMinimumWidth(40);
        // Ignored makes the layout disregard the text's own width: a long name is cut off at the
        // space left, down to the 40 px minimum, and does not push the buttons out of the card.
        // The tooltip set above still shows the full name.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
    } else {
        line->addStretch(1);
    }
    texts->addLayout(line);
    // The details are gathered first and joined afterwards, so a missing date or uploader leaves
    // no stray dot. With neither, the second line of the row is left out altogether.
    QStringList meta;
    const QString uploaded = date_utils::formatIst(document.uploadedAt);
    if (!uploaded.isEmpty())
        meta << uploaded;
    if (document.uploadedByName)
        meta << QStringLiteral("by ") + *document.uploadedByName;
    if (!meta.isEmpty()) {
        auto *m = plainText(meta.join(QStringLiteral(" \u00B7 ")));
        m->setObjectName(QStringLiteral("documentMeta"));
        m->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(color(faint).name()));
        texts->addWidget(m);
    }
    h->addLayout(texts, 1);

    QPointer<RecoverySharesSection> self(this);
    // A copy, because the document parameter is a reference that ends with this call while the
    // click comes later.
    const QString address = document.file;
    auto *view = docAction(QStringLiteral("visibility"), color(brand), QStringLiteral("View"),
                           !address.isEmpty());
    view->setObjectName(QStringLiteral("documentView"));
    connect(view, &QToolButton::clicked, this, [self, address] {
        if (self)
            detach(media_auth::openRemoteDocument(self, address));
    });
    h->addWidget(view);
    // A document whose delete is under way shows a greyed, disabled button. deleteDocument puts
    // the id into m_deleting before it calls rebuild(), which is what brings the row into this
    // state.
    const bool deleting = m_deleting.contains(document.id);
    auto *remove = docAction(QStringLiteral("delete"), color(danger), QStringLiteral("Delete"),
                             !deleting);
    remove->setObjectName(QStringLiteral("documentDelete"));
    // The whole document is captured by value: deleteDocument needs its label and file name for
    // the question, and the list it came from may have been reloaded by then.
    connect(remove, &QToolButton::clicked, this, [self, document] {
        if (self)
            detach(self->deleteDocument(document));
    });
    h->addWidget(remove);
    return row;
}

// Asks for the label of a document of the "other" type. The result is empty (nullopt) when the
// dialog is cancelled or destroyed, and holds a trimmed string after OK, which may itself be
// blank. uploadDocument treats a blank label like a cancel.
QCoro::Task<std::optional<QString>> RecoverySharesSection::promptCustomLabel()
{
    // The dialog's parent is the top-level window and not the section, so it can outlive the
    // section, and it can also be destroyed while the coroutine waits. Hence the QPointer below.
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("documentLabelDialog"));
    dialog->setWindowTitle(QStringLiteral("Document label"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = plainText(QStringLiteral("Document label"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("documentLabelField"));
    field->setPlaceholderText(QStringLiteral("e.g. Court order"));
    v->addWidget(field);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("documentLabelCancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("documentLabelOk"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(cancel);
    row->addWidget(ok);
    v->addLayout(row);
    QPointer<QDialog> guard(dialog);
    auto running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    std::optional<QString> answer;
    // The field belongs to the dialog, so it may be read only while the dialog still exists, and
    // before deleteLater() is called on it.
    if (guard && code == QDialog::Accepted)
        answer = field->text().trimmed();
    if (guard)
        guard->deleteLater();
    co_return answer;
}

namespace {

// After a time-out: uploaded when the case now holds, beyond the documents it held before, one
// of each name sent.
send::CheckStep uploadedCheck(qint64 leadId, QSet<qint64> before, QStringList names)
{
    // The closure takes copies of the ids and names, since it may run well after the caller's
    // lists have changed. The captures live in the closure and not in the coroutine's frame, so
    // whoever calls it must keep the closure until the task has finished.
    return [leadId, before, names]() -> QCoro::Task<send::CheckResult> {
        try {
            auto fetching = RecoveryService::fetchCase(leadId);
            const std::optional<RecoveryCase> now = co_await std::move(fetching);
            // Collects the names of documents whose ids were not there before the send. Comparing
            // ids and not names matters: an older document with the same file name must not pass
            // for the new one. When no case comes back, the list stays empty.
            QStringList fresh;
            if (now)
                for (const RecoveryDocument &d : now->documents)
                    if (!before.contains(d.id))
                        fresh << d.originalName;
            // A matched name is removed so that it counts once. With two files both called
            // scan.pdf and a single new scan.pdf in the case, the first is matched, the second is
            // not, and the result is notFound. New documents under other names do not disturb the
            // check.
            for (const QString &name : names)
                if (!fresh.removeOne(name))
                    co_return send::CheckResult::notFound();
            co_return send::CheckResult::found();
        } catch (const std::exception &e) {
            // A failed read proves nothing about the upload, so it is reported as unknown and not
            // as notFound.
            co_return send::CheckResult::unknown(case_rules::errorText(e));
        }
    };
}

// Wraps the upload for a SendGuard: a normal return becomes done, an exception becomes the outcome
// that case_send::failed makes of it. The key the guard passes in goes on to the service with the
// files. uploadDocument and uploadForMail share this step, so a change here affects both.
send::SendStep uploadStep(qint64 leadId, QList<RecoveryUpload> uploads)
{
    return [leadId, uploads](QString key) -> QCoro::Task<send::Outcome> {
        try {
            auto sending = RecoveryService::uploadDocuments(leadId, uploads, key);
            co_await std::move(sending);
        } catch (const std::exception &e) {
            co_return case_send::failed(QStringLiteral("Upload"), e);
        }
        co_return send::Outcome::done();
    };
}

// Builds the value that tells one upload from another: the fingerprints of the files, one after
// the other, so their order counts. The zero byte between the fields keeps their borders: type
// "ab" with label "c" differs from type "a" with label "bc". Type and label are part of it, so the
// same file sent as another type is a different upload.
QByteArray uploadPrint(const QList<RecoveryUpload> &uploads)
{
    QByteArray print;
    for (const RecoveryUpload &u : uploads)
        print += send::fingerprint(u.type.toUtf8() + '\0' + u.customLabel.toUtf8() + '\0' + u.fileName.toUtf8() +
                                   '\0' + u.bytes);
    return print;
}

} // namespace

// Returns the guard kept in the given member, creating it on first use. The slot is a reference to
// the pointer, so the new guard is stored in the member itself. The texts count only at creation:
// a later call with other words for the same slot gets the old guard with the old words. Each kind
// of send therefore uses a slot of its own.
send::SendGuard *RecoverySharesSection::guardFor(send::SendGuard *&slot, const QString &what, const QString &done)
{
    if (!slot) {
        slot = new send::SendGuard(this, {what, done});
        // The notifier may hold a bare this, because the guard is created with the section as its
        // owner and goes with it.
        slot->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
            snack(text, send::toldAsFailure(tone));
        });
    }
    return slot;
}

// Uploads one or more files as documents of the given type: ask for a label if needed, pick the
// files, send them through the guard, then reload. After each wait self is tested before a member
// is touched, since the section may have been destroyed meanwhile. The type is taken by value
// because a reference could dangle across the waits.
QCoro::Task<> RecoverySharesSection::uploadDocument(QString type)
{
    QPointer<RecoverySharesSection> self(this);
    if (!m_loaded || m_uploadingDocs)
        co_return;
    QString label;
    // Only the "other" type needs a label of its own; the rest are sent with an empty one. A
    // cancelled or blank answer ends the upload before the file picker opens.
    if (type == case_rules::kOther) {
        auto prompting = promptCustomLabel();
        const std::optional<QString> answer = co_await std::move(prompting);
        if (!self || !answer || answer->isEmpty())
            co_return;
        label = *answer;
    }
    auto picking = pickFiles();
    const QList<PickedFile> files = co_await std::move(picking);
    if (!self || files.isEmpty())
        co_return;
    // Set only once there are files to send, so a cancelled picker leaves the card as it was. The
    // flag must be set before rebuild(), because documentsCard reads it while building.
    m_uploadingDocs = true;
    rebuild();
    QList<RecoveryUpload> uploads;
    for (const PickedFile &f : files)
        uploads.append({type, label, f.name, f.bytes});
    // The ids must be taken before the send starts. Taken later, they could already include the
    // new documents, and uploadedCheck would then report a finished upload as not found.
    QSet<qint64> before;
    for (const RecoveryDocument &d : documents())
        before.insert(d.id);
    // A list and not a set: two files with the same name must stay two entries, as uploadedCheck
    // looks for a new document for each.
    QStringList names;
    for (const RecoveryUpload &u : std::as_const(uploads))
        names << u.fileName;
    send::SendGuard *guard = guardFor(m_docSend, QStringLiteral("the upload"), QStringLiteral("received"));
    auto sending = guard->run(uploadPrint(uploads), uploadStep(m_lead.id, uploads),
                              uploadedCheck(m_lead.id, before, names));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    // Cleared before load() or rebuild(), so that the cards built next offer the upload again,
    // after success and failure alike.
    m_uploadingDocs = false;
    if (sent.ok()) {
        auto loading = load();
        co_await std::move(loading);
        if (!self)
            co_return;
        snack(uploads.size() == 1 ? QStringLiteral("Document uploaded")
                                  : QStringLiteral("%1 documents uploaded").arg(uploads.size()));
    } else {
        rebuild();
    }
}

namespace {

// Each document's delete has a guard of its own, so that two documents may go at once.
send::SendGuard *documentGuard(RecoverySharesSection *owner, qint64 documentId,
                               std::function<void(const QString &, bool)> tell)
{
    // The guard is found again by its object name, which holds the document's id, so a repeated
    // delete of document 7 gets the same guard while document 8 gets another. Only direct children
    // are searched, because the guards are created with the section as parent. The tell function
    // is used only when the guard is new; an existing one keeps its first.
    const QString name = QStringLiteral("documentDeleteGuard%1").arg(documentId);
    if (auto *guard = owner->findChild<send::SendGuard *>(name, Qt::FindDirectChildrenOnly))
        return guard;
    auto *guard = new send::SendGuard(owner, {QStringLiteral("the document"), QStringLiteral("deleted")});
    guard->setObjectName(name);
    guard->setNotifier([tell](const QString &text, send::SendGuard::Tone tone) {
        tell(text, send::toldAsFailure(tone));
    });
    return guard;
}

} // namespace

// Deletes one document after a question. The document is passed by value since the row that
// started this can be gone by the first rebuild(). Its id stays in m_deleting for the length of
// the request, which disables its delete button and turns away a second call.
QCoro::Task<> RecoverySharesSection::deleteDocument(RecoveryDocument document)
{
    QPointer<RecoverySharesSection> self(this);
    if (m_deleting.contains(document.id))
        co_return;
    const QString name = case_rules::documentLabel(document) +
                         (document.originalName.isEmpty()
                              ? QString()
                              : QStringLiteral(" (") + document.originalName + QStringLiteral(")"));
    auto asking = confirm_dialog::ask(this, QStringLiteral("Delete document?"),
                                      QStringLiteral("Delete ") + name +
                                          QStringLiteral(" from this recovery case?"),
                                      QStringLiteral("Delete"));
    const bool yes = co_await std::move(asking);
    // The id is tested again because the question takes time: another call for the same document
    // may have been confirmed while this one was open.
    if (!self || !yes || m_deleting.contains(document.id))
        co_return;
    m_deleting.insert(document.id);
    rebuild();
    // The steps below capture plain ids and not the section, so they can run to their end even if
    // the section is destroyed during the request.
    const qint64 leadId = m_lead.id;
    const qint64 documentId = document.id;
    // The guard's key is not used here: the request names the document by its id, and repeating it
    // cannot remove a different one.
    send::SendStep step = [leadId, documentId](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto deleting = RecoveryService::deleteDocument(leadId, documentId);
            co_await std::move(deleting);
        } catch (const std::exception &e) {
            co_return case_send::failed(QStringLiteral("Delete"), e);
        }
        co_return send::Outcome::done();
    };
    // After a time-out: deleted when the case no longer lists the document.
    send::CheckStep check = [leadId, documentId]() -> QCoro::Task<send::CheckResult> {
        try {
            auto fetching = RecoveryService::fetchCase(leadId);
            const std::optional<RecoveryCase> now = co_await std::move(fetching);
            // One match is enough to say the document is still there. When no case comes back, no
            // document is listed and the result is found, that is, deleted; this is the reverse of
            // uploadedCheck, where a missing case means not found.
            if (now)
                for (const RecoveryDocument &d : now->documents)
                    if (d.id == documentId)
                        co_return send::CheckResult::notFound();
            co_return send::CheckResult::found();
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(case_rules::errorText(e));
        }
    };
    send::SendGuard *guard = documentGuard(this, documentId, [this](const QString &text, bool error) {
        snack(text, error);
    });
    QCoro::Task<send::Outcome> sending =
        guard->run(QByteArray::number(documentId), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Removed before both the failure and the success path go on, so that after a failure the
    // rebuilt row offers its delete button again.
    m_deleting.remove(document.id);
    if (!outcome.ok()) {
        rebuild();
        co_return;
    }
    // The list is read again before the message appears, so "Document removed" is told once the
    // reload has ended.
    auto loading = load();
    co_await std::move(loading);
    if (self)
        snack(QStringLiteral("Document removed"));
}

// ---- Quotation

QWidget *RecoverySharesSection::quotationCard()
{
    // Decides the card's subtitle, its chip, the note at the bottom and whether the three mail
    // buttons get an action. The drafts and final agreements wait for the quotation too, even when
    // their own files are on record.
    const bool ready = quotationReady();
    auto *card = new LedgerCard(QStringLiteral("request_quote"),
                                QStringLiteral("Quotation Letter & Agreement Formality"));
    card->setObjectName(QStringLiteral("quotationCard"));
    card->setSubtitle(ready ? QStringLiteral("On file. It and the draft & final agreements can be "
                                             "emailed to the lead.")
                            : QStringLiteral("Excel template in, Word letter out"));
    card->chip()->setState(ready ? QStringLiteral("Ready") : QStringLiteral("Pending"), ready);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    auto *steps = new QWidget;
    auto *stepsFlow = new FlowLayout(steps, 16, 6);
    stepsFlow->setContentsMargins(0, 0, 0, 0);
    const QStringList stepTexts{QStringLiteral("Download the Excel template"),
                                QStringLiteral("Fill the fields & Annexure A"),
                                QStringLiteral("Upload it to generate the Word letter")};
    for (int i = 0; i < stepTexts.size(); ++i) {
        auto *step = new QWidget(steps);
        auto *h = new QHBoxLayout(step);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto *disc = plainText(QString::number(i + 1));
        disc->setFixedSize(18, 18);
        disc->setAlignment(Qt::AlignCenter);
        disc->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:9px;"
                                           "font-size:10px;font-weight:700;")
                                .arg(color(brandFill).name(), color(brand).name()));
        h->addWidget(disc);
        h->addWidget(plainText(stepTexts.at(i)));
        stepsFlow->addWidget(step);
    }
    v->addWidget(steps);

    QPointer<RecoverySharesSection> self(this);
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The lambda captures by reference and is used only while this function runs. The click
    // handler inside takes self and kind by value, because it outlives the function.
    const auto mailButton = [&](MailKind kind) {
        const QString label = case_rules::mailLabel(kind);
        LedgerButton::Options o;
        o.icon = QStringLiteral("mail");
        o.corners = Corners::Right;
        o.tooltip = ready ? QStringLiteral("Email ") + label + QStringLiteral(" to lead")
                          : QStringLiteral("Generate or upload the quotation first");
        auto *b = new LedgerButton(o);
        b->setObjectName(QStringLiteral("mail_") + case_rules::mailCode(kind));
        // One mail at a time: while any kind is being sent, no mail button gets an action, but
        // only the one whose kind matches shows as busy. With a draft on its way, the quotation
        // and final buttons are idle without an action and the draft button spins.
        if (ready && !m_mailingKind)
            b->setAction([self, kind] {
                if (self)
                    detach(self->mailDocument(kind, true));
            });
        b->setBusy(m_mailingKind == kind);
        return b;
    };
    const auto split = [&](QWidget *left, QWidget *right) {
        flow->addWidget(new LedgerSplit(left, right, buttons));
    };

    auto *menu = new LedgerDropdown(QStringLiteral("request_quote"), QStringLiteral("Quotation"),
                                    Corners::Left);
    menu->setObjectName(QStringLiteral("quotationMenu"));
    menu->addEntry(QStringLiteral("download"), color(brand),
                   QStringLiteral("Download Quotation Template"),
                   m_downloadingQuoteTemplate ? std::function<void()>() : [self] {
                       if (self)
                           detach(self->downloadQuotationTemplate());
                   });
    // Only the generated letter decides between "Generate" and "Replace". A quotation uploaded by
    // hand is stored under another type and is looked up separately below, so both entries can
    // show a check mark at the same time.
    const std::optional<RecoveryDocument> letter = latest({case_rules::kQuotationLetter});
    // The same action serves both wordings of the entry. It is empty while a letter is being
    // generated, which disables the entry.
    const auto generate = m_generating ? std::function<void()>() : [self] {
        if (self)
            detach(self->generateQuotation());
    };
    if (!letter) {
        menu->addEntry(QStringLiteral("article"), color(amber),
                       QStringLiteral("Upload Sheet \u2192 Generate Quotation"), generate);
    } else {
        // The time may format to nothing; the hint then falls back to a sentence without a date,
        // so that it does not read "Generated" followed by a gap.
        const QString when = date_utils::formatIst(letter->uploadedAt, QStringLiteral("d MMM, hh:mm a"));
        menu->addEntry(QStringLiteral("check_circle"), color(case_look::done),
                       QStringLiteral("Upload Sheet \u2192 Replace Quotation"), generate,
                       when.isEmpty() ? QStringLiteral("Replaces the generated letter")
                                      : QStringLiteral("Generated ") + when +
                                            QStringLiteral(" \u00B7 replaces it"));
    }
    const bool uploaded = latest({case_rules::kUploadedQuotation}).has_value();
    // An upload of any of the three kinds takes this entry's action away, since uploadForMail
    // refuses a second one while m_uploadingKind is set.
    menu->addEntry(uploaded ? QStringLiteral("check_circle") : QStringLiteral("upload_file"),
                   uploaded ? color(case_look::done) : color(muted),
                   QStringLiteral("Upload Quotation"),
                   m_uploadingKind ? std::function<void()>() : [self] {
                       if (self)
                           detach(self->uploadForMail(MailKind::Quotation));
                   },
                   uploaded ? QStringLiteral("A quotation is already on file") : QString());
    // The menu is busy only for work started from it. An upload of a draft or final agreement
    // leaves it open for the template and the letter, with just its upload entry disabled.
    menu->setDropdownBusy(m_downloadingQuoteTemplate || m_generating ||
                          m_uploadingKind == MailKind::Quotation);
    split(menu, mailButton(MailKind::Quotation));

    // The draft and final agreements have no template or generated form, so their left half is a
    // plain upload button in place of a menu. A file on record changes the icon and the tooltip
    // but does not stop a newer upload.
    for (MailKind kind : {MailKind::Draft, MailKind::Final}) {
        const QString label = case_rules::mailLabel(kind);
        const bool onFile = latest({case_rules::uploadType(kind)}).has_value();
        LedgerButton::Options o;
        o.icon = onFile ? QStringLiteral("check_circle") : QStringLiteral("upload_file");
        o.iconColor = onFile ? color(case_look::done) : QColor();
        o.label = label;
        o.corners = Corners::Left;
        o.tooltip = (onFile ? QStringLiteral("Upload a newer ") : QStringLiteral("Upload ")) + label;
        auto *upload = new LedgerButton(o);
        upload->setObjectName(QStringLiteral("upload_") + case_rules::mailCode(kind));
        // As with the mail buttons, a running upload takes the action from both buttons while only
        // the matching one shows as busy.
        if (!m_uploadingKind)
            upload->setAction([self, kind] {
                if (self)
                    detach(self->uploadForMail(kind));
            });
        upload->setBusy(m_uploadingKind == kind);
        split(upload, mailButton(kind));
    }
    v->addWidget(buttons);
    if (!ready) {
        auto *note = new QWidget;
        auto *h = new QHBoxLayout(note);
        h->setContentsMargins(0, 0, 0, 0);
        auto *icon = new QLabel;
        icon->setPixmap(icons::icon(QStringLiteral("info"), color(muted), 14).pixmap(14, 14));
        h->addWidget(icon, 0, Qt::AlignTop);
        auto *text = plainText(QStringLiteral("Once a quotation is generated or uploaded, it and "
                                              "the draft & final agreements can be emailed to the "
                                              "lead."));
        text->setObjectName(QStringLiteral("quotationNote"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color:%1;").arg(color(muted).name()));
        h->addWidget(text, 1);
        v->addWidget(note);
    }
    card->setBody(body);
    return card;
}

// Uploads the single file that a later mail of this kind will carry. It shares the upload step and
// the time-out check with uploadDocument, but has its own flag and its own guard, so an upload
// from the documents card does not block it.
QCoro::Task<> RecoverySharesSection::uploadForMail(MailKind kind)
{
    QPointer<RecoverySharesSection> self(this);
    if (!m_loaded || m_uploadingKind)
        co_return;
    // The argument sets what the picker is for: generateQuotation passes true when it wants the
    // filled sheet, this upload passes false.
    auto picking = pickFile(false);
    const std::optional<PickedFile> file = co_await std::move(picking);
    if (!self || !file)
        co_return;
    m_uploadingKind = kind;
    rebuild();
    const QList<RecoveryUpload> uploads{RecoveryUpload{case_rules::uploadType(kind), QString(), file->name, file->bytes}};
    QSet<qint64> before;
    for (const RecoveryDocument &d : documents())
        before.insert(d.id);
    send::SendGuard *guard = guardFor(m_mailUploadSend, QStringLiteral("the upload"), QStringLiteral("received"));
    auto sending = guard->run(uploadPrint(uploads), uploadStep(m_lead.id, uploads),
                              uploadedCheck(m_lead.id, before, {file->name}));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    // Success alone is announced here; the words for a failed send come through the notifier set
    // in guardFor. The flag stays set during refreshCase(), so the buttons remain busy until the
    // new document is known.
    if (sent.ok()) {
        auto refreshing = refreshCase();
        co_await std::move(refreshing);
        if (!self)
            co_return;
        snack(case_rules::mailLabel(kind) + QStringLiteral(" uploaded"));
    }
    m_uploadingKind.reset();
    rebuild();
}

// Emails the document of one kind to the lead. A missing document or address ends it with a
// message before any question is asked. With confirm false the question is skipped;
// askToShareQuotation uses that, as its own dialog has already named the address and the effects.
QCoro::Task<> RecoverySharesSection::mailDocument(MailKind kind, bool confirm)
{
    QPointer<RecoverySharesSection> self(this);
    if (m_mailingKind)
        co_return;
    const QString label = case_rules::mailLabel(kind);
    if (!latest(case_rules::mailableTypes(kind))) {
        snack(QStringLiteral("Upload the ") + label.toLower() + QStringLiteral(" first"), true);
        co_return;
    }
    // A missing address and one made only of spaces both end up empty here and are refused alike.
    const QString address = m_lead.email.value_or(QString()).trimmed();
    if (address.isEmpty()) {
        snack(QStringLiteral("This lead has no email address"), true);
        co_return;
    }
    if (confirm) {
        QString text = QStringLiteral("The ") + label.toLower() + QStringLiteral(" will be emailed to ") +
                       m_lead.name + QStringLiteral(" at ") + address;
        // Only the quotation mail is described as copying others in and changing the lead's
        // status, which matches the end of this method: onQuoteShared runs for that kind alone.
        if (kind == MailKind::Quotation)
            text += QStringLiteral(", cc the lead's assignee and their manager, and the lead marked "
                                   "Engaged \u00B7 IEPF \u00B7 Quote Shared");
        text += QLatin1Char('.');
        auto asking = confirm_dialog::ask(this, QStringLiteral("Send ") + label + QLatin1Char('?'),
                                          text, QStringLiteral("Send"));
        const bool yes = co_await std::move(asking);
        if (!self || !yes)
            co_return;
    }
    // Tested again after the question, because another mail may have been started while the dialog
    // was open. From here to the assignment there is no wait, so no second call can slip in
    // between.
    if (!self || m_mailingKind)
        co_return;
    m_mailingKind = kind;
    rebuild();
    // Carries the service's answer out of the step, since the outcome itself holds no addresses.
    // It is shared so that the step can still write to it after this coroutine has ended because
    // the section is gone.
    auto to = std::make_shared<RecoveryEmailSent>();
    const qint64 leadId = m_lead.id;
    const QString code = case_rules::mailCode(kind);
    send::SendStep step = [leadId, code, to](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto sending = RecoveryService::sendDocumentEmail(leadId, code);
            RecoveryEmailSent answer = co_await std::move(sending);
            *to = std::move(answer);
        } catch (const std::exception &e) {
            co_return case_send::failed(QStringLiteral("Email"), e);
        }
        co_return send::Outcome::done();
    };
    // No check can tell whether a mail went: a time-out is told as such and the case read again.
    send::SendGuard *guard = guardFor(m_mailSend, QStringLiteral("the email"), QStringLiteral("sent"));
    auto sending = guard->run(code.toUtf8(), step);
    const send::Outcome result = co_await std::move(sending);
    if (!self)
        co_return;
    const bool sent = result.ok();
    if (sent) {
        // The answer may name no recipient; the text is then just "... emailed", without a
        // dangling "to". The copies are added only when there are some.
        QString text = label + (to->to.isEmpty() ? QStringLiteral(" emailed") : QStringLiteral(" emailed to ") + to->to);
        if (!to->cc.isEmpty())
            text += QStringLiteral(" \u00B7 cc ") + to->cc.join(QStringLiteral(", "));
        // Who got the mail stays readable: the lead's status message that follows waits for it.
        SnackBar::Options options;
        options.kind = SnackBar::Kind::Success;
        options.holdsNext = true;
        SnackBar::show(this, text, options);
    }
    // A time-out counts here as well: the mail may have gone, so the owner is told to look for new
    // activity. The success message above and the status change below need a confirmed send.
    if (sent || result.timedOut) {
        if (m_callbacks.onActivity)
            m_callbacks.onActivity();
    }
    // The buttons are freed before the status is logged, so a slow onQuoteShared does not keep
    // them busy.
    m_mailingKind.reset();
    rebuild();
    if (sent && kind == MailKind::Quotation && m_callbacks.onQuoteShared) {
        // The callback is copied to a local so that the function being awaited stays alive even if
        // the section and its m_callbacks are destroyed meanwhile. No member is used after the
        // wait, so self need not be tested again.
        const auto logShared = m_callbacks.onQuoteShared;
        QCoro::Task<> logging = logShared();
        co_await std::move(logging);
    }
}

// Makes sure the lead has an address, asking for one only when it is missing or blank. False means
// that the dialog gave no address or that the section is gone, so the caller has to test its own
// pointer before it touches a member.
QCoro::Task<bool> RecoverySharesSection::ensureClientEmail()
{
    QPointer<RecoverySharesSection> self(this);
    if (!m_lead.email.value_or(QString()).trimmed().isEmpty())
        co_return true;
    auto asking = lead_cases::askClientEmail(this, m_lead);
    const std::optional<QString> address = co_await std::move(asking);
    if (!self || !address)
        co_return false;
    // The section's own copy of the lead is updated first, so that the share question and the mail
    // that follow find the address without a reload; then the owner is told.
    m_lead.email = *address;
    if (m_callbacks.onEmailSaved)
        m_callbacks.onEmailSaved(*address);
    co_return true;
}

// Turns a filled sheet into the quotation letter: make sure of an address, pick the sheet,
// generate, refresh the case, save the letter, then offer to share it. The address comes first
// because the last step mails the letter.
QCoro::Task<> RecoverySharesSection::generateQuotation()
{
    QPointer<RecoverySharesSection> self(this);
    if (!m_loaded || m_generating)
        co_return;
    auto ensuring = ensureClientEmail();
    const bool haveEmail = co_await std::move(ensuring);
    if (!self || !haveEmail)
        co_return;
    auto picking = pickFile(true);
    const std::optional<PickedFile> sheet = co_await std::move(picking);
    // m_generating is set only after the address and file dialogs, so a second run could have got
    // this far in the meantime; the flag is tested again before the work starts.
    if (!self || !sheet || m_generating)
        co_return;
    // Read before the send, because afterwards the latest letter may already be the new one. The
    // id serves the time-out check, and the flag picks between "replaced" and "generated" in the
    // message.
    const std::optional<RecoveryDocument> previous = latest({case_rules::kQuotationLetter});
    const bool replacing = previous.has_value();
    const std::optional<qint64> previousId = previous ? std::optional<qint64>(previous->id) : std::nullopt;
    m_generating = true;
    rebuild();
    const qint64 leadId = m_lead.id;
    const QByteArray bytes = sheet->bytes;
    const QString sheetName = sheet->name;
    // Stays empty unless the service's answer arrives in the step. Success without the bytes, as
    // when the letter is found in the case after a time-out, then skips the saving but still
    // counts as generated.
    auto letter = std::make_shared<std::optional<QByteArray>>();
    send::SendStep step = [leadId, bytes, sheetName, letter](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto generating = RecoveryService::generateQuotation(leadId, bytes, sheetName);
            QByteArray answer = co_await std::move(generating);
            *letter = std::move(answer);
        } catch (const std::exception &e) {
            co_return case_send::failed(QStringLiteral("Generation"), e);
        }
        co_return send::Outcome::done();
    };
    // After a time-out: generated when the case lists a newer quotation letter.
    send::CheckStep check = [leadId, previousId]() -> QCoro::Task<send::CheckResult> {
        try {
            auto fetching = RecoveryService::fetchCase(leadId);
            const std::optional<RecoveryCase> now = co_await std::move(fetching);
            const std::optional<RecoveryDocument> newest =
                now ? case_rules::latestDocument(now->documents, {case_rules::kQuotationLetter}) : std::nullopt;
            // With a previous letter of id 7, a newest id of 7 means that nothing new was made,
            // while 9 means that the letter is there. Without a previous letter, any letter counts
            // as the new one.
            if (!newest || (previousId && newest->id == *previousId))
                co_return send::CheckResult::notFound();
            co_return send::CheckResult::found();
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(case_rules::errorText(e));
        }
    };
    send::SendGuard *guard = guardFor(m_quoteSend, QStringLiteral("the quotation letter"), QStringLiteral("generated"));
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(bytes), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    const bool generated = outcome.ok();
    if (generated) {
        auto refreshing = refreshCase();
        co_await std::move(refreshing);
        // Keeps the messages from contradicting each other: when saving fails, the error is shown
        // and the success message is left out. The letter is in the case all the same, so
        // generated stays true and the share question still follows.
        bool kept = true;
        if (self && *letter) {
            try {
                auto saver = bytes_file_saver_io::getBytesFileSaver();
                auto saving = saver->save(this, **letter, case_rules::letterFileName(m_lead.name));
                co_await std::move(saving);
            } catch (const std::exception &e) {
                kept = false;
                if (self)
                    snack(QStringLiteral("Saving the letter failed: ") + case_rules::errorText(e), true);
            }
        }
        if (self && kept)
            snack(replacing ? QStringLiteral("Quotation letter replaced")
                            : QStringLiteral("Quotation letter generated"));
    }
    if (!self)
        co_return;
    // The flag is cleared and the cards are rebuilt before the share question, so the section is
    // not shown as busy while the dialog waits for an answer.
    m_generating = false;
    rebuild();
    if (generated) {
        auto asking = askToShareQuotation();
        co_await std::move(asking);
    }
}

// Asks whether the new letter should be mailed now. Yes mails it, No records the quote as pending,
// and closing the dialog in another way does neither.
QCoro::Task<> RecoverySharesSection::askToShareQuotation()
{
    QPointer<RecoverySharesSection> self(this);
    const QString address = m_lead.email.value_or(QString()).trimmed();
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("shareQuotationDialog"));
    dialog->setWindowTitle(QStringLiteral("Share this quotation with the client?"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = plainText(QStringLiteral("Share this quotation with the client?"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto *text = plainText(QStringLiteral("Yes emails it to ") +
                           (address.isEmpty() ? QStringLiteral("the client") : address) +
                           QStringLiteral(", cc the lead's assignee and their manager, and marks "
                                          "the lead Engaged \u00B7 IEPF \u00B7 Quote Shared.\n"
                                          "No marks the lead Engaged \u00B7 IEPF \u00B7 Quote "
                                          "Pending."));
    text->setWordWrap(true);
    v->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *no = new QPushButton(QStringLiteral("No"));
    no->setObjectName(QStringLiteral("shareNo"));
    auto *yes = new QPushButton(QStringLiteral("Yes"));
    yes->setObjectName(QStringLiteral("shareYes"));
    // QDialog uses 0 for Rejected and 1 for Accepted, so 2 sets an explicit No apart from the
    // Escape key or the window's close button, which give 0. If No called reject(), merely closing
    // the dialog would mark the lead as Quote Pending.
    constexpr int kNo = 2;
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] { dialog->done(kNo); });
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(no);
    row->addWidget(yes);
    v->addLayout(row);
    QPointer<QDialog> guard(dialog);
    auto running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    if (guard)
        guard->deleteLater();
    if (!self)
        co_return;
    if (code == QDialog::Accepted) {
        // confirm is false because the answer has just been given. mailDocument still checks the
        // document, the address and a mail already under way.
        auto mailing = mailDocument(MailKind::Quotation, false);
        co_await std::move(mailing);
    } else if (code == kNo && m_callbacks.onQuotePending) {
        // Copied to a local for the same reason as in mailDocument: the callable must outlive the
        // wait even if the section does not.
        const auto logPending = m_callbacks.onQuotePending;
        QCoro::Task<> logging = logPending();
        co_await std::move(logging);
    }
}

// Tests the flag itself, because saveTemplate sets it without looking. The lead's id is copied so
// that the fetch does not depend on the section, and the empty write function selects the fetch
// path.
QCoro::Task<> RecoverySharesSection::downloadQuotationTemplate()
{
    if (m_downloadingQuoteTemplate)
        co_return;
    const qint64 lead = m_lead.id;
    QCoro::Task<> saving = saveTemplate(
        m_downloadingQuoteTemplate,
        [lead] { return RecoveryService::downloadQuotationTemplate(lead); }, {},
        QStringLiteral("Quotation Template.xlsx"));
    co_await std::move(saving);
}

// Saves a template from one of two sources: bytes that fetch returns, or a file that write
// produces off this thread. If fetch is set, write is not used; with fetch empty, write must be
// callable. The busy flag is a reference kept across waits, so it must be a member of this
// section: it is written at the end only after self has proved the section still exists.
QCoro::Task<> RecoverySharesSection::saveTemplate(bool &busy,
                                                  std::function<QCoro::Task<QByteArray>()> fetch,
                                                  std::function<void(QString)> write, QString name)
{
    QPointer<RecoverySharesSection> self(this);
    busy = true;
    rebuild();
    try {
        // The result is offered for saving only while the section exists, since it is passed to
        // the saver. Fetched bytes are simply dropped otherwise.
        if (fetch) {
            QCoro::Task<QByteArray> fetching = fetch();
            const QByteArray bytes = co_await std::move(fetching);
            if (self) {
                auto saver = bytes_file_saver_io::getBytesFileSaver();
                auto saving = saver->save(this, bytes, name);
                co_await std::move(saving);
            }
        } else {
            auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
            const QString finished = co_await std::move(writing);
            if (self) {
                auto saving = bytes_file_saver_io::saveFinished(this, finished, name);
                co_await std::move(saving);
            } else {
                // The written file lies on disk and would be left behind when there is no section
                // to hand it to, so it is removed here.
                QFile::remove(finished);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            snack(QStringLiteral("Template download failed: ") + case_rules::errorText(e), true);
    }
    if (!self)
        co_return;
    // Reached after success and after a caught exception alike, so a failed download does not
    // leave the button busy. The flag is cleared before rebuild(), because the cards read it while
    // they are built.
    busy = false;
    rebuild();
}
