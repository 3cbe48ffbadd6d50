/*
 * Builds the payment entry form and keeps its fields in step with one controller, which holds the
 * entry's values. User edits go to the controller through signals that fire for the user's own
 * input, and the controller's change signals come back to the follow methods, which write the
 * fields without echoing the change. The methods can therefore be run again at any time, and the
 * constructor runs them once before starting the controller. Two small animated widgets, a
 * progress bar and a card that grows with its content, serve the layout. Width changes arrive
 * through an event filter on the scroll area.
 */
#include "features/payments/screens/payment_form_screen.h"

#include "core/widgets/date_pick_dialog.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/effects.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/spinner.h"
#include "features/deals/models/deal_record_reader.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/payment_form_look.h"
#include "features/payments/payments_routes.h"
#include "features/payments/widgets/company_bank_manager.h"
#include "features/payments/widgets/payment_entry_dialogs.h"
#include "features/payments/widgets/payment_form_deal_table.h"
#include "features/payments/widgets/payment_party_results.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace look = payment_form_look;

// The allocation bar: a 6 px track filled to the ratio, moving to a new ratio over 350 ms.
class PaymentFormProgress : public QWidget
{
public:
    explicit PaymentFormProgress(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("allocationBar"));
        setFixedHeight(look::progressHeight);
        m_motion->setDuration(look::progressMs);
        m_motion->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(m_motion, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant &v) {
                             m_shown = v.toReal();
                             update();
                         });
    }

    // The ratio last asked for, which the drawn fill may not have reached yet.
    qreal target() const { return m_target; }

    // Starts from the fill now drawn, not from the old target, so a change in mid-move does not
    // jump: on the way from 0 to 0.8, with 0.5 drawn, a call with 0.3 runs from 0.5 down to 0.3.
    void moveTo(qreal ratio)
    {
        // qFuzzyCompare is a relative test and does not work when one value is 0, which is the
        // usual starting ratio; adding 1 to both sides moves the comparison away from zero.
        if (qFuzzyCompare(ratio + 1, m_target + 1))
            return;
        m_target = ratio;
        m_motion->stop();
        m_motion->setStartValue(m_shown);
        m_motion->setEndValue(ratio);
        m_motion->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        p.setBrush(look::color(look::track));
        p.drawRoundedRect(rect(), radius, radius);
        // At 0 nothing is drawn over the track. Otherwise the fill is a share of the width: 0.25
        // on a bar 400 px wide gives 100 px.
        if (m_shown > 0) {
            p.setBrush(look::color(look::indigo));
            p.drawRoundedRect(QRectF(0, 0, width() * m_shown, height()), radius, radius);
        }
    }

private:
    QVariantAnimation *m_motion = new QVariantAnimation(this);
    // m_target is where the fill is heading and m_shown is what is painted; they are equal only
    // when no move is running.
    qreal m_target = 0;
    qreal m_shown = 0;
};

namespace {

QLabel *formLabel(const QString &text, QWidget *parent, int px, bool bold = false,
                  QRgb colour = look::ink)
{
    auto *label = new QLabel(text, parent);
    // Keeps the label from reading its text as rich text, so names or figures holding characters
    // such as < appear as they are.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(theme::textPx(px));
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, look::color(colour));
    label->setPalette(pal);
    return label;
}

// A card whose height follows its content's over cardResizeMs once it is shown, instead of
// jumping; its content is clipped meanwhile.
class SizeAnimatedCard : public QFrame
{
public:
    explicit SizeAnimatedCard(QWidget *parent) : QFrame(parent), m_motion(new QVariantAnimation(this))
    {
        m_motion->setDuration(look::cardResizeMs);
        m_motion->setEasingCurve(QEasingCurve::InOutCubic);
        QObject::connect(m_motion, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant &h) { setFixedHeight(h.toInt()); });
        // Each step fixes the height, so the limits must be lifted at the end or the card would
        // stay at that height when its content changes later. Stopping a move halfway does not
        // emit finished, so follow lifts the limits itself in that case.
        QObject::connect(m_motion, &QVariantAnimation::finished, this, [this] {
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        });
    }

protected:
    bool event(QEvent *event) override
    {
        // A layout request arrives when something inside changes its size. Before the card is
        // visible it is left to the normal layout, so the form does not open with its cards
        // growing.
        if (event->type() == QEvent::LayoutRequest && layout() && isVisible())
            follow();
        return QFrame::event(event);
    }

private:
    void follow()
    {
        // Wrapped content needs a height that depends on the card's present width; the plain size
        // hint would be wrong for it.
        const int target = layout()->hasHeightForWidth()
                               ? layout()->totalHeightForWidth(width())
                               : layout()->totalSizeHint().height();
        // Several layout requests can arrive during one move. If the target has not changed the
        // move goes on; restarting it each time would stretch it out.
        const bool running = m_motion->state() == QAbstractAnimation::Running;
        if (running && m_motion->endValue().toInt() == target)
            return;
        const int from = height();
        // Nothing to animate. A move still running is aimed at an older height, so it is stopped
        // and its limits are lifted: if a card growing from 200 to 320 stands at 260 and its
        // content now needs 260, it stays there.
        if (target <= 0 || target == from) {
            if (running) {
                m_motion->stop();
                setMinimumHeight(0);
                setMaximumHeight(QWIDGETSIZE_MAX);
            }
            return;
        }
        m_motion->stop();
        // Pins the present height before the move starts; without it the parent's layout could
        // give the card its new height at once and the animation would begin with a jump.
        setFixedHeight(from);
        m_motion->setStartValue(from);
        m_motion->setEndValue(target);
        m_motion->start();
    }

    QVariantAnimation *m_motion;
};

