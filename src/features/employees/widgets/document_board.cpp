/*
 * Shows an employee's document file as cards grouped by type and runs the changes started from it.
 * The payload, the selection, the busy state and the width decide what render() builds; it
 * replaces all the widgets, so handlers change state first and then call it. Each change is a
 * coroutine that checks the busy state and the permission, asks the user, makes sure the board
 * still exists and then goes through sendChange(), which sends, reloads and rebuilds. Downloads
 * take a path of their own with a separate busy flag. Handlers whose rebuild would remove the very
 * widget that was clicked mostly wait for the next turn of the event loop.
 */
#include "features/employees/widgets/document_board.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/widgets/document_dialogs.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/models/picked_file.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"

using namespace employee_ui;
namespace vault = document_vault;

namespace {

// Content width in px below which the toolbar puts its caption above the buttons. resizeEvent()
// adds the two 16 px gutters to it, to compare whole widget widths.
constexpr int kCompactToolbar = 640;
constexpr QRgb kLightSlate = 0xFF94A3B8;

QString str(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

// Only 1 stays singular: 0 gives "0 documents". It just adds an s, so it suits regular nouns.
QString plural(int n, const char *one)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(one) + (n == 1 ? "" : "s");
}

} // namespace

// Self-service drops canEdit, so m_self and m_canEdit are never both true: the employee asks for
// corrections, an editor replaces and deletes, and a board with neither can only open and
// download.
DocumentBoard::DocumentBoard(bool selfService, bool canEdit, Reload reload, QWidget *parent)
    : QWidget(parent), m_self(selfService), m_canEdit(!selfService && canEdit),
      m_reload(std::move(reload)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("documentBoard"));
    // The guard and the layout must exist before the render() at the end, which asks isBusy() and
    // fills m_box.
    m_send = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    render();
}

int DocumentBoard::columnsFor(int contentWidth)
{
    return WfCardGrid::columnsFor(contentWidth, 420);
}

// Up to 1472 px the sides are 16 px each; beyond that they grow so the content stays about 1440
// wide. A width of 1600 gives 80 a side; an odd width leaves one pixel more, 1441, through the
// integer division.
int DocumentBoard::gutterFor(int width)
{
    return width > 1472 ? (width - 1440) / 2 : 16;
}

// Ticks survive a reload only for documents still on file; a deleted one would otherwise go on
// counting in "3 of 5 selected". Selection mode itself is left as it was.
void DocumentBoard::setPayload(const QJsonObject &payload)
{
    m_payload = payload;
    const QList<qint64> ids = documentIds();
    QSet<qint64> kept;
    for (qint64 id : m_selected)
        if (ids.contains(id))
            kept.insert(id);
    m_selected = kept;
    render();
}

// The documents that can be selected and zipped, in payload order. Those whose id is missing or
// not positive are left out.
QList<qint64> DocumentBoard::documentIds() const
{
    QList<qint64> out;
    for (const QJsonObject &doc : vault::objects(m_payload, QStringLiteral("documents"))) {
        const qint64 id = vault::idOf(doc.value(QStringLiteral("id")));
        if (id > 0)
            out << id;
    }
    return out;
}

QString DocumentBoard::who() const
{
    return vault::nameOf(m_payload.value(QStringLiteral("employee")).toObject());
}

// Leaving the mode forgets the ticks, so the next selection starts empty.
void DocumentBoard::setSelecting(bool on)
{
    m_selecting = on;
    if (!on)
        m_selected.clear();
    render();
}

// Flips one tick and rebuilds, because the caption, the download count and the card's look all
// depend on it. An id of 0 or below belongs to a document that can't be selected and is ignored.
void DocumentBoard::toggle(qint64 id)
{
    if (id <= 0)
        return;
    if (m_selected.contains(id))
        m_selected.remove(id);
    else
        m_selected.insert(id);
    render();
}

void DocumentBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The number of columns and the shape of the toolbar decide which widgets exist, so only a
    // change in one of these needs a rebuild. With 16 px sides, content under 640 means a board
    // under 672, the same limit toolbar() applies.
    if (columnsFor(w - 2 * gutterFor(w)) != columnsFor(m_renderedWidth - 2 * gutterFor(m_renderedWidth)) ||
        (w < kCompactToolbar + 32) != (m_renderedWidth < kCompactToolbar + 32)) {
        // Put off to the event loop, so the layout is not torn down inside its own resize. With
        // this as the context object, the call is dropped if the board is destroyed first.
        QTimer::singleShot(0, this, [this] { render(); });
        return;
    }
    // Wider than 1472 every width has its own gutter: the board keeps its widgets and only
    // moves its sides in (a rebuild per step of a resize left it blank until the last one).
    if (gutterFor(w) != gutterFor(m_renderedWidth) && m_toolbar && m_page) {
        const int gutter = gutterFor(w);
        if (QLayout *row = m_toolbar->layout()) {
            const QMargins was = row->contentsMargins();
            // Only the sides move; the top and bottom margins stay as render() set them.
            row->setContentsMargins(gutter, was.top(), gutter, was.bottom());
        }
        if (QLayout *col = m_page->layout()) {
            const QMargins was = col->contentsMargins();
            col->setContentsMargins(gutter, was.top(), gutter, was.bottom());
        }
        // Noted so that the next resize is compared with the gutter now in place, not with the one
        // from the last rebuild.
        m_renderedWidth = w;
    }
}

