#include "features/recovery_tracking/widgets/attach_documents_sections.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/scroll_glide.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/wrapped_label.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approver_field.h"
#include "features/sheet_kit/widgets/recovery_document_tile.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using Table = AttachDocumentsForm::Table;

namespace {

constexpr int kPickOne = 0;
constexpr int kPickMany = 1;
constexpr int kPickMore = 2;

const QString kAttachGeneric =
    QStringLiteral("Something went wrong. Please check your connection and try again.");

QWidget *attachColumn(QWidget *parent = nullptr, int spacing = 8)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return w;
}

QWidget *attachRow(QWidget *parent = nullptr, int spacing = 8)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return w;
}

void attachAdd(QWidget *box, QWidget *child)
{
    static_cast<QBoxLayout *>(box->layout())->addWidget(child);
}

QLabel *attachText(const QString &text, QRgb rgb = recovery_tracking_look::ink, bool bold = false,
                   const QString &objectName = {})
{
    auto *label = wrappedLabel(text);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, recovery_look::color(rgb));
    label->setPalette(p);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Scrolls the sheet so that the section's top is in view, over 350 ms with an ease-out curve.
void scrollToSectionSmoothly(RecoverySheetLayout *layout, QWidget *section)
{
    QScrollArea *area = layout->contentArea();
    if (!area || !area->widget() || !area->widget()->isAncestorOf(section))
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int target = std::clamp(section->mapTo(area->widget(), QPoint(0, 0)).y(), bar->minimum(),
                                  bar->maximum());
    scroll_glide::to(bar, target, 350);
}

// A switch's row: its title over a grey note, the switch at the right.
QWidget *switchRow(const QString &title, const QString &note, AppSwitch *toggle)
{
    auto *row = attachRow(nullptr, 12);
    auto *texts = attachColumn(row, 2);
    attachAdd(texts, attachText(title, recovery_tracking_look::ink, true));
    attachAdd(texts, attachText(note, recovery_tracking_look::muted));
    attachAdd(row, texts);
    static_cast<QHBoxLayout *>(row->layout())->setStretch(0, 1);
    static_cast<QHBoxLayout *>(row->layout())->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

QString dealLabel(const QJsonObject &deal)
{
    return recovery_table_widgets::recoveryDealName(deal);
}

QString clientLine(const QJsonObject &deal)
{
    QString text = json::text(deal.value(QStringLiteral("client_name")));
    const QString code = json::text(deal.value(QStringLiteral("client_code")));
    if (!code.isEmpty())
        text += QStringLiteral(" (") + code + QLatin1Char(')');
    return text;
}

void openStoredFile(QWidget *context, const QJsonObject &file)
{
    const QString url = json::text(file.value(QStringLiteral("url")));
    if (!url.isEmpty())
        media_auth::openRemoteDocument(context, url);
}

} // namespace

namespace attach_documents_files {

QCoro::Task<QList<RecoveryPickedFile>> pick(QWidget *context, bool multiple)
{
    QPointer<QWidget> guard(context);
    platform::PickOptions options;
    options.extensions = upload_file_utils::allowedUploadExtensions();
    QList<platform::PickedFile> picked;
    if (multiple) {
        {
            auto awaiting = platform::fileSelector().pickFiles(options);
            auto awaited = co_await std::move(awaiting);
            picked = std::move(awaited);
        }
    } else {
        auto picking = platform::fileSelector().pickFile(options);
        if (auto one = co_await std::move(picking))
            picked.append(*one);
    }
    QList<RecoveryPickedFile> out;
    if (!guard)
        co_return out;
    QStringList refusals;
    for (const platform::PickedFile &file : std::as_const(picked)) {
        qint64 size = file.size;
        if (size < 0 && !file.path.isEmpty())
            size = QFileInfo(file.path).size();
        if (const auto refusal = upload_file_utils::uploadRefusal(file.name, size)) {
            refusals.append(*refusal);
            continue;
        }
        out.append(RecoveryPickedFile{file.name, file.path});
    }
    if (!refusals.isEmpty())
        app_messages::showErrorMessage(refusals.join(QLatin1Char('\n')));
    co_return out;
}

} // namespace attach_documents_files

// ---- files

QCoro::Task<> AttachDocumentsSections::pickInto(QPointer<AttachDocumentsScreen> screen,
                                                QString slotName, int how)
{
    if (!screen)
        co_return;
    const QList<RecoveryPickedFile> files =
        co_await attach_documents_files::pick(screen, how != kPickOne);
    if (files.isEmpty() || !screen || !screen->m_live->isLive())
        co_return;
    AttachDocumentsForm &form = screen->m_form;
    if (how == kPickOne)
        form.replaceFile(slotName, files.first());
    else if (how == kPickMany)
        form.uploadFiles(slotName, files);
    else
        form.addMoreFiles(slotName, files);
    screen->rebuild();
}

QCoro::Task<> AttachDocumentsSections::pickPersonFile(QPointer<AttachDocumentsScreen> screen,
                                                      Table table, int rowKey, QString slot)
{
    if (!screen)
        co_return;
    const QList<RecoveryPickedFile> files = co_await attach_documents_files::pick(screen, false);
    if (files.isEmpty() || !screen)
        co_return;
    screen->m_form.choosePersonFile(table, rowKey, slot, files.first());
    screen->rebuild();
}

QWidget *AttachDocumentsSections::uploadNote()
{
    return attachText(upload_file_utils::allowedUploadLabel() + QStringLiteral(" files, up to ") +
                          upload_file_utils::maxUploadLabel() + QStringLiteral(" each."),
                      recovery_tracking_look::muted, false, QStringLiteral("uploadRulesNote"));
}

// ---- the sheet

