/*
 * Edits which machine addresses an account may log in from, and compares addresses by their hex
 * digits so that spelling does not matter. The free functions take a rule list and return a new
 * one, leaving the caller's list alone. Every edit in the section ends in change(), which stores
 * the new list, rebuilds the widgets through render() and then reports the list to the owner's
 * callback. Since a rebuild replaces the very button that was clicked, handlers that edit directly
 * wait one turn of the event loop. The two coroutine paths check that the section still exists
 * after their wait.
 */
#include "features/employees/access/machine_lock.h"

#include "core/async.h"
#include "core/machine_id/machine_id.h"
#include "core/session/live_state.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/snack_bar.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace employee_ui;

namespace {

// Shared by the rule list's resize and the picker's fades, so the section's movements keep the
// same pace.
constexpr int kListMs = 220;

// Drops separators and anything else that is not a hex digit, then uppercases: "aa-bb.0c" becomes
// "AABB0C". Letters A to F inside ordinary words survive too, so callers that need an address must
// check the length themselves, as normalise does.
QString hexOnly(const QString &t)
{
    static const QRegularExpression notHex(QStringLiteral("[^0-9A-Fa-f]"));
    return QString(t).remove(notHex).toUpper();
}

// Pixel sizes are whole numbers here, so a fraction is cut off: mono(12.5) gives a 12 px font.
QFont mono(qreal px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(int(px));
    return f;
}

// The known machine's tick box: an outline, filled brand blue with a white tick when pinned; a
// change of state fills or empties it over 160 ms.
class TickBox : public QWidget
{
public:
    // The second argument is the state this machine had when last drawn, or nothing if it was not
    // on screen. Only a real change animates; a box drawn for the first time appears in its final
    // state at once.
    TickBox(bool pinned, std::optional<bool> was, QWidget *parent = nullptr) : QWidget(parent), m_fill(pinned ? 1 : 0)
    {
        setObjectName(QStringLiteral("machineTick"));
        setProperty("pinned", pinned);
        setFixedSize(16, 16);
        if (!was || *was == pinned)
            return;
        // Starts from the old state, so the first paint matches what was on screen before the
        // rebuild. A machine just pinned begins at 0 and runs to 1; one just unpinned begins at 1
        // and runs to 0.
        m_fill = pinned ? 0 : 1;
        auto *a = new QVariantAnimation(this);
        a->setObjectName(QStringLiteral("machineTickFill"));
        a->setDuration(160);
        a->setStartValue(m_fill);
        a->setEndValue(pinned ? 1.0 : 0.0);
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_fill = v.toReal();
            update();
        });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1.5 px outline spreads 0.75 px to either side of its path, so an inset of 1 px keeps
        // it from being clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(QColor(0x94A3B8), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 3, 3);
        if (m_fill <= 0)
            return;
        // The opacity covers both the blue fill and the white tick, so they fade together over the
        // outline, which was already drawn at full strength.
        p.setOpacity(m_fill);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x004B93));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // These points are in widget coordinates and fit only the fixed 16 by 16 size; a change of
        // size needs new points.
        const QPointF tick[] = {{4, 8.5}, {7, 11.5}, {12.5, 5}};
        p.drawPolyline(tick, 3);
    }

private:
    qreal m_fill;
};

} // namespace

