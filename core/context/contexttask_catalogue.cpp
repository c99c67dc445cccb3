// Catalogue requests of the home page: grades and subjects of a learning stage, and the course
// categories of a grade and subject. Their replies pass through unchanged.
#include "core/context/contexttask.h"

#include <QMutexLocker>

void ContextTask::loadGradeKnowledge(int learnStage, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::LoadGradeKnowledge, { QString::number(learnStage) }, true);
}

void ContextTask::loadCategoryDataByGK(int gradeId, int knowledgeId, bool post)
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    if (!post)
        return;
    self->post(TaskType::LoadCategoryDataByGK, { QString::number(gradeId), QString::number(knowledgeId) }, false);
}
