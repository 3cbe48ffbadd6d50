/*
 * Turns the device position into a meeting place that the user has agreed to.
 * captureMeetingLocation drives it in a loop: it captures a position, discards a last known one
 * that is too old, then asks for confirmation or, when a place is required, for location to be
 * turned on. The dialogs are only built by their functions; the loop shows them and acts on their
 * result codes. Giving up yields no value at all, whereas an optional place that could not be read
 * yields a value with empty fields, and callers rely on that difference.
 */
#include "features/meetings/widgets/meeting_actions_location.h"

#include "features/attendance/services/punch_location_capture.h"
#include "features/hrms_client/models/punch_location.h"
#include "features/meetings/models/meeting_location.h"
#include "features/meetings/widgets/meetings_look.h"

#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "platform/location.h"
#include "platform/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *locText(const QString &text, const QString &style)
{
    return crm_meetings_ui::plainLabel(text, style);
}

QString locInk(bool semiBold)
{
    return QStringLiteral("font-size:12.5px;color:%1;%2")
        .arg(mtg::css(QColor::fromRgba(mtg::ink)),
             semiBold ? QStringLiteral("font-weight:600;") : QString());
}

QString locMuted()
{
    return QStringLiteral("font-size:11.5px;color:%1;").arg(mtg::css(QColor::fromRgba(mtg::muted)));
}

// A hidden widget counts as gone, so no question pops up over a page the user left while the
// position was being read.
bool contextShown(const QPointer<QWidget> &context)
{
    return context && context->isVisible();
}

// A last known position counts only while fresh; a stale one becomes a capture without
// coordinates whose note gives its age.
PunchLocation withFreshness(PunchLocation capture)
{
    // Passes other captures through untouched. A missing source reads as an empty string and so is
    // not taken for a last known position.
    if (capture.source.value_or(QString()) != QLatin1String("LAST_KNOWN") ||
        !capture.hasCoordinates())
        return capture;
    // Stays invalid if the platform call throws, so the freshness test and the note then work from
    // an invalid time instead of the exception ending the capture.
    QDateTime when;
    try {
        when = platform::location().lastKnownPosition().timestamp;
    } catch (...) {
    }
    if (meeting_location::isFresh(when))
        return capture;
    // Built from an empty capture instead of clearing fields, so the old coordinates cannot slip
    // through; only the device is carried over.
    PunchLocation stale;
    stale.source = QStringLiteral("UNAVAILABLE");
    stale.device = capture.device;
    stale.locationNote = meeting_location::staleNote(when);
    return stale;
}

// Two functions of the same name are used: the unqualified one is awaited for a denied permission,
// the platform's own is called for any other source.
QCoro::Task<> openSettingsFor(PunchLocation capture)
{
    if (capture.source.value_or(QString()) == QLatin1String("DENIED")) {
        co_await openLocationSettings();
        co_return;
    }
    // A failure to open the settings is swallowed, so the caller's loop goes on to capture again
    // and can ask once more.
    try {
        platform::location().openLocationSettings();
    } catch (...) {
    }
}

} // namespace

