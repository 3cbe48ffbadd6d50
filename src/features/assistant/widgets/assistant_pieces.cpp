/*
 * Small parts of the assistant's screen: a text field that grows with its text, a painted chip
 * that tells the user's access, and lookups for greeting, suggestions and icon names. The field
 * keeps its line count in m_lines: fit() counts after a text change or a resize, and sizeHint()
 * turns the count into the height that fit() sets. The chip's texts are built in its constructor,
 * and its sizeHint() and paintEvent() must add up the same widths from them.
 */
#include "features/assistant/widgets/assistant_pieces.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/pill.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr int kMaxLines = 5;
constexpr int kPadV = 8;
}

ComposerField::ComposerField(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, &ComposerField::fit);
    restyle();
    fit();
}

// setPlainText() leaves the cursor at the start, so it is moved to let typing go on after the new
// text. The text change also runs fit().
void ComposerField::setText(const QString &text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

// Builds the whole sheet anew, because the border colour depends on hasFocus(); both focus
// handlers call it for that. The theme's rule is added after the arg() calls, so its text is not
// searched for place markers.
void ComposerField::restyle()
{
    setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 18px; "
                                 "padding: %2px 12px; background: #F8F9FA; color: #1E293B; }")
                      .arg(hasFocus() ? QStringLiteral("#004B93") : QStringLiteral("#E2E8F0"))
                      .arg(kPadV - 2) +
                  theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
}

void ComposerField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    restyle();
}

void ComposerField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    restyle();
}

// Return and the keypad's Enter submit when m_enterSubmits is set. The event stops here, so no
// line break is added, and the text is left in place. With Shift held the key goes to the base
// class.
void ComposerField::keyPressEvent(QKeyEvent *event)
{
    if (m_enterSubmits && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the text differently, so the lines are counted again.
    fit();
}

void ComposerField::fit()
{
    // Wrapped lines of the text at the present width.
    int lines = 0;
    // A block is one typed line, which may wrap into several; one with no laid-out lines counts as
    // 1. Blocks of 1, 3 and 4 lines add up to 8, which is held to 5, and longer text scrolls
    // inside the field.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaxLines);
    if (lines != m_lines) {
        m_lines = lines;
        updateGeometry();
    }
    // Must follow the update of m_lines, which sizeHint() reads.
    setFixedHeight(sizeHint().height());
}

QSize ComposerField::sizeHint() const
{
    // With a line spacing of 16 and three lines the height is 48 + 16 + 4 + 2 = 70.
    const int line = fontMetrics().lineSpacing();
    return {200, m_lines * line + 2 * kPadV + 2 * 2 + 2};
}

// ---- AccessChip

QString AccessChip::textFor(const AiProfile &p)
{
    // Root is tested first, so a profile with both flags gets the wider text.
    if (p.isRoot)
        return QStringLiteral("Full access — every portal and permission");
    if (p.isAdmin)
        return QStringLiteral("Admin access");
    return QStringLiteral("Working within your %1 permission%2")
        .arg(p.permissionCount)
        .arg(p.permissionCount == 1 ? QString() : QStringLiteral("s"));
}

// Empty when nothing waits; the chip then leaves out the second text and the space before it.
QString AccessChip::pendingFor(const AiProfile &p)
{
    return p.pendingActions > 0 ? QStringLiteral("· %1 awaiting confirm").arg(p.pendingActions) : QString();
}

AccessChip::AccessChip(const AiProfile &profile, QWidget *parent)
    : QWidget(parent), m_text(textFor(profile)), m_pending(pendingFor(profile)),
      m_icon(profile.isRoot || profile.isAdmin ? QStringLiteral("verified_user") : QStringLiteral("lock")),
      m_color(profile.isRoot || profile.isAdmin ? QColor(0x00, 0xB8, 0x53) : QColor(0x00, 0x4B, 0x93))
{
    setObjectName(QStringLiteral("accessChip"));
    // Set here because sizeHint() and paintEvent() both measure with font().
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_text + (m_pending.isEmpty() ? QString() : QLatin1Char(' ') + m_pending));
}

// The terms follow paintEvent() from left to right: margin 10, icon 13, gap 6, text with slack,
// margin 10. If text and slack take 200, the width is 239; a pending part of 90 with its slack
// makes it 337. Change both methods together, or the text no longer fits its chip.
QSize AccessChip::sizeHint() const
{
    int w = 10 + 13 + 6 + pill::textWidth(font(), m_text, this) + pill::kSlack + 10;
    if (!m_pending.isEmpty())
        w += 8 + pill::textWidth(font(), m_pending, this) + pill::kSlack;
    return {w, std::max(13, fontMetrics().height()) + 10};
}

void AccessChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 20, 20);
    int x = 10;
    p.setFont(icons::font(13));
    p.setPen(m_color);
    p.drawText(QRect(x, 0, 13, height()), Qt::AlignCenter, icons::glyph(m_icon));
    x += 13 + 6;
    p.setFont(font());
    const int tw = pill::textWidth(font(), m_text, this) + pill::kSlack;
    p.drawText(QRect(x, 0, tw, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    x += tw;
    if (!m_pending.isEmpty()) {
        x += 8;
        p.setPen(QColor(0xB4, 0x53, 0x09));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_pending);
    }
}

namespace assistant_pieces {

// Uses the first word of the name: "Sam Lee" gives "Hi Sam!". No profile or an empty first word
// gives the general greeting.
QString greeting(const std::optional<AiProfile> &profile)
{
    const QString first = profile ? profile->name.split(QLatin1Char(' ')).value(0) : QString();
    return first.isEmpty() ? QStringLiteral("Hi! I'm your Brevanta Assistant.") : QStringLiteral("Hi %1!").arg(first);
}

QList<AiSuggestion> suggestions(const std::optional<AiProfile> &profile)
{
    // The profile's own list replaces the fixed one; the two are not mixed. The keys in the fixed
    // list all have an entry in suggestionIcon().
    if (profile && !profile->suggestions.isEmpty())
        return profile->suggestions;
    return {{QStringLiteral("What's on my plate today?"), QStringLiteral("today"), QStringLiteral("My day")},
            {QStringLiteral("What can I do in this app with my role?"), QStringLiteral("help"), QStringLiteral("Help")},
            {QStringLiteral("What tasks are due for me?"), QStringLiteral("task"), QStringLiteral("Tasks")},
            {QStringLiteral("What's my leave balance?"), QStringLiteral("event_available"), QStringLiteral("HRMS")},
            {QStringLiteral("What follow-ups are due today?"), QStringLiteral("today"), QStringLiteral("Leads")},
            {QStringLiteral("Make a PPT on our client onboarding process"), QStringLiteral("slideshow"), QStringLiteral("Documents")},
            {QStringLiteral("Combine my scanned photos into one PDF"), QStringLiteral("picture_as_pdf"), QStringLiteral("Documents")}};
}

// Many keys equal their icon name, but some differ: "task" gives "task_alt". The lookup is
// case-sensitive, and an unknown key gets the chat bubble.
QString suggestionIcon(const QString &key)
{
    static const QHash<QString, QString> k{
        {QStringLiteral("today"), QStringLiteral("today")},
        {QStringLiteral("whatshot"), QStringLiteral("whatshot")},
        {QStringLiteral("flag"), QStringLiteral("flag")},
        {QStringLiteral("person_add"), QStringLiteral("person_add")},
        {QStringLiteral("groups"), QStringLiteral("groups")},
        {QStringLiteral("download"), QStringLiteral("download")},
        {QStringLiteral("approval"), QStringLiteral("approval")},
        {QStringLiteral("search"), QStringLiteral("search")},
        {QStringLiteral("trending_up"), QStringLiteral("trending_up")},
        {QStringLiteral("inventory"), QStringLiteral("inventory_2")},
        {QStringLiteral("receipt"), QStringLiteral("receipt_long")},
        {QStringLiteral("payments"), QStringLiteral("payments")},
        {QStringLiteral("security"), QStringLiteral("admin_panel_settings")},
        {QStringLiteral("event_available"), QStringLiteral("event_available")},
        {QStringLiteral("event"), QStringLiteral("event")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_month")},
        {QStringLiteral("badge"), QStringLiteral("badge")},
        {QStringLiteral("task"), QStringLiteral("task_alt")},
        {QStringLiteral("assignment"), QStringLiteral("assignment_ind")},
        {QStringLiteral("slideshow"), QStringLiteral("slideshow")},
        {QStringLiteral("picture_as_pdf"), QStringLiteral("picture_as_pdf")},
        {QStringLiteral("help"), QStringLiteral("help_outline")},
        {QStringLiteral("bar_chart"), QStringLiteral("bar_chart")},
        {QStringLiteral("chat"), QStringLiteral("chat")},
    };
    return k.value(key, QStringLiteral("chat_bubble_outline"));
}

// Expects the extension without its dot, in either case: "PDF" gives the PDF icon, while ".pdf" or
// an empty text gives the general file icon.
QString fileIcon(const QString &ext)
{
    const QString e = ext.toLower();
    if (e == u"pdf")
        return QStringLiteral("picture_as_pdf");
    if (e == u"pptx")
        return QStringLiteral("slideshow");
    if (e == u"docx")
        return QStringLiteral("description");
    if (e == u"xlsx" || e == u"xls" || e == u"csv")
        return QStringLiteral("table_chart");
    if (e == u"zip")
        return QStringLiteral("folder_zip");
    static const QStringList images{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                    QStringLiteral("tiff")};
    if (images.contains(e))
        return QStringLiteral("image");
    return QStringLiteral("insert_drive_file");
}

} // namespace assistant_pieces