// ---- Actions

bool DocumentBoard::isBusy() const
{
    // A download does not go through the send guard, so it has a flag of its own. Either one stops
    // a new action from starting and disables the buttons at the next rebuild.
    return m_downloading || m_send->isBusy();
}

// Fits an action that returns nothing to the guard's step form: coming back without an exception
// counts as done, and an exception is not caught here but leaves the step. No check is passed, so
// after a time-out only the reload in sendChange() shows what became of the change.
QCoro::Task<> DocumentBoard::run(std::function<QCoro::Task<>()> action, QString success)
{
    send::SendStep step = [action](QString) -> QCoro::Task<send::Outcome> {
        QCoro::Task<> running = action();
        co_await std::move(running);
        co_return send::Outcome::done();
    };
    QCoro::Task<> sending = sendChange(step, send::fingerprint(success.toUtf8()), {}, success);
    co_await std::move(sending);
}

// The one way every change is sent. The order matters: start the send, rebuild as busy, wait, tell
// the user, reload, rebuild as idle, and then signal the end.
QCoro::Task<> DocumentBoard::sendChange(send::SendStep step, QByteArray fingerprint,
                                        send::CheckStep check, QString success)
{
    // The board can be destroyed while a coroutine is suspended. The pointer is taken before the
    // first wait and tested after each one, before any member is touched.
    QPointer<DocumentBoard> self(this);
    if (isBusy())
        co_return;
    // One change at a time; the guard locks the controls and words every failure. After a
    // time-out the check (when there is one) reads the file again.
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    // A QCoro task runs up to its first suspension as soon as it is called, so the send is already
    // under way when this rebuild asks isBusy() and shows the progress bar.
    render();
    // An ignored send ends here, with no message, reload or signal.
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The success message needs a live board, but the reload below does not: the data is refreshed
    // even where nothing is shown.
    if (outcome.ok() && m_live->isLive())
        workforce_ui::wfSnack(this, success, false);
    // After a time-out the file read again shows what the server holds.
    if ((outcome.ok() || outcome.timedOut) && m_reload) {
        QCoro::Task<> reloading = m_reload();
        co_await std::move(reloading);
        // The reload was a wait too, so the board may have gone in the meantime.
        if (!self)
            co_return;
    }
    if (m_live->isLive())
        render();
    // Sent after a failure or a time-out as well, so it marks the end of an attempt and says
    // nothing about its success.
    emit actionFinished();
}

