/*
 * Builds a coloured frame with a bold title over a wrapping message and a retry button beside
 * them; the labels themselves hold the texts, so the setters take effect at once and no copy can
 * drift from what is shown.
 */
#include "core/widgets/not_current_notice.h"
#include "core/theme/core_tokens.h"
#include "core/theme/theme_css.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NotCurrentNotice::NotCurrentNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("loadedStateStale"));
    // The selectors name the class, so the background stays off the child widgets and the text
    // colour reaches the labels but not the button; renaming the class means renaming it here too.
    setStyleSheet(QStringLiteral("NotCurrentNotice { background: %1; border-radius: 8px; }"
                                 "NotCurrentNotice QLabel { color: %2; }")
                      .arg(theme::css(tokens::snackWarning), theme::css(tokens::textOnWarning)));
    auto *notice = new QHBoxLayout(this);
    notice->setContentsMargins(tokens::spacingM, tokens::spacingS, tokens::spacingM,
                               tokens::spacingS);
    notice->setSpacing(tokens::spacingM);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(notCurrentText(), this);
    m_title->setObjectName(QStringLiteral("loadedStateStaleTitle"));
    // Plain text keeps a title or message containing "<b>" literal instead of rendering it as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("loadedStateStaleMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    // Stretch 1 against the button's 0 gives spare width to the texts.
    notice->addLayout(texts, 1);
    m_retry = new QPushButton(QStringLiteral("Try again"), this);
    m_retry->setObjectName(QStringLiteral("loadedStateStaleRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &NotCurrentNotice::retryRequested);
    notice->addWidget(m_retry, 0, Qt::AlignVCenter);
}

QString NotCurrentNotice::notCurrentText()
{
    return QStringLiteral("Not current: the last load failed");
}

void NotCurrentNotice::setTitle(const QString &title)
{
    m_title->setText(title);
}

void NotCurrentNotice::setMessage(const QString &message)
{
    m_message->setText(message);
}

// Empty until setMessage() is first called.
QString NotCurrentNotice::message() const
{
    return m_message->text();
}
