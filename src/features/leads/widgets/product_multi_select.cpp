/*
 * Puts a required title, the product chips and a red note for an empty choice into one column.
 * ProductChipGroups holds the list of products, and this widget reads it back from there instead
 * of keeping a copy. Taps travel up unchanged through toggled(); the owner's new list comes down
 * through setProducts(), which also refreshes the note. The chips are drawn by the static
 * checkChip(), which needs no instance and so can serve other chip groups as a builder.
 */
#include "features/leads/widgets/product_multi_select.h"
#include "core/theme/theme_css.h"

#include "core/theme/icons.h"
#include "features/leads/widgets/chooser_look.h"
#include "features/leads/widgets/product_chip_groups.h"

#include <QLabel>
#include <QPushButton>

const QString ProductMultiSelect::kEmptyText = QStringLiteral("Select at least one product");

namespace {

using theme::css;

// "Title *" with the mark in red.
QWidget *requiredTitle(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QFont f = controls::textFont(chooser::fieldTitleSize, theme::weightSemiBold);
    auto *title = new QLabel(text, row);
    title->setObjectName(QStringLiteral("fieldTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(f);
    auto *mark = new QLabel(QStringLiteral(" *"), row);
    mark->setFont(f);
    QPalette pal = mark->palette();
    pal.setColor(QPalette::WindowText, chooser::color(chooser::red));
    mark->setPalette(pal);
    layout->addWidget(title);
    layout->addWidget(mark);
    layout->addStretch();
    return row;
}

} // namespace

ProductMultiSelect::ProductMultiSelect(const QStringList &products, const QSet<QString> &locked,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productMultiSelect"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(requiredTitle(QStringLiteral("Products"), this));
    column->addSpacing(chooser::fieldTitleGap);

    m_groups = new ProductChipGroups(products, locked, &ProductMultiSelect::checkChip, this);
    // Signal to signal: the code goes on as it is, and nothing changes on screen until the owner
    // calls setProducts().
    connect(m_groups, &ProductChipGroups::toggled, this, &ProductMultiSelect::toggled);
    column->addWidget(m_groups);

    m_empty = new QLabel(kEmptyText, this);
    m_empty->setObjectName(QStringLiteral("productsEmptyNote"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(controls::textFont(chooser::fieldErrorSize));
    QPalette pal = m_empty->palette();
    pal.setColor(QPalette::WindowText, chooser::color(chooser::red));
    m_empty->setPalette(pal);
    m_empty->setContentsMargins(0, chooser::fieldErrorGap, 0, 0);
    column->addWidget(m_empty);
    // Needs both m_groups and m_empty, so it comes after the two are made.
    updateEmptyNote();
}

QStringList ProductMultiSelect::products() const
{
    return m_groups->products();
}

void ProductMultiSelect::setProducts(const QStringList &products)
{
    // The groups must take the new list first, because the note is decided by what they hold.
    m_groups->setProducts(products);
    updateEmptyNote();
}

void ProductMultiSelect::setLocked(const QSet<QString> &locked)
{
    // The note needs no update here, as it depends on the products and not on the locks.
    m_groups->setLocked(locked);
}

void ProductMultiSelect::updateEmptyNote()
{
    // Locked codes outside the selection do not count.
    m_empty->setVisible(m_groups->products().isEmpty());
}

// The whole look is fixed when the chip is made; a change of state needs a new chip. Locked is
// tested before selected, so a locked chip has the lock icon and not the check mark, though its
// style sheet still follows the selected flag.
QWidget *ProductMultiSelect::checkChip(QWidget *parent, const QString &code, const QString &label,
                                       bool selected, bool locked, std::function<void()> onTap)
{
    using namespace chooser;
    // "&" in a catalogue label is text, not a keyboard mnemonic.
    auto *chip =
        new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    chip->setObjectName(QStringLiteral("productChip_") + code);
    chip->setCheckable(false); // the owner decides; the chip only reports the tap
    chip->setProperty("selected", selected);
    chip->setProperty("locked", locked);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(controls::textFont(chipTextSize, theme::weightMedium));
    chip->setStyleSheet(chipSheet(selected));
    if (locked) {
        chip->setIcon(icons::icon(QStringLiteral("lock"), color(muted), lockIconSize));
        chip->setIconSize(QSize(lockIconSize, lockIconSize));
        chip->setEnabled(false);
    } else if (selected) {
        chip->setIcon(icons::icon(QStringLiteral("check"), color(green), chipIconSize));
        chip->setIconSize(QSize(chipIconSize, chipIconSize));
    }
    // Calling an empty std::function throws, so a chip without an action stays unconnected. The
    // lambda keeps its own copy of the action and drops the bool that clicked() carries. The chip
    // is also the context object, so the connection ends with it.
    if (onTap)
        QObject::connect(chip, &QPushButton::clicked, chip, [onTap] { onTap(); });
    return chip;
}
