/*
 * Turns template and broadcast data into what the user sees: short time texts, coloured pills, a
 * yes/no question and a chat-bubble preview of a template. Status codes go through small lookup
 * functions that fall back to grey and to the raw code, so an unknown state still shows. The
 * broadcast chip takes its colours from the same lookup and keeps room for a spinner while
 * sending. The preview builds its parts once and setContent then fills, hides or replaces them, so
 * it can be called again on each edit.
 */
#include "features/whatsapp/widgets/meta_display.h"

#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/control_look.h"
#include "core/widgets/pill.h"
#include "core/widgets/spinner.h"

#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include "core/theme/app_theme.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/wrapped_label.h"
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

using namespace wa_bc_look;

namespace meta_display {

QString shortDateTime(const QString &iso)
{
    const QDateTime at = date_utils::reportDateValue(iso);
    if (!at.isValid())
        return {};
    return date_utils::formatIst(at, QStringLiteral("d MMM, h:mm a"));
}

QString etaText(qint64 seconds)
{
    // Zero and negative durations end here too, so the arithmetic below starts at 60 seconds.
    if (seconds < 60)
        return QStringLiteral("under a minute");
    // Rounds up to whole minutes, so the wait is not understated: 61 seconds give (61 + 59) / 60 =
    // 2, while exactly 60 give 1.
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return QStringLiteral("about %1 min").arg(minutes);
    // The hour form starts at 60 rounded minutes: 3541 seconds already round up to 60 and read
    // "about 1 h 0 min", and 5400 seconds read "about 1 h 30 min".
    return QStringLiteral("about %1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

namespace {

// Both values are 0xAARRGGBB and are read with QColor::fromRgba, which keeps the alpha byte; a
// literal without the leading FF would come out transparent.
struct Colours
{
    QRgb text;
    QRgb fill;
};

// The match is exact and case-sensitive. An unknown or empty code gets the grey pair at the end.
Colours broadcastColours(const QString &status)
{
    if (status == QLatin1String("SENDING"))
        return {sky, 0xFFE0F0F9};
    if (status == QLatin1String("SCHEDULED"))
        return {purple, 0xFFEDE5F5};
    if (status == QLatin1String("PAUSED"))
        return {amber, 0xFFFCEED3};
    if (status == QLatin1String("DONE"))
        return {leaf, 0xFFDFF7E9};
    if (status == QLatin1String("CANCELLED"))
        return {failRed, paleRed};
    return {grey, 0xFFF1F5F9};
}

// Several states share one look, for example PENDING and PAUSED are both amber, so the label is
// what tells them apart.
Colours templateColours(const QString &status)
{
    if (status == QLatin1String("APPROVED"))
        return {leaf, 0xFFDFF7E9};
    if (status == QLatin1String("PENDING") || status == QLatin1String("IN_APPEAL") ||
        status == QLatin1String("PAUSED"))
        return {amber, 0xFFFCEED3};
    if (status == QLatin1String("REJECTED") || status == QLatin1String("DISABLED"))
        return {failRed, paleRed};
    return {grey, 0xFFF1F5F9};
}

PillLabel *pillOf(const QString &text, Colours c, QWidget *parent, int leading = 0)
{
    pill::Style style;
    style.foreground = QColor::fromRgba(c.text);
    style.background = QColor::fromRgba(c.fill);
    style.leading = leading;
    auto *p = new PillLabel(text, style, parent);
    // Changes a copy of the pill's own font, so its family and size stay and only the weight
    // differs.
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    return p;
}

} // namespace

QString templateStatusLabel(const QString &status)
{
    if (status == QLatin1String("APPROVED"))
        return QStringLiteral("Approved");
    if (status == QLatin1String("PENDING"))
        return QStringLiteral("Pending review");
    if (status == QLatin1String("IN_APPEAL"))
        return QStringLiteral("In appeal");
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    if (status == QLatin1String("PAUSED"))
        return QStringLiteral("Paused");
    if (status == QLatin1String("DISABLED"))
        return QStringLiteral("Disabled");
    // A code without an entry is shown as it came, not hidden.
    return status;
}

QWidget *templateStatusChip(const QString &status, QWidget *parent)
{
    // Text and colours are looked up separately from the same code, so a new state needs an entry
    // in both functions; with neither it is a grey pill showing the raw code.
    PillLabel *p = pillOf(templateStatusLabel(status), templateColours(status), parent);
    p->setObjectName(QStringLiteral("metaStatusChip"));
    return p;
}

// The strings are taken by value: the coroutine keeps its own copies while it waits, where
// references could dangle.
QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString noLabel,
                      QString yesLabel, bool danger)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("metaAskDialog"));
    // The dialog deletes itself once closed, so after the wait only the result code is used and
    // not the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *v = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    // Plain text keeps a title with angle brackets from being read as markup.
    heading->setTextFormat(Qt::PlainText);
    QFont f = heading->font();
    f.setBold(true);
    f = theme::scaledFont(f, 1.15);
    heading->setFont(f);
    v->addWidget(heading);
    auto *body = wrappedLabel(text, {}, {}, dialog);
    body->setMinimumWidth(360);
    v->addWidget(body);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *no = new QPushButton(noLabel, dialog);
    no->setObjectName(QStringLiteral("metaAskNo"));
    auto *yes = new QPushButton(yesLabel, dialog);
    yes->setObjectName(QStringLiteral("metaAskYes"));
    yes->setStyleSheet(danger ? QStringLiteral("color: %1; font-weight: 600;").arg(hex(failRed))
                              : QStringLiteral("background: %1; color: white; padding: 5px 14px; "
                                               "border-radius: 6px;")
                                    .arg(hex(okGreen)));
    row->addWidget(no);
    row->addWidget(yes);
    v->addLayout(row);
    // Escape rejects a QDialog as well, so leaving the question that way counts as the first
    // button.
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await wa_dialog_kit::exec(context, dialog);
    co_return result == QDialog::Accepted;
}

