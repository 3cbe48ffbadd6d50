#include "core/widgets/error_retry_block.h"

#include "core/theme/core_tokens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorRetryBlock::ErrorRetryBlock(QWidget *parent) : ErrorRetryBlock(QString(), parent) {}

ErrorRetryBlock::ErrorRetryBlock(const QString &message, QWidget *parent)
    : QWidget(parent), m_message(new QLabel(this)), m_retry(new QPushButton(this))
{
    setObjectName(QStringLiteral("errorRetryBlock"));

    m_message->setObjectName(QStringLiteral("errorRetryMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = m_message->palette();
    pal.setColor(QPalette::WindowText, tokens::color(tokens::textMuted));
    m_message->setPalette(pal);
    m_message->setText(message);

    m_retry->setObjectName(QStringLiteral("errorRetryButton"));
    m_retry->setText(tr("Retry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &ErrorRetryBlock::retryRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tokens::spacingL, tokens::spacingL, tokens::spacingL,
                               tokens::spacingL);
    layout->setSpacing(tokens::spacingM);
    layout->addStretch(1);
    layout->addWidget(m_message);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString ErrorRetryBlock::message() const
{
    return m_message->text();
}

void ErrorRetryBlock::setMessage(const QString &message)
{
    m_message->setText(message);
}

void ErrorRetryBlock::setRetryText(const QString &text)
{
    m_retry->setText(text);
}
