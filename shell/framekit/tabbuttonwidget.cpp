/*
 * Owns the tabs, numbers them and keeps the selection to one. A click travels from the tab's
 * signal to slotTabButtonItemClicked, which sets the state of every tab and then reports the
 * index; code can call the same slot to select a tab.
 */
#include "shell/framekit/tabbuttonwidget.h"

#include "shell/framekit/shellresources.h"
#include "shell/framekit/tabbuttonitem.h"

#include <QHBoxLayout>

TabButtonWidget::TabButtonWidget(QWidget* parent)
    : QWidget(parent)
{
    ShellResources::ensureLoaded();
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget{border-width: 0px;};"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void TabButtonWidget::addTab(const QString& text)
{
    auto* tab = new TabButtonItem(this);
    connect(tab, &TabButtonItem::sigButtonItemClicked, this, &TabButtonWidget::slotTabButtonItemClicked);
    connect(tab, &TabButtonItem::sigButtonItemRemoved, this, &TabButtonWidget::slotTabButtonItemRemoved);
    tab->setSelected(false);
    tab->setText(text);
    // The first tab gets 0, the second 1; the number stays with the tab.
    tab->setIndex(m_nextIndex);
    m_tabs.append(tab);
    m_nextIndex = m_tabs.size();
    for (TabButtonItem* item : qAsConst(m_tabs)) {
        // m_laidOut remembers which tabs the layout already holds, so only the new one is added.
        if (!m_laidOut.contains(item)) {
            m_layout->addWidget(item);
            m_laidOut.append(item);
        }
    }
}

void TabButtonWidget::slotTabButtonItemClicked(int index)
{
    // An index of no tab (the main window passes one when a search starts) selects none.
    if (index < 0 || index >= m_tabs.size()) {
        for (TabButtonItem* tab : qAsConst(m_tabs))
            tab->setSelected(false);
        return;
    }
    // Deselecting the other tabs also opens their click latches. The signal follows once the whole
    // row is settled.
    for (TabButtonItem* tab : qAsConst(m_tabs))
        tab->setSelected(tab->index() == index);
    emit sigTabButtonClicked(index);
}

void TabButtonWidget::slotTabButtonItemRemoved(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        TabButtonItem* tab = m_tabs.at(i);
        if (tab->index() != index)
            continue;
        m_layout->removeWidget(tab);
        m_laidOut.removeAll(tab);
        // The loop must end after this, since the positions have shifted. Receivers of the signal
        // find the tab already gone from tabs().
        m_tabs.remove(i);
        update();
        emit sigTabButtonRemoved(index);
        return;
    }
}
