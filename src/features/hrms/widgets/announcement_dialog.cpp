/*
 * Shows the day's celebrations in a dialog and remembers per user which ones were announced.
 * announceOnce is the full path: unseen drops what the store already lists, the dialog goes up on
 * a backdrop, markSeen records its keys, and untilClosed waits for the user and disposes of the
 * dialog. showAnnouncementDialog takes the same dialog path without reading or writing the store.
 * The shared state is one JSON array of keys in the secure store, under a name built from the
 * username. These functions are coroutines, so widgets held across a wait sit in a QPointer and
 * are tested again afterwards.
 */
#include "features/hrms/widgets/announcement_dialog.h"
#include "core/utils/date_utils.h"

#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/effects.h"
#include "features/hrms/widgets/celebrations_section.h"
#include "features/hrms/widgets/dashboard_card_kit.h"
#include "platform/platform.h"
#include "platform/secure_store.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

// The blue header: gradient, three translucent discs, the party emoji, headline and date.
class AnnouncementHeader : public QWidget
{
public:
    AnnouncementHeader(const QString &headline, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 22, 20, 18);
        column->setSpacing(6);
        auto *party = new QLabel(QStringLiteral("🎉"), this);
        // The radius of 28 px in the style is half of this 56 px square, which makes the label a
        // circle; change both together.
        party->setFixedSize(56, 56);
        party->setAlignment(Qt::AlignCenter);
        party->setStyleSheet(QStringLiteral("font-size: 28px; background: rgba(255,255,255,0.18); "
                                            "border: 1.5px solid rgba(255,255,255,0.35); "
                                            "border-radius: 28px;"));
        column->addWidget(party, 0, Qt::AlignHCenter);
        auto *title = new QLabel(headline, this);
        title->setObjectName(QStringLiteral("announcementHeadline"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
        column->addWidget(title);
        // The English locale is fixed so that the date matches the English texts whatever the
        // system language, and the day is the India day, not the machine's.
        auto *date =
            new QLabel(QLocale(QLocale::English)
                           .toString(date_utils::todayIst(), QStringLiteral("dddd, d MMMM")),
                       this);
        date->setAlignment(Qt::AlignCenter);
        date->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.82); font-size: 12.5px;"));
        column->addWidget(date);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A widget paints before its children, so the gradient and discs stay behind the labels.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor(0xFF004B93));
        g.setColorAt(1, QColor(0xFF0086E6));
        p.fillRect(rect(), g);
        p.setPen(Qt::NoPen);
        // Takes the alpha as a fraction and scales it to 0..255: 0.13 becomes 33.
        auto disc = [&](const QRectF &box, qreal alpha) {
            p.setBrush(QColor(255, 255, 255, qRound(alpha * 255)));
            p.drawEllipse(box);
        };
        const qreal w = width(), h = height();
        disc(QRectF(-18, -26, 84, 84), 0.13);
        // Placed from the right edge so that it follows the width: at 400 px it spans x 326 to
        // 422, and the last 22 px are clipped by the widget.
        disc(QRectF(w + 22 - 96, 18, 96, 96), 0.10);
        disc(QRectF(w - 54 - 70, h + 34 - 70, 70, 70), 0.08);
    }
};

} // namespace

