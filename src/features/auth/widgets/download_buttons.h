#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// Hands address to the system's browser, which downloads the file. Only http and https
// addresses are handed on; a refused or failed opening shows nothing.
void openDownload(const QString &address);

// Two equally wide outlined buttons: "Windows" opens desktopUrl, "Android" opens mobileUrl.
class DownloadButtons : public QWidget
{
    Q_OBJECT
public:
    DownloadButtons(const QString &mobileUrl, const QString &desktopUrl, QWidget *parent = nullptr);

    QString mobileUrl() const { return m_mobileUrl; }
    QString desktopUrl() const { return m_desktopUrl; }

private:
    QString m_mobileUrl;
    QString m_desktopUrl;
};
