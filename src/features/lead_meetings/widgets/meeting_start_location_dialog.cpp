/*
 * Builds the body of the confirmation dialog and lets the address lookup run beside it.
 * confirmMeetingStartLocation lays out the rows, starts fillAddress without awaiting it, then
 * awaits the dialog itself. The two coroutines meet in one shared Found, which fillAddress writes
 * and the confirm step reads once the dialog has closed. The map link comes from a base address
 * held once for the whole process, so a changed base applies to the dialogs built after it.
 */
#include "features/lead_meetings/widgets/meeting_start_location_dialog.h"

#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "core/widgets/spinner.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_actions.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace meeting_maps {

namespace {
// A function-local static is constructed on first use, so other static initialisers can call this
// in any order. The reference lets the setter and the getter work on the same string.
QString &base()
{
    static QString value = QStringLiteral("https://www.google.com/maps");
    return value;
}
} // namespace

QString mapSearchBase()
{
    return base();
}

void setMapSearchBase(const QString &value)
{
    base() = value;
}

// The base must carry no query of its own, because "?q=" is appended as it stands.
QString mapUrl(double latitude, double longitude)
{
    return mapSearchBase() + QStringLiteral("?q=") + MeetingService::coordinateText(latitude) +
           QLatin1Char(',') + MeetingService::coordinateText(longitude);
}

} // namespace meeting_maps

namespace meeting_start_location_dialog {

namespace {

// Held by shared_ptr because either side may finish first: the lookup can outlast the dialog, and
// the dialog can outlast the lookup.
struct Found
{
    bool busy = true;
    std::optional<QString> address;
};

// All parameters are taken by value so they live in the coroutine frame after the caller has moved
// on. The QPointers turn null when the widgets are deleted.
QCoro::Task<> fillAddress(QPointer<QLabel> text, QPointer<QWidget> pin, QPointer<QWidget> spinner,
                          AddressLookup lookup, std::shared_ptr<Found> found)
{
    std::optional<QString> address;
    // The caller drops this task, so a throw from the lookup would reach nobody. It is turned into
    // "no address" here, and the dialog stays usable.
    try {
        QCoro::Task<std::optional<QString>> looking = lookup();
        address = co_await std::move(looking);
    } catch (...) {
        address.reset();
    }
    // The widgets may have been destroyed during the await. Without the label there is nothing
    // left to update.
    if (!text)
        co_return;
    found->busy = false;
    found->address = address;
    if (spinner)
        spinner->hide();
    // Tests presence, not content: an empty string that is present still counts as an address.
    if (address) {
        if (pin)
            pin->show();
        text->setText(*address);
        text->setFont(lm_look::ui(13, 600));
    } else {
        text->setText(QStringLiteral("Address not found -- the coordinates below will be saved."));
    }
}

} // namespace

// Gives nullopt for every way out but START MEETING. The coordinates come back exactly as passed
// in.
QCoro::Task<std::optional<MeetingStartLocation>>
confirmMeetingStartLocation(QWidget *context, double latitude, double longitude,
                            AddressLookup lookup, bool offline, QString venue)
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        lm_look::label(QStringLiteral("You are here"), lm_look::ui(12, 500), lm_look::muted, body));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *spinner = new Spinner(14, 2, QColor::fromRgba(lm_look::brandBlue), body);
    row->addWidget(spinner, 0, Qt::AlignTop);
    auto *pin = new QLabel(body);
    pin->setPixmap(
        icons::icon(QStringLiteral("place"), QColor::fromRgba(lm_look::red), 18).pixmap(18, 18));
    // Spinner and pin share the start of the row; the pin appears only once an address has
    // replaced the spinner.
    pin->hide();
    row->addWidget(pin, 0, Qt::AlignTop);
    auto *address = lm_look::label(QStringLiteral("Finding the address..."), lm_look::ui(13, 400),
                                   lm_look::ink, body, QStringLiteral("startAddressText"));
    address->setWordWrap(true);
    row->addWidget(address, 1);
    col->addLayout(row);
    col->addWidget(lm_look::label(meeting_actions::coordinatesText(latitude, longitude),
                                  lm_look::ui(12, 400), lm_look::muted, body,
                                  QStringLiteral("startCoordinatesText")));
    auto *map = lm_look::textButton(QStringLiteral("View on Google Map"), lm_look::brandBlue, body,
                                    QStringLiteral("startMapLink"));
    // Built once and captured by value, so the click handler needs nothing from this coroutine's
    // frame.
    const QString mapUrl = meeting_maps::mapUrl(latitude, longitude);
    QObject::connect(map, &QPushButton::clicked, map,
                     [mapUrl] { link_helper::openWebLink(mapUrl); });
    col->addWidget(map, 0, Qt::AlignLeft);
    // Trimming serves only the blank test; the venue is shown as passed.
    if (offline && !venue.trimmed().isEmpty()) {
        auto *divider = new QFrame(body);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color:%1;").arg(lm_look::css(lm_look::line)));
        col->addWidget(divider);
        col->addWidget(lm_look::label(QStringLiteral("Meeting venue"), lm_look::ui(12, 500),
                                      lm_look::muted, body));
        auto *venueText = lm_look::label(venue, lm_look::ui(13, 500), lm_look::ink, body,
                                         QStringLiteral("startVenueText"));
        venueText->setWordWrap(true);
        col->addWidget(venueText);
    }
    // The second value of each choice is the result code; START MEETING's 1 is the one compared
    // after the dialog closes.
    const QList<lm_look::Choice> choices{
        {QStringLiteral("CANCEL"), 0, false, QStringLiteral("startPlaceCancel")},
        {QStringLiteral("START MEETING"), 1, true, QStringLiteral("startPlaceConfirm")}};
    QDialog *dialog = lm_look::choiceDialog(QStringLiteral("meetingStartPlaceDialog"),
                                            offline ? QStringLiteral("Confirm meeting location")
                                                    : QStringLiteral("Confirm location"),
                                            {}, choices, body);
    auto found = std::make_shared<Found>();
    // The task starts at once, runs to its first suspension and goes on after its handle is
    // dropped. Awaiting it here would hold the dialog back until the lookup ended.
    fillAddress(address, pin, spinner, std::move(lookup), found);
    const int code = co_await lm_look::runDialog(context, dialog);
    if (code != 1)
        co_return std::nullopt;
    co_return MeetingStartLocation{latitude, longitude, found->address};
}

} // namespace meeting_start_location_dialog
