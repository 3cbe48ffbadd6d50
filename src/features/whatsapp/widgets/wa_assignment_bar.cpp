/*
 * Shows a chat's team details (status, agent, labels) as a row of chips and lets the user change
 * them. setThread stores details and rights, and rebuild draws the chips from these. A menu or
 * sheet turns the user's choice into a WaChatChange, which change() sends through a guard with
 * changeStep as the step and changeReached as the check. Both hand the new details back through a
 * shared pointer, and only after success are they stored, drawn and announced by teamChanged. The
 * sheets and the bar can vanish during a wait, so coroutines test for that before using members
 * again.
 */
#include "features/whatsapp/widgets/wa_assignment_bar.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/whatsapp/models/wa_thread.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

constexpr int kBarHeight = 40;
constexpr int kChipIcon = 13;
constexpr int kChipGap = 6;
// Opacity in percent; rgba() turns the two into 0.1 and 0.35.
constexpr int kTintPercent = 10;
constexpr int kBorderPercent = 35;
constexpr int kAvatarSize = 32;
constexpr qreal kAssignSheetMaxHeight = 0.7;
constexpr QRgb kOpen = 0xFF2E7D32;
constexpr QRgb kPending = 0xFFEF6C00;
constexpr QRgb kResolved = 0xFF1565C0;
constexpr QRgb kGrey = 0xFF667781;
constexpr QRgb kAssigned = 0xFF1565C0;

// The order here is the order in the status menu. A code added here also needs an entry in
// statusLabel and statusColor, or the menu shows it raw and in grey.
const QStringList &statusCodes()
{
    static const QStringList codes{QStringLiteral("OPEN"), QStringLiteral("PENDING"),
                                   QStringLiteral("RESOLVED")};
    return codes;
}

// Writes a colour in style sheet form: #667781 at 10 percent becomes "rgba(102,119,129,0.1)". The
// divisor is 100.0 because an integer division would give 0 for every value below 100.
QString rgba(const QColor &color, int percent)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(percent / 100.0);
}

// A chip: icon and text in color on a 10 % tint with a 35 % border; inert without onTap.
QToolButton *barChip(const QString &name, const QString &icon, const QString &text,
                     const QColor &color, QWidget *parent, std::function<void()> onTap = {})
{
    auto *chip = new QToolButton(parent);
    chip->setObjectName(name);
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setIcon(icons::icon(icon, color, kChipIcon));
    chip->setIconSize(QSize(kChipIcon, kChipIcon));
    chip->setText(text);
    chip->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid"
                       " %3; border-radius: 12px; padding: 2px 8px; }"
                       " QToolButton::menu-indicator { image: none; }")
            .arg(color.name(), rgba(color, kTintPercent), rgba(color, kBorderPercent)));
    // The chip is sender and context of the connection, so the callback goes when the chip does. A
    // chip without one is left enabled, which keeps its colours, but takes no focus. The status
    // chip comes this way too, as its menu handles the click.
    if (onTap)
        QObject::connect(chip, &QToolButton::clicked, chip, std::move(onTap));
    else
        chip->setFocusPolicy(Qt::NoFocus);
    return chip;
}

QLabel *sheetTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font = theme::scaledFont(font, 1.2);
    title->setFont(font);
    return title;
}

// Returns the frame and, through the reference, its layout to fill. The frame has no parent yet;
// the layout or sheet that receives it takes it over.
QWidget *sheetFrame(const QString &name, QVBoxLayout *&layout)
{
    auto *content = new QWidget;
    content->setObjectName(name);
    content->setAutoFillBackground(true);
    // Auto-fill paints the palette's Window colour, so white is set there and no style sheet is
    // passed down to the rows.
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    layout = new QVBoxLayout(content);
    return content;
}