namespace machine_lock {

// Gives the one spelling used for typed addresses, uppercase pairs joined by colons, or nothing.
// "aabb.ccdd.eeff" becomes "AA:BB:CC:DD:EE:FF", while eleven or thirteen digits give nothing.
std::optional<QString> normalise(const QString &typed)
{
    const QString hex = hexOnly(typed);
    if (hex.size() != 12)
        return std::nullopt;
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs << hex.mid(i, 2);
    const QString mac = pairs.join(QLatin1Char(':'));
    // These three values have the right length but are refused, so they cannot be entered by hand.
    // The comparison relies on the uppercase, colon-joined form built just above.
    if (mac == u"00:00:00:00:00:00" || mac == u"FF:FF:FF:FF:FF:FF" || mac == u"02:00:00:00:00:00")
        return std::nullopt;
    return mac;
}

// Equality for all rule lookups in this code: "aa-bb-cc-dd-ee-ff" matches "AA:BB:CC:DD:EE:FF".
// Length is not checked, so a shorter address matches only the same run of digits.
bool sameMachine(const QString &a, const QString &b)
{
    const QString x = hexOnly(a), y = hexOnly(b);
    // Something without hex digits is compared as written.
    if (x.isEmpty() || y.isEmpty())
        return a.trimmed() == b.trimmed();
    return x == y;
}

bool isPinned(const QList<MacRule> &rules, const QString &mac)
{
    for (const MacRule &r : rules)
        if (sameMachine(r.mac, mac))
            return true;
    return false;
}

// An address already in the list, in whatever spelling, returns the list unchanged, and the
// existing rule keeps its label and portals. A new rule goes to the end, with its other fields
// left at the defaults of MacRule.
QList<MacRule> add(const QList<MacRule> &rules, const QString &mac, const QString &label)
{
    if (isPinned(rules, mac))
        return rules;
    QList<MacRule> out = rules;
    MacRule r;
    r.mac = mac;
    r.label = label;
    out << r;
    return out;
}

// Drops every rule that matches, so duplicates spelt differently go together. If none matches, the
// result equals the input.
QList<MacRule> remove(const QList<MacRule> &rules, const QString &mac)
{
    QList<MacRule> out;
    for (const MacRule &r : rules)
        if (!sameMachine(r.mac, mac))
            out << r;
    return out;
}

// Counts calendar dates, not 24-hour spans: a login ten minutes before midnight reads "yesterday"
// ten minutes after it. An invalid time gives an empty string, which the caller uses to leave the
// phrase out.
QString when(const QDateTime &lastSeen, const QDateTime &now)
{
    if (!lastSeen.isValid())
        return {};
    const qint64 n = date_utils::istDate(lastSeen).daysTo(date_utils::istDate(now));
    // A last login dated later than now, as with clocks that disagree, gives a negative count and
    // also reads "today".
    if (n <= 0)
        return QStringLiteral("today");
    if (n == 1)
        return QStringLiteral("yesterday");
    return QStringLiteral("%1 days ago").arg(n);
}

// Replaces the portals alone; the address, label and other fields carry over from the rule passed
// in.
MacRule copyWith(const MacRule &rule, const QStringList &portals)
{
    MacRule r = rule;
    r.portals = portals;
    return r;
}

// Shows the entry dialog and waits for it to close. The answer is a normalised address, or nothing
// if the dialog is closed without adding one.
QCoro::Task<std::optional<QString>> askAddress(QWidget *context)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("macEntry"));
    edit->setPlaceholderText(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    edit->setFont(mono(14));
    // Twelve digits and five separators make 17 characters, the longest usual spelling.
    edit->setMaxLength(17);
    edit->setMinimumHeight(40);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{background:#F1F5F9;border:1px solid #E2E8F0;border-radius:10px;"
                       "padding:0 12px;}QLineEdit:focus{border:1.5px solid #004B93;}") +
        theme::offFieldRule(QStringLiteral("QLineEdit")));
    // Limits the characters only and lets incomplete text through, since typing passes through it;
    // whether the text is a whole address is decided by normalise on each change.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f:.\\- ]*")), edit));
    col->addWidget(edit);
    col->addWidget(label(QStringLiteral("On Windows, run  getmac  in Command Prompt. Colons, hyphens or none at all — "
                                        "they all read the same."),
                         11.5, QColor::fromRgba(kSlate), 400, true));
    // "Reads as": shows and hides by growing and shrinking over 160 ms.
    auto *reads = new QWidget;
    reads->setObjectName(QStringLiteral("macReadsRow"));
    auto *readsLine = new QHBoxLayout(reads);
    readsLine->setContentsMargins(0, 0, 0, 0);
    readsLine->setSpacing(6);
    readsLine->addWidget(iconLabel(QStringLiteral("check_circle"), 16, QColor::fromRgba(kGreen)));
    auto *readsText = label({}, 12, QColor::fromRgba(kGreen), 600);
    readsText->setObjectName(QStringLiteral("macReadsAs"));
    readsLine->addWidget(readsText, 1);
    // Starts collapsed; the animation below moves this maximum height rather than showing or
    // hiding the widget, so the layout follows smoothly.
    reads->setMaximumHeight(0);
    col->addWidget(reads);
    auto *grow = new QVariantAnimation(reads);
    grow->setObjectName(QStringLiteral("macReadsSize"));
    grow->setDuration(160);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(grow, &QVariantAnimation::valueChanged, reads,
                     [reads](const QVariant &v) { reads->setMaximumHeight(v.toInt()); });

    WfFormDialog::Options o;
    o.title = QStringLiteral("Add a MAC address");
    o.icon = QStringLiteral("memory");
    o.content = content;
    o.submitLabel = QStringLiteral("Add");
    o.width = 360;
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("macEntryDialog"));
    dialog->submitButton()->setObjectName(QStringLiteral("macAdd"));
    // Shared between this coroutine and the submit handler, which is copied into the dialog, so
    // both see the same value and it outlives the dialog.
    auto result = std::make_shared<std::optional<QString>>();
    QPointer<WfFormDialog> d(dialog);
    const auto check = [=](const QString &t) {
        // When the text stops being an address, the old "Reads as" text is left in place, so the
        // row shrinks with its words still in it instead of going blank first.
        const std::optional<QString> mac = normalise(t);
        if (mac)
            readsText->setText(QStringLiteral("Reads as ") + *mac);
        const int target = mac ? reads->sizeHint().height() : 0;
        // Each keystroke runs this check, so an animation already heading for the same height is
        // left to finish; restarting it would make the row stutter. A change of direction midway
        // starts from the current height.
        const bool aiming = grow->state() == QAbstractAnimation::Running && grow->endValue().toInt() == target;
        if (!aiming && reads->maximumHeight() != target) {
            grow->stop();
            grow->setStartValue(std::min(reads->maximumHeight(), reads->sizeHint().height()));
            grow->setEndValue(target);
            grow->start();
        }
        // The Add action exists only while the text reads as an address; otherwise an empty
        // function takes its place.
        d->setSubmit(QStringLiteral("Add"), mac ? std::function<void()>([=] {
                                                      *result = normalise(edit->text());
                                                      if (*result && d)
                                                          d->accept();
                                                  })
                                                : std::function<void()>());
    };
    QObject::connect(edit, &QLineEdit::textChanged, dialog, check);
    // No text change has been signalled yet, so this first call puts the dialog in its empty
    // state, with no Add action.
    check(QString());
    edit->setFocus();
    auto run = workforce_ui::wfShowDialog(dialog, context);
    co_await std::move(run);
    // The dialog may have been destroyed during the wait, for instance along with its parent, so
    // it is deleted through the guarded pointer.
    if (d)
        d->deleteLater();
    co_return *result;
}

} // namespace machine_lock

