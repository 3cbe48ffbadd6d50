/*
 * Opens bottom sheets whose height is a share of the window within pixel bounds, or their
 * content's height capped at a share. SheetHost takes a fraction, so openSized turns the bounded
 * pixel height into one, and a follower on the sheet works it out again on each resize.
 */
#include "features/meetings_hub/widgets/hub_sheet.h"

#include "core/widgets/sheet_host.h"
#include "features/meetings/widgets/meetings_look.h"

#include <QEvent>
#include <QPointer>

namespace hub_sheet {

namespace {

// Keeps a sized sheet's share right for the window's height.
class SizedFollower : public QObject
{
public:
    // A child of the sheet, so it goes when the sheet does.
    SizedFollower(SheetHost *sheet, qreal share, int minHeight, int maxHeight)
        : QObject(sheet), m_sheet(sheet), m_share(share), m_min(minHeight), m_max(maxHeight)
    {
        sheet->installEventFilter(this);
    }

    void apply()
    {
        const int h = m_sheet->height();
        if (h <= 0 || m_applying)
            return;
        // Setting the factor may resize the sheet and come back here through the event filter; the
        // flag stops that loop.
        m_applying = true;
        const qreal factor = qreal(sizedHeight(h, m_share, m_min, m_max)) / h;
        if (!qFuzzyCompare(factor, m_sheet->options().heightFactor))
            m_sheet->setHeightFactor(factor);
        m_applying = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    SheetHost *m_sheet;
    qreal m_share;
    int m_min;
    int m_max;
    bool m_applying = false;
};

} // namespace

// The later bound wins: minHeight over maxHeight, the window over both. With share 0.5 and
// minHeight 400, a window of 300 gives 150, then 400, then 300.
int sizedHeight(int windowHeight, qreal share, int minHeight, int maxHeight)
{
    int h = int(windowHeight * share);
    if (maxHeight > 0)
        h = std::min(h, maxHeight);
    if (minHeight > 0)
        h = std::max(h, minHeight);
    return std::min(h, windowHeight);
}

SheetHost *openSized(QWidget *context, QWidget *content, qreal share, int minHeight, int maxHeight)
{
    QWidget *host = context ? context->window() : nullptr;
    SheetOptions options;
    options.width = mtg::sheetMaxWidth;
    options.maxHeightFactor = 1.0;
    const int h = host ? host->height() : 0;
    // With no host height to divide by, the plain share is used until the follower sees a height.
    options.heightFactor = h > 0 ? qreal(sizedHeight(h, share, minHeight, maxHeight)) / h : share;
    SheetHost *sheet = SheetHost::open(host, content, options);
    (new SizedFollower(sheet, share, minHeight, maxHeight))->apply();
    return sheet;
}

QCoro::Task<QVariant> showSized(QWidget *context, QWidget *content, qreal share, int minHeight,
                                int maxHeight)
{
    SheetHost *sheet = openSized(context, content, share, minHeight, maxHeight);
    co_return co_await sheet->result();
}

QCoro::Task<QVariant> showCapped(QWidget *context, QWidget *content, qreal share)
{
    SheetOptions options;
    options.width = mtg::sheetMaxWidth;
    options.maxHeightFactor = share;
    QWidget *host = context ? context->window() : nullptr;
    SheetHost *sheet = SheetHost::open(host, content, options);
    co_return co_await sheet->result();
}

} // namespace hub_sheet
