#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The built-in catalogue: the plates of the home tab (the service's top-level course areas) with
// the page each one shows and which rows of the catalogue bars it offers, and the grades and
// subjects the bars offer. Every value is text; flags are "true" or "false". Built complete in
// the constructor; readers make one for a lookup and drop it.
class PlateCatalog
{
public:
    // The plate pages are addresses below the desktop site's base URL (a setting).
    PlateCatalog();

    QList<QMap<QString, QString>> getPlateList() const { return m_plates; }
    QList<QMap<QString, QString>> getGradeList() const { return m_grades; }
    QList<QMap<QString, QString>> getKnowledgeList() const { return m_knowledges; }
    // The row of the plate; an empty map for a plate without a row.
    QMap<QString, QString> getPlateMapById(int plateId) const;

private:
    void initData();

    QList<QMap<QString, QString>> m_plates;
    QList<QMap<QString, QString>> m_grades;
    QList<QMap<QString, QString>> m_knowledges;
};
