/*
 * Stacks a 34-pixel bar above the content widget and keeps it in step with
 * Impersonation::active(). Construction, the activeChanged signal and each resize lead to
 * refresh(), which decides what is visible and what the text says. The button runs one handler
 * shared by all banners, kept in a function-local static.
 */
#include "app/impersonation_banner.h"

#include "core/async.h"
#include "core/session/session_state.h"
#include "core/theme/theme_tokens.h"
#include "features/shell/nav_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
ImpersonationBanner::BackHandler &backHandler()
{
    static ImpersonationBanner::BackHandler handler;
    return handler;
}
} // namespace

// Setting a handler does not update banners that already exist; their button follows at their next
// refresh().
void ImpersonationBanner::setBackHandler(BackHandler handler)
{
    backHandler() = std::move(handler);
}

ImpersonationBanner::ImpersonationBanner(QWidget *content, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("impersonationBar"));
    m_bar->setFixedHeight(34);
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(nav_look::impersonationBarSheet());
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(12, 0, 8, 0);
    m_text = new QLabel(m_bar);
    m_text->setObjectName(QStringLiteral("impersonationText"));
    m_text->setTextFormat(Qt::PlainText);
    m_back = new QToolButton(m_bar);
    m_back->setObjectName(QStringLiteral("impersonationBack"));
    m_back->setText(QStringLiteral("Back to root"));
    bar->addWidget(m_text, 1);
    bar->addWidget(m_back);
    layout->addWidget(m_bar);
    layout->addWidget(content, 1);
    connect(&Impersonation::instance(), &Impersonation::activeChanged, this,
            &ImpersonationBanner::refresh);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (!backHandler())
            return;
        // Disabled until the task ends, even by an exception, so a second click cannot start the
        // handler again meanwhile.
        m_back->setEnabled(false);
        QPointer<QToolButton> button(m_back);
        // The pointer is a parameter because the coroutine keeps its own copy of it, while a
        // capture would die with this temporary lambda once the task suspends. It becomes null if
        // the button is destroyed during the wait.
        detach([](QPointer<QToolButton> button) -> QCoro::Task<> {
            try {
                co_await backHandler()();
            } catch (...) {
            }
            if (button)
                button->setEnabled(true);
        }(button));
    });
    refresh();
}

void ImpersonationBanner::refresh()
{
    const auto badge = Impersonation::active();
    m_bar->setVisible(badge.has_value());
    m_back->setVisible(static_cast<bool>(backHandler()));
    if (!badge)
        return;
    QString text = QStringLiteral("Signed in as ") + badge->impersonatingAs;
    // In a narrower bar the second name is left out; resizeEvent() calls this again, so it returns
    // when the width does.
    if (width() >= 520)
        text += QStringLiteral(" — you are ") + badge->impersonatedBy;
    m_text->setText(text);
}

void ImpersonationBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}
