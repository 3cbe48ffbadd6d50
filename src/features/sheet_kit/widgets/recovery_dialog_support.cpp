#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include "core/widgets/dialog_backdrop.h"
#include "features/sheet_kit/recovery_look.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <coroutine>
#include <memory>

namespace recovery_dialogs {

namespace {

struct RunState
{
    bool done = false;
    int result = QDialog::Rejected;
    std::coroutine_handle<> waiter;

    void deliver(int value)
    {
        if (done)
            return;
        done = true;
        result = value;
        if (waiter) {
            auto h = std::exchange(waiter, {});
            h.resume();
        }
    }
};

} // namespace

QCoro::Task<int> run(QDialog *dialog)
{
    auto state = std::make_shared<RunState>();
    // Delivered from the event loop, never from inside the dialog's own signal.
    const auto later = [state](int value) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [state, value] { state->deliver(value); },
            Qt::QueuedConnection);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, later);
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(),
                     [later] { later(QDialog::Rejected); });
    DialogBackdrop::present(dialog);

    struct Awaiter
    {
        std::shared_ptr<RunState> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
        int await_resume() const { return state->result; }
    };
    // A named awaiter: GCC 12 may destroy a temporary of a co_await expression twice.
    Awaiter awaiter{state};
    const int result = co_await awaiter;
    co_return result;
}

Frame buildFrame(QDialog *dialog, const QString &title, QWidget *icon, int contentWidth)
{
    using namespace recovery_look;
    recovery_look::apply(dialog);
    setRole(dialog, "dialog");
    dialog->setWindowTitle(title);

    auto *root = new QVBoxLayout(dialog);
    root->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    root->setSpacing(wrapSpacing * 2);
    if (icon)
        root->addWidget(icon, 0, Qt::AlignHCenter);

    Frame frame;
    frame.title = label(title, "dialogTitle", dialog);
    frame.title->setObjectName(QStringLiteral("dialogTitle"));
    frame.title->setWordWrap(true);
    if (icon)
        frame.title->setAlignment(Qt::AlignHCenter);
    root->addWidget(frame.title);

    auto *content = new QWidget(dialog);
    content->setObjectName(QStringLiteral("dialogContent"));
    if (contentWidth > 0)
        content->setFixedWidth(contentWidth);
    frame.content = new QVBoxLayout(content);
    frame.content->setContentsMargins(0, 0, 0, 0);
    frame.content->setSpacing(0);
    root->addWidget(content, 1);

    frame.actions = new QHBoxLayout;
    frame.actions->setSpacing(wrapSpacing);
    frame.actions->addStretch(1);
    root->addLayout(frame.actions);
    return frame;
}

} // namespace recovery_dialogs
