#pragma once

// The LMS frame of the campaign pages: the portal's shell with the page's title and Refresh,
// holding the page's own body. The frame builds its holder again when the width class changes;
// the body is made once (on first use) and handed to each new holder.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace campaign_page_frame {

void install(QWidget *screen, const QString &title, std::function<QCoro::Task<>()> refresh,
             std::function<QWidget *()> body);

} // namespace campaign_page_frame