// Adds one document, with preset as the type suggested to the dialog: missing cards pass their own
// code, the toolbar passes none. Open to the employee on their own file and to editors.
QCoro::Task<> DocumentBoard::add(QString preset)
{
    QPointer<DocumentBoard> self(this);
    if (isBusy() || !(m_self || m_canEdit))
        co_return;
    // A type already on file is not offered again, since changing it goes through a replacement or
    // a correction. OTHER is never counted as taken, so it can be added any number of times.
    QStringList taken;
    for (const QJsonObject &doc : vault::objects(m_payload, QStringLiteral("documents"))) {
        const QString type = str(doc, "doc_type");
        if (type != u"OTHER")
            taken << type;
    }
    vault::Labels choices;
    for (const auto &entry : vault::labelsOf(m_payload.value(QStringLiteral("types"))))
        if (!taken.contains(entry.first))
            choices << entry;
    const QString subtitle =
        m_self ? QStringLiteral("It goes straight on file. Changing it later needs HR's approval.")
               : QStringLiteral("Added to ") + who() + QStringLiteral("'s file");
    QCoro::Task<std::optional<NewDocument>> asking =
        document_dialogs::askNewDocument(this, choices, subtitle, preset);
    // An empty answer ends the action before anything is sent.
    const std::optional<NewDocument> doc = co_await std::move(asking);
    if (!self || !doc || !m_live->isLive())
        co_return;
    // Read after the dialog closes, so a payload that arrived while it was open is the one used.
    const qint64 employeeId =
        vault::idOf(m_payload.value(QStringLiteral("employee")).toObject().value(QStringLiteral("id")));
    // The lambdas below get copies and never this, so a send still running after the board is gone
    // does not touch it.
    const bool mine = m_self;
    const NewDocument d = *doc;
    // The ids on file now: after a time-out a document of the type (and title) under a new id
    // is the one sent.
    QSet<qint64> before;
    for (const QJsonObject &had : vault::objects(m_payload, QStringLiteral("documents")))
        before.insert(vault::idOf(had.value(QStringLiteral("id"))));
    // The key is handed in by the guard and travels with the upload. Errors are turned into an
    // outcome here, while the actions given to run() let theirs pass through.
    send::SendStep step = [mine, employeeId, d](QString key) -> QCoro::Task<send::Outcome> {
        QCoro::Task<QJsonValue> uploading = mine ? HrmsService::addMyDocumentKeyed(d.type, d.title, d.file, key)
                                                 : HrmsService::addEmployeeDocumentKeyed(employeeId, d.type, d.title,
                                                                                         d.file, key);
        try {
            const QJsonValue reply = co_await std::move(uploading);
            co_return send::Outcome::done(reply.toObject());
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // Decides after a time-out whether the upload arrived, by reading the file again. With ids 4
    // and 7 noted before the send, a document with id 9 and the same type is taken as the one
    // sent; 4 and 7 are passed over whatever their type.
    send::CheckStep check = [mine, employeeId, d, before]() -> QCoro::Task<send::CheckResult> {
        try {
            QCoro::Task<QJsonObject> loading =
                mine ? HrmsService::fetchMyDocuments() : HrmsService::fetchEmployeeDocuments(employeeId);
            const QJsonObject now = co_await std::move(loading);
            for (const QJsonObject &had : vault::objects(now, QStringLiteral("documents"))) {
                if (before.contains(vault::idOf(had.value(QStringLiteral("id")))) || str(had, "doc_type") != d.type)
                    continue;
                // Several OTHER documents can be on file, so there the title has to match as well,
                // either as title or as label. Sent without a title, any new OTHER document
                // counts. For the other types, a new id of the same type is enough.
                const QString title = d.title.trimmed();
                if (d.type == u"OTHER" && !title.isEmpty() && str(had, "title").trimmed() != title &&
                    str(had, "label").trimmed() != title)
                    continue;
                co_return send::CheckResult::found(had);
            }
            co_return send::CheckResult::notFound();
        } catch (...) {
            // A failed read proves nothing either way, so it is reported as unknown and not as not
            // found.
            co_return send::CheckResult::unknown(failureText(std::current_exception()));
        }
    };
    // The fingerprint tells one upload from another by employee, type, title, file path and size;
    // the content of the file takes no part. For the employee's own file the employee number is 0.
    const QJsonObject body{{QStringLiteral("employee"), mine ? 0 : employeeId},
                           {QStringLiteral("doc_type"), d.type},
                           {QStringLiteral("title"), d.title},
                           {QStringLiteral("file"), d.file.path},
                           {QStringLiteral("size"), d.file.size}};
    QCoro::Task<> sending = sendChange(step, send::fingerprint(body), check, QStringLiteral("Document added."));
    co_await std::move(sending);
}

// For editors only, and only for a document with a readable id. Two questions come before the
// upload, the confirmation and then the file picker, and declining either leaves the file as it
// was.
QCoro::Task<> DocumentBoard::replace(QJsonObject document)
{
    QPointer<DocumentBoard> self(this);
    const qint64 id = vault::idOf(document.value(QStringLiteral("id")));
    if (isBusy() || !m_canEdit || id <= 0)
        co_return;
    const QString name = str(document, "label");
    // Replacing puts the old file out of reach, so it is asked first.
    workforce_ui::ConfirmOptions ask;
    ask.title = QStringLiteral("Replace this file?");
    ask.message = (name.isEmpty() ? QStringLiteral("The document") : name) +
                  QStringLiteral(" on ") + who() +
                  QStringLiteral("'s file gets the file you pick next. The one on file now is replaced.");
    ask.confirmLabel = QStringLiteral("Replace");
    ask.icon = QStringLiteral("swap_horiz");
    QCoro::Task<bool> asking = workforce_ui::wfConfirm(this, ask);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    QCoro::Task<std::optional<platform::PickedFile>> picking = document_actions::pickDocument(this);
    const std::optional<platform::PickedFile> file = co_await std::move(picking);
    // The live state is tested after the picker, the last wait before the upload starts, since the
    // board may have left the screen while the picker was open.
    if (!self || !file || !m_live->isLive())
        co_return;
    // Copied out of the optional, so the lambda owns the picked file for as long as the upload
    // takes.
    const platform::PickedFile f = *file;
    QCoro::Task<> running = run(
        [id, f]() -> QCoro::Task<> { co_await HrmsService::replaceEmployeeDocument(id, f); },
        (name.isEmpty() ? QStringLiteral("Document") : name) + QStringLiteral(" replaced."));
    co_await std::move(running);
}

// Asks, then sends just the id. The payload is not edited here: the card goes when the reload
// delivers a file without the document.
QCoro::Task<> DocumentBoard::remove(QJsonObject document)
{
    QPointer<DocumentBoard> self(this);
    const qint64 id = vault::idOf(document.value(QStringLiteral("id")));
    if (isBusy() || !m_canEdit || id <= 0)
        co_return;
    const QString name = str(document, "label");
    QCoro::Task<bool> asking = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Delete this document?"),
        (name.isEmpty() ? QStringLiteral("The document") : name) + QStringLiteral(" is taken off ") +
            who() +
            QStringLiteral("'s file, along with any correction waiting on it. This can't be undone."),
        QStringLiteral("Delete"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes || !m_live->isLive())
        co_return;
    QCoro::Task<> running = run(
        [id]() -> QCoro::Task<> { co_await HrmsService::deleteEmployeeDocument(id); },
        QStringLiteral("Document deleted."));
    co_await std::move(running);
}

// For the employee only. It works on the id of the pending correction, not on that of the
// document, so a document without such a correction is turned away here even if a stale button
// calls it.
QCoro::Task<> DocumentBoard::withdraw(QJsonObject document)
{
    QPointer<DocumentBoard> self(this);
    const QJsonObject pending = document.value(QStringLiteral("pending_correction")).toObject();
    const qint64 correctionId = vault::idOf(pending.value(QStringLiteral("id")));
    if (isBusy() || !m_self || pending.isEmpty() || correctionId <= 0)
        co_return;
    const QString name = str(document, "label");
    workforce_ui::ConfirmOptions ask;
    ask.title = QStringLiteral("Withdraw this correction?");
    ask.message = QStringLiteral("HR won't see the request any more and ") +
                  (name.isEmpty() ? QStringLiteral("the document") : name) +
                  QStringLiteral(" stays as it is on file.");
    ask.confirmLabel = QStringLiteral("Withdraw");
    ask.icon = QStringLiteral("undo");
    ask.tint = QColor::fromRgba(kAmber);
    QCoro::Task<bool> asking = workforce_ui::wfConfirm(this, ask);
    const bool yes = co_await std::move(asking);
    if (!self || !yes || !m_live->isLive())
        co_return;
    QCoro::Task<> running = run(
        [correctionId]() -> QCoro::Task<> {
            co_await HrmsService::cancelDocumentCorrection(correctionId);
        },
        QStringLiteral("Correction withdrawn."));
    co_await std::move(running);
}

// Sends a request, not a change: the document on file stays, and its card turns to pending once a
// payload carries the pending_correction object.
QCoro::Task<> DocumentBoard::requestCorrection(QJsonObject document)
{
    QPointer<DocumentBoard> self(this);
    const qint64 id = vault::idOf(document.value(QStringLiteral("id")));
    if (isBusy() || !m_self || id <= 0)
        co_return;
    QCoro::Task<std::optional<DocumentCorrectionRequest>> asking =
        document_dialogs::askCorrection(this, str(document, "label"));
    const std::optional<DocumentCorrectionRequest> request = co_await std::move(asking);
    if (!self || !request || !m_live->isLive())
        co_return;
    const DocumentCorrectionRequest r = *request;
    QCoro::Task<> running = run(
        [id, r]() -> QCoro::Task<> {
            co_await HrmsService::requestDocumentCorrection(id, r.reason, r.file);
        },
        QStringLiteral("Sent to HR. The document changes once they approve it."));
    co_await std::move(running);
}

// Zips the given documents. The toolbar passes either every readable id or the ticked ones.
// Nothing is changed on the server's file, so there is no reload afterwards.
QCoro::Task<> DocumentBoard::download(QList<qint64> ids)
{
    QPointer<DocumentBoard> self(this);
    // Only readable ids are asked for.
    QList<qint64> wanted;
    for (qint64 id : ids)
        if (id > 0)
            wanted << id;
    if (isBusy() || wanted.isEmpty())
        co_return;
    // Set before the rebuild, which then shows the progress bar and disables the buttons.
    m_downloading = true;
    render();
    QCoro::Task<> zipping = document_actions::downloadZip(this, {}, wanted);
    co_await std::move(zipping);
    if (!self)
        co_return;
    // Selection mode ends with the download, so the ticks don't carry over to the next one.
    m_downloading = false;
    m_selecting = false;
    m_selected.clear();
    if (m_live->isLive())
        render();
    emit actionFinished();
}

// ---- Building

void DocumentBoard::render()
{
    // Noted first, because resizeEvent() compares every new width with the one the widgets were
    // built for.
    m_renderedWidth = width();
    // Everything in the box goes. m_toolbar and m_page are pointed at their replacements further
    // down, so a later resize moves the new widgets and not the retired ones.
    clearLayout(m_box, LayoutClear::Retire);
    const int gutter = gutterFor(width());
    // Kept at 0 or more: a board 20 px wide, as before its first layout, would otherwise give -12.
    const int contentWidth = std::max(0, width() - 2 * gutter);
    const int columns = columnsFor(contentWidth);
    const QList<QJsonObject> docs = vault::objects(m_payload, QStringLiteral("documents"));
    const QList<QJsonObject> corrections = vault::objects(m_payload, QStringLiteral("corrections"));
    const vault::Labels labels = vault::labelsOf(m_payload.value(QStringLiteral("types")));
    const bool canAdd = m_self || m_canEdit;

    auto *bar = toolbar();
    m_toolbar = new WfToolbar(bar, gutter, 10);
    m_box->addWidget(m_toolbar);
    if (isBusy()) {
        auto *progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("documentBusy"));
        // An equal minimum and maximum make Qt show a moving busy bar, as there is no measure of
        // progress.
        progress->setRange(0, 0);
        progress->setFixedHeight(2);
        progress->setTextVisible(false);
        m_box->addWidget(progress);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(gutter, 16, gutter, 32);
    m_page = page;
    col->setSpacing(12);
    if (m_self)
        col->addWidget(new WfNote(QStringLiteral("Add each document once. To change one already on "
                                                 "file, use Request correction — HR approves it "
                                                 "before the file is replaced."),
                                  WfTone::Info));
    // Every typed document under its type (two of one type both show in the slot).
    QHash<QString, QList<QJsonObject>> byType;
    QList<QJsonObject> others;
    for (const QJsonObject &doc : docs) {
        const QString type = str(doc, "doc_type");
        if (type == u"OTHER")
            others << doc;
        else
            byType[type] << doc;
    }
    for (const vault::Group &group : vault::groupsFor(labels)) {
        // Counts types, not documents: two documents under one of four codes still read "1 of 4 on
        // file", so the count can't pass the total.
        int onFile = 0;
        QList<QWidget *> cells;
        for (const QString &code : group.codes) {
            const QList<QJsonObject> here = byType.value(code);
            if (!here.isEmpty()) {
                ++onFile;
                // All the documents of one type are stacked in a single cell, so each type keeps
                // its one place in the grid.
                auto *slot = new QWidget;
                auto *slotCol = new QVBoxLayout(slot);
                slotCol->setContentsMargins(0, 0, 0, 0);
                slotCol->setSpacing(8);
                for (const QJsonObject &doc : here)
                    slotCol->addWidget(docCard(doc, group.color));
                cells << slot;
            } else {
                cells << missingCard(code, vault::labelFor(labels, code), group.color);
            }
        }
        auto *caption = new WfSectionLabel(
            group.title, QString::number(onFile), group.color,
            QStringLiteral("%1 of %2 on file").arg(onFile).arg(group.codes.size()));
        caption->setObjectName(QStringLiteral("documentGroup_") + group.title);
        col->addWidget(caption);
        // Fills the last line up to the full number of columns: five cells in three columns become
        // six and make two lines. A group with no cells adds no line. The remainder needs columns
        // to be at least 1.
        while (cells.size() % columns)
            cells << nullptr; // the last row's missing cells stay empty
        for (int i = 0; i < cells.size(); i += columns)
            col->addWidget(new WfLine(cells.mid(i, columns), 10));
    }
    // Other documents.
    QPushButton *addOther = nullptr;
    // Offered only where the payload's own list of types has OTHER. Otherwise the button stays
    // null and the section label is built without one.
    if (canAdd && vault::hasCode(labels, QStringLiteral("OTHER"))) {
        addOther = linkButton(QStringLiteral("Add other"), QStringLiteral("add"),
                              QColor::fromRgba(kBrand), QStringLiteral("documentAddOther"));
        addOther->setEnabled(!isBusy());
        // Each rebuild makes a new button, so each one is handed to the guard again. The line
        // above covers a button built while a change is already running.
        m_send->addControl(addOther);
        connect(addOther, &QPushButton::clicked, this,
                [this] { detach(add(QStringLiteral("OTHER"))); });
    }
    col->addWidget(new WfSectionLabel(QStringLiteral("Other documents"),
                                      QString::number(others.size()), QColor::fromRgba(kSlate), {},
                                      addOther));
    if (others.isEmpty()) {
        col->addWidget(label(QStringLiteral("Offer letters, certificates, anything else worth "
                                            "keeping on file."),
                             12, QColor::fromRgba(kSlate), 400, true));
    } else {
        QList<QWidget *> cells;
        for (const QJsonObject &doc : others)
            cells << docCard(doc, QColor::fromRgba(kSlate));
        while (cells.size() % columns)
            cells << nullptr;
        for (int i = 0; i < cells.size(); i += columns)
            col->addWidget(new WfLine(cells.mid(i, columns), 10));
    }
    // History.
    QList<QJsonObject> history;
    // A pending correction is left out, as it shows on its document's card; the history holds
    // those with any other status.
    for (const QJsonObject &c : corrections)
        if (str(c, "status") != u"PENDING")
            history << c;
    if (!history.isEmpty()) {
        col->addWidget(new WfSectionLabel(QStringLiteral("Correction history"),
                                          QString::number(history.size()), QColor::fromRgba(kSlate)));
        for (const QJsonObject &c : history)
            col->addWidget(historyRow(c));
    }
    // Takes up the spare height, so a short file stays at the top and its cards are not stretched.
    col->addStretch();
    scroll->setWidget(page);
    // A pull reloads directly, outside the send guard, so it neither waits for a running change
    // nor marks the board as busy.
    pull_to_refresh::attach(scroll, [this] {
        if (m_reload)
            detach(m_reload());
    });
    m_box->addWidget(scroll, 1);
}

QWidget *DocumentBoard::toolbar()
{
    // n counts every document, ids only the readable ones. With five documents, one of them
    // without an id, the caption says 5 while "Select all" ticks 4.
    const int n = int(vault::objects(m_payload, QStringLiteral("documents")).size());
    const QList<qint64> ids = documentIds();
    const int s = int(m_selected.size());
    const bool compact = width() - 2 * gutterFor(width()) < kCompactToolbar;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("documentToolbar"));
    QList<QPushButton *> buttons;
    QString caption;
    if (!m_selecting) {
        caption = plural(n, "document") + QStringLiteral(" on file");
        // With a single document a selection would offer nothing that "Download all" does not.
        if (n >= 2) {
            auto *select = new QPushButton(icons::icon(QStringLiteral("checklist"), QColor::fromRgba(kBrand), 16),
                                           QStringLiteral("Select"));
            select->setObjectName(QStringLiteral("documentSelect"));
            workforce_ui::wfSecondaryButton(select, QColor::fromRgba(kBrand));
            connect(select, &QPushButton::clicked, this, [this] { setSelecting(true); });
            buttons << select;
        }
        auto *all = new QPushButton(icons::icon(QStringLiteral("download"), QColor::fromRgba(kBrand), 16),
                                    compact ? QStringLiteral("All") : QStringLiteral("Download all"));
        all->setObjectName(QStringLiteral("documentDownloadAll"));
        workforce_ui::wfSecondaryButton(all, QColor::fromRgba(kBrand));
        all->setEnabled(!ids.isEmpty() && !isBusy());
        connect(all, &QPushButton::clicked, this, [this] { detach(download(documentIds())); });
        buttons << all;
        if (m_self || m_canEdit) {
            auto *addDoc = new QPushButton(icons::icon(QStringLiteral("upload_file"), Qt::white, 16),
                                           compact ? QStringLiteral("Add") : QStringLiteral("Add document"));
            addDoc->setObjectName(QStringLiteral("documentAdd"));
            workforce_ui::wfPrimaryButton(addDoc);
            addDoc->setEnabled(!isBusy());
            m_send->addControl(addDoc);
            connect(addDoc, &QPushButton::clicked, this, [this] { detach(add()); });
            buttons << addDoc;
        }
    } else {
        caption = QStringLiteral("%1 of %2 selected").arg(s).arg(n);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("documentSelectCancel"));
        cancel->setFlat(true);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Leaving the mode removes the toolbar this button sits on, so the click is left to
            // finish first.
            QTimer::singleShot(0, this, [this] { setSelecting(false); });
        });
        buttons << cancel;
        // Comparing sizes is enough, since the ticks are always a subset of the readable ids. The
        // test for more than 0 keeps a file with no readable document from reading "Clear".
        const bool everything = s == ids.size() && s > 0;
        auto *toggleAll = new QPushButton(everything ? QStringLiteral("Clear") : QStringLiteral("Select all"));
        toggleAll->setObjectName(QStringLiteral("documentSelectAll"));
        workforce_ui::wfSecondaryButton(toggleAll, QColor::fromRgba(kBrand));
        // The state is captured with the button, so the click does what its text says even if the
        // selection has changed since.
        connect(toggleAll, &QPushButton::clicked, this, [this, everything] {
            QTimer::singleShot(0, this, [this, everything] {
                m_selected.clear();
                if (!everything)
                    for (qint64 id : documentIds())
                        m_selected.insert(id);
                render();
            });
        });
        buttons << toggleAll;
        auto *get = new QPushButton(icons::icon(QStringLiteral("download"), Qt::white, 16),
                                    QStringLiteral("Download (%1)").arg(s));
        get->setObjectName(QStringLiteral("documentDownloadSelected"));
        workforce_ui::wfPrimaryButton(get);
        get->setEnabled(s >= 1 && !isBusy());
        connect(get, &QPushButton::clicked, this, [this] {
            QList<qint64> ids;
            // Goes through the documents and not through the set, which has no order: the ids are
            // sent in the order of the file.
            for (qint64 id : documentIds())
                if (m_selected.contains(id))
                    ids << id;
            detach(download(ids));
        });
        buttons << get;
    }
    // This QColor constructor ignores alpha, so six digits give an opaque colour.
    // QColor::fromRgba() keeps it, which is why kLightSlate starts with FF.
    auto *captionLabel = label(caption, 13, QColor(0x334155), 600);
    captionLabel->setObjectName(QStringLiteral("documentCaption"));
    if (compact) {
        auto *col = new QVBoxLayout(bar);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(captionLabel);
        auto *wrap = new QWidget;
        // On a narrow board the buttons wrap onto further lines, so they don't force a minimum
        // width on it.
        auto *flow = new FlowLayout(wrap, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (QPushButton *b : buttons)
            flow->addWidget(b);
        col->addWidget(wrap);
    } else {
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The stretch goes to the caption, which pushes the buttons to the right edge.
        row->addWidget(captionLabel, 1);
        for (QPushButton *b : buttons)
            row->addWidget(b);
    }
    return bar;
}