// One row of the agent sheet: closes the sheet with id when chosen.
QPushButton *personRow(const QString &name, QWidget *leading, const QString &text,
                       const QString &sub, bool selected, QWidget *parent)
{
    // The click is not connected here; the caller does that, since only it knows the id. The
    // leading widget becomes the row's child through the layout.
    auto *row = new QPushButton(parent);
    row->setObjectName(name);
    row->setFlat(true);
    // Checkable so that the :checked rule can tint the current choice.
    row->setCheckable(true);
    row->setChecked(selected);
    row->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: none; padding: 4px; }"
                       " QPushButton:checked { background: %1; }")
            .arg(rgba(QColor(wa_style::brand), kTintPercent)));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(leading);
    auto *texts = new QVBoxLayout;
    auto *main = new QLabel(text, row);
    main->setTextFormat(Qt::PlainText);
    if (selected)
        main->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(QColor(wa_style::brand).name()));
    texts->addWidget(main);
    if (!sub.isEmpty()) {
        auto *below = new QLabel(sub, row);
        below->setTextFormat(Qt::PlainText);
        below->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px;").arg(QColor(tokens::textMuted).name()));
        texts->addWidget(below);
    }
    layout->addLayout(texts, 1);
    if (selected) {
        auto *tick = new QLabel(row);
        tick->setPixmap(
            icons::icon(QStringLiteral("check"), QColor(wa_style::brand), 18).pixmap(18));
        layout->addWidget(tick);
    }
    // A push button takes its size hint from its own text, which is empty here, and not from the
    // layout inside it. The height is therefore set by hand: 32 + 12 = 44 pixels.
    row->setMinimumHeight(kAvatarSize + 12);
    return row;
}

// The agent sheet: "Nobody (unassigned)" first, then the users once they have loaded, or the
// failure with a retry (never the users of an earlier load). Closes with the chosen user's id, 0 for nobody.
class AssignSheet : public QWidget
{
public:
    // Builds just the fixed parts. The users come with load(), which the opener has to start.
    explicit AssignSheet(std::optional<qint64> current) : m_current(current)
    {
        QVBoxLayout *layout = nullptr;
        QWidget *frame = sheetFrame(QStringLiteral("waAssignSheet"), layout);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(frame);
        layout->addWidget(sheetTitle(QStringLiteral("Assign this chat"), frame));

        auto *scroll = new QScrollArea(frame);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget(scroll);
        m_rows = new QVBoxLayout(list);
        m_rows->setContentsMargins(0, 0, 0, 0);
        auto *nobodyIcon = new QLabel(list);
        nobodyIcon->setPixmap(icons::icon(QStringLiteral("person_off"), QColor(kGrey), kAvatarSize)
                                  .pixmap(kAvatarSize));
        // No current agent means that this row is the one marked.
        QPushButton *nobody = personRow(QStringLiteral("waAssignNobody"), nobodyIcon,
                                        QStringLiteral("Nobody (unassigned)"), {}, !current, list);
        // 0 stands for nobody: assign() turns it into a request to clear the agent, so it cannot
        // also serve as a user's id.
        QObject::connect(nobody, &QPushButton::clicked, this, [this] { close(0); });
        m_rows->addWidget(nobody);

        m_rows->addStretch(1);
        scroll->setWidget(list);
        layout->addWidget(scroll, 1);

        // The users, once loaded, under "Nobody".
        m_users = new QWidget(list);
        m_userRows = new QVBoxLayout(m_users);
        m_userRows->setContentsMargins(0, 0, 0, 0);
        m_state = new LoadedStateView(m_users, list);
        m_state->setObjectName(QStringLiteral("waAssignState"));
        QObject::connect(m_state, &LoadedStateView::retryRequested, this,
                         [this] { detach(load()); });
        // Index 1 lies between "Nobody" at 0 and the stretch added above, so the stretch stays
        // last and keeps the rows at the top.
        m_rows->insertWidget(1, m_state);
    }

