#include "features/users/widgets/create_user_bits.h"

#include "core/theme/icons.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr const char *kIconActionColor = "iconActionColor";
constexpr const char *kIconActionName = "iconActionName";

void paintIconAction(QToolButton *button)
{
    const QColor color = button->property(kIconActionColor).value<QColor>();
    const QString icon = button->property(kIconActionName).toString();
    const bool on = button->isEnabled();
    const QColor tint = on ? color : users_look::color(users_look::faint);
    button->setIcon(icons::icon(icon, tint, 20));
    button->setStyleSheet(hr_look::boxSheet(
        QStringLiteral("QToolButton"),
        on ? hr_look::at(color.rgba(), 0.08) : users_look::color(users_look::stripe),
        on ? hr_look::at(color.rgba(), 0.08) : users_look::color(users_look::rule), 1, 10));
}

} // namespace

namespace create_user_bits {

QHBoxLayout *pickerRow(QStackedLayout *stack, SearchableDropdown *dropdown, QObject *context,
                       std::function<void(std::optional<qint64>)> choose)
{
    stack->addWidget(loadingBox());
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QObject::connect(dropdown, &SearchableDropdown::changed, context,
                     [choose = std::move(choose)](const QVariant &value) {
                         choose(value.isValid() ? std::optional<qint64>(value.toLongLong())
                                                : std::nullopt);
                     });
    h->addWidget(dropdown, 1);
    stack->addWidget(row);
    return h;
}

QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        const QColor &color)
{
    auto *button = new QToolButton;
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFixedSize(44, 44);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(kIconActionColor, color);
    button->setProperty(kIconActionName, icon);
    if (action)
        QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    button->setEnabled(bool(action));
    paintIconAction(button);
    return button;
}

void setIconActionEnabled(QToolButton *button, bool enabled)
{
    if (button->isEnabled() == enabled)
        return;
    button->setEnabled(enabled);
    paintIconAction(button);
}

QWidget *loadingBox()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("createUserLoadingBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(48);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#createUserLoadingBox"),
                                         users_look::color(users_look::stripe),
                                         users_look::color(users_look::rule), 1, 10));
    auto *h = new QHBoxLayout(box);
    h->addStretch(1);
    h->addWidget(new Spinner(18, 2, users_look::color(users_look::brand)));
    h->addStretch(1);
    return box;
}

int gridColumns(int minCell, int width, int count)
{
    const int fit = (width + 16) / (minCell + 16);
    return std::max(1, std::min(fit, std::max(1, count)));
}

} // namespace create_user_bits

CreateUserGrid::CreateUserGrid(int minCell, QList<QWidget *> cells, QWidget *parent)
    : QWidget(parent), m_minCell(minCell), m_cells(std::move(cells))
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    for (QWidget *cell : m_cells)
        cell->setParent(this);
    place(1);
}

void CreateUserGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(create_user_bits::gridColumns(m_minCell, event->size().width(), m_cells.size()));
}

void CreateUserGrid::place(int columns)
{
    if (columns == m_columns)
        return;
    for (QWidget *cell : m_cells)
        m_grid->removeWidget(cell);
    for (int c = 0; c < std::max(m_columns, columns); ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    m_columns = columns;
    for (int i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells.at(i), i / columns, i % columns);
}
