#pragma once

// The approved-template manager as an LMS page of its own ("WhatsApp Templates").

#include <QWidget>

class MetaTemplatesTab;

class MetaTemplatesPage : public QWidget
{
    Q_OBJECT
public:
    explicit MetaTemplatesPage(QWidget *parent = nullptr);
    MetaTemplatesTab *tab() const { return m_tab; }

private:
    MetaTemplatesTab *m_tab = nullptr;
};
