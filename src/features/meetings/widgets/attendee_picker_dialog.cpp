/*
 * Lets the user tick the staff who attend a meeting. The constructor seeds m_selected from the
 * caller's list, paints once and starts load(), which fills m_staff from the service. A tap on a
 * row goes through toggle(), which changes m_selected, and refresh() then rebuilds the rows from
 * m_staff, m_selected and the search text. The selection is held apart from the rows, so filtering
 * or a failed load leaves it as it was.
 */
#include "features/meetings/widgets/attendee_picker_dialog.h"

#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"

#include "core/session/live_state.h"
#include "core/widgets/loaded_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

AttendeePickerDialog::AttendeePickerDialog(const QList<CrmMeetingAttendee> &initial,
                                           QWidget *parent)
    : QDialog(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("attendeePicker"));
    setMaximumSize(420, 520);
    setMinimumWidth(340);
    // A repeated id keeps its first place and the later name.
    for (const CrmMeetingAttendee &a : initial) {
        // Initial ids 7, 9, 7 with names A, B, C end as 7 C, 9 B. Ids stay unique, so toggle() can
        // deselect with a single removal.
        const int at = indexOf(a.id);
        if (at >= 0)
            m_selected[at].name = a.name;
        else
            m_selected.append(a);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MtgSheetHeader(QStringLiteral("group_add"),
                                         QStringLiteral("Who is attending?"),
                                         QStringLiteral("Staff invited to this meeting")));
    m_search = mtgSearchField(QStringLiteral("Search staff"));
    m_search->setObjectName(QStringLiteral("attendeeSearch"));
    auto *searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(12, 10, 12, 6);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("attendeeList"));
    m_list->setMinimumHeight(200);
    m_list->setFrameShape(QFrame::NoFrame);
    m_state = new LoadedStateView(m_list, this);
    m_state->setObjectName(QStringLiteral("attendeeState"));
    m_state->setEmptyText(QStringLiteral("No results"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    column->addWidget(m_state, 1);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("attendeeCount"));
    footer->addWidget(m_count, 1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("attendeeCancel"));
    crm_meetings_ui::mtgTextButton(cancel);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("attendeeDone"));
    crm_meetings_ui::mtgFilledButton(done);
    done->setMinimumHeight(mtg::formButtonHeight);
    footer->addWidget(cancel);
    footer->addWidget(done);
    column->addLayout(footer);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    // A tap on the row or its box toggles the member.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Id and name are copied out of the item before toggle() runs, because its refresh()
        // clears the list and deletes this item.
        toggle({item->data(Qt::UserRole).toLongLong(), item->text()});
    });
    // m_staff is still empty, so this pass adds no rows but already shows how many initial
    // attendees are selected.
    refresh();
    m_search->setFocus();
    load();
}

// Position in m_selected, or -1. Matches by id alone, so a different name still means the same
// member.
int AttendeePickerDialog::indexOf(qint64 id) const
{
    for (int i = 0; i < m_selected.size(); ++i)
        if (m_selected[i].id == id)
            return i;
    return -1;
}

// A member taken out and put back moves to the end: with 1, 2, 3 selected, toggling 1 twice gives
// 2, 3, 1.
void AttendeePickerDialog::toggle(const CrmMeetingAttendee &member)
{
    const int at = indexOf(member.id);
    if (at >= 0)
        m_selected.removeAt(at);
    else
        m_selected.append(member);
    refresh();
}

QCoro::Task<> AttendeePickerDialog::load()
{
    // The dialog can be destroyed while the coroutine waits, so members are touched after the wait
    // only once self has been tested.
    QPointer<AttendeePickerDialog> self(this);
    const int ticket = m_state->begin();
    auto skipped = std::make_shared<int>(0);
    try {
        QList<CrmMeetingAttendee> staff =
            co_await CrmMeetingsService::fetchAttendeeOptions(skipped.get());
        // An answer whose ticket is no longer current is dropped before it can replace m_staff.
        if (!self || !m_live->isLive() || !m_state->isCurrent(ticket))
            co_return;
        m_staff = staff;
    } catch (...) {
        if (!self || !m_live->isLive())
            co_return;
        m_state->fail(ticket, QStringLiteral("Could not load staff"));
        co_return;
    }
    // The row count of 1 does not last: refresh() sets the real one next.
    m_state->succeed(ticket, 1, *skipped);
    refresh();
}

void AttendeePickerDialog::refresh()
{
    const QString needle = m_search->text().trimmed().toLower();
    QList<CrmMeetingAttendee> shown;
    for (const CrmMeetingAttendee &m : m_staff)
        if (needle.isEmpty() || m.name.toLower().contains(needle))
            shown.append(m);
    // Counts the rows left after filtering, so a search without a match reports 0 even when staff
    // were loaded.
    m_state->setRowCount(shown.size());
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const CrmMeetingAttendee &m : shown) {
        auto *item = new QListWidgetItem(m.name, m_list);
        item->setData(Qt::UserRole, m.id);
        // Without ItemIsUserCheckable the view does not flip the box itself, so a click changes
        // the state once, through toggle().
        item->setFlags(Qt::ItemIsEnabled);
        const bool on = indexOf(m.id) >= 0;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        QFont f = item->font();
        f.setWeight(on ? QFont::DemiBold : QFont::Normal);
        item->setFont(f);
    }
    // Counts the whole selection, including members the search text hides.
    m_count->setText(QString::number(m_selected.size()) + QStringLiteral(" selected"));
}
