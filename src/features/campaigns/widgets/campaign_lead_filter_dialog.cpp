/*
 * Builds the lead filter dialog in code, shows it and hands the choice back as a coroutine result.
 * The controls for groups and dates edit one shared working copy of the caller's filter, so the
 * caller's own value is untouched while the dialog is open. Apply returns that copy, "Clear all"
 * returns an empty filter, and leaving any other way returns nothing. Product and holder chips
 * come from the leads passed in, while the other groups are fixed lists.
 */
#include "features/campaigns/widgets/campaign_lead_filter_dialog.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/theme/palette.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "features/campaigns/widgets/campaign_dialog_run.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

// A 28-unit label colour circle; ticked, it carries a white check and a dark ring.
class LabelSwatch : public QAbstractButton
{
public:
    LabelSwatch(const QColor &color, QWidget *parent) : QAbstractButton(parent), m_color(color)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Layouts can't stretch the circle. kSide is a static constant, so the size is known
        // before any member matters.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override { return {kSide, kSide}; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the ring. In a 28-unit square the circle spans 1.5 to 26.5;
        // the ring's path is 0.25 larger, and half its 2.5 pen reaches 1.25 further, ending
        // exactly at 0 and 28 without clipping.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(r);
        if (!isChecked())
            return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1E, 0x29, 0x3B), 2.5));
        p.drawEllipse(r.adjusted(-0.25, -0.25, 0.25, 0.25));
        QPainterPath tick;
        // The tick is placed from the centre: with the centre at (14, 14) it runs (8.5, 14.5),
        // (12.5, 18.5), (20, 10).
        const QPointF c = r.center();
        tick.moveTo(c + QPointF(-5.5, 0.5));
        tick.lineTo(c + QPointF(-1.5, 4.5));
        tick.lineTo(c + QPointF(6, -4));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }

private:
    static constexpr int kSide = 28;
    QColor m_color;
};

// Keeps one set of the working copy in step with a toggle.
template <typename T>
void bindToggle(QAbstractButton *button, QSet<T> *set, const T &value)
{
    // The order matters: a button ignores setChecked until it is checkable, and seeding the state
    // before connecting keeps the handler from running for it. The handler holds a bare pointer
    // into the working copy, which therefore has to outlive the button's last toggle; the value is
    // captured by copy.
    button->setCheckable(true);
    button->setChecked(set->contains(value));
    QObject::connect(button, &QAbstractButton::toggled, button, [set, value](bool on) {
        if (on)
            set->insert(value);
        else
            set->remove(value);
    });
}

// Adds a bold heading and an empty wrapping row beneath it. The caller gets the layout through the
// out parameter and the host widget as the return value, to use as parent for its buttons.
QWidget *addHeadedFlow(QVBoxLayout *v, const QString &heading, FlowLayout **flow)
{
    // The label renders markup, so the heading is escaped to keep characters such as & or <
    // literal.
    v->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(heading.toHtmlEscaped())));
    auto *host = new QWidget;
    *flow = new FlowLayout(host, 6, 6);
    (*flow)->setContentsMargins(0, 0, 0, 0);
    v->addWidget(host);
    return host;
}

// A wrapping group of toggle chips over one set of the working copy.
template <typename T>
void addGroup(QVBoxLayout *v, const QString &heading, const QList<QPair<T, QString>> &values,
              QSet<T> *set, const QString &prefix)
{
    FlowLayout *flow = nullptr;
    QWidget *host = addHeadedFlow(v, heading, &flow);
    for (const auto &[value, label] : values) {
        auto *chip = new QPushButton(label, host);
        // QVariant turns both key types into text, so the names are stable and don't depend on the
        // label: "status_NEW" for a string, "stars_3" for a number.
        chip->setObjectName(prefix + QVariant::fromValue(value).toString());
        // The theme's choice chip: light, and filled while chosen.
        chip->setProperty(theme::variantProperty, QLatin1String(theme::variantChip));
        bindToggle(chip, set, value);
        flow->addWidget(chip);
    }
}

// Day, month, year without padding, so 5 March 2024 reads 5/3/2024. An invalid date gives empty
// text, which lets a range with one open end still be shown.
QString dayText(const QDate &d)
{
    return d.isValid() ? QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year())
                       : QString();
}

} // namespace

