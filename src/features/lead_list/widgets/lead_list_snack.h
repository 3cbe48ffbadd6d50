#pragma once

// The snack bars of the lead list: a failure as its message reads ("Exception: " and the
// error's text, as the error renders itself), shown on red.

#include <QString>
#include <exception>

class QWidget;

namespace lead_list_snack {

QString rendered(const std::exception &e);
void showFailure(QWidget *anchor, const QString &text);
void showInfo(QWidget *anchor, const QString &text);

} // namespace lead_list_snack