QWidget *AttachDocumentsSections::sheet()
{
    s->m_ui->cellChecks.clear();
    s->m_ui->sections.clear();
    s->m_ui->checks.clear();
    s->m_ui->submits.clear();
    AttachDocumentsScreen *scr = s;

    auto *report = new QPushButton(QStringLiteral("Uploaded Attachment Report"));
    report->setObjectName(QStringLiteral("openReport"));
    recovery_form_widgets::recoveryCompactOutlined(report);
    report->setEnabled(!s->locked() && AttachDocumentsScreen::hasReportPicker());
    if (!AttachDocumentsScreen::hasReportPicker())
        report->setToolTip(QStringLiteral("The attachment report is not available here yet."));
    QObject::connect(report, &QPushButton::clicked, scr, [scr] { scr->openReport(); });
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Recovery of Shares"), QStringLiteral("Attach Documents"),
        QStringLiteral("Deal documents"),
        QStringLiteral("The holder, claimant, share and case papers gathered "
                       "against a Recovery of Shares Sale."),
        {report});

    struct SectionSpec
    {
        QString title;
        QString subtitle;
        QWidget *body;
        QList<QWidget *> actions;
    };
    const bool open = f.attachmentId.has_value();
    QString dealSubtitle;
    if (!f.updating())
        dealSubtitle =
            QStringLiteral("Pick the Recovery of Shares Sale these documents belong to.");
    else if (!open)
        dealSubtitle = QStringLiteral("Open a deal that already has documents, to change them.");
    else
        dealSubtitle =
            QStringLiteral("Its documents are on file. Change what you need and update, or pick "
                           "another deal to open.");
    const QList<SectionSpec> specs{
        {QStringLiteral("Deal"), dealSubtitle, dealSection(), {}},
        {QStringLiteral("Holder Detail"),
         QStringLiteral("Everyone the certificates stand in the name of."),
         peopleTable(Table::Holders), rowActions(Table::Holders)},
        {QStringLiteral("Claimant Details"),
         QStringLiteral("Who is claiming the shares, where it is not the holders."),
         peopleTable(Table::Claimants), rowActions(Table::Claimants)},
        {QStringLiteral("Share Details"),
         QStringLiteral("The share papers in hand, each with its upload."),
         shareBlock(),
         {}},
        {QStringLiteral("Demat Details"),
         QStringLiteral("The client master list for the demat account."),
         dematBlock(),
         {}},
        {QStringLiteral("Case Type"),
         QStringLiteral("The kind of case decides the documents it needs."),
         caseTypeBlock(),
         {}},
        {QStringLiteral("From the Client"),
         QStringLiteral("Anything else the client is to send, beyond the documents above."),
         clientBlock(),
         {}},
    };
    QList<QWidget *> sections;
    for (int i = 0; i < specs.size(); ++i) {
        auto *section =
            new RecoverySheetSection(i + 1, specs[i].title, specs[i].subtitle, specs[i].body,
                                     f.sectionComplete(i), specs[i].actions);
        section->setObjectName(QStringLiteral("section%1").arg(i + 1));
        s->m_ui->sections.append(section);
        sections.append(section);
    }

    const QString saveLabel = open ? QStringLiteral("Update") : QStringLiteral("Submit");
    auto *barButton = new RecoverySubmitButton(
        saveLabel, s->m_saving, s->locked() ? std::function<void()>() : [scr] { scr->submit(); });
    barButton->setObjectName(QStringLiteral("barSubmit"));
    s->m_ui->submits.append(barButton);
    auto *bar = new RecoverySheetBar(
        open ? QStringLiteral("Updating documents for") : QStringLiteral("Attaching documents to"),
        f.deal ? dealLabel(*f.deal) : QStringLiteral("No deal chosen"), barButton);
    s->m_ui->bar = bar;
    auto *sidePanel = static_cast<RecoverySidePanel *>(panel());
    auto *layout = new RecoverySheetLayout(header, sections, sidePanel, bar);
    layout->setBusy(s->m_opening);
    s->m_ui->layout = layout;
    return layout;
}

QWidget *AttachDocumentsSections::panel()
{
    using namespace recovery_sheet_widgets;
    AttachDocumentsScreen *scr = s;
    const bool open = f.attachmentId.has_value();
    QList<QWidget *> children;
    children.append(recoveryPanelHeading(open ? QStringLiteral("Updating documents for")
                                              : QStringLiteral("Attaching documents to")));
    if (f.deal) {
        QLabel *title =
            recoveryPanelTitle(json::text(f.deal->value(QStringLiteral("deal_code"))), false);
        title->setObjectName(QStringLiteral("panelDeal"));
        children.append(title);
        children.append(recoveryPanelNote(clientLine(*f.deal), QStringLiteral("person")));
        children.append(recoveryPanelNote(json::text(f.deal->value(QStringLiteral("company"))),
                                          QStringLiteral("business")));
        const QString ar = json::text(f.deal->value(QStringLiteral("ar_code")));
        if (!ar.isEmpty())
            children.append(recoveryPanelNote(ar, QStringLiteral("sell")));
    } else {
        QLabel *title = recoveryPanelTitle(QStringLiteral("No deal chosen yet"), true);
        title->setObjectName(QStringLiteral("panelDeal"));
        children.append(title);
    }
    children.append(recoveryPanelDivider());
    children.append(recoveryPanelHeading(QStringLiteral("Checklist")));
    const QList<AttachChecklistLine> lines = f.checklist();
    for (int i = 0; i < lines.size(); ++i) {
        const int section = lines[i].section;
        auto *check =
            new RecoveryPanelCheck(lines[i].label, lines[i].detail, lines[i].state, [scr, section] {
                if (scr->m_ui->layout && section < scr->m_ui->sections.size() &&
                    scr->m_ui->sections[section])
                    scrollToSectionSmoothly(scr->m_ui->layout, scr->m_ui->sections[section]);
            });
        check->setObjectName(QStringLiteral("check%1").arg(i));
        s->m_ui->checks.append(check);
        children.append(check);
    }
    auto *footer = attachColumn(nullptr, 10);
    auto *submitButton = new RecoverySubmitButton(
        open ? QStringLiteral("Update documents") : QStringLiteral("Submit documents"), s->m_saving,
        s->locked() ? std::function<void()>() : [scr] { scr->submit(); }, true);
    submitButton->setObjectName(QStringLiteral("panelSubmit"));
    s->m_ui->submits.append(submitButton);
    attachAdd(footer, submitButton);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("panelCancel"));
    cancel->setEnabled(!s->locked());
    QObject::connect(cancel, &QPushButton::clicked, scr, [scr] { scr->leave(); });
    attachAdd(footer, cancel);
    return new RecoverySidePanel(children, footer);
}

// ---- section 1: the deal

QWidget *AttachDocumentsSections::dealPicker()
{
    AttachDocumentsScreen *scr = s;
    const bool updateList = f.updating();
    const QList<QJsonObject> entries = updateList ? f.dealsWith : f.allDeals();
    const std::optional<QJsonObject> selected = updateList ? f.openDeal : f.deal;
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("dealPicker"));
    picker->setLabel(QStringLiteral("Deal Code"));
    QString hint = QStringLiteral("Select Deal Code");
    if (entries.isEmpty())
        hint = updateList ? QStringLiteral("No deal has documents yet")
                          : QStringLiteral("No deals yet");
    picker->setHint(hint);
    picker->setSearchHint(QStringLiteral("Search deal code, AR code, client or company"));
    picker->setEmptyTexts(
        {QStringLiteral("No deal matches \u201c%1\u201d"), QStringLiteral("No deals")});
    picker->setSuffix(recovery_form_widgets::recoverySuffix(true));
    picker->setDetailInField(false);
    QList<DropdownItem> items;
    QHash<QString, QString> words;
    for (const QJsonObject &entry : entries) {
        const QString key = AttachDocumentsForm::dealKey(entry);
        const bool onFile = !updateList && AttachDocumentsForm::attachmentIdOf(entry);
        items.append(
            {key, dealLabel(entry), onFile ? QStringLiteral("Documents on file") : QString(), {}});
        QStringList texts;
        for (const char *k :
             {"deal_code", "agreement_code", "ar_code", "client_name", "client_code", "company"})
            texts.append(json::text(entry.value(QLatin1String(k))));
        words.insert(key, texts.join(QLatin1Char(' ')));
    }
    picker->setItems(items);
    picker->setItemKeywords([words](const QVariant &v) { return words.value(v.toString()); });
    if (selected)
        picker->setValue(AttachDocumentsForm::dealKey(*selected));
    picker->setEnabled(!s->locked());
    QObject::connect(picker, &SearchableDropdown::changed, scr, [scr, entries](const QVariant &v) {
        std::optional<QJsonObject> chosen;
        for (const QJsonObject &entry : entries) {
            if (v.isValid() && AttachDocumentsForm::dealKey(entry) == v.toString()) {
                chosen = entry;
                break;
            }
        }
        if (v.isValid() && !chosen)
            return;
        detach(scr->chooseDeal(chosen));
    });
    const bool required = !updateList || f.attachmentId.has_value();
    auto *field = new RecoveryField(QStringLiteral("Deal Code"), picker, {.required = required});
    field->setObjectName(QStringLiteral("dealField"));
    if (!updateList) {
        field->setValidator(
            [scr] { return scr->m_form.deal ? QString() : QStringLiteral("Required"); });
    }
    return field;
}