// Builds the card of one document. The view decides the actions: the employee can request or
// withdraw a correction, an editor can replace, delete and open the file that a correction
// proposes. The handlers keep copies of what they need, as the payload may be replaced while the
// card is still there.
QWidget *DocumentBoard::docCard(const QJsonObject &doc, const QColor &color)
{
    const qint64 id = vault::idOf(doc.value(QStringLiteral("id")));
    const bool readable = id > 0;
    const QString file = str(doc, "file");
    const QString ext = hrms_document_ui::hrmsFileExtension(file);
    const hrms_document_ui::FileLook look = hrms_document_ui::hrmsFileLook(ext, !file.isEmpty());
    const QJsonValue pendingValue = doc.value(QStringLiteral("pending_correction"));
    // Only a JSON object counts as pending; null or a missing field means no correction is
    // waiting.
    const bool pending = pendingValue.isObject();
    const QJsonObject correction = pendingValue.toObject();
    const bool ticked = m_selected.contains(id);
    // Falls back to the upload date when there is no usable update date. If that gives no text
    // either, the date is left out of the line below.
    QJsonValue when = doc.value(QStringLiteral("updated_at"));
    if (when.isNull() || when.isUndefined() || person_name::text(when).isEmpty())
        when = doc.value(QStringLiteral("uploaded_at"));
    const QString date = date_utils::formatIst(when, QStringLiteral("d MMM y"));
    // idOf() serves here as a reader of whole numbers. A size of 0 or less is not shown.
    const qint64 size = vault::idOf(doc.value(QStringLiteral("file_size")));

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    if (m_selecting) {
        auto *check = new QCheckBox;
        check->setObjectName(QStringLiteral("documentCheck"));
        // Set before the signal is connected; the other way round, building a ticked card would
        // count as a click and untick it.
        check->setChecked(ticked);
        check->setEnabled(readable);
        // As large as the icon tile it replaces, so the titles stay in place when selection mode
        // starts.
        check->setFixedSize(44, 44);
        connect(check, &QCheckBox::toggled, this, [this, id] {
            // The rebuild removes this very check box, so it waits until the signal has been dealt
            // with.
            QTimer::singleShot(0, this, [this, id] { toggle(id); });
        });
        top->addWidget(check);
    } else {
        top->addWidget(new AssetIconTile(vault::typeIcon(str(doc, "doc_type")), color, 44));
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = label(str(doc, "label"), 13.5, QColor(0x0F172A), 600);
    title->setObjectName(QStringLiteral("documentTitle"));
    titles->addWidget(title);
    QStringList second;
    if (!date.isEmpty())
        second << QStringLiteral("Updated ") + date;
    if (size > 0)
        second << picked_file::sizeText(size);
    if (!second.isEmpty())
        titles->addWidget(label(second.join(QStringLiteral(" · ")), 11.5, QColor::fromRgba(kSlate)));
    top->addLayout(titles, 1);
    top->addWidget(pending ? new WfPill(QStringLiteral("Correction pending"), QColor::fromRgba(kAmber),
                                        QStringLiteral("hourglass_top"), true)
                           : new WfPill(QStringLiteral("On file"), QColor::fromRgba(kGreen),
                                        QStringLiteral("check_circle"), true),
                   0, Qt::AlignTop);
    col->addLayout(top);
    if (pending)
        col->addWidget(new WfNote(QStringLiteral("Correction asked for: ") + str(correction, "reason"),
                                  WfTone::Warn));
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    col->addWidget(line);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    // Names the kind of file where there is one: the extension pdf gives "Open PDF", no extension
    // just "Open".
    auto *openButton = linkButton(ext.isEmpty() ? QStringLiteral("Open")
                                                : QStringLiteral("Open ") + ext.toUpper(),
                                  look.icon, look.color, QStringLiteral("documentOpen"));
    // A document without a readable id is shown but cannot be opened, selected or downloaded.
    openButton->setEnabled(readable);
    connect(openButton, &QPushButton::clicked, this,
            [this, file] { detach(document_actions::openFile(this, file)); });
    actions->addWidget(openButton);
    // Lets whoever handles the request look at the proposed file beside the one on record. The
    // employee's own view leaves it out.
    if (pending && !m_self) {
        const QString newFile = str(correction, "file");
        auto *fresh = linkButton(QStringLiteral("New file"), QStringLiteral("fiber_new"),
                                 QColor::fromRgba(kAmber), QStringLiteral("documentNewFile"));
        connect(fresh, &QPushButton::clicked, this,
                [this, newFile] { detach(document_actions::openFile(this, newFile)); });
        actions->addWidget(fresh);
    }
    actions->addStretch();
    // This button and "Withdraw" below exclude each other, so a document has at most one
    // correction open from here.
    if (m_self && !pending) {
        auto *fix = linkButton(QStringLiteral("Request correction"), QStringLiteral("edit_note"),
                               QColor::fromRgba(kBrand), QStringLiteral("documentRequestCorrection"));
        fix->setEnabled(!isBusy() && readable);
        m_send->addControl(fix);
        // doc is a reference parameter, but capturing it by value copies the object, so the click
        // still works after the payload has changed.
        connect(fix, &QPushButton::clicked, this, [this, doc] { detach(requestCorrection(doc)); });
        actions->addWidget(fix);
    }
    if (m_self && pending) {
        auto *back = linkButton(QStringLiteral("Withdraw"), QStringLiteral("undo"),
                                QColor::fromRgba(kAmber), QStringLiteral("documentWithdraw"));
        back->setEnabled(!isBusy());
        m_send->addControl(back);
        connect(back, &QPushButton::clicked, this, [this, doc] { detach(withdraw(doc)); });
        actions->addWidget(back);
    }
    if (m_canEdit) {
        auto *swap = new QToolButton;
        swap->setObjectName(QStringLiteral("documentReplace"));
        swap->setToolTip(QStringLiteral("Replace file"));
        swap->setIcon(icons::icon(QStringLiteral("swap_horiz"), QColor::fromRgba(kBrand), 18));
        swap->setEnabled(!isBusy() && readable);
        m_send->addControl(swap);
        connect(swap, &QToolButton::clicked, this, [this, doc] { detach(replace(doc)); });
        actions->addWidget(swap);
        auto *bin = new QToolButton;
        bin->setObjectName(QStringLiteral("documentDelete"));
        bin->setToolTip(QStringLiteral("Delete document"));
        bin->setIcon(icons::icon(QStringLiteral("delete"), QColor::fromRgba(kRed), 18));
        bin->setEnabled(!isBusy() && readable);
        m_send->addControl(bin);
        connect(bin, &QToolButton::clicked, this, [this, doc] { detach(remove(doc)); });
        actions->addWidget(bin);
    }
    col->addLayout(actions);
    WfCard::Options o;
    o.accent = color;
    // A tick shows only in selection mode, the same condition under which the check box exists.
    o.ticked = m_selecting && ticked;
    // Left unset for a document without a readable id, so a tap on its card has no handler.
    // Otherwise the mode is read at the moment of the tap, which either ticks the card or opens
    // the file.
    if (readable)
        o.onTap = [this, id, file] {
            if (m_selecting)
                toggle(id);
            else
                detach(document_actions::openFile(this, file));
        };
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("documentCard"));
    card->setProperty("documentId", id);
    return card;
}

