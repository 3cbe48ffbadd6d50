#include "features/clients/widgets/lms_onboarding_form_kit.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/utils/upload_files.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/clients/clients_routes_lms.h"
#include "features/clients/models/lms_form_controller.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_load_state.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

LmsFormFrame::LmsFormFrame(QWidget *page) : QWidget(page), m_page(page)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"),
                                      QColor::fromRgb(0x0F172A), this);
    page_back::attach(back);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(m_page))
            nav->closeRoute(m_page);
    });
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lmsOnboardingTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    bar->addWidget(back);
    bar->addWidget(m_title, 1);
    outer->addLayout(bar);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    m_form = new QWidget(scroll);
    scroll->setWidget(m_form);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("lmsLoadState"));
    connect(m_state, &LoadedStateView::retryRequested, this, &LmsFormFrame::retryRequested);
    outer->addWidget(m_state, 1);
}

void LmsFormFrame::setTitle(const QString &title)
{
    m_title->setText(title);
}

void LmsFormFrame::showLoad(bool loaded, bool loading, const QString &error)
{
    // A failed reload hides the form it had loaded before.
    const bool pending = loading || (!loaded && error.isEmpty());
    onboarding_load_state::show(m_state, m_load, pending, pending ? QString() : error);
}

namespace {

// A coroutine function, not a lambda: its arguments live in the coroutine frame for as long as
// the picker is open.
QCoro::Task<> lmsKitPick(QPointer<QWidget> context, std::function<void(const QString &)> onPicked)
{
    const PickedDocument doc = co_await upload_file_utils::pickDocument();
    if (!context)
        co_return;
    if (doc.path)
        onPicked(*doc.path);
    else if (doc.error)
        SnackBar::show(context, *doc.error, SnackBar::Kind::Error);
}

} // namespace

namespace {

// Opens the suggestions of an empty field when it takes the focus.
class FocusSuggest : public QObject
{
public:
    FocusSuggest(QLineEdit *edit, QCompleter *completer)
        : QObject(edit), m_edit(edit), m_completer(completer)
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::FocusIn && m_edit->text().isEmpty() &&
            m_edit->isEnabled()) {
            m_completer->setCompletionPrefix(QString());
            m_completer->complete();
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    QCompleter *m_completer;
};

} // namespace

namespace lms_form_kit {

QComboBox *combo(const QStringList &items, QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(QString());
    box->addItems(items);
    return box;
}

void showChoice(QComboBox *box, const std::optional<QString> &value)
{
    const int at = value ? box->findText(*value) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

std::optional<QString> choiceOf(const QComboBox *box)
{
    const QString text = box->currentText();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void showUsers(QComboBox *box, const QList<LmsUserChoice> &users, std::optional<qint64> id)
{
    box->clear();
    box->addItem(QString());
    for (const LmsUserChoice &c : users)
        box->addItem(c.label, c.id);
    const int at = id ? box->findData(*id) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

std::optional<qint64> userOf(const QComboBox *box)
{
    const QVariant id = box->currentData();
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

QWidget *withListFailure(QComboBox *box, ErrorRetryBlock **failure, std::function<void()> retry)
{
    auto *holder = new QWidget(box->parentWidget());
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    box->setParent(holder);
    column->addWidget(box);
    auto *block = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), holder);
    block->setObjectName(box->objectName() + QStringLiteral("Failure"));
    block->hide();
    column->addWidget(block);
    QObject::connect(block, &ErrorRetryBlock::retryRequested, block,
                     [block, retry = std::move(retry)] {
                         block->setRetryEnabled(false);
                         retry();
                     });
    *failure = block;
    return holder;
}

void showListFailure(QComboBox *box, ErrorRetryBlock *failure, const QString &message)
{
    const bool failed = !message.isEmpty();
    if (failed)
        failure->setMessage(message);
    failure->setRetryEnabled(true);
    failure->setVisible(failed);
    box->setVisible(!failed);
}

QLineEdit *occupationField(const QStringList &options, QWidget *parent, const QString &name,
                           std::function<void(const QString &occupation)> onChosen)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QStringLiteral("Occupation *"));
    auto *completer = new QCompleter(options, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(8); // about 250 high
    edit->setCompleter(completer);
    QObject::connect(completer, qOverload<const QString &>(&QCompleter::activated), edit,
                     [onChosen](const QString &picked) { onChosen(picked); });
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [options, onChosen, completer](const QString &text) {
                         if (options.contains(text))
                             onChosen(text);
                         if (text.isEmpty()) {
                             completer->setCompletionPrefix(QString());
                             completer->complete();
                         }
                     });
    // All the options show as soon as the empty field is entered.
    auto *focus = new FocusSuggest(edit, completer);
    edit->installEventFilter(focus);
    return edit;
}

QString occupationError(const QString &text, const QStringList &options)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please select occupation");
    if (!options.contains(text))
        return QStringLiteral("Select from dropdown only");
    return {};
}