    QCoro::Task<> load()
    {
        // Names this load. After a retry the number of the earlier load is no longer current, and
        // its late answer is dropped below.
        const int loading = m_state->begin();
        QPointer<AssignSheet> self(this);
        QList<WaAssignee> users;
        int skipped = 0;
        // The error is only noted in the catch block, because m_state may be used only after the
        // test that the sheet still exists.
        QString error;
        try {
            const WaAssignable answer = co_await WhatsAppInboxService::fetchAssignable();
            users = answer.users;
            skipped = answer.usersSkipped;
        } catch (const std::exception &e) {
            error = wa_dialog_kit::failureText(e);
        }
        // The user can close the sheet while the answer is on its way. self is tested first, since
        // m_state is a member of the sheet and gone with it.
        if (!self || !m_state->isCurrent(loading))
            co_return;
        clearLayout(m_userRows, LayoutClear::Delete);
        if (!error.isEmpty()) {
            m_state->fail(loading, error);
            co_return;
        }
        for (const WaAssignee &user : users) {
            const QString name = wa_dialog_kit::personName(user);
            auto *avatar = new WaAvatar(name, QString::number(user.id), kAvatarSize);
            // Comparing an empty m_current with an id gives false, so no user is marked while the
            // chat is unassigned.
            QPushButton *row =
                personRow(QStringLiteral("waAssignUser_%1").arg(user.id), avatar, name,
                          user.role.value_or(QString()), m_current == user.id, m_users);
            // The id is copied for the click handler, because user refers to a list that ends with
            // this coroutine.
            const qint64 id = user.id;
            QObject::connect(row, &QPushButton::clicked, this, [this, id] { close(id); });
            m_userRows->addWidget(row);
        }
        m_state->succeed(loading, users.size(), skipped);
    }

private:
    // Ends the sheet with the id as its result, which resumes assign(). Without a host around the
    // sheet nothing happens.
    void close(qint64 id)
    {
        if (SheetHost *host = SheetHost::of(this))
            host->done(id);
    }

    std::optional<qint64> m_current;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_users = nullptr;
    QVBoxLayout *m_userRows = nullptr;
    LoadedStateView *m_state = nullptr;
};

// The labels sheet: a tick row per label; "Save labels" closes with the ticked ids.
QWidget *labelsSheet(const QList<WaLabel> &labels, const QSet<qint64> &ticked)
{
    QVBoxLayout *layout = nullptr;
    QWidget *content = sheetFrame(QStringLiteral("waLabelsSheet"), layout);
    layout->addWidget(sheetTitle(QStringLiteral("Labels"), content));
    // Without labels the sheet ends here and has no save button, so it cannot hand back a list of
    // ids.
    if (labels.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No labels yet -- an Admin adds them under "
                                               "WhatsApp > Auto-replies > Labels."),
                                content);
        none->setObjectName(QStringLiteral("waLabelsNone"));
        none->setWordWrap(true);
        layout->addWidget(none);
        return content;
    }
    QList<QCheckBox *> boxes;
    for (const WaLabel &label : labels) {
        auto *box = new QCheckBox(label.name, content);
        box->setObjectName(QStringLiteral("waLabelTick_%1").arg(label.id));
        box->setChecked(ticked.contains(label.id));
        box->setIcon(icons::icon(QStringLiteral("circle"), waColorFromHex(label.color), 10));
        // The id travels with its box, so the save handler needs no second list that would have to
        // match the boxes by position.
        box->setProperty("labelId", label.id);
        layout->addWidget(box);
        boxes.append(box);
    }
    auto *save = new QPushButton(QStringLiteral("Save labels"), content);
    save->setObjectName(QStringLiteral("waLabelsSave"));
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius:"
                                       " 4px; padding: 6px 16px; }")
                            .arg(QColor(wa_style::brand).name()));
    // content is also the context of the connection and the parent of the boxes, so the captured
    // pointers last as long as the handler does.
    QObject::connect(save, &QPushButton::clicked, content, [content, boxes] {
        // With nothing ticked this stays an empty list, which is still a valid QVariant;
        // editLabels then asks for a chat with no labels and does not take it for a dismissed
        // sheet.
        QVariantList ids;
        for (const QCheckBox *box : boxes)
            if (box->isChecked())
                ids.append(box->property("labelId"));
        if (SheetHost *host = SheetHost::of(content))
            host->done(ids);
    });
    layout->addWidget(save);
    return content;
}

} // namespace

