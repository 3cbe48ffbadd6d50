#include "core/widgets/asset_search_field.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr int kAssetSearchHeight = 42;
constexpr int kAssetSearchIcon = 20;

QString assetSearchSheet()
{
    // The box draws the field: the text takes no padding of its own (the app's field padding
    // would make it taller than the box and clip its text at the bottom).
    return QStringLiteral("#assetSearchBox { background: %1; border: 1px solid %2; "
                          "border-radius: 12px; } #assetSearchBox QLineEdit, #assetSearchBox "
                          "QLineEdit:focus { background: transparent; border: none; padding: 0px; "
                          "margin: 0px; color: %3; } #assetSearchBox QToolButton { border: none; }")
        .arg(theme::css(theme::surface), theme::css(theme::fieldBorder),
             theme::css(theme::textPrimary));
}

} // namespace

AssetSearchField::AssetSearchField(const QString &hint,
                                   std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("assetSearchBox"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(assetSearchSheet());
    box->setFixedHeight(kAssetSearchHeight);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(icons::glyph(QStringLiteral("search")), box);
    icon->setFont(icons::font(kAssetSearchIcon));
    QPalette pal = icon->palette();
    pal.setColor(QPalette::WindowText, theme::color(theme::textSecondary));
    icon->setPalette(pal);
    m_edit = new QLineEdit(box);
    m_edit->setObjectName(QStringLiteral("assetSearchEdit"));
    m_edit->setPlaceholderText(hint);
    m_clear = new QToolButton(box);
    m_clear->setObjectName(QStringLiteral("assetSearchClear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(icon);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        syncClear();
        if (m_onChange)
            m_onChange(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_edit->clear();
        m_edit->setFocus();
    });
    syncClear();
}

QString AssetSearchField::text() const
{
    return m_edit->text();
}

void AssetSearchField::setTextQuietly(const QString &text)
{
    const QSignalBlocker block(m_edit);
    m_edit->setText(text);
    syncClear();
}

void AssetSearchField::syncClear()
{
    m_clear->setVisible(!m_edit->text().isEmpty());
}