// Works on its own copies of the account, portals and rules. The callback is not called for this
// first drawing, only for later edits.
MachineLockSection::MachineLockSection(const LoginAccessUser &account, const QStringList &portals,
                                       const QList<MacRule> &rules, bool editable,
                                       std::function<void(QList<MacRule>)> onChange, QWidget *parent)
    : QWidget(parent), m_account(account), m_portals(portals), m_rules(rules), m_editable(editable),
      m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("machineLock"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(8);
    render();
}

// The single way to alter the rules: store, redraw, then report. The callback is copied to a local
// and called last, so it may replace or delete this section without destroying the function that
// is running; no member is touched afterwards.
void MachineLockSection::change(QList<MacRule> rules)
{
    m_rules = rules;
    render();
    if (const auto cb = m_onChange)
        cb(rules);
}

// The section can be deleted or hidden while the machine's address is being looked up. The pointer
// is tested before isVisible(), which would otherwise be called on a deleted object.
QCoro::Task<> MachineLockSection::addThisDevice()
{
    QPointer<MachineLockSection> self(this);
    auto resolving = MachineId::resolve();
    const std::optional<QString> id = co_await std::move(resolving);
    if (!self || !isVisible())
        co_return;
    if (!id) {
        SnackBar::Options o;
        o.durationMs = 4000;
        SnackBar::show(this, QStringLiteral("This build can't read this machine's address."), o);
        co_return;
    }
    // Checked here as well as in add(), because change() would redraw and report even an unchanged
    // list.
    if (!machine_lock::isPinned(m_rules, *id))
        change(machine_lock::add(m_rules, *id, QStringLiteral("Added from this device")));
}

QCoro::Task<> MachineLockSection::typeOne()
{
    QPointer<MachineLockSection> self(this);
    auto ask = machine_lock::askAddress(this);
    const std::optional<QString> mac = co_await std::move(ask);
    // Uses the rules as they stand after the dialog closes, not as they were when it opened.
    if (self && mac)
        change(machine_lock::add(m_rules, *mac));
}

