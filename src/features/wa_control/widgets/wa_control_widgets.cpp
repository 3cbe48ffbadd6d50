/*
 * Builds the widgets for the WhatsApp control screens: badges, avatars, tiles, period buttons and
 * three modal flows, namely a person picker, a feature guide sheet and an ask dialog. Each flow is
 * a coroutine that builds its window, starts requests through `WhatsAppControlService` and then
 * waits for the window to close. Requests can outlast their window, so results and flags live in
 * shared state, and a `QPointer` is checked after a wait before any widget is touched. The render
 * closures redraw from that state, so state has to be updated before they run.
 */
#include "features/wa_control/widgets/wa_control_widgets.h"

#include "features/wa_control/services/whatsapp_control_service.h"

#include "core/app_error.h"
#include "core/theme/icons.h"
#include "core/widgets/ai_icon_box.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace wa_control_widgets {

// Removes each occurrence of the marker, not just a leading one, so "Exception: Exception: no
// network" becomes "no network". Text without the marker comes back unchanged.
QString stripException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

// Turns a caught exception into text for the user. The dynamic cast picks out `AppError`, which
// can report a timeout and carries its own message; other exceptions fall back to `what()`, read
// as UTF-8. The flows below use it in their catch blocks.
QString waError(const std::exception &error)
{
    if (const auto *app = dynamic_cast<const AppError *>(&error)) {
        // The timeout test comes before the message is read, so a timeout shows the fixed text
        // whatever message the error carries.
        if (app->isTimeout())
            return kAiTooLong;
        return stripException(app->message());
    }
    return stripException(QString::fromUtf8(error.what()));
}

// Common factory behind the named badges below, which differ only in text, colours and icon. An
// empty icon gives a badge with text alone, as `WaBadge` then reserves no icon space.
PillLabel *badge(const QString &text, QColor fg, QColor bg, QWidget *parent, const QString &icon)
{
    return new WaBadge(text, fg, bg, icon, parent);
}

PillLabel *liveBadge(QWidget *parent)
{
    return badge(QStringLiteral("LIVE"), QColor(0x00B853), QColor(0xDFF7E9), parent,
                 QStringLiteral("bolt"));
}

PillLabel *plannedBadge(QWidget *parent)
{
    return badge(QStringLiteral("PLANNED"), QColor(0xB45309), QColor(0xFCEED3), parent,
                 QStringLiteral("schedule"));
}

PillLabel *wholeBusinessBadge(QWidget *parent)
{
    return badge(QStringLiteral("WHOLE BUSINESS"), QColor(0x6D4AA0), QColor(0xEDE5F5), parent,
                 QStringLiteral("public"));
}

PillLabel *neutralBadge(const QString &text, QWidget *parent)
{
    return badge(text, QColor(0x64748B), QColor(0xF1F5F9), parent);
}

PillLabel *emphasisBadge(const QString &text, QWidget *parent)
{
    return badge(text, QColor(0x004B93), QColor(0xE1EAF3), parent);
}

// Shows who wrote a text. Only the exact value "ai" gets the AI look; an empty or unknown engine
// is shown as RULES, so a new engine value needs its own branch here.
PillLabel *engineTag(const QString &engine, QWidget *parent)
{
    PillLabel *p = engine == u"ai"
                       ? badge(QStringLiteral("AI"), QColor(0x004B93), QColor(0xE1EAF3), parent,
                               QStringLiteral("auto_awesome"))
                       : badge(QStringLiteral("RULES"), QColor(0x64748B), QColor(0xF1F5F9), parent,
                               QStringLiteral("rule"));
    p->setToolTip(engine == u"ai"
                      ? QStringLiteral("Written by AI from the facts on this screen")
                      : QStringLiteral("AI unavailable right now -- written from the same facts "
                                       "by rules"));
    return p;
}

