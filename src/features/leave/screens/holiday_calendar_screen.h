#pragma once

// The company holidays of one calendar year, month by month, with how many are still to come.
// Users who may edit holidays add, edit and delete single holidays here or open the year's
// editor, which is offered only on a year that loaded.


#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class HolidayEditDialog;
class LiveState;
class LoadedStateView;
class QVBoxLayout;

namespace send {
class SendGuard;
}

class HolidayCalendarScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HolidayCalendarScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    std::optional<QString> error() const;
    const QList<QJsonObject> &holidays() const { return m_holidays; }
    // Holidays of the last answer that had no readable id.
    int skipped() const { return m_skipped; }
    LoadedStateView *state() const { return m_state; }
    int year() const { return m_year; }
    bool mayEdit() const { return m_mayEdit; }
    // Whether the list on show is the shown year's, loaded without error.
    bool yearLoaded() const;
    // Card columns at the current width: 2 from 880 up, else 1.
    int columns() const;

    QCoro::Task<> load();
    void stepYear(int step);
    // Add (no holiday) or edit dialog; its save.
    QCoro::Task<> openEditor(std::optional<QJsonObject> existing = std::nullopt);
    // Asks first; deletes and reloads.
    QCoro::Task<> deleteHoliday(QJsonObject holiday);
    // The year's editor, only on a year that loaded; reloads when it saved.
    QCoro::Task<> openBulkEditor();

signals:
    void loadFinished();
    void saveFinished();
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> resolvePermissions();
    QCoro::Task<> save(HolidayEditDialog *dialog, std::optional<QJsonObject> existing);
    void render();
    QWidget *yearPanel();
    QWidget *monthList();
    QWidget *holidayCard(const QJsonObject &holiday);

    LiveState *m_live = nullptr;
    send::SendGuard *m_saveGuard = nullptr;
    send::SendGuard *m_deleteGuard = nullptr;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;  // the month list, inside m_state
    QWidget *m_empty = nullptr; // the empty state, inside m_state
    int m_skipped = 0;
    bool m_mayEdit = false;
    int m_year = 0;
    std::optional<int> m_loadedYear; // the year of the list on show after a good load
    QList<QJsonObject> m_holidays;
    int m_renderedColumns = 0;
};
