/*
 * Builds the day book page and runs its cycle of filtering, loading and showing. Controls write
 * into m_filters, and a choice, Enter or Apply starts load(), which sends the query, parses the
 * answer off the GUI thread and passes it to the table, the register and the insights. The refresh
 * methods redraw the widgets from m_filters, m_options, m_answerValid and m_loading, blocking
 * signals where a redraw would start another load. Loads can overlap, so load() checks after each
 * wait that the screen still exists and that its answer is still the one wanted. Exports take the
 * table's rows in the order shown.
 */
#include "features/accounting/day_book/day_book_screen.h"

#include "core/async.h"
#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/register/parallel.h"
#include "core/register/register_view.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/effects.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/common/book_format.h"
#include "features/accounting/day_book/day_book_insights.h"
#include "features/accounting/day_book/day_book_look.h"
#include "features/accounting/day_book/day_book_models.h"
#include "features/crm_client/services/crm_service.h"
#include "features/payments/services/payment_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <qcoro/qcorofuture.h>

using namespace day_book;
namespace look = day_book_look;

namespace {

const QString kLoadFailed = QStringLiteral("Couldn't load the day book");

// A chip whose size is its inner layout's (icon, label and figure), whatever the style's
// own button metrics.
class KindChip : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // QPushButton measures its own text and icon, and these chips have neither: their content sits
    // in a layout. The size therefore comes from the layout, with a height of at least 44.
    // minimumSizeHint gives the same size, so a parent layout does not squeeze the labels.
    QSize sizeHint() const override
    {
        return layout() ? layout()->totalSizeHint().expandedTo(QSize(0, 44))
                        : QPushButton::sizeHint();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A kind chip fill (0 white, 1 the kind's colour) with its text and border.
QString chipStyle(QRgb colour, qreal fill)
{
    const QColor c = look::color(colour);
    const QColor white(Qt::white);
    // Each channel moves in a straight line from white to the kind's colour. A channel of 0.2 at
    // fill 0.5 becomes 1 + (0.2 - 1) * 0.5 = 0.6. Mixing the colours keeps the background opaque
    // during the fade.
    const QColor background =
        QColor::fromRgbF(white.redF() + (c.redF() - white.redF()) * fill,
                         white.greenF() + (c.greenF() - white.greenF()) * fill,
                         white.blueF() + (c.blueF() - white.blueF()) * fill);
    // A chosen chip has no border: its coloured shadow sets it off.
    QColor border = look::color(colour, 0.28);
    border.setAlphaF(border.alphaF() * (1.0 - fill));
    // The text cannot fade along with the background without becoming hard to read, so it switches
    // from dark to white once the fill passes one half. The border is written with its alpha,
    // which reaches 0 at full fill while its 1px stays, so the chip keeps its size.
    return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                          "border-radius:12px;padding:6px 14px;text-align:left;}")
        .arg(background.name(), fill > 0.5 ? QStringLiteral("#FFFFFF") : QStringLiteral("#1E293B"),
             border.name(QColor::HexArgb));
}

// The kind chip's shadow: the kind's colour, as strong as the chip is filled.
effects::Shadow chipShadow(QRgb colour, qreal fill)
{
    // The alpha runs from 0 to 0.45 with the fill. An unselected chip thus has a fully transparent
    // shadow rather than none, and refreshKindChips can keep one shadow per chip and merely
    // recolour it.
    effects::Shadow shadow;
    shadow.blur = 8;
    shadow.offset = QPoint(0, 3);
    QColor c = look::color(colour);
    c.setAlphaF(0.45 * fill);
    shadow.color = c;
    shadow.radius = 12;
    return shadow;
}

// Both states have the same padding, radius and missing border, so a chip keeps its size when it
// is chosen and the row does not shift.
QString presetStyle(bool selected)
{
    return selected ? QStringLiteral("QPushButton{background:#004B93;color:#FFFFFF;border:none;"
                                     "border-radius:14px;padding:5px 12px;}")
                    : QStringLiteral("QPushButton{background:#F1F5F9;color:#334155;border:none;"
                                     "border-radius:14px;padding:5px 12px;}");
}

// As with the presets, the two states differ in colour alone, so the tabs hold still when the view
// changes.
QString tabStyle(bool selected)
{
    return selected ? QStringLiteral("QPushButton{background:#004B93;color:#FFFFFF;border:none;"
                                     "border-radius:10px;padding:6px 14px;}")
                    : QStringLiteral("QPushButton{background:transparent;color:#64748B;border:none;"
                                     "border-radius:10px;padding:6px 14px;}");
}

// A field with its caption over it and an optional note under it.
QWidget *field(const QString &caption, QWidget *control, QLabel *note, QWidget *parent)
{
    // Control and note become children of the box, so whoever takes the box takes them too. The
    // note is added but neither shown nor hidden here; its visibility is left to refreshFilterBar.
    // An empty caption adds no label, as with the search field.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    if (!caption.isEmpty())
        layout->addWidget(look::label(caption, 11, theme::weightSemiBold, look::muted, box));
    control->setParent(box);
    layout->addWidget(control);
    if (note) {
        note->setParent(box);
        layout->addWidget(note);
    }
    return box;
}

// The width of a filter drop-down fed by a loaded list.
constexpr int kListComboWidth = 180;

// Rebuilds a drop-down and selects the entry whose data equals current. Signals are blocked for
// the whole rebuild: the combos' change handlers call reload(), and load() itself ends in
// refreshFilterBar, so an unblocked refill would start one load after another.
void fillCombo(QComboBox *combo, const QList<QPair<QString, QVariant>> &items,
               const QVariant &current)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto &[text, value] : items)
        combo->addItem(text, value);
    // The open list shows whole names even where the closed box elides them.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                   combo->view()->frameWidth() * 2);
    // An unknown value falls back to entry 0, the "All" or "Anyone" entry. refreshFilterBar
    // therefore adds a chosen person or mode that the answer does not list before it calls this,
    // so that a filter still in force is not shown as "All".
    int index = 0;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i) == current)
            index = i;
    combo->setCurrentIndex(index);
}

// No choice becomes an invalid QVariant, the same data that the "All" entries carry, so the
// comparison in fillCombo finds them. The change handlers go the other way and turn an invalid
// value back into nullopt.
QVariant optionalValue(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

DayBookScreen::DayBookScreen(QDate today, QWidget *parent)
    : QWidget(parent), m_fixedToday(today),
      m_live(new LiveState(this, this)), m_table(new DayBookTableModel(this)),
      m_register(new DayBookRegisterModel(this))
{
    setObjectName(QStringLiteral("dayBookScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#dayBookScreen{background:#F4F7FE;}"));
    // The parameter hides the method of the same name, hence this->. today() reads m_fixedToday,
    // which the initialiser list has already set.
    m_filters.period = presetPeriod(Preset::ThisMonth, this->today());
    // The one date picker, 1 January 2015 to 1 January 2100.
    m_pickDate = [this](QDate initial) {
        return date_pick::pickDate(this, initial, QDate(2015, 1, 1), QDate(2100, 1, 1));
    };

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Day Book");
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = look::color(look::brand);
    bar.iconColor = look::color(palette::white);
    bar.titleColor = look::color(palette::white);
    auto *appBar = new CommonAppBar(bar, this);

    m_page = new QScrollArea(this);
    m_page->setObjectName(QStringLiteral("dayBookPage"));
    m_page->setWidgetResizable(true);
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("dayBookBody"));
    body->setStyleSheet(QStringLiteral("QWidget#dayBookBody{background:#F4F7FE;}"));
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(32, 24, 32, 24);
    m_column->setSpacing(14);
    // The build methods fill members that the refresh methods and load() use without a null check,
    // so the page is built in full before either runs. Within it, buildFilterControls comes before
    // placeFilterBar, which lays out the fields the first one collects, and the card must exist
    // before both.
    m_column->addWidget(buildHero());
    m_column->addWidget(buildPeriodBar());
    m_column->addWidget(buildKindChips());
    m_filterCard = look::card(body);
    m_filterCard->setObjectName(QStringLiteral("dayBookCard"));
    buildFilterControls();
    placeFilterBar();
    m_column->addWidget(m_filterCard);
    m_column->addWidget(buildViewSwitcher());
    m_column->addWidget(buildContent(), 1);
    m_page->setWidget(body);
    pull_to_refresh::attach(m_page, [this] { detach(load()); });

    screen_layout::barOverBody(this, appBar, m_page);

    // Puts the empty page into a consistent state first: dashes for figures, unstyled chips
    // styled, exports disabled. refreshHero gets false because there is nothing to count up to
    // yet.
    refreshHero(false);
    refreshPeriodBar();
    refreshKindChips();
    refreshFilterBar();
    refreshExports();
    refreshContent();

    // A QCoro task starts running at once, so both calls go as far as their first wait while the
    // constructor is still running. The product and bank lists and the vouchers load
    // independently; a failure of one does not hold back the other.
    detach(loadLists());
    detach(load());
}

