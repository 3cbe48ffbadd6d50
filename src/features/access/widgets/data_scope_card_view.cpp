/*
 * Shows one data scope with its All and Own choices and, for Own, the field that marks a record as
 * one's own. The constructor builds the widgets once and setCard fills them, any number of times.
 * Clicks and field choices only emit signals; the card keeps its old look until the owner calls
 * setCard with the new state.
 */
#include "features/access/widgets/data_scope_card_view.h"

#include "features/access/models/data_scope_cards.h"
#include "features/access/widgets/access_look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DataScopeCardView::DataScopeCardView(bool personMode, QWidget *parent)
    : QFrame(parent), m_personMode(personMode)
{
    setObjectName(QStringLiteral("scopeCard"));
    auto *col = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("scopeCardLabel"));
    // Plain text keeps a label holding characters such as < from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("font-weight:bold;"));
    top->addWidget(m_label, 1);
    m_all = new QPushButton(QStringLiteral("All"));
    m_all->setObjectName(QStringLiteral("scopeAll"));
    m_own = new QPushButton(QStringLiteral("Own"));
    m_own->setObjectName(QStringLiteral("scopeOwn"));
    connect(m_all, &QPushButton::clicked, this,
            [this] { emit scopeTypeChosen(QStringLiteral("ALL")); });
    connect(m_own, &QPushButton::clicked, this,
            [this] { emit scopeTypeChosen(QStringLiteral("OWN")); });
    top->addWidget(m_all);
    top->addWidget(m_own);
    col->addLayout(top);
    m_note =
        new QLabel(personMode ? QStringLiteral("Not set — follows their role")
                              : QStringLiteral("Not configured — this role sees all of this data"));
    m_note->setObjectName(QStringLiteral("scopeNote"));
    m_note->setStyleSheet(
        QStringLiteral("color:%1;").arg(QColor::fromRgba(access_look::orange).name()));
    col->addWidget(m_note);
    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("ownField"));
    m_field->setPlaceholderText(QStringLiteral("Own field"));
    m_field->setToolTip(QStringLiteral("Own field"));
    connect(m_field, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Clearing and refilling the box also changes its current text, so m_filling mutes those
        // changes; otherwise showing a card would report a choice nobody made. The empty text of a
        // box without a selection is no choice either.
        if (!m_filling && !text.isEmpty())
            emit fieldChosen(text);
    });
    col->addWidget(m_field);
}

void DataScopeCardView::setCard(const DataScopeCard &card)
{
    m_label->setText(card.label);
    const QString accent = QColor::fromRgba(access_look::accent).name();
    // The #scopeCard selector limits the border to this frame; without it, the labels and buttons
    // inside would inherit it.
    setStyleSheet(
        card.scopeType
            ? QStringLiteral(
                  "#scopeCard{background:white;border:1.5px solid %1;border-radius:12px;}")
                  .arg(accent)
            : QStringLiteral(
                  "#scopeCard{background:white;border:1px solid #E0E0E0;border-radius:12px;}"));
    // An unset scope type equals neither text, so both chips are then drawn unselected and the
    // note shows instead.
    m_all->setStyleSheet(access_look::chipStyle(card.scopeType == QStringLiteral("ALL")));
    m_own->setStyleSheet(access_look::chipStyle(card.scopeType == QStringLiteral("OWN")));
    m_note->setVisible(!card.scopeType);
    const bool own = card.scopeType == QStringLiteral("OWN");
    m_field->setVisible(own);
    m_filling = true;
    m_field->clear();
    QStringList items = card.fields;
    // A stored path the model no longer offers stays selectable, so it is kept unless changed.
    if (card.fieldPath && !items.contains(*card.fieldPath))
        items.prepend(*card.fieldPath);
    m_field->addItems(items);
    // The stored path is in the list by now, so indexOf finds it: fields a and b with stored path
    // c give c, a, b and index 0. Without a stored path, -1 leaves nothing selected and the
    // placeholder shows.
    m_field->setCurrentIndex(card.fieldPath ? int(items.indexOf(*card.fieldPath)) : -1);
    m_filling = false;
}
