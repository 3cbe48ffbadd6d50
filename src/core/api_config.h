#pragma once

#include <QString>
#include <QUrl>

// The backend base address: scheme, host and port, no path, no trailing "/". One setting for
// the whole application: the environment variable NORVANE_API_BASE, else the preference
// "api_base_url", else the shipped default on port 8000.
class ApiConfig
{
public:
    static QString baseUrl();
    // Overrides the base address for this process (tests, the development backend).
    static void setBaseUrl(const QString &base);

    // "<base>/api" followed by path (path starts with "/").
    static QString api(const QString &path);

    // A stored media path or address made absolute on the backend: an http(s) address is
    // returned unchanged; "/x" gets the base in front; anything else base + "/", so a stored
    // path never changes the host.
    static QString mediaUrl(const QString &pathOrUrl);

    // Whether url has exactly the backend's origin (scheme, host and port).
    static bool isBackendOrigin(const QUrl &url);
};