DayBookScreen::~DayBookScreen() = default;

// Loads products and then banks for the filter drop-downs, one after the other. m_listsLoading
// keeps a second run from starting while one is under way, for instance from a repeated Retry. The
// bar is refreshed at the start and at the end, so both results appear together.
QCoro::Task<> DayBookScreen::loadLists()
{
    if (m_listsLoading)
        co_return;
    // The screen can be closed during a wait. The QPointer becomes null then, and it is tested
    // first in each check, before m_live or any other member is touched.
    QPointer<DayBookScreen> self(this);
    m_listsLoading = true;
    refreshFilterBar();
    auto products = CRMService::fetchSaleProducts();
    const CrmList p = co_await std::move(products);
    if (!self || !m_live->isLive())
        co_return;
    // The failure text and the list are kept apart: success clears the text and replaces the list,
    // while a failure sets the text and leaves the earlier list in place. refreshFilterBar
    // disables a drop-down as long as its failure text is set.
    m_productsFailure = p.ok ? QString() : p.error;
    if (p.ok)
        m_products = p.value;
    auto banks = PaymentService::fetchCompanyBanks();
    const CrmList b = co_await std::move(banks);
    if (!self || !m_live->isLive())
        co_return;
    m_banksFailure = b.ok ? QString() : b.error;
    if (b.ok)
        m_banks = b.value;
    m_listsLoading = false;
    refreshFilterBar();
}

QDate DayBookScreen::today() const
{
    // India's day when the preset is picked: a screen left open past midnight moves on.
    return m_fixedToday.isValid() ? m_fixedToday : date_utils::todayIst();
}

// ---- Building

