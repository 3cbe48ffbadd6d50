#include "features/employees/access/machine_lock.h"

#include "core/async.h"
#include "core/machine_id/machine_id.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/snack_bar.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace employee_ui;

namespace {

QString hexOnly(const QString &t)
{
    static const QRegularExpression notHex(QStringLiteral("[^0-9A-Fa-f]"));
    return QString(t).remove(notHex).toUpper();
}

QFont mono(qreal px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(int(px));
    return f;
}

// Clicks on a row.
class RowTap : public QObject
{
public:
    RowTap(QWidget *w, std::function<void()> onTap) : QObject(w), m_onTap(std::move(onTap))
    {
        w->installEventFilter(this);
        w->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

namespace machine_lock {

std::optional<QString> normalise(const QString &typed)
{
    const QString hex = hexOnly(typed);
    if (hex.size() != 12)
        return std::nullopt;
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs << hex.mid(i, 2);
    const QString mac = pairs.join(QLatin1Char(':'));
    if (mac == u"00:00:00:00:00:00" || mac == u"FF:FF:FF:FF:FF:FF" || mac == u"02:00:00:00:00:00")
        return std::nullopt;
    return mac;
}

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

QList<MacRule> remove(const QList<MacRule> &rules, const QString &mac)
{
    QList<MacRule> out;
    for (const MacRule &r : rules)
        if (!sameMachine(r.mac, mac))
            out << r;
    return out;
}

QString when(const QDateTime &lastSeen, const QDateTime &now)
{
    if (!lastSeen.isValid())
        return {};
    const qint64 n = date_utils::istDate(lastSeen).daysTo(date_utils::istDate(now));
    if (n <= 0)
        return QStringLiteral("today");
    if (n == 1)
        return QStringLiteral("yesterday");
    return QStringLiteral("%1 days ago").arg(n);
}

MacRule copyWith(const MacRule &rule, const QStringList &portals)
{
    MacRule r = rule;
    r.portals = portals;
    return r;
}

QCoro::Task<std::optional<QString>> askAddress(QWidget *context)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("macEntryDialog"));
    dialog->setWindowTitle(QStringLiteral("Add a MAC address"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 18, 20, 14);
    col->setSpacing(10);
    col->addWidget(label(QStringLiteral("Add a MAC address"), 16, QColor(0x0F172A), 700));
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("macEntry"));
    edit->setPlaceholderText(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    edit->setFont(mono(14));
    edit->setMaxLength(17);
    edit->setFixedWidth(360);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f:.\\- ]*")), edit));
    col->addWidget(edit);
    col->addWidget(label(QStringLiteral("On Windows, run  getmac  in Command Prompt. Colons, hyphens or none at all — "
                                        "they all read the same."),
                         11.5, QColor::fromRgba(kSlate), 400, true));
    auto *reads = label({}, 12, QColor::fromRgba(kGreen), 600);
    reads->setObjectName(QStringLiteral("macReadsAs"));
    reads->hide();
    col->addWidget(reads);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("macCancel"));
    auto *addButton = new QPushButton(QStringLiteral("Add"));
    addButton->setObjectName(QStringLiteral("macAdd"));
    workforce_ui::wfPrimaryButton(addButton, QColor::fromRgba(kBrand));
    addButton->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(addButton);
    col->addLayout(buttons);
    auto result = std::make_shared<std::optional<QString>>();
    QObject::connect(edit, &QLineEdit::textChanged, dialog, [=](const QString &t) {
        const std::optional<QString> mac = normalise(t);
        reads->setVisible(bool(mac));
        reads->setText(mac ? QStringLiteral("✓ Reads as ") + *mac : QString());
        addButton->setEnabled(bool(mac));
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(addButton, &QPushButton::clicked, dialog, [=] {
        *result = normalise(edit->text());
        if (*result)
            dialog->accept();
    });
    edit->setFocus();
    QPointer<QDialog> d(dialog);
    auto run = dialog_run::run(dialog, context);
    co_await std::move(run);
    if (d)
        d->deleteLater();
    co_return *result;
}

} // namespace machine_lock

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

void MachineLockSection::change(QList<MacRule> rules)
{
    m_rules = rules;
    render();
    if (const auto cb = m_onChange)
        cb(rules);
}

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
    if (!machine_lock::isPinned(m_rules, *id))
        change(machine_lock::add(m_rules, *id, QStringLiteral("Added from this device")));
}

QCoro::Task<> MachineLockSection::typeOne()
{
    QPointer<MachineLockSection> self(this);
    auto ask = machine_lock::askAddress(this);
    const std::optional<QString> mac = co_await std::move(ask);
    if (self && mac)
        change(machine_lock::add(m_rules, *mac));
}

void MachineLockSection::render()
{
    clearLayout(m_box);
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
    for (int i = 0; i < m_rules.size(); ++i)
        m_box->addWidget(ruleTile(i, m_rules.at(i)));
    if (!m_editable)
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QPushButton *pick = nullptr;
    if (!m_account.machines.isEmpty()) {
        pick = linkButton(QStringLiteral("Pick from %1 used").arg(m_account.machineCount),
                          m_pickerOpen ? QStringLiteral("expand_less") : QStringLiteral("history"),
                          QColor::fromRgba(kBrand), QStringLiteral("machinePick"));
        connect(pick, &QPushButton::clicked, this, [this] {
            QTimer::singleShot(0, this, [this] {
                m_pickerOpen = !m_pickerOpen;
                render();
            });
        });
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
    }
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
    chip(QStringLiteral("All portals"), rule.allPortals(), QStringLiteral("machineAllPortals"),
         [rule, portals] { return rule.allPortals() ? portals : QStringList{}; });
    if (!rule.allPortals())
        for (const QString &p : m_portals)
            chip(p, rule.portals.contains(p), QStringLiteral("machinePortal_") + p, [rule, p] {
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

QWidget *MachineLockSection::machineTile(const KnownMachine &m)
{
    const bool pinned = machine_lock::isPinned(m_rules, m.mac);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("machineKnown"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(6, 5, 6, 5);
    line->setSpacing(8);
    auto *tick = label(pinned ? QStringLiteral("✓") : QString(), 11, Qt::white, 700);
    tick->setObjectName(QStringLiteral("machineTick"));
    tick->setAlignment(Qt::AlignCenter);
    tick->setFixedSize(16, 16);
    tick->setStyleSheet(pinned ? QStringLiteral("background:#004B93;border-radius:3px;")
                               : QStringLiteral("border:1.5px solid #94A3B8;border-radius:3px;"));
    line->addWidget(tick);
    line->addWidget(iconLabel(login_access_screen::deviceIcon(m.device), 16, QColor::fromRgba(kSlate)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *mac = label(m.mac, 12.5, QColor(0x0F172A), 600);
    mac->setFont(mono(12.5));
    texts->addWidget(mac);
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
    const QString address = m.mac, name = m.label;
    new RowTap(row, [this, address, name, pinned] {
        QTimer::singleShot(0, this, [this, address, name, pinned] {
            change(pinned ? machine_lock::remove(m_rules, address) : machine_lock::add(m_rules, address, name));
        });
    });
    return row;
}
