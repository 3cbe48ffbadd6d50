/*
 * Builds the small controls shared by the training screens, from plain labels and buttons to star
 * ratings, a check-in button, a segmented strip, file cards and the feedback dialog. Programme and
 * file data arrive as JSON, are copied into the widgets and closures, and go back to the caller
 * through callbacks or a dialog result. Sends pass through a SendGuard, which yields the outcome
 * and the text to show. The coroutines hold widgets through QPointer and test them after a wait,
 * because a page can be rebuilt or closed while a request or dialog is open.
 */
#include "features/training/widgets/training_controls.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/utils/document_opener.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/control_look.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/tasks/forms/forms_service.h"
#include "features/training/models/training_ui.h"
#include "features/training/widgets/training_send_dialog.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <qcoro/qcorosignal.h>

#include <cmath>
#include <memory>

using namespace training_kit;

QLabel *training_kit::label(const QString &text, QRgb color, qreal size, int weight, bool wrap)
{
    auto *l = new QLabel(text);
    l->setFont(controls::textFont(size, weight));
    l->setStyleSheet(controls::textColorSheet(QColor::fromRgba(color)));
    l->setWordWrap(wrap);
    // QLabel otherwise detects rich text by itself, so a title containing "<b>" would be rendered
    // as markup instead of shown as typed.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The colour tints both the text and the icon, and an empty icon name gives a text-only button.
// The disabled text colour is fixed in the sheet, whatever colour is passed.
QPushButton *training_kit::textButton(const QString &text, const QString &icon, QRgb color)
{
    auto *b = new QPushButton(text);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, QColor::fromRgba(color), 16));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(controls::textFont(12.5, 700));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; "
                                    "background: transparent; } QPushButton:disabled { color: #94A3B8; }")
                         .arg(theme::css(QColor::fromRgba(color))));
    return b;
}

// Rounds the magnitude and puts the sign back afterwards, so halves move away from zero on both
// sides: 2.25 becomes 22.5, then 23, then "2.3", and -2.25 gives "-2.3".
QString training_kit::oneDecimal(double v)
{
    const double r = std::round(std::abs(v) * 10.0) / 10.0;
    return QString::number(v < 0 ? -r : r, 'f', 1);
}

QString training_kit::failureText(const QString &message)
{
    QString m = message;
    const int at = m.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: " with its trailing space. Only the first occurrence goes,
    // and text before it stays: "Exception: No seats" becomes "No seats".
    if (at >= 0)
        m.remove(at, 11);
    return m.trimmed();
}

// The look follows whether feedback exists: a secondary button with the edit icon when it does, a
// primary one with giveIcon when not. Both forms share one object name, and the caller connects
// the click.
QPushButton *training_kit::feedbackButton(bool given, const QString &giveIcon)
{
    auto *b =
        new QPushButton(given ? QStringLiteral("Edit feedback") : QStringLiteral("Give feedback"));
    b->setObjectName(QStringLiteral("trainingGiveFeedback"));
    if (given) {
        b->setIcon(icons::icon(QStringLiteral("edit"), rgb(kViolet), 16));
        workforce_ui::wfSecondaryButton(b, rgb(kViolet));
    } else {
        b->setIcon(icons::icon(giveIcon, Qt::white, 16));
        workforce_ui::wfPrimaryButton(b, rgb(kViolet));
    }
    return b;
}

QToolButton *training_kit::removeButton(const QString &objectName, const QString &tooltip,
                                        QObject *context, std::function<void()> onRemove)
{
    auto *rm = new QToolButton;
    rm->setObjectName(objectName);
    rm->setToolTip(tooltip);
    rm->setAutoRaise(true);
    rm->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(kSlate), 16));
    QObject::connect(rm, &QToolButton::clicked, context, [context, onRemove = std::move(onRemove)] {
        // Runs the callback from the event loop after the click has been fully handled, since
        // removing a row usually deletes this very button. With context as receiver, the call is
        // dropped if context is destroyed first.
        QTimer::singleShot(0, context, onRemove);
    });
    return rm;
}

// ---- Stars

