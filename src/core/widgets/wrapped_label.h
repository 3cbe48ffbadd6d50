#pragma once

#include <QString>

class QLabel;
class QWidget;

// A word-wrapped label that shows text as plain text (never markup), with the style sheet
// style and the object name name where they are given.
QLabel *wrappedLabel(const QString &text, const QString &style = {}, const QString &name = {},
                     QWidget *parent = nullptr);
