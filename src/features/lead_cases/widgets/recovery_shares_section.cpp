/*
 * Shows the share recovery case of one lead: it fetches the case, keeps it in m_case and draws a
 * header and four cards from it. State flows one way: load(), refreshCase() and the sheet upload
 * change the members, then rebuild() discards the cards and makes new ones, so a change shows only
 * after a rebuild. Slow work runs in coroutines, and those that touch the panel after a wait hold
 * a QPointer to it and test that first. The pickers check a file before handing it on, and saved
 * changes are passed to the owner through m_callbacks.
 */
#include "features/lead_cases/widgets/recovery_shares_section.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_cases/models/share_valuation_template.h"
#include "features/lead_cases/screens/recovery_intake_form.h"
#include "features/lead_cases/widgets/case_fetch.h"
#include "features/lead_cases/widgets/case_send.h"
#include "features/lead_cases/widgets/client_email_dialog.h"
#include "features/lead_cases/widgets/ledger_widgets.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/services/recovery_service.h"
#include "features/leads/widgets/ledger_type.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QBoxLayout>
#include <QDialog>
#include <QResizeEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace case_look;
using case_rules::MailKind;

namespace {

constexpr int kHeaderTile = 36;
constexpr int kBarWidth = 20;
constexpr int kBarHeight = 5;

// Plain text is set because a QLabel otherwise guesses the format, and text that looks like
// markup, such as a case code holding tags, would be rendered instead of shown as it is.
QLabel *plain(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The header: the progress stands beside the title from 480 px on, under it (indented past
// the icon) below that.
class HeaderRow : public QWidget
{
public:
    HeaderRow(QWidget *title, QWidget *progress) : m_progress(progress)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        // The title takes all the spare width, which pushes the progress to the right edge while
        // the two stand side by side.
        m_box->addWidget(title, 1);
        m_box->addWidget(progress, 0, Qt::AlignVCenter);
        // Sets a direction before the first resize event arrives; resizeEvent() then corrects it
        // with the real width.
        arrange(width());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(event->size().width());
    }

private:
    // Switches one layout between its two directions instead of building two. A width of 480
    // counts as wide and 479 as narrow. It runs on every resize, so it must stay cheap and give
    // the same result when repeated.
    void arrange(int width)
    {
        const bool wide = width >= kWideHeader;
        m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_box->setSpacing(wide ? 12 : 8);
        // The indent of 48 is the 36 px icon tile plus the 12 px spacing after it in header(), so
        // the bars line up with the title text. Change those and this number has to follow.
        m_progress->setContentsMargins(wide ? 0 : 48, 0, 0, 0);
    }

    static constexpr int kWideHeader = 480;
    QBoxLayout *m_box = nullptr;
    QWidget *m_progress = nullptr;
};

} // namespace

// Sets up the frame only; the cards come from rebuild() once load() has a result. Both callbacks
// may be left empty, as they are tested before each call.
RecoverySharesSection::RecoverySharesSection(const Lead &lead, Callbacks callbacks,
                                             QWidget *parent)
    : QWidget(parent), m_lead(lead), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("recoverySharesSection"));
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(sectionGap);
    m_state = new LoadedStateView(m_content, this);
    m_state->setObjectName(QStringLiteral("recoveryState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load the recovery case"));
    // Try again over the case on show reads it again, keeping it on show.
    connect(m_state, &LoadedStateView::retryRequested, this,
            [this] { detach(m_loaded ? refreshCase() : load()); });
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_state);
    screen_openers::declare(this, QStringLiteral("recovery case form"),
                            [this] { detach(openCaseForm()); });
    // The menu is looked up by object name at the moment of the call and not kept, because
    // rebuild() replaces the cards and a stored pointer would dangle. With no such menu present,
    // nothing happens.
    screen_openers::declare(this, QStringLiteral("recovery documents menu"), [this] {
        if (auto *menu = findChild<LedgerDropdown *>(QStringLiteral("documentTypeMenu")))
            menu->click();
    });
    screen_openers::declare(this, QStringLiteral("recovery quotation menu"), [this] {
        if (auto *menu = findChild<LedgerDropdown *>(QStringLiteral("quotationMenu")))
            menu->click();
    });
    // Comes last because load() uses m_state at once and fills m_contentLayout later, so both must
    // exist by now.
    detach(load());
}

