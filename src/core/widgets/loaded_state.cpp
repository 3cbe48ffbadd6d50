#include "core/widgets/loaded_state.h"

#include "core/app_error.h"
#include "core/theme/core_tokens.h"
#include "core/theme/theme_css.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/not_current_notice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The pages' stack sized to the page on show: a plain stacked layout takes the largest of all
// its pages, hidden ones included, so a failure or a spinner stood in a block as tall as the
// rows behind it.
class ShownPageStack : public QStackedLayout
{
public:
    QSize sizeHint() const override
    {
        const QLayoutItem *page = shown();
        return page ? page->sizeHint() : QSize(0, 0);
    }
    QSize minimumSize() const override
    {
        const QLayoutItem *page = shown();
        return page ? page->minimumSize() : QSize(0, 0);
    }
    bool hasHeightForWidth() const override
    {
        const QLayoutItem *page = shown();
        return page && page->hasHeightForWidth();
    }
    int heightForWidth(int width) const override
    {
        const QLayoutItem *page = shown();
        return page ? std::max(page->heightForWidth(width), page->minimumSize().height()) : -1;
    }

private:
    QLayoutItem *shown() const
    {
        const int index = currentIndex();
        return index < 0 ? nullptr : itemAt(index);
    }
};

// Puts bar back at value: now, and as its range grows while the answer lays out, until the
// range holds value, the reader scrolls, or the answer has had a moment to lay out. Returns
// what watches the range, if anything does.
QObject *putBack(QScrollBar *bar, int value, QObject *owner)
{
    bar->setValue(value);
    if (bar->maximum() >= value)
        return nullptr;
    auto *watch = new QObject(owner);
    QObject::connect(bar, &QScrollBar::rangeChanged, watch, [bar, value, watch](int, int max) {
        bar->setValue(std::min(value, max));
        if (max >= value)
            watch->deleteLater();
    });
    QObject::connect(bar, &QScrollBar::actionTriggered, watch, [watch] { watch->deleteLater(); });
    QTimer::singleShot(2000, watch, [watch] { watch->deleteLater(); });
    return watch;
}

} // namespace

LoadedStateView::LoadedStateView(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content),
      m_noticeMargins(tokens::spacingM, tokens::spacingS, tokens::spacingM, tokens::spacingS)
{
    setObjectName(QStringLiteral("loadedState"));
    // The skipped count stands above the pages: shown with the rows and with an empty answer
    // (one whose every item was unreadable is not plainly empty).
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_skippedNote = new QLabel(this);
    m_skippedNote->setObjectName(QStringLiteral("loadedStateSkipped"));
    m_skippedNote->setTextFormat(Qt::PlainText);
    m_skippedNote->setWordWrap(true);
    m_skippedNote->hide();
    outer->addWidget(m_skippedNote);
    m_stack = new ShownPageStack;
    m_stack->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_stack, 1);

    m_loadingPage = new QWidget(this);
    m_loadingPage->setObjectName(QStringLiteral("loadedStateLoading"));
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch();
    m_loader = new AppLoader(40, {}, m_loadingPage);
    loading->addWidget(m_loader, 0, Qt::AlignHCenter);
    m_loadingLabel = new QLabel(m_loadingPage);
    m_loadingLabel->setTextFormat(Qt::PlainText);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->hide();
    loading->addWidget(m_loadingLabel);
    loading->addStretch();

    m_error = new ErrorRetryBlock(this);
    m_error->setObjectName(QStringLiteral("loadedStateError"));
    connect(m_error, &ErrorRetryBlock::retryRequested, this, &LoadedStateView::retryRequested);

    m_empty = new QLabel(QStringLiteral("Nothing to show."), this);
    m_empty->setObjectName(QStringLiteral("loadedStateEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);

    m_rowsPage = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rowsPage);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (m_content)
        rows->addWidget(m_content, 1);

    m_stack->addWidget(m_rowsPage);
    m_stack->addWidget(m_loadingPage);
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_empty);

    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    m_limit->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kLoadLimit));
    connect(m_limit, &QTimer::timeout, this, [this] { fail(m_load, timeoutText()); });

    setPhase(Phase::Idle);
}

