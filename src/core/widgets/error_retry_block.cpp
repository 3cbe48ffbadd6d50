/*
 * Builds a block with a failure message and a retry button, laid out as a full page or as a
 * compact line, chosen once at construction. Pressing the button only emits retryRequested;
 * loading again is up to whoever is connected. The page layout also makes an icon and a title,
 * hidden at first; the compact layout leaves both pointers null, so the title and icon setters
 * return early there. The two static functions manage a compact line through a pointer the caller
 * keeps: showListFailures turns several failures into one text and hands it to showLine, which
 * creates, fills, shows or hides the line.
 */
#include "core/widgets/error_retry_block.h"

#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCompactIconSize = 14;
constexpr int kPageIconSize = 40;

} // namespace

ErrorRetryBlock::ErrorRetryBlock(QWidget *parent) : ErrorRetryBlock(QString(), parent) {}

ErrorRetryBlock::ErrorRetryBlock(const QString &message, QWidget *parent)
    : ErrorRetryBlock(Style::Page, message, parent)
{}

// The other constructors end up here. The button is made in the initialiser list, before either
// build function runs, because both put it into their layout.
ErrorRetryBlock::ErrorRetryBlock(Style style, const QString &message, QWidget *parent)
    : QWidget(parent), m_style(style), m_retry(new QPushButton(this))
{
    setObjectName(QStringLiteral("errorRetryBlock"));

    m_retry->setObjectName(QStringLiteral("errorRetryButton"));
    m_retry->setText(tr("Retry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it was: Retry disables or hides the block, and the focus
    // it held would jump to the next field and scroll the form there.
    m_retry->setFocusPolicy(Qt::TabFocus);
    connect(m_retry, &QPushButton::clicked, this, &ErrorRetryBlock::retryRequested);

    if (style == Style::Compact)
        buildCompact();
    else
        buildPage();
    // Has to come after the build functions: they create m_message, which setMessage writes to
    // without a null test.
    setMessage(message);
}

// The caller's pointer is passed by reference and is the only record that the line exists, so it
// must start as null and stay with the caller between calls. An empty message hides the line but
// keeps it, so a later failure reuses the same widget with the layout place and connections it was
// given.
ErrorRetryBlock *ErrorRetryBlock::showLine(ErrorRetryBlock *&line, QWidget *parent,
                                           const QString &message,
                                           const std::function<void(ErrorRetryBlock *)> &place)
{
    if (message.isEmpty()) {
        if (line)
            line->hide();
        return line;
    }
    if (!line) {
        line = new ErrorRetryBlock(Style::Compact, QString(), parent);
        if (place)
            place(line);
    }
    line->setMessage(message);
    // Needed for a new line too: a child added to a parent that is already visible stays hidden
    // until it is shown.
    line->show();
    return line;
}

// With "Products" failing for "timeout" and "Bank accounts" with an empty why, the text is the
// single line "Products could not be loaded: timeout". When no list failed, the joined text is
// empty and showLine hides the line or, if there is none yet, makes none.
ErrorRetryBlock *ErrorRetryBlock::showListFailures(
    ErrorRetryBlock *&line, QWidget *parent, const QList<ListFailure> &lists, bool loading,
    const std::function<void()> &retry, const std::function<void(ErrorRetryBlock *)> &place)
{
    QStringList lines;
    for (const ListFailure &list : lists)
        if (!list.why.isEmpty())
            lines << list.name + QStringLiteral(" could not be loaded: ") + list.why;
    // This callback runs only when showLine creates the line, so Retry is connected once however
    // often the function is called. The retry function is copied into the connection at that
    // moment; one passed in a later call does not replace it. Capturing by reference is fine for
    // the outer lambda, as showLine calls it before returning.
    showLine(line, parent, lines.join(QLatin1Char('\n')), [&](ErrorRetryBlock *made) {
        connect(made, &ErrorRetryBlock::retryRequested, made, [retry] {
            if (retry)
                retry();
        });
        if (place)
            place(made);
    });
    // Off while a list loads again: a second press would ask a second time.
    if (line)
        line->setRetryEnabled(!loading);
    return line;
}

void ErrorRetryBlock::buildPage()
{
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("errorRetryMessage"));
    // Without this QLabel guesses the format, and a message that holds tags would be drawn as rich
    // text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = m_message->palette();
    pal.setColor(QPalette::WindowText, tokens::color(tokens::textMuted));
    m_message->setPalette(pal);

    const QColor error = tokens::color(tokens::danger);
    m_titleIcon = new QLabel(this);
    m_titleIcon->setObjectName(QStringLiteral("errorRetryIcon"));
    m_titleIcon->setPixmap(
        icons::icon(QStringLiteral("error_outline_rounded"), error, kPageIconSize)
            .pixmap(kPageIconSize, kPageIconSize));
    // The icon and the title stay hidden until setTitle or setIcon gives them something to show;
    // hidden widgets take no room in the layout, so the message and button are centred alone.
    m_titleIcon->hide();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("errorRetryTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tokens::spacingL, tokens::spacingL, tokens::spacingL,
                               tokens::spacingL);
    layout->setSpacing(tokens::spacingM);
    // Equal stretches above and below keep the group in the vertical middle.
    layout->addStretch(1);
    layout->addWidget(m_titleIcon, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void ErrorRetryBlock::setTitle(const QString &title)
{
    if (!m_title)
        return;
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    // An icon set by setIcon stays visible when the title is cleared; the red one goes away with
    // the title.
    m_titleIcon->setVisible(m_ownIcon || !title.isEmpty());
}

// A drawn pixmap has no name, so the stored one is cleared and iconName() returns an empty text. A
// null pixmap counts as no icon of its own, which leaves the visibility to the title.
void ErrorRetryBlock::setIcon(const QPixmap &icon)
{
    if (!m_titleIcon)
        return;
    m_ownIcon = !icon.isNull();
    m_iconName.clear();
    m_titleIcon->setPixmap(icon);
    m_titleIcon->setVisible(m_ownIcon || !m_title->text().isEmpty());
}

// An empty name brings the red error icon back, visible only while there is a title. Any other
// name is drawn in the muted colour and shows by itself.
void ErrorRetryBlock::setIcon(const QString &iconName)
{
    if (!m_titleIcon)
        return;
    m_iconName = iconName;
    m_ownIcon = !iconName.isEmpty();
    m_titleIcon->setPixmap(
        icons::icon(iconName.isEmpty() ? QStringLiteral("error_outline_rounded") : iconName,
                    tokens::color(iconName.isEmpty() ? tokens::danger : tokens::textMuted),
                    kPageIconSize)
            .pixmap(kPageIconSize, kPageIconSize));
    m_titleIcon->setVisible(m_ownIcon || !title().isEmpty());
}

QString ErrorRetryBlock::title() const
{
    return m_title ? m_title->text() : QString();
}

// The icon is a local here and m_titleIcon and m_title stay null, which is what the title and icon
// functions test for.
void ErrorRetryBlock::buildCompact()
{
    const QColor error = tokens::color(tokens::danger);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("errorRetryIcon"));
    icon->setPixmap(icons::icon(QStringLiteral("error_outline_rounded"), error, kCompactIconSize)
                        .pixmap(kCompactIconSize, kCompactIconSize));

    // Wrapped, never cut: a failure is read whole where it stands.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("errorRetryMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QPalette pal = m_message->palette();
    pal.setColor(QPalette::WindowText, error);
    m_message->setPalette(pal);

    m_retry->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    m_retry->setFlat(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tokens::spacingS / 2);
    layout->addWidget(icon);
    // The message has the only non-zero stretch, so it takes the spare width up to the cap from
    // setMessageMaxWidth.
    layout->addWidget(m_message, 1);
    layout->addWidget(m_retry);
    // Room the capped message leaves goes after Retry, which stays beside the message.
    layout->addStretch(0);
}

void ErrorRetryBlock::setMessage(const QString &message)
{
    m_text = message;
    m_message->setText(message);
}

void ErrorRetryBlock::setRetryText(const QString &text)
{
    m_retry->setText(text);
}

void ErrorRetryBlock::setRetryEnabled(bool enabled)
{
    m_retry->setEnabled(enabled);
}

void ErrorRetryBlock::setRetryVisible(bool visible)
{
    m_retry->setVisible(visible);
}

// Does nothing for a page. Zero or a negative width sets QWIDGETSIZE_MAX, Qt's value for no limit,
// and so lifts an earlier cap.
void ErrorRetryBlock::setMessageMaxWidth(int width)
{
    if (m_style == Style::Compact)
        m_message->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
}