WaAssignmentBar::WaAssignmentBar(QString phone, QWidget *parent)
    : QWidget(parent), m_phone(std::move(phone)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("waAssignmentBar"));
    setFixedHeight(kBarHeight);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#waAssignmentBar { background: white; border-bottom: 1px solid"
                                 " %1; }")
                      .arg(QColor(tokens::border).name()));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The bar has a fixed height, so chips that do not fit are reached by scrolling sideways and
    // do not wrap.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_row = new QWidget(scroll);
    m_chips = new QHBoxLayout(m_row);
    m_chips->setContentsMargins(10, 0, 10, 0);
    m_chips->setSpacing(kChipGap);
    scroll->setWidget(m_row);
    outer->addWidget(scroll);
    rebuild();
}

// Takes over what the bar shows and which parts may be changed. The phone stays the one given to
// the constructor, so the thread must belong to that chat; later changes are sent to that number.
void WaAssignmentBar::setThread(const WaThread &thread)
{
    m_team = thread.team;
    m_labels = thread.labels;
    m_canLabel = thread.canLabel;
    m_canAssign = thread.canAssign;
    m_canStatus = thread.canStatus;
    rebuild();
}

// Having something to read counts as much as a right to change: a user without rights still gets
// true when the chat has a label or an agent. The status itself is not looked at.
bool WaAssignmentBar::hasTeamTools(const WaThread &thread)
{
    return thread.canLabel || thread.canAssign || thread.canStatus ||
           !thread.team.labels.isEmpty() || thread.team.assignedTo.has_value();
}

QString WaAssignmentBar::statusLabel(const QString &code)
{
    if (code == QLatin1String("OPEN"))
        return QStringLiteral("Open");
    if (code == QLatin1String("PENDING"))
        return QStringLiteral("Pending");
    if (code == QLatin1String("RESOLVED"))
        return QStringLiteral("Resolved");
    // An unknown code is shown as it is, and statusColor gives it grey.
    return code;
}

QColor WaAssignmentBar::statusColor(const QString &code)
{
    if (code == QLatin1String("OPEN"))
        return QColor(kOpen);
    if (code == QLatin1String("PENDING"))
        return QColor(kPending);
    if (code == QLatin1String("RESOLVED"))
        return QColor(kResolved);
    return QColor(kGrey);
}

// Draws the whole row anew from the members, so a change of details or rights needs no update of
// single chips. Call it after any of them changes.
void WaAssignmentBar::rebuild()
{
    // An old chip may still be handling the click that led here, so it is hidden and deleted
    // later, not at once. Taking its object name away lets a search by name find the new chip.
    clearLayout(m_chips, LayoutClear::HideUnnameAndDeleteLater);

    const QString status = m_team.status;
    // With the right to change it the status is shown in every state and has a menu. Without the
    // right it is a plain chip, and OPEN, the ordinary state, shows none.
    if (m_canStatus) {
        QToolButton *chip = barChip(QStringLiteral("waStatusChip"), QStringLiteral("flag"),
                                    statusLabel(status), statusColor(status), m_row);
        chip->setToolTip(QStringLiteral("Chat status"));
        // The menu is a child of the chip, so the next rebuild removes both.
        auto *menu = new QMenu(chip);
        menu->setObjectName(QStringLiteral("waStatusMenu"));
        for (const QString &code : statusCodes()) {
            QAction *action = menu->addAction(
                icons::icon(QStringLiteral("circle"), statusColor(code), 10), statusLabel(code));
            action->setObjectName(QStringLiteral("waStatus_%1").arg(code));
            connect(action, &QAction::triggered, this,
                    [this, code] { detach(changeStatus(code)); });
        }
        chip->setMenu(menu);
        // Opens the menu on the press itself, which is why the chip needs no callback.
        chip->setPopupMode(QToolButton::InstantPopup);
        m_chips->addWidget(chip);
    } else if (status != QLatin1String("OPEN")) {
        m_chips->addWidget(barChip(QStringLiteral("waStatusChip"), QStringLiteral("flag"),
                                   statusLabel(status), statusColor(status), m_row));
    }

    const bool assigned = m_team.assignedTo.has_value();
    // Three cases follow: with an agent and the right, the name opens the sheet; with an agent
    // only, the name is inert; with the right only, a grey "Assign" opens the sheet.
    if (m_canAssign || assigned) {
        std::function<void()> tap;
        if (m_canAssign)
            tap = [this] { detach(assign()); };
        m_chips->addWidget(barChip(QStringLiteral("waAssigneeChip"),
                                   QStringLiteral("support_agent"),
                                   assigned ? m_team.assignedToName : QStringLiteral("Assign"),
                                   QColor(assigned ? kAssigned : kGrey), m_row, tap));
    }

    // A tap on a single label opens the sheet for all labels, not an editor for that one.
    for (const WaLabel &label : m_team.labels) {
        std::function<void()> tap;
        if (m_canLabel)
            tap = [this] { detach(editLabels()); };
        m_chips->addWidget(barChip(QStringLiteral("waLabelChip_%1").arg(label.id),
                                   QStringLiteral("label"), label.name, waColorFromHex(label.color),
                                   m_row, tap));
    }

    if (m_canLabel) {
        m_chips->addWidget(barChip(QStringLiteral("waLabelsChip"), QStringLiteral("new_label"),
                                   m_team.labels.isEmpty() ? QStringLiteral("Add label")
                                                           : QStringLiteral("Labels"),
                                   QColor(kGrey), m_row, [this] { detach(editLabels()); }));
    }
    // Takes the spare width, so the chips stay together on the left.
    m_chips->addStretch(1);
}