QWidget *AttachDocumentsSections::approvalCell()
{
    AttachDocumentsScreen *scr = s;
    const AttachApprovalCell cell = f.approvalCell();
    if (cell.kind == AttachApprovalCell::Kind::Info) {
        auto *info = new RecoveryReadOnly(QStringLiteral("Documents Approval"), cell.value,
                                          {.hint = cell.hint});
        info->setObjectName(QStringLiteral("approvalInfo"));
        return info;
    }
    QJsonArray approvers;
    for (const QJsonObject &a : f.approvers)
        approvers.append(a);
    // Without its list the field is off until the approvers come.
    const bool listed = !scr->m_approversFailure && !scr->m_approversLoading;
    auto *field = new RecoveryApproverField(
        approvers, f.approverId, [scr](qint64 id) { scr->m_form.approverId = id; },
        f.keptApprover(), !s->locked() && listed);
    field->setObjectName(QStringLiteral("approverField"));
    if (listed || f.keptApprover())
        return field;
    if (QComboBox *combo = field->comboBox()) {
        combo->setPlaceholderText(scr->m_approversFailure
                                      ? QStringLiteral("Approvers could not be loaded")
                                      : QStringLiteral("Loading approvers..."));
    }
    if (!scr->m_approversFailure)
        return field;
    auto *column = attachColumn(nullptr, 6);
    attachAdd(column, field);
    auto *line = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                     QStringLiteral("Approvers could not be loaded: ") +
                                         *scr->m_approversFailure);
    line->setObjectName(QStringLiteral("approversFailure"));
    line->setRetryEnabled(!s->locked());
    QObject::connect(line, &ErrorRetryBlock::retryRequested, scr,
                     [scr] { detach(scr->loadApprovers()); });
    attachAdd(column, line);
    return column;
}

QWidget *AttachDocumentsSections::dealSection()
{
    AttachDocumentsScreen *scr = s;
    auto *body = attachColumn(nullptr, 14);
    const bool open = f.attachmentId.has_value();
    if (!open) {
        auto *toggle = new RecoveryToggle(
            f.updateMode,
            {{false, QStringLiteral("New attachment (%1)").arg(f.allDeals().size())},
             {true, QStringLiteral("Update existing (%1)").arg(f.dealsWith.size())}},
            s->locked() ? RecoveryToggle::ChangeHandler() : [scr](const QVariant &v) {
                scr->m_form.setUpdateMode(v.toBool());
                scr->rebuild();
                scr->loadLms();
            });
        toggle->setObjectName(QStringLiteral("modeToggle"));
        attachAdd(body, toggle);
    } else {
        auto *actions = attachRow();
        auto *reload = new QPushButton(QStringLiteral("Reload"));
        reload->setObjectName(QStringLiteral("reloadAttachment"));
        auto *another = new QPushButton(QStringLiteral("Another deal"));
        another->setObjectName(QStringLiteral("anotherDeal"));
        for (QPushButton *b : {reload, another}) {
            recovery_form_widgets::recoveryCompactOutlined(b);
            b->setEnabled(!s->locked());
            attachAdd(actions, b);
        }
        static_cast<QHBoxLayout *>(actions->layout())->addStretch(1);
        QObject::connect(reload, &QPushButton::clicked, scr, [scr] { scr->reload(); });
        QObject::connect(another, &QPushButton::clicked, scr, [scr] { scr->anotherDeal(); });
        attachAdd(body, actions);
    }
    if (f.deal && f.correcting()) {
        RecoveryRejectionNote::Params note;
        note.subject = QStringLiteral("These documents");
        note.decidedBy = f.approval->value(QStringLiteral("decided_by"));
        note.decidedAt = f.approval->value(QStringLiteral("decided_at"));
        note.reason = json::text(f.approval->value(QStringLiteral("decision_remarks")));
        if (const auto to = f.sendsTo())
            note.approver = *to;
        else if (const auto kept = f.keptApprover())
            note.approver = *kept;
        else
            note.approver = f.approval->value(QStringLiteral("approver"));
        auto *rejection = new RecoveryRejectionNote(note);
        rejection->setObjectName(QStringLiteral("rejectionNote"));
        attachAdd(body, rejection);
    }
    auto *grid = new RecoveryGrid;
    grid->addCell({dealPicker(), 3});
    if (f.deal) {
        const QJsonObject &d = *f.deal;
        const QString ar = json::text(d.value(QStringLiteral("ar_code")));
        if (!ar.isEmpty())
            grid->addCell({new RecoveryReadOnly(QStringLiteral("AR Code"), ar), 3});
        grid->addCell({new RecoveryReadOnly(QStringLiteral("Client"), clientLine(d)), 3});
        grid->addCell({new RecoveryReadOnly(QStringLiteral("Company"),
                                            json::text(d.value(QStringLiteral("company")))),
                       3});
        grid->addCell({new RecoveryReadOnly(QStringLiteral("Case Type"),
                                            json::text(d.value(QStringLiteral("case_type")))),
                       3});
        grid->addCell({approvalCell(), 6});
    }
    attachAdd(body, grid);
    if (f.deal && f.lms) {
        attachAdd(body, lmsBlock());
    } else if (f.deal && s->m_lmsFailure) {
        AttachDocumentsScreen *scr = s;
        auto *line = new ErrorRetryBlock(
            ErrorRetryBlock::Style::Compact,
            QStringLiteral("Documents from the LMS could not be loaded: ") + *s->m_lmsFailure);
        line->setObjectName(QStringLiteral("lmsFailure"));
        line->setRetryEnabled(!s->m_lmsLoading && !s->locked());
        QObject::connect(line, &ErrorRetryBlock::retryRequested, scr,
                         [scr] { detach(scr->loadLms()); });
        attachAdd(body, line);
    }
    return body;
}

