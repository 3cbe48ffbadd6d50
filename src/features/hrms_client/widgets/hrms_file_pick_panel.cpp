/*
 * Builds one of two faces in the constructor, depending on whether the options hold a file: an
 * upload prompt, or a row with the picked file's name and details. The face is not rebuilt later,
 * so a new pick or a removal needs a new panel. Painting and mouse handling test the same stored
 * options, which keeps them in step with the widgets built. User actions leave only through the
 * two callbacks, and each may be empty.
 */
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using namespace hr_look;
constexpr int kPanelRadius = 14;
} // namespace

HrmsFilePickPanel::HrmsFilePickPanel(const Options &o, QWidget *parent)
    : QWidget(parent), m_options(o)
{
    setObjectName(QStringLiteral("hrmsFilePickPanel"));
    // Goes through the stored copy in m_options, because the reference o may be gone by the time a
    // button is clicked.
    const auto browse = [this] {
        if (m_options.onBrowse)
            m_options.onBrowse();
    };
    if (!o.file) {
        // The whole prompt is a click target, not just its button; see mouseReleaseEvent.
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(8);
        column->setAlignment(Qt::AlignCenter);
        column->addWidget(new AssetIconTile(QStringLiteral("upload_file"), color(brandBlue), 52), 0,
                          Qt::AlignHCenter);
        auto *title = label(o.title, 14, ink, theme::weightBold);
        title->setObjectName(QStringLiteral("filePickTitle"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        auto *hint = label(o.hint, 12, slate);
        hint->setObjectName(QStringLiteral("filePickHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        column->addWidget(hint);
        auto *button =
            new QPushButton(icons::icon(QStringLiteral("folder_open"), color(brandBlue), 18),
                            QStringLiteral("Browse files"));
        button->setObjectName(QStringLiteral("filePickBrowse"));
        workforce_ui::wfSecondaryButton(button, color(brandBlue));
        connect(button, &QPushButton::clicked, this, browse);
        column->addWidget(button, 0, Qt::AlignHCenter);
        return;
    }

    const PickedFile &file = *o.file;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    const auto look = hrms_document_ui::hrmsFileLook(file.extension(), true);
    auto *tile = new AssetIconTile(look.icon, look.color, 44);
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedLabel(file.name);
    name->setObjectName(QStringLiteral("filePickName"));
    name->setFont(hr_look::font(13.5, theme::weightBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(ink)));
    auto *details = label(file.details(), 11.5, slate);
    details->setObjectName(QStringLiteral("filePickDetails"));
    texts->addWidget(name);
    texts->addWidget(details);
    // The texts take all the spare width, which keeps both buttons at the right edge.
    row->addLayout(texts, 1);
    auto *change = new QPushButton(QStringLiteral("Change"));
    change->setObjectName(QStringLiteral("filePickChange"));
    change->setStyleSheet(textButtonSheet(color(brandBlue), true));
    connect(change, &QPushButton::clicked, this, browse);
    row->addWidget(change);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("filePickRemove"));
    remove->setIcon(icons::icon(QStringLiteral("close"), color(muted), 18));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this] {
        if (m_options.onRemove)
            m_options.onRemove();
    });
    row->addWidget(remove);
}

void HrmsFilePickPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_options.file) {
        Wf::card(kPanelRadius).paint(p, QRectF(rect()), QRectF(rect()));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A stroke is centred on its path, so the inset is half the 1.2 pen: 0.6 on each side keeps
    // the outline from being cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), kPanelRadius, kPanelRadius);
    p.fillPath(path, at(brandBlue, 0.03));
    p.strokePath(path, QPen(at(brandBlue, 0.30), 1.2));
}

void HrmsFilePickPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release inside the panel, so dragging off before letting go cancels the click. A
    // click on the browse button is consumed by the button and does not ask twice. With a file
    // picked, only the buttons react.
    if (!m_options.file && event->button() == Qt::LeftButton && rect().contains(event->pos()) &&
        m_options.onBrowse)
        m_options.onBrowse();
    QWidget::mouseReleaseEvent(event);
}
