#pragma once

// The page set-up every asset screen shares: the workforce page frame filling the screen, the
// header's reload button and a frameless scrolling view.

#include "features/hrms_client/widgets/workforce_ui.h"

#include <functional>

class HeaderIconButton;
class QScrollArea;

namespace asset_page {

// The header's refresh button (tooltip "Reload") named name, running onReload.
HeaderIconButton *reloadButton(const QString &name, std::function<void()> onReload);
// A frameless, resizing scroll view holding page (set later when none is given).
QScrollArea *scrolling(QWidget *page = nullptr);

} // namespace asset_page
