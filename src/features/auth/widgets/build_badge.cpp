/*
 * Shows the installed build number as a painted chip and compares it with the latest build
 * reported by the server. The first show event starts fetchLatest(), which stores the answer in
 * the members and calls applyLook() to derive text, tooltip, font and target colours from them.
 * The animation then moves m_progress from 0 to 1, and paintEvent() blends m_from into m_to by
 * that share. A click builds a dialog from the same members, so it shows what was known at that
 * moment and does not follow a later answer.
 */
#include "features/auth/widgets/build_badge.h"

#include "core/async.h"
#include "core/session/auth_service.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "core/widgets/wrapped_label.h"
#include "features/auth/auth_look.h"
#include "features/auth/services/app_version_service.h"
#include "features/auth/widgets/auth_dialogs.h"
#include "features/auth/widgets/download_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Shared by sizeHint() and paintEvent(): the size reserved and the positions painted agree only
// while both use the same values.
constexpr int kPadH = 10;
constexpr int kPadV = 6;
constexpr int kIconGap = 6;

QString buildText(int build)
{
    return QStringLiteral("Build ") + QString::number(build);
}

using theme::mix;

QLabel *plain(const QString &text, const QString &name, QWidget *parent)
{
    return wrappedLabel(text, {}, name, parent);
}

QLabel *note(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = plain(text, name, parent);
    label->setProperty("authNote", true);
    return label;
}

// Draws the dot at the screen's pixel density to keep it sharp. For example, a dot of size 6 at a
// ratio of 1.5 gets a pixmap of 9 by 9 pixels, yet is still painted in logical coordinates from 0
// to 6. The dot is aligned to the top so that it stays beside the first line when the text wraps.
QWidget *bullet(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const int size = auth_look::bulletSize;
    const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap dot(QSize(size, size) * dpr);
    dot.setDevicePixelRatio(dpr);
    dot.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // label takes it.
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::primary));
        p.drawEllipse(QRectF(0, 0, size, size));
    }
    auto *dotLabel = new QLabel(row);
    dotLabel->setPixmap(dot);
    layout->addWidget(dotLabel, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(plain(text, QStringLiteral("releaseNote"), row), 1);
    return row;
}

} // namespace

