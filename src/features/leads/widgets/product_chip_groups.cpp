/*
 * Draws the product catalogue as headed rows of chips and reports taps, leaving the selection to
 * the owner. rebuild() walks categories and platforms, then adds the selected codes that
 * ProductOptions counts as legacy; each chip passes through chip(), which works out its state and
 * tap action before calling the caller's builder. A rebuild follows a new product list, a new
 * locked set or a revision signal from the catalogue service. The state handed to a chip is a
 * snapshot, so the chips must be replaced for a change to show.
 */
#include "features/leads/widgets/product_chip_groups.h"

#include "core/widgets/flow_layout.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/leads/widgets/chooser_look.h"

#include <QLabel>

const QString ProductChipGroups::kLegacyTitle = QStringLiteral("Previously selected");

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text.toUpper(), parent);
    label->setObjectName(QStringLiteral("productCategoryHeading"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(controls::textFont(chooser::categorySize, theme::weightBold,
                                      chooser::categoryLetterSpacing));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, chooser::color(chooser::grey500));
    label->setPalette(pal);
    return label;
}

} // namespace

ProductChipGroups::ProductChipGroups(const QStringList &products, const QSet<QString> &locked,
                                     ChipBuilder chipBuilder, QWidget *parent)
    : QWidget(parent), m_products(products), m_locked(locked), m_builder(std::move(chipBuilder))
{
    setObjectName(QStringLiteral("productChipGroups"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Naming this widget as the receiver ends the connection when it is destroyed, so the
    // longer-lived service cannot call into a dead object.
    connect(&ProductCatalogService::instance(), &ProductCatalogService::revisionChanged, this,
            &ProductChipGroups::rebuild);
    rebuild();
}

void ProductChipGroups::setProducts(const QStringList &products)
{
    // List comparison takes order into account, so the same products in another order still cause
    // a rebuild; the locked set below compares by content alone.
    if (products == m_products)
        return;
    m_products = products;
    rebuild();
}

void ProductChipGroups::setLocked(const QSet<QString> &locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    rebuild();
}

// Exact matches are tried over the whole list first, so an entry spelled just like the code is
// preferred even when a differently written one stands before it.
QString ProductChipGroups::selectedEntry(const QString &code) const
{
    for (const QString &p : m_products) {
        if (p == code)
            return p;
    }
    // A selection written another way ("ul_pre_ipo") still selects its chip.
    for (const QString &p : m_products) {
        if (ProductOptions::normalize(p) == code)
            return p;
    }
    return {};
}

// A locked code appears selected even if m_products lacks it, and gets an empty tap action, which
// is how the builder learns that there is nothing to call.
QWidget *ProductChipGroups::chip(QWidget *parent, const QString &code, const QString &label)
{
    const bool isLocked = m_locked.contains(code);
    const QString entry = selectedEntry(code);
    const bool selected = !entry.isEmpty() || isLocked;
    std::function<void()> onTap;
    if (!isLocked) {
        // Emits the spelling found in the selection, so the owner can remove it by plain
        // comparison. If the selection holds "ul_pre_ipo", the tap sends exactly that and not the
        // catalogue's code; an unselected chip sends the catalogue's code.
        const QString toggle = entry.isEmpty() ? code : entry;
        // The builder may keep the action in an object that outlives this widget. The guarded
        // pointer turns a late call into a no-op.
        QPointer<ProductChipGroups> self(this);
        onTap = [self, toggle] {
            if (self)
                emit self->toggled(toggle);
        };
    }
    return m_builder ? m_builder(parent, code, label, selected, isLocked, onTap) : nullptr;
}

void ProductChipGroups::rebuild()
{
    // A tap can lead back here through toggled() and setProducts() while the tapped chip is still
    // emitting, so the old content is only scheduled for deletion.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("productChipGroupsContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto addChips = [this](QWidget *holder, const QList<std::pair<QString, QString>> &chips) {
        auto *flow = new FlowLayout(holder, chooser::chipSpacing, chooser::chipSpacing);
        for (const auto &[code, label] : chips) {
            if (QWidget *w = chip(holder, code, label))
                flow->addWidget(w);
        }
    };

    const QList<ProductCategoryGroup> categories = ProductOptions::categories();
    for (const ProductCategoryGroup &category : categories) {
        column->addWidget(heading(category.label, m_content));
        column->addSpacing(chooser::categoryGap);
        for (const ProductPlatformGroup &platform : category.platforms) {
            const bool named = !platform.label.isEmpty();
            if (named) {
                auto *label = new QLabel(platform.label, m_content);
                label->setObjectName(QStringLiteral("productPlatformLabel"));
                label->setTextFormat(Qt::PlainText);
                label->setFont(controls::textFont(chooser::platformSize, theme::weightSemiBold));
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, chooser::color(chooser::grey700));
                label->setPalette(pal);
                label->setContentsMargins(chooser::platformIndent, 0, 0, 0);
                column->addWidget(label);
                column->addSpacing(chooser::platformGap);
            }
            auto *holder = new QWidget(m_content);
            holder->setObjectName(QStringLiteral("productChips"));
            QList<std::pair<QString, QString>> chips;
            for (const ProductOption &o : platform.options)
                chips.append({o.code, o.label});
            addChips(holder, chips);
            // Must follow addChips(), which gives the holder its layout; before that, layout() is
            // null. Chips under a platform label are indented, those of an unnamed platform start
            // at the left edge.
            holder->layout()->setContentsMargins(named ? chooser::platformChipsIndent : 0, 0, 0, 0);
            column->addWidget(holder);
            column->addSpacing(chooser::groupGap);
        }
    }

    // Looks at the selection alone: m_locked is not consulted for this section.
    const QStringList legacy = ProductOptions::legacySelected(m_products);
    if (!legacy.isEmpty()) {
        QLabel *title = heading(kLegacyTitle, m_content);
        title->setObjectName(QStringLiteral("productLegacyHeading"));
        column->addWidget(title);
        column->addSpacing(chooser::categoryGap);
        auto *holder = new QWidget(m_content);
        holder->setObjectName(QStringLiteral("productLegacyChips"));
        QList<std::pair<QString, QString>> chips;
        for (const QString &code : legacy)
            chips.append({code, ProductOptions::fullLabel(code)});
        addChips(holder, chips);
        column->addWidget(holder);
        column->addSpacing(chooser::legacyGap);
    }
    m_layout->addWidget(m_content);
}