// ---- lead documents

QWidget *AttachDocumentsSections::lmsBlock()
{
    const QJsonObject &answer = *f.lms;
    const QJsonValue hasCaseValue = answer.value(QStringLiteral("has_case"));
    const bool hasCase =
        hasCaseValue.isUndefined() || hasCaseValue.isNull() || hasCaseValue.toBool(true);
    const QString lead = json::text(answer.value(QStringLiteral("lead_name"))).trimmed();
    const QList<QJsonObject> documents = f.lmsDocuments();

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("lmsBlock"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(box);
    auto *head = attachRow();
    attachAdd(head,
              attachText(hasCase ? QStringLiteral("From the LMS - ") +
                                       json::text(answer.value(QStringLiteral("recovery_code")))
                                 : QStringLiteral("From the LMS - onboarding"),
                         recovery_tracking_look::ink, true, QStringLiteral("lmsTitle")));
    if (!documents.isEmpty()) {
        attachAdd(
            head,
            attachText(
                QStringLiteral("%1 of %2 in a slot").arg(f.lmsPlacedCount()).arg(documents.size()),
                recovery_tracking_look::muted, false, QStringLiteral("lmsCount")));
    }
    column->addWidget(head);
    QString line;
    if (documents.isEmpty())
        line = (lead.isEmpty() ? QStringLiteral("The lead") : lead) +
               QStringLiteral("'s Recovery of Shares case has no files yet.");
    else if (hasCase)
        line = QStringLiteral("Uploaded on ") +
               (lead.isEmpty() ? QStringLiteral("the lead") : lead) +
               QStringLiteral("'s lead and at onboarding. A file put in a slot is copied to this "
                              "deal when you save.");
    else
        line = QStringLiteral("Uploaded when ") +
               (lead.isEmpty() ? QStringLiteral("the client") : lead) +
               QStringLiteral(" was onboarded. Put each in a holder's or claimant's column; it is "
                              "copied to this deal "
                              "when you save.");
    column->addWidget(attachText(line, recovery_tracking_look::muted));
    QList<QJsonObject> onboarding, caseDocs;
    for (const QJsonObject &d : documents)
        (AttachDocumentsForm::fromOnboarding(d) ? onboarding : caseDocs).append(d);
    if (!onboarding.isEmpty()) {
        column->addWidget(
            attachText(QStringLiteral("ONBOARDING DOCUMENTS - FOR A HOLDER OR CLAIMANT"),
                       recovery_tracking_look::muted, true));
        for (const QJsonObject &d : onboarding)
            column->addWidget(lmsRow(d));
        if (!caseDocs.isEmpty())
            column->addWidget(attachText(QStringLiteral("RECOVERY OF SHARES CASE"),
                                         recovery_tracking_look::muted, true));
    }
    for (const QJsonObject &d : caseDocs)
        column->addWidget(lmsRow(d));
    return box;
}

QWidget *AttachDocumentsSections::lmsRow(const QJsonObject &document)
{
    AttachDocumentsScreen *scr = s;
    const QString id = json::text(document.value(QStringLiteral("id")));
    auto *row = attachRow(nullptr, 12);
    row->setObjectName(QStringLiteral("lmsRow-") + id);
    auto *texts = attachColumn(nullptr, 2);
    attachAdd(texts, attachText(json::text(document.value(QStringLiteral("type_label"))),
                                recovery_tracking_look::ink, true));
    const QString url = json::text(document.value(QStringLiteral("url")));
    auto *name = new QToolButton;
    name->setText(json::text(document.value(QStringLiteral("name"))));
    name->setAutoRaise(true);
    name->setEnabled(!url.isEmpty());
    QFont underlined = name->font();
    underlined.setUnderline(true);
    name->setFont(underlined);
    QObject::connect(name, &QToolButton::clicked, scr,
                     [scr, url] { media_auth::openRemoteDocument(scr, url); });
    attachAdd(texts, name);
    QStringList by;
    const QString who = json::text(document.value(QStringLiteral("uploaded_by")));
    const QString when = date_utils::formatIst(document.value(QStringLiteral("uploaded_at")),
                                               QStringLiteral("dd-MM-yy, hh:mm a"));
    for (const QString &part : {who, when}) {
        if (!part.isEmpty())
            by.append(part);
    }
    if (!by.isEmpty())
        attachAdd(texts, attachText(by.join(QStringLiteral(" - ")), recovery_tracking_look::muted));
    QString state;
    QRgb stateColor = recovery_tracking_look::muted;
    const QStringList attachedAs =
        attach_records::strings(document.value(QStringLiteral("attached_as")));
    if (const auto place = f.lmsPlacedIn(document)) {
        state = QStringLiteral("In ") + *place + QStringLiteral(" - copied on save");
        stateColor = recovery_look::statusBlue;
    } else if (!attachedAs.isEmpty()) {
        state = QStringLiteral("Attached as ") + attachedAs.join(QStringLiteral(", "));
        stateColor = recovery_look::statusGreen;
    } else {
        state = QStringLiteral("Not used yet");
    }
    attachAdd(texts, attachText(QStringLiteral("● ") + state, stateColor, false,
                                QStringLiteral("lmsState-") + id));
    attachAdd(row, texts);
    static_cast<QHBoxLayout *>(row->layout())->addStretch(1);
    auto *useFor = new QToolButton;
    useFor->setObjectName(QStringLiteral("lmsUseFor-") + id);
    useFor->setText(QStringLiteral("Use for"));
    useFor->setEnabled(!s->locked());
    recovery_form_widgets::recoveryCompactButton(useFor);
    QObject::connect(useFor, &QToolButton::clicked, scr, [scr, document, useFor] {
        QMenu menu(useFor);
        menu.setObjectName(QStringLiteral("lmsSlotMenu"));
        menu.setMinimumWidth(240);
        const QList<LmsSlot> slotList = scr->m_form.lmsSlots(document);
        if (slotList.isEmpty()) {
            QAction *none = menu.addAction(
                AttachDocumentsForm::fromOnboarding(document)
                    ? QStringLiteral("No empty column. Add a holder or claimant first.")
                    : QStringLiteral("No empty slot. Add a holder or pick a case type first."));
            none->setEnabled(false);
        }
        for (int i = 0; i < slotList.size(); ++i)
            menu.addAction(slotList[i].label)->setData(i);
        QPointer<AttachDocumentsScreen> guard(scr);
        QAction *chosen = menu.exec(useFor->mapToGlobal(QPoint(0, useFor->height())));
        if (!chosen || !guard || !chosen->data().isValid())
            return;
        scr->m_form.useLmsFor(document, slotList[chosen->data().toInt()]);
        scr->rebuild();
    });
    attachAdd(row, useFor);
    return row;
}

// ---- sections 2 and 3: people

QList<QWidget *> AttachDocumentsSections::rowActions(Table table)
{
    AttachDocumentsScreen *scr = s;
    const int t = table == Table::Holders ? 0 : 1;
    const QString kind = AttachDocumentsForm::kindWord(table);
    auto *remove = new QPushButton(QStringLiteral("Remove Selected"));
    remove->setObjectName(QStringLiteral("removeSelected") + kind);
    const auto &rows = f.rows(table);
    remove->setEnabled(!s->locked() &&
                       std::any_of(rows.cbegin(), rows.cend(),
                                   [](const PersonRow &r) { return r.ticked && !r.id; }));
    QObject::connect(remove, &QPushButton::clicked, scr, [scr, table] {
        scr->m_form.removeTicked(table);
        scr->rebuild();
    });
    s->m_ui->removeSelected[t] = remove;
    auto *add = new QPushButton(QStringLiteral("Add ") + kind);
    add->setObjectName(QStringLiteral("add") + kind);
    add->setEnabled(!s->locked());
    QObject::connect(add, &QPushButton::clicked, scr, [scr, table] {
        scr->m_form.addRow(table);
        scr->rebuild();
    });
    for (QPushButton *b : {remove, add})
        recovery_form_widgets::recoveryCompactOutlined(b);
    return {remove, add};
}

namespace {

// A table cell: the control over its check message.
struct AttachCell
{
    QWidget *box = nullptr;
    QLabel *error = nullptr;
};

AttachCell attachCell(QWidget *control, int width)
{
    AttachCell cell;
    cell.box = attachColumn(nullptr, 2);
    cell.box->setFixedWidth(width);
    attachAdd(cell.box, control);
    cell.error = attachText(QString(), recovery_look::errorRed);
    cell.error->hide();
    attachAdd(cell.box, cell.error);
    return cell;
}

void showCellError(QLabel *label, const QString &message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

QList<int> attachWidths(bool deathColumn)
{
    QList<int> widths{36, 100, 170, 130, 150, 150, 250, 150, 250, 150, 250, 100};
    if (deathColumn)
        widths.insert(4, 250);
    return widths;
}

} // namespace

QWidget *AttachDocumentsSections::peopleTable(Table table)
{
    const QString kind = AttachDocumentsForm::kindWord(table);
    QList<PersonRow> &rows = f.rows(table);
    const bool deathColumn = std::any_of(
        rows.cbegin(), rows.cend(), [](const PersonRow &r) { return r.takesDeathCertificate(); });
    auto *outer = attachColumn(nullptr, 6);
    if (rows.isEmpty()) {
        attachAdd(outer, attachText(QStringLiteral("No rows. Press Add ") + kind +
                                        QStringLiteral(" to add one."),
                                    recovery_tracking_look::muted));
        return outer;
    }
    auto *inner = attachColumn(nullptr, 0);
    inner->setObjectName(kind.toLower() + QStringLiteral("Table"));
    QStringList headers{QStringLiteral("#"),
                        kind + QStringLiteral(" No. *"),
                        kind + QStringLiteral(" Name *"),
                        QStringLiteral("Alive / Deceased *"),
                        QStringLiteral("Citizenship *"),
                        QStringLiteral("Address Proof"),
                        QStringLiteral("Upload Address Proof"),
                        QStringLiteral("Document Type"),
                        QStringLiteral("Upload Document"),
                        QStringLiteral("Bank Proof"),
                        QStringLiteral("Upload Bank Proof"),
                        QStringLiteral("Holding %")};
    if (deathColumn)
        headers.insert(4, QStringLiteral("Upload Death Certificate"));
    const QList<int> widths = attachWidths(deathColumn);
    auto *head = attachRow(nullptr, 10);
    head->setObjectName(kind.toLower() + QStringLiteral("Header"));
    head->setContentsMargins(8, 8, 8, 8);
    for (int i = 0; i < headers.size(); ++i) {
        QLabel *label = attachText(headers[i], recovery_look::slateDark, true);
        label->setFixedWidth(widths[i]);
        attachAdd(head, label);
    }
    attachAdd(inner, head);
    for (PersonRow &row : rows)
        attachAdd(inner, personLine(table, row, deathColumn));
    auto *scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->adjustSize();
    scroll->setMinimumHeight(inner->sizeHint().height() + 24);
    attachAdd(outer, scroll);
    QLabel *warning =
        attachText(AttachDocumentsForm::holdingTotalWarning(rows), recovery_look::warningAmber,
                   false, kind.toLower() + QStringLiteral("HoldingWarning"));
    warning->setVisible(!warning->text().isEmpty());
    s->m_ui->holdingWarning[table == Table::Holders ? 0 : 1] = warning;
    attachAdd(outer, warning);
    return outer;
}

QWidget *AttachDocumentsSections::personLine(Table table, PersonRow &row, bool deathColumn)
{
    AttachDocumentsScreen *scr = s;
    const int key = row.key;
    const QString prefix =
        AttachDocumentsForm::kindWord(table).toLower() + QString::number(key) + QLatin1Char('-');
    const QList<int> widths = attachWidths(deathColumn);
    auto *line = attachRow(nullptr, 10);
    line->setObjectName(prefix + QStringLiteral("row"));
    line->setContentsMargins(8, 8, 8, 8);
    int column = 0;
    auto place = [&](QWidget *w) {
        w->setFixedWidth(widths[column++]);
        attachAdd(line, w);
        static_cast<QHBoxLayout *>(line->layout())->setAlignment(w, Qt::AlignTop);
    };
    if (row.id) {
        auto *lock = new QLabel;
        recovery_look::setIcon(lock, QStringLiteral("lock"),
                               recovery_look::color(recovery_look::slate), 18);
        lock->setToolTip(QStringLiteral("Saved -- it cannot be removed"));
        place(lock);
    } else {
        auto *tick = new QCheckBox;
        tick->setObjectName(prefix + QStringLiteral("tick"));
        tick->setChecked(row.ticked);
        tick->setEnabled(!s->locked());
        QObject::connect(tick, &QCheckBox::toggled, scr, [scr, table, key](bool on) {
            if (PersonRow *r = scr->m_form.row(table, key))
                r->ticked = on;
            scr->refreshMarks();
        });
        place(tick);
    }
    auto text = [&](const QString &name, QString PersonRow::*member, bool required, bool decimal) {
        auto *edit = new QLineEdit(row.*member);
        edit->setObjectName(prefix + name);
        edit->setEnabled(!s->locked());
        recovery_form_widgets::recoveryInput().apply(edit);
        if (decimal)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^\\d*\\.?\\d{0,2}")), edit));
        AttachCell cell = attachCell(edit, widths[column]);
        QObject::connect(edit, &QLineEdit::textEdited, scr,
                         [scr, table, key, member](const QString &value) {
                             if (PersonRow *r = scr->m_form.row(table, key))
                                 r->*member = value;
                             scr->refreshMarks();
                         });
        QPointer<QLabel> error = cell.error;
        if (required || decimal) {
            s->m_ui->cellChecks.append([scr, table, key, member, required, error] {
                const PersonRow *r = scr->m_form.row(table, key);
                if (!r || !error)
                    return true;
                const QString message = required
                                            ? AttachDocumentsForm::requiredCheck(*r, r->*member)
                                            : AttachDocumentsForm::holdingPercentCheck(r->*member);
                showCellError(error, message);
                return message.isEmpty();
            });
        }
        place(cell.box);
    };
    auto dropdown = [&](const QString &name, std::optional<QString> PersonRow::*member,
                        const QList<QJsonObject> &options, bool required) {
        auto *combo = new QComboBox;
        combo->setObjectName(prefix + name);
        combo->setEnabled(!s->locked());
        recovery_form_widgets::recoveryInput({.dropdown = true}).apply(combo);
        combo->setPlaceholderText(QStringLiteral("Select"));
        if (!required)
            combo->addItem(QStringLiteral("Select"), QVariant());
        const auto items = AttachDocumentsForm::optionItems(options, row.*member);
        int current = -1;
        for (const auto &item : items) {
            if (row.*member == item.first)
                current = combo->count();
            combo->addItem(item.second, item.first);
        }
        combo->setCurrentIndex(current);
        AttachCell cell = attachCell(combo, widths[column]);
        QObject::connect(
            combo, &QComboBox::activated, scr, [scr, table, key, member, combo](int index) {
                PersonRow *r = scr->m_form.row(table, key);
                if (!r)
                    return;
                const QVariant data = combo->itemData(index);
                const std::optional<QString> value =
                    data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
                if (member == &PersonRow::lifeStatus) {
                    r->setLifeStatus(value);
                    scr->rebuild();
                    return;
                }
                r->*member = value;
                scr->refreshMarks();
            });
        if (required) {
            QPointer<QLabel> error = cell.error;
            s->m_ui->cellChecks.append([scr, table, key, member, error] {
                const PersonRow *r = scr->m_form.row(table, key);
                if (!r || !error)
                    return true;
                const QString message =
                    AttachDocumentsForm::requiredCheck(*r, (r->*member).value_or(QString()));
                showCellError(error, message);
                return message.isEmpty();
            });
        }
        place(cell.box);
    };
    text(QStringLiteral("holderNo"), &PersonRow::holderNo, true, false);
    text(QStringLiteral("name"), &PersonRow::name, true, false);
    dropdown(QStringLiteral("lifeStatus"), &PersonRow::lifeStatus, f.lifeStatuses, true);
    if (deathColumn) {
        if (row.takesDeathCertificate())
            place(fileBox(table, row, PersonRow::deathCertificate));
        else
            place(attachText(QStringLiteral("-"), recovery_tracking_look::muted));
    }
    dropdown(QStringLiteral("citizenship"), &PersonRow::citizenship, f.citizenships, true);
    dropdown(QStringLiteral("addressProof"), &PersonRow::addressProof, f.addressProofs, false);
    place(fileBox(table, row, QStringLiteral("address_proof_file")));
    text(QStringLiteral("documentType"), &PersonRow::documentType, false, false);
    place(fileBox(table, row, QStringLiteral("document_file")));
    dropdown(QStringLiteral("bankProof"), &PersonRow::bankProof, f.bankProofs, false);
    place(fileBox(table, row, QStringLiteral("bank_proof_file")));
    text(QStringLiteral("holdingPercent"), &PersonRow::holdingPercent, false, true);
    return line;
}

QWidget *AttachDocumentsSections::fileBox(Table table, PersonRow &row, const QString &slot)
{
    AttachDocumentsScreen *scr = s;
    const int key = row.key;
    RecoveryFileBox::Params params;
    const std::optional<QJsonObject> lead = row.lmsPick(slot);
    if (row.pickedFiles.contains(slot))
        params.pickedName = row.pickedFiles.value(slot).name;
    else if (lead)
        params.pickedName = attach_records::lmsName(*lead);
    const std::optional<QJsonObject> stored =
        row.savedFiles.contains(slot) ? std::optional<QJsonObject>(row.savedFiles.value(slot))
                                      : std::nullopt;
    if (stored) {
        params.storedName = attach_records::fileName(*stored);
        params.onOpenStored = [scr, stored] { openStoredFile(scr, *stored); };
    }
    if (lead && !row.pickedFiles.contains(slot)) {
        const QString url = json::text(lead->value(QStringLiteral("url")));
        params.onViewPicked = [scr, url] {
            if (!url.isEmpty())
                media_auth::openRemoteDocument(scr, url);
        };
    }
    params.onRemove = [scr, table, key, slot] {
        scr->m_form.removePersonFile(table, key, slot);
        scr->rebuild();
    };
    params.onPick = [scr, table, key, slot] {
        const QPointer<AttachDocumentsScreen> guard(scr);
        pickPersonFile(guard, table, key, slot);
    };
    params.locked = stored.has_value() && !f.correcting();
    params.enabled = !s->locked();
    auto *box = new RecoveryFileBox(params);
    box->setObjectName(AttachDocumentsForm::kindWord(table).toLower() + QString::number(key) +
                       QLatin1Char('-') + slot);
    return box;
}

// ---- document tiles

QWidget *AttachDocumentsSections::documentTile(const QString &slotName, const QString &title,
                                               bool preparable, bool share)
{
    AttachDocumentsScreen *scr = s;
    const PreparableDocument *doc = f.slot(slotName);
    if (!doc)
        return new QWidget;
    const bool correcting = f.correcting();
    RecoveryDocumentTile::Params params;
    params.title = title;
    if (doc->picked)
        params.pickedName = doc->picked->name;
    else if (doc->lmsPick)
        params.pickedName = attach_records::lmsName(*doc->lmsPick);
    if (doc->file) {
        params.storedName = attach_records::fileName(*doc->file);
        const QJsonObject file = *doc->file;
        params.onOpenStored = [scr, file] { openStoredFile(scr, file); };
    }
    for (const QJsonObject &stored : doc->moreFiles) {
        const QString id = json::text(stored.value(QStringLiteral("id")));
        if (f.removedFiles.contains(id))
            continue;
        RecoveryTileFile extra;
        extra.name = attach_records::fileName(stored);
        extra.saved = true;
        extra.onOpen = [scr, stored] { openStoredFile(scr, stored); };
        if (correcting) {
            extra.onRemove = [scr, id] {
                scr->m_form.removeStoredExtra(id);
                scr->rebuild();
            };
        }
        params.extraFiles.append(extra);
    }
    for (int i = 0; i < doc->pickedMore.size(); ++i) {
        RecoveryTileFile extra;
        extra.name = doc->pickedMore[i].name;
        extra.onRemove = [scr, slotName, i] {
            scr->m_form.removePickedExtra(slotName, i);
            scr->rebuild();
        };
        params.extraFiles.append(extra);
    }
    if (doc->toBePrepared(preparable) && !share)
        params.preparedBy = doc->preparedBy
                                ? json::text(doc->preparedBy->value(QStringLiteral("name")))
                                : QString();
    params.storedLocked = !correcting;
    params.enabled = !s->locked();
    const bool hasAny = doc->picked || doc->file || doc->lmsPick;
    params.onPick = [scr, slotName, hasAny] {
        const QPointer<AttachDocumentsScreen> guard(scr);
        pickInto(guard, slotName, hasAny ? kPickOne : kPickMany);
    };
    params.onRemovePicked = [scr, slotName] {
        scr->m_form.removeMainFile(slotName);
        scr->rebuild();
    };
    params.onAddMore = [scr, slotName] {
        const QPointer<AttachDocumentsScreen> guard(scr);
        pickInto(guard, slotName, kPickMore);
    };
    auto *tile = new RecoveryDocumentTile(params, tileFooter(slotName, preparable, share));
    tile->setObjectName(QStringLiteral("tile-") + slotName);
    return tile;
}

QWidget *AttachDocumentsSections::tileFooter(const QString &slotName, bool preparable, bool share)
{
    AttachDocumentsScreen *scr = s;
    const PreparableDocument *doc = f.slot(slotName);
    auto *footer = attachColumn(nullptr, 8);
    const bool stored = doc && doc->file;
    if (!share && preparable && doc) {
        auto *prepare = new AppSwitch;
        prepare->setObjectName(QStringLiteral("prepare-") + slotName);
        prepare->setChecked(doc->needsPreparation);
        prepare->setEnabled(!s->locked() && !(stored && !doc->needsPreparation));
        QObject::connect(prepare, &QCheckBox::toggled, scr, [scr, slotName](bool on) {
            scr->m_form.setNeedsPreparation(slotName, on);
            scr->rebuild();
        });
        attachAdd(footer, switchRow(QStringLiteral("Needs To Be Prepared"),
                                    QStringLiteral("An employee prepares it instead of an upload."),
                                    prepare));
        if (doc->needsPreparation) {
            attachAdd(footer, employeePicker(slotName));
            QString note = QStringLiteral("They get a mail to prepare it when you save.");
            QRgb color = recovery_tracking_look::muted;
            if (doc->preparedBy) {
                const QString name = json::text(doc->preparedBy->value(QStringLiteral("name")));
                const QString id = json::text(doc->preparedBy->value(QStringLiteral("id")));
                if (!doc->preparedBy->value(QStringLiteral("has_email")).toBool(true)) {
                    note = name + QStringLiteral(" has no email on file, so no mail can go out.");
                    color = recovery_look::warningAmber;
                } else if (!doc->mailedTo || *doc->mailedTo != id) {
                    note = name + QStringLiteral(" gets a mail to prepare it when you save.");
                } else {
                    note = QStringLiteral("Mailed on ") +
                           date_utils::formatIst(doc->preparationMailedAt,
                                                 QStringLiteral("dd-MM-yy, hh:mm a"));
                }
            }
            attachAdd(footer,
                      attachText(note, color, false, QStringLiteral("prepareNote-") + slotName));
        }
    }
    attachAdd(footer, clientSwitch(slotName, stored));
    return footer;
}

QWidget *AttachDocumentsSections::employeePicker(const QString &slotName)
{
    AttachDocumentsScreen *scr = s;
    const PreparableDocument *doc = f.slot(slotName);
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("preparedBy-") + slotName);
    picker->setLabel(QStringLiteral("Prepared By"));
    picker->setHint(QStringLiteral("Select Employee"));
    picker->setSearchHint(QStringLiteral("Search employee"));
    picker->setSuffix(recovery_form_widgets::recoverySuffix(false));
    const QList<QJsonObject> employees = f.employees;
    QList<DropdownItem> items;
    QStringList words;
    int current = -1;
    for (int i = 0; i < employees.size(); ++i) {
        const QString name = json::text(employees[i].value(QStringLiteral("name")));
        const QString code = json::text(employees[i].value(QStringLiteral("employee_code")));
        items.append({i,
                      code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')'),
                      {},
                      {}});
        words.append(name + QLatin1Char(' ') + code);
        if (doc && doc->preparedBy &&
            attach_records::sameId(doc->preparedBy->value(QStringLiteral("id")),
                                   employees[i].value(QStringLiteral("id"))))
            current = i;
    }
    picker->setItems(items);
    picker->setItemKeywords([words](const QVariant &v) { return words.value(v.toInt()); });
    if (current >= 0)
        picker->setValue(current);
    picker->setEnabled(!s->locked());
    QObject::connect(picker, &SearchableDropdown::changed, scr,
                     [scr, slotName, employees](const QVariant &v) {
                         const int index = v.isValid() ? v.toInt() : -1;
                         if (index < 0 || index >= employees.size())
                             return;
                         scr->m_form.setPreparedBy(slotName, employees[index]);
                         scr->rebuild();
                     });
    auto *field = new RecoveryField(QStringLiteral("Prepared By"), picker, {.required = true});
    field->setValidator([scr, slotName] {
        const PreparableDocument *d = scr->m_form.slot(slotName);
        return d && !d->preparedBy ? QStringLiteral("Choose who prepares it") : QString();
    });
    return field;
}