// Rebuilds the whole section from the members. What the animations need from the old widgets, the
// list's height and rule count, must be read before the layout is cleared.
void MachineLockSection::render()
{
    const int rulesBefore = m_rulesBox ? m_rulesBox->height() : -1;
    const int countBefore = m_shownRules;
    m_rulesBox = nullptr;
    m_picker = nullptr;
    // machineTile fills m_nowPinned as it draws, so here it still describes the previous drawing.
    // If the picker was closed then, the map is empty and the ticks appear without animation when
    // it opens.
    m_shownPinned = m_nowPinned;
    m_nowPinned.clear();
    clearLayout(m_box, LayoutClear::Retire);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(iconLabel(QStringLiteral("memory"), 18, QColor::fromRgba(kBrand)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("Machine lock"), 13.5, QColor(0x0F172A), 700));
    auto *hint = label(m_rules.isEmpty() ? QStringLiteral("Not locked — any machine may be used. Add a MAC address to narrow it.")
                                         : QStringLiteral("This account can only log in from the machines below."),
                       11.5, QColor::fromRgba(kSlate), 400, true);
    hint->setObjectName(QStringLiteral("machineLockHint"));
    texts->addWidget(hint);
    title->addLayout(texts, 1);
    m_box->addLayout(title);
    m_rulesBox = new QWidget;
    m_rulesBox->setObjectName(QStringLiteral("machineRules"));
    auto *rules = new QVBoxLayout(m_rulesBox);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->setSpacing(8);
    for (int i = 0; i < m_rules.size(); ++i)
        rules->addWidget(ruleTile(i, m_rules.at(i)));
    m_box->addWidget(m_rulesBox);
    m_shownRules = int(m_rules.size());
    // Only a changed number of rules animates. Going from two rules to three moves the height;
    // switching a portal on one rule keeps the count, and the new height applies at once.
    if (countBefore >= 0 && countBefore != m_shownRules && rulesBefore >= 0) {
        // A rule added or removed: the list grows or shrinks to its new height over 220 ms.
        QWidget *box = m_rulesBox;
        const int target = box->sizeHint().height();
        box->setMaximumHeight(rulesBefore);
        auto *a = new QVariantAnimation(box);
        a->setObjectName(QStringLiteral("machineRulesResize"));
        a->setDuration(kListMs);
        a->setEasingCurve(QEasingCurve::OutCubic);
        a->setStartValue(rulesBefore);
        a->setEndValue(target);
        connect(a, &QVariantAnimation::valueChanged, box, [box](const QVariant &v) { box->setMaximumHeight(v.toInt()); });
        // Lifts the cap once the movement ends; left at the target height, it would clip a list
        // that later needs more room.
        connect(a, &QVariantAnimation::finished, box, [box] { box->setMaximumHeight(QWIDGETSIZE_MAX); });
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // A read-only section ends here, with the hint and the rules but no buttons or picker.
    if (!m_editable)
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QPushButton *pick = nullptr;
    if (!m_account.machines.isEmpty()) {
        pick = linkButton(QStringLiteral("Pick from %1 used").arg(m_account.machineCount),
                          m_pickerOpen ? QStringLiteral("expand_less") : QStringLiteral("history"),
                          QColor::fromRgba(kBrand), QStringLiteral("machinePick"));
        // Toggling can rebuild the section and retire this button, so it waits until the click has
        // been fully handled.
        connect(pick, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { togglePicker(); }); });
    } else {
        pick = linkButton(QStringLiteral("No logins recorded yet"), QStringLiteral("history"), QColor::fromRgba(kSlate),
                          QStringLiteral("machinePick"));
        pick->setEnabled(false);
    }
    row->addWidget(pick);
    auto *mine = linkButton(QStringLiteral("This device"), QStringLiteral("computer"), QColor::fromRgba(kBrand),
                            QStringLiteral("machineThisDevice"));
    connect(mine, &QPushButton::clicked, this, [this] { detach(addThisDevice()); });
    row->addWidget(mine);
    auto *type = linkButton(QStringLiteral("Type a MAC"), QStringLiteral("keyboard"), QColor::fromRgba(kBrand),
                            QStringLiteral("machineType"));
    connect(type, &QPushButton::clicked, this, [this] { detach(typeOne()); });
    row->addWidget(type);
    row->addStretch();
    m_box->addLayout(row);
    if (m_pickerOpen && !m_account.machines.isEmpty()) {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("machinePicker"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QStringLiteral("#machinePicker{background:#F8FAFC;border:1px solid #E2E8F0;border-radius:10px;}"));
        auto *col = new QVBoxLayout(panel);
        col->setContentsMargins(6, 6, 6, 6);
        col->setSpacing(2);
        for (const KnownMachine &m : m_account.machines)
            col->addWidget(machineTile(m));
        m_box->addWidget(panel);
        m_picker = panel;
        // Used once and cleared, so the panel fades in when it is opened but not when ticking a
        // machine redraws it.
        if (m_fadePickerIn) {
            m_fadePickerIn = false;
            effects::fade(panel, 0, 1, kListMs);
        }
    }
}

