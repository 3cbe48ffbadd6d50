/*
 * Runs the two photo flows as coroutines: the enlarged preview, and the sheet that changes or
 * removes the photo. The preview opens its dialog with a spinner, loads the picture, then waits
 * for the dialog to finish before deleting it. The sheet flow waits for a choice, then for a file
 * if one is to be uploaded, wraps the work in a step and hands it to the window's SendGuard.
 * Widgets can vanish during a wait, so those used afterwards are held in a QPointer and tested
 * again.
 */
#include "core/widgets/profile_photo_dialogs.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/media_auth.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/control_look.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

// Look of the photo sheet and preview.
namespace look {
constexpr QRgb pickIcon = palette::indigo600;
constexpr QRgb removeIcon = palette::red500;
constexpr QRgb backdrop = palette::withOpacity(palette::black, 0.60);
constexpr int previewSide = 260;
constexpr int previewRadius = 16;
constexpr int previewGap = 12;
constexpr int windowInset = 24;
constexpr int entryIconSize = 22;
} // namespace look

// Answers handed to the sheet's done and compared once its result arrives; a result that equals
// neither ends the flow without a send.
const QString kChoosePick = QStringLiteral("pick");
const QString kChooseRemove = QStringLiteral("remove");

QPushButton *sheetEntry(const QString &objectName, const QString &icon, QRgb iconColor,
                        const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(icons::icon(icon, tokens::color(iconColor), look::entryIconSize),
                                   title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setProperty(theme::variantProperty, theme::variantText);
    button->setIconSize(QSize(look::entryIconSize, look::entryIconSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(controls::entryButtonSheet());
    return button;
}

// The window's guard of photo sends, made on first use; its texts go to the screen's bar.
// A thrown send is never a success, even when its answer was a 2xx (one without the photo).
send::Outcome failedOutcome(std::exception_ptr error)
{
    send::Outcome outcome = send::Outcome::fromError(error);
    // showProfilePhotoSheet takes ok() as proof that the photo changed, so an ok outcome built
    // from an error becomes Refused; other kinds pass unchanged.
    if (outcome.ok())
        outcome.kind = send::Outcome::Kind::Refused;
    return outcome;
}

send::SendGuard *photoGuard(QWidget *window, QPointer<QWidget> screen)
{
    // Found by object name among the window's direct children, so the screens of one window share
    // one guard and with it the limit of one send at a time. The name set below must stay the one
    // searched for, or each call would make another guard.
    auto *guard =
        window->findChild<send::SendGuard *>(QStringLiteral("profilePhotoSend"),
                                             Qt::FindDirectChildrenOnly);
    if (!guard) {
        guard = new send::SendGuard(window,
                                    {QStringLiteral("the profile photo"), QStringLiteral("saved")});
        guard->setObjectName(QStringLiteral("profilePhotoSend"));
    }
    // Set again on every call, since the guard belongs to the window and may outlive the screen
    // that first asked for it: texts go to the latest screen, and are dropped once that is gone.
    guard->setNotifier([screen](const QString &text, send::SendGuard::Tone tone) {
        if (screen)
            SnackBar::show(screen, AppError::userText(text), send::snackKind(tone));
    });
    return guard;
}

// The enlarged photo: a 260 x 260 picture, cover fit on white with rounded corners.
class PreviewPicture : public QWidget
{
public:
    explicit PreviewPicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("profilePhotoPreviewImage"));
        setFixedSize(look::previewSide, look::previewSide);
    }
    void setPicture(const QImage &image)
    {
        m_picture = image;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), look::previewRadius, look::previewRadius);
        p.setClipPath(clip);
        // Painted before the null test, so the spinner or the error text has its ground while
        // there is no picture.
        p.fillRect(rect(), tokens::color(tokens::surface));
        if (m_picture.isNull())
            return;
        const QSizeF scaled =
            QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // A 1040 x 520 picture is scaled to 520 x 260 and drawn from x = -130, so its middle part
        // shows.
        p.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                           scaled.width(), scaled.height()),
                    m_picture);
    }

