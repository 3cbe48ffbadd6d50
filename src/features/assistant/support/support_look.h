#pragma once

// Shared pieces of the support screens.

#include <QDateTime>
#include <QString>
#include <optional>

// A past time in words: "just now", "5m ago", "3h ago", "2d ago", then the date dd-MM-yyyy.
QString supportAgo(const std::optional<QDateTime> &at, const QDateTime &now = QDateTime::currentDateTime());