void LoadedStateView::makeStaleNotice()
{
    // Made when first needed: a view that never keeps rows not current holds none of it.
    if (m_staleNotice)
        return;
    auto *notice = new NotCurrentNotice(this);
    m_staleNotice = notice;
    m_staleMessage = notice->messageLabel();
    m_staleRetry = notice->retryButton();
    connect(notice, &NotCurrentNotice::retryRequested, this, &LoadedStateView::retryRequested);
    m_staleNotice->hide();
    // Its own box, for the room around it: a hidden notice takes none (the box's margins count
    // even when all it holds is hidden, so they go with the notice).
    m_staleBox = new QVBoxLayout;
    m_staleBox->setContentsMargins(QMargins());
    m_staleBox->addWidget(m_staleNotice);
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, m_staleBox);
}

void LoadedStateView::keepScrollPlaces()
{
    dropScrollPlaces();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
        if (!bar || bar->value() <= 0)
            continue;
        KeptPlace kept{bar, bar->value(), {}};
        // A reader who scrolls while the answer is away has left the place.
        kept.moved = connect(bar, &QScrollBar::actionTriggered, this, [this, bar] {
            for (qsizetype i = 0; i < m_keptPlaces.size(); ++i)
                if (m_keptPlaces.at(i).bar == bar) {
                    disconnect(m_keptPlaces.at(i).moved);
                    m_keptPlaces.removeAt(i);
                    return;
                }
        });
        m_keptPlaces << kept;
    }
}

void LoadedStateView::restoreScrollPlaces()
{
    const QList<KeptPlace> kept = m_keptPlaces;
    dropScrollPlaces();
    for (const KeptPlace &place : kept)
        if (place.bar)
            if (QObject *watch = putBack(place.bar, place.value, this))
                m_puttingBack << watch;
}

void LoadedStateView::dropScrollPlaces()
{
    for (const KeptPlace &place : std::as_const(m_keptPlaces))
        disconnect(place.moved);
    m_keptPlaces.clear();
    for (const QPointer<QObject> &watch : std::as_const(m_puttingBack))
        delete watch.data();
    m_puttingBack.clear();
}

void LoadedStateView::setNoticeMargins(const QMargins &margins)
{
    m_noticeMargins = margins;
    if (m_staleBox && m_staleShown)
        m_staleBox->setContentsMargins(margins);
}

void LoadedStateView::setLoadLimit(std::chrono::milliseconds limit)
{
    m_limit->setInterval(limit);
}

void LoadedStateView::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

void LoadedStateView::setLoadingText(const QString &text)
{
    m_loadingLabel->setText(text);
    m_loadingLabel->setVisible(!text.isEmpty());
}

void LoadedStateView::setEmptyWidget(QWidget *empty)
{
    if (!empty || empty == m_emptyWidget)
        return;
    if (m_emptyWidget) {
        m_stack->removeWidget(m_emptyWidget);
        m_emptyWidget->deleteLater();
    }
    m_emptyWidget = empty;
    m_stack->addWidget(empty);
    if (m_phase == Phase::Empty) {
        m_stack->setCurrentWidget(empty);
        layout()->invalidate();
        updateGeometry();
    }
}

void LoadedStateView::setLoadingWidget(QWidget *loading)
{
    if (!loading || loading == m_loadingWidget)
        return;
    if (m_loadingWidget) {
        m_stack->removeWidget(m_loadingWidget);
        m_loadingWidget->deleteLater();
    }
    m_loadingWidget = loading;
    m_stack->addWidget(loading);
    if (m_phase == Phase::Loading) {
        m_stack->setCurrentWidget(loading);
        layout()->invalidate();
        updateGeometry();
    }
}