// An empty optional means "leave the filter as it is", while a default filter means "filter by
// nothing", so callers must tell the two apart. The filter and the leads are taken by value
// because the coroutine suspends while the dialog is open.
QCoro::Task<std::optional<CampaignLeadFilter>>
showCampaignLeadFilters(QWidget *context, CampaignLeadFilter current, QList<Lead> leads)
{
    QPointer<QWidget> guard(context);
    // Shared because the date handlers, and a date pick still in progress, hold it too and may
    // outlast this coroutine's frame.
    auto work = std::make_shared<CampaignLeadFilter>(current);
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("leadFilterDialog"));
    dialog->setWindowTitle(QStringLiteral("Filter leads"));
    auto *root = new QVBoxLayout(dialog);
    root->addWidget(new QLabel(QStringLiteral("<b>Filter leads</b>"), dialog));
    auto *scroll = new QScrollArea(dialog);
    // The body follows the viewport's width, so with horizontal scrolling off the chips wrap onto
    // more rows and the dialog scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(560);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    QList<QPair<QString, QString>> statuses;
    for (const char *s : {"NEW", "NOT_CONNECTED", "INTERESTED", "FOLLOW_UP", "LMS_ONBOARDING",
                          "PENDING_ONBOARDING", "PENDING_APPROVAL", "CONVERTED", "LOST"})
        statuses.append({QString::fromLatin1(s), LedgerColors::statusLabel(QString::fromLatin1(s))});
    addGroup(v, QStringLiteral("Status"), statuses, &work->statuses, QStringLiteral("status_"));
    addGroup<QString>(v, QStringLiteral("Category"),
                      {{QStringLiteral("HOT"), QStringLiteral("Hot")},
                       {QStringLiteral("WARM"), QStringLiteral("Warm")},
                       {QStringLiteral("COLD"), QStringLiteral("Cold")}},
                      &work->categories, QStringLiteral("category_"));
    QList<QPair<qint64, QString>> stars;
    for (qint64 i = 1; i <= 5; ++i)
        stars.append({i, QStringLiteral("%1 ★").arg(i)});
    addGroup(v, QStringLiteral("Stars"), stars, &work->stars, QStringLiteral("stars_"));
    // A set, so a product found on many leads gets one chip. When no lead has a product, the whole
    // group is left out, heading included.
    QSet<QString> productCodes;
    for (const Lead &l : leads)
        for (const QString &code : ProductOptions::canonicalList(l.products))
            productCodes.insert(code);
    if (!productCodes.isEmpty()) {
        QList<QPair<QString, QString>> products;
        for (const QString &code : productCodes)
            products.append({code, ProductOptions::fullLabel(code)});
        // Set iteration has no dependable order; sorting by label keeps the chips in the same
        // places each time.
        std::sort(products.begin(), products.end(),
                  [](const auto &a, const auto &b) { return a.second < b.second; });
        addGroup(v, QStringLiteral("Product"), products, &work->products, QStringLiteral("product_"));
    }
    {
        static const QList<QPair<const char *, QRgb>> swatches = {
            {"RED", 0xDC2626},  {"ORANGE", 0xF97316}, {"YELLOW", 0xEAB308}, {"GREEN", 0x16A34A},
            {"BLUE", 0x2563EB}, {"PURPLE", 0x9333EA}, {"GREY", 0x6B7280}};
        FlowLayout *flow = nullptr;
        QWidget *host = addHeadedFlow(v, QStringLiteral("Label"), &flow);
        flow->setSpacings(8, 8);
        for (const auto &[name, rgb] : swatches) {
            const QString code = QString::fromLatin1(name);
            // The table's values carry no alpha, and fromRgb ignores alpha, so the colours come
            // out opaque.
            auto *swatch = new LabelSwatch(QColor::fromRgb(rgb), host);
            swatch->setObjectName(QStringLiteral("label_") + code);
            // The circle has no text, so the tooltip names it: "RED" becomes "Red".
            swatch->setToolTip(code.left(1) + code.mid(1).toLower());
            bindToggle(swatch, &work->labels, code);
            flow->addWidget(swatch);
        }
    }
    QList<QPair<QString, QString>> sources;
    for (const char *s : {"GOOGLE", "SOCIAL_MEDIA", "REFERENCE", "ADVERTISEMENT", "WEBSITE",
                          "GOOGLE_ADS", "META_ADS", "PICKY_ASSIST", "JUST_DIAL", "WHATSAPP", "OTHER"})
        sources.append({QString::fromLatin1(s), LeadFieldOptions::sourceLabel(QString::fromLatin1(s))});
    addGroup(v, QStringLiteral("Source"), sources, &work->sources, QStringLiteral("source_"));
    QList<QPair<QString, QString>> types;
    for (const char *t : {"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT", "INTRODUCER"})
        types.append({QString::fromLatin1(t), LeadFieldOptions::clientTypeLabel(QString::fromLatin1(t))});
    addGroup(v, QStringLiteral("Onboarding type"), types, &work->clientTypes, QStringLiteral("type_"));
    // Keyed by user id, so a person holding several leads appears once and two people with the
    // same name keep separate chips. Unassigned leads are skipped, and a missing name falls back
    // to the id, such as "#42".
    QMap<qint64, QString> holders;
    for (const Lead &l : leads)
        if (l.assignedUserId)
            holders[*l.assignedUserId] =
                l.assignedUserName.value_or(QStringLiteral("#%1").arg(*l.assignedUserId));
    if (!holders.isEmpty()) {
        QList<QPair<qint64, QString>> with;
        for (auto it = holders.cbegin(); it != holders.cend(); ++it)
            with.append({it.key(), it.value()});
        // The map is ordered by id; this reorders by name, ignoring case.
        std::sort(with.begin(), with.end(),
                  [](const auto &a, const auto &b) { return a.second.toLower() < b.second.toLower(); });
        addGroup(v, QStringLiteral("With"), with, &work->holders, QStringLiteral("holder_"));
    }

    // "Added between": India calendar days picked one end at a time.
    v->addWidget(new QLabel(QStringLiteral("<b>Added between</b>")));
    auto *dates = new QHBoxLayout;
    auto *range = new QPushButton(dialog);
    range->setObjectName(QStringLiteral("pickDates"));
    range->setIcon(icons::icon(QStringLiteral("date_range"), QColor(palette::brandBlue), 18));
    range->setProperty(theme::variantProperty, QLatin1String(theme::variantOutlined));
    auto *clear = new QPushButton(QStringLiteral("Clear"), dialog);
    clear->setObjectName(QStringLiteral("clearDates"));
    // Redraws both date buttons from the working copy, so it has to run after each change to the
    // dates. One valid end is enough to count as a range: with only a start it reads "5/3/2024 –
    // ".
    const auto showRange = [work, range, clear] {
        const bool any = work->from.isValid() || work->to.isValid();
        range->setText(any ? dayText(work->from) + QStringLiteral(" – ") + dayText(work->to)
                           : QStringLiteral("Pick dates"));
        clear->setVisible(any);
    };
    showRange();
    QObject::connect(clear, &QPushButton::clicked, clear, [work, showRange] {
        work->from = QDate();
        work->to = QDate();
        showRange();
    });
    QPointer<QDialog> dlg = dialog;
    QObject::connect(range, &QPushButton::clicked, range, [work, showRange, dlg] {
        // This coroutine lambda captures nothing and takes its state as parameters. Parameters are
        // copied into the coroutine's frame, whereas captures would live in the temporary lambda
        // object, which is gone before the picker returns.
        detach([](std::shared_ptr<CampaignLeadFilter> w, std::function<void()> show,
                  QPointer<QDialog> d) -> QCoro::Task<> {
            const QDate first(2020, 1, 1);
            // The upper limit moves with the current year in India: during 2025 it is 1 January
            // 2026.
            const QDate last(date_utils::todayIst().year() + 1, 1, 1);
            // The picker is preset only with a complete range; with one end missing it starts with
            // none.
            const bool both = w->from.isValid() && w->to.isValid();
            auto picking = date_pick::pickRange(d, both ? w->from : QDate(), both ? w->to : QDate(),
                                                first, last, QColor(palette::brandBlue));
            const auto picked = co_await std::move(picking);
            // The dialog may have been destroyed while the picker was open, and show() would then
            // touch deleted buttons. A cancelled pick keeps the earlier dates.
            if (!picked || !d)
                co_return;
            w->from = picked->first;
            w->to = picked->second;
            show();
        }(work, showRange, dlg));
    });
    dates->addWidget(range);
    dates->addWidget(clear);
    dates->addStretch(1);
    v->addLayout(dates);
    v->addStretch(1);

    auto *actions = new QHBoxLayout;
    auto *clearAll = new QPushButton(QStringLiteral("Clear all"), dialog);
    clearAll->setObjectName(QStringLiteral("filterClearAll"));
    clearAll->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("filterCancel"));
    cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    auto *apply = new QPushButton(QStringLiteral("Apply"), dialog);
    apply->setObjectName(QStringLiteral("filterApply"));
    actions->addWidget(clearAll);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(apply);
    root->addLayout(actions);
    // The handlers below write to this local by reference. That holds because this frame stays
    // suspended until the dialog has finished, and each handler sets the value before calling
    // accept().
    std::optional<CampaignLeadFilter> result;
    // Closes at once with a default filter, whatever the working copy holds.
    QObject::connect(clearAll, &QPushButton::clicked, dialog, [&result, dialog] {
        result = CampaignLeadFilter();
        dialog->accept();
    });
    // Rejecting leaves the result empty, and so does closing the dialog with Escape.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(apply, &QPushButton::clicked, dialog, [&result, work, dialog] {
        result = *work;
        dialog->accept();
    });
    co_await campaign_dialog_run::showUntilFinished(dialog, context);
    // The context may have been destroyed during the wait; the caller then gets nothing, even if a
    // choice had been made.
    if (!guard)
        co_return std::nullopt;
    co_return result;
}