// The layouts make the dialog the parent of the body widgets and buttons, so they are deleted with
// it. The caller connects the buttons; nothing here closes the dialog.
MtgDialog::MtgDialog(const QString &icon, const QColor &color, const QString &title,
                     const QList<QWidget *> &body, const QList<QAbstractButton *> &actions,
                     QWidget *parent)
    : QDialog(parent)
{
    setMaximumWidth(400);
    setMinimumWidth(320);
    // The class selector keeps the white rounded background on the dialog itself and off its
    // labels and buttons.
    setStyleSheet(QStringLiteral("MtgDialog{background:white;border-radius:12px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *box = new QLabel;
    box->setFixedSize(32, 32);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(
        QStringLiteral("background:%1;border-radius:8px;").arg(mtg::css(color, 0.12)));
    box->setPixmap(icons::icon(icon, color, 18).pixmap(18, 18));
    head->addWidget(box);
    auto *titleLabel = locText(title, QStringLiteral("font-size:15px;font-weight:bold;color:%1;")
                                          .arg(mtg::css(QColor::fromRgba(mtg::ink))));
    titleLabel->setObjectName(QStringLiteral("mtgDialogTitle"));
    head->addWidget(titleLabel, 1);
    column->addLayout(head);
    for (QWidget *w : body)
        column->addWidget(w);
    column->addSpacing(6);
    if (actions.size() > 2) {
        // Walks backwards so the main action comes first: {Cancel, Settings, Try again} is stacked
        // as Try again, Settings, Cancel. Two buttons skip this branch and keep their given order.
        for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
            (*it)->setMinimumHeight(34);
            column->addWidget(*it);
        }
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addStretch();
        for (QAbstractButton *b : actions)
            row->addWidget(b);
        column->addLayout(row);
    }
}

namespace meeting_location_capture {

MtgDialog *turnOnDialog(const PunchLocation &capture, const QString &actionWord)
{
    // Decides the title, the instruction and the settings button together, so they agree with each
    // other. A missing source counts as not denied.
    const bool denied = capture.source.value_or(QString()) == QLatin1String("DENIED");
    const QString note = capture.locationNote.value_or(QString());
    auto *noteLabel = locText(
        note.isEmpty() ? QStringLiteral("Your location could not be read.") : note, locInk(true));
    noteLabel->setObjectName(QStringLiteral("mtgLocationNote"));
    auto *how = locText(denied ? QStringLiteral("Allow location for this app, then tap Try again.")
                               : QStringLiteral("Switch on location (GPS), then tap Try again."),
                        locInk(false));
    // Only the exact word "Start" gives "started"; any other word gives "completed", so the
    // spelling used by the callers matters.
    auto *why =
        locText(QStringLiteral("An in-person meeting records where it was held, so it "
                               "cannot be %1 without your location.")
                    .arg(actionWord == QLatin1String("Start") ? QStringLiteral("started")
                                                              : QStringLiteral("completed")),
                locMuted());
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("mtgLocationCancel"));
    crm_meetings_ui::mtgTextButton(cancel);
    auto *settings = new QPushButton(denied ? QStringLiteral("App settings")
                                            : QStringLiteral("Location settings"));
    settings->setObjectName(QStringLiteral("mtgLocationSettings"));
    crm_meetings_ui::mtgOutlinedButton(settings);
    auto *retry = new QPushButton(QStringLiteral("Try again"));
    retry->setObjectName(QStringLiteral("mtgLocationRetry"));
    crm_meetings_ui::mtgFilledButton(retry);
    auto *dialog = new MtgDialog(QStringLiteral("location_off"), QColor::fromRgba(mtg::redAccent),
                                 denied ? QStringLiteral("Allow location")
                                        : QStringLiteral("Turn on location"),
                                 {noteLabel, how, why}, {cancel, settings, retry});
    dialog->setObjectName(QStringLiteral("mtgTurnOnLocation"));
    // Cancel is 0, the same as QDialog::Rejected, so dismissing the dialog with Escape reads as
    // Cancel. Retry and Settings, 10 and 11, stay clear of QDialog::Accepted, which is 1.
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(Cancel); });
    QObject::connect(settings, &QPushButton::clicked, dialog, [dialog] { dialog->done(Settings); });
    QObject::connect(retry, &QPushButton::clicked, dialog, [dialog] { dialog->done(Retry); });
    return dialog;
}