// An absent case gives an empty list, and intake() likewise an empty object, so the cards can be
// drawn for a lead without a case and need no null checks of their own.
QList<RecoveryDocument> RecoverySharesSection::documents() const
{
    return m_case ? m_case->documents : QList<RecoveryDocument>();
}

QJsonObject RecoverySharesSection::intake() const
{
    return m_case ? m_case->intakeForm : QJsonObject();
}

std::optional<RecoveryDocument> RecoverySharesSection::latest(const QStringList &types) const
{
    return case_rules::latestDocument(documents(), types);
}

bool RecoverySharesSection::quotationReady() const
{
    return latest({case_rules::kQuotationLetter, case_rules::kUploadedQuotation}).has_value();
}

// Counts finished steps, not which ones. Each condition adds 0 or 1, however many documents there
// are: a complete form and three documents without a sheet or quotation give 2. A quotation is
// itself found among the documents, so a lone quotation also gives 2, one for the documents and
// one for the quotation.
int RecoverySharesSection::doneSteps() const
{
    const bool form = recovery_intake_form::recoveryProgress(intake()).complete();
    return int(form) + int(!documents().isEmpty()) + int(m_valuationSheet.has_value()) +
           int(quotationReady());
}

void RecoverySharesSection::snack(const QString &text, bool error)
{
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Success);
}

// Reads the case from scratch. An empty result is still a successful load: m_loaded becomes true
// and the cards are drawn without a case.
QCoro::Task<> RecoverySharesSection::load()
{
    QPointer<RecoverySharesSection> self(this);
    // Cleared until the case is in, which makes pickValuationSheet() refuse to start and makes a
    // retry after a failed load run load() again and not refreshCase().
    m_loaded = false;
    // The number identifies this load. It goes to the fetch and to succeed(), so both report on
    // the same attempt.
    const int load = m_state->begin();
    std::optional<RecoveryCase> found;
    QCoro::Task<bool> fetching = case_fetch::forLoad(this, m_state, load, m_lead.id, found);
    // The panel can be deleted during this wait, so self is tested before any member is used. A
    // false result means this load is not to be applied, and the old state is left alone.
    const bool current = co_await std::move(fetching);
    if (!self || !current)
        co_return;
    m_case = std::move(found);
    m_valuationSheet = m_case ? m_case->shareValuationSheet : std::nullopt;
    m_loaded = true;
    // The cards are built before succeed() is called, so the content is ready when the load is
    // reported as finished.
    rebuild();
    m_state->succeed(load, 1);
}

QCoro::Task<> RecoverySharesSection::refreshCase()
{
    // Leaves m_loaded as it was, unlike load(), so the panel stays usable while the case is read
    // again.
    QPointer<RecoverySharesSection> self(this);
    // The case on show again: a failure keeps it under the not-current notice.
    const int load = m_state->beginReload();
    std::optional<RecoveryCase> found;
    QCoro::Task<bool> fetching = case_fetch::forLoad(this, m_state, load, m_lead.id, found);
    const bool current = co_await std::move(fetching);
    if (!self || !current)
        co_return;
    m_case = std::move(found);
    rebuild();
    m_state->succeed(load, 1);
}

// Call this after each change to a member that the cards read, including the busy flags. Widget
// pointers from before the call must not be kept, as every card is made anew.
void RecoverySharesSection::rebuild()
{
    // The old widgets are hidden now and deleted later, since a rebuild may be set off by a click
    // on one of them, and a widget destroyed inside its own handler would crash.
    clearLayout(m_contentLayout, LayoutClear::HideAndDeleteLater);
    m_contentLayout->addWidget(header());
    m_contentLayout->addSpacing(2);
    m_contentLayout->addWidget(caseFormCard());
    m_contentLayout->addWidget(documentsCard());
    m_contentLayout->addWidget(valuationCard());
    m_contentLayout->addWidget(quotationCard());
    m_contentLayout->addStretch(1);
}