QWidget *AttachDocumentsSections::clientSwitch(const QString &slotName, bool uploaded)
{
    AttachDocumentsScreen *scr = s;
    auto *box = attachColumn(nullptr, 4);
    const bool on = f.fromClient.contains(slotName);
    auto *toggle = new AppSwitch;
    toggle->setObjectName(QStringLiteral("fromClient-") + slotName);
    toggle->setChecked(on);
    toggle->setEnabled(!s->locked() && !(uploaded && !on));
    QObject::connect(toggle, &QCheckBox::toggled, scr, [scr, slotName](bool checked) {
        scr->m_form.setFromClient(slotName, checked);
        scr->rebuild();
    });
    attachAdd(box, switchRow(QStringLiteral("Collect From Client"),
                             QStringLiteral("The client sends it; upload it when it comes in."),
                             toggle));
    if (on)
        attachAdd(box, clientNote(f.clientMailedAt.value(slotName), uploaded));
    return box;
}

QLabel *AttachDocumentsSections::clientNote(const QJsonValue &mailedAt, bool uploaded)
{
    const QJsonObject deal = f.deal.value_or(QJsonObject());
    QString name = json::text(deal.value(QStringLiteral("client_name")));
    if (name.isEmpty())
        name = QStringLiteral("The client");
    const QString email = json::text(deal.value(QStringLiteral("client_email")));
    if (uploaded)
        return attachText(QStringLiteral("Received and on file."), recovery_tracking_look::muted);
    if (!mailedAt.isNull() && !mailedAt.isUndefined())
        return attachText(QStringLiteral("Client mailed on ") +
                              date_utils::formatIst(mailedAt, QStringLiteral("dd-MM-yy, hh:mm a")),
                          recovery_tracking_look::muted);
    if (!email.isEmpty())
        return attachText(name + QStringLiteral(" (") + email +
                              QStringLiteral(") gets a mail for it when you save."),
                          recovery_tracking_look::muted);
    return attachText(name + QStringLiteral(" has no email on file, so no mail can go out."),
                      recovery_look::warningAmber);
}