TrainingStars::TrainingStars(std::optional<double> value, int size, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingStars"));
    // No rating counts as 0 and draws five empty stars.
    const double v = value.value_or(0);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 1; i <= 5; ++i) {
        // A star is full from its own number and half from 0.5 below it. For 3.5, stars 1 to 3 are
        // full, star 4 is half and star 5 empty; 3.4 misses the 3.5 step and shows three full
        // stars only.
        QString kind = v >= i ? QStringLiteral("full") : v >= i - 0.5 ? QStringLiteral("half")
                                                                       : QStringLiteral("empty");
        m_kinds << kind;
        auto *l = new QLabel;
        const QString icon = kind == u"full"   ? QStringLiteral("star")
                             : kind == u"half" ? QStringLiteral("star_half")
                                               : QStringLiteral("star_border");
        const QColor c = kind == u"empty" ? QColor(0xFF94A3B8) : QColor(0xFFF59E0B);
        l->setPixmap(icons::icon(icon, c, size).pixmap(size, size));
        row->addWidget(l);
    }
    row->addStretch(1);
}

TrainingStarInput::TrainingStarInput(const QString &caption, std::optional<int> value,
                                     std::function<void(std::optional<int>)> onChange, bool optional,
                                     QWidget *parent)
    : QWidget(parent), m_value(value), m_optional(optional), m_onChange(std::move(onChange))
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(label(optional ? caption + QStringLiteral(" (optional)") : caption, kSlate, 12, 600));
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    for (int i = 1; i <= 5; ++i) {
        auto *b = new QToolButton;
        b->setObjectName(QStringLiteral("trainingStar%1").arg(i));
        b->setAutoRaise(true);
        b->setIconSize(QSize(28, 28));
        b->setToolTip(word(i));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, i] {
            // Clicking the star that is already chosen clears an optional rating. A required one
            // ignores the click, so once set it can be changed but not removed, and onChange isn't
            // called.
            if (m_value && *m_value == i) {
                if (!m_optional)
                    return;
                m_value.reset();
            } else {
                m_value = i;
            }
            // The stars are redrawn before the callback runs, so the row already shows the value
            // the callback receives, which is empty after a clear.
            restyle();
            if (m_onChange)
                m_onChange(m_value);
        });
        m_stars << b;
        row->addWidget(b);
    }
    m_word = label({}, kViolet, 12.5, 700, false);
    row->addSpacing(8);
    row->addWidget(m_word);
    row->addStretch(1);
    col->addLayout(row);
    // Shows the initial value without calling onChange; the caller already knows it.
    restyle();
}

// Maps 1 to 5 onto the list, so 4 reads index 3, "Very good". No rating and numbers outside that
// range give an empty string, which blanks the word beside the stars.
QString TrainingStarInput::word(std::optional<int> v)
{
    static const QStringList words{"Poor", "Fair", "Good", "Very good", "Excellent"};
    if (!v || *v < 1 || *v > 5)
        return {};
    return words.at(*v - 1);
}

void TrainingStarInput::restyle()
{
    for (int i = 0; i < m_stars.size(); ++i) {
        // i counts from 0, so a value of 3 lights indexes 0, 1 and 2. No value lights none.
        const bool lit = m_value && *m_value > i;
        m_stars[i]->setIcon(icons::icon(lit ? QStringLiteral("star") : QStringLiteral("star_border"),
                                        lit ? QColor(0xFFF59E0B) : QColor(0xFF94A3B8), 28));
    }
    m_word->setText(word(m_value));
}

// ---- Check-in

