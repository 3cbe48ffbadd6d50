#pragma once

// A search field with a search icon in front and, beside it, a clear button that shows while
// the field holds text and empties it. The caller's look styles the field by a role property.

#include <functional>

class QColor;
class QHBoxLayout;
class QLineEdit;
class QObject;
class QString;
class QToolButton;
class QWidget;

struct ClearableSearch
{
    QLineEdit *field = nullptr;   // "searchField"
    QToolButton *clear = nullptr; // "clearSearch", hidden while the field is empty
    QHBoxLayout *row = nullptr;   // the two side by side, for the caller's layout

    // The field (roleProperty set to "search", height tall) and its button in parent, their
    // icons in iconColor; onChange gets every text the field takes, in context.
    static ClearableSearch build(QWidget *parent, const char *roleProperty,
                                 const QString &placeholder, int height, const QColor &iconColor,
                                 QObject *context, std::function<void(const QString &)> onChange);
};
