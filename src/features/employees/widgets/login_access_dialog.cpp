#include "features/employees/widgets/login_access_dialog.h"

#include "features/employees/access/machine_lock.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "features/employees/services/login_access_service.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace employee_ui;

namespace {

constexpr int kContentWidth = 480;
constexpr int kNoteMax = 200;
constexpr QRgb kViolet = 0xFF6D28D9;

QWidget *banner(const QString &text, const QString &icon, const QColor &color, const QString &name)
{
    auto *w = new QFrame;
    w->setObjectName(name);
    QColor fill = color;
    fill.setAlphaF(0.08);
    w->setStyleSheet(QStringLiteral("#%1{background:rgba(%2,%3,%4,%5);border-radius:10px;}")
                         .arg(name).arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF()));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(iconLabel(icon, 16, color), 0, Qt::AlignTop);
    row->addWidget(label(text, 12.5, color, 600, true), 1);
    return w;
}

QWidget *sectionTitle(const QString &icon, const QString &title, const QString &hint)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 6, 0, 0);
    col->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->addWidget(iconLabel(icon, 14, QColor::fromRgba(kSlate)));
    auto *t = label(title.toUpper(), 11, QColor::fromRgba(kSlate), 700);
    QFont f = t->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    t->setFont(f);
    row->addWidget(t);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    row->addWidget(line, 1);
    col->addLayout(row);
    col->addWidget(label(hint, 11.5, QColor(0x94A3B8), 400, true));
    return w;
}

} // namespace

LoginAccessDialog::LoginAccessDialog(const LoginAccessUser &account, const QStringList &portals,
                                     const QList<QPair<QString, QString>> &devices, bool readOnly,
                                     QWidget *parent)
    : QDialog(parent), m_account(account), m_portals(portals), m_devices(devices),
      m_readOnly(readOnly), m_editable(account.editable && !readOnly),
      m_canLogin(account.isActive), m_rules(account.macRules), m_note(account.note),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("loginAccessDialog"));
    // One entry per organisation portal, then the grants the account holds elsewhere, which
    // are kept and sent back unchanged.
    for (const QString &p : m_portals)
        m_access.append({p, account.devicesFor(p)});
    for (const auto &entry : account.access)
        if (!m_portals.contains(entry.first))
            m_access.append(entry);
    m_send = new send::SendGuard(this, {QStringLiteral("the login access"), QStringLiteral("saved")});
    // Failures show in the dialog's own banner.
    m_send->setShowsErrors(false);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(20, 18, 20, 14);
    render();
}

QCoro::Task<std::optional<SaveResult>> LoginAccessDialog::open(QWidget *context,
                                                               LoginAccessUser account,
                                                               QStringList portals,
                                                               QList<QPair<QString, QString>> devices,
                                                               bool readOnly)
{
    QPointer<LoginAccessDialog> dialog = new LoginAccessDialog(account, portals, devices, readOnly, context);
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = false;
    DialogBackdrop::setOptions(dialog, backdrop);
    DialogBackdrop::present(dialog, context);
    co_await qCoro(dialog.data(), &QDialog::finished);
    std::optional<SaveResult> result;
    if (dialog) {
        result = dialog->result();
        dialog->deleteLater();
    }
    co_return result;
}

void LoginAccessDialog::setCanLogin(bool on)
{
    if (!m_editable)
        return;
    m_canLogin = on;
    render();
}

void LoginAccessDialog::toggle(const QString &portal, const QString &device, bool on)
{
    if (!m_editable)
        return;
    for (auto &entry : m_access) {
        if (entry.first != portal)
            continue;
        if (on && !entry.second.contains(device))
            entry.second << device;
        if (!on)
            entry.second.removeAll(device);
    }
    render();
}

