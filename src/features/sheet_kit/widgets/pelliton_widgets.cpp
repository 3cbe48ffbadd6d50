#include "features/sheet_kit/widgets/pelliton_widgets.h"

#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"
#include "features/sheet_kit/widgets/recovery_file_parts.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTableView>

using namespace recovery_look;

namespace {

// Column headings in capitals.
class CapitalHeadings : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant v = QIdentityProxyModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return v.toString().toUpper();
        return v;
    }
};

} // namespace

namespace pelliton_widgets {

RecoveryTableBox *pellitonTable(QAbstractItemModel *model, std::function<void(int)> onRowTap,
                                QWidget *parent)
{
    auto *view = new QTableView;
    recovery_look::apply(view);
    view->setObjectName(QStringLiteral("pellitonTable"));
    setRole(view, "pellitonTable");
    auto *headings = new CapitalHeadings(view);
    headings->setSourceModel(model);
    view->setModel(headings);
    view->setItemDelegate(new RecoveryCellDelegate(pellitonRowMin, view));
    view->setShowGrid(false);
    view->setWordWrap(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(pellitonRowMin);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *header = view->horizontalHeader();
    header->setFixedHeight(tableHeadingHeight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    QFont f = header->font();
    f.setPixelSize(fontPx(textError));
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, pellitonHeadingSpacing);
    header->setFont(f);

    if (onRowTap) {
        view->viewport()->setCursor(Qt::PointingHandCursor);
        view->setMouseTracking(true);
        QObject::connect(view, &QTableView::clicked, view, [onRowTap](const QModelIndex &index) {
            if (index.isValid())
                onRowTap(index.row());
        });
    } else {
        view->viewport()->setCursor(Qt::ArrowCursor);
    }
    auto *box = new RecoveryTableBox(view, parent);
    setRole(box, "pellitonTableBox");
    return box;
}

QAbstractButton *pellitonFileLink(const QString &labelText, std::function<void()> action,
                                  QWidget *parent)
{
    auto *link = new RecoveryTapArea(parent);
    recovery_look::apply(link);
    link->setObjectName(QStringLiteral("pellitonFileLink"));
    setRole(link, "pellitonLink");
    const QString shown = recovery_file_parts::plainFileName(labelText);
    link->setText(shown);
    link->setToolTip(plainTip(shown));
    auto *row = new QHBoxLayout(link);
    row->setContentsMargins(2, 2, 2, 2);
    auto *text = new ElidedLabel(shown, link);
    text->setObjectName(QStringLiteral("pellitonFileLinkText"));
    setRole(text, "pellitonLinkText");
    QFont f = text->font();
    f.setUnderline(true);
    text->setFont(f);
    text->setMaxTextWidth(pellitonLinkMax);
    row->addWidget(text);
    link->setMaximumWidth(pellitonLinkMax + 4);
    link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    link->setInert(!action);
    if (action)
        QObject::connect(link, &QAbstractButton::clicked, link, std::move(action));
    return link;
}

QLabel *pellitonMessage(const QString &text, const QColor &tint, QWidget *parent)
{
    QLabel *message = label(text, "pellitonMessage", parent);
    recovery_look::apply(message);
    message->setObjectName(QStringLiteral("pellitonMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setContentsMargins(0, pellitonMessagePad, 0, pellitonMessagePad);
    QPalette pal = message->palette();
    pal.setColor(QPalette::WindowText, tint.isValid() ? tint : color(slate));
    message->setPalette(pal);
    return message;
}

QLabel *pellitonCodeText(const QString &text, QWidget *parent)
{
    QLabel *code = label(text, "pellitonCode", parent);
    recovery_look::apply(code);
    code->setObjectName(QStringLiteral("pellitonCode"));
    QFont f = code->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, pellitonCodeSpacing);
    code->setFont(f);
    return code;
}

void pellitonFilledStyle(QAbstractButton *button, const QColor &fill)
{
    if (!button)
        return;
    setRole(button, "pellitonFilled");
    button->setStyleSheet(filledButtonSheet(fill));
    button->setProperty("fillColor", fill);
    button->setCursor(Qt::PointingHandCursor);
}

void pellitonOutlinedStyle(QAbstractButton *button)
{
    if (!button)
        return;
    recovery_look::apply(button);
    setRole(button, "pellitonOutlined");
    button->setCursor(Qt::PointingHandCursor);
}

} // namespace pelliton_widgets