QWidget *DayBookScreen::buildHero()
{
    m_hero = new QFrame;
    m_hero->setObjectName(QStringLiteral("dayBookHero"));
    m_hero->setStyleSheet(QStringLiteral(
        "QFrame#dayBookHero{border-radius:16px;background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
        "stop:0 #004B93,stop:1 #2563EB);}"));
    auto *layout = new QVBoxLayout(m_hero);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto *top = new QHBoxLayout;
    auto *book = new QLabel(m_hero);
    book->setPixmap(
        icons::icon(QStringLiteral("menu_book"), look::color(palette::white), 22).pixmap(22, 22));
    book->setStyleSheet(QStringLiteral("background:transparent;"));
    top->addWidget(book, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_heroPeriod = look::label(QString(), 16, theme::weightBold, palette::white, m_hero);
    m_heroPeriod->setObjectName(QStringLiteral("dayBookHeroPeriod"));
    m_heroCount = look::label(QString(), 12, theme::weightRegular, 0xE6FFFFFF, m_hero);
    m_heroCount->setObjectName(QStringLiteral("dayBookHeroCount"));
    titles->addWidget(m_heroPeriod);
    titles->addWidget(m_heroCount);
    top->addLayout(titles, 1);
    pill::Style status;
    status.background = QColor(255, 255, 255, 40);
    status.foreground = look::color(palette::white);
    status.height = 24;
    status.padding = 10;
    m_heroStatus = new PillLabel(QString(), status, m_hero);
    m_heroStatus->setObjectName(QStringLiteral("dayBookHeroStatus"));
    top->addWidget(m_heroStatus, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto *figures = new QWidget(m_hero);
    figures->setObjectName(QStringLiteral("dayBookHeroFigures"));
    figures->setStyleSheet(QStringLiteral("QWidget#dayBookHeroFigures{background:transparent;}"));
    // A flow layout lets the figures wrap to a further line on a narrow window; resizeEvent
    // changes its spacing.
    m_heroRow = new FlowLayout(figures, 24, 8);
    m_heroRow->setContentsMargins(0, 0, 0, 0);
    m_heroRow->setLineAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The order is a contract: paintHero writes its five values by index, and the object names
    // dayBookHeroFigure0 to 4 follow it. Index 4, Net Cash, is the one set in the larger font.
    const QStringList labels{QStringLiteral("Total Debit"), QStringLiteral("Total Credit"),
                             QStringLiteral("Cash In"), QStringLiteral("Cash Out"),
                             QStringLiteral("Net Cash")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *stat = new QWidget(figures);
        auto *column = new QVBoxLayout(stat);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(look::label(labels.at(i), 11, theme::weightRegular, 0xCCFFFFFF, stat));
        // The figures shrink to their place rather than wrap or cut.
        auto *value = new FitLabel(QString(), stat);
        value->setFont(look::font(i == 4 ? 20 : 16, theme::weightBold));
        value->setColor(look::color(palette::white));
        value->setObjectName(QStringLiteral("dayBookHeroFigure%1").arg(i));
        column->addWidget(value);
        m_heroFigures << value;
        m_heroRow->addWidget(stat);
    }
    layout->addWidget(figures);

    // Runs a factor from 0 to 1 in 650 ms, quick at first and slowing down. paintHero multiplies
    // the real figures by it, so one animation counts up the whole hero and ends exactly on the
    // true values.
    m_heroCountUp = new QVariantAnimation(this);
    m_heroCountUp->setDuration(650);
    m_heroCountUp->setEasingCurve(QEasingCurve::OutCubic);
    m_heroCountUp->setStartValue(0.0);
    m_heroCountUp->setEndValue(1.0);
    connect(m_heroCountUp, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &t) { paintHero(t.toReal()); });
    return m_hero;
}

// Builds one chip per preset and the two date buttons. The chips are appended in the order of
// chipPresets(), which refreshPeriodBar relies on when it compares chip i with preset i. Texts and
// selected styles of the bar are left to that method.
QWidget *DayBookScreen::buildPeriodBar()
{
    auto *frame = look::card(nullptr, QMargins(14, 10, 14, 10));
    auto *inner = new QWidget(frame);
    inner->setObjectName(QStringLiteral("dayBookPeriodRow"));
    inner->setStyleSheet(QStringLiteral("QWidget#dayBookPeriodRow{background:transparent;}"));
    auto *row = new FlowLayout(inner, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    for (Preset preset : chipPresets()) {
        auto *chip = new QPushButton(presetLabel(preset), inner);
        chip->setObjectName(QStringLiteral("dayBookPreset") +
                            presetLabel(preset).remove(QLatin1Char(' ')));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(look::font(12, theme::weightSemiBold));
        connect(chip, &QPushButton::clicked, this, [this, preset] { applyPreset(preset); });
        row->addWidget(chip);
        m_presetChips << chip;
    }
    m_fromButton = new QPushButton(inner);
    m_fromButton->setObjectName(QStringLiteral("dayBookFrom"));
    m_fromButton->setIcon(
        icons::icon(QStringLiteral("calendar_today"), look::color(look::brand), 16));
    m_toButton = new QPushButton(inner);
    m_toButton->setObjectName(QStringLiteral("dayBookTo"));
    m_toButton->setIcon(icons::icon(QStringLiteral("event"), look::color(look::brand), 16));
    // The two buttons are ordinary text buttons that open the same picker; the flag given to
    // pickDate tells which end of the period is changed.
    for (QPushButton *b : {m_fromButton, m_toButton}) {
        b->setProperty(theme::variantProperty, theme::variantText);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
    }
    connect(m_fromButton, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_toButton, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    frame->layout()->addWidget(inner);
    return frame;
}

// Builds one chip for each entry of kinds(), in that order. refreshKindFigures and
// refreshKindChips find a chip's kind and figure by its index, and its labels by object name, so
// neither the order nor those names can change on one side alone.
QWidget *DayBookScreen::buildKindChips()
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("dayBookKindChips"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const Kind &kind : kinds()) {
        auto *chip = new KindChip(strip);
        chip->setObjectName(QStringLiteral("dayBookKind") + kind.code);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        chip->setCursor(Qt::PointingHandCursor);
        // The chip has no button text of its own, so the label is given to assistive tools
        // separately.
        chip->setAccessibleName(kind.label);
        auto *inner = new QHBoxLayout(chip);
        inner->setContentsMargins(14, 6, 16, 6);
        inner->setSpacing(10);
        auto *icon = new QLabel(chip);
        icon->setObjectName(QStringLiteral("dayBookKindIcon"));
        inner->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *title = look::label(kind.label, 13, theme::weightBold, look::ink, chip);
        title->setObjectName(QStringLiteral("dayBookKindTitle"));
        auto *figure = look::label(QString(), 12, theme::weightSemiBold, look::ink, chip);
        figure->setObjectName(QStringLiteral("dayBookKindFigure"));
        texts->addWidget(title);
        texts->addWidget(figure);
        inner->addLayout(texts);
        // The labels cover much of the chip. Letting mouse events pass through them makes a press
        // on the text or icon reach the button beneath.
        for (QWidget *w : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title),
                           static_cast<QWidget *>(figure)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The handler keeps its own copy of the code, because the loop's reference ends with the
        // loop while the chip can be clicked at any later time.
        const QString code = kind.code;
        connect(chip, &QPushButton::clicked, this, [this, code] { onKindTapped(code); });
        row->addWidget(chip);
        m_kindChips << chip;
    }
    row->addStretch(1);
    strip->setFixedHeight(62);
    return strip;
}

// Creates the filter controls, connects them and collects them in m_filterFields. Typing in a text
// field records the value and leaves the loading to Enter, Apply or the clear cross; choosing in a
// drop-down loads at once. Some handlers use m_clear and m_amountError, which are made further
// down, so no text may be set on the fields before this method ends.
void DayBookScreen::buildFilterControls()
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("dayBookSearch"));
    m_search->setPlaceholderText(QStringLiteral("Party, voucher no., UTR, product"));
    m_search->addAction(icons::icon(QStringLiteral("search"), look::color(look::muted), 16),
                        QLineEdit::LeadingPosition);
    auto *clearSearch =
        m_search->addAction(icons::icon(QStringLiteral("close"), look::color(look::muted), 16),
                            QLineEdit::TrailingPosition);
    clearSearch->setObjectName(QStringLiteral("dayBookSearchClear"));
    clearSearch->setVisible(false);
    m_search->setMinimumWidth(240);
    connect(m_search, &QLineEdit::textChanged, this, [this, clearSearch](const QString &text) {
        m_filters.search = text;
        clearSearch->setVisible(!text.isEmpty());
        m_clear->setVisible(filtersDirty(m_filters));
    });
    // clear() fires textChanged, which empties m_filters.search and hides the cross, so the load
    // that follows already runs without the search text.
    connect(clearSearch, &QAction::triggered, this, [this] {
        m_search->clear();
        reload();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { reload(); });

    const auto combo = [this](const QString &name) {
        auto *c = new QComboBox;
        c->setObjectName(name);
        c->setMinimumWidth(150);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    m_status = combo(QStringLiteral("dayBookStatus"));
    for (const Choice &s : statuses())
        m_status->addItem(s.label, s.value);
    // Connected after the items are added. The first item put into an empty combo box makes it
    // current and signals the change, which would call the handler and start a load in the middle
    // of building. The party types below follow the same order.
    connect(m_status, &QComboBox::currentIndexChanged, this, &DayBookScreen::onStatusChosen);

    // A drop-down fed by a loaded list keeps one width whatever the list holds (nothing yet,
    // failed, or long names), so the filters never move with it.
    const auto listCombo = [&combo](const QString &name) {
        QComboBox *c = combo(name);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(0);
        c->setFixedWidth(kListComboWidth);
        return c;
    };
    m_product = listCombo(QStringLiteral("dayBookProduct"));
    // The "All" entry carries an invalid value and clears the filter; any other entry stores its
    // id as text. The bank, person and mode handlers work the same way.
    connect(m_product, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = m_product->itemData(i);
        m_filters.productId = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        reload();
    });
    m_bank = listCombo(QStringLiteral("dayBookBank"));
    m_bankNote = look::label(QStringLiteral("Receipts & payments only"), 11, theme::weightRegular,
                             look::muted, nullptr);
    m_bankNote->setObjectName(QStringLiteral("dayBookBankNote"));
    connect(m_bank, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = m_bank->itemData(i);
        m_filters.bankId = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        reload();
    });
    m_partyType = combo(QStringLiteral("dayBookPartyType"));
    m_partyType->addItem(QStringLiteral("All"), QVariant());
    for (const Choice &t : partyTypes())
        m_partyType->addItem(t.label, t.value);
    connect(m_partyType, &QComboBox::currentIndexChanged, this, &DayBookScreen::onPartyTypeChosen);

    m_party = new SearchableDropdown;
    m_party->setObjectName(QStringLiteral("dayBookParty"));
    m_party->setLabel(QStringLiteral("Party"));
    m_party->setSearchHint(QStringLiteral("Search party name or code"));
    m_party->setMinimumWidth(220);
    // The label is looked up when it is needed and not stored, so it follows the parties of the
    // latest answer. An empty key stands for no party, here and in the list built by
    // refreshFilterBar.
    m_party->setItemLabel([this](const QVariant &v) {
        return v.isValid() && !v.toString().isEmpty() ? partyNameFor(v.toString())
                                                      : QStringLiteral("All parties");
    });
    // Makes the party code searchable too, so typing a code finds its party.
    m_party->setItemKeywords(
        [this](const QVariant &v) { return v.isValid() ? partyCodeFor(v.toString()) : QString(); });
    m_partyNote = look::label(QStringLiteral("Top 400 by turnover"), 11, theme::weightRegular,
                              look::muted, nullptr);
    m_partyNote->setObjectName(QStringLiteral("dayBookPartyNote"));
    connect(m_party, &SearchableDropdown::changed, this, &DayBookScreen::onPartyChosen);

    m_person = combo(QStringLiteral("dayBookPerson"));
    connect(m_person, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = m_person->itemData(i);
        m_filters.person = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        reload();
    });
    // The party field takes the height of the drop-downs beside it, so that every box of a
    // line stands level under its caption.
    m_person->ensurePolished();
    // Only the height is taken, so it does not matter that the person list is still empty. The
    // polish before it applies the style first, since the size hint depends on the font and
    // padding the style gives.
    m_party->setFixedHeight(m_person->sizeHint().height());
    m_mode = combo(QStringLiteral("dayBookMode"));
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = m_mode->itemData(i);
        m_filters.mode = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        reload();
    });

    m_minAmount = new QLineEdit;
    m_minAmount->setObjectName(QStringLiteral("dayBookMinAmount"));
    m_maxAmount = new QLineEdit;
    m_maxAmount->setObjectName(QStringLiteral("dayBookMaxAmount"));
    for (QLineEdit *e : {m_minAmount, m_maxAmount}) {
        e->setMaximumWidth(130);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(e, &QLineEdit::returnPressed, this, [this] { reload(); });
        // Both fields share this handler, which reads them both. The texts are stored as typed;
        // whether they make sense is judged by buildRequest when a load starts. The old error goes
        // away on the first change, as it described the earlier text.
        connect(e, &QLineEdit::textChanged, this, [this] {
            m_filters.minAmount = m_minAmount->text();
            m_filters.maxAmount = m_maxAmount->text();
            m_amountError->clear();
            m_amountError->setVisible(false);
            m_clear->setVisible(filtersDirty(m_filters));
        });
    }
    m_amountError = look::label(QString(), 11, theme::weightRegular, look::error, nullptr);
    m_amountError->setObjectName(QStringLiteral("dayBookAmountError"));
    m_amountError->setVisible(false);

    m_apply = new QPushButton(QStringLiteral("Apply"));
    m_apply->setObjectName(QStringLiteral("dayBookApply"));
    m_apply->setIcon(icons::icon(QStringLiteral("search"), look::color(palette::white), 16));
    connect(m_apply, &QPushButton::clicked, this, [this] { reload(); });
    m_clear = new QPushButton(QStringLiteral("Clear filters"));
    m_clear->setObjectName(QStringLiteral("dayBookClearFilters"));
    m_clear->setProperty(theme::variantProperty, theme::variantText);
    m_clear->setIcon(icons::icon(QStringLiteral("clear"), look::color(look::brand), 16));
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });

    auto *amounts = new QWidget;
    auto *amountRow = new QHBoxLayout;
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(8);
    amountRow->addWidget(field(QStringLiteral("Min amount"), m_minAmount, nullptr, amounts));
    amountRow->addWidget(field(QStringLiteral("Max amount"), m_maxAmount, nullptr, amounts));
    auto *amountBox = new QVBoxLayout(amounts);
    amountBox->setContentsMargins(0, 0, 0, 0);
    amountBox->setSpacing(2);
    amountBox->addLayout(amountRow);
    m_amountError->setParent(amounts);
    amountBox->addWidget(m_amountError);

    // The order here is the order on the bar. The list is kept because placeFilterBar puts the
    // same widgets into a new bar when the width class changes, so their contents and connections
    // survive.
    m_filterFields = {field(QString(), m_search, nullptr, nullptr),
                      field(QStringLiteral("Status"), m_status, nullptr, nullptr),
                      field(QStringLiteral("Product"), m_product, nullptr, nullptr),
                      field(QStringLiteral("Bank account"), m_bank, m_bankNote, nullptr),
                      field(QStringLiteral("Party type"), m_partyType, nullptr, nullptr),
                      field(QStringLiteral("Party"), m_party, m_partyNote, nullptr),
                      field(QStringLiteral("Entered by"), m_person, nullptr, nullptr),
                      field(QStringLiteral("Payment mode"), m_mode, nullptr, nullptr),
                      amounts,
                      m_apply,
                      m_clear};
}