TrainingCheckInButton::TrainingCheckInButton(const QJsonObject &programme,
                                             std::function<void(QJsonObject)> onDone, QWidget *parent)
    : QWidget(parent), m_id(programme.value(QStringLiteral("id")).toInteger()), m_onDone(std::move(onDone))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(QStringLiteral("Mark me present"));
    m_button->setObjectName(QStringLiteral("trainingCheckIn"));
    m_button->setIcon(icons::icon(QStringLiteral("how_to_reg"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(m_button, QColor::fromRgba(kViolet));
    row->addWidget(m_button);
    row->addStretch(1);
    m_send = new send::SendGuard(this, {QStringLiteral("your check-in"), QStringLiteral("recorded")});
    m_send->addControl(m_button);
    QPointer<TrainingCheckInButton> self(this);
    // Messages from the guard appear only while the button is on screen. The weak pointer covers a
    // notifier call made after the button is destroyed.
    m_send->setNotifier([self](const QString &text, send::SendGuard::Tone tone) {
        if (self && self->isVisible())
            workforce_ui::wfSnack(self, failureText(text), send::toldAsFailure(tone));
    });
    connect(m_button, &QPushButton::clicked, this, [self] {
        // The click handler can't wait for the coroutine, so the task is detached and checkIn()
        // watches the button's lifetime itself.
        if (self)
            detach(self->checkIn());
    });
}

// Sends one check-in through the guard, then tells the page through m_onDone and the finished
// signal. An ignored run or a destroyed button ends it without either.
QCoro::Task<> TrainingCheckInButton::checkIn()
{
    QPointer<TrainingCheckInButton> self(this);
    const qint64 id = m_id;
    // Captures the id by value and not this, so the request doesn't depend on the button still
    // existing. The string handed to the step is not used.
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::checkInTraining(id));
    };
    // The fingerprint is made from the programme id alone, so nothing else about the click enters
    // it.
    auto running = m_send->run(send::fingerprint(QJsonObject{{"check_in", id}}), step);
    const send::Outcome outcome = co_await std::move(running);
    // The button may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        m_send->reset();
        if (isVisible())
            workforce_ui::wfSnack(this, QStringLiteral("You're marked present."));
        // The callback may rebuild the page and delete this button. That is why self is tested
        // again below and no member is used in between.
        if (m_onDone)
            m_onDone(outcome.reply);
    }
    // Also emitted after a failed check-in, with false; m_onDone runs on success only.
    if (self)
        emit self->finished(outcome.ok());
}

QPushButton *training_kit::choiceChip(const QString &text, const QString &objectName)
{
    auto *chip = new QPushButton(text);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(controls::textFont(12.5, 600));
    // 26 is the 24px content height in the sheet plus a 1px border above and below; change the two
    // together.
    chip->setFixedHeight(26);
    chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #E3E9F2; border-radius: 12px; padding: 0 10px; font-size: 12px; "
                                       "background: white; color: #334155; min-height: 24px; max-height: 24px; }"
                                       "QPushButton:checked { border-color: #7C3AED; color: #7C3AED; background: #F1EAFE; }"));
    return chip;
}

// ---- Segments

namespace {
// Length of the selection change in milliseconds, shared by every strip in the process.
int s_segmentMs = 160;
} // namespace

void TrainingSegments::setChangeMs(int ms)
{
    // Negative values become 0, which switches the animation off. Strips built later pick up the
    // new value; one already moving keeps its duration.
    s_segmentMs = std::max(0, ms);
}

int TrainingSegments::changeMs()
{
    return s_segmentMs;
}

