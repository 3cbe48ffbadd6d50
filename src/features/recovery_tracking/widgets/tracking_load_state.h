#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedWidget;

namespace tracking_load_state {

// Shows a list's load state in body: drops the last error block, then shows the loader while
// loading, or a new error block named name that calls retry. Returns false when it shows
// neither, for the caller to show its content.
bool show(QStackedWidget *body, QPointer<QWidget> &errorBlock, QWidget *loader, bool loading,
          const std::optional<QString> &error, const QString &name, std::function<void()> retry);

} // namespace tracking_load_state
