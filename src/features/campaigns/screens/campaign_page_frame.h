#pragma once

// The LMS frame of the campaign pages: the portal's shell with the page's title and Refresh,
// holding the page's own body. The frame builds its holder again when the width class changes;
// the body is made once (on first use) and handed to each new holder.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace campaign_page_frame {

// The scrolled rows of a campaign page under its loaded-state block: Try again and a pull
// both run reload.
struct ScrolledRows
{
    QScrollArea *scroll = nullptr;
    QVBoxLayout *rows = nullptr;
    LoadedStateView *state = nullptr;
};
ScrolledRows scrolledRows(QWidget *body, int top, int spacing, const QString &failureTitle,
                          std::function<void()> reload);

void install(QWidget *screen, const QString &title, std::function<QCoro::Task<>()> refresh,
             std::function<QWidget *()> body);

} // namespace campaign_page_frame
