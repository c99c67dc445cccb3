#pragma once

#include <QObject>

// Base of the objects the client offers to its pages as "Jorv". A page reaches every public
// slot, every signal and every named child of such an object, and also what QObject itself
// offers (deleteLater(), destroyed(), objectName). So a bridge declares only the methods its
// pages may call, as public slots, has no signals and no children (it reports to the program
// through an object of its own that the page never sees), and stays alive when a page calls
// deleteLater(): the program owns it and deletes it directly.
class PageBridge : public QObject
{
    Q_OBJECT
public:
    explicit PageBridge(QObject* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
