#pragma once

#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

#include "core/theme/core_tokens.h"

enum class SheetSide { Bottom, Right };

// How a sheet shows and closes (see SheetHost).
struct SheetOptions
{
    SheetSide side = SheetSide::Bottom;
    bool dismissOnScrim = true;
    bool dismissOnEscape = true;
    // Bottom sheet: widest it may be (0: the theme's). Side sheet: its width (0: the theme's).
    int width = 0;
    // Bottom sheet height as a share of the host's height; 0: the content's own height,
    // up to maxHeightFactor of the host.
    qreal heightFactor = 0;
    qreal maxHeightFactor = tokens::sheetMaxHeightFactor;
    // Radius of the corners that face the scrim (0: the theme's).
    int radius = 0;
};

// A modal sheet: a dimmed scrim covering its host and, on it, a panel along the bottom edge
// (bottom sheet) or the right edge (side sheet) that holds any content widget. It closes with
// done(result), by a click on the scrim or by Escape (both may be turned off); a sheet closed
// without a result gives a null QVariant.
//
//     auto *sheet = SheetHost::open(this, new PhotoChoices);
//     const QVariant choice = co_await sheet->result();
//
// The host is chosen from the widget the sheet is opened from (see hostFor): the page or the
// window that holds it, never the widget alone, so a sheet opened from a bar, a row or a list
// is whole. The sheet and its content are deleted after whoever awaits result() has resumed,
// and with the widget it was opened from (the awaiter then gets a null QVariant).
class SheetHost : public QWidget
{
    Q_OBJECT
public:
    using Side = SheetSide;
    using Options = SheetOptions;

    // Opens content in a sheet over hostFor(from) and takes ownership of content.
    static SheetHost *open(QWidget *from, QWidget *content, const Options &options = {});
    // What a sheet opened from widget covers: the nearest open sheet around it (the new one
    // goes over it), the backdrop of the dialog it sits in (the whole window), the navigator's
    // page that holds it, else its window.
    static QWidget *hostFor(QWidget *widget);
    // The open sheet that holds widget (the content or anything inside it), or null.
    static SheetHost *of(const QWidget *widget);

    ~SheetHost() override;

    // Completes with the result once the sheet is closed (at once when it already is).
    QCoro::Task<QVariant> result();
    bool isOpen() const;
    QWidget *content() const { return m_content; }
    QWidget *panel() const { return m_panel; }
    const Options &options() const { return m_options; }
    // Bottom sheet: sets its height as a share of the host's height (a sheet dragged by its
    // handle, see SheetDragHandle).
    void setHeightFactor(qreal factor);
    // Brings widget (a field error that has just shown) into view once the sheet around it has
    // grown: every scroll area around it scrolls to it. Serves dialogs' scroll areas alike.
    static void reveal(QWidget *widget);
    // While locked (a send runs), the scrim and Escape do not close the sheet.
    void setDismissLocked(bool locked) { m_dismissLocked = locked; }
    bool isDismissLocked() const { return m_dismissLocked; }

public slots:
    // Closes the sheet with result. Further calls do nothing.
    void done(const QVariant &result = {});
    // Closes the sheet without a result.
    void dismiss() { done(); }

signals:
    void finished(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct State;
    SheetHost(QWidget *parent, QWidget *content, const Options &options);
    void place();
    // What the content of scroll areas needs beyond their own size hints.
    int scrolledHeight(int sheetWidth) const;
    void focusFirst();
    // A scrim click or Escape: asks first while a form in the sheet holds changes.
    void dismissAsking();

    Options m_options;
    QWidget *m_panel = nullptr;
    QWidget *m_content = nullptr;
    std::shared_ptr<State> m_state;
    QList<QObject *> m_scrolledContents; // the contents of the scroll areas in the sheet
    bool m_closed = false;
    bool m_dismissLocked = false;
};