int LoadedStateView::begin()
{
    return begin(LoadKind::OtherView);
}

int LoadedStateView::beginView(const QString &viewKey)
{
    const bool same = m_answeredKeyed && viewKey == m_answeredKey;
    const int load = begin(same ? LoadKind::SameView : LoadKind::OtherView);
    m_pendingKey = viewKey;
    m_pendingKeyed = true;
    return load;
}

int LoadedStateView::begin(LoadKind kind)
{
    m_pendingKeyed = false;
    m_pendingKey.clear();
    // Rows held: on show (fresh or not current), or kept by a reload still running, on show
    // or behind its loading state.
    const bool rowsHeld =
        m_phase == Phase::Rows || m_phase == Phase::Stale ||
        (m_phase == Phase::Loading && (m_stack->currentWidget() == m_rowsPage || m_reloadKeeps));
    m_reloadKeeps = kind == LoadKind::SameView && rowsHeld;
    ++m_load;
    m_message.clear();
    m_limit->start();
    setPhase(Phase::Loading);
    return m_load;
}

void LoadedStateView::succeed(int load, qsizetype rowCount, int skipped)
{
    if (!isCurrent(load))
        return;
    m_limit->stop();
    m_answeredKeyed = m_pendingKeyed;
    m_answeredKey = m_pendingKey;
    m_skipped = std::max(0, skipped);
    m_skippedNote->setText(skippedText(m_skipped));
    setPhase(rowCount > 0 ? Phase::Rows : Phase::Empty);
}

void LoadedStateView::setFailureIcon(const QString &iconName)
{
    m_error->setIcon(iconName);
}

void LoadedStateView::setRetryText(const QString &text)
{
    m_error->setRetryText(text);
}

void LoadedStateView::setCloudFailureLook()
{
    setFailureIcon(QStringLiteral("cloud_off"));
    setFailureTitle(QStringLiteral("Could not load this"));
    setRetryText(QStringLiteral("Try again"));
}

void LoadedStateView::setFailureTitle(const QString &title)
{
    m_error->setTitle(title);
}

void LoadedStateView::setFailureIcon(const QPixmap &icon)
{
    m_error->setIcon(icon);
}

void LoadedStateView::setKeepsRowsWhileLoading(bool on)
{
    m_keepsRows = on;
}

void LoadedStateView::setReloadShowsLoading(bool on)
{
    m_reloadShowsLoading = on;
}

void LoadedStateView::setRetryVisible(bool visible)
{
    m_error->setRetryVisible(visible);
}

QString LoadedStateView::failureTitle() const
{
    return m_error->title();
}

void LoadedStateView::fail(int load, const QString &message)
{
    fail(load, message, 0);
}

void LoadedStateView::fail(int load, const QString &message, int status)
{
    if (!isCurrent(load))
        return;
    // The record is gone: what is on show is no longer of anything.
    if (m_notFoundEnds && status == 404)
        m_reloadKeeps = false;
    m_limit->stop();
    m_message = message.trimmed().isEmpty() ? QStringLiteral("The list could not be loaded.")
                                            : message.trimmed();
    m_error->setMessage(m_message);
    if (m_reloadKeeps) {
        makeStaleNotice();
        m_staleMessage->setText(m_message);
    }
    setPhase(m_reloadKeeps ? Phase::Stale : Phase::Failed);
}

void LoadedStateView::fail(int load, const std::exception &error)
{
    fail(load, app_messages::describeApiError(error), statusOf(error));
}

int LoadedStateView::statusOf(const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    return app ? app->status() : 0;
}

int LoadedStateView::statusOf(const std::exception_ptr &error)
{
    if (!error)
        return 0;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return statusOf(e);
    } catch (...) {
        return 0;
    }
}

void LoadedStateView::setNotFoundEndsRecord(bool on)
{
    m_notFoundEnds = on;
}