// A section card: icon and bold title, the trailing element at the far right, a divider, then
// the content with padding on every side.
QFrame *formCard(QWidget *content, const QString &icon, const QString &title, QWidget *parent,
                 int padding = look::cardPadding, QWidget *trailing = nullptr)
{
    auto *card = new SizeAnimatedCard(parent);
    card->setProperty("formRole", QStringLiteral("card"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(look::cardPadding, 10, look::cardPadding, 10);
    auto *mark = new QLabel(card);
    mark->setPixmap(icons::icon(icon, look::color(look::indigo), look::cardIcon)
                        .pixmap(look::cardIcon, look::cardIcon));
    head->addWidget(mark);
    head->addWidget(formLabel(title, card, look::titleText, true));
    head->addStretch(1);
    // The trailing widget comes after the stretch, which pushes it to the right edge. Without one
    // the title simply stays on the left.
    if (trailing)
        head->addWidget(trailing);
    column->addLayout(head);
    auto *line = new QFrame(card);
    line->setProperty("formRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(padding, padding, padding, padding);
    body->addWidget(content);
    column->addLayout(body);
    return card;
}

// A row of fields: side by side in equal shares, or stacked on a narrow body. Hidden fields
// take no place.
QBoxLayout *responsiveRow(const QList<QWidget *> &fields)
{
    // Starts side by side; layoutForWidth turns the rows kept in m_rows when the width calls for
    // it. The top alignment keeps fields of different heights level at their upper edge, while the
    // equal stretch shares out the width.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look::gap);
    for (QWidget *field : fields)
        row->addWidget(field, 1, Qt::AlignTop);
    return row;
}

QString bankText(const QJsonObject &bank)
{
    // The display name wins; the bank name stands in only when the display name is empty.
    const QString display = json::text(bank, QStringLiteral("display_name"));
    return display.isEmpty() ? json::text(bank, QStringLiteral("bank_name")) : display;
}

} // namespace

// Building comes first, then the connections, then one run of each follow method, and the
// controller is started last. The follow methods use widgets made by the build methods without
// null checks, so they cannot be moved further up.
PaymentFormScreen::PaymentFormScreen(QWidget *parent)
    : QWidget(parent),
      m_controller(new PaymentFormController(std::make_unique<PaymentEntryDialogs>(this), this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("paymentFormScreen"));
    setProperty("formRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());

    // App bar: TDS and Stamp desks (with the stamp right), the bell, the category bar.
    const auto deskButton = [this](const QString &text, const QString &icon, const QString &name) {
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setProperty("formRole", QStringLiteral("desk"));
        button->setText(text);
        button->setIcon(icons::icon(icon, QColor(Qt::white), 18));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        // Both desk buttons start hidden and appear only when followRights finds the stamp right,
        // so they do not flash up for a user without it.
        button->setVisible(false);
        return button;
    };
    m_tds = deskButton(QStringLiteral("TDS"), QStringLiteral("account_balance"),
                       QStringLiteral("tdsDeskButton"));
    m_stamp = deskButton(QStringLiteral("Stamp"), QStringLiteral("approval"),
                         QStringLiteral("stampDeskButton"));
    connect(m_tds, &QToolButton::clicked, this, [this] { open(payments_routes::tdsSettlement()); });
    connect(m_stamp, &QToolButton::clicked, this,
            [this] { open(payments_routes::stampSettlement()); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("New Payment Entry");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = look::color(look::brand);
    bar.leadingActions = {m_tds, m_stamp};
    m_bar = new CommonAppBar(bar, this);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("paymentFormBody"));
    body->setProperty("formRole", QStringLiteral("page"));
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setSpacing(look::gap + 4);

    m_deals = new PaymentFormDealTable(m_controller, this, body);
    m_badge = new PaymentDealCountBadge(m_controller, body);
    m_bodyLayout->addWidget(
        formCard(buildBasics(), QStringLiteral("tune"), QStringLiteral("Basic Details"), body));
    m_bodyLayout->addWidget(formCard(m_deals, QStringLiteral("receipt_long"),
                                     QStringLiteral("Selected Deals"), body, 0, m_badge));
    m_bodyLayout->addWidget(formCard(buildPaymentInfo(), QStringLiteral("payments"),
                                     QStringLiteral("Payment Info"), body));
    m_bodyLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("paymentFormScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(body);
    // The scroll area's resizes, not the body's, drive the layout: the body's own size follows
    // from the margins and directions that layoutForWidth sets.
    m_scroll->installEventFilter(this);
    effects::enter(body, 0, look::entryMs, QPoint(0, look::entryRise));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);
    // The bottom bar sits outside the scroll area, so the totals and the submit button stay in
    // view however long the deal list gets.
    layout->addWidget(buildBottomBar());

    connect(m_controller, &PaymentFormController::directionChanged, this,
            [this] { followDirection(); });
    // The direction is followed as well, because the rights decide whether the pay choice is
    // offered in the type list.
    connect(m_controller, &PaymentFormController::rightsChanged, this, [this] {
        followRights();
        followDirection();
    });
    connect(m_controller, &PaymentFormController::partyResultsChanged, this,
            [this] { followResults(); });
    connect(m_controller, &PaymentFormController::partiesChanged, this,
            [this] { followPartyState(); });
    connect(m_controller, &PaymentFormController::selectedPartyChanged, this,
            [this] { followParty(); });
    connect(m_controller, &PaymentFormController::selectionChanged, this,
            [this] { followSelection(); });
    connect(m_controller, &PaymentFormController::detailsChanged, this,
            [this] { followDetails(); });
    // Stops a second retry while the accounts are loading. followDetails sets the button again
    // from the controller's loading flag.
    connect(m_controller, &PaymentFormController::companyBanksLoadStarted, this,
            [this] { m_bankError->setRetryEnabled(false); });
    connect(m_controller, &PaymentFormController::submittingChanged, this,
            [this](bool submitting) { followSubmitting(submitting); });
    // The entry is marked clean before the route is closed, so that input already submitted does
    // not count as something to lose. The route closes with true, which tells whoever opened the
    // form that a payment was submitted.
    connect(m_controller, &PaymentFormController::submitted, this, [this] {
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->closeRoute(this, true);
    });
    // Typed input is not discarded without asking; the deal rows come and go with the deals.
    m_leave = new LeaveGuard(this);
    connect(m_controller, &PaymentFormController::dealsChanged, this,
            [this] { m_leave->watch(m_deals); });
    // detailsChanged also comes for changes that have nothing to do with the proof, so the path is
    // compared with the last one seen. Picking or replacing a file marks the form as changed;
    // taking the file away does not, but it is remembered, so picking the same file again counts
    // anew.
    connect(m_controller, &PaymentFormController::detailsChanged, this, [this] {
        const QString proof = m_controller->proofFile();
        if (proof != m_proofSeen && !proof.isEmpty())
            m_leave->markDirty(); // a picked file
        m_proofSeen = proof;
    });

    // Fills the fields from the controller's starting values, as no signal has been sent for
    // those.
    followRights();
    followDirection();
    followParty();
    followResults();
    followSelection();
    followDetails();
    followSubmitting(false);
    // Sets the margins and row directions before the first resize event reaches the scroll area.
    layoutForWidth(width());
    // Started last, when the connections, the leave guard and the fields all exist, so no signal
    // from the start can be missed or meet a null member.
    detach(m_controller->start());
}

PaymentFormScreen::~PaymentFormScreen() = default;

// ---- Building

QWidget *PaymentFormScreen::buildBasics()
{
    // The category, the date and the search text are filled later by the follow methods; here the
    // fields are only made and wired. The type list even stays empty until followDirection knows
    // the rights.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look::gap);

    m_type = new QComboBox(box);
    m_type->setObjectName(QStringLiteral("paymentTypeField"));
    look::decor(QStringLiteral("Payment Type"), QStringLiteral("swap_horiz")).apply(m_type);
    // activated fires only when the user picks an entry, so rebuilding the list or setting the
    // index from followDirection does not come back here as a choice.
    connect(m_type, &QComboBox::activated, this,
            [this](int i) { m_controller->setPaymentType(m_type->itemData(i).toString()); });

    m_category = new QComboBox(box);
    m_category->setObjectName(QStringLiteral("categoryField"));
    m_category->addItem(QStringLiteral("Associate"), PaymentFormController::categoryBa());
    m_category->addItem(QStringLiteral("Vendor"), PaymentFormController::categoryVendor());
    // A combo box selects its first entry by itself when it is filled; -1 leaves the category
    // blank until the controller holds one.
    m_category->setCurrentIndex(-1);
    look::decor(QStringLiteral("Category"), QStringLiteral("category")).apply(m_category);
    connect(m_category, &QComboBox::activated, this,
            [this](int i) { m_controller->setPayToCategory(m_category->itemData(i).toString()); });

    m_date = new QLineEdit(box);
    m_date->setObjectName(QStringLiteral("paymentDateField"));
    m_date->setReadOnly(true);
    m_date->setCursor(Qt::PointingHandCursor);
    // The field is read-only and has no click signal, so its mouse release is caught in
    // eventFilter, which opens the date dialog.
    m_date->installEventFilter(this);
    look::decor(QStringLiteral("Payment Date"), QStringLiteral("event")).apply(m_date);

    QBoxLayout *row = responsiveRow({m_type, m_category, m_date});
    // Kept so that layoutForWidth can turn the row; a row left out of m_rows would stay side by
    // side on a narrow window.
    m_rows.append(row);
    column->addLayout(row);

    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("partySearch"));
    m_clearParty =
        m_search->addAction(icons::icon(QStringLiteral("close"), look::color(look::muted), 18),
                            QLineEdit::TrailingPosition);
    m_clearParty->setToolTip(QStringLiteral("Clear"));
    m_clearParty->setVisible(false);
    // Clearing the field from code does not emit textEdited, so the search handler below is not
    // called and the controller has to be told separately.
    connect(m_clearParty, &QAction::triggered, this, [this] {
        m_search->clear();
        m_controller->clearParty();
    });
    // Listens to typing only. The text that chooseParty writes into the field would otherwise
    // start a new search for the party just chosen.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->filterParty(text); });
    column->addWidget(m_search);

    m_results = new PaymentPartyResults(box);
    connect(m_results, &PaymentPartyResults::partyChosen, this,
            [this](const PaymentParty &party) { detach(chooseParty(party)); });
    // The parties' load around the results: its failure with Retry, never earlier parties.
    m_partyState = new LoadedStateView(m_results, box);
    m_partyState->setObjectName(QStringLiteral("partyState"));
    connect(m_partyState, &LoadedStateView::retryRequested, this,
            [this] { detach(m_controller->reloadParties()); });
    column->addWidget(m_partyState);
    return box;
}

QWidget *PaymentFormScreen::buildPaymentInfo()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look::gap + 2);

    m_total = new QLineEdit(box);
    m_total->setObjectName(QStringLiteral("totalAmountField"));
    amount_field::install(m_total);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    look::decor(QStringLiteral("Total Amount"), QStringLiteral("currency_rupee")).apply(m_total);
    // The total can also be set by the controller and written back by followSelection; listening
    // to typing alone keeps that from returning as a manual entry.
    connect(m_total, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->setTotalAmountText(text); });
    column->addWidget(m_total);

    m_mode = new QComboBox(box);
    m_mode->setObjectName(QStringLiteral("paymentModeField"));
    // The mode is stored both as the text and as the item data, because followDetails finds the
    // chosen entry by its data.
    for (const QString &mode : PaymentFormController::paymentModes())
        m_mode->addItem(mode, mode);
    m_mode->setCurrentIndex(-1);
    look::decor(QStringLiteral("Payment Mode"), QStringLiteral("account_balance_wallet"))
        .apply(m_mode);
    connect(m_mode, &QComboBox::activated, this,
            [this](int i) { m_controller->setPaymentMode(m_mode->itemData(i).toString()); });
    m_utr = new QLineEdit(box);
    m_utr->setObjectName(QStringLiteral("utrField"));
    look::decor(QStringLiteral("UTR / Ref No"), QStringLiteral("tag")).apply(m_utr);
    connect(m_utr, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->setUtrText(text); });
    QBoxLayout *row = responsiveRow({m_mode, m_utr});
    m_rows.append(row);
    column->addLayout(row);

    // Bank row: the account drop-down, the empty line under it, the manager beside it.
    auto *bankRow = new QHBoxLayout;
    bankRow->setSpacing(look::gap);
    auto *bankColumn = new QVBoxLayout;
    bankColumn->setSpacing(2);
    m_bank = new QComboBox(box);
    m_bank->setObjectName(QStringLiteral("bankField"));
    // The box is sized for a minimum number of characters instead of its longest entry, so a long
    // account name does not widen the form.
    m_bank->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_bank->setMinimumContentsLength(12);
    // An account without a readable id carries an empty value, so picking it leaves no bank
    // selected in the controller rather than an id of 0.
    connect(m_bank, &QComboBox::activated, this, [this](int i) {
        const QVariant id = m_bank->itemData(i);
        m_controller->setSelectedBankId(id.isValid() ? std::optional<qint64>(id.toLongLong())
                                                     : std::nullopt);
    });
    m_bankEmpty = formLabel(QStringLiteral("No bank accounts yet — tap + to add one"), box,
                            look::smallText, false, look::muted);
    m_bankEmpty->setObjectName(QStringLiteral("bankEmptyLine"));
    // A failed account list is told here with Retry, never as "No bank accounts yet".
    m_bankError = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), box);
    m_bankError->setObjectName(QStringLiteral("bankListError"));
    m_bankError->hide();
    // The flag is tested again here, so a retry that arrives while the list is loading does not
    // start a second load.
    connect(m_bankError, &ErrorRetryBlock::retryRequested, this, [this] {
        if (!m_controller->loadingCompanyBanks())
            detach(m_controller->loadCompanyBanks());
    });
    bankColumn->addWidget(m_bank);
    bankColumn->addWidget(m_bankEmpty);
    bankColumn->addWidget(m_bankError);
    bankRow->addLayout(bankColumn, 1);
    m_manageBanks = new QToolButton(box);
    m_manageBanks->setObjectName(QStringLiteral("manageBanks"));
    m_manageBanks->setProperty("formRole", QStringLiteral("bank"));
    m_manageBanks->setToolTip(QStringLiteral("Manage bank accounts"));
    m_manageBanks->setIcon(
        icons::icon(QStringLiteral("account_balance_wallet"), look::color(look::indigo), 20));
    m_manageBanks->setFixedSize(look::bankButton, look::bankButton);
    connect(m_manageBanks, &QToolButton::clicked, this, [this] { detach(openBankManager()); });
    bankRow->addWidget(m_manageBanks, 0, Qt::AlignTop);
    column->addLayout(bankRow);

    // Allocation progress.
    auto *progressHead = new QHBoxLayout;
    progressHead->addWidget(
        formLabel(QStringLiteral("Allocation Progress"), box, look::smallText, true));
    progressHead->addStretch(1);
    m_percent = formLabel(QString(), box, look::smallText, true, look::indigo);
    m_percent->setObjectName(QStringLiteral("allocationPercent"));
    progressHead->addWidget(m_percent);
    column->addLayout(progressHead);
    m_progress = new PaymentFormProgress(box);
    column->addWidget(m_progress);

    m_remarks = new QPlainTextEdit(box);
    m_remarks->setObjectName(QStringLiteral("remarksField"));
    // Two lines of the field's own font plus a fixed 30 px around them: with a line spacing of 17
    // px the field is 64 px high.
    m_remarks->setFixedHeight(2 * QFontMetrics(m_remarks->font()).lineSpacing() + 30);
    look::decor(QStringLiteral("Remarks (Optional)"), QStringLiteral("notes")).apply(m_remarks);
    // This editor has no signal for typing alone; textChanged also fires when followDetails sets
    // the text. The comparison ends that loop, since text that came from the controller already
    // matches it.
    connect(m_remarks, &QPlainTextEdit::textChanged, this, [this] {
        if (m_remarks->toPlainText() != m_controller->remarksText())
            m_controller->setRemarksText(m_remarks->toPlainText());
    });
    column->addWidget(m_remarks);

    // Proof picker.
    auto *proof = new QFrame(box);
    proof->setObjectName(QStringLiteral("proofPicker"));
    proof->setProperty("formRole", QStringLiteral("proof"));
    proof->setFixedHeight(look::proofHeight);
    proof->setCursor(Qt::PointingHandCursor);
    proof->installEventFilter(this);
    auto *proofRow = new QHBoxLayout(proof);
    proofRow->setContentsMargins(2, 2, 2, 2);
    m_proofImage = new QLabel(proof);
    m_proofImage->setObjectName(QStringLiteral("proofImage"));
    m_proofImage->setAlignment(Qt::AlignCenter);
    // The image, the icon and the name let mouse events through to the frame, which is the widget
    // eventFilter watches. Without this a click on one of them would be delivered to the label
    // instead.
    m_proofImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_proofIcon = new QLabel(proof);
    m_proofIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_proofText = formLabel(QString(), proof, look::cellText, false, look::muted);
    m_proofText->setObjectName(QStringLiteral("proofName"));
    m_proofText->setAttribute(Qt::WA_TransparentForMouseEvents);
    proofRow->addStretch(1);
    proofRow->addWidget(m_proofIcon);
    proofRow->addWidget(m_proofText);
    proofRow->addWidget(m_proofImage, 1);
    proofRow->addStretch(1);
    m_proof = proof;
    column->addWidget(proof);
    return box;
}