TrainingSegments::TrainingSegments(const QList<TrainingSegment> &segments, const TrainingSegments *replacing,
                                   QWidget *parent)
    : QWidget(parent), m_segments(segments)
{
    setObjectName(QStringLiteral("trainingSegments"));
    // A strip is rebuilt on a change, not updated. The strip it replaces is read only inside this
    // constructor to learn the starting look and isn't kept, so it may be deleted afterwards.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (int i = 0; i < segments.size(); ++i) {
        const TrainingSegment &s = segments.at(i);
        auto *b = new QPushButton(s.label, this);
        b->setObjectName(QStringLiteral("trainingSegment"));
        b->setProperty("selected", s.selected);
        // Room for two 15px icons with a 4px gap: 15 + 4 + 15 = 34. restyle() draws its pixmap to
        // the same measure.
        b->setIconSize(QSize(34, 15));
        b->setFont(controls::textFont(12.5, 700));
        b->setToolTip(s.tooltip);
        b->setMinimumHeight(34);
        b->setCursor(s.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A segment without a tap handler keeps the arrow cursor and connects nothing.
        if (s.onTap) {
            auto tap = s.onTap;
            connect(b, &QPushButton::clicked, this, [tap] { tap(); });
        }
        m_buttons << b;
        row->addWidget(b, 1);
        // The shadow starts fully transparent and restyle() fades it in. m_buttons, m_shadows,
        // m_from and m_look gain one entry per segment here, and restyle() reads all four by the
        // same index.
        m_shadows << effects::addShadow(b, effects::Shadow{6, QPoint(0, 1), QColor(15, 23, 42, 0), 10});
        // Positions can only be matched when both strips have the same number of segments.
        // Otherwise each segment starts at its final look and nothing moves.
        const bool same = replacing && replacing->m_segments.size() == segments.size();
        m_from << (same ? replacing->look(i) : (s.selected ? 1.0 : 0.0));
        m_look << m_from.last();
    }
    bool moves = false;
    // Looks for a segment that doesn't start where it should end. Moving the choice from the first
    // to the second of two gives starts {1, 0} against targets {0, 1}, so the strip animates;
    // rebuilding with the same choice at rest doesn't.
    for (int i = 0; i < m_from.size(); ++i)
        moves |= m_from.at(i) != (m_segments.at(i).selected ? 1.0 : 0.0);
    if (!moves || s_segmentMs <= 0) {
        restyle(1.0);
        return;
    }
    // Draws the old look at once, so the strip doesn't appear unstyled before the first animation
    // step.
    restyle(0.0);
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(s_segmentMs);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { restyle(v.toDouble()); });
    // Pins the end look when the animation finishes. The animation then deletes itself, and as a
    // child of the strip it also goes if the strip is destroyed first.
    connect(anim, &QAbstractAnimation::finished, this, [this] { restyle(1.0); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Gives the current, possibly half-way look from 0 (unselected) to 1 (selected). A strip replaced
// in mid-animation thus hands over where it stood and the new one doesn't jump. An index out of
// range gives 0.
double TrainingSegments::look(int index) const
{
    return m_look.value(index, 0.0);
}

// Draws all segments at progress t, from 0 for the starting look to 1 for the target.
void TrainingSegments::restyle(double t)
{
    // Mixes each channel linearly, alpha included: k = 0 gives a, k = 1 gives b.
    const auto blend = [](QRgb a, QRgb b, double k) {
        const QColor x = QColor::fromRgba(a), y = QColor::fromRgba(b);
        return QColor::fromRgbF(x.redF() + (y.redF() - x.redF()) * k, x.greenF() + (y.greenF() - x.greenF()) * k,
                                x.blueF() + (y.blueF() - x.blueF()) * k, x.alphaF() + (y.alphaF() - x.alphaF()) * k);
    };
    for (int i = 0; i < m_buttons.size(); ++i) {
        const TrainingSegment &s = m_segments.at(i);
        const double to = s.selected ? 1.0 : 0.0;
        // From start 1 to target 0, t = 0.25 gives 1 + (0 - 1) * 0.25 = 0.75, while the newly
        // chosen segment stands at 0.25. The value is stored in m_look for look().
        const double on = m_from.at(i) + (to - m_from.at(i)) * t;
        m_look[i] = on;
        QPushButton *b = m_buttons.at(i);
        const QColor fg = blend(kSlate, kViolet, on);
        // The status mark (ticked or empty circle) and the segment's own icon, side by side.
        QPixmap both(34 * 2, 15 * 2);
        // The pixmap holds 68 by 30 real pixels. With the ratio set before painting, the drawing
        // below uses the logical 34 by 15 size and stays sharp on dense screens.
        both.setDevicePixelRatio(2);
        both.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the icon; a pixmap
            // shouldn't be copied while it is being painted on.
            QPainter p(&both);
            // A mark can't be half ticked, so it switches at the midpoint while the colours fade.
            const bool ticked = on >= 0.5;
            p.drawPixmap(0, 0, icons::icon(ticked ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                           blend(0xFF94A3B8, kViolet, on), 15)
                                   .pixmap(15, 15));
            p.drawPixmap(19, 0, icons::icon(s.icon, fg, 15).pixmap(15, 15));
        }
        b->setIcon(QIcon(both));
        // Fill and border fade through their alpha, so an unselected segment lets the track from
        // paintEvent() show through.
        QColor fill = Qt::white;
        fill.setAlphaF(on);
        QColor border = QColor::fromRgba(0xFFE3E9F2);
        border.setAlphaF(on);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 10px; "
                                        "color: %3; padding: 4px 10px; }")
                             .arg(theme::css(fill), theme::css(border), theme::css(fg)));
        // The shadow's alpha follows the same value: 28 when selected, int(28 * 0.25) = 7 a
        // quarter of the way.
        effects::setShadow(m_shadows.at(i), effects::Shadow{6, QPoint(0, 1), QColor(15, 23, 42, int(28 * on)), 10});
    }
}

void TrainingSegments::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFFE3E9F2), 1));
    // The track behind the buttons. The half pixel inset below puts the 1px outline on pixel
    // centres, so it isn't cut off at the widget's edge.
    p.setBrush(QColor(0xFFF4F7FC));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
}

// ---- Files

namespace {

QString fileExt(const QJsonObject &entry)
{
    return training_ui::text(entry, "file_ext");
}

} // namespace