// ---- Header

QWidget *RecoverySharesSection::header()
{
    auto *titleBlock = new QWidget;
    auto *h = new QHBoxLayout(titleBlock);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *tileLabel = new QLabel(titleBlock);
    tileLabel->setFixedSize(kHeaderTile, kHeaderTile);
    tileLabel->setAlignment(Qt::AlignCenter);
    tileLabel->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;")
                                 .arg(color(amberFill).name()));
    tileLabel->setPixmap(
        icons::icon(QStringLiteral("request_quote"), color(amber), 20).pixmap(20, 20));
    h->addWidget(tileLabel);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = plain(QStringLiteral("Recovery of Shares"), titleBlock);
    const TextStyle style = LedgerType::display(15);
    title->setFont(style.font);
    titles->addWidget(title);
    // Without a case there is no code to show or copy, so the whole row is left out.
    if (m_case) {
        auto *codeRow = new QHBoxLayout;
        codeRow->setSpacing(6);
        codeRow->addWidget(plain(QStringLiteral("Case"), titleBlock));
        auto *code = plain(m_case->recoveryCode, titleBlock);
        code->setObjectName(QStringLiteral("recoveryCode"));
        code->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:4px;padding:0 5px;")
                                .arg(color(border).name()));
        codeRow->addWidget(code);
        codeRow->addWidget(new CopyCodeButton(m_case->recoveryCode, QStringLiteral("Case code"),
                                              14, QColor(), titleBlock));
        codeRow->addStretch();
        titles->addLayout(codeRow);
    }
    h->addLayout(titles);
    h->addStretch(1);

    const int k = doneSteps();
    auto *progress = new QWidget;
    auto *p = new QHBoxLayout(progress);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(3);
    // The bars fill from the left by count alone: with k = 2, bars 0 and 1 are filled and bars 2
    // and 3 are not, whichever two steps are finished. The fixed 4 here and in the text below must
    // match the number of terms in doneSteps().
    for (int i = 0; i < 4; ++i) {
        auto *bar = new QWidget(progress);
        bar->setObjectName(QStringLiteral("stepBar%1").arg(i));
        bar->setProperty("done", i < k);
        bar->setFixedSize(kBarWidth, kBarHeight);
        // Lets a bare widget paint the background given in its style sheet.
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;")
                               .arg(i < k ? color(case_look::done).name() : color(border).name()));
        p->addWidget(bar);
    }
    p->addSpacing(6);
    auto *count = plain(QStringLiteral("%1 of 4 done").arg(k), progress);
    count->setObjectName(QStringLiteral("stepsDone"));
    count->setStyleSheet(QStringLiteral("color:%1;").arg(color(muted).name()));
    p->addWidget(count);
    // Under the title the progress gets the full width of the row; this stretch keeps the bars and
    // the count together at the left.
    p->addStretch(1);
    // Both blocks were made without a parent; adding them to the layout of HeaderRow makes it
    // their owner.
    auto *box = new HeaderRow(titleBlock, progress);
    box->setObjectName(QStringLiteral("recoveryHeader"));
    return box;
}

// ---- Case form