// Draws the icon once into a fixed-size label. A later change of colour or size needs a new label,
// since neither is kept.
QLabel *iconMark(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    // Lets clicks fall through to the widget underneath, so the mark can sit on something
    // clickable without blocking it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Returns the scroll area and hands its content layout back through `column`, which must not be
// null. The layout already ends in a stretch that keeps content at the top, so callers have to
// insert before that last item; a widget appended after it would be pushed to the bottom.
QScrollArea *scrolledColumn(QWidget *parent, QVBoxLayout **column)
{
    auto *scroll = new QScrollArea(parent);
    // Without this the inner widget would keep its own size rather than follow the width of the
    // viewport, and wrapped text would not reflow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    *column = new QVBoxLayout(inner);
    (*column)->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

// Takes the first letter of the first and last words and skips those between: "one two three"
// gives "OT", "one" gives "O". A name that is empty or only spaces gives "?", so an avatar is not
// left blank.
QString initials(const QString &name)
{
    const QStringList parts =
        name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    QString out = parts.first().left(1);
    if (parts.size() > 1)
        out += parts.last().left(1);
    return out.toUpper();
}

namespace {

const QString kRed = QStringLiteral("color: #DC2626;");
const QString kGrey = QStringLiteral("color: #64748B;");

QPushButton *closeButton(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setIcon(icons::icon(QStringLiteral("close"), QColor(0x64748B), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(QStringLiteral("Close"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Like `iconMark`, but named after its icon so it can be looked up, and without the click-through
// attribute.
QLabel *iconLabel(const QString &name, QColor color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("waIcon_") + name);
    l->setPixmap(icons::icon(name, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

// The short bar at the top of a bottom sheet.
class Grabber : public QWidget
{
public:
    // The fixed 10 px height holds the 4 px bar drawn at y = 2, leaving 4 px below it.
    explicit Grabber(QWidget *parent) : QWidget(parent) { setFixedHeight(10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xCBD5E1));
        // Centres a 40 px bar: at a width of 640 it starts at x = 300. The floating-point division
        // keeps it centred at odd widths too.
        p.drawRoundedRect(QRectF((width() - 40) / 2.0, 2, 40, 4), 2, 2);
    }
};

} // namespace

// Shows a modal search dialog and returns the person clicked, or an empty optional if it is closed
// without a choice. People whose id is in `exclude` are listed but marked "Added" and cannot be
// picked. The arguments are taken by value because the coroutine still needs them after it has
// suspended.
QCoro::Task<std::optional<WaPerson>> pickPerson(QWidget *context, QString title, QString subtitle,
                                                QSet<qint64> exclude)
{
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("waPersonPicker"));
    dialog->setWindowTitle(title);
    dialog->setMaximumSize(460, 560);
    dialog->resize(440, 520);
    auto *v = new QVBoxLayout(dialog);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    QLabel *t = wrappedLabel(title, QStringLiteral("font-weight: 700;"), {}, dialog);
    titles->addWidget(t);
    titles->addWidget(wrappedLabel(subtitle, kGrey, {}, dialog));
    head->addLayout(titles, 1);
    QPushButton *close = closeButton(dialog, QStringLiteral("waPickerClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(head);
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("waPickerSearch"));
    field->setPlaceholderText(QStringLiteral("Search by name or username"));
    v->addWidget(field);
    auto *bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("waPickerLoading"));
    // An empty range makes the bar show an endless busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setMaximumHeight(3);
    bar->setTextVisible(false);
    v->addWidget(bar);
    auto *error = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), dialog);
    error->setObjectName(QStringLiteral("waPickerError"));
    error->hide();
    v->addWidget(error);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("waPickerList"));
    v->addWidget(list, 1);
    QLabel *none = wrappedLabel(QStringLiteral("No one matches."), kGrey, {}, dialog);
    none->setObjectName(QStringLiteral("waPickerNone"));
    none->setAlignment(Qt::AlignCenter);
    none->hide();
    v->addWidget(none);
    QLabel *skippedNote = wrappedLabel(QString(), kGrey, {}, dialog);
    skippedNote->setObjectName(QStringLiteral("waPickerSkipped"));
    skippedNote->hide();
    v->addWidget(skippedNote);

    // These values are shared by pointer because the closures below capture by copy: every copy
    // must see the same results and flags, and a search still waiting may hold them after the
    // dialog is gone.
    auto results = std::make_shared<QList<WaPerson>>();
    auto unread = std::make_shared<int>(0); // people of the answer that could not be read
    auto chosen = std::make_shared<std::optional<WaPerson>>();
    auto loading = std::make_shared<bool>(true);
    auto failed = std::make_shared<bool>(false); // the last search failed: no one is known
    // Becomes null when the dialog is destroyed. The raw widget pointers captured below are
    // children of the dialog, so this one check covers them all.
    QPointer<QDialog> guard(dialog);

    // Rebuilds the whole list from the shared state; it keeps nothing from the previous drawing,
    // so it can be called after any change. The flags must be set first, since they decide which
    // notes are visible.
    const auto show = [=] {
        bar->setVisible(*loading);
        list->clear();
        for (const WaPerson &p : *results) {
            const bool added = exclude.contains(p.id);
            auto *item = new QListWidgetItem(list);
            // The id travels with the item so that the click handler can find the person again in
            // `results`.
            item->setData(Qt::UserRole, p.id);
            if (added)
                item->setFlags(Qt::NoItemFlags);
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("waPickerRow"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(8, 6, 8, 6);
            h->setSpacing(10);
            h->addWidget(new PersonAvatar(p.name, 30, row));
            auto *names = new QVBoxLayout;
            names->setSpacing(0);
            QLabel *name = wrappedLabel(p.name, QStringLiteral("font-weight: 600;"), {}, row);
            name->setObjectName(QStringLiteral("waPickerName"));
            names->addWidget(name);
            names->addWidget(wrappedLabel(p.subtitle(), kGrey, {}, row));
            h->addLayout(names, 1);
            if (added) {
                QLabel *mark = wrappedLabel(QStringLiteral("Added"), kGrey, {}, row);
                mark->setObjectName(QStringLiteral("waPickerAdded"));
                h->addWidget(mark);
                row->setEnabled(false);
            }
            // Clicks have to reach the list below the row widget; otherwise the row would take
            // them and `itemClicked` would not fire.
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A list item does not take its height from the widget placed on it, so without this
            // hint the two-line row would be cut off.
            item->setSizeHint(row->sizeHint());
            list->setItemWidget(item, row);
        }
        // "No one matches" is claimed only after a search has succeeded with an empty result, not
        // while one is running or after one has failed.
        none->setVisible(results->isEmpty() && !*loading && !*failed);
        skippedNote->setText(LoadedStateView::skippedText(*unread));
        skippedNote->setVisible(*unread > 0 && !*loading);
    };
    // Captureless: the dialog may go before the answer comes.
    const auto search = [](QPointer<QDialog> guard, QLineEdit *field, ErrorRetryBlock *error,
                           std::shared_ptr<QList<WaPerson>> results, std::shared_ptr<int> unread,
                           std::shared_ptr<bool> loading, std::shared_ptr<bool> failed,
                           std::function<void()> show, QString text) -> QCoro::Task<> {
        *loading = true;
        // Shows the busy bar before the first wait. The people of the previous search stay listed
        // until this one succeeds or fails.
        show();
        try {
            int skipped = 0;
            const QList<WaPerson> people =
                co_await WhatsAppControlService::searchPeople(text, &skipped);
            // The dialog is tested first because `field` is destroyed with it. If "an" is changed
            // to "ann" while the first answer is pending, the texts differ and the answer for "an"
            // is dropped. `loading` then stays true, so the bar keeps running until the search for
            // the current text ends.
            if (!guard || field->text() != text)
                co_return; // a newer search is on its way
            *results = people;
            *unread = skipped;
            *loading = false;
            *failed = false;
            error->hide();
        } catch (const std::exception &e) {
            // A late failure is dropped just like a late answer; otherwise an error for old text
            // could replace the results of the current one.
            if (!guard || field->text() != text)
                co_return;
            // Never the people of an earlier text under the failure.
            results->clear();
            *unread = 0;
            *failed = true;
            error->setMessage(waError(e));
            error->show();
            *loading = false;
        }
        // Reached after both success and failure, when all flags are settled; the early returns
        // above skip it on purpose, as their state belongs to a newer search or a closed dialog.
        show();
    };
    // Typing waits for a pause of 250 ms before it searches. Owned by the dialog, the timer cannot
    // fire after the dialog is destroyed.
    auto *timer = new QTimer(dialog);
    timer->setSingleShot(true);
    timer->setInterval(250);
    // Reads the text at the moment the search starts, not when the key was pressed, so the search
    // carries the text it is later compared with.
    const auto run = [=] {
        QCoro::connect(
            search(guard, field, error, results, unread, loading, failed, show, field->text()),
            dialog, [] {});
    };
    QObject::connect(timer, &QTimer::timeout, dialog, run);
    QObject::connect(error, &ErrorRetryBlock::retryRequested, dialog, [=] {
        // Drops a search still waiting for the typing pause, so a retry is not followed at once by
        // a second search for the same text.
        timer->stop();
        run();
    });
    // Starting a running timer restarts it, so a burst of keystrokes ends in a single search.
    QObject::connect(field, &QLineEdit::textChanged, dialog, [timer] { timer->start(); });
    QObject::connect(list, &QListWidget::itemClicked, dialog, [=](QListWidgetItem *item) {
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        // Second barrier next to the disabled item flags: an excluded id can never become the
        // result.
        if (exclude.contains(id))
            return;
        // Copies the person out before the dialog is accepted. If the id is no longer in
        // `results`, `chosen` stays empty and the caller gets no person.
        for (const WaPerson &p : *results)
            if (p.id == id)
                *chosen = p;
        dialog->accept();
    });
    // The first search runs at once with the empty field, so the list is requested before anything
    // is typed.
    run();
    field->setFocus();
    // Suspends until the dialog is closed. The answer is then read from the shared `chosen`, not
    // from a widget, so it does not matter whether the dialog still exists.
    co_await wa_dialog_kit::exec(context, dialog);
    co_return *chosen;
}

// Opens a bottom sheet that explains one feature in English or Hinglish and finishes when the
// sheet closes. The header is built once from `feature`; the scrolled part is redrawn by `render`
// for each state of the request. Without a context there is no window to host the sheet, and
// nothing happens.
QCoro::Task<> showFeatureGuide(QWidget *context, WaFeature feature)
{
    QWidget *host = context ? context->window() : nullptr;
    if (!host)
        co_return;
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("waGuideSheet"));
    auto *v = new QVBoxLayout(dialog);
    v->setContentsMargins(18, 0, 18, 12);
    v->addWidget(new Grabber(dialog));
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new AiIconBox(34, dialog), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(wrappedLabel(feature.name, QStringLiteral("font-weight: 700;"), {}, dialog));
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    // The header badge follows the `live` flag of the feature passed in, while the banner in the
    // body follows the flag of the fetched guide.
    badges->addWidget(feature.live ? liveBadge(dialog) : plannedBadge(dialog));
    badges->addWidget(neutralBadge(feature.module, dialog));
    if (!feature.category.isEmpty())
        badges->addWidget(neutralBadge(feature.category, dialog));
    // A layout of its own for the engine tag, so `render` can empty and refill it without touching
    // the badges beside it.
    auto *engineHolder = new QHBoxLayout;
    badges->addLayout(engineHolder);
    badges->addStretch();
    titles->addLayout(badges);
    head->addLayout(titles, 1);
    QPushButton *close = closeButton(dialog, QStringLiteral("waGuideClose"));
    // The sheet is looked up at click time because it does not exist yet: `SheetHost::open` runs
    // at the end of this function.
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] {
        if (SheetHost *sheet = SheetHost::of(dialog))
            sheet->dismiss();
    });
    head->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(head);

    auto *langRow = new QHBoxLayout;
    langRow->setSpacing(0);
    auto *en = new QPushButton(QStringLiteral("English"), dialog);
    auto *hi = new QPushButton(QStringLiteral("Hinglish"), dialog);
    en->setObjectName(QStringLiteral("waGuideEn"));
    hi->setObjectName(QStringLiteral("waGuideHi"));
    for (QPushButton *b : {en, hi}) {
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
    }
    en->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #CBD5E1; border-top-left-radius: 14px; "
        "border-bottom-left-radius: 14px; padding: 4px 14px; background: white; "
        "color: #334155; }"
        "QPushButton:checked { background: #E1EAF3; color: #004B93; font-weight: 600; }"));
    hi->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #CBD5E1; border-left: none; "
        "border-top-right-radius: 14px; border-bottom-right-radius: 14px; padding: 4px 14px; "
        "background: white; color: #334155; }"
        "QPushButton:checked { background: #E1EAF3; color: #004B93; font-weight: 600; }"));
    // Must agree with the initial `lang` in `State`, since the checked button and the requested
    // language are tracked separately.
    en->setChecked(true);
    auto *group = new QButtonGroup(dialog);
    group->addButton(en);
    group->addButton(hi);
    group->setExclusive(true);
    auto *rewrite = new QPushButton(QStringLiteral("Rewrite"), dialog);
    rewrite->setObjectName(QStringLiteral("waGuideRewrite"));
    rewrite->setFlat(true);
    rewrite->setIcon(icons::icon(QStringLiteral("refresh"), QColor(0x004B93), 16));
    rewrite->hide();
    langRow->addWidget(en);
    langRow->addWidget(hi);
    langRow->addStretch();
    langRow->addWidget(rewrite);
    v->addLayout(langRow);
    auto *divider = new QFrame(dialog);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    v->addWidget(divider);

    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    v->addWidget(scroll, 1);

    // All that `render` draws from. `loading` starts true, and `error` is looked at before
    // `guide`, so several of these can be set at once and the first that applies wins.
    struct State
    {
        QString lang = QStringLiteral("en");
        std::optional<WaGuide> guide;
        std::optional<QString> error;
        bool loading = true;
    };
    auto st = std::make_shared<State>();
    QPointer<QWidget> guard(dialog);
    // Lets `render` call a loader that is only defined further down. The stored function holds a
    // copy of `render`, which holds this pointer again, so the two keep each other alive until the
    // function is cleared after the sheet has closed.
    auto loadRef = std::make_shared<std::function<void(bool)>>();

    // Redraws the sheet from `st`: the language buttons, the rewrite button and engine tag, and a
    // new body showing the spinner, the error or the guide.
    const auto render = [=] {
        // The language buttons are disabled, Rewrite is hidden and the retry block is replaced by
        // the spinner while a request runs. So only one load is under way at a time, and its
        // answer is in the language still selected.
        en->setEnabled(!st->loading);
        hi->setEnabled(!st->loading);
        rewrite->setVisible(!st->loading && st->guide && st->guide->engine == u"ai");
        // Deletes the earlier tag first; without this each redraw would add another one to the
        // row.
        clearLayout(engineHolder, LayoutClear::Delete);
        if (st->guide)
            engineHolder->addWidget(engineTag(st->guide->engine, dialog));
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("waGuideBody"));
        auto *b = new QVBoxLayout(body);
        b->setContentsMargins(0, 8, 0, 8);
        b->setSpacing(10);
        if (st->loading) {
            b->addSpacing(24);
            auto *spin = new Spinner(22, 2.5, QColor(0x004B93), body);
            spin->setObjectName(QStringLiteral("waGuideSpinner"));
            b->addWidget(spin, 0, Qt::AlignHCenter);
            QLabel *reading =
                wrappedLabel(QStringLiteral("AI is reading this feature..."), kGrey, {}, body);
            reading->setAlignment(Qt::AlignCenter);
            b->addWidget(reading);
        } else if (st->error) {
            auto *failure = new ErrorRetryBlock(*st->error, body);
            failure->setObjectName(QStringLiteral("waGuideError"));
            failure->setRetryText(QStringLiteral("Try again"));
            // The guide's failure reads in red.
            failure->setStyleSheet(QStringLiteral("QLabel#errorRetryMessage { %1 }").arg(kRed));
            QObject::connect(failure, &ErrorRetryBlock::retryRequested, body,
                             [loadRef] { (*loadRef)(false); });
            b->addWidget(failure);
        } else if (st->guide) {
            const WaGuide &g = *st->guide;
            const bool hinglish = st->lang == u"hi";
            if (!g.summary.isEmpty()) {
                QLabel *summary =
                    wrappedLabel(g.summary, QStringLiteral("font-weight: 700;"), {}, body);
                summary->setObjectName(QStringLiteral("waGuideSummary"));
                b->addWidget(summary);
            }
            const QString fg = g.live ? QStringLiteral("#00B853") : QStringLiteral("#B45309");
            const QString bg = g.live ? QStringLiteral("#DFF7E9") : QStringLiteral("#FCEED3");
            auto *banner = new QFrame(body);
            banner->setObjectName(QStringLiteral("waGuideStatus"));
            // The id selector limits the border and background to the frame itself; a bare rule
            // would also be applied to the labels inside it.
            banner->setStyleSheet(QStringLiteral("#waGuideStatus { background: %1; border: 1px "
                                                 "solid %2; border-radius: 10px; }")
                                      .arg(bg, g.live ? QStringLiteral("rgba(0,184,83,64)")
                                                      : QStringLiteral("rgba(180,83,9,64)")));
            auto *bh = new QHBoxLayout(banner);
            bh->setContentsMargins(10, 8, 10, 8);
            bh->addWidget(iconLabel(g.live ? QStringLiteral("bolt") : QStringLiteral("construction"),
                                    QColor(fg), 18, banner),
                          0, Qt::AlignTop);
            auto *bv = new QVBoxLayout;
            bv->setSpacing(2);
            QLabel *heading = wrappedLabel(
                g.live ? QStringLiteral("Works in the app today") : QStringLiteral("Not built yet"),
                QStringLiteral("color: %1; font-weight: 700;").arg(fg), {}, banner);
            heading->setObjectName(QStringLiteral("waGuideStatusHeading"));
            bv->addWidget(heading);
            bv->addWidget(
                wrappedLabel(g.status_note, QStringLiteral("color: %1;").arg(fg), {}, banner));
            bh->addLayout(bv, 1);
            b->addWidget(banner);
            struct Section
            {
                QString en, hi, text, icon;
            };
            // Each entry pairs both captions with one text, because the text already arrives in
            // the requested language and only the caption has to be chosen here.
            const QList<Section> sections{
                {QStringLiteral("WHAT IT DOES"), QStringLiteral("YE KYA KARTA HAI"),
                 g.what_it_does, QStringLiteral("lightbulb")},
                {QStringLiteral("WHO SHOULD GET IT"), QStringLiteral("KISE DENA CHAHIYE"),
                 g.who_should_get_it, QStringLiteral("groups")},
                {QStringLiteral("WHEN TO USE IT"), QStringLiteral("KAB USE KAREIN"), g.when_to_use,
                 QStringLiteral("event_available")},
                {QStringLiteral("EXAMPLE"), QStringLiteral("EXAMPLE"), g.example,
                 QStringLiteral("chat_bubble")},
                {QStringLiteral("COST & RISK"), QStringLiteral("COST AUR RISK"), g.cost_and_risk,
                 QStringLiteral("currency_rupee")},
            };
            for (const Section &sec : sections) {
                // A section with nothing but spaces is left out together with its icon and
                // caption.
                if (sec.text.trimmed().isEmpty())
                    continue;
                auto *row = new QHBoxLayout;
                row->setSpacing(10);
                row->addWidget(iconLabel(sec.icon, QColor(0x004B93), 18, body), 0, Qt::AlignTop);
                auto *col = new QVBoxLayout;
                col->setSpacing(2);
                QLabel *caption = wrappedLabel(
                    hinglish ? sec.hi : sec.en,
                    kGrey + QStringLiteral(" font-size: 11px; font-weight: 700;"), {}, body);
                caption->setObjectName(QStringLiteral("waGuideCaption"));
                col->addWidget(caption);
                col->addWidget(wrappedLabel(sec.text, {}, {}, body));
                row->addLayout(col, 1);
                b->addLayout(row);
            }
        }
        b->addStretch();
        // Try again, on the body it replaces, brings the new one from its own click.
        replaceScrollPage(scroll, body);
        // The sheet fits its new content.
        QTimer::singleShot(0, body, [dialog, scroll, body] {
            // The sheet takes the height its content asks for, up to 88 % of the window.
            SheetHost *sheet = SheetHost::of(dialog);
            if (!sheet || sheet->height() <= 0)
                return;
            // What stands around the scrolled body, as laid out now.
            const int chrome = sheet->panel()->height() - scroll->height();
            const int width = std::max(1, scroll->viewport()->width());
            // Wrapped labels grow taller as they get narrower, so the height is asked for at the
            // real viewport width. The lower bound of 1 on that width avoids asking with zero
            // before layout.
            const int content = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
            const int wanted = chrome + content + 2 * scroll->frameWidth();
            sheet->setHeightFactor(std::min(0.88, qreal(wanted) / sheet->height()));
        });
    };
    // Captureless: the sheet may go before the answer comes.
    const auto load = [](QPointer<QWidget> guard, std::shared_ptr<State> st,
                         std::function<void()> render, QString key,
                         bool refresh) -> QCoro::Task<> {
        st->loading = true;
        // Clears the old error but keeps the old guide, so the engine tag stays in the header
        // during a reload.
        st->error.reset();
        render();
        try {
            const WaGuide g = co_await WhatsAppControlService::explain(key, st->lang, refresh);
            // Nothing may be drawn once the sheet content is gone, because `render` holds plain
            // pointers to its widgets.
            if (!guard)
                co_return;
            st->guide = g;
        } catch (const std::exception &e) {
            if (!guard)
                co_return;
            st->error = waError(e);
        }
        st->loading = false;
        render();
    };
    *loadRef = [=](bool refresh) {
        // The arguments are copied into the coroutine, so a running request does not depend on
        // this closure or on `feature` staying alive.
        QCoro::connect(load(guard, st, render, feature.key, refresh), dialog, [] {});
    };
    QObject::connect(en, &QPushButton::clicked, dialog, [=] {
        // Clicking the language already shown still emits `clicked`; this check keeps it from
        // starting another request.
        if (st->lang != u"en") {
            st->lang = QStringLiteral("en");
            (*loadRef)(false);
        }
    });
    QObject::connect(hi, &QPushButton::clicked, dialog, [=] {
        if (st->lang != u"hi") {
            st->lang = QStringLiteral("hi");
            (*loadRef)(false);
        }
    });
    QObject::connect(rewrite, &QPushButton::clicked, dialog, [=] { (*loadRef)(true); });
    (*loadRef)(false);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    options.width = 640;
    // The same limit as in the height calculation of `render`; change both together.
    options.maxHeightFactor = 0.88;
    options.radius = 18;
    SheetHost *sheet = SheetHost::open(host, dialog, options);
    if (!sheet)
        co_return;
    auto closed = sheet->result();
    // Waits here until the sheet closes. The loader has to stay usable until then, because the
    // buttons and the retry block call through it; clearing it afterwards breaks the ownership
    // cycle.
    co_await std::move(closed);
    *loadRef = nullptr;
}

