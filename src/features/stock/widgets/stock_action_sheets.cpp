/*
 * Builds and runs the bottom sheet that allocates, transfers or returns stock of one batch. Each
 * opener fills a Setup with its mode and callbacks, and one widget serves the three modes,
 * building only the fields its mode needs; the pointers of the others stay null. On submit,
 * check() tests the fields against the limit and landing rate taken at construction, then the send
 * guard gets the mode's callback and, where one was given, a look-up of the expected stock. Check
 * and send failures share m_error, and refresh() brings the widgets in line with the current
 * state.
 */
#include "features/stock/widgets/stock_action_sheets.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/stock/stock_theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace stock_models;

namespace {

// The user menu's largest height.
constexpr int kUserMenuHeight = 350;

// A number field with its icon in front ("numbers" for a quantity, "currency_rupee" for a rate).
QLineEdit *sheetField(const QString &placeholder, QWidget *parent, const char *name,
                      const QString &icon)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    // This is only a hint to on-screen keyboards and does not stop other text from being typed, so
    // check() and rateError() still have to parse what the field holds.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QAction *lead =
        field->addAction(icons::icon(icon, QColor(palette::slate500), 18), QLineEdit::LeadingPosition);
    lead->setObjectName(QLatin1String(name) + QStringLiteral("Icon"));
    lead->setProperty("iconName", icon);
    return field;
}

// Asks for the height of its content, so the sheet takes the room it needs (and scrolls past
// the sheet's largest height).
class StockSheetScroll : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        // The scroll area's own hint does not follow tall content, so the content's hint is passed
        // on, with the frame added once for the top and once for the bottom.
        return widget() ? widget()->sizeHint() + QSize(0, 2 * frameWidth())
                        : QScrollArea::sizeHint();
    }
    void setSheet(QWidget *content)
    {
        setWidget(content);
        // setWidget() has already made the area the owner of content. The filter lets the area see
        // the layout requests that are sent to content.
        content->installEventFilter(this);
    }

protected:
    // A field error shown or hidden changes the content's height: the sheet around this area
    // hears of it as a layout request of the area, and fits itself again.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry(); // the sheet's layout reads this area's new size hint
            // The filter runs before content has handled its own request, so the area's request is
            // posted rather than sent and is dealt with after the current event.
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

QWidget *stockSheetTitle(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The glyph is plain label text that becomes the icon only when drawn in the icon font set on
    // the next line.
    auto *tile = new QLabel(icons::glyph(QStringLiteral("assignment")), row);
    tile->setFont(icons::font(20));
    tile->setAlignment(Qt::AlignCenter);
    tile->setFixedSize(36, 36);
    tile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px;")
                            .arg(QColor(palette::blue50).name(), StockTheme::blue().name()));
    QLabel *title = wrappedLabel(text, {}, QStringLiteral("sheetTitle"), row);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(tile);
    layout->addWidget(title, 1);
    return row;
}

// A value in large bold type over its label in small grey type.
QWidget *stockSheetInfo(const QString &label, const QString &value, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel *v = wrappedLabel(value, {}, {}, box);
    QFont big = v->font();
    big.setPixelSize(20);
    big.setBold(true);
    v->setFont(big);
    QLabel *l = wrappedLabel(label, {}, {}, box);
    l->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(QColor(palette::slate500).name()));
    col->addWidget(v);
    col->addWidget(l);
    return box;
}

// The desk's action for the sheet's movement, as the send step runs it.
stock_sheets::Answer sendMove(const StockActionSheet::Setup &setup, qint64 batchId,
                              std::optional<qint64> chosen, qint64 quantity,
                              std::optional<double> rate, const QString &key)
{
    // The dereferences below rely on check() having passed: it guarantees a chosen user for
    // allocate and transfer, and an allocation user id for transfer and return. Each opener sets
    // only the callback of its own mode, so the mode must match the callback. A return has no use
    // for chosen or rate.
    switch (setup.mode) {
    case StockActionSheet::Mode::Allocate:
        return setup.onAllocate(batchId, *chosen, quantity, rate, key);
    case StockActionSheet::Mode::Transfer:
        return setup.onTransfer(batchId, *setup.allocation.userId(), *chosen, quantity, rate, key);
    case StockActionSheet::Mode::Return:
        break;
    }
    return setup.onReturn(batchId, *setup.allocation.userId(), quantity, key);
}