void LoadedStateView::setRowCount(qsizetype rowCount)
{
    // Rows not current stay under their notice, however many a filter leaves.
    if (m_phase == Phase::Rows || m_phase == Phase::Empty)
        setPhase(rowCount > 0 ? Phase::Rows : Phase::Empty);
}

void LoadedStateView::setSkipped(int skipped)
{
    if (m_phase != Phase::Rows && m_phase != Phase::Empty && m_phase != Phase::Stale)
        return;
    m_skipped = std::max(0, skipped);
    m_skippedNote->setText(skippedText(m_skipped));
    m_skippedNote->setVisible(m_skipped > 0);
}

QString LoadedStateView::skippedText(int skipped)
{
    if (skipped <= 0)
        return {};
    return skipped == 1
               ? QStringLiteral("1 item could not be read and is not shown.")
               : QStringLiteral("%1 items could not be read and are not shown.").arg(skipped);
}

QString LoadedStateView::timeoutText()
{
    return QStringLiteral("The list did not load in time. Try again.");
}

bool LoadedStateView::showsRows() const
{
    return m_phase != Phase::Idle && m_stack->currentWidget() == m_rowsPage;
}

QString LoadedStateView::staleText()
{
    return NotCurrentNotice::notCurrentText();
}

void LoadedStateView::setPhase(Phase phase)
{
    const bool changed = phase != m_phase;
    const QWidget *page = m_stack->currentWidget();
    // An answer on show: its rows (fresh, kept or not current) or its empty page.
    const auto answers = [this](const QWidget *shown) {
        return m_phase != Phase::Idle &&
               (shown == m_rowsPage || shown == m_empty || (shown && shown == m_emptyWidget));
    };
    const bool answerBefore = answers(page);
    // Rows on show stay while a reload runs, when asked.
    const bool rowsShown = m_phase == Phase::Rows ||
                           (m_phase == Phase::Loading && m_stack->currentWidget() == m_rowsPage);
    const bool keepRows = phase == Phase::Loading &&
                          ((m_keepsRows && rowsShown) || (m_reloadKeeps && !m_reloadShowsLoading));
    // The notice stays while a reload of rows not current runs; Try again waits for it.
    m_staleShown = phase == Phase::Stale || (keepRows && m_staleShown);
    m_phase = phase;
    switch (phase) {
    case Phase::Idle:
    case Phase::Rows:
    case Phase::Stale:
        m_stack->setCurrentWidget(m_rowsPage);
        break;
    case Phase::Loading:
        m_stack->setCurrentWidget(keepRows          ? m_rowsPage
                                  : m_loadingWidget ? m_loadingWidget
                                                    : m_loadingPage);
        break;
    case Phase::Failed:
        m_stack->setCurrentWidget(m_error);
        break;
    case Phase::Empty:
        m_stack->setCurrentWidget(m_emptyWidget ? m_emptyWidget : static_cast<QWidget *>(m_empty));
        break;
    }
    if (m_staleNotice) {
        // Its room first: showing it lays the view out at once.
        m_staleBox->setContentsMargins(m_staleShown ? m_noticeMargins : QMargins());
        m_staleNotice->setVisible(m_staleShown);
        m_staleRetry->setEnabled(phase == Phase::Stale);
    }
    m_skippedNote->setVisible(m_skipped > 0 && (phase == Phase::Rows || phase == Phase::Empty ||
                                                phase == Phase::Stale || keepRows));
    // The answer going away leaves the page around too short to hold its place; the next one
    // gives it back.
    const bool answerNow = answers(m_stack->currentWidget());
    if (answerBefore && !answerNow)
        keepScrollPlaces();
    else if (!answerBefore && answerNow)
        restoreScrollPlaces();
    // The view takes the size of the page now on show. A page changed while the view was
    // hidden told no one its new size: the layouts around ask again.
    if (changed || m_stack->currentWidget() != page) {
        layout()->invalidate();
        updateGeometry();
    }
    if (changed)
        emit phaseChanged(phase);
}