// Opening redraws at once; closing clears the flag first, fades the old panel and redraws when the
// fade ends.
void MachineLockSection::togglePicker()
{
    if (!m_pickerOpen) {
        m_pickerOpen = true;
        m_fadePickerIn = true;
        render();
        return;
    }
    m_pickerOpen = false;
    // The open panel fades out over 220 ms before it goes.
    QPointer<QWidget> panel(m_picker);
    QAbstractAnimation *out = panel ? effects::fade(panel, 1, 0, kListMs) : nullptr;
    // With no panel or no animation to wait for, no finished signal would come, so the redraw
    // happens now.
    if (!out) {
        render();
        return;
    }
    QPointer<MachineLockSection> self(this);
    // The section may have been redrawn during the fade. An edit has then already dropped the
    // panel, and a second click has put a new one in m_picker; in both cases the old fade must not
    // cause another redraw.
    connect(out, &QAbstractAnimation::finished, this, [self, panel] {
        if (self && panel && self->m_picker == panel && !self->m_pickerOpen)
            self->render();
    });
}

QWidget *MachineLockSection::ruleTile(int index, const MacRule &rule)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("machineRule"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(QStringLiteral("#machineRule{background:white;border:1px solid #E2E8F0;border-radius:10px;}"));
    auto *col = new QVBoxLayout(tile);
    col->setContentsMargins(10, 8, 6, 8);
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("memory"), 16, QColor::fromRgba(kSlate)));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    auto *mac = label(rule.mac, 13, QColor(0x0F172A), 600);
    mac->setFont(mono(13));
    mac->setObjectName(QStringLiteral("machineRuleMac"));
    names->addWidget(mac);
    names->addWidget(label(rule.label.isEmpty() ? rule.kind : rule.label, 11, QColor::fromRgba(kSlate)));
    head->addLayout(names, 1);
    // Looks for the rule's address among the machines the account has used, ignoring spelling. No
    // match adds an amber mark, a hint that does not affect the rule.
    bool known = false;
    for (const KnownMachine &m : m_account.machines)
        known = known || machine_lock::sameMachine(m.mac, rule.mac);
    if (!known) {
        auto *unknown = iconLabel(QStringLiteral("help_outline"), 16, QColor::fromRgba(kAmber));
        unknown->setObjectName(QStringLiteral("machineUnknown"));
        unknown->setToolTip(QStringLiteral("This account has never logged in from here"));
        head->addWidget(unknown);
    }
    if (m_editable) {
        auto *x = new QToolButton;
        x->setObjectName(QStringLiteral("machineRemove"));
        x->setToolTip(QStringLiteral("Remove"));
        x->setAutoRaise(true);
        x->setText(QStringLiteral("✕"));
        // Removal goes by address rather than position, so it still hits the right rule if the
        // list changes before the deferred call runs.
        const QString address = rule.mac;
        connect(x, &QToolButton::clicked, this, [this, address] {
            QTimer::singleShot(0, this, [this, address] { change(machine_lock::remove(m_rules, address)); });
        });
        head->addWidget(x);
    }
    col->addLayout(head);
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(wrap, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Builds one portal chip. The list it would set is worked out by the function passed in, and
    // only on a click, from the rule as it was drawn.
    auto chip = [&](const QString &text, bool selected, const QString &name, std::function<QStringList()> next) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setChecked(selected);
        b->setEnabled(m_editable);
        b->setStyleSheet(selected ? QStringLiteral("QPushButton{background:#E0ECF8;color:#004B93;border:1px solid #004B93;border-radius:12px;padding:3px 10px;font-size:11px;font-weight:600;}")
                                  : QStringLiteral("QPushButton{background:white;color:#475569;border:1px solid #CBD5E1;border-radius:12px;padding:3px 10px;font-size:11px;}"));
        connect(b, &QPushButton::clicked, this, [this, index, next] {
            QTimer::singleShot(0, this, [this, index, next] {
                // The click is handled a turn later, when the list may have become shorter, so the
                // position is checked before use.
                if (index >= m_rules.size())
                    return;
                QList<MacRule> rules = m_rules;
                rules[index] = machine_lock::copyWith(rules.at(index), next());
                change(rules);
            });
        });
        flow->addWidget(b);
    };
    const QStringList portals = m_portals;
    // Switches between an empty list and one naming each portal. With portals A, B and C, a click
    // while it is on writes A, B, C, and the single chips then appear, all selected; a click while
    // it is off writes the empty list.
    chip(QStringLiteral("All portals"), rule.allPortals(), QStringLiteral("machineAllPortals"),
         [rule, portals] { return rule.allPortals() ? portals : QStringList{}; });
    if (!rule.allPortals())
        for (const QString &p : m_portals)
            chip(p, rule.portals.contains(p), QStringLiteral("machinePortal_") + p, [rule, p] {
                // Toggles one portal on a copy: from A, B, C, clicking B gives A, C, and clicking
                // it again gives A, C, B, since additions go to the end.
                QStringList list = rule.portals;
                if (list.contains(p))
                    list.removeAll(p);
                else
                    list << p;
                return list;
            });
    col->addWidget(wrap);
    return tile;
}

