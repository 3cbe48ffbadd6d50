#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace broadcast_card {

// A white, thinly bordered card with its title in bold ("broadcastCardTitle"); *body receives
// the layout its children go in.
QWidget *make(const QString &title, QWidget *parent, QVBoxLayout **body,
              const QString &objectName = QStringLiteral("broadcastDetailCard"));

} // namespace broadcast_card