private:
    QImage m_picture;
};

// A transparent dialog, shown over a darker backdrop than other dialogs and without a shadow:
// the photo and, below it, its "Close" button.
class PreviewDialog : public QDialog
{
public:
    explicit PreviewDialog(QWidget *window) : QDialog(window)
    {
        setObjectName(QStringLiteral("profilePhotoPreview"));
        setAttribute(Qt::WA_TranslucentBackground);
        setModal(true);

        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(look::windowInset, look::windowInset, look::windowInset,
                                  look::windowInset);
        outer->addStretch(1);

        // The spinner and the error label are children of the picture and lie centred over it; the
        // error starts hidden until showLoaded needs it.
        picture = new PreviewPicture(this);
        auto *stack = new QVBoxLayout(picture);
        stack->setAlignment(Qt::AlignCenter);
        spinner = new Spinner(picture);
        spinner->setObjectName(QStringLiteral("profilePhotoPreviewSpinner"));
        failed = new QLabel(QStringLiteral("Could not load the photo"), picture);
        failed->setObjectName(QStringLiteral("profilePhotoPreviewError"));
        failed->setTextFormat(Qt::PlainText);
        failed->setAlignment(Qt::AlignCenter);
        failed->setWordWrap(true);
        failed->hide();
        stack->addWidget(spinner, 0, Qt::AlignCenter);
        stack->addWidget(failed, 0, Qt::AlignCenter);
        outer->addWidget(picture, 0, Qt::AlignHCenter);
        outer->addSpacing(look::previewGap);

        auto *close = new QPushButton(QStringLiteral("Close"), this);
        close->setObjectName(QStringLiteral("profilePhotoPreviewClose"));
        close->setFlat(true);
        close->setProperty(theme::variantProperty, theme::variantText);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(controls::textColorSheet(tokens::color(tokens::textOnDark)));
        // accept closes the dialog and emits finished, which is what showProfilePhotoPreview waits
        // for.
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        outer->addWidget(close, 0, Qt::AlignHCenter);
        outer->addStretch(1);

        DialogBackdrop::Options options;
        options.scrim = tokens::color(look::backdrop);
        options.elevated = false;
        DialogBackdrop::setOptions(this, options);
    }

    void showLoaded(const QImage &image)
    {
        // A null image is how a failed load arrives; the dialog then stays open with the error
        // text until it is closed.
        spinner->hide();
        if (image.isNull())
            failed->show();
        else
            picture->setPicture(image);
    }

    PreviewPicture *picture = nullptr;
    Spinner *spinner = nullptr;
    QLabel *failed = nullptr;
};

} // namespace