// Replaces the bar with one made for the present m_narrow, reusing the field widgets. The old bar
// is deleted last: by then the fields belong to the new one, whereas deleting it first would
// destroy them along with it, as Qt deletes a widget's children.
void DayBookScreen::placeFilterBar()
{
    CompactFilterBar *old = m_filterBar;
    m_filterBar = new CompactFilterBar(m_filterFields, 12, 12, m_narrow, m_filterCard);
    m_filterBar->setObjectName(QStringLiteral("dayBookFilterBar"));
    // The bar comes first in the card, above the lists' failure line.
    static_cast<QBoxLayout *>(m_filterCard->layout())->insertWidget(0, m_filterBar);
    delete old;
}

QWidget *DayBookScreen::buildViewSwitcher()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("dayBookViewSwitcher"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *tabs = new QFrame(box);
    tabs->setObjectName(QStringLiteral("dayBookTabs"));
    tabs->setStyleSheet(QStringLiteral(
        "QFrame#dayBookTabs{background:#FFFFFF;border:none;border-radius:12px;}"));
    effects::addShadow(tabs, look::cardShadow());
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(4, 4, 4, 4);
    tabRow->setSpacing(4);
    // The index becomes the View value when a tab is clicked, and refreshContent compares it with
    // m_view, so this order must match the View enum: Insights, Register, Table.
    const QList<std::pair<QString, QString>> views{
        {QStringLiteral("Insights"), QStringLiteral("auto_awesome")},
        {QStringLiteral("Register"), QStringLiteral("menu_book")},
        {QStringLiteral("Table"), QStringLiteral("table_rows")}};
    for (int i = 0; i < views.size(); ++i) {
        auto *tab = new QPushButton(views.at(i).first, tabs);
        tab->setObjectName(QStringLiteral("dayBookTab") + views.at(i).first);
        // The icon's name is kept on the tab because refreshContent has to draw the icon again in
        // another colour whenever the selection changes.
        tab->setProperty("dayBookIcon", views.at(i).second);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFont(look::font(12, theme::weightSemiBold));
        connect(tab, &QPushButton::clicked, this, [this, i] { setView(View(i)); });
        tabRow->addWidget(tab);
        m_viewTabs << tab;
    }
    row->addWidget(tabs);
    m_excel = new QPushButton(QStringLiteral("Download Excel"), box);
    m_excel->setObjectName(QStringLiteral("dayBookExcel"));
    m_excel->setIcon(icons::icon(QStringLiteral("table_chart"), look::color(look::brand), 16));
    m_pdf = new QPushButton(QStringLiteral("PDF"), box);
    m_pdf->setObjectName(QStringLiteral("dayBookPdf"));
    m_pdf->setIcon(icons::icon(QStringLiteral("description"), look::color(look::brand), 16));
    m_print = new QPushButton(QStringLiteral("Print"), box);
    m_print->setObjectName(QStringLiteral("dayBookPrint"));
    m_print->setIcon(icons::icon(QStringLiteral("print"), look::color(look::brand), 16));
    for (QPushButton *b : {m_excel, m_pdf, m_print}) {
        b->setProperty(theme::variantProperty, "outlined");
        row->addWidget(b);
    }
    connect(m_excel, &QPushButton::clicked, this, [this] { detach(exportExcel()); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { detach(exportPdf()); });
    connect(m_print, &QPushButton::clicked, this, [this] { detach(printBook()); });
    row->addStretch(1);
    return box;
}

// Puts the three pages in a stack and the stack inside the state view, which decides between rows,
// loading, failure and the empty notice. load() reports to the state view, while refreshContent
// picks the page in the stack, so the two choices do not interfere.
QWidget *DayBookScreen::buildContent()
{
    m_views = new QStackedWidget;
    m_views->setObjectName(QStringLiteral("dayBookViews"));
    m_insightsView = new DayBookInsights(m_views);
    m_views->addWidget(m_insightsView);
    m_views->addWidget(buildRegisterPage());
    m_views->addWidget(buildTablePage());
    m_state = new LoadedStateView(m_views);
    m_state->setFailureTitle(kLoadFailed);
    m_state->setObjectName(QStringLiteral("dayBookState"));
    m_state->setEmptyWidget(buildEmptyState());
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { reload(); });
    return m_state;
}

QWidget *DayBookScreen::buildRegisterPage()
{
    m_registerPage = new QWidget;
    m_registerPage->setObjectName(QStringLiteral("dayBookRegister"));
    auto *layout = new QVBoxLayout(m_registerPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_registerList = new QListView(m_registerPage);
    m_registerList->setObjectName(QStringLiteral("dayBookRegisterList"));
    m_registerList->setModel(m_register);
    m_cards = new DayBookCardDelegate(m_register, m_registerList);
    m_registerList->setItemDelegate(m_cards);
    // Cards differ in height with their narration and tags, so the list has to ask the delegate
    // about each entry.
    m_registerList->setUniformItemSizes(false);
    // Lays out 400 entries at a time and lets the event loop run in between, so a long book does
    // not freeze the window while its heights are worked out.
    m_registerList->setLayoutMode(QListView::Batched);
    m_registerList->setBatchSize(400);
    m_registerList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_registerList->verticalScrollBar()->setSingleStep(24);
    m_registerList->setSelectionMode(QAbstractItemView::NoSelection);
    m_registerList->setFrameShape(QFrame::NoFrame);
    m_registerList->setMouseTracking(true);
    m_registerList->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    m_registerList->setResizeMode(QListView::Adjust);
    m_registerList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A starting height; fitRegister shrinks it to the cards once an answer is shown.
    m_registerList->setFixedHeight(look::registerHeight);
    // The delegate has already filled the clipboard; this only tells the user. The notice on show
    // is hidden first, so copying several numbers in a row shows the latest one.
    connect(m_cards, &DayBookCardDelegate::voucherNumberCopied, this, [this](const QString &n) {
        SnackBar::hideCurrent(this);
        SnackBar::show(this, QStringLiteral("Voucher no. copied: ") + n, SnackBar::Kind::Info,
                       2000);
    });
    layout->addWidget(m_registerList);

    auto *total = new QFrame(m_registerPage);
    total->setObjectName(QStringLiteral("dayBookGrandTotal"));
    total->setStyleSheet(
        QStringLiteral("QFrame#dayBookGrandTotal{background:#0F172A;border-radius:14px;}"));
    auto *totalLayout = new QVBoxLayout(total);
    totalLayout->setContentsMargins(18, 14, 18, 14);
    totalLayout->addWidget(
        look::label(QStringLiteral("Grand Total"), 15, theme::weightBold, palette::white, total));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(28);
    // The six values are appended in this order and showAnswer fills them by index, 0 for Debit up
    // to 5 for Outwards Qty. An added or moved total needs the same change there.
    for (const QString &name : {QStringLiteral("Debit"), QStringLiteral("Credit"),
                                QStringLiteral("Cash In"), QStringLiteral("Cash Out"),
                                QStringLiteral("Inwards Qty"), QStringLiteral("Outwards Qty")}) {
        auto *chip = new QVBoxLayout;
        chip->setSpacing(2);
        chip->addWidget(look::label(name, 11, theme::weightRegular, palette::slate400, total));
        auto *value = look::label(QString(), 14, theme::weightBold, palette::white, total);
        value->setObjectName(QStringLiteral("dayBookTotal") +
                             QString(name).remove(QLatin1Char(' ')));
        chip->addWidget(value);
        chips->addLayout(chip);
        m_grandTotal << value;
    }
    chips->addStretch(1);
    totalLayout->addLayout(chips);
    layout->addWidget(total);
    layout->addStretch(1);
    return m_registerPage;
}

QWidget *DayBookScreen::buildTablePage()
{
    m_tablePage = look::card(nullptr, QMargins(0, 0, 0, 0));
    m_tablePage->setObjectName(QStringLiteral("dayBookCard"));
    ResizableDataTable::Options options;
    // Eighteen starting widths, one per column in BookColumn order: 60 for the number, 90 for the
    // date, 190 for the party.
    options.initialWidths = {60,  90,  190, 150, 110, 130, 210, 210, 120,
                             120, 100, 110, 130, 110, 150, 110, 130, 90};
    options.headingRowColor = look::color(look::heading);
    m_tableView =
        new ResizableDataTable(QStringLiteral("day_book_screen"), m_table, options, m_tablePage);
    m_tableView->setObjectName(QStringLiteral("dayBookTable"));
    QTableView *view = m_tableView->view();
    register_view::setUp(view, 34);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view must not sort on its own: a tap on the header goes to sortBy, which reorders the
    // rows in the table model so that the register and the exports get the same order.
    view->setSortingEnabled(false);
    // The key is one character followed by the column number, so dropping the first character of
    // "c8" gives 8, the Debit column. Text that is no number turns into 0, the number column.
    connect(m_tableView->header(), &ResizableHeaderRow::sortTapped, this,
            [this](const QString &key) { sortBy(key.mid(1).toInt()); });
    // Clicks matter in the voucher number column alone. The row is tested against the model's rows
    // before it is used, and a blank number leaves the clipboard as it was.
    connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != VoucherColumn || index.row() >= m_table->rows().size())
            return;
        const QString number = m_table->rows().at(index.row()).vchNo.trimmed();
        if (number.isEmpty())
            return;
        QGuiApplication::clipboard()->setText(number);
        SnackBar::hideCurrent(this);
        SnackBar::show(this, QStringLiteral("Voucher no. copied: ") + number, SnackBar::Kind::Info,
                       2000);
    });
    m_tablePage->layout()->addWidget(m_tableView);
    m_tablePage->setFixedHeight(look::tableHeight);
    return m_tablePage;
}

