#pragma once

// The machine lock of one login account: its rules (one machine each, by adapter address),
// added from the machines it has used, from this computer or typed, and the portals each rule
// covers. Changes hand a complete new rule list back; nothing is saved here.

#include "features/employees/models/login_access.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace machine_lock {

// "AA:BB:CC:DD:EE:FF" for 12 hex digits in any spelling; none for another count or for the
// all-zero, broadcast and 02:00:00:00:00:00 addresses.
std::optional<QString> normalise(const QString &typed);
// Same machine: equal hex digits, case and separators ignored.
bool sameMachine(const QString &a, const QString &b);
bool isPinned(const QList<MacRule> &rules, const QString &mac);
QList<MacRule> add(const QList<MacRule> &rules, const QString &mac, const QString &label = {});
QList<MacRule> remove(const QList<MacRule> &rules, const QString &mac);
// "today", "yesterday", "N days ago" in India calendar days; empty without a time.
QString when(const QDateTime &lastSeen, const QDateTime &now);
MacRule copyWith(const MacRule &rule, const QStringList &portals);

// "Add a MAC address": the normalised address, or none when cancelled.
QCoro::Task<std::optional<QString>> askAddress(QWidget *context);

} // namespace machine_lock

class MachineLockSection : public QWidget
{
    Q_OBJECT
public:
    MachineLockSection(const LoginAccessUser &account, const QStringList &portals,
                       const QList<MacRule> &rules, bool editable,
                       std::function<void(QList<MacRule>)> onChange, QWidget *parent = nullptr);

    bool isPickerOpen() const { return m_pickerOpen; }
    QCoro::Task<> addThisDevice();
    QCoro::Task<> typeOne();

private:
    void render();
    void togglePicker();
    QWidget *ruleTile(int index, const MacRule &rule);
    QWidget *machineTile(const KnownMachine &machine);
    void change(QList<MacRule> rules);

    LoginAccessUser m_account;
    QStringList m_portals;
    QList<MacRule> m_rules;
    bool m_editable;
    std::function<void(QList<MacRule>)> m_onChange;
    bool m_pickerOpen = false;
    bool m_fadePickerIn = false;
    class QVBoxLayout *m_box = nullptr;
    QWidget *m_rulesBox = nullptr;
    QWidget *m_picker = nullptr;
    int m_shownRules = -1;
    // Pinned state of each known machine as last drawn, so a change can animate its tick.
    QHash<QString, bool> m_shownPinned;
    QHash<QString, bool> m_nowPinned;
};