// Stands in the grid for a type with nothing on file. The tile is light slate and the group's
// colour is kept for the button, which sets it apart from a card that holds a document.
QWidget *DocumentBoard::missingCard(const QString &code, const QString &labelText,
                                    const QColor &color)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new AssetIconTile(document_vault::typeIcon(code), QColor::fromRgba(kLightSlate), 44));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(labelText, 13.5, QColor(0x0F172A), 600));
    titles->addWidget(label(QStringLiteral("Not uploaded yet"), 11.5, QColor::fromRgba(kSlate)));
    row->addLayout(titles, 1);
    if (m_self || m_canEdit) {
        auto *upload = new QPushButton(icons::icon(QStringLiteral("upload"), color, 16), QStringLiteral("Upload"));
        upload->setObjectName(QStringLiteral("documentUpload_") + code);
        upload->setMinimumHeight(38);
        workforce_ui::wfSecondaryButton(upload, color);
        // Off in selection mode too: the toolbar has no add button then, and an upload would
        // rebuild the board in the middle of a selection.
        upload->setEnabled(!isBusy() && !m_selecting);
        m_send->addControl(upload);
        connect(upload, &QPushButton::clicked, this, [this, code] { detach(add(code)); });
        row->addWidget(upload);
    }
    auto *card = new WfCard(content, WfCard::Options{});
    card->setObjectName(QStringLiteral("documentMissing_") + code);
    return card;
}