QWidget *RecoverySharesSection::caseFormCard()
{
    const QJsonObject answers = intake();
    const recovery_intake_form::Progress progress = recovery_intake_form::recoveryProgress(answers);
    // This count only decides whether the form has been started. The figures in the state text
    // come from recoveryProgress(), a separate count set against the required answers, so one must
    // not be swapped for the other.
    const int answered = case_rules::answeredCount(answers);
    auto *card = new CaseFormCard(QStringLiteral("Case form"));
    card->setObjectName(QStringLiteral("recoveryCaseFormCard"));
    CaseFormCard::Facts facts;
    // Drops a fact with an empty value, so the card shows no caption without an answer beside it.
    // The helpers below rely on this to leave a row out.
    const auto add = [&facts](const QString &caption, const QString &value) {
        if (!value.isEmpty())
            facts.append({caption, value});
    };
    const auto text = [&answers](const char *key) {
        return case_rules::valueText(answers.value(QLatin1String(key))).trimmed();
    };
    add(QStringLiteral("Companies"), text("companies_involved"));
    add(QStringLiteral("Approx value"), text("approx_value"));
    const QString certificate = text("certificate_available");
    // Only the exact stored words count, after trimming: " YES " becomes Yes, while "yes" or a
    // missing answer becomes an empty string and add() drops the row.
    add(QStringLiteral("Certificate available"),
        certificate == QLatin1String("YES")  ? QStringLiteral("Yes")
        : certificate == QLatin1String("NO") ? QStringLiteral("No")
                                             : QString());
    const QString dividend = text("dividend_encashed_7y");
    // The case type is not stored but derived from the dividend answer, and the sense is reversed
    // from what one might expect: YES gives the non-IEPF case and NO the IEPF case. Any other
    // value shows no case type.
    add(QStringLiteral("Case type"), dividend == QLatin1String("YES")  ? QStringLiteral("Non-IEPF Case")
                                     : dividend == QLatin1String("NO") ? QStringLiteral("IEPF Case")
                                                                       : QString());
    QPointer<RecoverySharesSection> self(this);
    card->setState(answered == 0 ? QStringLiteral("Not filled yet")
                                 : QStringLiteral("%1 of %2 answered")
                                       .arg(progress.answered)
                                       .arg(progress.required),
                   answered > 0, progress.complete(), facts, [self] {
                       if (self)
                           detach(self->openCaseForm());
                   });
    return card;
}

// Opens the form and waits for it to close. The case is read again even when nothing came back
// from the form, whereas onPlaceSaved is called only with a saved result.
QCoro::Task<> RecoverySharesSection::openCaseForm()
{
    QPointer<RecoverySharesSection> self(this);
    auto opening = lead_cases::showRecoveryIntakeForm(this, m_lead);
    const std::optional<recovery_intake_form::Saved> saved = co_await std::move(opening);
    if (!self)
        co_return;
    // The refresh is not awaited, so the callback below may run while m_case still holds the
    // answers from before the form was opened.
    detach(refreshCase());
    if (saved && m_callbacks.onPlaceSaved)
        m_callbacks.onPlaceSaved(saved->place);
}

// ---- Valuation