SheetHost *openStockSheet(QWidget *context, StockActionSheet::Setup setup)
{
    // Built without a parent because setSheet() hands it to the scroll area, which then goes to
    // the sheet host as one widget.
    auto *content = new StockActionSheet(std::move(setup));
    auto *scroll = new StockSheetScroll;
    scroll->setObjectName(QStringLiteral("stockSheetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSheet(content);
    return SheetHost::open(context, scroll);
}

} // namespace

namespace stock_sheets {

SheetHost *showAllocationBottomSheet(QWidget *context, const StockBatch &batch, UserLookup userById,
                                     AllocateAction onAllocate, const QList<QJsonObject> &users,
                                     MoveCheck check)
{
    StockActionSheet::Setup setup;
    setup.mode = StockActionSheet::Mode::Allocate;
    setup.batch = batch;
    setup.users = users;
    setup.userById = std::move(userById);
    setup.onAllocate = std::move(onAllocate);
    setup.check = std::move(check);
    return openStockSheet(context, std::move(setup));
}

SheetHost *showTransferBottomSheet(QWidget *context, const StockBatch &batch,
                                   const StockUserAllocation &allocation, UserLookup userById,
                                   TransferAction onTransfer, const QList<QJsonObject> &users,
                                   MoveCheck check)
{
    StockActionSheet::Setup setup;
    setup.mode = StockActionSheet::Mode::Transfer;
    setup.batch = batch;
    setup.allocation = allocation;
    setup.users = users;
    setup.userById = std::move(userById);
    setup.onTransfer = std::move(onTransfer);
    setup.check = std::move(check);
    return openStockSheet(context, std::move(setup));
}

SheetHost *showReturnBottomSheet(QWidget *context, const StockBatch &batch,
                                 const StockUserAllocation &allocation, ReturnAction onReturn,
                                 MoveCheck check)
{
    // A return goes back to the entity, so users and userById stay empty; the constructor builds
    // no user picker in this mode.
    StockActionSheet::Setup setup;
    setup.mode = StockActionSheet::Mode::Return;
    setup.batch = batch;
    setup.allocation = allocation;
    setup.onReturn = std::move(onReturn);
    setup.check = std::move(check);
    return openStockSheet(context, std::move(setup));
}

} // namespace stock_sheets

StockActionSheet::StockActionSheet(Setup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("stockActionSheet"));
    const Mode mode = m_setup.mode;
    // The most that can be moved: what the batch still has for sale when allocating, or what the
    // user holds when transferring or returning. It is read once, so it does not follow changes
    // made elsewhere while the sheet is open. With a limit of 40, check() accepts 40 and answers
    // 41 with "Only 40 stock available".
    m_limit = mode == Mode::Allocate ? m_setup.batch.availableForSale()
                                     : m_setup.allocation.currentStock();
    m_landing = m_setup.batch.landingRate();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->setSpacing(12);
    auto *handle = new QWidget(this);
    handle->setFixedSize(60, 5);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(QColor(palette::slate300).name()));
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    QString title;
    switch (mode) {
    case Mode::Allocate:
        title = QStringLiteral("Assign Stock");
        break;
    case Mode::Transfer:
        title = QStringLiteral("Transfer Stock");
        break;
    case Mode::Return:
        title = QStringLiteral("Return Stock To Entity");
        break;
    }
    layout->addWidget(stockSheetTitle(title, this));

    if (mode == Mode::Allocate) {
        auto *info = new QWidget(this);
        info->setObjectName(QStringLiteral("sheetInfo"));
        info->setAttribute(Qt::WA_StyledBackground);
        // The id selector keeps the background and rounding on this box; a rule without a selector
        // would also apply to the labels inside it.
        info->setStyleSheet(QStringLiteral("#sheetInfo { background: %1; border-radius: 12px; }")
                                .arg(QColor(palette::blue50).name()));
        auto *halves = new QHBoxLayout(info);
        halves->setContentsMargins(16, 12, 16, 12);
        halves->addWidget(
            stockSheetInfo(QStringLiteral("Available"), QString::number(m_limit), info), 1);
        halves->addWidget(stockSheetInfo(QStringLiteral("Landing Rate"),
                                         QStringLiteral("₹") + landingText(), info),
                          1);
        layout->addWidget(info);
    } else {
        layout->addWidget(
            wrappedLabel(QStringLiteral("Available Stock : ") + QString::number(m_limit), {},
                         QStringLiteral("sheetInfo"), this));
    }

    // A return skips this block and the rate block below, leaving m_userList, m_userField, m_rate
    // and their companions null. Code that runs in every mode has to test those pointers or the
    // mode before using them.
    if (mode != Mode::Return) {
        const std::optional<qint64> source =
            mode == Mode::Transfer ? m_setup.allocation.userId() : std::nullopt;
        m_candidates = candidateIds(m_setup.users, source);
        m_shown = m_candidates;
        layout->addWidget(wrappedLabel(mode == Mode::Allocate ? QStringLiteral("Select User")
                                                              : QStringLiteral("Transfer To"),
                                       {}, {}, this));
        // The drop-down: the field shows the chosen user; a tap opens the search and the
        // candidates under it (at most 350 high), a pick closes them.
        m_userField = new QPushButton(QStringLiteral("Choose a user"), this);
        m_userField->setObjectName(QStringLiteral("sheetUserField"));
        m_userField->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; background: white; color: %1; "
                           "border: 1px solid %2; border-radius: 10px; padding: 10px 12px; "
                           "font-weight: 400; }")
                .arg(QColor(palette::slate500).name(), QColor(palette::slate300).name()));
        layout->addWidget(m_userField);
        m_chosenLabel = wrappedLabel(QString(), {}, QStringLiteral("sheetChosenUser"), this);
        m_chosenLabel->hide();
        // The menu under the field: a white card, the search box at its top, then the names.
        m_userMenu = new QWidget(this);
        m_userMenu->setObjectName(QStringLiteral("sheetUserMenu"));
        m_userMenu->setAttribute(Qt::WA_StyledBackground);
        m_userMenu->setStyleSheet(
            QStringLiteral("#sheetUserMenu { background: white; border: 1px solid %1; "
                           "border-radius: 10px; }"
                           "#sheetUserList { border: none; background: transparent; }"
                           "#sheetUserList::item { padding: 8px 6px; }")
                .arg(QColor(palette::slate300).name()));
        auto *menu = new QVBoxLayout(m_userMenu);
        menu->setContentsMargins(8, 8, 8, 8);
        menu->setSpacing(6);
        m_search = new QLineEdit(m_userMenu);
        m_search->setObjectName(QStringLiteral("sheetUserSearch"));
        m_search->setPlaceholderText(QStringLiteral("Search user..."));
        menu->addWidget(m_search);
        m_userList = new QListWidget(m_userMenu);
        m_userList->setObjectName(QStringLiteral("sheetUserList"));
        m_userList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        menu->addWidget(m_userList);
        m_userMenu->hide();
        layout->addWidget(m_userMenu);
        connect(m_userField, &QPushButton::clicked, this, [this] {
            m_userMenu->setVisible(!m_userMenu->isVisible());
            if (m_userMenu->isVisible())
                m_search->setFocus();
            updateGeometry();
        });
        m_searchDelay = new QTimer(this);
        m_searchDelay->setSingleShot(true);
        m_searchDelay->setInterval(1000);
        // Each keystroke restarts the single-shot timer, so the list is rebuilt one second after
        // the last change. Typing at 0 ms and again at 600 ms gives one search, at 1600 ms.
        connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
        connect(m_searchDelay, &QTimer::timeout, this, &StockActionSheet::applySearch);
        connect(m_userList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            // The row carries the user's id as item data because the name shown may be empty or
            // shared by two users.
            chooseUser(item->data(Qt::UserRole).toLongLong());
        });
        // Fills the list at once, without the delay, so that it is ready and has its height before
        // the menu is first opened.
        applySearch();
    }

    layout->addWidget(wrappedLabel(QStringLiteral("Quantity"), {}, {}, this));
    m_quantity =
        sheetField(QStringLiteral("Quantity"), this, "sheetQuantity", QStringLiteral("numbers"));
    layout->addWidget(m_quantity);

    if (mode != Mode::Return) {
        const QString rateLabel = mode == Mode::Allocate
                                      ? QStringLiteral("Rate (Optional)")
                                      : QStringLiteral("Transfer Rate (Optional)");
        layout->addWidget(wrappedLabel(rateLabel, {}, {}, this));
        m_rate = sheetField(rateLabel, this, "sheetRate", QStringLiteral("currency_rupee"));
        layout->addWidget(m_rate);
        m_rateError = wrappedLabel(QString(), {}, QStringLiteral("sheetRateError"), this);
        m_rateError->setStyleSheet(
            QStringLiteral("color: %1;").arg(QColor(palette::red600).name()));
        layout->addWidget(m_rateError);
        // Rechecks the rate on every edit, so the message under the field appears and goes without
        // a press of the button.
        connect(m_rate, &QLineEdit::textChanged, this, &StockActionSheet::refresh);
        if (mode == Mode::Allocate) {
            QLabel *hint =
                wrappedLabel(QStringLiteral("Rate should be equal or greater than landing rate"),
                             {}, QStringLiteral("sheetRateHint"), this);
            hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                    .arg(QColor(palette::slate500).name()));
            layout->addWidget(hint);
        }
    }

    m_error = wrappedLabel(QString(), {}, QStringLiteral("sheetError"), this);
    m_error->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; color: %2; "
                                          "font-weight: 600; padding: 10px; border-radius: 10px;")
                               .arg(QColor(palette::red50).name(), QColor(palette::red600).name()));
    layout->addWidget(m_error);

    QString button;
    switch (mode) {
    case Mode::Allocate:
        button = QStringLiteral("Allocate Stock");
        break;
    case Mode::Transfer:
        button = QStringLiteral("Transfer");
        break;
    case Mode::Return:
        button = QStringLiteral("Return To Entity");
        break;
    }
    m_submit = new QPushButton(button, this);
    m_submit->setObjectName(QStringLiteral("sheetSubmit"));
    if (mode == Mode::Return)
        m_submit->setIcon(icons::icon(QStringLiteral("undo"), Qt::white));
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; "
                       "border-radius: 10px; padding: 12px; font-weight: 600; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(StockTheme::blue().name(),
                 StockTheme::colorAt(StockTheme::blue(), 0.5).name(QColor::HexArgb)));
    // Kept because refresh() blanks the button's text while a send is running and needs the
    // wording to put back afterwards.
    m_submitText = button;
    // While busy the button shows a small white spinner in place of its text (and icon).
    auto *busyRow = new QHBoxLayout(m_submit);
    busyRow->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(18, 2, Qt::white, m_submit);
    m_spinner->setObjectName(QStringLiteral("sheetSubmitSpinner"));
    m_spinner->hide();
    busyRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    layout->addWidget(m_submit);
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on
    // without anyone holding its task.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    m_send =
        new send::SendGuard(this, {QStringLiteral("the stock movement"), QStringLiteral("made")});
    m_send->addControl(m_submit);
    m_send->setShowsErrors(false);
    // Messages from the guard go into the sheet's own red box, the same one that check() failures
    // use. The tone is ignored, since the box has a single look.
    const send::SendGuard::Notifier notify = [this](const QString &text, send::SendGuard::Tone) {
        m_error->setText(text);
        refresh();
    };
    m_send->setNotifier(notify);
    connect(m_send, &send::SendGuard::busyChanged, this, &StockActionSheet::refresh);
    m_leave = new LeaveGuard(this);
    // Must come after the widgets are made: refresh() uses m_error, m_submit and m_spinner without
    // testing them. This first call also hides the error labels, which start out empty.
    refresh();
}

