#pragma once

// A full-width file button of the transfer desk's upload dialogs: "Select File", "Replace
// File" when a stored copy exists, "Change File" once a file is picked. It opens the file
// picker (one file, any type); cancelling keeps the previous choice. The picked file's name
// shows under the button.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class TransferFileButton : public QWidget
{
    Q_OBJECT
public:
    explicit TransferFileButton(bool storedCopy = false, QWidget *parent = nullptr);

    // The picked file's path; empty when none.
    QString path() const { return m_path; }
    QPushButton *button() const { return m_button; }

    QCoro::Task<> pick();

signals:
    void picked(const QString &path);

private:
    void refresh();

    bool m_stored = false;
    QString m_path;
    QPushButton *m_button = nullptr;
    QLabel *m_name = nullptr;
};