void snack(QWidget *anchor, const QString &text, bool ok)
{
    if (ok)
        wa_dialog_kit::showDone(anchor, text);
    else
        wa_dialog_kit::showFailure(anchor, text);
}

} // namespace meta_display

// The text is upper-cased before QLabel gets it, so text() returns the upper-case form and not the
// one passed in.
MetaSectionLabel::MetaSectionLabel(const QString &text, QWidget *parent)
    : QLabel(text.toUpper(), parent)
{
    setObjectName(QStringLiteral("metaSectionLabel"));
    setTextFormat(Qt::PlainText);
    setFont(controls::textFont(10.5, 800, 0.5));
    setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(grey)));
    // 16 above, 8 below.
    setContentsMargins(0, 16, 0, 8);
}

namespace {

// The spinner's side and the gap after it, in pixels: 9 + 5 = 14 are kept free before the label.
constexpr int kChipSpinner = 9;
constexpr int kChipSpinnerGap = 5;

// A free function, because the style must be complete before the PillLabel base is constructed in
// the chip's initialiser list.
pill::Style chipStyle(const QString &status)
{
    const auto c = meta_display::broadcastColours(status);
    pill::Style style;
    style.foreground = QColor::fromRgba(c.text);
    style.background = QColor::fromRgba(c.fill);
    if (status == QLatin1String("SENDING"))
        style.leading = kChipSpinner + kChipSpinnerGap;
    return style;
}

} // namespace

// The spinner is created under the same SENDING test with which chipStyle reserves its space.
// Change both together, or the label would overlap the spinner or stand after an empty gap.
BroadcastStatusChip::BroadcastStatusChip(const QString &status, const QString &label,
                                         QWidget *parent)
    : PillLabel(label, chipStyle(status), parent), m_status(status)
{
    setObjectName(QStringLiteral("broadcastStatusChip"));
    setFont(controls::textFont(11, 700));
    if (status == QLatin1String("SENDING")) {
        m_spinner = new Spinner(kChipSpinner, 1.6, pillStyle().foreground, this);
        // The chip has not been laid out yet, so the size hint stands in for its height;
        // resizeEvent places the spinner again once the real height is known.
        m_spinner->move(pillStyle().padding, (sizeHint().height() - kChipSpinner) / 2);
    }
}

void BroadcastStatusChip::resizeEvent(QResizeEvent *event)
{
    PillLabel::resizeEvent(event);
    // Centres the spinner in the new height: a chip 21 high puts it at (21 - 9) / 2 = 6 from the
    // top. For other states the pointer is null.
    if (m_spinner)
        m_spinner->move(pillStyle().padding, (height() - kChipSpinner) / 2);
}

