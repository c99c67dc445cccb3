#include "home/catalogue/platecatalog.h"

#include "core/context/contexttask.h"

namespace {

struct PlateRow
{
    const char* id;
    const char* name;
    const char* gradeKnowledgeShown;
    const char* knowledgeShown;
    const char* categoryShown;  // null: the row has no such key
    const char* page;
};

// Top to bottom as the plate column shows them; the first is the column's first current plate.
const PlateRow kPlates[] = {
    { "3", "精品课程", "true", "true", "true", "view/excellent/desktop_excellent_list.html" },
    { "14", "中考复习", "false", "false", nullptr, "view/excellent/desktop_excellent_list.html" },
    { "1", "同步辅导", "true", "true", nullptr, "view/sync/desktop_sync.html" },
    { "4", "语文听写", "true", "false", nullptr, "view/dictation/desktop_dictationIndex.html" },
    { "5", "英语听写", "true", "false", nullptr, "view/dictation/desktop_dictationIndex.html" },
    { "2", "Talvern新报\n试题精讲", "true", "true", nullptr, "view/sync/desktop_area.html" },
    { "9", "Talvern新报\n报纸答案", "false", "false", nullptr, "view/newspaper/desktop_newspaperAnswer.html" },
    { "8", "Talvern新报\n报纸听力", "true", "false", nullptr, "view/newspaper/desktop_newspaperListen.html" },
};

const char* const kGrades[][2] = {
    { "1", "一年级" }, { "2", "二年级" }, { "3", "三年级" }, { "4", "四年级" }, { "5", "五年级" },
    { "6", "六年级" }, { "654", "六年级(五四制)" }, { "7", "七年级" }, { "8", "八年级" }, { "9", "九年级" },
};

const char* const kKnowledges[][2] = {
    { "1", "语文" }, { "2", "数学" }, { "3", "英语" }, { "4", "物理" }, { "5", "化学" }, { "6", "科学" },
};

QMap<QString, QString> pair(const char* idKey, const char* id, const char* nameKey, const char* name)
{
    return { { QLatin1String(idKey), QString::fromUtf8(id) }, { QLatin1String(nameKey), QString::fromUtf8(name) } };
}

}  // namespace

PlateCatalog::PlateCatalog()
{
    initData();
}

void PlateCatalog::initData()
{
    const QString desktopBase = ContextTask::desktopBaseUrl();
    for (const PlateRow& row : kPlates) {
        QMap<QString, QString> plate = pair("plateId", row.id, "plateName", row.name);
        plate.insert(QStringLiteral("isGKWidgetShow"), QString::fromLatin1(row.gradeKnowledgeShown));
        plate.insert(QStringLiteral("isKnowledgeShow"), QString::fromLatin1(row.knowledgeShown));
        if (row.categoryShown)
            plate.insert(QStringLiteral("isCategoryShow"), QString::fromLatin1(row.categoryShown));
        plate.insert(QStringLiteral("url"), desktopBase + QString::fromLatin1(row.page));
        m_plates.append(plate);
    }
    for (const auto& grade : kGrades)
        m_grades.append(pair("gradeId", grade[0], "gradeName", grade[1]));
    for (const auto& knowledge : kKnowledges)
        m_knowledges.append(pair("knowledgeId", knowledge[0], "knowledgeName", knowledge[1]));
}

QMap<QString, QString> PlateCatalog::getPlateMapById(int plateId) const
{
    for (const QMap<QString, QString>& plate : m_plates) {
        if (plate.value(QStringLiteral("plateId")).toInt() == plateId)
            return plate;
    }
    return {};
}