AnnouncementDialog::AnnouncementDialog(const QList<Celebration> &celebrations, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("announcementDialog"));
    setMaximumSize(400, 600);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AnnouncementHeader(headline(celebrations), this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("announcementBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 8);
    auto *section = new CelebrationsSection(false, false, body);
    section->setCelebrations(celebrations);
    bodyLayout->addWidget(section);
    scroll->setWidget(body);
    // The stretch gives spare height to the scroll area alone, so a long list scrolls while the
    // header and the button stay in view.
    column->addWidget(scroll, 1);
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(16, 8, 16, 16);
    footer->setSpacing(10);
    auto *hint = new QLabel(QStringLiteral("You'll find these on your dashboard all day"), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 12px;"));
    footer->addWidget(hint);
    auto *gotIt = new QPushButton(QStringLiteral("Got it"), this);
    gotIt->setObjectName(QStringLiteral("announcementGotIt"));
    gotIt->setFixedHeight(46);
    gotIt->setStyleSheet(QStringLiteral("QPushButton { background: #004B93; color: white; "
                                        "font-weight: 700; border: none; border-radius: 12px; }"));
    // accept() hides the dialog and emits finished, the signal untilClosed waits for.
    connect(gotIt, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(gotIt);
    column->addLayout(footer);
    // Fits the height to the content up to the 600 px maximum: a hint of 420 stays 420, a hint of
    // 750 becomes 600 and the rest scrolls.
    resize(400, qMin(600, sizeHint().height()));
}

void AnnouncementDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Entrance: a linear fade over 340 ms.
    effects::fade(this, 0, 1, Dash::duration(340), QEasingCurve::Linear);
}

void AnnouncementDialog::paintEvent(QPaintEvent *)
{
    // The card paints its own white: as a child of the backdrop nothing else fills it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), 22, 22);
}

// Counts occasions, not people: one person with two occasions gives "2 things to celebrate".
QString AnnouncementDialog::headline(const QList<Celebration> &celebrations)
{
    qsizetype n = 0;
    for (const Celebration &c : celebrations)
        n += c.occasions().size();
    // A sum of one also proves that the list is not empty, so first() is valid here.
    if (n == 1) {
        switch (celebrations.first().kind()) {
        case CelebrationKind::Birthday:
            return QStringLiteral("It's a birthday today");
        case CelebrationKind::Anniversary:
            return QStringLiteral("A work anniversary today");
        case CelebrationKind::Joiner:
            return QStringLiteral("Someone new joined today");
        }
    }
    return QString::number(n) + QStringLiteral(" things to celebrate");
}

namespace {

// Over a barrier of black at 55 % that a click closes; false when it could not be shown.
bool presentAnnouncement(QDialog *dialog, QWidget *context)
{
    DialogBackdropOptions backdrop;
    backdrop.dismissOnBackdrop = true;
    // 0.55 of 255 rounds to an alpha of 140.
    backdrop.scrim = QColor(0, 0, 0, qRound(0.55 * 255));
    backdrop.elevated = false; // the card has no shadow
    DialogBackdrop::setOptions(dialog, backdrop);
    DialogBackdrop::present(dialog, context);
    // Visibility is the test of success here; announceOnce relies on it before it marks anything
    // as seen.
    return dialog->isVisible();
}

// Waits for the dialog to close, then disposes of it. A dialog that is already gone or hidden is
// not waited for.
QCoro::Task<> untilClosed(QPointer<AnnouncementDialog> dialog)
{
    // finished may already have fired, for example when the user closes the dialog while markSeen
    // is still writing; waiting for it then would never end.
    if (dialog && dialog->isVisible())
        co_await qCoro(dialog.data(), &QDialog::finished);
    // Tested again because the dialog may have been destroyed during the wait. deleteLater is used
    // since this can resume from the dialog's own finished signal, where a direct delete would
    // destroy the sender in mid-emission.
    if (dialog)
        dialog->deleteLater();
}

} // namespace

QCoro::Task<> showAnnouncementDialog(QWidget *context, QList<Celebration> celebrations)
{
    if (celebrations.isEmpty())
        co_return;
    // If the dialog cannot be shown, untilClosed skips the wait and still deletes it.
    QPointer<AnnouncementDialog> dialog = new AnnouncementDialog(celebrations, context);
    presentAnnouncement(dialog, context);
    co_await untilClosed(dialog);
}

namespace announcement_seen {

namespace {

// Looks the username up on each call, so the key follows whoever is signed in at that moment. With
// no username it falls back to the unsuffixed key.
QCoro::Task<QString> currentKey()
{
    const std::optional<QString> username = co_await TokenStorage::getUsername();
    co_return storageKey(username.value_or(QString()));
}

QStringList keysOf(const QList<Celebration> &celebrations, int year)
{
    QStringList keys;
    for (const Celebration &c : celebrations)
        keys << c.seenKeys(year);
    return keys;
}

} // namespace

// Trims and lowercases, so " User1 " and "user1" share "hrms_seen_announcements:user1". Changing
// this format makes stored lists unreachable, and their celebrations would be announced again.
QString storageKey(const QString &username)
{
    const QString user = username.trimmed().toLower();
    return user.isEmpty() ? QStringLiteral("hrms_seen_announcements")
                          : QStringLiteral("hrms_seen_announcements:") + user;
}

QCoro::Task<QStringList> seenKeys()
{
    const QString key = co_await currentKey();
    const auto read = co_await platform::secureStore().read(key);
    QStringList keys;
    // A read without an Ok status gives an empty list, as does text that is not a JSON array; the
    // celebrations then count as not announced.
    if (read.status == platform::SecureStore::Status::Ok) {
        for (const QJsonValue &v : QJsonDocument::fromJson(read.value.toUtf8()).array())
            keys << v.toString();
    }
    co_return keys;
}

// The list is taken by value because the coroutine still uses it after its first wait, when a
// caller's temporary could be gone.
QCoro::Task<QList<Celebration>> unseen(QList<Celebration> celebrations, int year)
{
    const QStringList seen = co_await seenKeys();
    QList<Celebration> out;
    for (const Celebration &c : celebrations) {
        const QStringList keys = c.seenKeys(year);
        // One new key is enough to keep the whole celebration, including occasions announced
        // before. A celebration without keys is dropped.
        if (std::any_of(keys.cbegin(), keys.cend(),
                        [&](const QString &k) { return !seen.contains(k); }))
            out << c;
    }
    co_return out;
}

QCoro::Task<> markSeen(QList<Celebration> celebrations, int year)
{
    // Seen by an administrator working as the person: the person has not seen it.
    if (Impersonation::active())
        co_return;
    QStringList seen = co_await seenKeys();
    for (const QString &k : keysOf(celebrations, year)) {
        // Removing before appending keeps a key from appearing twice and moves it to the newest
        // end, where the trim below reaches it last.
        seen.removeAll(k);
        seen << k;
    }
    // Drops from the oldest end: with 305 keys, mid(5) keeps the last 300.
    if (seen.size() > kMaxKeys)
        seen = seen.mid(seen.size() - kMaxKeys);
    const QString key = co_await currentKey();
    const QString value = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(seen)).toJson(QJsonDocument::Compact));
    co_await platform::secureStore().write(key, value);
}

QCoro::Task<bool> announceOnce(QWidget *context, QList<Celebration> celebrations, int year)
{
    // The context may be destroyed while the store is being read, so it is tracked here and tested
    // after the wait.
    QPointer<QWidget> anchor(context);
    const QList<Celebration> fresh = co_await unseen(celebrations, year);
    if (fresh.isEmpty() || !anchor)
        co_return false;
    // Built from the unseen celebrations only, so the headline counts just those.
    QPointer<AnnouncementDialog> dialog = new AnnouncementDialog(fresh, anchor);
    if (!presentAnnouncement(dialog, anchor)) {
        // It never became visible and nothing waits on it, so it can be deleted directly.
        delete dialog;
        co_return false;
    }
    // Marked once it is on screen, so a dialog that never showed is offered again.
    co_await markSeen(fresh, year);
    // The caller gets true only after the dialog has closed, so whatever it does next does not
    // overlap the announcement.
    co_await untilClosed(dialog);
    co_return true;
}

} // namespace announcement_seen