// The title stays empty here; load() writes the period into it with each answer, so the notice
// names the period that was asked for.
QWidget *DayBookScreen::buildEmptyState()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("dayBookEmpty"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 60, 0, 60);
    layout->setSpacing(8);
    auto *icon = new QLabel(box);
    icon->setPixmap(icons::icon(QStringLiteral("menu_book"), look::color(palette::slate300), 56)
                        .pixmap(56, 56));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyTitle = look::label(QString(), 15, theme::weightBold, look::ink, box);
    m_emptyTitle->setObjectName(QStringLiteral("dayBookEmptyTitle"));
    layout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    layout->addWidget(
        look::label(QStringLiteral("Widen the period, or switch the status filter to All."), 13,
                    theme::weightRegular, look::muted, box),
        0, Qt::AlignHCenter);
    return box;
}

// ---- Loading

void DayBookScreen::reload()
{
    // Starts a load without waiting for it. A load already running is not cancelled; its answer is
    // discarded when it arrives.
    detach(load());
}

// Runs one query from filters to screen. The steps are: read the fields, build the request, mark
// the loading state, fetch, parse, then show the answer or the failure and refresh the widgets.
// loadFinished is emitted for a refused, a failed and a successful load; a load overtaken by a
// newer one ends silently and leaves the flags to its successor.
QCoro::Task<> DayBookScreen::load()
{
    QPointer<DayBookScreen> self(this);
    // The three texts are read from the fields once more, so the request is built from what the
    // user sees whichever way the load was started.
    m_filters.search = m_search->text();
    m_filters.minAmount = m_minAmount->text();
    m_filters.maxAmount = m_maxAmount->text();
    const Request request = buildRequest(m_filters);
    // The same query again is a reload: its failure keeps the vouchers and figures, not current.
    const CRMService::DayBookFilters &q = request.query;
    // Thirteen query fields identify the view, joined by a control character that normal input
    // does not contain. Without a separator, "ab" next to "c" would equal "a" next to "bc" and a
    // changed filter could pass for a reload. A new query field belongs in this list for the same
    // reason.
    const QStringList viewKey{q.search,    q.vchType,  q.status, q.productId, q.bankId,
                              q.partyType, q.party,    q.person, q.mode,      q.minAmount,
                              q.maxAmount, q.dateFrom, q.dateTo};
    // The number returned stands for this load. Starting another one makes it outdated, which is
    // what isCurrent tests after each wait.
    const int shown = request.ok ? m_state->beginView(viewKey.join(QChar(0x1f))) : m_state->begin();
    m_loading = true;
    m_errorText.clear();
    // The figures stay valid while the state view keeps the rows on show, as in a reload of the
    // same query. For a different query they are invalid from here on, so the refreshes below show
    // dashes or "Loading…" and not the previous query's totals.
    m_answerValid = m_answerValid && m_state->showsRows();
    refreshHero(false);
    refreshKindFigures();
    refreshExports();
    refreshFilterBar();

    if (!request.ok) {
        // Refused filters: nothing is sent, and no earlier rows stand under them.
        m_amountError->setText(request.error);
        m_amountError->setVisible(true);
        dropAnswer();
        m_loading = false;
        m_errorText = request.error;
        m_state->fail(shown, request.error);
        emit loadFinished();
        co_return;
    }

    auto task = CRMService::fetchDayBookBody(request.query);
    CrmBody reply = co_await std::move(task);
    // The order counts: self guards the members read after it. Then come the session and whether a
    // newer load has begun. Leaving here without touching m_loading is right for an overtaken
    // load, because the flag now belongs to the newer one.
    if (!self || !m_live->isLive() || !m_state->isCurrent(shown))
        co_return;
    ReadAnswer read;
    if (reply.ok) {
        // Parsing a large answer would block the window, so it runs on the background pool. The
        // body is moved into the task, which then uses nothing of the screen and can finish even
        // if the screen is closed. The wait is a second chance for things to change, hence the
        // same checks after it.
        QFuture<ReadAnswer> parsing =
            QtConcurrent::run(register_core::backgroundPool(),
                              [body = std::move(reply.value)] { return readAnswer(body); });
        read = co_await std::move(parsing);
        if (!self || !m_live->isLive() || !m_state->isCurrent(shown))
            co_return;
    } else {
        // A failure without a text of its own still says something: status 500 with a blank
        // message reads "Request failed (500)".
        read.error = reply.error.trimmed().isEmpty()
                         ? QStringLiteral("Request failed (%1)").arg(reply.status)
                         : reply.error;
        // A refusal with only the generic text gets a clearer sentence. If the server explains the
        // 403 in its own words, those are kept.
        if (reply.status == 403 && reply.error.startsWith(QLatin1String("Request failed")))
            read.error = QStringLiteral("You do not have access to the day book.");
    }
    m_loading = false;
    if (!read.ok) {
        m_errorText = read.error;
        // fail() comes first because it settles the phase read next. Stale means that the rows of
        // the same query remain on show, marked as not current; in any other phase there is
        // nothing to keep, and rows and figures are dropped together.
        m_state->fail(shown, read.error);
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            dropAnswer();
    } else {
        // Both numbers are taken before the answer is moved away, as succeed() needs them after
        // showAnswer has emptied it.
        const int count = int(read.answer.rows.size());
        const int skipped = read.answer.skipped;
        showAnswer(std::move(read.answer));
        m_emptyTitle->setText(QStringLiteral("No vouchers for ") + periodLabel(m_filters.period));
        m_state->succeed(shown, count, skipped);
    }
    // These run after the answer is stored, since they read m_totals, m_insights and m_options.
    // The hero may animate now; the call at the start of the load passed false.
    refreshHero(true);
    refreshKindChips();
    refreshFilterBar();
    refreshExports();
    refreshContent();
    emit loadFinished();
}

// Stores the answer's parts and fills the three views. m_answerValid is set along with the totals,
// because the hero, the chips and the exports trust those members only while it is true. The rows
// are moved into the table model, their single owner.
void DayBookScreen::showAnswer(Answer answer)
{
    m_totals = answer.totals;
    m_insights = answer.insights;
    m_options = answer.options;
    m_answerValid = true;
    m_sortColumn = -1; // the server's order again; the direction stays
    m_tableView->setSortIndicator(std::nullopt, m_sortAscending);
    // The table comes first, the register takes its rows and order from it, and fitRegister then
    // measures the register's new entries. In another order the register would group, or the list
    // would measure, the old vouchers.
    m_table->setRows(std::move(answer.rows));
    m_register->setRows(&m_table->rows(), m_table->order());
    fitRegister();
    m_insightsView->setAnswer(m_totals, m_insights);
    // The sign is decided on the amount in paise, not on the raw double, and is placed between the
    // rupee sign and the figure.
    const auto rupees = [](double x) {
        return QStringLiteral("₹") + (money::toPaise(x) < 0 ? QStringLiteral("-") : QString()) +
               book_format::money(x);
    };
    const auto total = [this](const char *key) {
        return book_format::num(m_totals.value(QLatin1String(key)));
    };
    m_grandTotal.at(0)->setText(rupees(total("total_debit")));
    m_grandTotal.at(1)->setText(rupees(total("total_credit")));
    m_grandTotal.at(2)->setText(rupees(total("cash_in")));
    m_grandTotal.at(3)->setText(rupees(total("cash_out")));
    m_grandTotal.at(4)->setText(quantity(total("inwards_qty")));
    m_grandTotal.at(5)->setText(quantity(total("outwards_qty")));
}

