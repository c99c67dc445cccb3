#pragma once

class Task;

// One row of the operation table: what a task type sends and which request function runs it.
struct TaskDescriptor
{
    int type;
    const char* name;
    const char* verb;     // "GET", "POST", or nullptr for a local step
    const char* path;     // URL template, "%1" being the API base URL; nullptr for a local step
    int minArgs;          // arguments the type reads; a shorter list fails the task
    void (Task::*request)();  // nullptr while the operation is not available in this build

    // The row of a type, or nullptr for 0 and every value outside the table.
    static const TaskDescriptor* find(int type);
    static int count();

private:
    static const TaskDescriptor rows[];
};