// Label for a related feature: its name with ON or OFF, as in "Inbox  ·  ON". A key not found in
// `data` is shown as it is, so the chip still has text.
QString relatedChipText(const WaAdminData &data, const QString &key)
{
    const std::optional<WaFeature> f = data.byKey(key);
    if (!f)
        return key;
    return f->name + (f->is_active ? QStringLiteral("  \u00B7  ON") : QStringLiteral("  \u00B7  OFF"));
}

// Shows a dialog for free questions about the switches and, if the user taps a related feature,
// passes its key to `openFeature` after the dialog has closed. `data` is a copy, so the ON and OFF
// labels reflect the moment the dialog was opened.
QCoro::Task<> showAskAi(QWidget *context, WaAdminData data, std::function<void(QString)> openFeature)
{
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("waAskAiDialog"));
    dialog->setWindowTitle(QStringLiteral("Ask AI about WhatsApp"));
    dialog->setMaximumWidth(560);
    dialog->resize(540, 520);
    auto *outer = new QVBoxLayout(dialog);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new AiIconBox(30, dialog), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(wrappedLabel(QStringLiteral("Ask AI about WhatsApp"),
                                   QStringLiteral("font-weight: 700;"), {}, dialog));
    titles->addWidget(
        wrappedLabel(QStringLiteral("English or Hinglish -- it knows every switch on this "
                                    "screen."),
                     kGrey, {}, dialog));
    head->addLayout(titles, 1);
    QPushButton *close = closeButton(dialog, QStringLiteral("waAskClose"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(head);
    auto *row = new QHBoxLayout;
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("waAskQuestion"));
    field->setPlaceholderText(QStringLiteral("e.g. How do I give the inbox to Managers only?"));
    row->addWidget(field, 1);
    auto *askButton = new QPushButton(dialog);
    askButton->setObjectName(QStringLiteral("waAskSend"));
    askButton->setToolTip(QStringLiteral("Ask"));
    askButton->setFlat(true);
    askButton->setIcon(icons::icon(QStringLiteral("send"), QColor(0x004B93), 20));
    askButton->setIconSize(QSize(20, 20));
    askButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(askButton);
    auto *askSpinner = new Spinner(18, 2, QColor(0x004B93), dialog);
    askSpinner->setObjectName(QStringLiteral("waAskSpinner"));
    askSpinner->hide();
    row->addWidget(askSpinner);
    outer->addLayout(row);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    // `busy` marks a running question and blocks a second one. `answer` and `error` are
    // independent and can both be set, in which case the error is drawn above the answer. `picked`
    // carries the tapped feature key out of the dialog.
    struct State
    {
        bool busy = false;
        std::optional<QJsonObject> answer;
        std::optional<QString> error;
        std::optional<QString> picked;
    };
    auto st = std::make_shared<State>();
    QPointer<QDialog> guard(dialog);
    // Set further down, but already needed by the suggestion buttons that `render` creates. It
    // refers back to itself through `render`, so it is emptied when the dialog has closed.
    auto askRef = std::make_shared<std::function<void(QString)>>();
    // Redraws the input row and replaces the whole scrolled body from `st`. The send button and
    // the spinner take turns in the same place.
    const auto render = [=] {
        askButton->setEnabled(!st->busy);
        askButton->setVisible(!st->busy);
        askSpinner->setVisible(st->busy);
        auto *body = new QWidget;
        auto *b = new QVBoxLayout(body);
        // Suggestions appear only until the first answer; after a failed first question they come
        // back below the cleared busy state, together with the error.
        if (!st->answer && !st->busy) {
            for (const QString &q :
                 {QStringLiteral("Which features actually work today?"),
                  QStringLiteral("What do I switch on so an RM can read a client's WhatsApp chat?"),
                  QStringLiteral("How do I let only one Executive use the inbox?"),
                  QStringLiteral("How do I start the bot?")}) {
                auto *chip = new QPushButton(q, body);
                chip->setObjectName(QStringLiteral("waAskSuggestion"));
                QObject::connect(chip, &QPushButton::clicked, body, [askRef, q] { (*askRef)(q); });
                b->addWidget(chip, 0, Qt::AlignLeft);
            }
        }
        if (st->error) {
            QLabel *e = wrappedLabel(*st->error, kRed, {}, body);
            e->setObjectName(QStringLiteral("waAskError"));
            b->addWidget(e);
        }
        if (st->answer) {
            auto *card = new QFrame(body);
            card->setStyleSheet(QStringLiteral("background: #EEF4FB; border-radius: 10px;"));
            auto *cv = new QVBoxLayout(card);
            const QJsonValue engine = st->answer->value(QStringLiteral("engine"));
            // A missing engine, or one that is not a string, counts as "rules", so a text is
            // labelled as AI only when the answer says so.
            cv->addWidget(engineTag(engine.isString() ? engine.toString() : QStringLiteral("rules"), card));
            QLabel *text =
                wrappedLabel(st->answer->value(QStringLiteral("answer")).toString(), {}, {}, card);
            text->setObjectName(QStringLiteral("waAskAnswer"));
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            cv->addWidget(text);
            b->addWidget(card);
            const QJsonArray keys = st->answer->value(QStringLiteral("features")).toArray();
            if (!keys.isEmpty()) {
                b->addWidget(wrappedLabel(
                    QStringLiteral("RELATED SWITCHES -- TAP TO OPEN"),
                    kGrey + QStringLiteral(" font-size: 11px; font-weight: 700;"), {}, body));
                for (const QJsonValue &k : keys) {
                    const QString key = k.toString();
                    auto *chip = new QPushButton(relatedChipText(data, key), body);
                    chip->setObjectName(QStringLiteral("waAskRelated_") + key);
                    // The icon shows whether the feature is live, while the chip text shows
                    // whether it is switched on; the two can differ. An unknown key gets its own
                    // icon and the amber colour.
                    const std::optional<WaFeature> known = data.byKey(key);
                    const QString icon = !known        ? QStringLiteral("toggle_off")
                                         : known->live ? QStringLiteral("bolt")
                                                       : QStringLiteral("schedule");
                    chip->setProperty("iconName", icon);
                    chip->setIcon(icons::icon(icon, known && known->live ? QColor(0x00B853)
                                                                         : QColor(0xB45309),
                                              16));
                    // Only records the choice and closes the dialog. The feature is opened at the
                    // end of `showAskAi`, so it does not appear beneath or on top of a dialog
                    // still open.
                    QObject::connect(chip, &QPushButton::clicked, body, [st, key, guard] {
                        st->picked = key;
                        if (guard)
                            guard->accept();
                    });
                    b->addWidget(chip, 0, Qt::AlignLeft);
                }
            }
        }
        b->addStretch();
        // A suggestion, on the body it replaces, brings the new one from its own click.
        replaceScrollPage(scroll, body);
    };
    // Captureless: the dialog may go before the answer comes.
    const auto run = [](QPointer<QDialog> guard, std::shared_ptr<State> st,
                        std::function<void()> render, QString question) -> QCoro::Task<> {
        try {
            const QJsonObject a = co_await WhatsAppControlService::ask(question);
            // Skips both state and drawing if the dialog was destroyed during the wait; `render`
            // would otherwise use deleted widgets.
            if (!guard)
                co_return;
            st->answer = a;
        } catch (const std::exception &e) {
            if (!guard)
                co_return;
            st->error = waError(e);
        }
        // Cleared after success and failure alike, before the redraw, because `render` takes the
        // send button's state from it.
        st->busy = false;
        render();
    };
    *askRef = [=](QString given) {
        // An empty argument means "use the field", which is what the send button and the return
        // key pass; a suggestion passes its own text. Trimming comes last, so a question of only
        // spaces is ignored below.
        const QString q = (given.isEmpty() ? field->text() : given).trimmed();
        // The return key still works while the send button is disabled, so the busy check is
        // needed here as well.
        if (q.isEmpty() || st->busy)
            return;
        field->setText(q);
        st->busy = true;
        // Only the error is reset, so the previous answer stays readable while the new question
        // runs.
        st->error.reset();
        render();
        QCoro::connect(run(guard, st, render, q), dialog, [] {});
    };
    QObject::connect(askButton, &QPushButton::clicked, dialog, [askRef] { (*askRef)(QString()); });
    QObject::connect(field, &QLineEdit::returnPressed, dialog, [askRef] { (*askRef)(QString()); });
    // Draws the starting state with the suggestions before the dialog is shown.
    render();
    field->setFocus();
    auto shown = wa_dialog_kit::exec(context, dialog);
    // Returns once the dialog is closed. What follows uses only the shared state and the callback,
    // not the widgets.
    co_await std::move(shown);
    *askRef = nullptr;
    // `picked` is empty when the dialog was closed without tapping a related feature, and an empty
    // callback is skipped too, since calling it would throw.
    if (st->picked && openFeature)
        openFeature(*st->picked);
}