QCoro::Task<> LoginAccessDialog::save()
{
    QPointer<LoginAccessDialog> self(this);
    if (!m_editable || m_saving)
        co_return;
    m_saving = true;
    m_error.reset();
    render();
    auto saved = std::make_shared<std::optional<SaveResult>>();
    const qint64 id = m_account.id;
    const QList<MacRule> rules = m_rules;
    const bool canLogin = m_canLogin;
    const QList<QPair<QString, QStringList>> access = m_access;
    const QString note = m_note.trimmed();
    send::SendStep step = [saved, id, rules, canLogin, access, note](QString) -> QCoro::Task<send::Outcome> {
        QCoro::Task<SaveResult> saving = LoginAccessService::save(id, rules, canLogin, access, note);
        SaveResult result = co_await std::move(saving);
        *saved = std::move(result);
        co_return send::Outcome::done();
    };
    const QByteArray print = login_access::saveBody(rules, canLogin, access, note).toJson();
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    m_saving = false;
    std::optional<QString> failure;
    if (!outcome.ok() && outcome.kind != send::Outcome::Kind::Ignored)
        failure = outcome.message.isEmpty() ? QStringLiteral("Login access was not saved.") : outcome.message;
    if (outcome.ok() && *saved) {
        m_result = *saved;
        emit saveFinished();
        accept();
        co_return;
    }
    // The dialog stays open with every edit kept.
    m_error = failure;
    render();
    emit saveFinished();
}

void LoginAccessDialog::render()
{
    clearLayout(m_box, LayoutClear::Retire);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto *title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new WfAvatar(QJsonObject{{QStringLiteral("full_name"), m_account.displayName},
                                              {QStringLiteral("username"), m_account.username}},
                                  40));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(label(m_account.displayName, 15, QColor(0x0F172A), 700));
    if (const QString under = login_access_screen::loginUnder(m_account); !under.isEmpty())
        names->addWidget(label(under, 12, QColor::fromRgba(kSlate)));
    title->addLayout(names, 1);
    auto *pill = new WfPill(m_canLogin ? QStringLiteral("Can log in") : QStringLiteral("Blocked"),
                            QColor::fromRgba(m_canLogin ? kGreen : kRed), {}, true);
    pill->setObjectName(QStringLiteral("accessPill"));
    title->addWidget(pill, 0, Qt::AlignTop);
    col->addLayout(title);

    if (m_readOnly && m_account.editable)
        col->addWidget(banner(QStringLiteral("You can view login policy but not change it."),
                              QStringLiteral("lock"), QColor::fromRgba(kAmber), QStringLiteral("accessReason")));
    else if (m_account.lockedReason)
        col->addWidget(banner(*m_account.lockedReason, QStringLiteral("lock"), QColor::fromRgba(kAmber),
                              QStringLiteral("accessReason")));

    // Master switch.
    {
        const QColor tone = QColor::fromRgba(m_canLogin ? kGreen : kRed);
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("accessMaster"));
        QColor fill = tone;
        fill.setAlphaF(0.07);
        card->setStyleSheet(QStringLiteral("#accessMaster{background:rgba(%1,%2,%3,%4);border-radius:12px;}")
                                .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(iconLabel(m_canLogin ? QStringLiteral("lock_open") : QStringLiteral("do_not_disturb_on"), 20, tone));
        auto *texts = new QVBoxLayout;
        texts->addWidget(label(QStringLiteral("Can log in"), 13.5, QColor(0x0F172A), 700));
        texts->addWidget(label(m_canLogin ? QStringLiteral("Every rule below applies on top of this.")
                                          : QStringLiteral("The account exists, but every login is refused."),
                               12, QColor::fromRgba(kSlate), 400, true));
        row->addLayout(texts, 1);
        auto *sw = new QCheckBox;
        sw->setObjectName(QStringLiteral("accessCanLogin"));
        sw->setChecked(m_canLogin);
        sw->setEnabled(m_editable && !m_saving);
        connect(sw, &QCheckBox::toggled, this, [this](bool on) {
            QTimer::singleShot(0, this, [this, on] { setCanLogin(on); });
        });
        row->addWidget(sw);
        col->addWidget(card);
    }
    col->addWidget(sectionTitle(QStringLiteral("devices"), QStringLiteral("Portals and devices"),
                                QStringLiteral("Untick both devices to take the portal away entirely.")));
    for (const QString &p : m_portals)
        col->addWidget(portalRow(p));

    {
        QPointer<LoginAccessDialog> self(this);
        auto *lock = new MachineLockSection(m_account, m_portals, m_rules, m_editable && !m_saving,
                                            [self](QList<MacRule> rules) {
                                                if (self)
                                                    self->m_rules = rules;
                                            });
        col->addWidget(lock);
    }

    col->addWidget(sectionTitle(QStringLiteral("campaign"), QStringLiteral("Refusal message"),
                                QStringLiteral("Shown to this person when a login is turned away.")));
    auto *note = new QLineEdit(m_note);
    note->setObjectName(QStringLiteral("accessNote"));
    note->setPlaceholderText(QStringLiteral("e.g. CRM is office-laptop only"));
    note->setMaxLength(kNoteMax);
    note->setEnabled(m_editable && !m_saving);
    col->addWidget(note);
    auto *counter = label(QStringLiteral("%1/%2").arg(m_note.size()).arg(kNoteMax), 11, QColor(0x94A3B8));
    counter->setAlignment(Qt::AlignRight);
    col->addWidget(counter);
    connect(note, &QLineEdit::textChanged, this, [this, counter](const QString &t) {
        m_note = t;
        counter->setText(QStringLiteral("%1/%2").arg(t.size()).arg(kNoteMax));
    });
    if (m_account.updatedBy) {
        auto *row = new QHBoxLayout;
        row->addWidget(iconLabel(QStringLiteral("history"), 14, QColor::fromRgba(kSlate)));
        row->addWidget(label(QStringLiteral("Last changed by ") + *m_account.updatedBy, 11.5,
                             QColor::fromRgba(kSlate)), 1);
        col->addLayout(row);
    }
    if (m_error)
        col->addWidget(banner(*m_error, QStringLiteral("error"), QColor::fromRgba(kRed), QStringLiteral("accessError")));
    col->addStretch();
    scroll->setWidget(content);
    scroll->setMinimumWidth(kContentWidth + 6);
    scroll->setMinimumHeight(std::min(content->sizeHint().height() + 4, 460));
    m_box->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(m_editable ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("accessClose"));
    close->setFlat(true);
    close->setEnabled(!m_saving);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    if (m_editable) {
        auto *save = new QPushButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save changes"));
        save->setObjectName(QStringLiteral("accessSave"));
        workforce_ui::wfPrimaryButton(save);
        save->setEnabled(!m_saving);
        connect(save, &QPushButton::clicked, this, [this] { detach(this->save()); });
        actions->addWidget(save);
    }
    m_box->addLayout(actions);
}