void DayBookScreen::fitRegister()
{
    // As high as its cards, up to the register's height; beyond that the list scrolls.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, m_registerList->viewport()->width(), 0);
    int height = 2;
    // Adds up the entries' heights and stops once the limit is reached, so a long book is not
    // measured to its end. One header (44) and one plain card closing its day (102) with the 2 to
    // start give 148. The result is held between 80 and registerHeight, which must not fall below
    // 80, as std::clamp requires.
    for (int row = 0; row < m_register->rowCount() && height < look::registerHeight; ++row)
        height += m_cards->sizeHint(option, m_register->index(row)).height();
    m_registerList->setFixedHeight(std::clamp(height, 80, look::registerHeight));
}

// Empties figures and rows together so that neither is shown without the other. The register is
// set again because its entries index into the rows just removed. m_options is left alone, so the
// party, person and mode lists keep their entries and the user can still change the filter that
// failed.
void DayBookScreen::dropAnswer()
{
    m_answerValid = false;
    m_totals = {};
    m_insights = {};
    m_table->setRows({});
    m_register->setRows(&m_table->rows(), m_table->order());
}

// ---- Handlers

void DayBookScreen::applyPreset(Preset preset)
{
    m_filters.period = presetPeriod(preset, today(), m_filters.period);
    m_filters.preset = preset;
    refreshPeriodBar();
    reload();
}

void DayBookScreen::clearFilters()
{
    {
        // The fields are emptied with their signals blocked, so their handlers do not run while
        // m_filters still holds the old values; the whole set is replaced in one step below.
        const QSignalBlocker a(m_search), b(m_minAmount), c(m_maxAmount);
        m_search->clear();
        m_minAmount->clear();
        m_maxAmount->clear();
    }
    m_filters = clearedFilters(today());
    m_amountError->setVisible(false);
    refreshKindChips();
    refreshFilterBar();
    // Sets the period and starts the load. The refreshes before it block the drop-downs' signals,
    // so clearing sends one request and not one per filter.
    applyPreset(Preset::ThisMonth);
}

// Waits for the date dialog and changes one end of the period. Nothing changes if the dialog is
// cancelled, gives an invalid date, or the screen is gone by then. A picked date makes the period
// Custom, even if it happens to equal a preset's.
QCoro::Task<> DayBookScreen::pickDate(bool from)
{
    QPointer<DayBookScreen> self(this);
    auto task = m_pickDate(from ? m_filters.period.from : m_filters.period.to);
    const std::optional<QDate> picked = co_await std::move(task);
    if (!self || !picked || !picked->isValid() || !m_live->isLive())
        co_return;
    m_filters.preset = Preset::Custom;
    // Keeps from at or before to by moving the other end along. With 1 to 5 May on show, picking
    // 10 May as From gives 10 to 10 May; picking 28 April as To gives 28 to 28 April.
    if (from) {
        m_filters.period.from = *picked;
        if (*picked > m_filters.period.to)
            m_filters.period.to = *picked;
    } else {
        m_filters.period.to = *picked;
        if (*picked < m_filters.period.from)
            m_filters.period.from = *picked;
    }
    refreshPeriodBar();
    reload();
}

// Toggles one kind in the list, so several can be chosen at once. The chips are redrawn before the
// load starts, and the tap shows without waiting for the answer.
void DayBookScreen::onKindTapped(const QString &code)
{
    if (m_filters.kinds.contains(code))
        m_filters.kinds.removeAll(code);
    else
        m_filters.kinds.append(code);
    refreshKindChips();
    reload();
}

void DayBookScreen::onStatusChosen(int index)
{
    // A combo box with no current entry reports -1, whose data is an empty text; it is ignored so
    // that the status filter is never overwritten with nothing.
    const QString value = m_status->itemData(index).toString();
    if (value.isEmpty())
        return;
    m_filters.status = value;
    reload();
}

