#pragma once

// The record header at the top of the lead detail pane: avatar, name, status pill (which
// opens the status menu), NURTURE and TL CHECK tags, category chip, when the lead was added
// and last worked on, and the pane's quick actions. Wide from 560 px, narrow below. The
// header only reports taps; the pane acts on them.

#include "features/leads/models/lead.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QFrame;

struct LeadTimelineEntry;

class LeadDetailHeader : public QWidget
{
    Q_OBJECT
public:
    // The pane's actions; back only on narrow screens. A missing action leaves its button out
    // (back) or shows it disabled.
    struct Actions
    {
        std::function<void()> call;
        std::function<void()> whatsApp;
        std::function<void()> mail;
        std::function<void()> label;
        std::function<void()> back;
    };

    // Made with its actions, so that it is built once, not again for them.
    explicit LeadDetailHeader(Actions actions = {}, QWidget *parent = nullptr);

    // statusColours: (text, background) of the lead's status.
    void setLead(const Lead &lead, const std::pair<QColor, QColor> &statusColours);
    void setActions(Actions actions);
    // The pane was opened on a lost lead: the pill opens no menu.
    void setPaneLost(bool lost);
    void setOpenPick(const std::optional<QString> &status);
    void setEditing(bool editing);
    // The pane's timeline: "Last activity" shows once it has loaded at least one entry.
    void setTimeline(bool loading, const QList<LeadTimelineEntry> &entries);
    // While a status move runs the pill takes no tap.
    void setStatusBusy(bool busy);

    // The lead and the pane's state at once, the header rebuilt at most once.
    struct State
    {
        const Lead &lead;
        std::pair<QColor, QColor> statusColours;
        bool paneLost = false;
        bool editing = false;
        bool timelineLoading = false;
        const QList<LeadTimelineEntry> &timeline;
    };
    void setState(const State &state);

    bool isWide() const { return m_wide; }

signals:
    void statusMenuRequested(const QPoint &globalPos);
    void categoryMenuRequested(const QPoint &globalPos);
    void editToggled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The header's parts: a lead with the same parts is refilled in place, else the header
    // is built anew.
    struct Shape
    {
        bool wide = true;
        bool back = false;
        bool converted = false;
        bool nurture = false;
        bool tlCheck = false;
        bool category = false;
        bool added = false;
        bool lastActivity = false;
        bool editing = false;
        bool operator==(const Shape &) const = default;
    };
    Shape shape() const;
    void rebuild();
    void refill();
    QWidget *pill(QWidget *parent);
    void fillPill(QFrame *box);
    // Gives the pill its arrow and tap (an open lead) or takes them (a lost pane).
    void setPillArrow(QFrame *box, bool arrow);
    void fillCategoryChip(QFrame *chip);
    QWidget *tagsRow(QWidget *parent, bool wrap);
    QWidget *metaLine(QWidget *parent);
    // Adds or takes the meta line's last activity entry as the timeline now has it.
    void syncLastActivityEntry(QWidget *box);
    QWidget *contactGroup(QWidget *parent);
    QWidget *narrowActions(QWidget *parent);

    Lead m_lead;
    std::pair<QColor, QColor> m_colours;
    Actions m_actions;
    bool m_paneLost = false;
    std::optional<QString> m_openPick;
    bool m_editing = false;
    std::optional<QDateTime> m_lastActivity;
    bool m_statusBusy = false;
    bool m_wide = true;
    bool m_batching = false;
    bool m_stale = false;
    QWidget *m_body = nullptr;
    std::optional<Shape> m_shape; // the parts m_body was built with
};
