#pragma once

// One party's history: its timeline entries and its meetings still to happen or under way.
// Every open party view owns one, registered under a tag of its own; refreshOpen reloads the
// open ones (all, or those of one party).

#include "features/meetings/models/meeting_records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyTimelineController : public QObject
{
    Q_OBJECT
public:
    CrmPartyTimelineController(qint64 partyId, QString partyName, QString partyType,
                               QObject *parent = nullptr);
    ~CrmPartyTimelineController() override;

    // Registers the controller under tag (it joins the open ones and starts its first load);
    // a controller already under that tag is closed first.
    static void put(const QString &tag, std::shared_ptr<CrmPartyTimelineController> controller);
    // Closes and forgets the controller under tag.
    static void remove(const QString &tag);
    static std::shared_ptr<CrmPartyTimelineController> find(const QString &tag);
    // A tag no other view uses: base, "_" and a running number.
    static QString uniqueTag(const QString &base);
    static int openCount();

    void onInit();
    void onClose();

    QString partyType() const { return m_partyType; }
    qint64 partyId() const { return m_partyId; }
    QString partyName() const { return m_partyName; }
    bool loading() const { return m_loading; }
    // The newest load's failure, until a load succeeds.
    std::optional<QString> error() const { return m_error; }
    const QList<CrmTimelineEntry> &entries() const { return m_entries; }
    // Timeline entries of the last answer that could not be read.
    int skipped() const { return m_skipped; }
    const QList<CrmMeeting> &upcoming() const { return m_upcoming; }

    // A load asked for while one runs is not lost: one more load follows it.
    QCoro::Task<> fetchAll();
    // Reloads the open controllers, or only those of the party when a type is given.
    static QCoro::Task<> refreshOpen(std::optional<QString> partyType = std::nullopt,
                                     std::optional<qint64> partyId = std::nullopt);
    // After a change to this party: its open views, then the hub, then the meetings list.
    QCoro::Task<> refreshAll();

signals:
    void changed();
    // A failed load: the text under the title "Error".
    void errorRaised(const QString &text);

private:
    QCoro::Task<> loadOnce();

    qint64 m_partyId = 0;
    QString m_partyName;
    QString m_partyType;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_busy = false;
    bool m_again = false;
    QList<CrmTimelineEntry> m_entries;
    int m_skipped = 0;
    QList<CrmMeeting> m_upcoming;
};