QWidget *LoginAccessDialog::portalRow(const QString &portal)
{
    QStringList allowed;
    for (const auto &entry : m_access)
        if (entry.first == portal)
            allowed = entry.second;
    const bool none = allowed.isEmpty();
    const QColor accent = Wf::tint(portal);
    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("accessPortal_") + portal);
    QColor fill = accent;
    fill.setAlphaF(0.05);
    QColor border = accent;
    border.setAlphaF(0.22);
    row->setStyleSheet(none ? QStringLiteral("#accessPortal_%1{background:#F8FAFC;border:1px solid #E2E8F0;border-radius:10px;}").arg(portal)
                            : QStringLiteral("#accessPortal_%1{background:rgba(%2,%3,%4,%5);border:1px solid rgba(%6,%7,%8,%9);border-radius:10px;}")
                                  .arg(portal).arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF())
                                  .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alphaF()));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(6);
    auto *code = label(portal, 12.5, none ? QColor::fromRgba(kSlate) : accent, 700);
    code->setFixedWidth(62);
    line->addWidget(code);
    for (const auto &[value, labelText] : m_devices) {
        const bool on = allowed.contains(value);
        auto *t = new QToolButton;
        t->setObjectName(QStringLiteral("accessDevice_") + portal + QLatin1Char('_') + value);
        t->setCheckable(true);
        t->setChecked(on);
        t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        t->setText(labelText);
        t->setIcon(icons::icon(login_access_screen::deviceIcon(value), on ? accent : QColor(0x94A3B8), 16));
        t->setToolTip(labelText + QStringLiteral(": ") + (on ? QStringLiteral("allowed") : QStringLiteral("not allowed")));
        t->setEnabled(m_editable && !m_saving);
        const QString p = portal;
        const QString v = value;
        connect(t, &QToolButton::clicked, this, [this, p, v, on] {
            QTimer::singleShot(0, this, [this, p, v, on] { toggle(p, v, !on); });
        });
        line->addWidget(t);
    }
    line->addStretch();
    if (none)
        line->addWidget(label(QStringLiteral("No access"), 12, QColor::fromRgba(kSlate)));
    return row;
}
