#pragma once

// One lead's timeline as a page of its own, opened from the lead insights table and from the
// lead panel of the WhatsApp chat (leads_routes::leadTimeline). It loads the timeline when
// made and shows a spinner, the entries newest first, "Nothing on this lead's timeline yet.",
// the refusal of a lead the user may not see (no retry), or any other failure with
// "Try again"; a failed reload keeps the entries on show, not current. The page never changes
// the lead.

#include "features/leads/models/lead_timeline_entry.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LoadedStateView;
class QLabel;
class QVBoxLayout;

class LeadDetailScreen : public QWidget
{
    Q_OBJECT
public:
    enum Page { LoadingPage, EmptyPage, ListPage, DeniedPage, ErrorPage };

    // owner: who holds the lead, named in the refusal when it is not empty.
    LeadDetailScreen(qint64 leadId, QString leadName, std::optional<QString> owner = {},
                     QWidget *parent = nullptr);
    ~LeadDetailScreen() override;

    qint64 leadId() const { return m_leadId; }
    QString title() const;
    Page page() const;
    bool isLoading() const { return page() == LoadingPage; }
    const QList<LeadTimelineEntry> &entries() const { return m_entries; }

    // "Lead Timeline · <name>", or "Lead Timeline" without a name.
    static QString titleFor(const QString &leadName);
    // The refusal's text, naming the owner when one is known.
    static QString deniedText(const std::optional<QString> &owner);
    // The grey line under an entry: its time in India time, " · " and who did it.
    static QString metaLine(const LeadTimelineEntry &entry);

    // Starts a new fetch (the "Try again" button); an answer of an earlier one is dropped.
    QCoro::Task<> load();

private:
    QWidget *entryWidget(const LeadTimelineEntry &entry, QWidget *parent) const;
    void showEntries();

    qint64 m_leadId = 0;
    QString m_leadName;
    std::optional<QString> m_owner;
    QList<LeadTimelineEntry> m_entries;
    bool m_denied = false;

    CommonAppBar *m_bar = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