QCoro::Task<> WaAssignmentBar::assign()
{
    if (!m_canAssign)
        co_return;
    auto *sheet = new AssignSheet(m_team.assignedTo);
    SheetOptions options;
    options.maxHeightFactor = kAssignSheetMaxHeight;
    SheetHost *host = SheetHost::open(window(), sheet, options);
    // Started once the sheet is open and not awaited, so the sheet appears at once and "Nobody"
    // can be chosen before the users have arrived.
    detach(sheet->load());
    QPointer<WaAssignmentBar> self(this);
    const QVariant chosen = co_await host->result();
    // Nothing is sent when the bar has gone or is no longer live, or when the sheet closed without
    // a choice.
    if (!self || !m_live->isLive() || !chosen.isValid())
        co_return;
    WaChatChange request;
    const qint64 id = chosen.toLongLong();
    // Nobody needs its own flag, because an empty assignTo means that the agent is not part of the
    // request. Id 7 gives assignTo = 7; id 0 gives clearAgent.
    if (id == 0)
        request.clearAgent = true;
    else
        request.assignTo = id;
    co_await change(request);
}

QCoro::Task<> WaAssignmentBar::editLabels()
{
    if (!m_canLabel)
        co_return;
    // The ticks start from the labels the chat has now, while the rows come from m_labels, the
    // list that came with the thread.
    QSet<qint64> ticked;
    for (const WaLabel &label : m_team.labels)
        ticked.insert(label.id);
    SheetHost *host = SheetHost::open(window(), labelsSheet(m_labels, ticked));
    QPointer<WaAssignmentBar> self(this);
    const QVariant saved = co_await host->result();
    if (!self || !m_live->isLive() || !saved.isValid())
        co_return;
    QList<qint64> ids;
    for (const QVariant &id : saved.toList())
        ids.append(id.toLongLong());
    WaChatChange request;
    // The complete set the chat should have afterwards, not the difference from before;
    // changeReached compares it as a whole.
    request.labels = ids;
    co_await change(request);
}

// The code is taken by value, because the menu action it comes from is deleted by the next
// rebuild. Choosing the status already shown sends a request too.
QCoro::Task<> WaAssignmentBar::changeStatus(QString code)
{
    if (!m_canStatus)
        co_return;
    WaChatChange request;
    request.status = code;
    co_await change(request);
}