QWidget *PaymentFormScreen::buildBottomBar()
{
    // The figures stay empty until followSelection fills them; an empty allocated figure is also
    // how that method knows its first run, so no placeholder text belongs here.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("paymentFormBottomBar"));
    bar->setProperty("formRole", QStringLiteral("bottom"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(look::widePadding, 10, look::widePadding, 10);
    auto *figures = new QVBoxLayout;
    figures->setSpacing(0);
    figures->addWidget(
        formLabel(QStringLiteral("Allocated Payment"), bar, look::smallText, false, look::muted));
    m_allocated = formLabel(QString(), bar, look::totalText, true);
    m_allocated->setObjectName(QStringLiteral("allocatedTotal"));
    figures->addWidget(m_allocated);
    m_dealTotal = formLabel(QString(), bar, look::smallText, false, look::muted);
    m_dealTotal->setObjectName(QStringLiteral("dealTotalText"));
    figures->addWidget(m_dealTotal);
    row->addLayout(figures);
    row->addStretch(1);

    m_submit = new QPushButton(bar);
    m_submit->setObjectName(QStringLiteral("submitPayment"));
    m_submit->setProperty("formRole", QStringLiteral("submit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    // The spinner is laid out inside the button, over the place of its text. followSubmitting
    // clears the text and the icon while it shows, so the two do not overlap.
    auto *inside = new QHBoxLayout(m_submit);
    inside->setContentsMargins(0, 0, 0, 0);
    m_submitSpinner = new Spinner(18, 2, QColor(Qt::white), m_submit);
    m_submitSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(m_controller->submit()); });
    row->addWidget(m_submit);
    return bar;
}

// ---- Width

bool PaymentFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Each watched widget is matched together with one event type, and the event is then passed on
    // to the base class, so the widgets still handle it themselves.
    if (watched == m_scroll && event->type() == QEvent::Resize)
        layoutForWidth(m_scroll->width());
    if (watched == m_date && event->type() == QEvent::MouseButtonRelease)
        detach(pickPaymentDate());
    if (watched == m_proof && event->type() == QEvent::MouseButtonRelease)
        detach(m_controller->pickImage());
    return QWidget::eventFilter(watched, event);
}

int PaymentFormScreen::sidePadding() const
{
    // Read back from the layout, so it is the margin in force now, set by the last call to
    // layoutForWidth.
    return m_bodyLayout->contentsMargins().left();
}

void PaymentFormScreen::layoutForWidth(int width)
{
    // The row directions and the side margins are both worked out from the same width, so they
    // change together. Running it again with an unchanged width sets the same values.
    m_narrow = look::widthClass(width) == look::WidthClass::Narrow;
    const int side = look::sidePadding(width);
    m_bodyLayout->setContentsMargins(side, look::verticalPadding, side, look::verticalPadding);
    for (QBoxLayout *row : std::as_const(m_rows))
        row->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// ---- Following the controller

void PaymentFormScreen::followRights()
{
    // One right governs both desks, so the two buttons appear and disappear together.
    const bool desks = m_controller->canSettleStamp();
    m_tds->setVisible(desks);
    m_stamp->setVisible(desks);
}

void PaymentFormScreen::followDirection()
{
    const PaymentFormController &c = *m_controller;
    {
        // The type list is rebuilt from scratch because the rights decide its entries: an admin
        // gets pay and receive, others only receive. If the controller's type is not among the
        // entries, findData gives -1 and the box stays blank. Signals are blocked so the steps in
        // between go unnoticed.
        const QSignalBlocker quiet(m_type);
        m_type->clear();
        if (c.isAdmin())
            m_type->addItem(PaymentFormController::pay(), PaymentFormController::pay());
        m_type->addItem(PaymentFormController::receive(), PaymentFormController::receive());
        m_type->setCurrentIndex(m_type->findData(c.paymentType()));
    }
    // The category is asked for only when paying. Hidden, it leaves its share of the row to the
    // type and the date.
    m_category->setVisible(c.isPay());
    {
        const QSignalBlocker quiet(m_category);
        m_category->setCurrentIndex(m_category->findData(c.payToCategory()));
    }

    const bool receiving = c.isReceive();
    const QString searchLabel =
        receiving ? QStringLiteral("Search Client") : QStringLiteral("Search Party");
    // This method runs on every change of direction or rights, while the decoration depends only
    // on the label; comparing with the last label applies it once per real change. The bank field
    // below is treated the same way.
    if (searchLabel != m_searchLabel) {
        m_searchLabel = searchLabel;
        look::decor(searchLabel, QStringLiteral("search"),
                    receiving ? QStringLiteral("Search client")
                              : QStringLiteral("Search by name / code"))
            .apply(m_search);
    }
    const QString bankLabel =
        receiving ? QStringLiteral("Bank (received in)") : QStringLiteral("Bank (paid from)");
    if (bankLabel != m_bankLabel) {
        m_bankLabel = bankLabel;
        look::decor(bankLabel, QStringLiteral("account_balance")).apply(m_bank);
    }
}

void PaymentFormScreen::followParty()
{
    // The clear action appears only with a chosen party. The results are refreshed too, because
    // the list is given the chosen party's id along with the parties.
    m_clearParty->setVisible(m_controller->selectedPartyId().has_value());
    followResults();
}

void PaymentFormScreen::followPartyState()
{
    const PaymentFormController &c = *m_controller;
    // A search counts from two characters on, with outer spaces ignored: " a " trims to one and
    // shows no spinner, "ab" does.
    const bool searching = c.partySearchText().trimmed().size() >= 2;
    if (c.loadingParties()) {
        // begin is called once per load, and its return value is kept to be handed back with the
        // outcome. A repeated call while the view is already loading leaves the running load
        // alone.
        if (m_partyState->phase() != LoadedStateView::Phase::Loading)
            m_partyLoad = m_partyState->begin();
    } else {
        // An outcome has to belong to a load. When this runs outside one, for instance after a new
        // search over parties already loaded, a load is opened and ended at once so the view takes
        // the new row count.
        if (m_partyState->phase() != LoadedStateView::Phase::Loading)
            m_partyLoad = m_partyState->begin();
        if (!c.partiesError().isEmpty())
            m_partyState->fail(m_partyLoad, c.partiesError());
        else
            m_partyState->succeed(m_partyLoad, c.partyResults().size(), c.partiesSkipped());
    }
    // A failure shows at once; the spinner and the rows while a search runs.
    const LoadedStateView::Phase phase = m_partyState->phase();
    // A load with no search typed stays out of sight, so the form does not open with a spinner
    // under the search field. An answer without rows hides the whole block.
    m_partyState->setVisible(phase == LoadedStateView::Phase::Failed ||
                             (phase == LoadedStateView::Phase::Loading && searching) ||
                             (phase == LoadedStateView::Phase::Rows && !m_results->isHidden()));
}

void PaymentFormScreen::followResults()
{
    // isHidden tells whether the list itself is hidden, whereas isVisible would also be false
    // while a parent is hidden or the form has not been shown yet. Comparing before and after the
    // update animates only a real change.
    const bool wasShown = !m_results->isHidden();
    m_results->setParties(m_controller->partyResults(), m_controller->selectedPartyId());
    followPartyState();
    const bool shown = !m_results->isHidden();
    if (wasShown == shown)
        return;
    // The list opens and closes growing and fading.
    const int full = m_results->sizeHint().height();
    if (shown) {
        // Held at zero height first, so the list is not drawn at full size before the first step.
        // With a full height of 240 px it stands at 120 when t is 0.5, and at the end the limit is
        // lifted so longer results can still fit.
        m_results->setMaximumHeight(0);
        effects::fade(m_results, 0, 1, look::resultListMs, QEasingCurve::OutCubic,
                      [list = QPointer<PaymentPartyResults>(m_results), full](qreal t) {
                          if (list)
                              list->setMaximumHeight(t >= 1 ? QWIDGETSIZE_MAX : int(full * t));
                      });
    } else {
        m_results->show();
        // The steps run after this method has returned, when the list, the controller or the
        // screen may be gone, so each is held by a guard pointer and tested before use.
        effects::fade(m_results, 1, 0, look::resultListMs, QEasingCurve::OutCubic,
                      [list = QPointer<PaymentPartyResults>(m_results), full,
                       controller = QPointer<PaymentFormController>(m_controller),
                       screen = QPointer<PaymentFormScreen>(this)](qreal t) {
                          if (!list)
                              return;
                          list->setMaximumHeight(int(full * (1 - t)));
                          // The height limit is lifted at the end in either case; left at 0, it
                          // would keep the list invisible the next time it opens.
                          if (t >= 1) {
                              list->setMaximumHeight(QWIDGETSIZE_MAX);
                              // Closed unless results came back meanwhile.
                              if (!controller || controller->partyResults().isEmpty()) {
                                  list->hide();
                                  if (screen)
                                      screen->followPartyState();
                              }
                          }
                      });
    }
}

void PaymentFormScreen::followSelection()
{
    const PaymentFormController &c = *m_controller;
    // The text is written only when it differs. While the user types, the controller already holds
    // the same text, and setting it again would move the cursor to the end.
    if (m_total->text() != c.totalAmountText())
        m_total->setText(c.totalAmountText());
    // Amounts are kept in whole paise and turned into rupees only for display: 12345 paise reads
    // ₹123.45.
    const QString allocated =
        QStringLiteral("₹") + money::toFixed(money::fromPaise(c.allocatedTotal()), 2);
    if (m_allocated->text() != allocated) {
        // An empty label means the form is being filled for the first time, and that figure
        // appears without a fade. Later ones fade in, and only when the text has really changed.
        const bool first = m_allocated->text().isEmpty();
        m_allocated->setText(allocated);
        if (!first) // the new figure fades in over the old one's place
            effects::fade(m_allocated, 0, 1, look::crossFadeMs);
    }
    m_dealTotal->setText(QStringLiteral("Deal Total: ₹") +
                         money::toFixed(money::fromPaise(c.dealTotal()), 2));
    m_percent->setText(progressText());
    m_progress->moveTo(progressRatio());
}

void PaymentFormScreen::followDetails()
{
    // One signal covers mode, reference, remarks, date, bank and proof, so all of them are set
    // again whichever one changed. Each write is blocked, compared or made to a field whose
    // handler ignores changes from code, so none returns to the controller as an edit.
    const PaymentFormController &c = *m_controller;
    {
        const QSignalBlocker quiet(m_mode);
        m_mode->setCurrentIndex(m_mode->findData(c.paymentMode()));
    }
    if (m_utr->text() != c.utrText())
        m_utr->setText(c.utrText());
    if (m_remarks->toPlainText() != c.remarksText())
        m_remarks->setPlainText(c.remarksText());
    m_date->setText(c.paymentDateText());

    {
        // The accounts are refilled on every call, which loses the box's own selection; the chosen
        // id is therefore looked up again afterwards. Without a chosen id, or with one no longer
        // in the list, the box is left blank.
        const QSignalBlocker quiet(m_bank);
        m_bank->clear();
        for (const QJsonObject &bank : c.companyBanks()) {
            const std::optional<qint64> id = DealRecordReader::readId(bank);
            m_bank->addItem(bankText(bank), id ? QVariant(*id) : QVariant());
        }
        const std::optional<qint64> chosen = c.selectedBankId();
        m_bank->setCurrentIndex(chosen ? m_bank->findData(QVariant(*chosen)) : -1);
    }
    // An error shuts the box and shows the retry line; the line about having no accounts needs
    // both an empty list and no error, so a failed load is not mistaken for an empty one. The
    // message is set even without an error, but the line is then hidden.
    const QString bankError = c.companyBanksError();
    m_bank->setEnabled(bankError.isEmpty());
    m_bankEmpty->setVisible(bankError.isEmpty() && c.companyBanks().isEmpty());
    m_bankError->setMessage(QStringLiteral("Bank accounts could not be loaded: ") + bankError);
    m_bankError->setRetryEnabled(!c.loadingCompanyBanks());
    m_bankError->setVisible(!bankError.isEmpty());
    showProof();
}

void PaymentFormScreen::followSubmitting(bool submitting)
{
    // The button is disabled for the whole submission, so a second click cannot send the payment
    // again. Label, icon and spinner are set from the flag each way, which restores the button
    // after a failure as well.
    m_submit->setEnabled(!submitting);
    m_submit->setText(submitting ? QString() : QStringLiteral("SUBMIT PAYMENT"));
    m_submit->setIcon(submitting ? QIcon()
                                 : icons::icon(QStringLiteral("check"), QColor(Qt::white), 18));
    m_submitSpinner->setVisible(submitting);
    if (submitting)
        effects::fade(m_submitSpinner, 0, 1, look::spinnerFadeMs);
}

QString PaymentFormScreen::progressText() const
{
    // Two decimals of the clamped ratio: 25000 paise allocated to deals of 40000 gives 0.625 and
    // reads "62.50%". It never passes 100.00%.
    return money::toFixed(progressRatio() * 100, 2) + QLatin1Char('%');
}

qreal PaymentFormScreen::progressRatio() const
{
    const qint64 deal = m_controller->dealTotal();
    // With no deals selected the total is 0 and the division has no meaning, so the bar is shown
    // empty.
    if (deal <= 0)
        return 0;
    // Allocating more than the deals come to still gives a full bar: 50000 over 40000 is 1.25 and
    // is held at 1.
    return std::clamp(qreal(m_controller->allocatedTotal()) / qreal(deal), 0.0, 1.0);
}

QString PaymentFormScreen::proofName(const QString &path)
{
    // Takes the last separator of either kind. In "/tmp/slip.png" it is at 4, so the name starts
    // at 5; a path without one gives -1, and starting at 0 keeps the whole text.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void PaymentFormScreen::showProof()
{
    const QString path = m_controller->proofFile();
    const bool pdf = m_controller->isPdfAttachment();
    QPixmap image;
    // Only a picked file that is not a PDF is read as an image. If reading fails the pixmap stays
    // null and the file is shown by icon and name below, so a broken image still looks attached.
    if (!path.isEmpty() && !pdf) {
        QImageReader reader(path);
        // Applies the orientation stored in the image, without which photos taken on a phone may
        // appear on their side.
        reader.setAutoTransform(true);
        const QImage read = reader.read();
        if (!read.isNull()) {
            // The box is the picker less its 2 px margins on each side. The width is kept to at
            // least 1, because the frame may not have a usable width yet.
            const QSize box(std::max(1, m_proof->width() - 4), look::proofHeight - 4);
            // The image is scaled to cover the box and the overflow is cut from the right or the
            // bottom: 1000 by 500 in a box of 300 by 100 becomes 300 by 150, of which the top 100
            // rows are kept.
            image = QPixmap::fromImage(
                read.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                    .copy(QRect(QPoint(0, 0), box)));
        }
    }
    // Set even when null, which removes the preview of a file picked earlier.
    m_proofImage->setPixmap(image);
    m_proofImage->setVisible(!image.isNull());
    const bool iconShown = image.isNull();
    m_proofIcon->setVisible(iconShown);
    m_proofText->setVisible(iconShown);
    if (!iconShown)
        return;
    if (path.isEmpty()) {
        m_proofIcon->setProperty("proofKind", QStringLiteral("none"));
        m_proofIcon->setPixmap(
            icons::icon(QStringLiteral("cloud_upload"), look::color(look::indigo), 28)
                .pixmap(28, 28));
        m_proofText->setText(QStringLiteral("Tap to upload screenshot or PDF"));
    } else {
        // A PDF, or an image that cannot be read: its name.
        m_proofIcon->setProperty("proofKind", pdf ? QStringLiteral("pdf") : QStringLiteral("file"));
        m_proofIcon->setPixmap(
            icons::icon(pdf ? QStringLiteral("picture_as_pdf") : QStringLiteral("image"),
                        look::color(pdf ? look::pdf : look::muted), 28)
                .pixmap(28, 28));
        m_proofText->setText(proofName(path));
    }
}

// ---- Actions

QCoro::Task<> PaymentFormScreen::chooseParty(PaymentParty party)
{
    // The party is taken by value, so the coroutine has its own copy; the results list it came
    // from may be refilled while the selection is loading.
    QPointer<PaymentFormScreen> self(this);
    const QString text = party.name + QStringLiteral(" (") + party.ownCode + QLatin1Char(')');
    // Setting the text from code does not run the search handler, so the controller is given the
    // same text in the next step to keep both in agreement.
    m_search->setText(text);
    m_controller->showChosenParty(text);
    // Takes the cursor out of the search field, or whichever widget holds it, once the choice is
    // made.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QCoro::Task<bool> loading = m_controller->selectParty(party);
    co_await std::move(loading);
    if (!self)
        co_return;
}

QCoro::Task<> PaymentFormScreen::pickPaymentDate()
{
    QPointer<PaymentFormScreen> self(this);
    // The dialog is handed today's date rather than the one already in the field, with fixed
    // limits for the years on offer.
    const std::optional<QDate> picked = co_await date_pick::pickDate(
        this, date_utils::todayIst(), QDate(2022, 1, 1), QDate(2100, 1, 1));
    // A dialog closed without a choice leaves the date as it was. The screen may also have gone
    // while the dialog was open, so the guard is tested before the members.
    if (!self || !picked || !m_live->isLive())
        co_return;
    // The date goes to the controller as text, year first and padded with zeros; the field is not
    // written here but in followDetails.
    m_controller->setPaymentDateText(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

QCoro::Task<> PaymentFormScreen::openBankManager()
{
    co_await company_bank_manager::open(this, m_controller);
}

void PaymentFormScreen::open(const QString &route)
{
    // Does nothing when the form is not inside a navigator. The opened route's result is not used,
    // so the form does not wait for it.
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(route));
}
