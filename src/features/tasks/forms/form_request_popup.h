#pragma once

// Puts each fresh "FORM_REQUEST_SUBMITTED" notification waiting for the user's decision in
// front of them once, after the HRMS bell's poll: unread, meant for this user, with whole-number
// ids, not popped before for this user (kept per user in the preferences, the newest 300) and at
// most 7 days old (an unreadable date pops). "Approve" decides it on the spot, "Open Request"
// opens the forms hub on To Approve, "Later" leaves it unread and never pops it again.

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
class ShownOnceIds;

enum class FormRequestAction { approve, open };

class FormRequestPopup
{
public:
    FormRequestPopup() = delete;

    static const QString kPoppedKey; // "hrms_form_request_popped_ids"
    static constexpr int kMaxPopped = 300;
    static constexpr qint64 kMaxAgeSeconds = 7 * 24 * 3600;

    // True when a notification was popped (also when its page went away before the dialog).
    // The notification marked read is marked so in notifications too (the caller's list).
    static QCoro::Task<bool> maybeShow(QWidget *context, std::shared_ptr<QList<QJsonObject>> notifications);
    static QCoro::Task<bool> maybeShow(QWidget *context, QList<QJsonObject> notifications);
    static QList<QJsonObject> due(const QList<QJsonObject> &notifications, const QList<qint64> &popped,
                                  const QDateTime &now = date_utils::nowUtc());
    static QCoro::Task<QList<qint64>> loadPopped();
    // Forgets what was read, so the next call reads the preferences again (a restart).
    static void forgetLoaded();
    static bool isBusy() { return s_busy; }

private:
    static ShownOnceIds &popped();
    static bool s_busy;
};

// "New request to approve": Later, Open Request or Approve.
class FormRequestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormRequestDialog(const QJsonObject &notification, QWidget *parent = nullptr);
    std::optional<FormRequestAction> action() const { return m_action; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<FormRequestAction> m_action;
};