// One row of the picker, where a click pins or unpins the machine. It also records the drawn state
// for the next render to compare with.
QWidget *MachineLockSection::machineTile(const KnownMachine &m)
{
    const bool pinned = machine_lock::isPinned(m_rules, m.mac);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("machineKnown"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(6, 5, 6, 5);
    line->setSpacing(8);
    // A machine missing from the previous drawing passes no earlier state, which keeps its tick
    // still. One drawn unpinned and now pinned passes false, and the tick fills.
    const auto was = m_shownPinned.constFind(m.mac);
    line->addWidget(new TickBox(pinned, was == m_shownPinned.constEnd() ? std::nullopt : std::optional<bool>(*was)));
    m_nowPinned.insert(m.mac, pinned);
    line->addWidget(iconLabel(login_access_screen::deviceIcon(m.device), 16, QColor::fromRgba(kSlate)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *mac = label(m.mac, 12.5, QColor(0x0F172A), 600);
    mac->setFont(mono(12.5));
    texts->addWidget(mac);
    // The parts present are joined into one line, such as "Office PC · 3 login(s) · last
    // yesterday"; an empty label or an unknown time leaves no stray separator.
    QStringList parts;
    if (!m.label.isEmpty())
        parts << m.label;
    parts << QStringLiteral("%1 login(s)").arg(m.loginCount);
    if (const QString w = machine_lock::when(m.lastSeen, date_utils::nowUtc()); !w.isEmpty())
        parts << QStringLiteral("last ") + w;
    auto *detail = label(parts.join(QStringLiteral(" · ")), 11, QColor::fromRgba(kSlate));
    detail->setObjectName(QStringLiteral("machineDetail"));
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    if (m.blockedCount > 0) {
        auto *pill = label(QStringLiteral("refused %1×").arg(m.blockedCount), 10.5, QColor::fromRgba(kRed), 600);
        pill->setStyleSheet(QStringLiteral("background:#FEE2E2;border-radius:8px;padding:2px 7px;"));
        line->addWidget(pill);
    }
    // Copied because the click comes long after this call, when the reference passed in may no
    // longer hold.
    const QString address = m.mac, name = m.label;
    employee_ui::onLeftClick(row, [this, address, name, pinned] {
        QTimer::singleShot(0, this, [this, address, name, pinned] {
            // The action follows the state shown when the row was drawn, so a click does what the
            // tick box suggests. A machine pinned this way takes its known label along.
            change(pinned ? machine_lock::remove(m_rules, address) : machine_lock::add(m_rules, address, name));
        });
    });
    return row;
}
