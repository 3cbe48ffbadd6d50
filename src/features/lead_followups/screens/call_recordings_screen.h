/*
 * Declares a list widget whose reload, play and createLead run as coroutines, a dialog that holds
 * one recording's id and has a create coroutine of its own, and the function that registers routes
 * with a Navigator.
 */
#pragma once

// The LMS call recordings: each call with its type, date and length, played through the
// sanitised document opener, and turned into a lead by those with the calls' edit right.

#include "features/lead_followups/services/call_recording_service.h"

#include <QDialog>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

namespace call_recording_routes {
// An inline variable gives one shared QString to all the sources that include this header, rather
// than a copy in each.
inline const QString calls = QStringLiteral("/lms/calls");
}

class CreateLeadDialog : public QDialog
{
    Q_OBJECT
public:
    CreateLeadDialog(qint64 recordingId, QWidget *parent = nullptr);
    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    QString errorText() const;
    QCoro::Task<> create();

private:
    qint64 m_id = 0;
    QLineEdit *m_name = nullptr;
    QPushButton *m_create = nullptr;
    QLabel *m_error = nullptr;
    send::SendGuard *m_send = nullptr;
};

class CallRecordingListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CallRecordingListScreen(QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    bool mayEdit() const { return m_mayEdit; }
    const QList<CallRecording> &recordings() const { return m_recordings; }

    QCoro::Task<> reload();
    // Taken by value, so the coroutine keeps its own copy while suspended; a reference into
    // m_recordings could dangle once the list is replaced.
    QCoro::Task<> play(CallRecording recording);
    QCoro::Task<> createLead(CallRecording recording);

private:
    QCoro::Task<> loadRight();
    void rebuild();

    QList<CallRecording> m_recordings;
    bool m_loading = true;
    // False from the start, so mayEdit() denies the right until something sets it.
    bool m_mayEdit = false;
    int m_load = 0;
    LoadedStateView *m_state = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

void registerCallRecordingRoutes(class Navigator &navigator);