bool StockActionSheet::isBusy() const
{
    return m_send && m_send->isBusy();
}

qint64 StockActionSheet::movedUser() const
{
    // This is the user whose balance the look-up after a time-out reads: the receiver of an
    // allocation, but the giver in a transfer or return. A transfer's receiver is not the one
    // followed. 0 stands for no user; submit() does not get that far with it, because check()
    // refuses a missing id or choice first.
    if (m_setup.mode == Mode::Allocate)
        return m_chosen.value_or(0);
    return m_setup.allocation.userId().value_or(0);
}

qint64 StockActionSheet::movedBy(qint64 quantity) const
{
    // The sign follows movedUser(): allocating 5 adds 5 to the receiver, while transferring or
    // returning 5 takes 5 from the holder.
    return m_setup.mode == Mode::Allocate ? quantity : -quantity;
}

QString StockActionSheet::landingText() const
{
    return shortDecimal(m_landing);
}

void StockActionSheet::applySearch()
{
    if (!m_userList)
        return;
    // Matches against the full candidate list and not against m_shown, so shortening the search
    // text brings names back.
    m_shown = matchCandidates(m_setup.users, m_candidates, m_search->text());
    m_userList->clear();
    for (qint64 id : m_shown) {
        // A user that the look-up cannot find still gets a row, with an empty name, so the rows
        // stay in step with m_shown.
        const auto user = m_setup.userById ? m_setup.userById(id) : std::nullopt;
        const QString name = user ? textOf(user->value(QStringLiteral("name"))) : QString();
        auto *item = new QListWidgetItem(name, m_userList);
        item->setData(Qt::UserRole, id);
    }
    // As tall as its names, the whole menu at most 350 high; beyond that the names scroll.
    const QMargins margins = m_userMenu->layout()->contentsMargins();
    // What is left of the menu's height for the names. If the search box is 30 high, 350 - 8 - 8 -
    // 6 - 30 leaves 298; with rows of 34 and no frame, 3 names make the list 102 high, while 10
    // names would need 340 and are cut to 298 and scroll.
    const int room = kUserMenuHeight - margins.top() - margins.bottom() -
                     m_userMenu->layout()->spacing() - m_search->sizeHint().height();
    // An empty list has no row to measure, so one is estimated as a line of text plus 16, the 8 px
    // of padding above and below that the item style sets. Counting at least one row keeps the
    // list from collapsing when nothing matches.
    const int row = m_userList->count() > 0 ? m_userList->sizeHintForRow(0)
                                            : m_userList->fontMetrics().height() + 16;
    const int rows = std::max(1, int(m_userList->count()));
    m_userList->setFixedHeight(std::min(room, rows * row + 2 * m_userList->frameWidth()));
}

