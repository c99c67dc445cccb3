#pragma once

#include <QString>
#include <QWidget>

class MyPushButton;
class QButtonGroup;
class QVBoxLayout;

// The plate column on the left of the home tab: one button per plate of the built-in catalogue,
// top to bottom. Selecting a plate (a click, or a restore of the browse record) marks its button
// and reports it; a plate whose button is missing or not on screen gives way to the first plate
// that is. The junior-middle plates come and go with the learning stage, and the featured plate
// can be switched off by the service.
class PlateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PlateWidget(QWidget* parent = nullptr);

    // -1 until the buttons exist, then the first plate, then each plate selected.
    int currentPlate() const { return m_currentPlate; }
    // The plate's button; null when the catalogue has none.
    MyPushButton* plateButton(int plateId) const;

    void hideJuniorPlates();
    void showJuniorPlates();

signals:
    void signalButtonPlateSelect(int plateId);

public slots:
    void buttonPlateSelect(int plateId);
    void buttonPlateFirstShowSelect();
    void slotJingPinOnOff(QString value);
    void buttonPlateHide(int plateId);
    void buttonPlateShow(int plateId);

private:
    void buildForm();

    QWidget* m_widgetPlate = nullptr;
    QVBoxLayout* m_verticalLayoutPlate = nullptr;
    QButtonGroup* m_group = nullptr;
    int m_currentPlate = -1;
};
