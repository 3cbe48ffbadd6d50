/*
 * Keeps a set of picked product and category codes and shows it as a filter field with a picker
 * dialog. The field holds the selection its host last gave it: the clear button and an accepted
 * dialog only report a new list through the callback, and the field changes when the host passes
 * that list back. The dialog works on its own copy of the picks, so cancelling loses nothing but
 * that copy. Each toggle in the dialog alters the picks and then redraws all rows from them, so
 * the check boxes hold no state of their own.
 */
#include "features/meetings/widgets/meetings_filter_product.h"

#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/layout_clear.h"
#include "features/leads/models/product_options.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

CrmProductPicks::CrmProductPicks(const QStringList &selected)
{
    // Keeps the first of any repeated code, so A, B, A becomes A, B. The toggles and the size rely
    // on a code being held once.
    for (const QString &code : selected)
        if (!m_picked.contains(code))
            m_picked.append(code);
}

void CrmProductPicks::toggleCategory(const QString &categoryCode)
{
    // A removal count above zero means the category was picked; dropping it leaves its products
    // unpicked too.
    if (m_picked.removeAll(categoryCode) > 0)
        return;
    // The category code stands for its products, so their own codes go first; otherwise a later
    // untick of the category would leave some of them picked.
    for (const ProductCategoryGroup &category : ProductOptions::categories()) {
        if (category.code != categoryCode)
            continue;
        for (const ProductPlatformGroup &platform : category.platforms)
            for (const ProductOption &option : platform.options)
                m_picked.removeAll(option.code);
    }
    m_picked.append(categoryCode);
}

void CrmProductPicks::toggleProduct(const QString &code)
{
    if (m_picked.removeAll(code) == 0)
        m_picked.append(code);
}

// With category C1 holding P1 and P2, category C2 holding P3, and picks X, P3, C1, the result is
// C1, P3, X: C1 and P3 by catalogue position, then X, which no category lists.
QStringList CrmProductPicks::ordered() const
{
    QStringList out;
    for (const ProductCategoryGroup &category : ProductOptions::categories()) {
        if (m_picked.contains(category.code)) {
            out.append(category.code);
            continue;
        }
        // The check against the output keeps a product that sits in more than one group from being
        // listed twice.
        for (const ProductPlatformGroup &platform : category.platforms)
            for (const ProductOption &option : platform.options)
                if (m_picked.contains(option.code) && !out.contains(option.code))
                    out.append(option.code);
    }
    // Codes the catalogue no longer lists stay, at the end.
    for (const QString &code : m_picked) {
        // A product left out above because its category is picked still counts as listed, so it is
        // not added back here.
        bool listed = false;
        for (const ProductCategoryGroup &category : ProductOptions::categories()) {
            if (category.code == code)
                listed = true;
            for (const ProductPlatformGroup &platform : category.platforms)
                for (const ProductOption &option : platform.options)
                    listed = listed || option.code == code;
        }
        if (!listed && !out.contains(code))
            out.append(code);
    }
    return out;
}

QString CrmProductFilter::labelOf(const QStringList &codes)
{
    if (codes.isEmpty())
        return QStringLiteral("All products");
    // One local list, so that begin, end and the iterator found below all belong to the same
    // container.
    const QList<ProductCategoryGroup> categories = ProductOptions::categories();
    QStringList parts;
    for (const QString &code : codes) {
        // A code that matches no category is taken as a product code and gets its full label.
        const auto category =
            std::find_if(categories.begin(), categories.end(),
                         [&](const ProductCategoryGroup &c) { return c.code == code; });
        parts.append(category != categories.end() ? category->label + QStringLiteral(" (all)")
                                                  : ProductOptions::fullLabel(code));
    }
    return parts.join(QStringLiteral(", "));
}

CrmProductFilter::CrmProductFilter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productFilter"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_field = new QPushButton(this);
    m_field->setObjectName(QStringLiteral("productFilterField"));
    m_field->setIcon(icons::icon(QStringLiteral("inventory_2")));
    m_field->setMinimumHeight(36);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("productFilterClear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setToolTip(QStringLiteral("Show All products"));
    m_clear->setAutoRaise(true);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);
    connect(m_field, &QPushButton::clicked, this, &CrmProductFilter::openPicker);
    // An empty list means all products. The field text stays as it is until the host calls
    // setSelected.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_onChanged)
            m_onChanged({});
    });
    // Gives the field its first text and hides the clear button, through the same path as later
    // changes.
    setSelected({});
}