// Opens an allowed document type directly; other types are downloaded into a folder the person
// picks. The entry is taken by value because the coroutine outlives the caller's copy.
QCoro::Task<> training_ui::openTrainingFile(QWidget *context, QJsonObject entry)
{
    QPointer<QWidget> guard(context);
    const QString file = text(entry, "file").trimmed();
    if (file.isEmpty()) {
        workforce_ui::wfSnack(context, QStringLiteral("No file attached"), true);
        co_return;
    }
    const QString url = FormsService::mediaUrl(file);
    QString ext = fileExt(entry).toLower();
    // Falls back to the suffix in the URL when the entry names no type. Taking the path first
    // drops a query, so a path ending in "Notes.PDF" with a query behind it gives "pdf".
    if (ext.isEmpty())
        ext = QFileInfo(QUrl(url).path()).suffix().toLower();
    if (document_opener::isAllowedType(ext)) {
        co_await media_auth::openRemoteDocument(context, url);
        co_return;
    }
    // Not a document the system may open: save it where the person says, never run it.
    QString name = QFileInfo(text(entry, "file_name").trimmed()).fileName();
    // The stored name is reduced to its last path component; if nothing remains, the last part of
    // the URL's path is used.
    if (name.isEmpty())
        name = QFileInfo(QUrl(url).path()).fileName();
    auto asking = platform::fileSelector().pickDirectory(QStringLiteral("Save “%1” to").arg(name));
    const QString dir = co_await std::move(asking);
    // An empty answer from the folder picker, or a context closed meanwhile, ends here before
    // anything is downloaded and without a message.
    if (dir.isEmpty() || !guard)
        co_return;
    // Collects the first problem from the download or the write, so the result is told in a single
    // place at the end.
    std::optional<QString> failure;
    QByteArray bytes;
    try {
        auto t = net::get(url, media_auth::mediaAuthHeaders(url));
        const net::Response r = co_await std::move(t);
        // Any status other than 200 counts as a failure, and its body is not written to disk.
        if (r.status != 200)
            failure = QStringLiteral("Could not save file (%1).").arg(r.status);
        else
            bytes = r.body;
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The context may have closed during the download. Then nothing is written, as the result
    // could no longer be shown.
    if (!guard)
        co_return;
    if (!failure) {
        const QString safe = document_opener::safeFileName(name).isEmpty()
                                 ? name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._ -]")), QStringLiteral("_"))
                                 : name;
        QFile out(QDir(dir).filePath(QFileInfo(safe).fileName()));
        // A file that can't be opened and a write that takes fewer bytes than the download held
        // both end in the same message.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            failure = QStringLiteral("Could not save file");
    }
    workforce_ui::wfSnack(guard, failure ? *failure : QStringLiteral("Saved to %1").arg(dir), failure.has_value());
}

TrainingFileLine::TrainingFileLine(const QJsonObject &entry, QWidget *parent)
    : QWidget(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("trainingFileLine"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    const training_ui::Look look = training_ui::trainingFileLook(fileExt(entry));
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(look.icon, look.color, 18).pixmap(18, 18));
    row->addWidget(icon);
    auto *name = label(training_ui::text(entry, "file_name"), kInk, 12.5, 600, false);
    name->setMinimumWidth(40);
    // The Ignored policy keeps a long file name from widening the row. The name takes the space
    // that is left, down to 40px, and the size text and icon stay visible.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    row->addWidget(label(training_ui::trainingFileMeta(entry), kSlate, 11.5, 400, false));
    auto *open = new QLabel;
    open->setPixmap(icons::icon(QStringLiteral("open_in_new"), QColor::fromRgba(kSlate), 14).pixmap(14, 14));
    row->addWidget(open);
}

void TrainingFileLine::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release inside the line, so pressing and then dragging off cancels the click as with
    // a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        detach(training_ui::openTrainingFile(this, m_entry));
}

// Lists every file of an item in a dialog and resumes when it closes. The lines open their files
// themselves, so the only button just closes.
QCoro::Task<> training_ui::showTrainingFiles(QWidget *context, QJsonObject item)
{
    const QList<QJsonObject> files = trainingFiles(item);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(label(QStringLiteral("%1 files").arg(files.size()), kSlate, 12));
    for (const QJsonObject &f : files)
        col->addWidget(new TrainingFileLine(f));
    WfFormDialog::Options o;
    o.title = text(item, "title");
    o.icon = QStringLiteral("folder_copy");
    o.content = content;
    o.submitLabel = QStringLiteral("Close");
    o.width = 460;
    // Weak, because the dialog can be destroyed with its parent while the wait below runs;
    // deleteLater is then skipped.
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    dialog->setSubmit(QStringLiteral("Close"), [dialog] {
        if (dialog)
            dialog->accept();
    });
    co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
}