QWidget *AttachDocumentsSections::multiSelect(const QString &objectName, const QString &label,
                                              const QList<QJsonObject> &options,
                                              const QStringList &chosen,
                                              std::function<QString(const QStringList &)> apply,
                                              const QString &emptyHint)
{
    AttachDocumentsScreen *scr = s;
    RecoveryChecklistOptions items;
    QStringList ticked, tickedLabels;
    for (const QJsonObject &o : options) {
        const QString value = json::text(o.value(QStringLiteral("value")));
        QString text = json::text(o.value(QStringLiteral("label")));
        if (text.isEmpty())
            text = value;
        items.append({value, text});
        if (chosen.contains(value)) {
            ticked.append(value);
            tickedLabels.append(text);
        }
    }
    QString hint;
    if (items.isEmpty())
        hint = emptyHint;
    else if (ticked.isEmpty())
        hint = QStringLiteral("None selected");
    else if (ticked.size() <= 2)
        hint = tickedLabels.join(QStringLiteral(", "));
    else
        hint = QStringLiteral("%1 selected").arg(ticked.size());
    RecoveryTapFieldOptions tapOptions;
    tapOptions.placeholder = ticked.isEmpty();
    tapOptions.icon = QStringLiteral("arrow_drop_down");
    if (!s->locked() && !items.isEmpty()) {
        tapOptions.onTap = [scr, items, ticked, label, apply] {
            const QPointer<AttachDocumentsScreen> screenGuard(scr);
            [](QPointer<AttachDocumentsScreen> guard, RecoveryChecklistOptions options,
               QStringList current, QString title,
               std::function<QString(const QStringList &)> change) -> QCoro::Task<> {
                const auto result = co_await recovery_form_widgets::showRecoveryChecklist(
                    guard, options, current, title);
                if (!result || !guard || !guard->m_live->isLive())
                    co_return;
                const QString refusal = change(*result);
                if (!refusal.isEmpty())
                    app_messages::showErrorMessage(refusal);
                guard->rebuild();
            }(screenGuard, items, ticked, label, apply);
        };
    }
    auto *field = new RecoveryTapField(label, hint, tapOptions);
    field->setObjectName(objectName);
    return field;
}

