#pragma once

// The festive dialog that announces the day's celebrations once: a blue header with the
// headline and today's date, the celebration cards (no date line, no wish strips), and "Got it".
// announceOnce shows only the celebrations the signed-in user has not been shown on this
// machine, and marks them seen once the dialog is on screen.

#include "features/hrms/widgets/celebration.h"

#include <QDialog>
#include <qcoro/qcorotask.h>

class AnnouncementDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AnnouncementDialog(const QList<Celebration> &celebrations, QWidget *parent = nullptr);

    // "It's a birthday today", ... for one occasion; else "N things to celebrate".
    static QString headline(const QList<Celebration> &celebrations);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Shows the dialog over context's window and completes when it closes; an empty list shows
// nothing and completes at once.
QCoro::Task<> showAnnouncementDialog(QWidget *context, QList<Celebration> celebrations);

namespace announcement_seen {

inline constexpr int kMaxKeys = 300;

// The store key of the seen keys of a user.
QString storageKey(const QString &username);
// The keys already announced to the signed-in user (newest last).
QCoro::Task<QStringList> seenKeys();
// The celebrations with at least one occasion not announced yet.
QCoro::Task<QList<Celebration>> unseen(QList<Celebration> celebrations, int year);
// Adds the celebrations' keys, keeping the newest kMaxKeys.
QCoro::Task<> markSeen(QList<Celebration> celebrations, int year);
// Shows the unseen celebrations once; true when a dialog was shown.
QCoro::Task<bool> announceOnce(QWidget *context, QList<Celebration> celebrations, int year);

} // namespace announcement_seen
