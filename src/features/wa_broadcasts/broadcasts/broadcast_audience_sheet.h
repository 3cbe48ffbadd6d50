#pragma once

// "Add LMS leads": filters over the leads (status, campaign, product, source, owner, added
// between), a count of the matching leads with a phone 400 ms after the last change, and one
// call that adds them. Closes with the server's answer.

#include "core/load_guard.h"
#include "features/wa_broadcasts/services/broadcast_service.h"

#include <QDate>
#include <QJsonObject>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

class BroadcastAudienceSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCountDelayMs = 400;

    BroadcastAudienceSheet(qint64 id, const wa_broadcast::BroadcastOptions &options,
                           QWidget *parent = nullptr);
    ~BroadcastAudienceSheet() override;

    // The filters of the current choices; throws AppError for a campaign or owner id that is
    // not a whole number.
    QJsonObject filters() const;
    void setDates(std::optional<QDate> from, std::optional<QDate> to);
    std::optional<qint64> matching() const { return m_matching; }

private:
    struct Group
    {
        QString title;
        QString key;
        QList<wa_broadcast::Option> options;
        QSet<QString> chosen;
        QLabel *label = nullptr;
    };
    QWidget *groupWidget(int index);
    void changed();
    void refresh();
    QCoro::Task<> recount();
    QCoro::Task<> add();
    QCoro::Task<> pickDate(bool from);

    qint64 m_id = 0;
    QList<Group> m_groups;
    std::optional<QDate> m_from, m_to;
    std::optional<qint64> m_matching;
    bool m_counting = false;
    bool m_adding = false;
    std::optional<QString> m_error;
    LoadGuard m_counts;
    QTimer *m_timer = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QToolButton *m_clearDates = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_addButton = nullptr;
};
