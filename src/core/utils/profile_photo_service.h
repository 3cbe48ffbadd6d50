#pragma once

// The signed-in user's profile photo: one address, kept in the session store and published to
// every control that shows it (ProfileAvatar follows urlChanged).

#include "platform/file_selector.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountPhoto : public QObject
{
    Q_OBJECT
public:
    // The object that announces changes of the published address.
    static AccountPhoto &instance();

    // The published address as the server reported it (with its "v=" query), or none.
    static std::optional<QString> url();
    // Publishes an address without storing it (sign-out publishes none).
    static void setUrl(std::optional<QString> url);

    // "<base>/api/auth/profile-photo/".
    static QString endpoint();

    // Publishes the stored address.
    static QCoro::Task<> load();
    // Stores the address (none stores empty text), then publishes it.
    static QCoro::Task<> set(std::optional<QString> url);
    // Lets the user pick one image file; none when cancelled.
    static QCoro::Task<std::optional<platform::FileSelector::PickedFile>> pick();
    // Uploads the picked file as the new photo and returns the new published address. Throws
    // AppError with the text for the user when the server refuses it or its answer carries no
    // photo; the stored photo then stays as it was. Not resent after a 401.
    static QCoro::Task<QString> upload(platform::FileSelector::PickedFile file);
    // Removes the photo on the server, then stores and publishes none. Throws AppError with the
    // text for the user when the server refuses.
    static QCoro::Task<> remove();

signals:
    void urlChanged();

private:
    AccountPhoto() = default;
    std::optional<QString> m_url;
};