void StockActionSheet::chooseUser(qint64 id)
{
    m_chosen = id;
    // A pick changes no text field, so the leave guard is told of it here.
    if (m_leave)
        m_leave->markDirty();
    const auto user = m_setup.userById ? m_setup.userById(id) : std::nullopt;
    const QString name = user ? textOf(user->value(QStringLiteral("name"))) : QString();
    if (m_chosenLabel)
        m_chosenLabel->setText(name);
    if (m_userField) {
        m_userField->setText(name);
        // Swaps the grey of the "Choose a user" hint for the dark text colour inside the existing
        // style sheet. On a later pick the grey is no longer there, and the replacement changes
        // nothing.
        m_userField->setStyleSheet(m_userField->styleSheet().replace(
            QColor(palette::slate500).name(), QColor(palette::slate900).name()));
    }
    if (m_userMenu)
        m_userMenu->hide();
}

QString StockActionSheet::rateError() const
{
    // Only a return lacks the field, and it has no rate to object to.
    if (!m_rate)
        return {};
    const TypedRate rate = readTypedRate(m_rate->text());
    if (rate.invalid)
        return QStringLiteral("Enter a valid rate");
    // A rate equal to the landing rate passes, and so does one without a value, as the rate is
    // optional. With a landing rate of 100, 99.5 is refused and 100 is accepted. check() repeats
    // this rule for the submit, so the two must change together.
    if (rate.value && *rate.value < m_landing)
        return QStringLiteral("Rate must be >= Landing Rate");
    return {};
}