// One correction that is no longer pending: what was asked and why, the answer if there is one,
// and when and by whom it was settled. The colour of the status ties the icon, the note and the
// pill together.
QWidget *DocumentBoard::historyRow(const QJsonObject &c)
{
    const QString status = str(c, "status");
    const QColor color = vault::statusColor(status);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new AssetIconTile(QStringLiteral("history"), color, 38), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(label(str(c, "doc_label"), 13, QColor(0x0F172A), 700));
    col->addWidget(label(QStringLiteral("Reason: ") + str(c, "reason"), 12, QColor(0x334155), 400, true));
    const QString note = person_name::str(c.value(QStringLiteral("decision_note")));
    if (!note.isEmpty())
        col->addWidget(label(QStringLiteral("HR: ") + note, 12, color, 400, true));
    // A correction can be closed without a decision date, for which the date of the request is
    // shown instead.
    QJsonValue when = c.value(QStringLiteral("decided_at"));
    if (person_name::text(when).isEmpty())
        when = c.value(QStringLiteral("requested_at"));
    QStringList parts;
    const QString date = date_utils::formatIst(when, QStringLiteral("d MMM y"));
    if (!date.isEmpty())
        parts << date;
    const QString by = person_name::str(c.value(QStringLiteral("decided_by_name")));
    if (!by.isEmpty())
        parts << by;
    // Either part may be missing: with only a date there is no separator, and with neither the
    // line is left out.
    if (!parts.isEmpty())
        col->addWidget(label(parts.join(QStringLiteral(" · ")), 11.5, QColor::fromRgba(kSlate)));
    row->addLayout(col, 1);
    const QString shown = str(c, "status_display");
    // The raw status code is shown when the payload brings no display text, so the pill has a text
    // whenever there is a status.
    row->addWidget(new WfPill(shown.isEmpty() ? status : shown, color, {}, true), 0, Qt::AlignTop);
    auto *card = new WfCard(content, WfCard::Options{});
    card->setObjectName(QStringLiteral("documentHistory"));
    return card;
}
