#pragma once

// Puts due recovery follow-up reminders in front of the user once: on every change of the CRM
// notification store the bell hands the items here; the unread RECOVERY_FOLLOW_UP_DUE items
// meant for this user, at most 72 hours old and not shown to this user before, are recorded as
// shown (per user, in the preferences) and then listed in one dialog. "Later" leaves them unread
// in the notifications; a picked one opens through the notification router.

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
class ShownOnceIds;

class RecoveryFollowUpPopup
{
public:
    RecoveryFollowUpPopup() = delete;

    static const QString kPoppedKey; // "crm_recovery_follow_up_popped_ids"
    static constexpr int kMaxPopped = 300;
    static constexpr qint64 kDueWindowSeconds = 72 * 3600;

    // True when due reminders were taken up (recorded, and shown unless context went away);
    // false while another attempt runs, when nothing is due, or when context's page is not on
    // top.
    static QCoro::Task<bool> maybeShow(QWidget *context, QList<QJsonObject> notifications);
    // The due reminders, in the order given.
    static QList<QJsonObject> due(const QList<QJsonObject> &notifications,
                                  const QList<qint64> &popped,
                                  const QDateTime &now = date_utils::nowUtc());
    // The ids already shown to the signed-in user (read once per user key).
    static QCoro::Task<QList<qint64>> loadPopped();
    static QCoro::Task<> markPopped(QList<qint64> ids);
    // Forgets what was read, so the next call reads the preferences again (a restart).
    static void forgetLoaded();
    static bool isShowing() { return s_showing; }

private:
    static bool s_showing;
    static ShownOnceIds &shownIds();
};

// The reminders; closes with the picked item, or none for "Later".
class RecoveryFollowUpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecoveryFollowUpDialog(const QList<QJsonObject> &items, QWidget *parent = nullptr);

    std::optional<QJsonObject> picked() const { return m_picked; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<QJsonObject> m_picked;
};