std::optional<QString> StockActionSheet::check() const
{
    // The tests run in the order of the fields on the sheet, with the record ids last, and the
    // first failure ends them. submit() and sendMove() dereference the optionals tested here
    // without looking again, so a test removed here must be replaced there.
    if (m_setup.mode != Mode::Return && !m_chosen)
        return QStringLiteral("Please select a user");
    const qint64 quantity = readTypedQuantity(m_quantity->text());
    if (quantity <= 0)
        return QStringLiteral("Enter a valid quantity");
    if (quantity > m_limit)
        return QStringLiteral("Only ") + QString::number(m_limit) +
               QStringLiteral(" stock available");
    if (m_rate) {
        const TypedRate rate = readTypedRate(m_rate->text());
        if (rate.invalid)
            return QStringLiteral("Enter a valid rate");
        if (rate.value && *rate.value < m_landing)
            return QStringLiteral("Rate cannot be less than Landing Rate (₹") + landingText() +
                   QStringLiteral(")");
    }
    // Records without an id cannot be named in a request.
    if (!m_setup.batch.batchId() || *m_setup.batch.batchId() <= 0)
        return QStringLiteral("This batch has no id. Reload the stock and try again.");
    // An allocation starts from the batch and has no source user, so only the other two modes need
    // this id.
    if (m_setup.mode != Mode::Allocate &&
        (!m_setup.allocation.userId() || *m_setup.allocation.userId() <= 0))
        return QStringLiteral("This allocation has no user id. Reload the stock and try again.");
    return std::nullopt;
}