// Meant for a capture that has coordinates, which captureMeetingLocation tests first; the zero
// fallbacks do not come into play there.
MtgDialog *confirmDialog(const PunchLocation &capture, const QString &actionWord)
{
    const double lat = capture.lat.value_or(0);
    const double lng = capture.lng.value_or(0);
    auto *label = locText(capture.label(), locInk(true));
    // Rounded for display only: 12.3456789 shows as 12.34568, while the recorded place keeps the
    // full value.
    auto *coords =
        locText(QString::number(lat, 'f', 5) + QStringLiteral(", ") + QString::number(lng, 'f', 5),
                locMuted());
    coords->setObjectName(QStringLiteral("mtgLocationCoords"));
    auto *map = new QPushButton(QStringLiteral("View on Google Maps"));
    map->setObjectName(QStringLiteral("mtgLocationMap"));
    map->setCursor(Qt::PointingHandCursor);
    map->setFlat(true);
    map->setStyleSheet(QStringLiteral("QPushButton{color:%1;text-decoration:underline;border:none;"
                                      "text-align:left;font-size:12.5px;padding:0;}")
                           .arg(mtg::css(QColor::fromRgba(mtg::brandBlue))));
    // Made from the same coordinates as the recorded link, so the map shows the place being
    // confirmed. It is captured by value because the click comes after this function returns, and
    // it leaves the dialog open.
    const QString link = meeting_location::coordinateLink(lat, lng);
    QObject::connect(map, &QPushButton::clicked, map, [link] { link_helper::openWebLink(link); });
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("mtgLocationCancel"));
    crm_meetings_ui::mtgTextButton(cancel);
    auto *confirm = new QPushButton(actionWord);
    confirm->setObjectName(QStringLiteral("mtgLocationConfirm"));
    crm_meetings_ui::mtgFilledButton(confirm);
    auto *dialog = new MtgDialog(QStringLiteral("my_location"), QColor::fromRgba(mtg::brandBlue),
                                 actionWord + QStringLiteral(" meeting here?"),
                                 {label, coords, map}, {cancel, confirm});
    dialog->setObjectName(QStringLiteral("mtgConfirmLocation"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

} // namespace meeting_location_capture

// Another pass follows only after Try again or Settings, and each pass reads a new position; the
// other paths return. The widget is tested again after each capture and each dialog, since either
// wait can outlast it.
QCoro::Task<std::optional<CrmMeetingPlace>>
captureMeetingLocation(QWidget *context, QString actionWord, bool required)
{
    QPointer<QWidget> ctx(context);
    for (;;) {
        const PunchLocation raw = co_await capturePunchLocation();
        const PunchLocation capture = withFreshness(raw);
        if (!ctx)
            co_return std::nullopt;
        if (capture.hasCoordinates()) {
            // Tested only when a question is about to be shown.
            if (!contextShown(ctx))
                co_return std::nullopt;
            MtgDialog *confirm = meeting_location_capture::confirmDialog(capture, actionWord);
            const int answer = co_await crm_meetings_ui::showDialog(confirm, ctx, true);
            if (answer != QDialog::Accepted || !ctx)
                co_return std::nullopt;
            // The coordinates and the link come from the same capture the user has just confirmed,
            // with no second reading in between.
            CrmMeetingPlace place;
            place.latitude = capture.lat;
            place.longitude = capture.lng;
            place.location = meeting_location::coordinateLink(*capture.lat, *capture.lng);
            co_return place;
        }
        // Comes before the visibility test, so an online meeting without a position goes ahead
        // with an empty place even if its page is hidden.
        if (!required)
            co_return CrmMeetingPlace{};
        if (!contextShown(ctx))
            co_return std::nullopt;
        MtgDialog *ask = meeting_location_capture::turnOnDialog(capture, actionWord);
        const int choice = co_await crm_meetings_ui::showDialog(ask, ctx, false);
        if (!ctx)
            co_return std::nullopt;
        // Settings leads straight to a new capture without a separate Try again; if there is still
        // no position, the dialog comes back.
        if (choice == meeting_location_capture::Settings)
            co_await openSettingsFor(capture);
        else if (choice != meeting_location_capture::Retry)
            co_return std::nullopt;
    }
}