QWidget *RecoverySharesSection::valuationCard()
{
    const bool hasSheet = m_valuationSheet.has_value();
    auto *card = new LedgerCard(QStringLiteral("folder"), QStringLiteral("Case valuation"));
    card->setObjectName(QStringLiteral("valuationCard"));
    card->setSubtitle(hasSheet ? QStringLiteral("Valuation sheet uploaded")
                               : QStringLiteral("Valuation sheet not uploaded"));
    card->chip()->setState(hasSheet ? QStringLiteral("Done") : QStringLiteral("Pending"), hasSheet);
    auto *body = new QWidget;
    auto *flow = new FlowLayout(body, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<RecoverySharesSection> self(this);
    auto *menu = new LedgerDropdown(QStringLiteral("folder"), QStringLiteral("Case Valuation"));
    menu->setObjectName(QStringLiteral("valuationMenu"));
    // While the flag is set the entry stays in the menu but gets an empty function as its action,
    // so a second download cannot be started from it.
    menu->addEntry(QStringLiteral("download"), color(brand), QStringLiteral("Download Template"),
                   m_downloadingSheetTemplate ? std::function<void()>() : [self] {
                       if (self)
                           detach(self->downloadValuationTemplate());
                   });
    // Only a first upload is offered in the menu. Once a sheet exists, the Replace Sheet button
    // below takes over, and both lead to pickValuationSheet().
    if (!hasSheet) {
        menu->addEntry(QStringLiteral("upload_file"), color(muted),
                       QStringLiteral("Upload Share Valuation Sheet"),
                       m_savingSheet ? std::function<void()>() : [self] {
                           if (self)
                               detach(self->pickValuationSheet());
                       });
    }
    menu->setDropdownBusy(m_downloadingSheetTemplate || m_savingSheet);
    flow->addWidget(menu);
    if (hasSheet) {
        auto *view = new LedgerButton({QStringLiteral("visibility"), QStringLiteral("View Sheet")});
        view->setObjectName(QStringLiteral("viewSheet"));
        // Copied into the action, so the button opens the sheet it was drawn for and does not
        // depend on m_valuationSheet staying set.
        const QString address = *m_valuationSheet;
        view->setAction([self, address] {
            if (self)
                detach(media_auth::openRemoteDocument(self, address));
        });
        flow->addWidget(view);
        auto *replace = new LedgerButton(
            {QStringLiteral("refresh"), QStringLiteral("Replace Sheet"), color(muted)});
        replace->setObjectName(QStringLiteral("replaceSheet"));
        if (!m_savingSheet)
            replace->setAction([self] {
                if (self)
                    detach(self->pickValuationSheet());
            });
        replace->setBusy(m_savingSheet);
        flow->addWidget(replace);
    }
    card->setBody(body);
    return card;
}

QCoro::Task<> RecoverySharesSection::downloadValuationTemplate()
{
    // The flag handed over is the one valuationCard() reads to withhold the download action and
    // show the menu as busy.
    QCoro::Task<> saving = saveTemplate(
        m_downloadingSheetTemplate, {},
        [](QString path) { share_valuation_template::writeFile(path); },
        QStringLiteral("Share Valuation Template.xlsx"));
    co_await std::move(saving);
}

// Picks a sheet, uploads it and redraws the panel. It serves first uploads and replacements alike;
// the sheet held beforehand matters only for the check after a time-out.
QCoro::Task<> RecoverySharesSection::pickValuationSheet()
{
    QPointer<RecoverySharesSection> self(this);
    // The buttons already withhold their action during a save, but this test also covers calls
    // made before the case has loaded.
    if (!m_loaded || m_savingSheet)
        co_return;
    auto picking = pickFile(true);
    const std::optional<PickedFile> file = co_await std::move(picking);
    // No file means the user cancelled or pickFile() turned the file down and has already said
    // why, so nothing more is shown here.
    if (!self || !file)
        co_return;
    // Set before the send and followed by a rebuild, so the upload actions are withdrawn while the
    // bytes are on their way.
    m_savingSheet = true;
    rebuild();
    // From here on the step and the check work on copies and not on the panel, so they can finish
    // even if it is deleted meanwhile.
    const qint64 leadId = m_lead.id;
    // Must be taken before the send, as it is what the check compares with.
    const std::optional<QString> before = m_valuationSheet;
    // Shared by the step, the check and this method: whichever of the two learns of the new case
    // puts it here, and the code after the send reads it from one place.
    auto saved = std::make_shared<std::optional<RecoveryCase>>();
    const QByteArray bytes = file->bytes;
    const QString fileName = file->name;
    send::SendStep step = [leadId, bytes, fileName, saved](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto saving = RecoveryService::saveCase(leadId, std::nullopt, std::nullopt, bytes, fileName);
            RecoveryCase answer = co_await std::move(saving);
            *saved = std::move(answer);
        } catch (const std::exception &e) {
            co_return case_send::failed(QStringLiteral("Save"), e);
        }
        co_return send::Outcome::done();
    };
    // After a time-out: uploaded when the case now holds another sheet than before.
    send::CheckStep check = [leadId, before, saved]() -> QCoro::Task<send::CheckResult> {
        try {
            auto fetching = RecoveryService::fetchCase(leadId);
            std::optional<RecoveryCase> now = co_await std::move(fetching);
            // If the sheet was "a" before, a case still holding "a" is not found, and one holding
            // "b" is found. With no sheet before, any sheet now counts as found.
            if (!now || !now->shareValuationSheet || now->shareValuationSheet == before)
                co_return send::CheckResult::notFound();
            *saved = std::move(now);
            co_return send::CheckResult::found();
        } catch (const std::exception &e) {
            // A failed fetch proves neither outcome, so it is reported as unknown and not as not
            // found, which would claim that the upload had not arrived.
            co_return send::CheckResult::unknown(case_rules::errorText(e));
        }
    };
    send::SendGuard *guard = guardFor(m_sheetSend, QStringLiteral("the valuation sheet"), QStringLiteral("uploaded"));
    // The fingerprint depends on the bytes alone, so the same content under another file name
    // gives the same value.
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(bytes), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Success needs both a good outcome and a stored case, because the next line moves that case
    // out. The single star reaches the optional, the double star the case in it.
    if (outcome.ok() && *saved) {
        m_case = std::move(**saved);
        m_valuationSheet = m_case->shareValuationSheet;
        snack(QStringLiteral("Valuation sheet uploaded"));
        if (m_callbacks.onActivity)
            m_callbacks.onActivity();
    }
    // Reached after success and failure alike while the panel exists, so the buttons come back
    // either way. It follows the update of the case so that one rebuild shows both the new sheet
    // and the freed buttons.
    m_savingSheet = false;
    rebuild();
}

