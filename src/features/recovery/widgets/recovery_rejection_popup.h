#pragma once

// The pop-up that shows the sender of a recovery deal each rejection of it (or of its
// documents) once, over the screen the CRM bell sits on, and takes them to the screen where the
// deal is corrected and sent again. Shown ids are kept per user in the preferences.

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
class ShownOnceIds;

enum class RecoveryCorrection { agreement, casePayment, documents };

class RecoveryRejectionPopup
{
public:
    RecoveryRejectionPopup() = delete;

    static const QString kPoppedKey;
    static constexpr int kMaxPopped = 300;

    // Shows the first due rejection over context when its page is on top; true when one was
    // taken (and marked shown).
    static QCoro::Task<bool> maybeShow(QWidget *context, QList<QJsonObject> items);
    // The items to show, in list order.
    static QList<QJsonObject> due(const QList<QJsonObject> &items, const QList<qint64> &popped,
                                  const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The shown ids of the signed-in user.
    static QCoro::Task<QList<qint64>> loadPopped();
    static QCoro::Task<> markPopped(qint64 id);
    // Marks the notification read on the server, and on the device once the server accepted.
    static QCoro::Task<> markRead(QJsonObject item);
    // The route and its arguments that correct the deal.
    static QPair<QString, QVariantMap> correctionRoute(RecoveryCorrection correction, qint64 dealId);

private:
    static bool s_showing;
    static ShownOnceIds &shownIds();
};

// The rejection: what was rejected, the server's title and message, and the way to correct it.
// Closes with the chosen correction, or none for "Later".
class RecoveryRejectionDialog : public QDialog
{
    Q_OBJECT
public:
    RecoveryRejectionDialog(const QJsonObject &item, QWidget *parent = nullptr);

    bool isDocuments() const { return m_documents; }
    std::optional<RecoveryCorrection> correction() const { return m_correction; }

private:
    bool m_documents = false;
    std::optional<RecoveryCorrection> m_correction;
};