QWidget *withError(QWidget *field, QLabel **error)
{
    auto *box = new QWidget(field->parentWidget());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    field->setParent(box);
    column->addWidget(field);
    auto *line = wrappedLabel({}, QStringLiteral("color:#D32F2F;font-size:12px;"), field->objectName() + QStringLiteral("Error"), box);
    line->hide();
    column->addWidget(line);
    *error = line;
    return box;
}

void showError(QLabel *error, const QString &message)
{
    if (!error)
        return;
    error->setText(message);
    error->setVisible(!message.isEmpty());
}

master_fields::MasterFileField *documentTile(const QString &title, const QString &key,
                                             const LmsDocuments &docs, QWidget *parent)
{
    master_fields::MasterFileField::Options options;
    options.label = title;
    options.stored = master_fields::MasterFileField::StoredStatus::UploadedTapTo;
    options.removeInMenu = false;
    options.emptyText = QStringLiteral("Allowed: PDF, JPG, JPEG, PNG, WEBP");
    auto *tile = new master_fields::MasterFileField(options, parent);
    tile->setObjectName(QStringLiteral("lmsDoc_") + key);
    const QString picked = docs.picked.value(key);
    tile->setFile(picked.isEmpty() ? docs.stored.value(key) : picked, !picked.isEmpty());
    return tile;
}

void pickDocumentFor(QWidget *context, std::function<void(const QString &path)> onPicked)
{
    detach(lmsKitPick(QPointer<QWidget>(context), std::move(onPicked)));
}

master_fields::MasterFileField *editableDocumentTile(QWidget *screen, const QString &title,
                                                     const QString &key, const LmsDocuments &shown,
                                                     std::function<LmsDocuments &()> docs,
                                                     std::function<void()> edited)
{
    auto *tile = documentTile(title, key, shown);
    QObject::connect(tile, &master_fields::MasterFileField::removeRequested, screen,
                     [docs, edited, key] {
                         docs().remove(key);
                         edited();
                     });
    QObject::connect(tile, &master_fields::MasterFileField::pickRequested, screen,
                     [screen, docs, edited, key] {
                         pickDocumentFor(screen, [docs, edited, key](const QString &path) {
                             docs().picked.insert(key, path);
                             edited();
                         });
                     });
    return tile;
}

LmsFormFrame *addFrame(QWidget *screen, std::function<void()> retry)
{
    auto *outer = new QVBoxLayout(screen);
    auto *frame = new LmsFormFrame(screen);
    outer->addWidget(frame);
    QObject::connect(frame, &LmsFormFrame::retryRequested, screen, std::move(retry));
    return frame;
}

void openOtherForm(QWidget *screen, const QString &route, qint64 leadId)
{
    if (Navigator *nav = Navigator::of(screen))
        detach(nav->replace(route, {{lms_onboarding_routes::argLeadId, leadId}}));
}

void closeSubmitted(QWidget *screen, LeaveGuard *leave, const QString &text)
{
    SnackBar::show(screen, text, SnackBar::Kind::Success, 4000);
    leave->markClean();
    if (Navigator *nav = Navigator::of(screen))
        nav->closeRoute(screen, true);
}

void showNotes(QWidget *screen, LiveState *live, LmsFormController *controller)
{
    QObject::connect(controller, &LmsFormController::problem, screen,
                     [screen, live](const QString &text) {
                         if (live->isLive())
                             SnackBar::show(screen, text, SnackBar::Kind::Error);
                     });
    QObject::connect(controller, &LmsFormController::notice, screen,
                     [screen, live](const QString &text) {
                         if (live->isLive())
                             SnackBar::show(screen, text, SnackBar::Kind::Info);
                     });
}

} // namespace lms_form_kit