void StockActionSheet::refresh()
{
    if (m_rateError) {
        const QString error = rateError();
        m_rateError->setText(error);
        m_rateError->setVisible(!error.isEmpty());
    }
    // The label has padding and a border of its own, so an empty one would still show as a red box
    // unless hidden.
    m_error->setVisible(!m_error->text().isEmpty());
    const bool busy = isBusy();
    m_submit->setText(busy ? QString() : m_submitText);
    // Only the return button has an icon. It is taken away while busy because the spinner is drawn
    // over the same button.
    if (m_setup.mode == Mode::Return)
        m_submit->setIcon(busy ? QIcon() : icons::icon(QStringLiteral("undo"), Qt::white));
    m_spinner->setVisible(busy);
}

QCoro::Task<> StockActionSheet::submit()
{
    // Keeps a second press, or a direct call, from starting another run while one is under way.
    if (isBusy())
        co_return;
    if (const auto failed = check()) {
        m_error->setText(*failed);
        refresh();
        co_return;
    }
    // Drops the message of an earlier try, which refresh() would otherwise go on showing during
    // this one.
    m_error->clear();

    const qint64 batchId = *m_setup.batch.batchId();
    const qint64 quantity = readTypedQuantity(m_quantity->text());
    const std::optional<double> rate = m_rate ? readTypedRate(m_rate->text()).value : std::nullopt;
    // These values are copied before the first suspension, so later edits to the form cannot alter
    // a movement already on its way.
    const std::optional<qint64> chosen = m_chosen;
    const qint64 user = movedUser();
    qint64 before = 0;
    // Finds what the user held in this batch when the sheet was opened. A user without an entry
    // keeps 0, as in a first allocation; if a user had several entries, the last would count. An
    // entry without an id matches nobody.
    for (const StockUserAllocation &a : m_setup.batch.users())
        if (a.userId() == user)
            before = a.currentStock();
    // The balance that shows the movement went through. For a user holding 10, allocating 5
    // expects 15, while transferring or returning 5 expects 5.
    const qint64 expected = before + movedBy(quantity);
    // Serves only as input to the fingerprint below; the request itself is made by the callback.
    // It has to name everything that tells one movement from another, so a new field that changes
    // the movement belongs here too. An absent receiver or rate is written as null.
    const QJsonObject body{{QStringLiteral("mode"), int(m_setup.mode)},
                           {QStringLiteral("batch"), batchId},
                           {QStringLiteral("user"), user},
                           {QStringLiteral("to"), chosen ? QJsonValue(*chosen) : QJsonValue()},
                           {QStringLiteral("quantity"), quantity},
                           {QStringLiteral("rate"), rate ? QJsonValue(*rate) : QJsonValue()}};
    // The steps capture copies and not this, because the sheet may be closed and deleted while the
    // guard is still running them.
    const Setup setup = m_setup;
    const send::SendStep step = [setup, batchId, chosen, quantity, rate](QString key) {
        return sendMove(setup, batchId, chosen, quantity, rate, key);
    };
    // Stays empty when the opener was given no check, in which case the guard has no look-up to
    // call.
    send::CheckStep lookUp;
    if (m_setup.check) {
        const stock_sheets::MoveCheck moveCheck = m_setup.check;
        lookUp = [moveCheck, batchId, user, expected]() {
            return moveCheck(batchId, user, expected);
        };
    }
    QPointer<StockActionSheet> self(this);
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, lookUp);
    const send::Outcome outcome = co_await std::move(sending);
    // The sheet may have been deleted during the wait, so self is tested before any member is
    // touched. The outcome lives in the coroutine and can still be read.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    SheetHost *host = SheetHost::of(this);
    // The user may have closed the sheet while the send was running; done() must then not be
    // called on a host that is gone or closed.
    if (!host || !host->isOpen())
        co_return;
    refresh();
    if (outcome.ok()) {
        // Marked clean before the host is told, so the leave guard no longer counts the form as
        // edited when the sheet closes.
        m_leave->markClean();
        host->done(true);
        co_return;
    }
    // The sheet stays open with its fields as they were, so the user can read the reason and try
    // again.
    m_error->setText(outcome.message);
    refresh();
}