QCoro::Task<> showProfilePhotoPreview(QWidget *context)
{
    const QString address = AccountPhoto::url().value_or(QString());
    if (address.isEmpty() || !context)
        co_return;
    // Owned by the top-level window rather than by context, so it does not go with a context
    // destroyed during the load; the QPointer covers the window itself going.
    QPointer<PreviewDialog> dialog = new PreviewDialog(context->window());
    DialogBackdrop::present(dialog, context);
    const QImage image = co_await media_auth::loadImage(address);
    if (!dialog)
        co_return;
    dialog->showLoaded(image);
    // If the dialog was closed while the photo was loading, finished has already been emitted, and
    // waiting for it now would never end.
    if (dialog->isVisible())
        co_await qCoro(dialog.data(), &QDialog::finished);
    // Deleted only now: the awaited signal is delivered queued, and dropped when its sender has
    // gone first.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<bool> showProfilePhotoSheet(QWidget *context)
{
    if (!context)
        co_return false;
    QPointer<QWidget> screen(context);
    // Decides the wording and whether "Remove photo" is offered. An address that is known but
    // empty counts as a photo here, whereas the preview treats it as none.
    const bool hasPhoto = AccountPhoto::url().has_value();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("profilePhotoSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, tokens::spacingS, 0, tokens::spacingL);
    layout->setSpacing(0);
    auto *heading = new QLabel(QStringLiteral("Profile photo"), content);
    heading->setObjectName(QStringLiteral("profilePhotoSheetTitle"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(theme::titleMediumSize);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    heading->setContentsMargins(tokens::spacingL, tokens::spacingS, tokens::spacingL,
                                tokens::spacingS);
    layout->addWidget(heading);
    QPushButton *pick = sheetEntry(
        QStringLiteral("profilePhotoChoose"), QStringLiteral("photo_library"), look::pickIcon,
        hasPhoto ? QStringLiteral("Choose a new photo") : QStringLiteral("Choose a photo"),
        content);
    layout->addWidget(pick);
    QPushButton *remove = nullptr;
    if (hasPhoto) {
        remove = sheetEntry(QStringLiteral("profilePhotoRemove"), QStringLiteral("delete"),
                            look::removeIcon, QStringLiteral("Remove photo"), content);
        layout->addWidget(remove);
    }

    // context can be used directly up to here because nothing has been awaited yet; after the
    // first co_await the code goes through screen.
    SheetHost *sheet = SheetHost::open(context->window(), content);
    // The sheet is the context object of these connections, so they end with it and the captured
    // pointer is not used after it is gone.
    QObject::connect(pick, &QPushButton::clicked, sheet, [sheet] { sheet->done(kChoosePick); });
    if (remove)
        QObject::connect(remove, &QPushButton::clicked, sheet,
                         [sheet] { sheet->done(kChooseRemove); });

    const QString choice = (co_await sheet->result()).toString();
    if (choice != kChoosePick && choice != kChooseRemove)
        co_return false;

    // One upload or removal at a time per window, through the send guard: a second press
    // sends nothing, a time-out is told as not confirmed, never as a failure.
    if (!screen)
        co_return false;
    send::SendGuard *guard = photoGuard(screen->window(), screen);
    // The two branches below fill these in: the work the guard runs, the bytes that identify it,
    // and the text for success.
    send::SendStep step;
    QByteArray print;
    QString done;
    if (choice == kChooseRemove) {
        step = [](QString) -> QCoro::Task<send::Outcome> {
            try {
                co_await AccountPhoto::remove();
            } catch (...) {
                co_return failedOutcome(std::current_exception());
            }
            co_return send::Outcome::done();
        };
        print = QByteArrayLiteral("remove");
        done = QStringLiteral("Profile photo removed");
    } else {
        // Choosing a file suspends again, so screen is tested once more. Without a file the flow
        // returns false and shows no text.
        const auto file = co_await AccountPhoto::pick();
        if (!file || !screen)
            co_return false;
        const platform::FileSelector::PickedFile picked = *file;
        // picked is copied into the lambda because file ends with this branch. A coroutine lambda
        // reads its captures from the closure and not from its own frame, so the closure must live
        // as long as the coroutine; step, a local of the outer coroutine, is still there during
        // the await below.
        step = [picked](QString) -> QCoro::Task<send::Outcome> {
            try {
                const QString published = co_await AccountPhoto::upload(picked);
                Q_UNUSED(published);
            } catch (...) {
                co_return failedOutcome(std::current_exception());
            }
            co_return send::Outcome::done();
        };
        print = picked.path.toUtf8();
        done = QStringLiteral("Profile photo updated");
    }
    QCoro::Task<send::Outcome> running = guard->run(send::fingerprint(print), step);
    const send::Outcome outcome = co_await std::move(running);
    // The returned value does not depend on screen: a photo changed after the screen went away
    // still gives true, just without the text.
    if (outcome.ok() && screen)
        SnackBar::show(screen, done, SnackBar::Kind::Success);
    co_return outcome.ok();
    co_return false;
}
