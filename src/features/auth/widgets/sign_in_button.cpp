/*
 * Adds a loading state and a passing light band to a push button. setLoading() swaps the label for
 * the spinner, while shimmer() drives m_shimmerPos from 0 to 1 and paintEvent() draws the band at
 * that position over the normal button. A negative position means that no band is drawn.
 */
#include "features/auth/widgets/sign_in_button.h"

#include "core/theme/core_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/spinner.h"
#include "features/auth/auth_look.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
const QString kLabel = QStringLiteral("Sign In");
}

SignInButton::SignInButton(QWidget *parent) : QPushButton(kLabel, parent)
{
    setObjectName(QStringLiteral("signInButton"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(auth_look::signInSpinner, tokens::spinnerStroke,
                            theme::color(theme::onPrimary), this);
    m_spinner->setObjectName(QStringLiteral("signInSpinner"));
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

void SignInButton::setLoading(bool loading)
{
    // Repeated calls with the same state change nothing.
    if (loading == m_loading)
        return;
    m_loading = loading;
    setEnabled(!loading);
    // The spinner sits in the middle of the button, where the label would be drawn, so only one of
    // them may show.
    setText(loading ? QString() : kLabel);
    m_spinner->setVisible(loading);
}

void SignInButton::shimmer(int durationMs)
{
    // Created on first use and then reused; the connections are made just once.
    if (!m_shimmer) {
        m_shimmer = new QVariantAnimation(this);
        m_shimmer->setStartValue(0.0);
        m_shimmer->setEndValue(1.0);
        m_shimmer->setEasingCurve(QEasingCurve::InOutSine);
        connect(m_shimmer, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_shimmerPos = v.toReal();
            update();
        });
        connect(m_shimmer, &QVariantAnimation::finished, this, [this] {
            m_shimmerPos = -1.0;
            update();
        });
    }
    // A call during a run starts the band over with the new duration.
    m_shimmer->stop();
    m_shimmer->setDuration(durationMs);
    m_shimmer->start();
}

void SignInButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_shimmerPos < 0.0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), theme::controlRadius, theme::controlRadius);
    p.setClipPath(clip);
    const qreal band = width() * 0.35;
    // The band's centre starts and ends outside the button. At width 200 the band is 70, so the
    // centre goes from -70 to 270 and is at 100 halfway.
    const qreal x = -band + (width() + 2 * band) * m_shimmerPos;
    QLinearGradient g(QPointF(x - band / 2, 0), QPointF(x + band / 2, height()));
    g.setColorAt(0.0, theme::color(theme::onPrimary, 0.0));
    g.setColorAt(0.5, theme::color(theme::onPrimary, 0.25));
    g.setColorAt(1.0, theme::color(theme::onPrimary, 0.0));
    p.fillRect(rect(), g);
}