// ---- Pickers

QCoro::Task<std::optional<RecoverySharesSection::PickedFile>>
RecoverySharesSection::pickFile(bool sheet)
{
    QPointer<RecoverySharesSection> self(this);
    // One value drives both the extensions offered and the later refusal test. Keep them tied, or
    // the picker would offer files that are then refused.
    const auto kind = sheet ? RecoveryService::FileKind::Sheet : RecoveryService::FileKind::Document;
    platform::PickOptions options;
    options.extensions = RecoveryService::allowedExtensions(kind);
    options.readData = true;
    options.title = QStringLiteral("Pick a file (up to %1)").arg(RecoveryService::maxFileLabel());
    auto picking = platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return std::nullopt;
    // Empty data is taken as a failed read and tested first, so the user is asked to pick again
    // and does not get a message about the file rules.
    if (picked->data.isEmpty()) {
        snack(QStringLiteral("Could not read \"%1\". Please pick the file again.").arg(picked->name),
              true);
        co_return std::nullopt;
    }
    // The picker is given only extensions and a title, so the size is tested here, once the bytes
    // are in hand.
    if (const auto why = RecoveryService::fileRefusal(picked->name, picked->data.size(), kind)) {
        snack(*why, true);
        co_return std::nullopt;
    }
    co_return PickedFile{picked->name, picked->data};
}

// Unlike pickFile(), one bad file does not spoil the rest: the good ones are returned in the order
// picked. An empty list means that nothing was picked or nothing passed.
QCoro::Task<QList<RecoverySharesSection::PickedFile>> RecoverySharesSection::pickFiles()
{
    QPointer<RecoverySharesSection> self(this);
    platform::PickOptions options;
    options.extensions = RecoveryService::allowedExtensions(RecoveryService::FileKind::Document);
    options.readData = true;
    options.title = QStringLiteral("Pick files (up to %1 each)").arg(RecoveryService::maxFileLabel());
    auto picking = platform::fileSelector().pickFiles(options);
    const QList<platform::PickedFile> picked = co_await std::move(picking);
    QList<PickedFile> files;
    if (!self)
        co_return files;
    int unread = 0;
    QString refused;
    for (const platform::PickedFile &f : picked) {
        if (f.data.isEmpty()) {
            ++unread;
            continue;
        }
        if (const auto why = RecoveryService::fileRefusal(f.name, f.data.size(),
                                                          RecoveryService::FileKind::Document)) {
            // Only the first refusal is kept, since a single message is shown for the whole
            // selection.
            if (refused.isEmpty())
                refused = *why;
            continue;
        }
        files.append({f.name, f.data});
    }
    // Unread files take precedence over refused ones. With five picked, two empty and one refused,
    // two files are returned and the message is "Could not read 2 files. Please pick them again.";
    // the refusal text appears only when every file could be read.
    if (unread > 0) {
        snack(QStringLiteral("Could not read %1 file%2. Please pick %3 again.")
                  .arg(unread)
                  .arg(unread == 1 ? QString() : QStringLiteral("s"))
                  .arg(unread == 1 ? QStringLiteral("it") : QStringLiteral("them")),
              true);
    } else if (!refused.isEmpty()) {
        snack(refused, true);
    }
    co_return files;
}
