#pragma once

// The look of the account screens (forgotten password, role chooser), built in one place from
// the theme's tokens.

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace account_look {

enum class Text { LargeTitle, Body, Small, Bold };

// A filled single-line field with its label inside and an icon in front.
void decorateField(QLineEdit *field, const QString &label, const QString &iconName);
void applyText(QLabel *label, Text style);
// A large icon of the theme's primary colour, centred.
QLabel *largeIcon(const QString &iconName, QWidget *parent = nullptr);
// The brand-blue top bar with a back arrow and a title; the arrow is named backObjectName.
QWidget *topBar(const QString &title, const QString &backObjectName, QToolButton **backButton,
                QWidget *parent = nullptr);

// The role chooser: its surface, tiles (current / pickable) and the "Current" badge.
QString roleDialogStyleSheet();

} // namespace account_look