TrainingFileCard::TrainingFileCard(const QJsonObject &itemIn, const QString &caption,
                                   std::function<void()> onDelete, QWidget *pill, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingFileCard"));
    const QJsonObject item = itemIn;
    const QList<QJsonObject> files = training_ui::trainingFiles(item);
    const int count = int(files.size());
    const QString link = training_ui::text(item, "link").trimmed();
    // Icon and colour follow the file count: none shows a link, two or more a folder, and exactly
    // one the look of its type. files.first() is reached only in that last case. The accent, tile
    // and file chip reuse the result.
    training_ui::Look look;
    if (count == 0)
        look = {QString(), QColor::fromRgba(kBrand), QStringLiteral("link")};
    else if (count >= 2)
        look = {QString(), QColor(0xFF0891B2), QStringLiteral("folder_copy")};
    else
        look = training_ui::trainingFileLook(fileExt(files.first()));

    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(look.icon, look.color, 44), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = label(training_ui::text(item, "title"), kInk, 14, 800);
    title->setObjectName(QStringLiteral("trainingFileTitle"));
    titles->addWidget(title);
    if (!caption.isEmpty()) {
        auto *cap = label(caption, kViolet, 12, 600, false);
        cap->setObjectName(QStringLiteral("trainingFileCaption"));
        titles->addWidget(cap);
    }
    head->addLayout(titles, 1);
    if (pill)
        head->addWidget(pill, 0, Qt::AlignTop);
    col->addLayout(head);
    const QString description = training_ui::text(item, "description").trimmed();
    if (!description.isEmpty()) {
        auto *d = label(description, 0xFF334155, 12.5);
        // Limits the description to three lines plus 4px: with a line spacing of 16 that is 52px,
        // and text beyond it is cut off.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 3 + 4);
        col->addWidget(d);
    }
    QPointer<QWidget> self(this);
    // Copies the item and holds the card weakly, so the handler doesn't rely on this constructor's
    // locals.
    const auto openAll = [self, item] {
        if (self)
            detach(training_ui::showTrainingFiles(self, item));
    };
    if (count >= 2) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("trainingFileBox"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#trainingFileBox { border: 1px solid #E3E9F2; border-radius: 10px; }"));
        auto *bl = new QVBoxLayout(box);
        bl->setContentsMargins(4, 4, 4, 4);
        // Shows at most three lines. Five files give three lines and "+2 more"; exactly three give
        // no extra button.
        for (int i = 0; i < std::min(3, count); ++i)
            bl->addWidget(new TrainingFileLine(files.at(i)));
        if (count > 3) {
            auto *more = textButton(QStringLiteral("+%1 more").arg(count - 3));
            more->setObjectName(QStringLiteral("trainingFilesMore"));
            connect(more, &QPushButton::clicked, this, openAll);
            bl->addWidget(more, 0, Qt::AlignLeft);
        }
        col->addWidget(box);
    }
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (count >= 2) {
        // Summed in 64 bits, as several large files together can pass the range of an int.
        qint64 sum = 0;
        for (const QJsonObject &f : files)
            sum += qint64(training_ui::number(f, "size"));
        flow->addWidget(new WfMetaChip(QStringLiteral("%1 files · %2").arg(count).arg(training_ui::sizeText(sum)),
                                       look.icon, look.color));
    } else if (count == 1) {
        flow->addWidget(new WfMetaChip(training_ui::trainingFileMeta(files.first()), look.icon, look.color));
    }
    if (!link.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Link"), QStringLiteral("link"), QColor::fromRgba(kBrand)));
    const QString added = date_utils::formatIst(item.value(QStringLiteral("uploaded_at")), QStringLiteral("d MMM y"));
    // Without a readable upload date the whole chip is left out, and the uploader's name with it.
    if (!added.isEmpty()) {
        const QString by = training_ui::text(item, "uploaded_by_name").trimmed();
        flow->addWidget(new WfMetaChip(QStringLiteral("Added ") + added + (by.isEmpty() ? QString() : QStringLiteral(" by ") + by),
                                       QStringLiteral("cloud_upload")));
    }
    col->addWidget(chips);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #E3E9F2;"));
    col->addWidget(rule);
    auto *actions = new QHBoxLayout;
    // What a tap on the card itself does: the list for several files, else the single file, else
    // the link. It stays empty when the item has neither.
    std::function<void()> first;
    if (count >= 2) {
        auto *all = textButton(QStringLiteral("All %1 files").arg(count), QStringLiteral("folder_open"));
        all->setObjectName(QStringLiteral("trainingFilesAll"));
        connect(all, &QPushButton::clicked, this, openAll);
        actions->addWidget(all);
        first = openAll;
    } else if (count == 1) {
        auto *open = textButton(QStringLiteral("Open file"), QStringLiteral("open_in_new"));
        open->setObjectName(QStringLiteral("trainingFileOpen"));
        const QJsonObject entry = files.first();
        first = [self, entry] {
            if (self)
                detach(training_ui::openTrainingFile(self, entry));
        };
        connect(open, &QPushButton::clicked, this, first);
        actions->addWidget(open);
    }
    if (!link.isEmpty()) {
        auto *open = textButton(QStringLiteral("Open link"), QStringLiteral("link"));
        open->setObjectName(QStringLiteral("trainingLinkOpen"));
        const auto go = [self, link] { training_ui::openTrainingLink(self, link); };
        connect(open, &QPushButton::clicked, this, go);
        actions->addWidget(open);
        // The link becomes the card's tap only if no file action took that place; its own button
        // is there either way.
        if (!first)
            first = go;
    }
    actions->addStretch(1);
    // The delete button exists only when the caller passes a handler. Asking for confirmation and
    // removing the card are left to that handler.
    if (onDelete) {
        auto *del = new QToolButton;
        del->setObjectName(QStringLiteral("trainingFileDelete"));
        del->setToolTip(QStringLiteral("Delete"));
        del->setAutoRaise(true);
        del->setIcon(icons::icon(QStringLiteral("delete_outline"), QColor(0xFFDC2626), 18));
        connect(del, &QToolButton::clicked, this, [onDelete] { onDelete(); });
        actions->addWidget(del);
    }
    col->addLayout(actions);
    WfCard::Options o;
    o.accent = look.color;
    o.onTap = first;
    auto *card = new WfCard(inner, o);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

// ---- Feedback dialog

namespace {

// What the feedback dialog's closures and its send share. The base brings the sending flag and the
// submit and refresh callbacks; the two ratings are added here.
struct FeedbackState : training_ui::SendDialogState
{
    // Must be set before a send; sendFeedback() reads it without a check. The trainer's rating may
    // stay empty.
    std::optional<int> rating;
    std::optional<int> trainerRating;
};

// A free coroutine: everything it uses is a parameter, so nothing dies with a closure.
QCoro::Task<> sendFeedback(QPointer<WfFormDialog> dialog, std::shared_ptr<FeedbackState> state,
                           QPointer<QPlainTextEdit> editGuard, qint64 id, QPointer<send::SendGuard> guard)
{
    // The answers are copied before the first wait, so a star clicked while the request runs
    // doesn't change what is sent. The submit closure has already made sure that a rating exists.
    const int rating = *state->rating;
    const std::optional<int> trainerRating = state->trainerRating;
    const QString said = editGuard ? editGuard->toPlainText().trimmed() : QString();
    // Serves only for the fingerprint; the request is built from the same values in the step.
    // Changing a star or the comment therefore changes the body, and no trainer rating goes in as
    // null.
    const QJsonObject body{{"rating", rating},
                           {"trainer_rating", trainerRating ? QJsonValue(*trainerRating) : QJsonValue()},
                           {"comments", said}};
    send::SendStep step = [id, rating, trainerRating, said](QString) {
        return send::outcomeOf(HrmsService::sendTrainingFeedback(id, rating, trainerRating, said));
    };
    auto settling = training_ui::settleSend(dialog, state, guard, send::fingerprint(body), step);
    co_await std::move(settling);
}

} // namespace

QCoro::Task<training_ui::DialogResult> training_ui::showTrainingFeedbackDialog(QWidget *context,
                                                                              QJsonObject programme)
{
    using State = FeedbackState;
    // This coroutine keeps the state alive until the dialog has finished. The closures stored in
    // the state hold it weakly, since a strong copy there would form a cycle and never be freed.
    auto state = std::make_shared<State>();
    const QJsonValue mine = programme.value(QStringLiteral("my_feedback"));
    QString comments;
    if (mine.isObject()) {
        const QJsonObject m = mine.toObject();
        // Only a JSON number prefills the stars; null or text leaves the rating unset, so the
        // person has to choose one.
        if (m.value(QStringLiteral("rating")).isDouble())
            state->rating = int(m.value(QStringLiteral("rating")).toDouble());
        if (m.value(QStringLiteral("trainer_rating")).isDouble())
            state->trainerRating = int(m.value(QStringLiteral("trainer_rating")).toDouble());
        comments = text(m, "comments");
    }
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(label(text(programme, "title"), kInk, 14, 800));
    col->addWidget(label(trainingWhen(programme), kSlate, 12));
    std::weak_ptr<State> weak = state;
    auto *overall = new TrainingStarInput(QStringLiteral("How was the program overall?"), state->rating,
                                          [weak](std::optional<int> v) {
                                              if (auto s = weak.lock()) {
                                                  s->rating = v;
                                                  // The submit button depends on this rating, so it is
                                                  // refreshed with each change. The trainer's stars
                                                  // below need no refresh. The test covers a call
                                                  // before refresh has been assigned.
                                                  if (s->refresh)
                                                      s->refresh();
                                              }
                                          },
                                          false);
    overall->setObjectName(QStringLiteral("trainingProgramStars"));
    col->addWidget(overall);
    const QString trainer = text(programme, "trainer").trimmed();
    // A programme without a named trainer gets no second row of stars.
    if (!trainer.isEmpty()) {
        auto *t = new TrainingStarInput(QStringLiteral("The trainer — ") + trainer, state->trainerRating,
                                        [weak](std::optional<int> v) {
                                            if (auto s = weak.lock())
                                                s->trainerRating = v;
                                        },
                                        true);
        t->setObjectName(QStringLiteral("trainingTrainerStars"));
        col->addWidget(t);
    }
    col->addWidget(label(QStringLiteral("Comments"), kSlate, 12, 600));
    auto *edit = new QPlainTextEdit(comments);
    edit->setObjectName(QStringLiteral("trainingFeedbackComments"));
    edit->setPlaceholderText(QStringLiteral("What worked, what could be better"));
    edit->setFixedHeight(96);
    col->addWidget(edit);
    col->addWidget(label(QStringLiteral("HR reads your feedback with your name on it. You can change it later."),
                         0xFF94A3B8, 11.5));

    WfFormDialog::Options o;
    o.title = mine.isObject() ? QStringLiteral("Edit your feedback") : QStringLiteral("Your feedback");
    o.icon = QStringLiteral("rate_review");
    o.content = content;
    o.submitLabel = QStringLiteral("Send feedback");
    o.tint = QColor::fromRgba(kViolet);
    o.width = 460;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("trainingFeedbackDialog"));
    QPointer<send::SendGuard> guard =
        sendDialogGuard(dialog, {QStringLiteral("your feedback"), QStringLiteral("sent")});
    const qint64 id = programme.value(QStringLiteral("id")).toInteger();
    QPointer<QPlainTextEdit> editGuard(edit);
    state->refresh = [dialog, weak] {
        auto s = weak.lock();
        if (!dialog || !s)
            return;
        // Passes the submit closure only when a rating is set and nothing is being sent, and an
        // empty function otherwise. The label changes to "Sending…" in the meantime.
        dialog->setSubmit(s->sending ? QStringLiteral("Sending…") : QStringLiteral("Send feedback"),
                          s->rating && !s->sending ? s->submit : std::function<void()>());
    };
    state->submit = [weak, dialog, editGuard, id, guard] {
        auto s = weak.lock();
        // Tests the same conditions again at the moment of the call, so a second press during a
        // send, or one without a rating, starts nothing.
        if (!s || s->sending || !s->rating)
            return;
        beginSend(s, [&] { detach(sendFeedback(dialog, s, editGuard, id, guard)); });
    };
    // Has to come after submit is assigned: refresh() hands a copy of it to the dialog, and with
    // earlier feedback prefilled an earlier call would pass an empty one.
    state->refresh();
    auto shown = showSendDialog(dialog, context, state, guard);
    co_return co_await std::move(shown);
}