namespace {

// The send step, run by the guard. It works on copies and on the shared team and uses no member,
// so it can finish after the bar is gone. An Outcome does not carry the new details, which is why
// they go into *team.
QCoro::Task<send::Outcome> changeStep(QString phone, WaChatChange request,
                                      std::shared_ptr<std::optional<WaTeamMeta>> team)
{
    try {
        *team = co_await WaAutomationService::setChat(phone, request);
    } catch (const std::exception &e) {
        // The exception becomes an outcome for the guard, and *team stays empty.
        co_return wa_send::failure(e);
    }
    co_return send::Outcome::done();
}

// After a time-out: whether the chat's team details now read as asked; found, they are kept.
QCoro::Task<send::CheckResult> changeReached(QString phone, WaChatChange request,
                                             std::shared_ptr<std::optional<WaTeamMeta>> team)
{
    const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
    const WaTeamMeta &now = thread.team;
    // Starts true, and each part that was asked for can turn it false. Parts not asked for are not
    // compared: a request for PENDING alone is reached once the chat reads PENDING, whoever the
    // agent is by then.
    bool reached = true;
    if (request.status)
        reached = reached && now.status == *request.status;
    // Clearing comes before assigning, in the same order as in changePrint, so both functions read
    // a request alike.
    if (request.clearAgent)
        reached = reached && !now.assignedTo;
    else if (request.assignTo)
        reached = reached && now.assignedTo == request.assignTo;
    if (request.labels) {
        // Compared as sets, so order and repeats do not matter: 3, 1 asked and 1, 3 found agree,
        // while a further label 5 on the chat does not.
        QSet<qint64> want(request.labels->cbegin(), request.labels->cend());
        QSet<qint64> have;
        for (const WaLabel &label : now.labels)
            have.insert(label.id);
        reached = reached && want == have;
    }
    if (!reached)
        co_return send::CheckResult::notFound();
    *team = now;
    co_return send::CheckResult::found();
}

// Describes a request by its content, so the same change to the same chat gives the same print and
// a different one can be told apart. Only the parts asked for are written.
QByteArray changePrint(const QString &phone, const WaChatChange &request)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), phone);
    if (request.status)
        o.insert(QStringLiteral("status"), *request.status);
    // Clearing is written as a null agent, which is not the same as no agent key; left out, the
    // request would look like one that does not touch the agent.
    if (request.clearAgent)
        o.insert(QStringLiteral("agent"), QJsonValue());
    else if (request.assignTo)
        o.insert(QStringLiteral("agent"), *request.assignTo);
    if (request.labels) {
        // The ids keep the order of the request, which for the labels sheet is the order of its
        // rows, so the same ticks on the same list give the same array.
        QJsonArray ids;
        for (qint64 id : *request.labels)
            ids.append(id);
        o.insert(QStringLiteral("labels"), ids);
    }
    return send::fingerprint(o);
}

} // namespace

// The common end of assign, editLabels and changeStatus. The chips keep showing the old details
// until the new ones are known, so a failure needs no undoing.
QCoro::Task<> WaAssignmentBar::change(WaChatChange request)
{
    QPointer<WaAssignmentBar> self(this);
    // Made at the first change and kept for later ones, so successive changes from this bar go
    // through the same guard.
    if (!m_send)
        m_send =
            wa_send::makeGuard(this, this, {QStringLiteral("the change"), QStringLiteral("saved")});
    // Shared by the step, the check and this coroutine, so it lasts as long as any of them needs
    // it. It stays empty until the step or the check succeeds.
    auto team = std::make_shared<std::optional<WaTeamMeta>>();
    // A local copy lets the lambdas below capture the phone and not the bar.
    const QString phone = m_phone;
    // The lambda only forwards to a free coroutine, which copies the values into its own
    // parameters. Were the lambda itself a coroutine, it would read its captures from the lambda
    // object, which may be gone after a suspension. The string passed in is not used.
    send::SendStep step = [phone, request, team](QString) {
        return changeStep(phone, request, team);
    };
    send::CheckStep check = [phone, request, team]() {
        return changeReached(phone, request, team);
    };
    const QByteArray print = changePrint(phone, request);
    QCoro::Task<send::Outcome> sending = m_send->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // self comes first, because m_live belongs to the bar. The last test guards the double
    // dereference below, which needs a value in *team.
    if (!self || !m_live->isLive() || !outcome.ok() || !*team)
        co_return;
    // The details that came back are stored, not the request, so changes others made in the
    // meantime show as well. Rights and the label list stay as setThread left them.
    m_team = **team;
    rebuild();
    // Emitted last, so a listener finds the bar already up to date.
    emit teamChanged(m_team);
}