// The download addresses start with the ones AuthService supplies, so the buttons have a target
// even if the server never answers.
BuildBadge::BuildBadge(QWidget *parent)
    : QAbstractButton(parent), m_mobileUrl(AuthService::mobileDownloadUrl()),
      m_desktopUrl(AuthService::desktopDownloadUrl()), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("buildBadge"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setDuration(auth_look::badgeAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    // A slot cannot await, so the dialog's task is handed to detach().
    connect(this, &QAbstractButton::clicked, this, [this] { detach(showDetails()); });
    // Without animation, since there is no earlier look to fade from; it also gives the badge its
    // text and font before it is first measured.
    applyLook(false);
}

// Only a strictly higher number counts: with build 12 installed, 13 is outdated, while 12 or 11 is
// not. An unknown latest build also gives false, so callers that must tell unknown from current
// use look() or check m_latest.
bool BuildBadge::isOutdated() const
{
    return m_latest && *m_latest > AuthService::appBuild;
}

BuildBadge::Look BuildBadge::look() const
{
    if (!m_latest)
        return Look::Unknown;
    return isOutdated() ? Look::Outdated : Look::Current;
}

// The values follow the field order of Colours: text, fill, border, icon. Current and Unknown
// differ in the icon colour alone, and their transparent border makes paintEvent() leave out the
// outline.
BuildBadge::Colours BuildBadge::coloursFor(Look look) const
{
    using auth_look::color;
    switch (look) {
    case Look::Outdated:
        return {color(auth_look::badgeAmber), color(auth_look::badgeAmberFill),
                color(auth_look::badgeAmber), color(auth_look::badgeAmber)};
    case Look::Current:
        return {color(auth_look::badgeGreyText), color(auth_look::badgeGreyFill), Qt::transparent,
                color(auth_look::badgeGreen)};
    case Look::Unknown:
        break;
    }
    return {color(auth_look::badgeGreyText), color(auth_look::badgeGreyFill), Qt::transparent,
            color(auth_look::badgeGreyText)};
}

// Evaluated at each paint, so the icon's shape changes at once while its colour still fades.
QString BuildBadge::iconName() const
{
    switch (look()) {
    case Look::Outdated:
        return QStringLiteral("system_update_alt");
    case Look::Current:
        return QStringLiteral("verified");
    case Look::Unknown:
        break;
    }
    return QStringLiteral("info_outline");
}

// Brings everything visible in line with m_latest; call it after each change of that member. Text
// and font are set before updateGeometry(), because sizeHint() measures both.
void BuildBadge::applyLook(bool animate)
{
    const int mine = AuthService::appBuild;
    switch (look()) {
    case Look::Outdated:
        // Outdated implies that m_latest holds a value, so it can be dereferenced here. With build
        // 12 installed and 13 live the chip reads "Build 12 - update to 13".
        setText(buildText(mine) + QStringLiteral(" - update to ") + QString::number(*m_latest));
        setToolTip(buildText(mine) + QStringLiteral(" installed - build ") +
                   QString::number(*m_latest) + QStringLiteral(" is live"));
        break;
    case Look::Current:
        setText(buildText(mine));
        setToolTip(buildText(mine) + QStringLiteral(" - this is the latest build"));
        break;
    case Look::Unknown:
        setText(buildText(mine));
        setToolTip(QStringLiteral("App build %1 (latest build unknown)").arg(mine));
        break;
    }
    QFont f = font();
    f.setPixelSize(theme::labelMediumSize);
    f.setWeight(isOutdated() ? QFont::Bold : QFont::Medium);
    setFont(f);

    const Colours target = coloursFor(look());
    if (animate) {
        // The colours on screen right now, taken before the three members are overwritten. A fade
        // interrupted at 0.5 thus continues from the half-way mix instead of jumping.
        const Colours now{
            mix(m_from.text, m_to.text, m_progress), mix(m_from.fill, m_to.fill, m_progress),
            mix(m_from.border, m_to.border, m_progress), mix(m_from.icon, m_to.icon, m_progress)};
        m_from = now;
        m_to = target;
        m_progress = 0.0;
        // start() does nothing on an animation that is already running, so it is stopped first to
        // begin again from 0.
        m_animation->stop();
        m_animation->start();
    } else {
        m_from = m_to = target;
        m_progress = 1.0;
    }
    // The size policy is fixed, so the chip gets room for a longer or bolder text only when the
    // layout asks for the size hint again.
    updateGeometry();
    update();
}

QSize BuildBadge::sizeHint() const
{
    // With an icon of 16 and a text 60 wide, the width is 20 + 16 + 6 + 60 = 102 plus the slack.
    // With a font height of 15, the height is 16 + 12 = 28.
    const QFontMetrics fm(font());
    // Measured as a pill is, so the whole text always fits.
    return QSize(kPadH * 2 + auth_look::badgeIconSize + kIconGap +
                     pill::textWidth(font(), text(), this) + pill::kSlack,
                 qMax(fm.height(), auth_look::badgeIconSize) + kPadV * 2);
}

void BuildBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = mix(m_from.text, m_to.text, m_progress);
    const QColor fill = mix(m_from.fill, m_to.fill, m_progress);
    const QColor border = mix(m_from.border, m_to.border, m_progress);
    const QColor iconColour = mix(m_from.icon, m_to.icon, m_progress);

    // Moved in by half a pixel so that the outline, 1 wide, fills whole pixels and is not cut at
    // the edge: in a width of 100 it runs from 0.5 to 99.5.
    const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(border.alpha() > 0 ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(chip, auth_look::badgeRadius, auth_look::badgeRadius);

    const int iconSize = auth_look::badgeIconSize;
    const QRect iconRect(kPadH, (height() - iconSize) / 2, iconSize, iconSize);
    icons::icon(iconName(), iconColour, iconSize).paint(&p, iconRect);
    p.setPen(text);
    p.setFont(font());
    // QRect::right() is the last column inside the rectangle, hence the + 1: an icon of 16
    // starting at 10 ends at 25, and the text begins at 32. The local variable text is the colour,
    // so the label needs this->text().
    p.drawText(QRect(iconRect.right() + 1 + kIconGap, 0,
                     width() - iconRect.right() - kIconGap - kPadH, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, this->text());
}

// Show events recur whenever the badge reappears. The flag limits it to one request in its
// lifetime, and a request without an answer is not repeated.
void BuildBadge::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (m_fetchStarted)
        return;
    m_fetchStarted = true;
    detach(fetchLatest());
}

QCoro::Task<> BuildBadge::fetchLatest()
{
    // The badge can be destroyed while the request is under way, so no member may be used after
    // the wait until self has been checked.
    QPointer<BuildBadge> self(this);
    const std::optional<AppVersion> answer = co_await AppVersionService::fetchLatest();
    // No answer: the badge stays without a latest build.
    if (!self || !answer)
        co_return;

    // Kept apart from m_latest so that the details dialog can tell an answer without a build
    // number from no answer at all.
    m_answered = true;
    m_latest = answer->latestBuild;
    // An address missing from the answer leaves the one set in the constructor.
    if (answer->mobileUrl)
        m_mobileUrl = *answer->mobileUrl;
    if (answer->desktopUrl)
        m_desktopUrl = *answer->desktopUrl;
    m_releaseNotes = answer->releaseNotes;
    applyLook(true);
    // Comes last, so that receivers already read the new values and look.
    emit answered();
}

// Returns a dialog without a parent, which the caller must pass to auth_dialogs::run() or delete.
// Download buttons and release notes appear only for an outdated build.
QDialog *BuildBadge::makeDetailsDialog() const
{
    const bool outdated = isOutdated();
    QDialog *dialog = auth_dialogs::newDialog(QStringLiteral("buildDetailsDialog"),
                                              QStringLiteral("App version"));
    QVBoxLayout *layout = auth_dialogs::column(dialog);
    const QColor iconColour =
        outdated ? auth_look::color(auth_look::badgeAmber) : theme::color(theme::primary);
    auth_dialogs::addTitleRow(
        layout, dialog, outdated ? QStringLiteral("system_update") : QStringLiteral("info_outline"),
        iconColour, plain(QStringLiteral("App version"), QStringLiteral("dialogTitle"), dialog));

    // Adds one line with the caption on the left and a bold value on the right. The caption's
    // object name is derived from the value's: "usingValue" gives "usingValueCaption".
    auto row = [dialog, layout](const QString &caption, const QString &value, const QString &name,
                                const QColor &valueColour) {
        auto *line = new QHBoxLayout;
        QLabel *c = plain(caption, name + QStringLiteral("Caption"), dialog);
        c->setProperty("authCaption", true);
        QLabel *v = plain(value, name, dialog);
        v->setWordWrap(false);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        QPalette pal = v->palette();
        pal.setColor(QPalette::WindowText, valueColour);
        v->setPalette(pal);
        line->addWidget(c, 1);
        line->addWidget(v, 0, Qt::AlignRight);
        layout->addLayout(line);
    };
    // m_latest is tested first because outdated is false for an unknown build too, which would
    // otherwise be shown in green.
    const QColor valueColour = !m_latest  ? auth_look::color(auth_look::badgeGreyText)
                               : outdated ? auth_look::color(auth_look::badgeAmber)
                                          : auth_look::color(auth_look::badgeGreen);
    row(QStringLiteral("You are using"), buildText(AuthService::appBuild),
        QStringLiteral("usingValue"), valueColour);
    const QString latestText = m_latest     ? buildText(*m_latest)
                               : m_answered ? QStringLiteral("Not set")
                                            : QStringLiteral("Checking...");
    row(QStringLiteral("Latest live build"), latestText, QStringLiteral("latestValue"),
        valueColour);

    QString noteText;
    if (outdated)
        noteText =
            QStringLiteral("You are on an older build. Download and install the latest app.");
    else if (m_latest)
        noteText = QStringLiteral("You are on the latest build.");
    else if (m_answered)
        noteText = QStringLiteral("The server has not published a latest build number yet, so this "
                                  "build could not be compared.");
    else
        noteText = QStringLiteral("Could not reach the server to check the live build.");
    layout->addWidget(note(noteText, QStringLiteral("detailsNote"), dialog));

    if (outdated) {
        if (!m_releaseNotes.isEmpty()) {
            QLabel *heading = plain(QStringLiteral("What's new in ") + buildText(*m_latest),
                                    QStringLiteral("releaseNotesHeading"), dialog);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            layout->addWidget(heading);
            auto *scroll = new QScrollArea(dialog);
            scroll->setObjectName(QStringLiteral("releaseNotes"));
            scroll->setFrameShape(QFrame::NoFrame);
            // Lets the list take the width of the scroll area, so notes wrap instead of scrolling
            // sideways; beyond the maximum height they scroll vertically.
            scroll->setWidgetResizable(true);
            scroll->setMaximumHeight(auth_look::notesMaxHeight);
            auto *list = new QWidget(scroll);
            auto *listLayout = new QVBoxLayout(list);
            listLayout->setContentsMargins(0, 0, 0, 0);
            for (const QString &line : m_releaseNotes)
                listLayout->addWidget(bullet(line, list));
            // Takes up spare height, so a few notes stay together at the top.
            listLayout->addStretch();
            scroll->setWidget(list);
            layout->addWidget(scroll);
        }
        layout->addWidget(new DownloadButtons(m_mobileUrl, m_desktopUrl, dialog));
        layout->addWidget(note(
            QStringLiteral(
                "Your login still works on this build -- updating is recommended, not required."),
            QStringLiteral("recommendNote"), dialog));
    }

    auth_dialogs::addCloseButton(layout, dialog);
    return dialog;
}

QCoro::Task<> BuildBadge::showDetails()
{
    // Nothing of the badge is used after the wait, so it may disappear while the dialog is open.
    // The result code is dropped because the dialog asks for no decision.
    co_await auth_dialogs::run(this, makeDetailsDialog());
}