QWidget *AttachDocumentsSections::shareBlock()
{
    AttachDocumentsScreen *scr = s;
    auto *body = attachColumn(nullptr, 12);
    attachAdd(body, multiSelect(QStringLiteral("shareDetails"), QStringLiteral("Add Details"),
                                f.shareOptions, f.shares, [scr](const QStringList &values) {
                                    return scr->m_form.setShareDetails(values);
                                }));
    if (!f.shares.isEmpty()) {
        attachAdd(body, uploadNote());
        auto *grid = new RecoveryGrid;
        for (const QString &value : f.shares)
            grid->addCell(
                {documentTile(QStringLiteral("share-") + value, f.shareLabel(value), false, true),
                 6});
        attachAdd(body, grid);
    }
    return body;
}

QWidget *AttachDocumentsSections::dematBlock()
{
    auto *body = attachColumn(nullptr, 12);
    attachAdd(body, uploadNote());
    auto *grid = new RecoveryGrid;
    grid->addCell({documentTile(f.dematSlot(), f.dematLabel, true, false), 6});
    attachAdd(body, grid);
    return body;
}

QWidget *AttachDocumentsSections::caseTypeBlock()
{
    AttachDocumentsScreen *scr = s;
    auto *body = attachColumn(nullptr, 12);
    auto *grid = new RecoveryGrid;
    grid->addCell(
        {multiSelect(QStringLiteral("caseTypes"), QStringLiteral("Choose Type"), f.caseTypeOptions,
                     f.caseTypes,
                     [scr](const QStringList &types) { return scr->m_form.setCaseTypes(types); }),
         6});
    QList<QJsonObject> documentOptions;
    for (const QString &d : f.documentsFor(f.caseTypes))
        documentOptions.append(QJsonObject{{QStringLiteral("value"), d},
                                           {QStringLiteral("label"), f.documentLabel(d)}});
    grid->addCell(
        {multiSelect(
             QStringLiteral("caseDocuments"), QStringLiteral("Select Documents"), documentOptions,
             f.caseDocs, [scr](const QStringList &docs) { return scr->m_form.setCaseDocs(docs); },
             QStringLiteral("Choose a type first")),
         6});
    attachAdd(body, grid);
    if (!f.caseDocs.isEmpty()) {
        attachAdd(body, uploadNote());
        auto *tiles = new RecoveryGrid;
        for (const QString &d : f.caseDocs)
            tiles->addCell({documentTile(QStringLiteral("case-") + d, f.documentLabel(d),
                                         f.preparable(d), false),
                            6});
        attachAdd(body, tiles);
    }
    return body;
}

