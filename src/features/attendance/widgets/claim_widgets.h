#pragma once

// Small pieces of the claim screens: tinted message boxes, icon lines and a failed load shown.

#include <QColor>
#include <QString>

#include <QList>

#include <exception>
#include <functional>
#include <optional>

class HeaderIconButton;
class LiveState;
class LoadedStateView;
class QObject;
class QPushButton;
class QVBoxLayout;
class WorkforceScaffold;
struct WfStat;
class QWidget;

namespace claim_widgets {

// A box tinted in color with an icon and a wrapped text.
QWidget *tintedBox(const QString &icon, const QString &text, const QColor &color);
// An icon and one line of text; struck draws the text struck through.
QWidget *iconLine(const QString &icon, const QString &text, const QColor &color,
                  bool struck = false);
// A refresh action for a scaffold bar, tooltip "Reload".
HeaderIconButton *reloadAction(bool enabled);
// Shows a failed load: a snack with the failure, and the failure in the state block.
void failLoad(QWidget *screen, LoadedStateView *state, int load, const QString &failure);
// Whether an ended load's answer is to be drawn: not when a newer load runs or the screen is no
// longer live (the answer is dropped), nor when it failed (shown as failLoad does, or only in
// the state block when snack is false).
bool loadLands(QWidget *screen, LoadedStateView *state, int load, const LiveState *live,
               const std::optional<QString> &failure, bool snack = true);
// reloadAction whose clicks call reload (the connection dies with context).
HeaderIconButton *reloadAction(bool enabled, QObject *context, std::function<void()> reload);
// A claim screen's page: title and figures over the state block, with a Reload action
// (enabled when canReload) that calls reload; added to root and shown.
WorkforceScaffold *showPage(QVBoxLayout *root, const QString &title, const QString &subtitle,
                            const QList<WfStat> &stats, QWidget *state, bool canReload, QObject *context,
                            std::function<void()> reload);
// Puts a small spinner in place of the button's icon.
void showBusy(QPushButton *button, const QColor &color);

} // namespace claim_widgets
