#pragma once

// What the e-mail and WhatsApp template pages share: the LMS page frame, the red message,
// and the scrolling list of template cards under its loaded-state block.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QVBoxLayout;
namespace send {
class SendGuard;
}

namespace template_screens {

// Lays self out as an LMS page titled title holding body.
QWidget *framed(QWidget *self, const QString &title, QWidget *body);
// A failure's text without its "Exception: ".
QString cleaned(QString text);
void redSnack(QWidget *anchor, const QString &text);

} // namespace template_screens

// A template page's list: the cards under their loaded-state block, the guard their deletes
// go through, and the end of a load (its own, or one that outlived the block's time limit).
class TemplateListScreen : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    LoadedStateView *state() const { return m_state; }
    bool mayEdit() const { return m_mayEdit; }

    virtual QCoro::Task<> load() = 0;

signals:
    void loaded();

protected:
    explicit TemplateListScreen(QWidget *parent) : QWidget(parent) {}

    // The card list, added to quickLayout: a scroller under a loaded-state block whose empty
    // note reads glyph over "No templates yet" (named emptyName); Retry loads again.
    void buildList(QWidget *quick, QVBoxLayout *quickLayout, const QString &glyph,
                   const QString &emptyName);
    // Ends a load: loading cleared, the cards rebuilt, loaded() told.
    void settle();
    // Takes the cards away; true when the rows are on show and the cards are to be added.
    bool clearCards();
    virtual void rebuildList() = 0;

    bool m_loading = true;
    bool m_mayEdit = false;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    LoadedStateView *m_state = nullptr;  // around the list
    send::SendGuard *m_remove = nullptr; // deletes
};