// Does not call the change callback, so a host may call this from inside that callback without a
// loop.
void CrmProductFilter::setSelected(const QStringList &selected)
{
    m_selected = selected;
    m_field->setText(labelOf(selected));
    m_clear->setVisible(!selected.isEmpty());
}

void CrmProductFilter::setOnChanged(std::function<void(QStringList)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void CrmProductFilter::openPicker()
{
    auto *dialog = new CrmProductPickerDialog(m_selected, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The result read here is the dialog's list of codes, which hides the integer exit code of
    // QDialog. A rejected dialog reports nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (m_onChanged)
            m_onChanged(dialog->result());
    });
    DialogBackdrop::present(dialog, this);
}

CrmProductPickerDialog::CrmProductPickerDialog(const QStringList &selected, QWidget *parent)
    : QDialog(parent), m_picks(selected)
{
    setObjectName(QStringLiteral("productPickerDialog"));
    setMaximumSize(420, 600);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Products"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto *subtitle =
        new QLabel(QStringLiteral("Pick one or more · a party with any of them shows"), this);
    subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    m_rows = new QVBoxLayout(body);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto *actions = new QHBoxLayout;
    m_clearButton = new QPushButton(QStringLiteral("Clear"), this);
    m_clearButton->setObjectName(QStringLiteral("productClear"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("productApply"));
    m_apply->setDefault(true);
    actions->addWidget(m_clearButton);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(m_apply);
    layout->addLayout(actions);
    // Empties the picks but leaves the dialog open; the change reaches the host only once the
    // apply button is pressed.
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        m_picks.clear();
        rebuild();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    // Must come last: rebuild fills the row layout and also writes to the clear and apply buttons,
    // which have to exist by then.
    rebuild();
}

// Redraws all rows and both button states from the picks. It often runs inside the clicked signal
// of a check box that it is about to remove, so the old rows are deleted later rather than at
// once.
void CrmProductPickerDialog::rebuild()
{
    // The catalogue is a few dozen products: plain check boxes, rebuilt on each change.
    clearLayout(m_rows, LayoutClear::DeleteLater);
    QWidget *body = m_rows->parentWidget();
    bool first = true;
    for (const ProductCategoryGroup &category : ProductOptions::categories()) {
        if (!first) {
            auto *line = new QFrame(body);
            line->setFrameShape(QFrame::HLine);
            m_rows->addWidget(line);
        }
        first = false;
        auto *categoryBox = new QCheckBox(category.label + QStringLiteral("   All"), body);
        categoryBox->setObjectName(QStringLiteral("category_") + category.code);
        categoryBox->setChecked(m_picks.contains(category.code));
        categoryBox->setStyleSheet(QStringLiteral("font-weight:600;"));
        // The handler keeps its own copy of the code, since the loop variable is gone by the time
        // of a click.
        const QString categoryCode = category.code;
        // Connected to clicked, which setChecked does not emit, so ticking boxes from code never
        // toggles a pick.
        connect(categoryBox, &QCheckBox::clicked, this, [this, categoryCode] {
            m_picks.toggleCategory(categoryCode);
            rebuild();
        });
        m_rows->addWidget(categoryBox);
        // While the whole category is picked, its products show ticked but disabled; to choose
        // single ones the user first unticks the category.
        const bool whole = m_picks.contains(category.code);
        for (const ProductPlatformGroup &platform : category.platforms) {
            if (!platform.label.isEmpty()) {
                auto *caption = new QLabel(platform.label.toUpper(), body);
                caption->setStyleSheet(
                    QStringLiteral("color:#64748B;font-size:10.5px;margin-left:24px;"));
                m_rows->addWidget(caption);
            }
            for (const ProductOption &option : platform.options) {
                auto *box = new QCheckBox(option.label, body);
                box->setObjectName(QStringLiteral("product_") + option.code);
                box->setStyleSheet(QStringLiteral("margin-left:24px;"));
                box->setChecked(whole || m_picks.contains(option.code));
                box->setEnabled(!whole);
                const QString code = option.code;
                connect(box, &QCheckBox::clicked, this, [this, code] {
                    m_picks.toggleProduct(code);
                    rebuild();
                });
                m_rows->addWidget(box);
            }
        }
    }
    m_rows->addStretch(1);
    m_clearButton->setEnabled(!m_picks.isEmpty());
    // The number counts picks, not products: one whole category and two products of another give
    // "Apply (3)".
    m_apply->setText(m_picks.isEmpty() ? QStringLiteral("Show all")
                                       : QStringLiteral("Apply (%1)").arg(m_picks.size()));
}
