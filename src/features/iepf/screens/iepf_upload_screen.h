#pragma once

// The IEPF upload centre: pick or drop an Excel file of investor records and send it to the
// server, which imports it in the background.

#include <QObject>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QPushButton;
namespace send {
class SendGuard;
}

// The centre's state: the selected file, its name and the uploading flag.
class IEPFUploadController : public QObject
{
    Q_OBJECT
public:
    explicit IEPFUploadController(QWidget *anchor);

    QString filePath() const { return m_path; }
    QString fileName() const { return m_name; }
    bool isUploading() const { return m_uploading; }
    send::SendGuard *guard() const { return m_guard; }

    // The picker for .xlsx and .xls; a cancel keeps the selection.
    QCoro::Task<> pickFile();
    // A dropped or picked path; refused (with a message) unless it is an .xlsx or .xls file.
    bool selectPath(const QString &path);
    void clearFile();
    QCoro::Task<> uploadFile();

    static bool isExcelName(const QString &name);

signals:
    void changed();

private:
    void showSuccess();
    void showError(const QString &title, const QString &message);

    QWidget *m_anchor = nullptr;
    send::SendGuard *m_guard = nullptr;
    QString m_path;
    QString m_name;
    bool m_uploading = false;
};

class IEPFUploadScreen : public QWidget
{
    Q_OBJECT
public:
    explicit IEPFUploadScreen(QWidget *parent = nullptr);

    IEPFUploadController *controller() const { return m_controller; }
    // Whether the requirement line "Data will be encrypted in transit." is shown: only on an
    // https backend.
    static bool claimsEncryption();
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPremiumHeader();
    QWidget *buildInstructionCard();
    QWidget *buildUploadHub();
    QWidget *buildFileStatusCard();
    void animate(QWidget *block, int place);
    void refresh();
    void arrange(bool wide);

    IEPFUploadController *m_controller = nullptr;
    QWidget *m_instructions = nullptr;
    QWidget *m_hub = nullptr;
    QWidget *m_zone = nullptr;
    QWidget *m_status = nullptr;
    QLabel *m_statusName = nullptr;
    QPushButton *m_uploadButton = nullptr;
    QWidget *m_uploadBusy = nullptr;
    QWidget *m_columns = nullptr;
    QBoxLayout *m_columnsLayout = nullptr;
    QBoxLayout *m_left = nullptr;
    bool m_wide = false;
    bool m_statusShown = false;
};
