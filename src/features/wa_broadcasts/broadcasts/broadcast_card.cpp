/*
 * Builds a titled card and hands its layout back through body with the title as first item, so a
 * caller that refills the card has to keep that item.
 */
#include "features/wa_broadcasts/broadcasts/broadcast_card.h"

#include "features/whatsapp/widgets/wa_bc_look.h"

#include <QLabel>
#include <QVBoxLayout>

namespace broadcast_card {

QWidget *make(const QString &title, QWidget *parent, QVBoxLayout **body,
              const QString &objectName)
{
    auto *card = new QWidget(parent);
    card->setObjectName(objectName);
    // Without this attribute a plain QWidget does not paint its style sheet's background.
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(wa_bc_look::cardSheet(objectName)); // the sheet names the card itself
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    auto *heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("broadcastCardTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    *body = v;
    return card;
}

} // namespace broadcast_card
