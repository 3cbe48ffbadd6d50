#pragma once

// One payslip's PDF on screen, with a bar to download it.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class LiveState;
class PayslipPdfPane;
class QPushButton;

class PayslipViewScreen : public QWidget
{
    Q_OBJECT
public:
    // subtitle: when empty, the person's name, " • " and the record's month/year.
    PayslipViewScreen(QJsonObject payslip, QString title, QString subtitle = {},
                      QWidget *parent = nullptr);

    // The subtitle shown under the title; empty for none.
    static QString subtitleFor(const QJsonObject &payslip, const QString &subtitle);

    bool isDownloading() const { return m_downloading; }
    PayslipPdfPane *pane() const { return m_pane; }
    QPushButton *downloadButton() const { return m_download; }

    QCoro::Task<> download();

signals:
    void downloadFinished();

private:
    void showDownloading();

    LiveState *m_live = nullptr;
    QJsonObject m_payslip;
    QString m_title;
    PayslipPdfPane *m_pane = nullptr;
    QPushButton *m_download = nullptr;
    bool m_downloading = false;
};