// Adds the 7, 30 and 90 day buttons to `row` and `group`. If `current` is none of the three, no
// button starts out checked. The group is what makes them exclude one another, provided it is left
// exclusive as it is by default.
void addPeriodButtons(QHBoxLayout *row, QButtonGroup *group, int current, const QString &namePrefix,
                      QWidget *parent)
{
    for (const int days : {7, 30, 90}) {
        auto *b = new QPushButton(QString::number(days) + QStringLiteral(" days"), parent);
        b->setObjectName(namePrefix + QString::number(days));
        b->setCheckable(true);
        b->setChecked(days == current);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #CBD5E1; padding: 4px 12px; background: white; color: "
            "#111B21; }"
            "QPushButton:checked { background: #D9FDD3; border-color: #008069; color: #111B21; }"));
        // The number of days doubles as the button id, so the group's checked id is directly the
        // chosen period.
        group->addButton(b, days);
        row->addWidget(b);
    }
}

// Fills a grid row by row: with 5 tiles and 2 columns, tile 4 lands in row 2, column 0. `cols`
// must be at least 1 because it is a divisor, and `holder` must not have a layout yet.
void layTiles(QWidget *holder, const QList<QWidget *> &tiles, int cols)
{
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    for (int i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles.at(i), i / cols, i % cols);
    // Equal stretch gives the columns an equal share of spare width, including columns that a
    // short last row leaves empty.
    for (int c = 0; c < cols; ++c)
        grid->setColumnStretch(c, 1);
}

} // namespace wa_control_widgets

