#pragma once

// What the e-mail and WhatsApp template pages share: the LMS page frame, the red message,
// and the scrolling list of template cards under its loaded-state block.

#include <QString>

#include <functional>

class LoadedStateView;
class QVBoxLayout;
class QWidget;

namespace template_screens {

// Lays self out as an LMS page titled title holding body.
QWidget *framed(QWidget *self, const QString &title, QWidget *body);
// A failure's text without its "Exception: ".
QString cleaned(QString text);
void redSnack(QWidget *anchor, const QString &text);

struct ListFrame
{
    QWidget *list = nullptr;
    QVBoxLayout *layout = nullptr;
    LoadedStateView *state = nullptr;
};

// The card list inside quick: a scroller under a loaded-state block whose empty note reads
// glyph over "No templates yet" (named emptyName), Retry calls reload, and a load that outlives
// the block's time limit calls timedOut.
ListFrame listFrame(QWidget *quick, const QString &glyph, const QString &emptyName,
                    std::function<void()> reload, std::function<void()> timedOut);

} // namespace template_screens
