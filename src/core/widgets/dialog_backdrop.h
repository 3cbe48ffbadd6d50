#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/theme/core_tokens.h"

class QDialog;

// How a dialog shows over its window (see DialogBackdrop).
struct DialogBackdropOptions
{
    QColor scrim = tokens::color(tokens::scrim);
    // A drop shadow around the dialog, and its window colour behind it when it paints no
    // background of its own. Off for dialogs that are transparent by design.
    bool elevated = true;
    // A click on the backdrop beside the dialog rejects it (QDialog::reject, which a dialog
    // may refuse; asked about first while it holds typed input). Off: such clicks do nothing.
    bool dismissOnBackdrop = false;
};

// Every dialog of the application shows through here: inside the top-level window, centred
// over a dimmed backdrop that covers the whole window, with a drop shadow. The dialog is
// modal: clicks beside it, the keys and the shortcuts of the page under it go nowhere and
// Tab stays inside it. The dialog keeps its QDialog behaviour (Escape rejects, Enter presses
// the default button, result(), accepted/rejected/finished). When it hides, focus returns to
// the widget that had it before it showed and the backdrop hides at once; it is deleted with
// the dialog. Shown again (show() or open()), the dialog comes back over the backdrop. While a
// leave guard inside the dialog holds changes, every rejection (Escape, a click beside it, a
// Cancel wired to reject(), done(Rejected), close()) asks "Discard changes?" before the dialog
// goes; an untouched one closes at once.
//
//     DialogBackdrop::present(dialog, this); // instead of dialog->open()
//
// The dialog is reparented onto the backdrop: to find it, use its objectName under the window,
// not under the widget that created it. It still dies with that widget, as before.
class DialogBackdrop : public QWidget
{
    Q_OBJECT
public:
    using Options = DialogBackdropOptions;

    // Shows dialog over the window of context (of the dialog's parent when context is null;
    // of the navigator's window when it has none). Without a shown window the dialog opens
    // as a window of its own. Returns the backdrop, or null in that case.
    static DialogBackdrop *present(QDialog *dialog, QWidget *context = nullptr);

    // Options kept on the dialog, so that whoever presents it uses them.
    static void setOptions(QDialog *dialog, const Options &options);
    static Options options(const QDialog *dialog);

    // The backdrop that holds dialog, or null.
    static DialogBackdrop *of(const QWidget *dialog);
    // The parent widget of widget as the code that created a dialog sees it: for a backdrop,
    // the widget the dialog was created under (while it lives); otherwise parentWidget().
    static QWidget *logicalParent(const QWidget *widget);

    ~DialogBackdrop() override;

    QDialog *dialog() const;
    // Where the dialog sits in the backdrop.
    QRect dialogGeometry() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DialogBackdrop(QWidget *window, QDialog *dialog, QWidget *owner);
    void adoptLook(QWidget *owner);
    void showOver();
    void closed();
    void place();
    void placeOnce();
    void fitChangedContent();
    void focusInside();
    void keepFocusInside(QWidget *old, QWidget *now);
    bool isTopmost() const;
    bool beneath(const QWidget *widget) const;
    void holdRejection();

    QPointer<QDialog> m_dialog;
    QPointer<QObject> m_dialogObject; // the same object, for comparisons while it is destroyed
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_lastInside;
    Options m_options;
    QSize m_fixedSize; // the size the dialog was given before it was presented, if any
    bool m_placing = false;
    bool m_placeAgain = false; // the content changed while it was being placed
    bool m_filteringShortcuts = false;
    bool m_holdingRejection = false; // a rejection refused, its question not yet asked
};
