#pragma once

// Open job postings for every employee: the second line of a posting, its detail sheet, and
// the read-only board of all open postings.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class QJsonArray;

namespace open_positions_screen {

// "department • N opening(s) • Posted d MMM y" (the posted part only for a readable date).
QString jobPostingSubtitle(const QJsonObject &posting);
// A tall sheet with the posting's details over context's window.
void showJobPostingDetails(QWidget *context, const QJsonObject &posting);
// One tappable row: title, subtitle and a chevron; a tap opens the details.
QWidget *postingRow(const QJsonObject &posting, QWidget *parent);

} // namespace open_positions_screen

// The board of all open postings; loads them when created, shows a failure with a retry.
class OpenPositionsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit OpenPositionsScreen(QWidget *parent = nullptr);

private:
    void load();
    static QCoro::Task<> loadPostings(QPointer<OpenPositionsScreen> self);

    QVBoxLayout *m_body = nullptr;
    class LoadedStateView *m_state = nullptr;
    class LiveState *m_live = nullptr;
};