QWidget *AttachDocumentsSections::clientBlock()
{
    AttachDocumentsScreen *scr = s;
    auto *body = attachColumn(nullptr, 10);
    auto *line = attachRow();
    auto *edit = new QLineEdit(f.requestText);
    edit->setObjectName(QStringLiteral("requestText"));
    edit->setPlaceholderText(QStringLiteral("e.g. PAN Card of the claimant"));
    edit->setEnabled(!s->locked());
    recovery_form_widgets::recoveryInput({.hint = QStringLiteral("e.g. PAN Card of the claimant")})
        .apply(edit);
    auto *add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("addRequest"));
    add->setEnabled(!s->locked());
    recovery_form_widgets::recoveryCompactOutlined(add);
    QObject::connect(edit, &QLineEdit::textEdited, scr, [scr](const QString &t) {
        scr->m_form.requestText = t;
        scr->refreshMarks();
    });
    auto addIt = [scr] {
        scr->m_form.addRequest();
        scr->rebuild();
    };
    QObject::connect(edit, &QLineEdit::returnPressed, scr, addIt);
    QObject::connect(add, &QPushButton::clicked, scr, addIt);
    attachAdd(line, edit);
    attachAdd(line, add);
    attachAdd(body, new RecoveryField(QStringLiteral("Document To Collect"), line));
    for (int i = 0; i < f.clientRequests.size(); ++i) {
        const QJsonObject &request = f.clientRequests[i];
        auto *row = attachRow();
        row->setObjectName(QStringLiteral("request%1").arg(i));
        auto *texts = attachColumn(nullptr, 2);
        attachAdd(texts, attachText(json::text(request.value(QStringLiteral("label"))),
                                    recovery_tracking_look::ink, true));
        attachAdd(texts, clientNote(request.value(QStringLiteral("mailed_at")), false));
        attachAdd(row, texts);
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeRequest%1").arg(i));
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setEnabled(!s->locked());
        QObject::connect(remove, &QToolButton::clicked, scr, [scr, i] {
            scr->m_form.removeRequest(i);
            scr->rebuild();
        });
        attachAdd(row, remove);
        attachAdd(body, row);
    }
    return body;
}