void DayBookScreen::onPartyTypeChosen(int index)
{
    const QVariant v = m_partyType->itemData(index);
    // The change goes through choosePartyType rather than a plain assignment, and the bar is then
    // redrawn from m_filters, so whatever that call changed is on show before the load.
    choosePartyType(m_filters, v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    refreshFilterBar();
    reload();
}

// Stores the key for the query and the name for display. The name has to be kept now: the next
// answer may not list this party, and partyNameFor then falls back to the stored label.
void DayBookScreen::onPartyChosen(const QVariant &value)
{
    if (value.isValid() && !value.toString().isEmpty()) {
        m_filters.party = value.toString();
        m_filters.partyLabel = partyNameFor(value.toString());
    } else {
        m_filters.party.reset();
        m_filters.partyLabel.clear();
    }
    refreshFilterBar();
    reload();
}

// Searches the latest answer's parties for the key; an unknown key gives an empty text, which
// leaves the search without a code for it.
QString DayBookScreen::partyCodeFor(const QString &key) const
{
    for (const QJsonObject &p : json::objects(m_options.value(QLatin1String("parties"))))
        if (valueText(p.value(QLatin1String("key"))) == key)
            return valueText(p.value(QLatin1String("code")));
    return QString();
}

// Falls back to the remembered label of the chosen party when the key is not in the latest answer.
// That label is returned for any unknown key, so it suits a key that is the current choice.
QString DayBookScreen::partyNameFor(const QString &key) const
{
    for (const QJsonObject &p : json::objects(m_options.value(QLatin1String("parties"))))
        if (valueText(p.value(QLatin1String("key"))) == key)
            return valueText(p.value(QLatin1String("label")));
    return m_filters.partyLabel;
}

void DayBookScreen::sortBy(int column)
{
    if (!isSortable(column) || column < 0 || column >= TableColumnCount)
        return;
    // The first tap on a column sorts upwards, the second downwards, the third upwards again. From
    // column 8 ascending, a tap on 8 gives !(true && true), so descending; a tap on 9 gives
    // !(false), so ascending. A fresh answer sets m_sortColumn to -1, so the first tap after it
    // sorts upwards.
    const bool ascending = !(m_sortColumn == column && m_sortAscending);
    m_sortColumn = column;
    m_sortAscending = ascending;
    // Sorting moves the vouchers themselves, which makes the register's indexes point at the wrong
    // ones until it is set again on the next line. The two calls belong together.
    m_table->sortRows(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_register->setRows(&m_table->rows(), m_table->order());
    m_tableView->setSortIndicator(column, ascending);
}

void DayBookScreen::setView(View view)
{
    // Switching needs no load, as the three pages were filled from the same answer.
    m_view = view;
    refreshContent();
}

// ---- Exports

QCoro::Task<> DayBookScreen::exportExcel()
{
    // The save can outlast the screen, so self is tested before anything of the screen is used
    // after the wait.
    QPointer<DayBookScreen> self(this);
    if (!m_answerValid || m_table->rows().isEmpty())
        co_return;
    // Holds totals and insights alone; the vouchers are passed as the table's current list, so the
    // workbook follows the sort on screen. The sheets are complete before the wait, and a load
    // that finishes meanwhile cannot mix its vouchers into them.
    Answer answer;
    answer.totals = m_totals;
    answer.insights = m_insights;
    QList<XlSheet> sheets = workbook(m_table->rows(), m_table->order(), answer, m_filters);
    try {
        auto task =
            ProExcelExport::exportSheets(this, QStringLiteral("day_book"), std::move(sheets));
        co_await std::move(task);
    } catch (const std::exception &e) {
        if (self && m_live->isLive())
            SnackBar::show(this,
                           QStringLiteral("Export failed: ") +
                               AppError::userText(QString::fromUtf8(e.what())),
                           SnackBar::Kind::Error);
    }
    // Sent after a success and after a failure. The early return for an empty book sends nothing.
    if (self)
        emit exportFinished();
}

QCoro::Task<> DayBookScreen::exportPdf()
{
    auto task = sendExport(&ReportExportHelper::exportPdf);
    co_await std::move(task);
}

QCoro::Task<> DayBookScreen::printBook()
{
    auto task = sendExport(&ReportExportHelper::printReport);
    co_await std::move(task);
}

// Shared path of PDF and print: the sink is the function that takes headers, title and rows, so
// both produce the same content in the order on screen. The arguments are built before the first
// wait, and exportFinished follows whether or not the sink threw.
QCoro::Task<> DayBookScreen::sendExport(ReportExportSink sink)
{
    QPointer<DayBookScreen> self(this);
    if (!m_answerValid || m_table->rows().isEmpty())
        co_return;
    try {
        auto task = sink(exportHeaders(), pdfTitle(m_filters.period),
                         exportRows(m_table->rows(), m_table->order()));
        co_await std::move(task);
    } catch (const std::exception &) {
        // the platform's share dialog reports its own failures
    }
    if (self)
        emit exportFinished();
}

// ---- Refresh

QStringList DayBookScreen::heroTexts() const
{
    // The texts come in a fixed order: period, count, status, then the five figures from Total
    // Debit to Net Cash.
    QStringList texts{m_heroPeriod->text(), m_heroCount->text(), m_heroStatus->text()};
    for (const FitLabel *l : m_heroFigures)
        texts << l->text();
    return texts;
}

void DayBookScreen::refreshHero(bool animate)
{
    m_heroPeriod->setText(periodLabel(m_filters.period));
    m_heroStatus->setText(statusLabel(m_filters.status));
    // Without a valid answer the animation is stopped and dashes replace the figures. The count
    // line tells a load in progress from a load that ended with nothing to show.
    if (!m_answerValid) {
        m_heroCountUp->stop();
        m_heroCount->setText(m_loading ? QStringLiteral("Loading…") : QStringLiteral("—"));
        for (FitLabel *l : m_heroFigures)
            l->setText(QStringLiteral("—"));
        return;
    }
    // Voucher count, debit and credit form a fingerprint such as "12-1500.00-900.00". The figures
    // count up only if it changed, so a reload with the same result does not replay the animation.
    // A change in the cash figures alone is still painted, just without counting.
    const QString key =
        valueText(m_totals.value(QLatin1String("voucher_count"))) + QLatin1Char('-') +
        QString::number(book_format::num(m_totals.value(QLatin1String("total_debit"))), 'f', 2) +
        QLatin1Char('-') +
        QString::number(book_format::num(m_totals.value(QLatin1String("total_credit"))), 'f', 2);
    if (animate && key != m_heroKey) {
        m_heroKey = key;
        m_heroCountUp->stop();
        // Painted at 0 before the start, so the final figures do not flash up for a moment ahead
        // of the count.
        paintHero(0);
        m_heroCountUp->start();
    } else {
        m_heroKey = key;
        paintHero(1);
    }
}

// Writes the hero at progress t, from 0 to 1, with each amount multiplied by it: a debit of 1,000
// shows as 500 at t = 0.5. It is called for each animation step, so it returns at once if the
// answer was dropped meanwhile.
void DayBookScreen::paintHero(qreal t)
{
    if (!m_answerValid)
        return;
    const auto total = [this](const char *key) {
        return book_format::num(m_totals.value(QLatin1String(key)));
    };
    const double count = total("voucher_count");
    const QJsonValue days = m_insights.value(QLatin1String("active_days"));
    const QString daysText =
        days.isUndefined() || days.isNull() ? QStringLiteral("0") : valueText(days);
    // The number counts up while the plural follows the final count, so the word does not flicker:
    // 12 vouchers pass through "1 vouchers" on the way. The active days are not animated; a
    // missing or null value reads as 0.
    m_heroCount->setText(
        QString::number(std::llround(count * t)) + QStringLiteral(" voucher") +
        (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" • ") + daysText +
        QStringLiteral(" active day") +
        (book_format::num(days) == 1 && days.isDouble() ? QString() : QStringLiteral("s")));
    const double net = total("net_cash");
    // Same order as the labels in buildHero. The colour of the net figure follows its final sign,
    // with 0 counted as incoming, so it does not change during the count.
    const QList<std::pair<double, QRgb>> figures{{total("total_debit"), palette::white},
                                                 {total("total_credit"), palette::white},
                                                 {total("cash_in"), look::heroIn},
                                                 {total("cash_out"), look::heroOut},
                                                 {net, net >= 0 ? look::heroIn : look::heroOut}};
    for (int i = 0; i < figures.size(); ++i) {
        m_heroFigures.at(i)->setText(book_format::compact(figures.at(i).first * t));
        m_heroFigures.at(i)->setColor(look::color(figures.at(i).second));
    }
}

void DayBookScreen::refreshPeriodBar()
{
    // Chip i is compared with preset i, which holds because buildPeriodBar made the chips from the
    // same list.
    for (int i = 0; i < m_presetChips.size(); ++i)
        m_presetChips.at(i)->setStyleSheet(presetStyle(chipPresets().at(i) == m_filters.preset));
    m_fromButton->setText(QStringLiteral("From ") + date_utils::reportDate(m_filters.period.from));
    m_toButton->setText(QStringLiteral("To ") + date_utils::reportDate(m_filters.period.to));
    // The hero's period is updated here as well, so that it follows a new date at once and not
    // when the answer arrives.
    m_heroPeriod->setText(periodLabel(m_filters.period));
}

void DayBookScreen::refreshKindFigures()
{
    // Without an answer on show (loading another view, or after a failure) there is no figure
    // to tell, as in the hero.
    const QList<KindFigure> figures = kindFigures(m_insights);
    // Figure i belongs to chip i, so kindFigures must give an entry for each kind in the order of
    // kinds(), also for empty insights.
    for (int i = 0; i < m_kindChips.size(); ++i)
        m_kindChips.at(i)
            ->findChild<QLabel *>(QStringLiteral("dayBookKindFigure"))
            ->setText(m_answerValid ? QString::number(figures.at(i).count) + QStringLiteral(" • ") +
                                          book_format::compact(figures.at(i).amount)
                                    : QStringLiteral("—"));
}

// Brings figures, fill, shadow and text colours of the chips in line with m_filters.kinds. The
// state needed between calls sits in properties of the chip itself: "selected" for the last state,
// "styled" for whether it was painted before, "shadow" for its shadow widget.
void DayBookScreen::refreshKindChips()
{
    refreshKindFigures();
    for (int i = 0; i < m_kindChips.size(); ++i) {
        const Kind &kind = kinds().at(i);
        const bool selected = m_filters.kinds.contains(kind.code);
        QPushButton *chip = m_kindChips.at(i);
        // Read before the property is overwritten on the next line; the difference between the two
        // decides whether there is a change to animate.
        const bool was = chip->property("selected").toBool();
        chip->setProperty("selected", selected);
        const QRgb colour = kind.colour;
        const QString icon = kind.icon;
        // Paints one chip at a given fill. It holds copies of the chip pointer, colour and icon
        // name because the fade calls it long after this loop has ended.
        const auto paintChip = [chip, colour, icon](qreal fill) {
            chip->setStyleSheet(chipStyle(colour, fill));
            // The first painting creates the shadow and stores it on the chip; later ones recolour
            // it. Without this each step of a fade would add another shadow.
            auto *shadow = chip->property("shadow").value<QWidget *>();
            if (!shadow) {
                shadow = effects::addShadow(chip, chipShadow(colour, fill));
                chip->setProperty("shadow", QVariant::fromValue(shadow));
            } else {
                effects::setShadow(shadow, chipShadow(colour, fill));
            }
            chip->setProperty("shadowAlpha", chipShadow(colour, fill).color.alphaF());
            // Title, figure and icon turn white at the same point, above one half, at which
            // chipStyle changes its text colour, so the chip's parts switch together.
            const QColor ink = fill > 0.5 ? look::color(palette::white) : look::color(look::ink);
            for (const char *name : {"dayBookKindTitle", "dayBookKindFigure"})
                chip->findChild<QLabel *>(QLatin1String(name))
                    ->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;")
                                        .arg(ink.name()));
            chip->findChild<QLabel *>(QStringLiteral("dayBookKindIcon"))
                ->setPixmap(
                    icons::icon(icon,
                                fill > 0.5 ? look::color(palette::white) : look::color(colour), 20)
                        .pixmap(20, 20));
        };
        // Fades when the selection flipped on a chip that was painted before. On the first call
        // there is nothing to fade from, so the chip is painted in its final state directly.
        if (was != selected && chip->property("styled").toBool()) {
            // The fill changes over 220 ms.
            auto *fade = new QVariantAnimation(chip);
            fade->setDuration(220);
            fade->setStartValue(selected ? 0.0 : 1.0);
            fade->setEndValue(selected ? 1.0 : 0.0);
            connect(fade, &QVariantAnimation::valueChanged, chip,
                    [paintChip](const QVariant &t) { paintChip(t.toReal()); });
            // The animation removes itself when it ends. It is also a child of the chip, so it
            // cannot outlive it.
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            paintChip(selected ? 1.0 : 0.0);
        }
        chip->setProperty("styled", true);
        // A new figure can make the chip wider or narrower, and its size is fixed to its hint, so
        // the strip is told to lay it out again.
        chip->updateGeometry();
    }
}

// Fills the filter controls anew from m_filters, the loaded lists and the options of the latest
// answer. Signals are blocked throughout the refills, since a handler would take the new selection
// for the user's choice and load again. A chosen party, person or mode that the answer does not
// list is added by hand, so an active filter stays visible.
void DayBookScreen::refreshFilterBar()
{
    {
        const QSignalBlocker block(m_status);
        for (int i = 0; i < m_status->count(); ++i)
            if (m_status->itemData(i).toString() == m_filters.status)
                m_status->setCurrentIndex(i);
    }
    // The first entry has no value, which is how the handlers recognise "All". A product without a
    // short name is listed under its full name, and a bank without a display name under its bank
    // name.
    QList<QPair<QString, QVariant>> items{{QStringLiteral("All"), QVariant()}};
    for (const QJsonObject &p : m_products) {
        QString text = valueText(p.value(QLatin1String("short_name")));
        if (text.isEmpty())
            text = valueText(p.value(QLatin1String("name")));
        items.append({text, valueText(p.value(QLatin1String("id")))});
    }
    fillCombo(m_product, items, optionalValue(m_filters.productId));

    items = {{QStringLiteral("All"), QVariant()}};
    for (const QJsonObject &b : m_banks) {
        QString text = valueText(b.value(QLatin1String("display_name")));
        if (text.isEmpty())
            text = valueText(b.value(QLatin1String("bank_name")));
        items.append({text, valueText(b.value(QLatin1String("id")))});
    }
    fillCombo(m_bank, items, optionalValue(m_filters.bankId));
    // The note that the filter covers receipts and payments appears only while a bank is chosen.
    m_bankNote->setVisible(m_filters.bankId.has_value());
    // A list that failed is told with its Retry, never offered as "All" alone.
    m_product->setEnabled(m_productsFailure.isEmpty());
    m_bank->setEnabled(m_banksFailure.isEmpty());
    // Shows one line for both lists with a Retry that loads them again. The second callback places
    // a newly made line at the end of the card, below the filter bar, which placeFilterBar inserts
    // at position 0.
    ErrorRetryBlock::showListFailures(
        m_listsFailureLine, m_filterCard,
        {{QStringLiteral("Products"), m_productsFailure},
         {QStringLiteral("Bank accounts"), m_banksFailure}},
        m_listsLoading, [this] { detach(loadLists()); },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("dayBookListsFailure"));
            m_filterCard->layout()->addWidget(line);
        });

    {
        const QSignalBlocker block(m_partyType);
        int index = 0;
        for (int i = 0; i < m_partyType->count(); ++i)
            if (m_partyType->itemData(i) == optionalValue(m_filters.partyType))
                index = i;
        m_partyType->setCurrentIndex(index);
    }

    // "All parties" has an empty text as its key here, unlike the combo boxes with their invalid
    // value. setValue below must therefore pass an empty text for no choice, or the entry would
    // not be found.
    QList<DropdownItem> parties{{QString(), QStringLiteral("All parties"), {}, {}}};
    bool listed = false;
    for (const QJsonObject &p : json::objects(m_options.value(QLatin1String("parties")))) {
        const QString key = valueText(p.value(QLatin1String("key")));
        const QString code = valueText(p.value(QLatin1String("code")));
        QString text = valueText(p.value(QLatin1String("label")));
        // Builds a text such as "Party · P12 (7)" from name, code and voucher count; without a
        // code it is "Party (7)".
        if (!code.isEmpty())
            text += QStringLiteral(" · ") + code;
        text +=
            QStringLiteral(" (") + valueText(p.value(QLatin1String("count"))) + QLatin1Char(')');
        parties.append({key, text, {}, {}});
        listed = listed || (m_filters.party && key == *m_filters.party);
    }
    // The answer lists a limited number of parties, and a changed period can drop the chosen one.
    // It is appended with its remembered name, so the field still shows the filter that the query
    // uses.
    if (m_filters.party && !listed)
        parties.append({*m_filters.party,
                        m_filters.partyLabel.isEmpty() ? QStringLiteral("Selected party")
                                                       : m_filters.partyLabel,
                        {},
                        {}});
    {
        const QSignalBlocker block(m_party);
        m_party->setItems(parties);
        m_party->setValue(m_filters.party ? QVariant(*m_filters.party) : QVariant(QString()));
    }
    m_partyNote->setVisible(json::boolean(m_options, QStringLiteral("party_truncated")));

    items = {{QStringLiteral("Anyone"), QVariant()}};
    listed = false;
    for (const QJsonObject &p : json::objects(m_options.value(QLatin1String("people")))) {
        const QString id = valueText(p.value(QLatin1String("id")));
        items.append({valueText(p.value(QLatin1String("label"))) + QStringLiteral(" (") +
                          valueText(p.value(QLatin1String("count"))) + QLatin1Char(')'),
                      id});
        listed = listed || (m_filters.person && id == *m_filters.person);
    }
    // The id is all that is known of a person missing from the answer, so the entry gets a neutral
    // text. A missing mode needs none, as its value is its name.
    if (m_filters.person && !listed)
        items.append({QStringLiteral("Selected user"), *m_filters.person});
    fillCombo(m_person, items, optionalValue(m_filters.person));

    items = {{QStringLiteral("All"), QVariant()}};
    listed = false;
    for (const QJsonObject &m : json::objects(m_options.value(QLatin1String("modes")))) {
        const QString value = valueText(m.value(QLatin1String("value")));
        items.append({value + QStringLiteral(" (") + valueText(m.value(QLatin1String("count"))) +
                          QLatin1Char(')'),
                      value});
        listed = listed || (m_filters.mode && value == *m_filters.mode);
    }
    if (m_filters.mode && !listed)
        items.append({*m_filters.mode, *m_filters.mode});
    fillCombo(m_mode, items, optionalValue(m_filters.mode));

    m_clear->setVisible(filtersDirty(m_filters));
}

