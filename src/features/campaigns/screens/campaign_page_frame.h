#pragma once

// The LMS frame of the campaign pages: the portal's shell with the page's title and Refresh,
// holding the page's own body. The frame builds its holder again when the width class changes;
// the body is made once (on first use) and handed to each new holder.

#include <QPointer>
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

// install for a page whose Refresh runs its load() and whose body is made by body on first use.
template <class Page>
void installPage(Page *page, const QString &title, QWidget *(Page::*body)())
{
    QPointer<Page> self(page);
    install(
        page, title,
        [self]() -> QCoro::Task<> {
            if (self)
                co_await self->load();
        },
        [self, body]() -> QWidget * { return self ? (self.data()->*body)() : nullptr; });
}

} // namespace campaign_page_frame