MetaTemplatePreview::MetaTemplatePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metaTemplatePreview"));
    // A QWidget subclass paints a style sheet background only with this attribute or a paintEvent
    // of its own.
    setAttribute(Qt::WA_StyledBackground, true);
    // The id selector limits the rule to this widget; a bare declaration would pass on to the
    // children.
    setStyleSheet(QStringLiteral("#metaTemplatePreview { background: %1; border-radius: 10px; }")
                      .arg(hex(wallpaper)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *bubble = new QWidget(this);
    bubble->setObjectName(QStringLiteral("metaPreviewBubble"));
    bubble->setAttribute(Qt::WA_StyledBackground, true);
    bubble->setStyleSheet(QStringLiteral("#metaPreviewBubble { background: white; border-radius: "
                                         "8px; border: 1px solid #1A000000; }"));
    bubble->setMaximumWidth(340);
    auto *v = new QVBoxLayout(bubble);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(6);
    m_media = new QWidget(bubble);
    m_media->setObjectName(QStringLiteral("metaPreviewMedia"));
    m_media->setAttribute(Qt::WA_StyledBackground, true);
    m_media->setStyleSheet(
        QStringLiteral("#metaPreviewMedia { background: #E5E7EB; border-radius: 6px; }"));
    m_media->setFixedHeight(90);
    auto *mv = new QVBoxLayout(m_media);
    mv->setAlignment(Qt::AlignCenter);
    m_mediaIcon = new QLabel(m_media);
    m_mediaIcon->setAlignment(Qt::AlignCenter);
    m_mediaLine = new QLabel(m_media);
    m_mediaLine->setObjectName(QStringLiteral("metaPreviewMediaLine"));
    m_mediaLine->setTextFormat(Qt::PlainText);
    m_mediaLine->setAlignment(Qt::AlignCenter);
    m_mediaLine->setStyleSheet(QStringLiteral("color: %1;").arg(hex(grey)));
    mv->addWidget(m_mediaIcon);
    mv->addWidget(m_mediaLine);
    v->addWidget(m_media);
    m_header = wrappedLabel({}, {}, QStringLiteral("metaPreviewHeader"), bubble);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    v->addWidget(m_header);
    m_body = wrappedLabel({}, {}, QStringLiteral("metaPreviewBody"), bubble);
    v->addWidget(m_body);
    m_footer = wrappedLabel({}, QStringLiteral("color: %1;").arg(hex(grey)), QStringLiteral("metaPreviewFooter"), bubble);
    v->addWidget(m_footer);
    // In a row with a stretch, not aligned: an aligned item gets no height for its width and
    // would cut the wrapped body.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The bubble grows with the preview up to its maximum width of 340; room beyond that goes to
    // the empty item on its right, which keeps the bubble at the left edge.
    row->addWidget(bubble, 1);
    row->addStretch(0);
    outer->addLayout(row);
    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(4);
    outer->addLayout(m_buttons);
    // The default content has the format NONE and no texts, so a new preview shows just the
    // placeholder body.
    setContent({});
}

void MetaTemplatePreview::setContent(const Content &c)
{
    const bool media = c.headerFormat == QLatin1String("IMAGE") ||
                       c.headerFormat == QLatin1String("DOCUMENT") ||
                       c.headerFormat == QLatin1String("VIDEO");
    m_media->setVisible(media);
    if (media) {
        // Media is known to be set here, so the last choice can only be DOCUMENT.
        const QString icon = c.headerFormat == QLatin1String("IMAGE")   ? QStringLiteral("image")
                             : c.headerFormat == QLatin1String("VIDEO") ? QStringLiteral("videocam")
                                                                        : QStringLiteral("picture_as_pdf");
        m_mediaIcon->setPixmap(icons::icon(icon, QColor::fromRgba(grey), 32).pixmap(32, 32));
        // Without a file name the line shows the format itself in lower case, such as "document".
        m_mediaLine->setText(c.headerFileName.value_or(c.headerFormat.toLower()));
    }
    // A TEXT header without text is hidden, so it leaves no blank line above the body.
    const bool textHeader = c.headerFormat == QLatin1String("TEXT") && !c.headerText.isEmpty();
    m_header->setVisible(textHeader);
    m_header->setText(textHeader ? c.headerText : QString());
    if (c.body.isEmpty()) {
        m_body->setText(QStringLiteral("Message text..."));
        m_body->setStyleSheet(QStringLiteral("color: %1;").arg(hex(lightGrey)));
    } else {
        m_body->setText(c.body);
        // Removes the light grey that an earlier empty body may have set; without this real text
        // would stay in the placeholder colour.
        m_body->setStyleSheet(QString());
    }
    m_footer->setVisible(!c.footer.isEmpty());
    m_footer->setText(c.footer);
    // The rows of the previous call go first, together with their texts, or each call would add
    // its buttons below the old ones.
    clearLayout(m_buttons, LayoutClear::Delete);
    m_buttonTexts.clear();
    for (const QString &b : c.buttons) {
        // A blank button is left out of both the layout and m_buttonTexts, which keeps the two in
        // step; a button that stays keeps its spaces.
        if (b.trimmed().isEmpty())
            continue;
        m_buttonTexts.append(b);
        auto *l = new QLabel(b, this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background: white; color: %1; border-radius: 6px; "
                                        "padding: 6px;")
                             .arg(hex(linkBlue)));
        m_buttons->addWidget(l);
    }
}

QString MetaTemplatePreview::mediaLine() const
{
    // isVisibleTo asks whether the part would show if the preview did, so the answer also holds
    // before the preview is on screen, when isVisible is false.
    return m_media->isVisibleTo(this) ? m_mediaLine->text() : QString();
}

QString MetaTemplatePreview::bodyText() const
{
    // With an empty body this is the placeholder "Message text...", not an empty string.
    return m_body->text();
}

QString MetaTemplatePreview::headerText() const
{
    return m_header->isVisibleTo(this) ? m_header->text() : QString();
}

QStringList MetaTemplatePreview::buttonTexts() const
{
    return m_buttonTexts;
}
