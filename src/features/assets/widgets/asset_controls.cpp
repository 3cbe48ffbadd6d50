#include "features/assets/widgets/asset_controls.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/assets/models/asset_common.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

AssetFormSection::AssetFormSection(const QString &icon, const QString &title, const QColor &tint,
                                   const QString &subtitle, QWidget *action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("assetSection"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#assetSection{background:white;border:1px solid #E3E9F2;border-radius:14px;}"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("assetSectionHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    const QColor band = hr_look::at(tint.rgba(), 0.06);
    head->setStyleSheet(QStringLiteral("#assetSectionHead{background:rgba(%1,%2,%3,%4);border-bottom:1px solid #E3E9F2;"
                                       "border-top-left-radius:14px;border-top-right-radius:14px;}")
                            .arg(band.red()).arg(band.green()).arg(band.blue()).arg(band.alpha()));
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(14, 10, 14, 10);
    hl->setSpacing(10);
    auto *box = new QLabel;
    box->setFixedSize(32, 32);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(icons::icon(icon, Qt::white, 18).pixmap(18, 18));
    box->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;").arg(tint.name()));
    hl->addWidget(box);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *t = new QLabel(title);
    t->setObjectName(QStringLiteral("assetSectionTitle"));
    t->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;font-size:14px;background:transparent;"));
    texts->addWidget(t);
    m_subtitle = new QLabel(subtitle);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;background:transparent;"));
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    hl->addLayout(texts, 1);
    if (action)
        hl->addWidget(action);
    col->addWidget(head);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(14, 12, 14, 14);
    m_body->setSpacing(10);
    col->addWidget(body);
}

void AssetFormSection::addWidget(QWidget *child)
{
    m_body->addWidget(child);
}

void AssetFormSection::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString AssetFormSection::subtitle() const
{
    return m_subtitle->text();
}

AssetFieldRow::AssetFieldRow(QWidget *first, QWidget *second, QWidget *parent)
    : QWidget(parent), m_first(first), m_second(second)
{
    auto *l = new QBoxLayout(QBoxLayout::TopToBottom, this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    place(false);
}

void AssetFieldRow::place(bool side)
{
    if (m_placed && side == m_side)
        return;
    m_placed = true;
    m_side = side;
    auto *l = static_cast<QBoxLayout *>(layout());
    while (l->count())
        delete l->takeAt(0);
    l->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    l->addWidget(m_first, 1, side ? Qt::AlignTop : Qt::Alignment());
    if (m_second)
        l->addWidget(m_second, 1, side ? Qt::AlignTop : Qt::Alignment());
    else if (side)
        l->addStretch(1);
}

void AssetFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width() >= kSideBySide);
}

AssetDateField::AssetDateField(const QString &label, const QString &icon, const QString &placeholder,
                               bool clearable, std::function<void(const QString &)> onChange,
                               QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_clearable(clearable), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("assetDateField"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("#assetDateField{background:#F4F7FC;border:1px solid #E3E9F2;border-radius:10px;}"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 4, 8, 4);
    auto *ic = new QLabel;
    ic->setPixmap(icons::icon(icon, QColor(0xFF64748B), 18).pixmap(18, 18));
    ic->setStyleSheet(QStringLiteral("background:transparent;"));
    l->addWidget(ic);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *cap = new QLabel(label);
    cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;background:transparent;"));
    texts->addWidget(cap);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("assetDateText"));
    texts->addWidget(m_text);
    l->addLayout(texts, 1);
    m_calendar = new QLabel;
    m_calendar->setPixmap(icons::icon(QStringLiteral("calendar_month"), QColor(0xFF64748B), 18).pixmap(18, 18));
    m_calendar->setStyleSheet(QStringLiteral("background:transparent;"));
    l->addWidget(m_calendar);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("assetDateClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 16));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_value.clear();
        refresh();
        if (m_onChange)
            m_onChange(QString());
    });
    l->addWidget(m_clear);
    refresh();
}

void AssetDateField::setValue(const QString &value)
{
    m_value = value;
    refresh();
}

QString AssetDateField::shownText() const
{
    return m_value.isEmpty() ? m_placeholder : asset_common::assetDate(QJsonValue(m_value));
}

void AssetDateField::refresh()
{
    m_text->setText(shownText());
    m_text->setStyleSheet(m_value.isEmpty() ? QStringLiteral("color:#94A3B8;background:transparent;")
                                            : QStringLiteral("color:#0F172A;background:transparent;"));
    const bool clear = m_clearable && !m_value.isEmpty();
    m_clear->setVisible(clear);
    m_calendar->setVisible(!clear);
}

void AssetDateField::pick()
{
    QPointer<AssetDateField> self(this);
    detach([](QPointer<AssetDateField> self) -> QCoro::Task<> {
        QDate initial = QDate::fromString(self->m_value, Qt::ISODate);
        if (!initial.isValid())
            initial = QDate::currentDate();
        auto picking = date_pick::pickDate(self, initial, QDate(1990, 1, 1), QDate(2100, 1, 1));
        const auto picked = co_await std::move(picking);
        if (!self || !picked)
            co_return;
        self->m_value = picked->toString(QStringLiteral("yyyy-MM-dd"));
        self->refresh();
        if (self->m_onChange)
            self->m_onChange(self->m_value);
    }(self));
}

void AssetDateField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        pick();
    QWidget::mouseReleaseEvent(event);
}

QWidget *assetReadOnly(const QString &label, const QString &value, const QString &helper)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("assetReadOnly"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#assetReadOnly{background:#F8FAFD;border:1px solid #E3E9F2;border-radius:10px;}"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(12, 6, 12, 6);
    l->setSpacing(1);
    auto *cap = new QLabel(label);
    cap->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;background:transparent;"));
    l->addWidget(cap);
    auto *v = new QLabel(value.isEmpty() ? QStringLiteral("—") : value);
    v->setObjectName(QStringLiteral("assetReadOnlyValue"));
    v->setWordWrap(true);
    v->setStyleSheet(value.isEmpty() ? QStringLiteral("color:#94A3B8;background:transparent;")
                                     : QStringLiteral("color:#0F172A;background:transparent;"));
    l->addWidget(v);
    if (!helper.isEmpty()) {
        auto *h = new QLabel(helper);
        h->setStyleSheet(QStringLiteral("color:#94A3B8;font-size:11px;background:transparent;"));
        l->addWidget(h);
    }
    return w;
}