namespace {
constexpr int kBadgeIcon = 12;
constexpr int kBadgeIconGap = 3;
} // namespace

// Sets up a small bold pill. With an icon, 12 + 3 = 15 px are reserved before the text, the same
// room that `paintEvent` draws into; without one the text starts right after the padding.
WaBadge::WaBadge(const QString &text, QColor fg, QColor bg, const QString &icon, QWidget *parent)
    : PillLabel(text, parent), m_icon(icon), m_fg(fg)
{
    setObjectName(QStringLiteral("waBadge"));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(10);
    setFont(f);
    pill::Style s;
    s.foreground = fg;
    s.background = bg;
    s.radius = 6;
    s.height = 20;
    s.padding = 6;
    if (!icon.isEmpty())
        s.leading = kBadgeIcon + kBadgeIconGap;
    setPillStyle(s);
}

void WaBadge::paintEvent(QPaintEvent *event)
{
    // The base class has to paint first, since its background would cover an icon drawn earlier.
    PillLabel::paintEvent(event);
    if (m_icon.isEmpty())
        return;
    // The icon sits in the room the style leaves before the text.
    QPainter p(this);
    // Starts after the left padding and is centred vertically: at a height of 20 the icon sits at
    // x = 6, y = 4.
    const QRect box(pillStyle().padding, (height() - kBadgeIcon) / 2, kBadgeIcon, kBadgeIcon);
    icons::icon(m_icon, m_fg, kBadgeIcon).paint(&p, box);
}

// Works out the initials once, so a changed name needs a new avatar. Width and height are fixed to
// the same value, which makes the ellipse a circle.
PersonAvatar::PersonAvatar(const QString &name, int size, QWidget *parent)
    : QWidget(parent), m_initials(wa_control_widgets::initials(name)), m_size(size)
{
    setFixedSize(size, size);
}

void PersonAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE1EAF3));
    p.drawEllipse(rect());
    QFont f = font();
    f.setBold(true);
    // The text scales with the circle: size 30 gives 10.8, cut to 10 px. Very small avatars stop
    // at 6 px, as size 16 would otherwise give 5, and the lower bound also keeps the pixel size
    // above zero, which Qt requires.
    f.setPixelSize(qMax(6, int(m_size * 0.36)));
    p.setFont(f);
    p.setPen(QColor(0x004B93));
    p.drawText(rect(), Qt::AlignCenter, m_initials);
}