// Runs at the start and at the end of a load, so the buttons are off while one is under way and
// come back with the new rows.
void DayBookScreen::refreshExports()
{
    // Vouchers not current are not exported.
    const bool enabled = m_answerValid && !m_loading && !m_table->rows().isEmpty() &&
                         m_state->phase() != LoadedStateView::Phase::Stale;
    for (QPushButton *b : {m_excel, m_pdf, m_print})
        b->setEnabled(enabled);
}

// Styles the tabs and picks the page for m_view and m_narrow. It loads nothing and can be called
// at any time once the page is built.
void DayBookScreen::refreshContent()
{
    for (int i = 0; i < m_viewTabs.size(); ++i) {
        const bool selected = i == int(m_view);
        m_viewTabs.at(i)->setStyleSheet(tabStyle(selected));
        m_viewTabs.at(i)->setIcon(
            icons::icon(m_viewTabs.at(i)->property("dayBookIcon").toString(),
                        selected ? look::color(palette::white) : look::color(look::muted), 16));
    }
    // Insights is the default page. On a narrow window the table is replaced by the register,
    // while m_view and the selected tab stay on Table, so widening the window brings the table
    // back without a click.
    QWidget *page = m_insightsView;
    if (m_view == RegisterView || (m_view == TableView && m_narrow))
        page = m_registerPage;
    else if (m_view == TableView)
        page = m_tablePage;
    m_views->setCurrentWidget(page);
    m_insightsView->setNarrow(m_narrow);
}

QWidget *DayBookScreen::shownContent() const
{
    return m_views->currentWidget();
}

void DayBookScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width equal to narrowBelow counts as wide. The rebuild below runs only when the limit is
    // crossed, since making a new filter bar for each pixel of a drag would be costly.
    const bool narrow = event->size().width() < look::narrowBelow;
    if (narrow == m_narrow)
        return;
    // Set before the calls below, because placeFilterBar and refreshContent both read it.
    m_narrow = narrow;
    m_column->setContentsMargins(narrow ? 14 : 32, narrow ? 14 : 24, narrow ? 14 : 32,
                                 narrow ? 14 : 24);
    m_heroRow->setSpacings(narrow ? 14 : 24, 8);
    placeFilterBar();
    refreshContent();
}
