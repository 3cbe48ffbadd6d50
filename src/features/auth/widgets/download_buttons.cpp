/*
 * Offers a download for each of two platforms and passes the chosen address to link_helper. The
 * constructor copies both addresses and wires each button to openDownload(), which swallows
 * standard exceptions so that a failed launch cannot escape from a click handler.
 */
#include "features/auth/widgets/download_buttons.h"

#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "features/auth/auth_look.h"

#include <QHBoxLayout>
#include <QPushButton>

void openDownload(const QString &address)
{
    try {
        link_helper::openWebLink(address);
    } catch (const std::exception &) {
        // No launcher registered: nothing to show.
    }
}

DownloadButtons::DownloadButtons(const QString &mobileUrl, const QString &desktopUrl,
                                 QWidget *parent)
    : QWidget(parent), m_mobileUrl(mobileUrl), m_desktopUrl(desktopUrl)
{
    setObjectName(QStringLiteral("downloadButtons"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(auth_look::downloadGap);

    // Both buttons get an expanding policy and the same stretch, which keeps them equally wide
    // whatever their labels. The order of the calls is the order from left to right.
    auto make = [this, row](const QString &label, const QString &icon, const QString &name) {
        auto *button = new QPushButton(
            icons::icon(icon, theme::color(theme::primary), auth_look::fieldIconSize), label, this);
        button->setObjectName(name);
        button->setProperty("downloadButton", true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
        return button;
    };
    QPushButton *windows = make(QStringLiteral("Windows"), QStringLiteral("desktop_windows"),
                                QStringLiteral("downloadWindowsButton"));
    QPushButton *android = make(QStringLiteral("Android"), QStringLiteral("android"),
                                QStringLiteral("downloadAndroidButton"));
    // The address is read from the member at the moment of the click, and the connection ends with
    // this widget.
    connect(windows, &QPushButton::clicked, this, [this] { openDownload(m_desktopUrl); });
    connect(android, &QPushButton::clicked, this, [this] { openDownload(m_mobileUrl); });
}
